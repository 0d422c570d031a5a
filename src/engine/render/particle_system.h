// A particle emitter: sparkles when a chip pops, crumbs of a stone. It emits over its
// `duration` at `rateOverTime` plus timed bursts, starting again when it loops; each particle
// flies from the emitter at `startSpeed` in a spread of directions, falls with gravity, and
// changes colour and size over its life. Randomness comes from the game's Random, so a
// seed replays the same sparkles; particles move on game time.
#pragma once

#include <string>
#include <vector>

#include "engine/field_reader.h"
#include "engine/render/renderer.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;

    template <typename V>
    void Fields(V& v) {
        v("time", time);
        v("count", count);
    }
};

enum class SimulationSpace { World, Local };
template <>
struct EnumNames<SimulationSpace> {
    static constexpr std::pair<const char*, SimulationSpace> items[] = {
        {"World", SimulationSpace::World}, {"Local", SimulationSpace::Local}};
};

class ParticleSystem : public Renderer {
  public:
    float duration = 1;  // seconds of one emission cycle
    bool loop = false;
    bool playOnAwake = true;
    float startLifetime = 1;      // seconds; the longest a particle lives
    float lifetimeVariation = 0;  // 0..1: lives are shortened by up to this share
    float startSpeed = 2;         // world units per second
    float speedVariation = 0;     // 0..1: speed varies by up to this share either way
    float startSize = 0.2f;       // world units
    float sizeVariation = 0;
    Color startColor;
    bool colorOverLifetime = false;  // blend to endColor over each particle's life
    Color endColor{1, 1, 1, 0};
    float endSize = 1;          // size multiplier at the end of life
    float gravityModifier = 0;  // times 9.81 world units per second², downwards
    bool randomRotation = false;
    float rateOverTime = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 200;
    float shapeRadius = 0;     // particles start within this circle
    float shapeAngle = 360;    // spread of directions, degrees
    float shapeRotation = 90;  // middle direction, degrees (90 is up)
    SimulationSpace simulationSpace = SimulationSpace::World;
    std::string sprite;  // empty: a soft round dot

    template <typename V>
    void Fields(V& v) {
        v("duration", duration);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
        v("startLifetime", startLifetime);
        v("lifetimeVariation", lifetimeVariation);
        v("startSpeed", startSpeed);
        v("speedVariation", speedVariation);
        v("startSize", startSize);
        v("sizeVariation", sizeVariation);
        v("startColor", startColor);
        v("colorOverLifetime", colorOverLifetime);
        v("endColor", endColor);
        v("endSize", endSize);
        v("gravityModifier", gravityModifier);
        v("randomRotation", randomRotation);
        v("rateOverTime", rateOverTime);
        v("bursts", bursts);
        v("maxParticles", maxParticles);
        v("shapeRadius", shapeRadius);
        v("shapeAngle", shapeAngle);
        v("shapeRotation", shapeRotation);
        v("simulationSpace", simulationSpace);
        v("sprite", sprite);
        RendererFields(v);
    }
    const char* typeName() const override { return "ParticleSystem"; }

    void Play();
    // Stops emitting; the particles in flight live out their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    // True from Play until emission has ended and the last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }

    void OnEnable() override;
    void Update() override;
    void Draw(DrawContext& ctx) override;

    // Advances the emitter by dt seconds (Update uses the frame's game time).
    void Simulate(float dt);

  protected:
    Color* animatedColor() override { return &startColor; }
    std::string* animatedSprite() override { return &sprite; }

  private:
    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1, size = 1, rotation = 0;
    };
    void EmitOne();

    std::vector<Particle> particles_;
    float time_ = 0;
    float emitDebt_ = 0;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool started_ = false;
};

}  // namespace engine
