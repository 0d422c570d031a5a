// Lets an animation clip play a sound: a clip event "SoundShot" with the sound's name as
// its argument.
#pragma once

#include <string>

#include "engine/component.h"

class AudioEvent : public engine::Component {
  public:
    void SoundShot(const std::string& clip);

    void Awake() override;

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "AudioEvent"; }
};
