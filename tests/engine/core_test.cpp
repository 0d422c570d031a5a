// The scene engine's core rules: frame order, routines, references and destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/time.h"

using namespace engine;

namespace {

// Exercises the scene engine from outside, through scripted objects whose hooks, routines and
// handles leave a trace that each test compares. One fixture, aliased into three suites, owns a
// scene and a string journal, and its frame helper moves the global clock before stepping the
// scene. Tests build objects, run a chosen number of frames at 60 per second, then check the
// journal, counters or references. Because the clock is static and outlives a fixture, it is reset
// for each test, which is what makes the absolute frame numbers in the routine tests valid.
constexpr float kFrame = 1.0f / 60.0f;

struct Fixture : ::testing::Test {
    Fixture() { Time::Reset(); }
    void Frame(int n = 1) {
        // The clock moves before the step, so hooks and routines running in the n-th call see
        // frameCount n. With the order swapped, the expected frame numbers below would be off by
        // one.
        for (int i = 0; i < n; ++i) {
            Time::Advance(kFrame);
            scene.Step();
        }
    }
    std::vector<std::string>
        log;  // declared before the scene: the scene's teardown still writes here
    Scene scene;
};

// Writes each lifecycle call into a shared journal.
struct Journal : Component {
    // The vector is borrowed, not owned, so it has to outlive the component. A null pointer is
    // accepted and turns recording off, since Note checks it before writing.
    Journal(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    std::vector<std::string>* log;
    std::string tag;
    void Note(const char* what) {
        if (log) log->push_back(tag + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// A component with no hooks of its own. It gives tests something to start routines on, register
// messages with and search for, without adding lines to a journal.
struct Host : Component {};

Journal* AddJournal(GameObject* o, std::vector<std::string>& log, std::string tag) {
    return o->AddComponent<Journal>(&log, std::move(tag));
}

}  // namespace

using SceneFrame = Fixture;
using Routines = Fixture;
using Destruction = Fixture;

TEST_F(SceneFrame, RunsHooksInFrameOrder) {
    auto* host = scene.CreateGameObject("a")->AddComponent<Host>();
    // The vector comes in as a parameter rather than a capture. Parameters are copied into the
    // coroutine's frame, whereas captures stay in the lambda object, a temporary that is gone once
    // this statement ends, while the routine is resumed later.
    host->StartRoutine([](std::vector<std::string>* l) -> Routine {
        while (true) {
            co_await NextFrame();
            l->push_back("routine");
        }
    }(&log));
    AddJournal(host->gameObject(), log, "j");
    // Awake and OnEnable run before AddComponent returns, so they are in the journal already.
    ASSERT_EQ(log, (std::vector<std::string>{"j:Awake", "j:OnEnable"}));
    // Drops the two creation entries, so the comparison below holds just one frame's calls.
    log.clear();
    Frame();
    // Start comes right before the first Update in the same frame, and a routine waiting on
    // NextFrame resumes between the Update and LateUpdate passes.
    EXPECT_EQ(log, (std::vector<std::string>{"j:Start", "j:Update", "routine", "j:LateUpdate"}));
}

TEST_F(SceneFrame, InactiveObjectsAwakeOnlyWhenActivated) {
    auto* parent = scene.CreateGameObject("parent");
    parent->SetActive(false);
    // The child is never switched off itself; it is inactive only through its parent. That is
    // enough to hold back Awake, which is why the journal is still empty after a full frame.
    auto* child = scene.CreateGameObject("child", parent->transform());
    AddJournal(child, log, "c");
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    // The hooks run inside SetActive, with no frame in between. Start is absent because it waits
    // for a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(log.back(), "c:OnDisable");
}

TEST_F(SceneFrame, FindSeesActiveObjectsByNameOrPath) {
    auto* root = scene.CreateGameObject("Canvas");
    auto* page = scene.CreateGameObject("Field", root->transform());
    EXPECT_EQ(scene.Find("Field"), page);
    EXPECT_EQ(scene.Find("Canvas/Field"), page);
    // Deactivating hides the page from a search by name, though the object still exists.
    page->SetActive(false);
    EXPECT_EQ(scene.Find("Field"), nullptr);
    EXPECT_EQ(scene.Find("Canvas/Nothing"), nullptr);
}

TEST_F(SceneFrame, WorldPositionFollowsParents) {
    auto* parent = scene.CreateGameObject("p");
    parent->transform()->localPosition = {1, 2, 0};
    parent->transform()->localScale = {2, 2, 1};
    parent->transform()->localRotation = 90;
    auto* child = scene.CreateGameObject("c", parent->transform());
    child->transform()->localPosition = {1, 0, 0};
    // Scale applies first, then rotation, then translation: (1, 0) scaled by 2 is (2, 0), turned
    // by 90 degrees is (0, 2), and moved by (1, 2) gives (1, 4).
    EXPECT_EQ(child->transform()->position(), Vector3(1, 4, 0));
    // Setting a world position has to run the parent's transform backwards: (0, 0) minus (1, 2) is
    // (-1, -2), turned back by 90 degrees is (-2, 1), and halved gives a local position of (-1,
    // 0.5).
    child->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(child->transform()->position(), Vector3(0, 0, 0));
    // Re-parenting keeps the world position.
    child->transform()->SetParent(nullptr);
    // Without a parent, local and world positions coincide. Had the old local value of (-1, 0.5)
    // been carried over unchanged, this would fail.
    EXPECT_EQ(child->transform()->localPosition, Vector3(0, 0, 0));
}

TEST_F(SceneFrame, SetPositionReachesTheWorldPointThroughLongScaledAndTurnedChains) {
    // Chains of every depth around the room the inverse keeps for a chain, so the deepest
    // ones also take the way for deeper chains.
    for (int depth : {1, 3, 15, 16, 17, 40}) {
        SCOPED_TRACE(depth);
        // A null parent makes the first link a root; each later link hangs from the one before it.
        Transform* t = nullptr;
        for (int i = 0; i < depth; ++i) {
            t = scene.CreateGameObject("link", t)->transform();
            t->localPosition = {1, 0.5f, 0};
            // The factors 2, 0.5 and 1 repeat, so the accumulated scale is only ever 2 or 1. Even
            // at depth 40 the coordinates neither blow up nor vanish, and the fixed tolerance
            // keeps its meaning. Equal x and y factors also avoid shear under the rotations.
            t->localScale = i % 3 == 0   ? Vector3{2, 2, 1}
                            : i % 3 == 1 ? Vector3{0.5f, 0.5f, 1}
                                         : Vector3::one();
            t->localRotation = i % 2 ? 30.0f : 0.0f;
        }
        GameObject* chip = scene.CreateGameObject("chip", t);
        const Vector3 target{3.25f, -1.5f, 0};
        chip->transform()->SetPosition(target);
        Vector3 at = chip->transform()->position();
        EXPECT_NEAR(at.x, target.x, 1e-3f);
        EXPECT_NEAR(at.y, target.y, 1e-3f);
        // The chip's own world position, taken back into its local space, must land on its origin.
        // This checks the inverse on its own, apart from SetPosition.
        EXPECT_LT(chip->transform()->InverseTransformPoint(at).magnitude(), 1e-3f);
    }
}

TEST_F(SceneFrame, SendMessageReachesEveryHandlerOfThatName) {
    auto* o = scene.CreateGameObject("o");
    int sum = 0;
    // The second handler weighs its argument by ten, so the sum shows who ran: 2 + 10 * 2 = 22,
    // while one handler alone would give 2 or 20. The any_cast needs exactly an int and throws for
    // another type.
    o->AddComponent<Host>()->RegisterMessage(
        "Add", [&](const std::any& a) { sum += std::any_cast<int>(a); });
    o->AddComponent<Host>()->RegisterMessage(
        "Add", [&](const std::any& a) { sum += 10 * std::any_cast<int>(a); });
    EXPECT_TRUE(SendMessage(o, "Add", 2));
    EXPECT_EQ(sum, 22);
    // The result tells whether a handler took the message, so a name nobody registered gives
    // false.
    EXPECT_FALSE(SendMessage(o, "Nobody", 1));
}

TEST_F(Routines, RunAtOnceUpToTheirFirstWaitAndResumeInStartOrder) {
    std::vector<int> order;
    auto* host = scene.CreateGameObject("h")->AddComponent<Host>();
    auto body = [](std::vector<int>* o, int id) -> Routine {
        o->push_back(id);
        co_await NextFrame();
        o->push_back(id + 10);
    };
    host->StartRoutine(body(&order, 1));
    host->StartRoutine(body(&order, 2));
    // Both first steps ran inside StartRoutine, before a single frame.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 11, 12}));
}

TEST_F(Routines, ScaledWaitsStandStillAtTimeScaleZeroWhileRealWaitsRun) {
    auto* host = scene.CreateGameObject("h")->AddComponent<Host>();
    bool scaled = false, real = false;
    host->StartRoutine([](bool* done) -> Routine {
        co_await Seconds(0.5f);
        *done = true;
    }(&scaled));
    host->StartRoutine([](bool* done) -> Routine {
        co_await RealSeconds(0.5f);
        *done = true;
    }(&real));
    Time::timeScale = 0;
    // Half a second is 30 frames at 60 per second, so 40 frames are ample for the real wait, while
    // the scaled one gathers no time at all.
    Frame(40);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
    Time::timeScale = 1;
    // 29 frames make about 0.483 s, still short of 0.5. The two that follow reach 31 frames, which
    // leaves one frame of slack for float rounding.
    Frame(29);
    EXPECT_FALSE(scaled);
    Frame(2);
    EXPECT_TRUE(scaled);
}

TEST_F(Routines, SecondsWaitLastsItsLengthInFrames) {
    auto* host = scene.CreateGameObject("h")->AddComponent<Host>();
    int64_t resumedAt = -1;
    host->StartRoutine([](int64_t* at) -> Routine {
        co_await Seconds(0.15f);
        *at = Time::frameCount;
    }(&resumedAt));
    // 0.15 s at 60 frames per second is exactly 9 frames, so the wait must still hold after 8. The
    // target falls right on a frame boundary, where a rounding error in the summed steps could
    // otherwise push the resume to frame 10.
    Frame(8);
    EXPECT_EQ(resumedAt, -1);
    Frame(1);
    EXPECT_EQ(resumedAt, 9);
}

TEST_F(Routines, UntilAndWhileResumeOnTheFirstLaterFrameTheyAllow) {
    auto* host = scene.CreateGameObject("h")->AddComponent<Host>();
    bool open = true;
    int steps = 0;
    host->StartRoutine([](bool* gate, int* n) -> Routine {
        co_await Until([gate] { return *gate; });  // holds already: still waits one frame
        ++*n;
        co_await While([gate] { return *gate; });
        ++*n;
    }(&open, &steps));
    EXPECT_EQ(steps, 0);
    Frame();
    EXPECT_EQ(steps, 1);
    // The gate stays open, so While keeps holding however many frames pass. Closing it lets the
    // routine go on in the very next frame.
    Frame(3);
    EXPECT_EQ(steps, 1);
    open = false;
    Frame();
    EXPECT_EQ(steps, 2);
}

TEST_F(Routines, AwaitingAChildResumesTheParentInTheFrameTheChildEnds) {
    auto* host = scene.CreateGameObject("h")->AddComponent<Host>();
    std::vector<int64_t> frames;
    auto child = [](std::vector<int64_t>* f) -> Routine {
        co_await NextFrame();
        co_await NextFrame();
        f->push_back(Time::frameCount);
    };
    auto instant = []() -> Routine { co_return; };
    // The two lambdas are passed by value, so the parent's coroutine frame keeps its own copies
    // for as long as it needs to call them.
    host->StartRoutine([](std::vector<int64_t>* f, auto child, auto instant) -> Routine {
        co_await instant();  // a child that never waits does not cost a frame
        f->push_back(Time::frameCount);
        co_await child(f);
        f->push_back(Time::frameCount);
    }(&frames, child, instant));
    Frame(3);
    // The 0 is written during StartRoutine, before any frame, since the instant child ends without
    // waiting. The child's two waits end in frame 2, and the parent continues in that same frame,
    // hence 2 twice.
    EXPECT_EQ(frames, (std::vector<int64_t>{0, 2, 2}));
}

TEST_F(Routines, AwaitingAHandleWaitsForAnotherStartedRoutine) {
    auto* host = scene.CreateGameObject("h")->AddComponent<Host>();
    // The worker waits 0.1 s, about 6 frames. It is therefore unfinished after 3 frames and well
    // past its end after 13, as is the routine awaiting its handle.
    RoutineHandle worker = host->StartRoutine([]() -> Routine { co_await Seconds(0.1f); }());
    bool after = false;
    host->StartRoutine([](RoutineHandle h, bool* done) -> Routine {
        co_await h;
        *done = true;
    }(worker, &after));
    Frame(3);
    EXPECT_FALSE(worker.done());
    EXPECT_FALSE(after);
    Frame(10);
    EXPECT_TRUE(worker.done());
    EXPECT_TRUE(after);
}

TEST_F(Routines, StopWhenTheirObjectIsDestroyedOrDeactivatedButNotWhenDisabled) {
    auto* a = scene.CreateGameObject("a")->AddComponent<Host>();
    auto* b = scene.CreateGameObject("b")->AddComponent<Host>();
    auto* c = scene.CreateGameObject("c")->AddComponent<Host>();
    // Each routine owns one slot, and the first frame brings all three to 1 before the hosts are
    // treated differently.
    int ticks[3] = {0, 0, 0};
    auto counter = [](int* t) -> Routine {
        while (true) {
            co_await NextFrame();
            ++*t;
        }
    };
    a->StartRoutine(counter(&ticks[0]));
    b->StartRoutine(counter(&ticks[1]));
    c->StartRoutine(counter(&ticks[2]));
    Frame();
    Destroy(a->gameObject());
    b->gameObject()->SetActive(false);
    c->SetEnabled(false);
    Frame(3);
    // `a` still ticked in the frame its destruction was queued; `b` stopped at once.
    EXPECT_EQ(ticks[0], 2);
    EXPECT_EQ(ticks[1], 1);
    // Disabling only the component leaves its routine running: one tick from the first frame and
    // three from the later ones.
    EXPECT_EQ(ticks[2], 4);
    // Reactivating does not bring the stopped routine back, and an inactive object refuses new
    // ones.
    b->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(ticks[1], 1);
    b->gameObject()->SetActive(false);
    // A refused start is reported through an invalid handle, not by a failure.
    EXPECT_FALSE(b->StartRoutine(counter(&ticks[1])).valid());
}

TEST_F(Routines, ARoutineThatDestroysItsOwnObjectNeverResumes) {
    auto* host = scene.CreateGameObject("h")->AddComponent<Host>();
    int after = 0;
    host->StartRoutine([](Host* self, int* n) -> Routine {
        co_await NextFrame();
        // The object goes away while its own routine is on the stack. The step has to be able to
        // run on to its next wait, and the code after that wait must not be reached.
        DestroyImmediate(self->gameObject());
        co_await NextFrame();
        ++*n;
    }(host, &after));
    Frame(5);
    EXPECT_EQ(after, 0);
    // The scheduler must also have let go of the routine, not merely skip it each frame.
    EXPECT_EQ(scene.scheduler().count(), 0u);
}

TEST_F(Routines, StopAllRoutinesFromInsideStopsAtTheNextWait) {
    auto* host = scene.CreateGameObject("h")->AddComponent<Host>();
    int steps = 0;
    host->StartRoutine([](Host* self, int* n) -> Routine {
        co_await NextFrame();
        self->StopAllRoutines();
        ++*n;  // the current step still finishes
        co_await NextFrame();
        ++*n;
    }(host, &steps));
    Frame(4);
    // Only the increment after the stop counts; the one behind the second wait is never reached,
    // even with frames to spare.
    EXPECT_EQ(steps, 1);
}

TEST_F(Destruction, IsDeferredToTheEndOfTheFrameAndTakesChildren) {
    auto* parent = scene.CreateGameObject("parent");
    auto* child = scene.CreateGameObject("child", parent->transform());
    AddJournal(parent, log, "p");
    AddJournal(child, log, "c");
    Ref<GameObject> parentRef(parent), childRef(child);
    Frame();
    // Clearing after a first frame removes the creation hooks and Start, leaving only the frame in
    // which the destruction takes effect.
    log.clear();
    Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    Frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // Both objects still get their full Update and LateUpdate passes, parent first by creation
    // order. Teardown then goes the other way: the child finishes both OnDisable and OnDestroy
    // before the parent begins.
    EXPECT_EQ(log, (std::vector<std::string>{"p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate",
                                             "c:OnDisable", "c:OnDestroy", "p:OnDisable",
                                             "p:OnDestroy"}));
    EXPECT_EQ(scene.Find("child"), nullptr);
}

TEST_F(Destruction, RefsReadAsEmptyEverywhereAfterwards) {
    auto* o = scene.CreateGameObject("o");
    Ref<Host> host(o->AddComponent<Host>());
    // A handle to the base type made from one to the derived type must follow the same object, so
    // it has to empty together with the original.
    Ref<Component> base = host;
    Ref<GameObject> object(o);
    EXPECT_TRUE(base);
    DestroyImmediate(o);
    EXPECT_FALSE(host);
    EXPECT_FALSE(base);
    EXPECT_FALSE(object);
    EXPECT_TRUE(host == nullptr);
    EXPECT_TRUE(scene.FindObjectsOfType<Host>().empty());
}

TEST_F(Destruction, OfOneComponentLeavesTheObject) {
    auto* o = scene.CreateGameObject("o");
    Ref<Host> host(o->AddComponent<Host>());
    Destroy(host.get());
    // Destroy only queues the component, so a look-up still finds it until the frame ends.
    EXPECT_NE(o->GetComponent<Host>(), nullptr);
    Frame();
    EXPECT_FALSE(host);
    EXPECT_EQ(o->GetComponent<Host>(), nullptr);
    EXPECT_EQ(scene.Find("o"), o);
}

TEST_F(Destruction, FindObjectsOfTypeKeepsCreationOrderAsComponentsComeAndGo) {
    auto* a = scene.CreateGameObject("a");
    Host* a1 = a->AddComponent<Host>();
    Host* b = scene.CreateGameObject("b")->AddComponent<Host>();
    Host* c = scene.CreateGameObject("c")->AddComponent<Host>();
    EXPECT_EQ(scene.FindObjectsOfType<Host>(), (std::vector<Host*>{a1, b, c}));
    Destroy(b->gameObject());
    Frame();
    Host* d = scene.CreateGameObject("d")->AddComponent<Host>();
    // Attached to the oldest object but made last, so it must be listed last: the order follows
    // the creation of the components, not of their objects.
    Host* a2 = a->AddComponent<Host>();
    EXPECT_EQ(scene.FindObjectsOfType<Host>(), (std::vector<Host*>{a1, c, d, a2}));
    scene.DestroyImmediate(a1);
    c->gameObject()->SetActive(false);
    // a1 is gone at once through the immediate call, and c drops out merely because its object is
    // inactive.
    EXPECT_EQ(scene.FindObjectsOfType<Host>(), (std::vector<Host*>{d, a2}));
    EXPECT_EQ(scene.FindObjectOfType<Host>([&](Host* h) { return h != d; }), a2);
}

TEST_F(Destruction, UpdatesKeepCreationOrderAsGapsClose) {
    std::vector<GameObject*> o;
    for (const char* tag : {"a", "b", "c", "d"}) {
        o.push_back(scene.CreateGameObject(tag));
        AddJournal(o.back(), log, tag);
    }
    Frame();
    // A gap in the middle, then one at the very start, each closed at its frame's end with
    // new components made in between.
    Destroy(o[1]);
    Frame();
    AddJournal(scene.CreateGameObject("e"), log, "e");
    Destroy(o[0]);
    Frame();
    // The new component sits on d's object yet must run after e, which was created earlier.
    // Clearing the journal afterwards drops its Awake and OnEnable, so only its Start shows up
    // next to the updates.
    AddJournal(o[3], log, "f");
    log.clear();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"f:Start", "c:Update", "d:Update", "e:Update",
                                             "f:Update", "c:LateUpdate", "d:LateUpdate",
                                             "e:LateUpdate", "f:LateUpdate"}));
}

namespace {
struct Shape {
    virtual ~Shape() = default;
    virtual int sides() const = 0;
};
// The looked-for part sits past the start of the component.
struct Square : Component, Shape {
    // With two polymorphic bases, the Shape part lies at a different address from the Component
    // part. A look-up by Shape has to return the adjusted pointer, not the component's own address
    // reinterpreted.
    int sides() const override { return 4; }
};
}  // namespace

TEST_F(Destruction, TypeListsFindPartsAtAnOffsetAsComponentsComeAndGo) {
    Square* first = scene.CreateGameObject("1")->AddComponent<Square>();
    ASSERT_EQ(scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{first}));
    // Made after the list: sorted into it as they come.
    Square* second = scene.CreateGameObject("2")->AddComponent<Square>();
    // A component without a Shape part, made between two squares, must not enter the list or
    // disturb its order.
    scene.CreateGameObject("host")->AddComponent<Host>();
    Square* third = scene.CreateGameObject("3")->AddComponent<Square>();
    std::vector<Shape*> expected{first, second, third};
    EXPECT_EQ(scene.FindObjectsOfType<Shape>(), expected);
    // Calling through the returned pointers checks that they really lead to the Shape part: a
    // virtual call on an unadjusted address would go through the wrong table.
    for (Shape* s : scene.FindObjectsOfType<Shape>())
        EXPECT_EQ(s->sides(), 4);
    Destroy(second->gameObject());
    Frame();
    EXPECT_EQ(scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{first, third}));
    EXPECT_EQ(scene.FindObjectsOfType<Host>().size(), 1u);
}

// An object's look-ups reuse the cast made for the first component of each type: every
// later object of the type must still get its own part, and a type without the part none.
TEST_F(Destruction, ObjectLookupsFindTheirOwnPartAtAnOffset) {
    // The first round meets both component types fresh; the next two repeat the look-ups on new
    // objects, where a result remembered per object instead of per type would show up as a wrong
    // pointer.
    for (int i = 0; i < 3; ++i) {
        GameObject* o = scene.CreateGameObject("shape");
        // Added before the square, so the search for a Shape has to pass over a component that has
        // none.
        Host* host = o->AddComponent<Host>();
        Square* square = o->AddComponent<Square>();
        EXPECT_EQ(o->GetComponent<Shape>(), static_cast<Shape*>(square));
        EXPECT_EQ(o->GetComponents<Shape>(), (std::vector<Shape*>{square}));
        EXPECT_EQ(o->GetComponent<Host>(), host);
        EXPECT_EQ(o->GetComponent<Square>(), square);
        GameObject* plain = scene.CreateGameObject("plain");
        plain->AddComponent<Host>();
        EXPECT_EQ(plain->GetComponent<Shape>(), nullptr);
    }
}

TEST_F(Destruction, ARefOfAGoneObjectStaysEmptyWhileOthersAreMadeAndGo) {
    Ref<GameObject> gone(scene.CreateGameObject("gone"));
    Ref<GameObject> copy = gone;
    DestroyImmediate(gone.get());
    // Many objects made and destroyed after it take tokens that came back to the store,
    // never the one the handles still hold.
    std::vector<Ref<GameObject>> made;
    for (int i = 0; i < 2000; ++i)
        made.emplace_back(scene.CreateGameObject("o"));
    // Removes the even indices, 1000 of the 2000, so that the 1000 objects made next can take over
    // what was released.
    for (int i = 0; i < 2000; i += 2)
        DestroyImmediate(made[i].get());
    for (int i = 0; i < 1000; ++i)
        made.emplace_back(scene.CreateGameObject("p"));
    EXPECT_FALSE(gone);
    EXPECT_FALSE(copy);
    // Of the 3000 handles, the odd ones below 2000 and all from 2000 on must be alive. A released
    // even handle reading as true would mean it had come to name one of the newer objects.
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(static_cast<bool>(made[i]), i >= 2000 || i % 2 == 1) << i;
    // A handle moved away from is empty; one assigned over names the new object.
    Ref<GameObject> moved = std::move(made.back());
    EXPECT_FALSE(made.back());
    EXPECT_TRUE(moved);
    copy = moved;
    EXPECT_EQ(copy.get(), moved.get());
    // Empty handles, however made, read as empty and can be assigned both ways.
    Ref<GameObject> empty;
    Ref<GameObject> null(nullptr);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(null);
    copy = empty;
    EXPECT_FALSE(copy);
    // Assigning to a handle that never named anything must make it follow the object like any
    // other.
    empty = moved;
    EXPECT_EQ(empty.get(), moved.get());
    // Resetting a handle that is already empty is allowed and leaves it empty.
    null.Reset();
    EXPECT_EQ(null.get(), nullptr);
}
