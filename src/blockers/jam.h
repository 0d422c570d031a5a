// Jam: a spread laid on a cell that stays for the rest of the level. Matches and blasts
// that touch jam carry it into their cells; jam levels are won when every cell has it.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/sprite_renderer.h"

class Slot;

class Jam : public engine::Component {
  public:
    std::string type;          // "" is no jam; the game's own type is "Jam A"
    std::string jamAsprite;    // picture of the type "Jam A"
    std::string crush_effect;  // kept with the template; jam is never crushed

    // Lays jam of a type on a cell; the same type again changes nothing, another type
    // replaces the cell's jam, and "" never removes any.
    static void JamIt(Slot* slot, const std::string& jamType);
    // Makes a new jam object of the type under the cell and makes it the cell's jam.
    static Jam* AddNew(Slot* slot, const std::string& type);
    // The jam type of a cell; "" for a cell without jam or no cell at all.
    static std::string GetType(Slot* slot);

    void Awake() override;
    const char* typeName() const override { return "Jam"; }
    // `type` is not authored: a component entry's "type" names the component itself, and
    // the type of a jam comes from whoever lays it.
    template <typename V>
    void Fields(V& v) {
        v("jamAsprite", jamAsprite);
        v("crush_effect", crush_effect);
    }

  private:
    // Shows the picture of the current type.
    void ShowType();
};
