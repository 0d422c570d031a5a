// State that belongs to the scene being played on this thread.
//
// The game's rules reach a few things by class-wide names: the board's cell registry
// (`Slot::all`), the managers of the scene (`SessionAssistant::main`), the chip lists, the
// weed's count, the hooks and events the interface listens on. Each of them is declared as
// a `SceneLocal<T>`, which belongs to its thread and remembers the value it started with.
// `SceneState::Reset()` puts every one of this thread back to that value. It runs when the
// last scene of a thread is gone, when a simulated run starts and before every test, so a
// scene, a run or a test never sees what an earlier one left behind, and nobody keeps a list
// of what to clear: declaring a value as scene-local is all it takes.
//
// What is not scene-local is either loaded content shared by every scene of the process
// (templates, clips, sprites, sounds: read once, then only read) or the run around the
// scene (the clock and the random state, which the frame drivers set at the start of a run).
//
// A few values watch the game from outside its scenes — the listeners of page changes and of
// level events (the trace writer, tests) — and are `RunLocal<T>`: they outlive a change of
// scene and go back to their first value when a run or a test starts (`SceneState::ResetRun`).
//
// A `SceneLocal<T>` reads and writes like a `T`: class types are inherited from, so their
// members are used as before (`Slot::all.clear()`, `main->Start()`); numbers and flags
// convert to and from their value.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// How long a value lasts: one scene, or a whole run (all the scenes of a play or a test).
enum class Lifetime { Scene, Run };

class SceneState {
  public:
    // Every scene-local value of this thread back to the value it started with.
    static void Reset();
    // Every scene-local and run-local value of this thread back to its first value.
    static void ResetRun();

    // For the values: a value of this thread joins (and leaves) the reset lists.
    static void Enlist(void* value, void (*reset)(void*), Lifetime lifetime);
    static void Discharge(void* value);
};

namespace detail {

// A class type held as its base, so that every member reads as before.
template <typename T, Lifetime L>
class SceneLocalClass : public T {
  public:
    SceneLocalClass() : T() { SceneState::Enlist(this, &ResetToEmpty, L); }
    template <typename U,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<U>, SceneLocalClass> &&
                                          std::is_constructible_v<T, U>>>
    SceneLocalClass(U&& first) : T(std::forward<U>(first)) {
        // A value that starts other than empty keeps a copy to go back to.
        first_ = std::make_unique<T>(static_cast<const T&>(*this));
        SceneState::Enlist(this, &ResetToFirst, L);
    }
    ~SceneLocalClass() { SceneState::Discharge(this); }
    SceneLocalClass(const SceneLocalClass&) = delete;
    // Assigns the value only (`main = {}` empties a handle); what it goes back to stays.
    SceneLocalClass& operator=(const SceneLocalClass& other) {
        T::operator=(static_cast<const T&>(other));
        return *this;
    }

    template <typename U>
    SceneLocalClass& operator=(U&& value) {
        T::operator=(std::forward<U>(value));
        return *this;
    }
    // The value as its own type, for a braced list or a copy.
    T& value() { return *this; }
    const T& value() const { return *this; }

  private:
    static void ResetToEmpty(void* self) {
        static_cast<T&>(*static_cast<SceneLocalClass*>(self)) = T();
    }
    static void ResetToFirst(void* self) {
        auto* local = static_cast<SceneLocalClass*>(self);
        static_cast<T&>(*local) = *local->first_;
    }
    std::unique_ptr<T> first_;
};

// A number or a flag, read and written through its value.
template <typename T, Lifetime L>
class SceneLocalValue {
  public:
    SceneLocalValue(T first = T()) : value_(first), first_(first) {
        SceneState::Enlist(this, &Reset, L);
    }
    ~SceneLocalValue() { SceneState::Discharge(this); }
    SceneLocalValue(const SceneLocalValue&) = delete;

    operator T&() { return value_; }
    operator const T&() const { return value_; }
    // The value as its own type, as for class values.
    T& value() { return value_; }
    const T& value() const { return value_; }
    SceneLocalValue& operator=(T value) {
        value_ = value;
        return *this;
    }
    SceneLocalValue& operator=(const SceneLocalValue& other) {
        value_ = other.value_;
        return *this;
    }
    T operator++(int) { return value_++; }
    T operator--(int) { return value_--; }
    T& operator++() { return ++value_; }
    T& operator--() { return --value_; }
    template <typename U>
    T& operator+=(U u) {
        return value_ += u;
    }
    template <typename U>
    T& operator-=(U u) {
        return value_ -= u;
    }

  private:
    static void Reset(void* self) {
        auto* local = static_cast<SceneLocalValue*>(self);
        local->value_ = local->first_;
    }
    T value_;
    T first_;
};

}  // namespace detail

template <typename T, Lifetime L>
using LocalValue = std::conditional_t<std::is_class_v<T>, detail::SceneLocalClass<T, L>,
                                      detail::SceneLocalValue<T, L>>;
template <typename T>
using SceneLocal = LocalValue<T, Lifetime::Scene>;
template <typename T>
using RunLocal = LocalValue<T, Lifetime::Run>;

}  // namespace engine
