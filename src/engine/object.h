// Identity of scene objects and components, and Ref<T>: a weak handle that reads as empty
// once the object it names has been destroyed, so a destroyed chip, slot or page is simply
// absent wherever something still remembers it.
//
// Every object has a life token that says whether it is still there; the token outlives the
// object for as long as a handle remembers it. The board's gravity and the chips read
// handles millions of times a game, so the tokens are small, kept side by side in a shared
// store (the tokens of a board sit in a few cache lines instead of one heap block each), and
// counted without atomic operations: objects and their handles belong to the thread that
// runs their scene, and are never shared between threads.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class LifeToken {
  public:
    LifeToken() = default;

    bool alive() const { return alive_; }

    // A fresh token (alive, with no holders) from the store; Release gives it back once
    // its last holder lets go.
    static LifeToken* Make();
    void Hold() { ++holders_; }
    void Release() {
        if (--holders_ == 0) Free(this);
    }

    // The token of no object, never alive: what an empty handle holds, so that asking any
    // handle after its object is one read with no test for emptiness first. All threads
    // share it and only ever read it: holds on it are not counted.
    static constexpr LifeToken* none() { return &none_; }

  private:
    friend class Object;
    static void Free(LifeToken* token);
    constexpr explicit LifeToken(bool alive) : alive_(alive) {}

    static LifeToken none_;

    uint32_t holders_ = 0;
    bool alive_ = true;
};

// A counted hold on a life token: what a handle keeps so that it can still ask after the
// object has gone.
class LifeHandle {
  public:
    // Constant: a handle of static or thread storage holds the token of none from the
    // start, with no initialiser to wait for.
    constexpr LifeHandle() = default;
    explicit LifeHandle(LifeToken* token) : token_(token ? token : LifeToken::none()) { Hold(); }
    LifeHandle(const LifeHandle& o) : LifeHandle(o.token_) {}
    LifeHandle(LifeHandle&& o) noexcept : token_(std::exchange(o.token_, LifeToken::none())) {}
    // Holding the new token before letting go of the old one makes assigning a handle to
    // itself safe.
    LifeHandle& operator=(const LifeHandle& o) {  // NOLINT(bugprone-unhandled-self-assignment)
        LifeToken* previous = token_;
        token_ = o.token_;
        Hold();
        Release(previous);
        return *this;
    }
    LifeHandle& operator=(LifeHandle&& o) noexcept {
        if (this != &o) {
            Release(token_);
            token_ = std::exchange(o.token_, LifeToken::none());
        }
        return *this;
    }
    ~LifeHandle() { Release(token_); }

    // Whether it holds a token whose object is still there.
    bool alive() const { return token_->alive(); }
    explicit operator bool() const { return token_ != LifeToken::none(); }
    // The token held, or null for none.
    LifeToken* get() const { return token_ != LifeToken::none() ? token_ : nullptr; }
    void Reset() {
        Release(token_);
        token_ = LifeToken::none();
    }

  private:
    void Hold() {
        if (token_ != LifeToken::none()) token_->Hold();
    }
    static void Release(LifeToken* token) {
        if (token != LifeToken::none()) token->Release();
    }

    LifeToken* token_ = LifeToken::none();
};

class Object {
  public:
    Object() : life_(LifeToken::Make()) {}
    // A copy (a template instantiated) is a new object with an identity of its own.
    Object(const Object&) : life_(LifeToken::Make()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { life_.get()->alive_ = false; }

    LifeToken* lifeToken() const { return life_.get(); }
    bool alive() const { return life_.alive(); }

  protected:
    // Called by the scene when destruction begins, before the memory goes.
    void MarkDead() { life_.get()->alive_ = false; }

  private:
    LifeHandle life_;
};

template <typename T>
class Ref {
  public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return life_.alive() ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferenced an empty or destroyed Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    template <typename U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    void Reset() {
        ptr_ = nullptr;
        life_.Reset();
    }

  private:
    T* ptr_ = nullptr;
    LifeHandle life_;
};

template <typename T, typename U>
bool operator==(const Ref<T>& a, const Ref<U>& b) {
    return a.get() == b.get();
}
template <typename T, typename U>
bool operator==(const Ref<T>& a, const U* b) {
    return a.get() == b;
}
template <typename T>
bool operator==(const Ref<T>& a, std::nullptr_t) {
    return a.get() == nullptr;
}

}  // namespace engine
