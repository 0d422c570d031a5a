/*
 * Drives the "Connection" panel through UIAssistant and CPanel. Show and Hide work on the scene's
 * shared main view, while Minimize, Maximize and ShowMessage act on the view they are called on.
 * isMinimized follows the last size change started, and ShowWaiting resets it together with the
 * waiting view.
 */
#include "ui/connection_view.h"

#include "engine/animation.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "ui/cpanel.h"
#include "ui/ui_assistant.h"

DEWDROP_COMPONENT(ConnectionView)

thread_local engine::SceneLocal<engine::Ref<ConnectionView>> ConnectionView::main;

namespace {
constexpr const char* kPanelName = "Connection";

void SetActive(const engine::Ref<engine::GameObject>& object, bool value) {
    if (object) object->SetActive(value);
}
}  // namespace

void ConnectionView::Awake() {
    main = this;
    cpanel = GetComponent<CPanel>();
}

void ConnectionView::ShowWaiting() {
    SetActive(connectionView, true);
    SetActive(messageView, false);
    isMinimized = false;
}

void ConnectionView::Show() {
    UIAssistant* ui = UIAssistant::main.get();
    CPanel* panel = ui ? ui->GetPanel(kPanelName) : nullptr;
    if (!panel) return;
    // The panel is usually hidden until now, so it is shown first: a hidden panel can
    // neither be posed nor keep its freeze (showing a panel clears it).
    ui->SetPanelVisible(kPanelName, true, true);
    ui->FreezPanel(kPanelName, true);
    main = panel->GetComponent<ConnectionView>();
    if (!main) return;
    // Jumps to the end of the maximising clip: the time is set to its length, one Sample applies
    // the pose, and the state is switched off so it does not play on.
    if (engine::Animation* anim = panel->anim.get(); anim && anim->Play(main->maximizingClipName)) {
        engine::AnimationState* state = anim->GetState(main->maximizingClipName);
        state->time = state->length();
        anim->Sample();
        state->enabled = false;
    }
    main->ShowWaiting();
}

void ConnectionView::Hide() {
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible(kPanelName, false);
    // Reset here so that a later showing does not open on an old message.
    if (main) main->ShowWaiting();
}

void ConnectionView::Minimize() {
    // CPanel::PlayClip ignores a request while a clip runs, so the same test comes first;
    // otherwise isMinimized would change without the panel moving.
    if (isMinimized || !cpanel || cpanel->isPlaying()) return;
    isMinimized = true;
    cpanel->PlayClip(minimizingClipName);
}

void ConnectionView::Maximize() {
    if (!isMinimized || !cpanel || cpanel->isPlaying()) return;
    isMinimized = false;
    cpanel->PlayClip(maximizingClipName);
}

void ConnectionView::ShowMessage(const std::string& message) {
    if (!isActiveAndEnabled()) return;
    if (isMinimized) Maximize();
    SetActive(connectionView, false);
    SetActive(messageView, true);
    if (messageLabel) messageLabel->text = message;
}
