// The list of offers on the store page. When the store opens because the player reached
// for a booster they have none of, that booster's offer moves to the top of the list and
// the caption names it; otherwise the list shows in its authored order. Leaving the store
// forgets the wish.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class ScrollRect;
class Transform;
}  // namespace engine

class StoreShelf : public engine::Component {
  public:
    // Authored: the usual caption, the caption naming the wanted booster, the scrolling list.
    engine::Ref<engine::GameObject> hint;
    engine::Ref<engine::GameObject> wantedHint;
    engine::Ref<engine::ScrollRect> scroll;
    // The tint of the wanted offer's backing, so the eye lands on it first.
    engine::Color featuredColor = engine::Color::FromHex("#fff0b3");

    // The item the player wants first: the selected booster while they have none of it;
    // "" otherwise.
    static std::string WantedItem();
    // Puts the rows back in order, the wanted item's offer first, and scrolls to the top.
    void Arrange();

    StoreShelf() = default;
    StoreShelf(const StoreShelf& o)
        : Component(o),
          hint(o.hint),
          wantedHint(o.wantedHint),
          scroll(o.scroll),
          featuredColor(o.featuredColor) {}

    void Awake() override;
    void OnEnable() override { Arrange(); }
    // The wish is answered once: the next visit, from the top bar say, shows the usual list.
    void OnDisable() override;

    template <typename V>
    void Fields(V& v) {
        v("hint", hint);
        v("wantedHint", wantedHint);
        v("scroll", scroll);
        v("featuredColor", featuredColor);
    }
    const char* typeName() const override { return "StoreShelf"; }

  private:
    struct Row {
        engine::Ref<engine::GameObject> row;
        engine::Color color;  // its backing's own tint
    };
    std::vector<Row> order_;  // the rows as authored
    std::string featured_;    // the item whose offer is on top now, or ""
};
