/*
 * Centres an icon and its caption as one group in their box, fitting the caption's width to its
 * text in every late update.
 */
#include "ui/icon_label.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

DEWDROP_COMPONENT(IconLabel)

void IconLabel::LateUpdate() {
    auto* box = GetComponent<engine::RectTransform>();
    engine::RectTransform* captionBox = label ? label->rectTransform() : nullptr;
    if (!box || !icon || !captionBox) return;
    // The measured width is kept until the text or font size changes.
    if (label->text != measuredText_ || label->fontSize != measuredSize_) {
        measuredText_ = label->text;
        measuredSize_ = label->fontSize;
        measuredWidth_ = label->preferredWidth();
    }
    const float iconWidth = icon->sizeDelta.x;
    const float room = std::max(0.0f, box->rect().width - 2 * padding - iconWidth - gap);
    // A caption too long for the room takes all of it and shrinks to fit (best fit).
    const float width = std::min(measuredWidth_ + 2, room);
    // Icon 40, gap 10 and caption 100 span 150: left is -75, the icon goes to -55 and the caption
    // to 25.
    const float left = -(iconWidth + gap + width) / 2;
    icon->anchorMin = icon->anchorMax = {0.5f, 0.5f};
    icon->anchoredPosition.x = left + iconWidth / 2;
    captionBox->anchorMin = {0.5f, 0};
    captionBox->anchorMax = {0.5f, 1};
    captionBox->anchoredPosition.x = left + iconWidth + gap + width / 2;
    captionBox->sizeDelta.x = width;
}
