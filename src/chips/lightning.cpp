/*
 * Keeps a line renderer stretched between two objects, with bend points that are offset at random.
 * CreateLightning fills in the fields that Start then uses to size the bends and set up the lines.
 * From then on Update samples the ends, re-rolls the offsets when their time is up and redraws the
 * shape. Once FadeOut has set destroing, the sampled ends are frozen while the routine plays out
 * and destroys the object.
 */
#include "chips/lightning.h"

#include "board/content_assistant.h"
#include "board/slot.h"
#include "engine/animation.h"
#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

using engine::NextFrame;
using engine::Routine;
using engine::Vector3;

DEWDROP_COMPONENT(Lightning)

namespace {

// An end that is gone or switched off no longer holds the bolt.
bool Holds(const engine::Ref<engine::GameObject>& end) {
    engine::GameObject* o = end.get();
    return o && o->activeInHierarchy();
}

}  // namespace

Lightning* Lightning::CreateLightning(int32_t bend, engine::GameObject* start,
                                      engine::GameObject* end, engine::Color color) {
    ContentAssistant* content = ContentAssistant::main.get();
    if (!content) return nullptr;
    auto* bolt = content->GetItem<Lightning>("Lightning");
    if (!bolt) return nullptr;
    bolt->bend = bend;
    bolt->start = start;
    bolt->end = end;
    bolt->color = color;
    return bolt;
}

void Lightning::Start() {
    line = GetComponent<engine::LineRenderer>();
    // A negative count would turn into a huge size_t in the assign below; 0 is valid and gives a
    // straight bolt.
    if (bend < 0) bend = 0;
    bendPoint.assign(static_cast<size_t>(bend), Vector3::zero());
    if (engine::LineRenderer* l = line.get()) {
        l->useWorldSpace = true;
        l->SetColors(color, color);
        l->SetPositionCount(bend + 2);
        if (!sortingLayer.empty()) l->sortingLayerName = sortingLayer;
        l->sortingOrder = sortingOrder;
    }
    overlays.clear();
    int order = sortingOrder;
    for (engine::LineRenderer* o : gameObject()->GetComponentsInChildren<engine::LineRenderer>()) {
        if (o == line.get()) continue;
        o->useWorldSpace = true;
        if (!sortingLayer.empty()) o->sortingLayerName = sortingLayer;
        // Counts up from the main line: with sortingOrder 5 the overlays get 6, 7 and so on.
        o->sortingOrder = ++order;
        overlays.emplace_back(o);
    }
    // The bolt belongs to the board and goes with it.
    engine::GameObject* slots = Slot::folder.get();
    if (!slots) slots = scene()->Find("Slots");
    if (slots) transform()->SetParent(slots->transform(), true);
}

void Lightning::Update() {
    // Runs every frame after an end is lost, relying on FadeOut to ignore repeats; the line keeps
    // its last shape.
    if (!Holds(start) || !Holds(end)) {
        FadeOut();
        return;
    }
    // While fading the ends stay where they were, so the bolt dies where it struck.
    if (!destroing) {
        a = start->transform()->position();
        b = end->transform()->position();
    }
    distance = (a - b).magnitude();
    // A frequency of 20 gives 0.05 seconds between re-rolls; lastTime starts at -100, so the first
    // check passes at once.
    if (engine::Time::time > lastTime + 1 / frequency) Reroll();
    Shape();
}

void Lightning::Reroll() {
    lastTime = engine::Time::time;
    // Each bend jumps within a tenth of the bolt's length either way, in x and in y.
    for (Vector3& p : bendPoint) {
        float u = engine::Random::value();
        float v = engine::Random::value();
        // With distance 10 and u 0.75, x moves by 10 * 0.5 * 0.1 = 0.5.
        p = Vector3(distance * (2 * u - 1) * 0.1f, distance * (2 * v - 1) * 0.1f, 0);
    }
}

void Lightning::Shape() {
    engine::LineRenderer* l = line.get();
    if (!l) return;
    const int count = static_cast<int>(bendPoint.size());
    l->SetPositionCount(count + 2);
    l->SetPosition(0, a);
    // Bends sit at even fractions before their offset: two of them at 1/3 and 2/3.
    for (int i = 1; i <= count; ++i)
        l->SetPosition(i, a + (b - a) * (static_cast<float>(i) / static_cast<float>(count + 1)) +
                              bendPoint[i - 1]);
    l->SetPosition(count + 1, b);
    for (const auto& o : overlays)
        if (o) o->SetPositions(l->positions);
}

engine::RoutineHandle Lightning::FadeOut() {
    if (destroing) return {};
    destroing = true;
    return StartRoutine(FadeOutRoutine());
}

Routine Lightning::FadeOutRoutine() {
    engine::Animation* anim = GetComponent<engine::Animation>();
    // Lets a clip that is already playing finish first; without an animation or a fade clip that
    // starts, the bolt is destroyed straight away.
    while (anim && anim->isPlaying())
        co_await NextFrame();
    if (anim && anim->Play("LightningFadeOut"))
        while (anim->IsPlaying("LightningFadeOut"))
            co_await NextFrame();
    engine::Destroy(gameObject());
}
