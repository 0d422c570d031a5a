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
    bool alive() const { return alive_; }

    // A fresh token (alive, with no holders) from the store; Release gives it back once
    // its last holder lets go.
    static LifeToken* Make();
    void Hold() { ++holders_; }
    void Release() {
        if (--holders_ == 0) Free(this);
    }

private:
    friend class Object;
    static void Free(LifeToken* token);

    uint32_t holders_ = 0;
    bool alive_ = true;
};

// A counted hold on a life token: what a handle keeps so that it can still ask after the
// object has gone.
class LifeHandle {
public:
    LifeHandle() = default;
    explicit LifeHandle(LifeToken* token) : token_(token) {
        if (token_) token_->Hold();
    }
    LifeHandle(const LifeHandle& o) : LifeHandle(o.token_) {}
    LifeHandle(LifeHandle&& o) noexcept : token_(std::exchange(o.token_, nullptr)) {}
    LifeHandle& operator=(const LifeHandle& o) {
        if (o.token_) o.token_->Hold();
        if (token_) token_->Release();
        token_ = o.token_;
        return *this;
    }
    LifeHandle& operator=(LifeHandle&& o) noexcept {
        if (this != &o) {
            if (token_) token_->Release();
            token_ = std::exchange(o.token_, nullptr);
        }
        return *this;
    }
    ~LifeHandle() {
        if (token_) token_->Release();
    }

    // Whether it holds a token whose object is still there.
    bool alive() const { return token_ && token_->alive(); }
    explicit operator bool() const { return token_ != nullptr; }
    LifeToken* get() const { return token_; }
    void Reset() {
        if (token_) token_->Release();
        token_ = nullptr;
    }

private:
    LifeToken* token_ = nullptr;
};

class Object {
public:
    Object() : life_(LifeToken::Make()) {}
    // A copy (a template instantiated) is a new object with an identity of its own.
    Object(const Object&) : life_(LifeToken::Make()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { life_.get()->alive_ = false; }

    LifeToken* lifeToken() const { return life_.get(); }
    bool alive() const { return life_.get()->alive_; }

protected:
    // Called by the scene when destruction begins, before the memory goes.
    void MarkDead() { life_.get()->alive_ = false; }

private:
    LifeHandle life_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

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
