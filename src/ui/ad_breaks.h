// Where the game shows its ads: a full-screen ad between levels (when the player leaves a
// result page), never during play and never sooner than `minimumGap` seconds after the last
// one, and a banner while the level map is up. On the desktop the ads come from the local
// sandbox, whose interstitial this component puts up as a clearly marked panel that the
// player closes.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class GameObject;
}

class AdBreaks : public engine::Component {
  public:
    // Authored: the sandbox panel (hidden until an ad shows), the first map level from which
    // the player sees full-screen ads, and the least time between two of them.
    engine::Ref<engine::GameObject> sandboxPanel;
    int fromLevel = 3;
    float minimumGap = 180;

    // Whether a full-screen ad may come now, leaving `previousPage` for `page`.
    bool BreakDue(const std::string& previousPage, const std::string& page) const;
    // Closes the sandbox panel: the player dismissed the ad.
    void CloseSandboxAd();

    void Awake() override;
    void OnDestroy() override;

    AdBreaks() = default;
    AdBreaks(const AdBreaks& o)
        : Component(o),
          sandboxPanel(o.sandboxPanel),
          fromLevel(o.fromLevel),
          minimumGap(o.minimumGap) {}

    template <typename V>
    void Fields(V& v) {
        v("sandboxPanel", sandboxPanel);
        v("fromLevel", fromLevel);
        v("minimumGap", minimumGap);
    }
    const char* typeName() const override { return "AdBreaks"; }

  private:
    void OnPage(const std::string& page);
    void ShowSandboxAd();
    int pageListener_ = 0;
    float lastAdAt_ = -1;  // unscaled time of the last full-screen ad; none yet
    bool bannerUp_ = false;
};
