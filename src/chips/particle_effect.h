// A particle effect left on the board (a stone crumbling, a crate breaking): it puts its
// emitter on its drawing layer, moves with the board, and removes itself once its
// particles have died out. It acts on its own; game code only creates the effect.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/particle_system.h"
#include "engine/routine.h"

class ParticleEffect : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> ps;  // found on the first frame
    std::string sortingLayer;
    int32_t sortingOrder = 0;
    bool killAfterLifetime = true;

    void Start() override;

    const char* typeName() const override { return "ParticleEffect"; }
    template <typename V>
    void Fields(V& v) {
        v("sortingLayer", sortingLayer);
        v("sortingOrder", sortingOrder);
        v("killAfterLifetime", killAfterLifetime);
    }

  private:
    // Waits for the emission and the last particle's life, then removes the effect.
    engine::Routine Kill();
};
