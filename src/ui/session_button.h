// A button that asks the level in play (or the level about to be played) for one of the
// player's actions: pick the level on the map, start it from its popup, restart or quit it
// from the pause page, go on to the next level from the win page, or answer the offer of
// extra moves or time.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/content_error.h"

class SessionButton : public engine::Component {
  public:
    // "SelectLevel" (opens the player's next open level; the map's own buttons do this on
    // the shipped map page), "StartLevel",
    // "RestartLevel", "Quit", "PlayNextLevel", "AddExtra" (moves or time, by the level's
    // limit) or "Decline" (no more moves or time: the level is lost).
    std::string action;

    void Awake() override;
    // The offer's button uses the item it costs, or, without one, opens the store on that
    // item's offer.
    void OnEnable() override;
    // What a click does; a name no action has does nothing.
    void Click();

    template <typename V>
    void Fields(V& v) {
        v("action", action);
    }
    void CheckFields(engine::ContentErrors& errors, const std::string& where) const;
    const char* typeName() const override { return "SessionButton"; }

    static bool Known(const std::string& action);
};
