/*
 * Simulates and draws a particle emitter. Each step ages and moves the living particles, removes
 * the expired ones, then emits what the bursts and the steady rate owe. Play resets the cycle
 * clock and burst cursor that Simulate advances, while Stop ends emission and lets particles in
 * flight finish. Random numbers are drawn only at emission, so drawing does not disturb a replay,
 * but reordering the draws in EmitOne does.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/component_registry.h"
#include "engine/random.h"
#include "engine/render/sprite_source.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace engine {

namespace {
// A soft white dot: the particle picture when none is named.
ImageRef SoftDot() {
    static ImageRef dot = [] {
        auto img = std::make_shared<SpriteImage>();
        constexpr int n = 32;
        img->width = img->height = n;
        img->rgba.resize(size_t{n} * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // Opacity falls from the centre to zero at the rim, so the corners are clear;
                // halfway out, 0.5 to the power 0.8 is about 0.574, stored as 146.
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                uint8_t* p = &img->rgba[static_cast<size_t>(y * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(std::lround(std::pow(a, 0.8f) * 255));
            }
        return img;
    }();
    return dot;
}
}  // namespace

void ParticleSystem::OnEnable() {
    // Only the first enable starts the emitter by itself; enabling it again later does not replay
    // it.
    if (!started_ && playOnAwake) Play();
    started_ = true;
}

void ParticleSystem::Play() {
    // A call while emitting changes nothing; after Stop it starts a new cycle and keeps the
    // particles still in flight.
    if (emitting_) return;
    playing_ = emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
    // Simulate walks the bursts with one cursor and stops at the first that is not yet due, so
    // they must be in time order.
    std::sort(bursts.begin(), bursts.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) Clear();
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    // A particle over the limit is dropped, not postponed, and uses up no random numbers.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    float angle = (shapeRotation + Random::Range(-0.5f, 0.5f) * shapeAngle) * Mathf::Deg2Rad;
    Vector3 dir{std::cos(angle), std::sin(angle), 0};
    float speed = startSpeed * (1 + Random::Range(-1.0f, 1.0f) * speedVariation);
    // The square root spreads starts evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    float r = shapeRadius * std::sqrt(Random::value()), a = Random::Range(0.0f, 2 * Mathf::PI);
    Vector3 offset{r * std::cos(a), r * std::sin(a), 0};
    // World particles take the emitter's place and scale once, at birth; local ones stay relative
    // to it and are transformed in Draw.
    if (simulationSpace == SimulationSpace::World) {
        Vector3 scale = transform()->lossyScale();
        p.position = transform()->TransformPoint(offset);
        p.velocity = dir * (speed * std::abs(scale.y));
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    // The floor keeps the lifetime above zero, since Draw divides by it.
    p.lifetime = std::max(0.01f, startLifetime * (1 - Random::value() * lifetimeVariation));
    p.size = startSize * (1 + Random::Range(-1.0f, 1.0f) * sizeVariation);
    p.rotation = randomRotation ? Random::Range(0.0f, 360.0f) : 0.0f;
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravityModifier * 9.81f * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, which frees their room under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        // A step may cross cycle ends: at time 0.9 of a looping 1 second cycle, a step of 0.3
        // covers 0.1 of this cycle and 0.2 of the next.
        float end = time_ + dt;
        // Bursts and the steady rate of each cycle the step runs through.
        while (emitting_) {
            float cycleEnd = std::min(end, duration);
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleEnd)
                Emit(bursts[nextBurst_++].count);
            emitDebt_ += rateOverTime * (cycleEnd - time_);
            // Whole particles are emitted and the fraction is carried over: a rate of 10 over 0.25
            // seconds owes 2.5, so two now and 0.5 kept.
            int n = static_cast<int>(emitDebt_);
            emitDebt_ -= n;
            Emit(n);
            time_ = cycleEnd;
            if (end < duration) break;
            if (!loop) {
                emitting_ = false;
                break;
            }
            end -= duration;
            time_ = 0;
            nextBurst_ = 0;
            // With a duration of zero or less, `end` would never fall below it and the loop would
            // not finish, so such an emitter gets one pass per step.
            if (duration <= 0) break;
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Draw(DrawContext& ctx) {
    if (particles_.empty()) return;
    ctx.kind = DrawKind::Particle;
    ImageRef dot = SoftDot();
    float ppu = ctx.pixelsPerUnit();
    for (const Particle& p : particles_) {
        float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // The end colour multiplies the start colour rather than replacing it.
        Color c = colorOverLifetime ? startColor * Color::Lerp(Color::white(), endColor, life)
                                    : startColor;
        float size = p.size * Mathf::LerpUnclamped(1, endSize, life);
        Vector3 centre = simulationSpace == SimulationSpace::World
                             ? p.position
                             : transform()->TransformPoint(p.position);
        float world = simulationSpace == SimulationSpace::World
                          ? size
                          : size * std::abs(transform()->lossyScale().y);
        float half = world * 0.5f;
        // A named sprite is requested at its size on screen, at least one pixel: 0.25 units at 100
        // pixels per unit asks for 25 by 25.
        ImageRef image = sprite.empty() ? dot
                                        : SpriteSource::Raster(
                                              sprite, std::max(1, static_cast<int>(world * ppu)),
                                              std::max(1, static_cast<int>(world * ppu)));
        // A null image in the draw list means a plain coloured quad, so the particle is skipped
        // instead.
        if (!image) continue;
        float rad = p.rotation * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
        auto corner = [&](float x, float y) {
            return Vector3{centre.x + x * cs - y * sn, centre.y + x * sn + y * cs, centre.z};
        };
        ctx.AddQuad(
            {corner(-half, -half), corner(-half, half), corner(half, half), corner(half, -half)},
            image, {}, {c, c, c, c});
    }
}

DEWDROP_COMPONENT(ParticleSystem)

}  // namespace engine
