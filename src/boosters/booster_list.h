// The row of booster buttons on the field screen: shows only the buttons meant for the
// level's kind of limit (a booster that helps with moves is no use against the clock).
#pragma once

#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "level/limitation.h"

class BoosterList : public engine::Component {
  public:
    // (limit kind, button object): every limit kind each child button lists.
    std::vector<std::pair<Limitation, engine::Ref<engine::GameObject>>> limitationPairs;

    void Initialize();
    // Hides every button, then shows those paired with the current level's limit.
    void Refresh();

    void Awake() override { Initialize(); }
    void OnEnable() override { Refresh(); }

    BoosterList() = default;
    BoosterList(const BoosterList& o) : Component(o) {}

    template <typename V>
    void Fields(V&) {}
    const char* typeName() const override { return "BoosterList"; }
};
