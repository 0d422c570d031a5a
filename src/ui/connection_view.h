// A small status panel for connection messages (the panel named "Connection"): it can be
// shown frozen over every page, minimised to a corner and brought back, and switched from
// its waiting view to a message.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_state.h"

namespace engine {
class Text;
}
class CPanel;

class ConnectionView : public engine::Component {
  public:
    static thread_local engine::SceneLocal<engine::Ref<ConnectionView>> main;

    engine::Ref<CPanel> cpanel;  // its own panel
    std::string minimizingClipName;
    std::string maximizingClipName;
    engine::Ref<engine::Text> messageLabel;
    engine::Ref<engine::GameObject> connectionView;  // the waiting view
    engine::Ref<engine::GameObject> messageView;
    bool isMinimized = false;

    // Brings up the "Connection" panel of the interface, maximised, frozen over page changes.
    static void Show();
    static void Hide();
    void Close() { Hide(); }
    void Minimize();
    void Maximize();
    // Only while the view is up: maximises it and shows the message in place of the waiting view.
    void ShowMessage(const std::string& message);

    void Awake() override;

    template <typename V>
    void Fields(V& v) {
        v("minimizingClipName", minimizingClipName);
        v("maximizingClipName", maximizingClipName);
        v("messageLabel", messageLabel);
        v("connectionView", connectionView);
        v("messageView", messageView);
    }
    const char* typeName() const override { return "ConnectionView"; }

  private:
    void ShowWaiting();
};
