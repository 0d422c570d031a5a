/*
 * Watches the session's swap and match counters and, once the board has settled after a swap,
 * shows a random praise if enough matches followed. Enabling the component starts PlayRoutine,
 * which loops and waits for Praise to finish before it looks for the next swap.
 */
#include "ui/combo_feedback.h"

#include "chips/chip.h"
#include "core/utils.h"
#include "engine/audio/audio.h"
#include "engine/component_registry.h"
#include "engine/content_error.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "level/project_parameters.h"
#include "session/session_state.h"
#include "ui/localization_assistant.h"

DEWDROP_COMPONENT(ComboFeedback)

using engine::NextFrame;
using engine::Routine;

thread_local engine::SceneLocal<engine::Ref<ComboFeedback>> ComboFeedback::main;

namespace {
void Shot(const std::string& name) {
    if (name.empty()) return;
    if (Chip::onSoundShot)
        Chip::onSoundShot(name);
    else
        engine::Audio::PlayEffect(name);
}
}  // namespace

void ComboFeedback::Awake() {
    main = this;
    anim = GetComponent<engine::Animation>();
    text = GetComponentInChildren<engine::Text>(true);
    if (text) text->SetEnabled(false);
}

void ComboFeedback::OnDestroy() {
    if (main.get() == this) main = nullptr;
}

// Reads the project file itself, so the keys can be listed without a live ProjectParameters; load
// errors are dropped here.
std::vector<std::string> ComboFeedback::RequriedLocalizationKeys() const {
    engine::ContentErrors ignored;
    std::vector<std::string> keys;
    for (const Feedback& f :
         LoadProjectParameters(engine::Resources::Path("project.json"), ignored).feedbacks)
        if (!f.text.empty()) keys.push_back(f.text);
    return keys;
}

Routine ComboFeedback::Praise() {
    const ProjectParameters* project = ProjectParameters::main.get();
    if (!project || project->feedbacks.empty()) co_return;
    const Feedback& entry = project->feedbacks[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(project->feedbacks.size())))];
    if (engine::Text* t = text.get()) {
        t->text = LocalizationAssistant::Phrase(entry.text);
        t->SetEnabled(true);
    }
    if (engine::Animation* a = anim.get()) a->Play();
    Shot(entry.audioClipName);
    // The text stays up as long as the clip plays; anim is checked again each frame because it may
    // go away meanwhile.
    while (anim && anim->isPlaying())
        co_await NextFrame();
    if (engine::Text* t = text.get()) t->SetEnabled(false);
}

Routine ComboFeedback::PlayRoutine() {
    while (!SessionAssistant::main)
        co_await NextFrame();
    int swaps = SessionAssistant::main->swapEvent;
    int matches = SessionAssistant::main->matchCount;
    while (true) {
        SessionAssistant* session = SessionAssistant::main.get();
        // With a baseline of 10 and a count of 13 once settled, the difference of 3 earns a
        // praise. On the first pass the difference is 0.
        if (session && session->matchCount - matches >= praiseMatches) co_await Praise();
        // The next swap, then the matches it sets off until the board has settled.
        while (true) {
            const SessionAssistant* s = SessionAssistant::main.get();
            if (s && s->swapEvent < swaps) {
                // A new level started: its counters begin again.
                swaps = s->swapEvent;
                matches = s->matchCount;
            }
            if (s && s->swapEvent > swaps) break;
            co_await NextFrame();
        }
        // The baseline is taken afresh for each swap, so matches made while a praise was showing
        // are not counted. Nothing suspends between the break and here, so the session found above
        // is still present.
        matches = SessionAssistant::main->matchCount;
        swaps = SessionAssistant::main->swapEvent;
        co_await NextFrame();
        co_await Tamsel::Utils::Utils::WaitFor(
            [] {
                const SessionAssistant* s = SessionAssistant::main.get();
                return s && s->CanIWait();
            },
            settleSeconds);
    }
}
