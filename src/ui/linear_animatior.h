// An idle motion for decorations: sways the rotation, breathes the scale and bobs the
// position of its object on sine waves of real time around the pose it was made with.
// Each axis is switched on by its flag; angles are in degrees, sine arguments in radians.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

class LinearAnimatior : public engine::Component {
  public:
    bool rotZ = false;
    float rotZampl = 0, rotZfreq = 0, rotZoffset = 0, rotZphase = 0, rotZvelocity = 0;
    bool sizeX = false;
    float sizeXampl = 0, sizeXfreq = 0, sizeXphase = 0, sizeXoffset = 1;
    bool sizeY = false;
    float sizeYampl = 0, sizeYfreq = 0, sizeYphase = 0, sizeYoffset = 1;
    bool posX = false;
    float posXampl = 0, posXfreq = 0, posXoffset = 1, posXvelocity = 0;
    bool posY = false;
    float posYampl = 0, posYfreq = 0, posYoffset = 1, posYvelocity = 0;
    engine::Vector3 z;

    // Takes the current pose as the centre of every wave.
    void Recalculate();

    void Awake() override { Recalculate(); }
    void Update() override;

    const char* typeName() const override { return "LinearAnimatior"; }
    template <typename V>
    void Fields(V& v) {
        v("rotZ", rotZ);
        v("rotZampl", rotZampl);
        v("rotZfreq", rotZfreq);
        v("rotZphase", rotZphase);
        v("rotZvelocity", rotZvelocity);
        v("sizeX", sizeX);
        v("sizeXampl", sizeXampl);
        v("sizeXfreq", sizeXfreq);
        v("sizeXphase", sizeXphase);
        v("sizeY", sizeY);
        v("sizeYampl", sizeYampl);
        v("sizeYfreq", sizeYfreq);
        v("sizeYphase", sizeYphase);
        v("posX", posX);
        v("posXampl", posXampl);
        v("posXfreq", posXfreq);
        v("posXvelocity", posXvelocity);
        v("posY", posY);
        v("posYampl", posYampl);
        v("posYfreq", posYfreq);
        v("posYvelocity", posYvelocity);
    }
};
