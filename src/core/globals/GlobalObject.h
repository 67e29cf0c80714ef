#pragma once
// Base of a plain object with one lazily made instance per class T (T derives GlobalObject<T>):
//
//   class EventManager : public GlobalObject<EventManager> { protected: EventManager(); ... };
//   EventManager::Instance().DispatchClientEvent(...);
//
// The first Instance makes a T, runs its Init once and retains it in GlobalObjectManager, which
// keeps it alive for the process. Release forgets the instance; the next Instance makes anew.

#include <memory>

#include "core/globals/GlobalObjectManager.h"
#include "core/globals/IGlobalObject.h"

namespace game {

template <class T>
class GlobalObject : public IGlobalObject {
public:
    static T& Instance() {
        if (!_instance) {
            // T keeps its constructor protected so that only Instance makes one.
            struct Made final : T {};
            _instance = std::make_shared<Made>();
            static_cast<GlobalObject&>(*_instance).Init();  // Init is protected in T as here
            GlobalObjectManager::Retain(_instance);
        }
        return *_instance;
    }

    void Active() override {}
    void Release() override { _instance.reset(); }

protected:
    GlobalObject() = default;
    // Once, right after the instance is made.
    virtual void Init() {}

private:
    static inline std::shared_ptr<T> _instance;
};

}  // namespace game
