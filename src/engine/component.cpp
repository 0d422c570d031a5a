/*
 * Switches a component on and off, runs its routines through the scene's scheduler and hands
 * messages to its handlers. The component keeps its own list of unfinished routines, so that
 * StopAllRoutines can find them.
 */
#include "engine/component.h"

#include "engine/scene.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake has run, only the flag changes; the game object reads it after Awake to decide
    // on OnEnable.
    if (!gameObject_ || !awoken_ || destroying_ || !gameObject_->activeInHierarchy()) return;
    if (value) {
        scene()->Startable(this);
        OnEnable();
    } else {
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_ || destroying_ || !gameObject_->activeInHierarchy()) return {};
    std::erase_if(routines_, [](const std::shared_ptr<RoutineTask>& t) { return t->finished; });
    auto task = scene()->scheduler().Start(this, std::move(routine));
    // A routine that ended before its first wait is already finished and is not kept.
    if (task && !task->finished) routines_.push_back(task);
    return RoutineHandle(task);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (!gameObject_ || !handle.task_ || handle.task_->owner != this) return;
    scene()->scheduler().Stop(handle.task_);
}

void Component::StopAllRoutines() {
    if (!gameObject_) return;
    auto tasks = std::move(routines_);
    routines_.clear();
    for (auto& t : tasks)
        scene()->scheduler().Stop(t);
}

void Component::RegisterMessage(std::string name, MessageHandler handler) {
    handlers_.emplace_back(std::move(name), std::move(handler));
}

bool Component::ReceiveMessage(const std::string& name, const std::any& arg) {
    bool taken = false;
    for (size_t i = 0; i < handlers_.size(); ++i)
        if (handlers_[i].first == name) {
            // Copied, since the handler may register another, and a growing handlers_ would
            // destroy the function being run.
            MessageHandler h = handlers_[i].second;
            h(arg);
            taken = true;
        }
    return taken;
}

}  // namespace engine
