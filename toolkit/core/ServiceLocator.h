#pragma once
// A process-wide registry of shared objects keyed by the type they are registered under. The
// registry holds references only: it neither creates nor destroys what it holds. Scene objects
// and components read as absent once destroyed; other objects must outlive their entry.
//
// The operations act on the class-wide registry, so they are static: call them through an
// instance (`ServiceLocator::Instance()->Resolve<X>()`) or through the class.
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "toolkit/core/SingletonComponent.h"

namespace Utilities {

class ServiceLocator : public SingletonComponent<ServiceLocator> {
  public:
    // Registers obj under T. obj may be of any type; it is found by Resolve<T> only if it
    // really is a T (checked through its dynamic type where it has one).
    template <class T, class U>
    static void Register(U* obj, bool allowOverride = false) {
        const std::type_index key(typeid(T));
        if (Dictionary().contains(key)) {
            if (!allowOverride) {
                platform::Log::Warning("[ServiceLocator.Register] exists key");
                return;
            }
            Remove<T>();
        }
        Entry entry;
        entry.object = AsT<T>(obj);
        if constexpr (std::is_base_of_v<platform::Object, U>) {
            if (obj != nullptr) {
                entry.life = obj->Life();
            }
        }
        Dictionary().emplace(key, std::move(entry));
    }

    template <class T>
    static T* Resolve() {
        auto it = Dictionary().find(std::type_index(typeid(T)));
        if (it == Dictionary().end()) {
            return nullptr;
        }
        const Entry& entry = it->second;
        if (entry.life && !entry.life->alive) {
            return nullptr;
        }
        return static_cast<T*>(entry.object);
    }

    template <class T>
    static void Remove() {
        Dictionary().erase(std::type_index(typeid(T)));
    }

    static void Clear();

  protected:
    void Awake() override { SingletonComponent<ServiceLocator>::Awake(); }

  private:
    struct Entry {
        // Already converted to the key type, or null when the object is not one.
        void* object = nullptr;
        // Set for scene objects and components, whose destruction empties the entry.
        std::shared_ptr<platform::Liveness> life;
    };
    using Map = std::unordered_map<std::type_index, Entry>;

    template <class T, class U>
    static void* AsT(U* obj) {
        using Target = std::remove_cv_t<T>;
        if constexpr (std::is_convertible_v<U*, T*>) {
            return const_cast<Target*>(static_cast<T*>(obj));
        } else if constexpr (std::is_polymorphic_v<U> && std::is_polymorphic_v<T>) {
            return const_cast<Target*>(dynamic_cast<T*>(obj));
        } else {
            return nullptr;
        }
    }

    static Map& Dictionary();
};

}  // namespace Utilities
