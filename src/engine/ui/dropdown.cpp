/*
 * Keeps a chosen index into a list of texts and builds the open list from plain objects each time
 * it is asked for. A click toggles between Show, which puts a full-canvas cover and then the list
 * under the root canvas, and Hide, which destroys both. Choosing a row closes the list and goes
 * through SetValue, so listeners hear only of real changes. Because the cover and list are not
 * children of the drop-down, it has to remove them itself when it is disabled or destroyed.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
GameObject* Child(Scene& scene, const char* name, Transform* parent, int layer) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->layer = layer;
    o->AddComponent<RectTransform>();
    return o;
}
}  // namespace

void Dropdown::SetValueWithoutNotify(int v) {
    // Out-of-range values are clamped: with three options, 7 becomes 2 and -1 becomes 0. With no
    // options the value is 0.
    value = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    int before = value;
    SetValueWithoutNotify(v);
    // Compared after clamping, so asking for 9 when the last option, 2, is already chosen notifies
    // nobody.
    if (value != before) onValueChanged.Invoke(value);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts)
        options.push_back({t});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // The value can lie outside the options, for instance when the list is empty; the caption is
    // then blank.
    if (Text* caption = captionText.get())
        caption->text =
            value >= 0 && value < static_cast<int>(options.size()) ? options[value].text : "";
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Hide() {
    if (GameObject* l = list_.get()) Destroy(l);
    if (GameObject* b = blocker_.get()) Destroy(b);
    // Cleared at once, so isExpanded() is false from here on and a second Hide does nothing.
    list_.Reset();
    blocker_.Reset();
}

void Dropdown::Show() {
    Hide();
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    RectTransform* self = GetComponent<RectTransform>();
    if (!canvas || !self || options.empty()) return;
    canvas = canvas->rootCanvas();
    // Parented to the outermost canvas, so the list is not confined to the panel or nested canvas
    // the drop-down sits in.
    Transform* root = canvas->transform();
    Scene& s = *scene();
    int layer = gameObject()->layer;

    // A see-through cover over the whole canvas: a click on it closes the list.
    GameObject* blocker = Child(s, "Blocker", root, layer);
    blocker->GetComponent<RectTransform>()->StretchToParent();
    blocker->AddComponent<Image>()->color = Color::clear();
    auto* close = blocker->AddComponent<Button>();
    close->clickSound.clear();
    close->pressedScale = 1;
    // The cover and rows live outside the drop-down's own branch, so their listeners hold a Ref
    // and test it instead of trusting a bare `this`.
    Ref<Dropdown> me(this);
    close->onClick.AddListener([me] {
        if (me) me->Hide();
    });
    blocker_ = blocker;

    // The list, as wide as the drop-down, under its bottom edge (or over its top edge).
    Rect r = self->rect();
    // The corners go through world space into the root canvas's units, since scales between the
    // two would make the local rectangle wrong there.
    Vector3 bottomLeft =
        root->InverseTransformPoint(transform()->TransformPoint({r.xMin(), r.yMin(), 0}));
    Vector3 topRight =
        root->InverseTransformPoint(transform()->TransformPoint({r.xMax(), r.yMax(), 0}));
    float width = topRight.x - bottomLeft.x;
    // Four units of margin above and below the rows: three rows of 56 give 176.
    float height = itemHeight * options.size() + 8;
    Rect canvasRect = canvas->rect();
    // Opens upward only if it does not fit below but does fit above. On a canvas from -480 to 480,
    // a bottom edge at -400 with height 176 would reach -576, so the list goes over the top edge;
    // if neither side fits, it stays below.
    bool below =
        bottomLeft.y - height >= canvasRect.yMin() || topRight.y + height > canvasRect.yMax();
    GameObject* list = Child(s, "Dropdown List", root, layer);
    auto* lrt = list->GetComponent<RectTransform>();
    lrt->pivot = {0, below ? 1.0f : 0.0f};
    lrt->anchoredPosition = {bottomLeft.x, below ? bottomLeft.y : topRight.y};
    lrt->sizeDelta = {width, height};
    auto* background = list->AddComponent<Image>();
    background->sprite = listSprite;
    background->type = ImageType::Sliced;
    background->color = listSprite.empty() ? Color::FromHex("#fff5dc") : Color::white();
    list_ = list;

    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = Child(s, "Item", list->transform(), layer);
        auto* irt = item->GetComponent<RectTransform>();
        irt->anchorMin = {0, 1};
        irt->anchorMax = {1, 1};
        irt->pivot = {0.5f, 1};
        // Rows hang from the list's top edge: with height 56, row 2 starts at -116 and ends at
        // -172, leaving the 4-unit margin of a 176-unit list.
        irt->anchoredPosition = {0, -4 - itemHeight * i};
        irt->sizeDelta = {-8, itemHeight};
        auto* face = item->AddComponent<Image>();
        face->color =
            static_cast<int>(i) == value ? Color::FromHex("#f2dfae") : Color::FromHex("#fff5dc");
        auto* button = item->AddComponent<Button>();
        button->pressedScale = 1;
        int index = static_cast<int>(i);
        button->onClick.AddListener([me, index] {
            if (!me) return;
            // Closed before the value changes, so onValueChanged listeners already find the
            // drop-down collapsed.
            me->Hide();
            me->SetValue(index);
        });
        GameObject* label = Child(s, "Text", item->transform(), layer);
        auto* lr = label->GetComponent<RectTransform>();
        lr->StretchToParent();
        lr->sizeDelta = {-24, 0};
        auto* text = label->AddComponent<Text>();
        text->text = options[i].text;
        text->fontSize = itemFontSize;
        text->alignment = TextAnchor::MiddleLeft;
        text->color = Color::FromHex("#4a3a28");
        text->horizontalOverflow = HorizontalWrapMode::Overflow;
    }
}

DEWDROP_COMPONENT(Dropdown)

}  // namespace engine
