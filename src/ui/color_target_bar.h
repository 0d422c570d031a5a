// The bar of colour goals on the level screen: one item per chip colour (named
// "ColorTargetItem" + the colour's name, so destroyed chips can fly to it) with the number
// of chips of that colour still to collect; an item shows only while its count is above 0.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/ui/text.h"
#include "level/field_target.h"

class ColorTargetBar : public engine::Component {
  public:
    static constexpr int colorCount = 6;

    std::vector<engine::Ref<engine::GameObject>> items;  // by chip colour
    std::vector<engine::Ref<engine::Text>> counters;     // by chip colour
    // The goals the bar serves; on a level with another goal every item stays hidden. An
    // empty list serves every goal.
    std::vector<FieldTarget> modeMask;
    int32_t z = 0;
    bool active = true;
    // Above 0: the shown items are set in a centred row this far apart (interface units),
    // so no gaps are left where colours are not needed.
    float spacing = 0;

    void OnEnable() override;
    void Update() override;

    const char* typeName() const override { return "ColorTargetBar"; }
    template <typename V>
    void Fields(V& v) {
        v("items", items);
        v("counters", counters);
        v("modeMask", modeMask);
        v("spacing", spacing);
    }

  private:
    void LayOut() const;
};
