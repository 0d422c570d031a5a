#include "ui/score_bubble.h"

#include <mutex>
#include <string>

#include "board/content_assistant.h"
#include "board/slot.h"
#include "engine/component_registry.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "ui/gradient.h"

DEWDROP_COMPONENT(ScoreBubble)

const std::array<engine::Color, 6> ScoreBubble::colors = {{
    {1.0f, 0.3f, 0.3f, 1},
    {0.3f, 1.0f, 0.3f, 1},
    {0.3f, 0.8f, 1.0f, 1},
    {1.0f, 1.0f, 0.3f, 1},
    {1.0f, 0.3f, 1.0f, 1},
    {1.0f, 0.6f, 0.3f, 1},
}};

void ScoreBubble::Bubbling(int score, engine::Transform* trans, int id) {
    ContentAssistant* content = ContentAssistant::main.get();
    if (!content || !trans) return;
    engine::GameObject* o = content->GetItem("ScoreBubble", trans->position());
    if (!o) return;
    if (auto* bubble = o->GetComponent<ScoreBubble>()) {
        bubble->colorID = id;
        bubble->score = score;
        // A bubble made in the middle of a frame is drawn before its first frame starts it:
        // it shows its amount from the start rather than the template's text.
        if (engine::Text* t = bubble->text.get()) t->text = std::to_string(score);
    }
}

void ScoreBubble::Install() {
    // The hook belongs to the scene being played: each scene's camera sets it again.
    Slot::onScoreBubble = [](int score, engine::Transform* at, int id) { Bubbling(score, at, id); };
}

void ScoreBubble::Start() {
    if (engine::Text* t = text.get()) {
        t->text = std::to_string(score);
        if (colorID >= 0 && colorID < static_cast<int32_t>(colors.size()))
            if (auto* gradient = t->gameObject()->GetComponent<Gradient>())
                gradient->EndColor = colors[static_cast<size_t>(colorID)];
    }
    if (engine::GameObject* folder = Slot::folder.get())
        transform()->SetParent(folder->transform(), true);
    if (engine::Animation* a = animationc.get()) a->Play();
}

void ScoreBubble::Update() {
    engine::Animation* a = animationc.get();
    if (!a || !a->isPlaying()) engine::Destroy(gameObject());
}
