/*
 * Loads the rule tables when the session wakes and answers small queries about its state. Awake
 * registers the component as main, logs what the loader reports, moves the four tables in and
 * sorts the combinations; OnDestroy ends the bonus and clears main.
 */
#include "session/session_assistant.h"

#include <algorithm>

#include "chips/chip.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "session/session_content.h"

DEWDROP_COMPONENT(SessionAssistant)

thread_local engine::SceneLocal<engine::Ref<SessionAssistant>> SessionAssistant::main;
thread_local engine::SceneLocal<std::function<void()>> SessionAssistant::onShowLosePopup;

void SessionAssistant::Awake() {
    main = this;
    auto file = engine::Resources::Path("project.json");
    engine::ContentErrors errors(file.string());
    SessionContent content = LoadSessionContent(file, errors);
    // Reported problems do not stop the start: whatever could be read is still taken over below.
    for (auto& e : errors.list())
        e.warning ? engine::Log::Warning(e.ToString()) : engine::Log::Error(e.ToString());
    combinations = std::move(content.combinations);
    chipInfos = std::move(content.chipInfos);
    blockInfos = std::move(content.blockInfos);
    mixes = std::move(content.mixes);
    SortCombinations();
}

void SessionAssistant::SortCombinations() {
    // The sort is stable, so rules of equal priority keep their order from the table.
    std::stable_sort(
        combinations.begin(), combinations.end(),
        [](const Combinations& a, const Combinations& b) { return a.priority < b.priority; });
}

void SessionAssistant::OnDestroy() {
    EndBonus();  // a scene torn down mid-bonus leaves no fast-forward behind
    // If another session has become main since, its registration stays.
    if (main.get() == this) main.Reset();
}

bool SessionAssistant::CanIWait() const {
    return isPlaying && Chip::busyList.empty();
}

const SessionAssistant::ChipInfo* SessionAssistant::GetChipInfo(const std::string& name) const {
    // The pointer leads into chipInfos, so it must not be kept across a reload of that table.
    for (const ChipInfo& info : chipInfos)
        if (info.name == name) return &info;
    return nullptr;
}
