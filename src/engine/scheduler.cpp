/*
 * Drives coroutines frame by frame for one scene. Start runs a routine at once up to its first
 * wait, and Tick then resumes each unfinished task whose wait is over. A wait reaches its task
 * through g_current: Resume sets it, and the awaiters write the handle, the kind of wait and its
 * frame into that task. A nested routine passes control directly to and from its parent, so a task
 * needs just one resume point, the innermost suspended frame. Finished tasks stay in the list,
 * marked, until a sweep takes them out.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/component.h"
#include "engine/time.h"

namespace engine {

namespace {
thread_local RoutineTask* g_current = nullptr;

// Restores the previous task rather than null, because a routine may start another while it runs:
// once the inner Start returns, the outer routine's next wait must be recorded on its own task.
struct CurrentTask {
    RoutineTask* previous;
    explicit CurrentTask(RoutineTask* t) : previous(g_current) { g_current = t; }
    ~CurrentTask() { g_current = previous; }
};

// Returns the task so that the caller can add what its kind of wait needs, such as the seconds
// left or the condition.
RoutineTask& Suspending(std::coroutine_handle<> h, RoutineTask::WaitKind kind) {
    RoutineTask* task = g_current;
    assert(task && "a routine waited outside of a started routine");
    task->resumePoint = h;
    task->wait = kind;
    task->waitFrame = Time::frameCount;
    return *task;
}
}  // namespace

// --- Routine -------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// Control moves straight into the child without going back to the scheduler. g_current is
// unchanged, so a wait inside the child is recorded on the same task.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    return h_;
}

// A finished child continues its parent. A root has none, and the no-op handle makes resume()
// return to Scheduler::Resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto parent = h.promise().continuation) return parent;
    return std::noop_coroutine();
}

bool RoutineHandle::done() const {
    return !task_ || task_->finished;
}

void RoutineHandle::await_suspend(std::coroutine_handle<> h) const noexcept {
    Suspending(h, RoutineTask::WaitKind::Task).awaited = task_;
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
    Suspending(h, RoutineTask::WaitKind::Frame);
}

void Seconds::await_suspend(std::coroutine_handle<> h) const noexcept {
    Suspending(h, RoutineTask::WaitKind::Seconds).remaining = seconds;
}

void RealSeconds::await_suspend(std::coroutine_handle<> h) const noexcept {
    Suspending(h, RoutineTask::WaitKind::RealSeconds).remaining = seconds;
}

void Until::await_suspend(std::coroutine_handle<> h) noexcept {
    Suspending(h, RoutineTask::WaitKind::Until).condition = std::move(condition);
}

void While::await_suspend(std::coroutine_handle<> h) noexcept {
    Suspending(h, RoutineTask::WaitKind::While).condition = std::move(condition);
}

// --- Scheduler -----------------------------------------------------------------------------

RoutineTask::~RoutineTask() {
    // Destroying the root frame destroys every nested routine it is awaiting.
    if (root) root.destroy();
}

Scheduler::~Scheduler() {
    StopAll();
}

RoutineTask* Scheduler::current() {
    return g_current;
}

// The task takes over the coroutine frame and is listed before it first runs, so a StopAll called
// from inside the routine finds it. A routine that never waits is already finished when this
// returns.
std::shared_ptr<RoutineTask> Scheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) return nullptr;
    auto task = std::make_shared<RoutineTask>();
    task->owner = owner;
    if (owner) task->ownerLife = LifeHandle(owner->lifeToken());
    task->root = routine.release();
    task->resumePoint = task->root;
    ++changes_;
    tasks_.push_back(task);
    Resume(*task);
    return task;
}

void Scheduler::Resume(RoutineTask& task) {
    CurrentTask guard(&task);
    task.running = true;
    // The old wait is cleared before resuming, since the resumed code may record its next wait in
    // these same fields.
    task.wait = RoutineTask::WaitKind::None;
    if (task.condition) task.condition = nullptr;
    if (task.awaited) task.awaited.reset();
    std::coroutine_handle<> point = task.resumePoint;
    task.resumePoint = nullptr;
    point.resume();
    task.running = false;
    // A running frame cannot be destroyed from within, so Stop just leaves a request, which is
    // honoured here once the routine has suspended.
    if (task.root.done() || task.stopRequested) Finish(task);
}

bool Scheduler::Ready(RoutineTask& task) const {
    // A wait begun in frame 10 is first tested in frame 11. With 0.05 seconds and a delta of 0.02,
    // what remains is 0.03, 0.01 and then -0.01, so the routine resumes in frame 13. The small
    // tolerance keeps float rounding from costing an extra frame.
    if (Time::frameCount <= task.waitFrame) return false;
    switch (task.wait) {
        case RoutineTask::WaitKind::None:
        case RoutineTask::WaitKind::Frame:
            return true;
        case RoutineTask::WaitKind::Seconds:
            task.remaining -= Time::deltaTime;
            return task.remaining <= 1e-6f;
        case RoutineTask::WaitKind::RealSeconds:
            task.remaining -= Time::unscaledDeltaTime;
            return task.remaining <= 1e-6f;
        case RoutineTask::WaitKind::Until:
            return task.condition();
        case RoutineTask::WaitKind::While:
            return !task.condition();
        case RoutineTask::WaitKind::Task:
            return !task.awaited || task.awaited->finished;
    }
    return true;
}

void Scheduler::Finish(RoutineTask& task) {
    if (task.finished) return;
    task.finished = true;
    ++unswept_;
    ++changes_;
    task.condition = nullptr;
    task.awaited.reset();
    if (task.root) {
        // The handle is cleared before the frame is destroyed: destructors of the routine's locals
        // may call back into the scheduler, and must find the task finished and without a root.
        Routine::Handle root = task.root;
        task.root = nullptr;
        root.destroy();
    }
}

void Scheduler::Tick() {
    // Plain pointers: tasks_ keeps every task alive until the sweep below (a routine that
    // starts another only appends, and StopAll leaves the sweep to this pass).
    ticking_ = true;
    // The count is fixed up front, so routines started during this pass are not visited. They have
    // already run to their first wait inside Start.
    size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask* task = tasks_[i].get();
        if (task->finished) continue;
        // (A task of no owner holds the token of none, which reads as not alive.)
        if (!task->ownerLife.alive() && task->ownerLife) {
            Finish(*task);
            continue;
        }
        if (Ready(*task)) Resume(*task);
    }
    ticking_ = false;
    Sweep();
}

void Scheduler::Sweep() {
    // Most frames no routine ends (every chip's physics waits for the next frame): the
    // list is then left as it is instead of being walked once more.
    if (unswept_ == 0) return;
    std::erase_if(tasks_, [](const std::shared_ptr<RoutineTask>& t) { return t->finished; });
    unswept_ = 0;
}

void Scheduler::Stop(const std::shared_ptr<RoutineTask>& task) {
    if (!task || task->finished) return;
    if (task->running)
        task->stopRequested = true;
    else
        Finish(*task);
}

void Scheduler::StopAll(const Component* owner) {
    // Indexed, with a copy of the pointer, because stopping a task can run destructors that append
    // to tasks_ and move its storage.
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i]->owner == owner) Stop(std::shared_ptr<RoutineTask>(tasks_[i]));
}

void Scheduler::StopAll() {
    for (size_t i = 0; i < tasks_.size(); ++i)
        Stop(std::shared_ptr<RoutineTask>(tasks_[i]));
    // Erasing inside Tick would shift the entries its loop is still indexing.
    if (!ticking_) Sweep();
}

}  // namespace engine
