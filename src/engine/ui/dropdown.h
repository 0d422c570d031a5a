// A drop-down list: shows the chosen option in its caption; a click opens the options in a
// list below it (above, when there is no room), over everything else on its canvas; a
// click on an option chooses it, a click anywhere else closes the list.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

struct DropdownOption {
    std::string text;

    template <typename V>
    void Fields(V& v) {
        v("text", text);
    }
};

class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    std::vector<DropdownOption> options;
    int value = 0;
    Ref<Text> captionText;
    std::string listSprite;  // sliced background of the open list; empty: plain cream
    float itemHeight = 56;   // canvas units
    int itemFontSize = 26;
    Event<int> onValueChanged;

    template <typename V>
    void Fields(V& v) {
        v("options", options);
        v("value", value);
        v("captionText", captionText);
        v("listSprite", listSprite);
        v("itemHeight", itemHeight);
        v("itemFontSize", itemFontSize);
        SelectableFields(v);
    }
    const char* typeName() const override { return "Dropdown"; }

    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Shows the chosen option's text in the caption.
    void RefreshShownValue();
    void Show();
    void Hide();
    bool isExpanded() const { return static_cast<bool>(list_); }

    void Start() override { RefreshShownValue(); }
    void OnDisable() override;
    void OnDestroy() override { Hide(); }
    void OnPointerClick(const PointerEventData& e) override;

  private:
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace engine
