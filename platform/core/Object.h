#pragma once
// Identity and liveness shared by scene objects and components. A Ref<T> is a weak handle
// that reads as absent once its target has been destroyed, even while the memory still
// exists; raw owning pointers never cross objects.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Assert.h"

namespace platform {

struct Liveness {
    bool alive = true;
};

class Object {
  public:
    Object() : life_(std::make_shared<Liveness>()) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<Liveness>& Life() const { return life_; }

  protected:
    void MarkDestroyed() { life_->alive = false; }

  private:
    std::shared_ptr<Liveness> life_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), life_(target ? target->Life() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
    // Only for a reference known to be alive; one that may be absent is read through Get.
    T* operator->() const { return Alive(); }
    T& operator*() const { return *Alive(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        target_ = nullptr;
        life_.reset();
    }
    // True when a target was set, whether or not it still lives.
    bool WasSet() const { return life_ != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

  private:
    T* Alive() const {
        T* target = Get();
        SINKHOLE_ASSERT(target != nullptr, "a dead or empty Ref dereferenced");
        return target;
    }

    T* target_ = nullptr;
    std::shared_ptr<Liveness> life_;
};

}  // namespace platform
