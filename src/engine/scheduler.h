// Runs the routines of one scene: starts them, resumes each once per frame when its wait is
// over, and destroys them when their owner goes away.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class Component;

struct RoutineTask {
    enum class WaitKind { None, Frame, Seconds, RealSeconds, Until, While, Task };

    Component* owner = nullptr;
    LifeHandle ownerLife;
    Routine::Handle root;
    std::coroutine_handle<> resumePoint;  // innermost suspended frame of the task
    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0;  // frame in which the wait began; never resumed in that frame
    float remaining = 0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineTask> awaited;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;

    ~RoutineTask();
};

class Scheduler {
  public:
    ~Scheduler();

    std::shared_ptr<RoutineTask> Start(Component* owner, Routine routine);
    // Resumes every routine whose wait is over, in the order they were started.
    void Tick();
    // Stops one routine now (or, if it is running, as soon as it next waits).
    void Stop(const std::shared_ptr<RoutineTask>& task);
    void StopAll(const Component* owner);
    void StopAll();
    size_t count() const { return tasks_.size(); }
    // Routines started plus routines ended so far: it moves while the game works.
    uint64_t changes() const { return changes_; }

    // The task whose code is executing right now; waits record themselves on it.
    static RoutineTask* current();

  private:
    void Resume(RoutineTask& task);
    bool Ready(RoutineTask& task) const;
    void Finish(RoutineTask& task);
    // Takes the finished tasks out of the list.
    void Sweep();

    std::vector<std::shared_ptr<RoutineTask>> tasks_;
    bool ticking_ = false;  // inside Tick: tasks are only appended or marked finished
    size_t unswept_ = 0;    // tasks finished since the last sweep (Finish counts them)
    uint64_t changes_ = 0;
};

}  // namespace engine
