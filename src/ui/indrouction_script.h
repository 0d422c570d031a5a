// The switch of the introduction screen: a button or an animation event of that screen
// calls OnIndroduction (directly or as the message "OnIndroduction") to bring it up.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_state.h"

class IndrouctionScript : public engine::Component {
  public:
    static thread_local engine::SceneLocal<engine::Ref<IndrouctionScript>> Intanse;

    engine::Ref<engine::GameObject> game;  // authored; kept for the introduction's content

    void Awake() override;
    // Activates this component's own object.
    void OnIndroduction();

    template <typename V>
    void Fields(V& v) {
        v("game", game);
    }
    const char* typeName() const override { return "IndrouctionScript"; }
};
