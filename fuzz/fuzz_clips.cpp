// Animation clip files. Any text must load into clips and content errors without a crash.
// Every clip that loaded is then evaluated at times before, inside and after it, and played
// by an Animation on an object that has a child for every path the clip animates, for a
// few frames each, with a cross-fade from the previous clip, the way the game plays chips
// and panels.
#include <limits>
#include <string>
#include <string_view>

#include "engine/animation.h"
#include "engine/animation_clip.h"
#include "engine/content_error.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "probe.h"
#include "support.h"

namespace {

void Evaluate(const engine::AnimationClip& clip) {
    const float inf = std::numeric_limits<float>::infinity();
    const float times[] = {-inf,
                           -1,
                           0,
                           clip.length / 3,
                           clip.length / 2,
                           clip.length,
                           clip.length * 2 + 1,
                           inf,
                           std::numeric_limits<float>::quiet_NaN()};
    for (const engine::AnimationCurve& curve : clip.curves)
        for (float t : times) {
            (void)curve.Evaluate(t);
            (void)curve.SpriteAt(t);
        }
}

// The object a curve path names, made when it is missing ("" is the object itself).
void MakePath(engine::Scene& scene, engine::GameObject* root, std::string_view path) {
    engine::Transform* at = root->transform();
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string name(path.substr(0, slash));
        engine::Transform* next = at->Find(name);
        if (!next) {
            engine::GameObject* child = scene.CreateGameObject(name, at);
            child->AddComponent<fuzz::Probe>();
            next = child->transform();
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::AnimationClips::Clear();
    engine::Time::Reset();
    engine::ContentErrors errors;
    engine::AnimationClips::LoadText(fuzz::Text(data, size), "clips/fuzz.json", errors);
    (void)errors.ToString();
    {
        engine::Scene scene;
        engine::GameObject* object = scene.CreateGameObject("Animated");
        object->AddComponent<fuzz::Probe>();
        auto* animation = object->AddComponent<engine::Animation>();
        std::string previous;
        for (const std::string& name : engine::AnimationClips::Names()) {
            const engine::AnimationClip* clip = engine::AnimationClips::Find(name);
            Evaluate(*clip);
            for (const engine::AnimationCurve& curve : clip->curves)
                if (curve.path.size() < 256) MakePath(scene, object, curve.path);
            animation->AddClip(clip, name);
            if (previous.empty())
                animation->Play(name);
            else
                animation->CrossFade(name, 0.1f);
            previous = name;
            for (int frame = 0; frame < 8; ++frame) {
                engine::Time::Advance(1.0f / 20);
                scene.Step();
            }
            animation->Sample();
        }
        animation->Stop();
        scene.Step();
    }
    engine::AnimationClips::Clear();
    return 0;
}
