#include "ui/target_description_display.h"

#include <algorithm>
#include <vector>

#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/ui/text.h"
#include "level/level_profile.h"
#include "ui/localization_assistant.h"

DEWDROP_COMPONENT(TargetDescriptionDisplay)

namespace {

// Searches the enum's name table; a value missing from it gives an empty name, which leaves the
// phrase key as the bare prefix.
template <typename E>
std::string NameOf(E value) {
    for (auto& [name, v] : engine::EnumNames<E>::items)
        if (v == value) return name;
    return "";
}

// A phrase written as a format text: its token "{0}" (or the one named) becomes `argument`.
std::string Format(std::string phrase, const std::string& argument,
                   const std::string& token = "{0}") {
    for (size_t at = phrase.find(token); at != std::string::npos;
         at = phrase.find(token, at + argument.size()))
        phrase.replace(at, token.size(), argument);
    return phrase;
}

template <typename F>
int CountSettings(const LevelProfile& level, F counts) {
    // The slots pointer is followed unchecked, so a level must have its slots before it is
    // described.
    return static_cast<int>(std::count_if(level.slots->begin(), level.slots->end(), counts));
}

// The colour goal by its counts: which colours are still unknown before the board is built
// (each board deals the level's colours anew), so the popup tells how many colours and how
// many sweets of each.
std::string DescribeColors(const LevelProfile& level) {
    std::vector<int> counts;
    if (level.countOfEachTargetCount)
        for (int c : *level.countOfEachTargetCount)
            if (c > 0) counts.push_back(c);
    if (counts.empty()) return LocalizationAssistant::Phrase("targetdescription_Color");
    const bool even =
        std::all_of(counts.begin(), counts.end(), [&](int c) { return c == counts[0]; });
    std::string list;
    for (int c : counts)
        list += (list.empty() ? "" : ", ") + std::to_string(c);
    std::string d = LocalizationAssistant::Phrase(even ? "targetdescription_ColorEach"
                                                       : "targetdescription_ColorList");
    d = Format(d, std::to_string(counts.size()));
    return Format(d, even ? std::to_string(counts[0]) : list, "{1}");
}

}  // namespace

std::string TargetDescriptionDisplay::Describe(const LevelProfile& level) {
    std::string d = LocalizationAssistant::Phrase("targetdescription_" + NameOf(level.target));
    switch (level.target) {
        case FieldTarget::None:
            // What wins when the limit is used up, and the score that wins at once (the
            // goal the field shows while playing).
            d = Format(Format(d, std::to_string(level.firstStarScore)),
                       std::to_string(level.thirdStarScore), "{1}");
            break;
        case FieldTarget::Jelly:
            d = Format(d, std::to_string(CountSettings(
                              level, [](const SlotSettings& s) { return s.jelly_level > 0; })));
            break;
        case FieldTarget::Block:
            d = Format(d, std::to_string(CountSettings(level, [](const SlotSettings& s) {
                           return s.block_type == "Block";
                       })));
            break;
        case FieldTarget::SugarDrop:
            d = Format(d, std::to_string(level.targetSugarDropsCount));
            break;
        case FieldTarget::Color:
            d = DescribeColors(level);
            break;
        case FieldTarget::Jam:
            break;
    }
    std::string l =
        LocalizationAssistant::Phrase("limitationdescription_" + NameOf(level.limitation));
    if (level.limitation == Limitation::Time)
        l = Format(l, Tamsel::Utils::Utils::ToTimerFormat(static_cast<float>(level.limit)));
    else
        // The session starts a move-limited level with this many moves.
        l = Format(l, std::to_string(level.limit + 20));
    return d + " " + l;
}

std::vector<std::string> TargetDescriptionDisplay::RequriedLocalizationKeys() const {
    std::vector<std::string> keys;
    for (const char* prefix : {"targetdescription_", "targetmodename_"})
        for (auto& [name, value] : engine::EnumNames<FieldTarget>::items)
            keys.push_back(prefix + std::string(name));
    for (auto& [name, value] : engine::EnumNames<Limitation>::items)
        keys.push_back("limitationdescription_" + std::string(name));
    keys.push_back("targetdescription_ColorEach");
    keys.push_back("targetdescription_ColorList");
    return keys;
}

void TargetDescriptionDisplay::Awake() {
    text = engine::Ref<engine::Text>(GetComponent<engine::Text>());
}

void TargetDescriptionDisplay::OnEnable() {
    engine::Text* t = text.get();
    if (!t) return;
    // Cleared first so that without a chosen level the text is blank and not the last description.
    t->text.clear();
    if (const LevelProfile* level = LevelProfile::main.get()) t->text = Describe(*level);
}
