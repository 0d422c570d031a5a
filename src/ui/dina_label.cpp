/*
 * Fills text templates with live game values. Initialize builds a class-wide table from word names
 * to functions that read the level, the session or the profile when called, and a label's masks
 * tie the tokens of its template to those names. UpdateLabel takes the template from GetText,
 * passes it through Fill and writes the result to the Text component that Awake found. It runs
 * when the label is enabled, when ItemCounter asks for a refresh and, for labels with `update`
 * set, on a timed beat.
 */
#include "ui/dina_label.h"

#include <cmath>

#include <fmt/format.h>
#include <algorithm>

#include "blockers/block.h"
#include "blockers/jam.h"
#include "board/slot.h"
#include "boosters/booster_button.h"
#include "core/utils.h"
#include "engine/component_registry.h"
#include "engine/platform/services.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "level/level_profile.h"
#include "level/project_parameters.h"
#include "progression/item_counter.h"
#include "progression/profile_assistant.h"
#include "session/session_assistant.h"
#include "ui/localization_assistant.h"

DEWDROP_COMPONENT(DinaLabel)

thread_local engine::SceneLocal<DinaLabel::Links> DinaLabel::links;
thread_local engine::SceneLocal<std::map<std::string, DinaLabel::Word>> DinaLabel::words;
thread_local engine::SceneLocal<bool> DinaLabel::initialized = false;

namespace {

using Tamsel::Utils::Utils;

// A value missing from the enum's name table gives an empty string.
template <typename E>
std::string NameOf(E value) {
    for (auto& [name, v] : engine::EnumNames<E>::items)
        if (v == value) return name;
    return "";
}

// Words read whatever exists right now; a part of the game that is not there (no level
// chosen, no level in play, no profile yet) reads as zero or empty.
const LevelProfile* Level() {
    return LevelProfile::main.get();
}
const SessionAssistant* Session() {
    return SessionAssistant::main.get();
}
// The pointer leads into data owned by the assistant, so words fetch it again on each call and do
// not keep it.
const UserProfile* Profile() {
    ProfileAssistant* p = ProfileAssistant::main.get();
    return p && p->local_profile ? &*p->local_profile : nullptr;
}

template <typename F>
std::string OfLevel(F read) {
    const LevelProfile* l = Level();
    return std::to_string(l ? read(*l) : 0);
}
template <typename F>
std::string OfSession(F read) {
    const SessionAssistant* s = Session();
    return std::to_string(s ? read(*s) : 0);
}

// Entries whose slot no longer exists are skipped, so the predicate can rely on a real slot.
template <typename F>
int CountSlots(F holds) {
    int n = 0;
    for (auto& [coord, slot] : Slot::all)
        if (Slot* s = slot.get(); s && holds(*s)) ++n;
    return n;
}

std::string ColorCollections() {
    const SessionAssistant* s = Session();
    if (!s) return "";
    std::string out;
    // Counts that have gone below zero are shown as 0: 3, -1 and 0 become "3,0,0".
    for (int32_t count : s->countOfEachTargetCount) {
        if (!out.empty()) out += ",";
        out += std::to_string(std::max(count, 0));
    }
    return out;
}

std::string NextLifeTimer() {
    const UserProfile* profile = Profile();
    int32_t lives = profile ? profile->GetItemCount("life") : 0;
    // Without loaded parameters the limit comes from the defaults of a fresh
    // ProjectParametersData.
    int32_t limit = ProjectParameters::main ? ProjectParameters::main->lifes_limit
                                            : ProjectParametersData{}.lifes_limit;
    // Having more lives than the limit also counts as full, and no countdown is shown.
    if (lives >= limit) return LocalizationAssistant::Phrase("full");
    engine::DateTime due = profile ? profile->next_life_time : engine::DateTime{};
    double r = due.SecondsSince(engine::Platform::clock().Now());
    // A due time that has already passed reads as zero, so the label does not show a negative
    // time.
    if (r <= 0) return "00:00";
    // Minutes and seconds within the hour: hours are not shown.
    auto whole = static_cast<int64_t>(r);
    // Fractions of a second are cut off: 3725.8 seconds become 3725 and read "02:05".
    return fmt::format("{:02}:{:02}", (whole / 60) % 60, whole % 60);
}

std::string BoosterSelectedId() {
    return DinaLabel::links.boosterSelectedId ? DinaLabel::links.boosterSelectedId() : "";
}

}  // namespace

void DinaLabel::Initialize() {
    // A link that was set beforehand is kept; the booster button is only the default source.
    if (!links.boosterSelectedId)
        links.boosterSelectedId = [] { return BoosterButton::boosterSelectedId.value(); };
    // The entries are functions, not values, so the table can be built before a level, a session
    // or a profile exists.
    words.value() = {
        {"CurrentLevel", [] { return OfLevel([](auto& l) { return l.level; }); }},
        {"CurrentScore", [] { return OfSession([](auto& s) { return s.score; }); }},
        {"FirstStarScore", [] { return OfLevel([](auto& l) { return l.firstStarScore; }); }},
        {"SecondStarScore", [] { return OfLevel([](auto& l) { return l.secondStarScore; }); }},
        {"ThirdStarScore", [] { return OfLevel([](auto& l) { return l.thirdStarScore; }); }},
        {"BestScore",
         [] {
             // The score is looked up by the number of the current level; without a level or a
             // profile it reads 0.
             const UserProfile* p = Profile();
             return OfLevel([p](auto& l) { return p ? p->GetScore(l.level) : 0; });
         }},
        {"BlockCount",
         [] {
             // This searches the scene on each evaluation, one reason Fill skips words its
             // template does not use.
             engine::Scene* scene = engine::Scene::current();
             return std::to_string(scene ? scene->FindObjectsOfType<Block>().size() : 0);
         }},
        {"BlockCountTotal", [] { return OfSession([](auto& s) { return s.blockCountTotal; }); }},
        {"JellyCount",
         [] { return std::to_string(CountSlots([](Slot& s) { return bool(s.jelly); })); }},
        {"JellyCountTotal", [] { return OfSession([](auto& s) { return s.jellyCountTotal; }); }},
        {"JamCount",
         [] {
             // A slot counts only if its type is exactly "Jam A", while JamCountTotal below counts
             // every existing slot.
             return std::to_string(CountSlots([](Slot& s) { return Jam::GetType(&s) == "Jam A"; }));
         }},
        {"JamCountTotal", [] { return std::to_string(CountSlots([](Slot&) { return true; })); }},
        {"SugarCount", [] { return OfSession([](auto& s) { return s.targetSugarDropsCount; }); }},
        {"SugarCountTotal",
         [] { return OfLevel([](auto& l) { return l.targetSugarDropsCount; }); }},
        {"CurrentMoves", [] { return OfSession([](auto& s) { return s.movesCount; }); }},
        {"CurrentTime",
         [] {
             // Without a session, zero goes through the same formatter, so the label keeps its
             // timer form.
             const SessionAssistant* s = Session();
             return Utils::ToTimerFormat(s ? s->timeLeft : 0);
         }},
        {"WaitingStatus", [] { return Utils::waitingStatus.value(); }},
        {"TargetModeName",
         [] {
             // The key is built from the enum name and must match the form that
             // RequriedLocalizationKeys lists.
             const LevelProfile* l = Level();
             return l ? LocalizationAssistant::Phrase("targetmodename_" + NameOf(l->target))
                      : std::string();
         }},
        {"BoosterSelectedName",
         [] {
             // An empty id means that no booster is selected, and the word then reads as empty
             // text.
             std::string id = BoosterSelectedId();
             if (id.empty() || !links.storeItemName) return std::string();
             return links.storeItemName(id);
         }},
        // The booster's name in the player's language, for sentences about it (the word
        // above is the catalogue's own name, which the booster's icon is looked up by).
        {"BoosterSelectedTitle",
         [] {
             std::string id = BoosterSelectedId();
             return id.empty() ? std::string()
                               : LocalizationAssistant::Phrase("item_" + id + "_name");
         }},
        {"BoosterSelectedPackDescription",
         [] {
             std::string id = BoosterSelectedId();
             return id.empty() ? std::string()
                               : LocalizationAssistant::Phrase("item_" + id + "_description");
         }},
        {"LifesCount",
         [] {
             const UserProfile* p = Profile();
             return std::to_string(p ? p->GetItemCount("life") : 0);
         }},
        {"SpinCost", [] { return std::to_string(links.spinCost ? links.spinCost() : 0); }},
        {"LastReward", [] { return links.lastReward ? links.lastReward() : std::string(); }},
        {"ColorCollections", ColorCollections},
        {"NextLifeTimer", NextLifeTimer},
    };
    // Set last, once the table is filled; UpdateLabel and Awake test it to avoid building the
    // table again.
    initialized = true;
}

// The phrase is looked up on every redraw and not stored in the label.
std::string DinaLabel::GetText() const {
    return localized ? LocalizationAssistant::Phrase(key) : text;
}

std::string DinaLabel::Fill(std::string t) const {
    // Masks are applied in order to the same text, so a value put in by one mask can contain a
    // token that a later mask replaces.
    for (const Mask& mask : masks) {
        auto word = words.find(mask.value);
        // A mask naming an unknown word leaves its token visible in the text.
        if (word == words.end()) continue;
        // With key "lvl" bound to CurrentLevel on level 12, "Level {lvl}" becomes "Level 12".
        const std::string token = "{" + mask.key + "}";
        // Computed only when the template uses the token, and once per mask.
        if (t.find(token) == std::string::npos) continue;
        const std::string value = word->second();
        // The search resumes after the inserted value, so a value that contains its own token
        // cannot loop forever.
        for (size_t at = t.find(token); at != std::string::npos;
             at = t.find(token, at + value.size()))
            t.replace(at, token.size(), value);
    }
    return t;
}

void DinaLabel::UpdateLabel() {
    if (!initialized) Initialize();
    std::string t = Fill(GetText());
    // Before Awake, or on an object with no Text component, the result is simply dropped.
    if (engine::Text* l = label.get()) l->text = std::move(t);
}

std::vector<std::string> DinaLabel::RequriedLocalizationKeys() const {
    std::vector<std::string> keys;
    // Which target a level has is known only at run time, so the keys of all modes are listed,
    // whatever masks this label uses.
    for (auto& [name, value] : engine::EnumNames<FieldTarget>::items)
        keys.push_back(std::string("targetmodename_") + name);
    return keys;
}

void DinaLabel::Awake() {
    if (!initialized) Initialize();
    label = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    engine::Ref<DinaLabel> self(this);
    // The callback can fire after the label is gone, hence the tested reference; the ticket lets
    // OnDestroy cancel it.
    refreshTicket_ = ItemCounter::AddRefresh([self] {
        if (self) self->UpdateLabel();
    });
}

void DinaLabel::OnEnable() {
    // Labels without periodic updates would otherwise keep their old text after being hidden while
    // values changed.
    UpdateLabel();
}

void DinaLabel::Update() {
    if (!update) return;
    // Periodic labels redraw on one shared beat of `delay` seconds, not each on its own:
    // two timers of the same thing (the next life, in the top bar and on the no-lives page)
    // then never read a second apart.
    const float now = engine::Time::unscaledTime;
    // With a delay of 1, going from 3.2 to 3.9 stays within beat 3 and is skipped, while 4.1
    // enters beat 4 and redraws although less than a second has passed. A delay of zero or less
    // redraws on each update.
    if (delay > 0 && std::floor(now / delay) == std::floor(lastTime / delay)) return;
    lastTime = now;
    UpdateLabel();
}

void DinaLabel::OnDestroy() {
    ItemCounter::RemoveRefresh(refreshTicket_);
    refreshTicket_ = 0;
}
