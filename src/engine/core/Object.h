#pragma once
#include <memory>

namespace lr {

/// Shared liveness token of an engine object; weak handles watch it.
struct Lifetime {
    bool alive = true;
};

/// Base of game objects and components: carries the liveness token that `Ref` watches.
class Object {
public:
    Object() : life_(std::make_shared<Lifetime>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    /// False from the moment Destroy is called on the object (memory goes at frame end).
    bool alive() const { return life_->alive; }
    const std::shared_ptr<Lifetime>& lifetime() const { return life_; }

protected:
    friend class Runtime;
    void markDead() { life_->alive = false; }

private:
    std::shared_ptr<Lifetime> life_;
};

/// Weak handle to an engine object: reads as empty once the object is destroyed
/// (for example when its scene unloads). Test it before use.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->lifetime();  // a component may have its own `lifetime` field
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (!ptr_) return nullptr;
        auto l = life_.lock();
        return (l && l->alive) ? ptr_ : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<Lifetime> life_;
};

}  // namespace lr
