/*
 * Supplies the fixture's special chips and its mouse drag. The fixture's constructor loads one
 * template for each special kind in each of six colours, and each template joins a chip with a
 * component that answers for its kind. A drag feeds the input three events and runs a frame after
 * each.
 */
#include "session_fixture.h"

#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/templates.h"

namespace session_test {

namespace {

// The special kinds of the tests' factory: named by the template, matching like any chip,
// and gone at once when destroyed.
class SpecialTestKind : public IBomb, public IChipLogic {
  public:
    std::string kind;
    // There is no wait before the end, so the routine finishes in the step that destroys the
    // object.
    engine::Routine Destroying() override {
        engine::Destroy(gameObject());
        co_return;
    }
    std::string GetChipType() override { return kind; }
    ChipList& GetDangeredChips(ChipList& stack) override {
        // Only its own chip is endangered, so it adds no neighbours to the stack.
        stack.emplace_back(chip());
        return stack;
    }
    bool IsMatchable() override { return true; }
    int32_t GetPotencial() override { return 1; }
    Chip* chip() override { return GetComponent<Chip>(); }
    const char* typeName() const override { return "SpecialTestKind"; }
    template <typename V>
    void Fields(V& v) {
        v("kind", kind);
    }
};

DEWDROP_COMPONENT(SpecialTestKind)

}  // namespace

void LoadSpecialTemplates() {
    engine::Templates::Clear();
    std::string text = R"({"templates": [)";
    for (const std::string& kind : kSpecialKinds)
        for (int id = 0; id < 6; ++id)
            text += R"({"name": ")" + kind + Chip::chipTypes[id] +
                    R"(", "components": [{"type": "SpecialTestKind", "kind": ")" + kind +
                    R"("}, {"type": "Chip", "id": )" + std::to_string(id) + "}]},";
    // Each entry ends in a comma, and the last one is overwritten to close the list. With no kinds
    // at all this would overwrite the opening bracket instead.
    text.back() = ']';
    text += "}";
    engine::ContentErrors errors;
    engine::Templates::LoadText(text, "session_test.json", errors);
    EXPECT_FALSE(errors.hasErrors()) << errors.ToString();
}

void SessionFixture::Drag(engine::Vector2 from, engine::Vector2 by) {
    using engine::Input;
    Input::NewFrame();
    Input::OnMouseButton(0, true, from);
    Frame();
    Input::NewFrame();
    Input::OnMouseMove(from + by);
    Frame();
    Input::NewFrame();
    Input::OnMouseButton(0, false, from + by);
    Frame();
}

}  // namespace session_test
