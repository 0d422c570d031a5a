// Shows or hides its children by comparing an item count with a value: a "+" badge on a
// booster the player has none of, an offer that appears only while lives are out.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/component.h"

namespace engine {
template <typename E>
struct EnumNames;
}

class ItemMask : public engine::Component {
  public:
    enum class ComparisonOperator : int32_t {
        Less = 0,
        Greater = 1,
        Equal = 2,
        EqualLess = 3,
        EqualGreater = 4,
    };

    // Authored.
    std::string itemID;
    ComparisonOperator mustBe = ComparisonOperator::Less;
    int32_t value = 1;

    // Visible when the item count compares with `value` as `mustBe` says (0 without a
    // profile).
    void Refresh();
    // Activates or deactivates every direct child.
    void SetVisible(bool v);

    ItemMask() = default;
    ItemMask(const ItemMask& o)
        : Component(o), itemID(o.itemID), mustBe(o.mustBe), value(o.value) {}

    void OnEnable() override { Refresh(); }
    void Start() override;
    void OnDestroy() override;

    template <typename V>
    void Fields(V& v) {
        v("itemID", itemID);
        v("mustBe", mustBe);
        v("value", value);
    }
    const char* typeName() const override { return "ItemMask"; }

  private:
    int ticket_ = 0;
};

template <>
struct engine::EnumNames<ItemMask::ComparisonOperator> {
    using C = ItemMask::ComparisonOperator;
    static constexpr std::pair<const char*, C> items[] = {
        {"Less", C::Less},           {"Greater", C::Greater},           {"Equal", C::Equal},
        {"EqualLess", C::EqualLess}, {"EqualGreater", C::EqualGreater},
    };
};
