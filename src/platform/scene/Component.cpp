/*
 * Passes a component's requests on to its world: enabled and pause flags are stored here first,
 * then reported, while routine calls go to the world's scheduler. Outside a world the flags still
 * change, but routines are refused and destroying is ignored.
 */
#include "platform/scene/Component.h"

#include "platform/io/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace platform {

Transform& Component::transform() const { return _object->transform(); }

World& Component::world() const { return *_object->world(); }

bool Component::inWorld() const { return _object && _object->world(); }

bool Component::isActiveAndEnabled() const {
    return _enabled && _object && _object->world() && _object->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (_enabled == on) return;
    _enabled = on;
    if (!inWorld()) return;
    // The new flag is already set here, and the runnable state is refreshed before the enable or
    // disable call.
    world().RefreshRunnable(*this);
    if (on) world().EnableComponent(*this);
    else world().DisableComponent(*this);
}

void Component::PauseFrameHooks(bool paused) {
    if (_frameHooksPaused == paused) return;
    _frameHooksPaused = paused;
    if (inWorld()) world().RefreshRunnable(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // As on an inactive object nothing would ever resume it, such a start is refused.
    if (!inWorld() || !_object->activeInHierarchy() || _destroyPending) {
        log::Debug("routine not started: \"{}\" is not active", _object ? _object->name() : "");
        // The returned id is 0; the coroutine frame is destroyed with the parameter, its body
        // never entered.
        return {};
    }
    return world().routines().Start(*this, std::move(routine));
}

namespace {
// Parameters are taken by value so the coroutine frame keeps them through the wait, after Invoke
// has returned.
Routine DelayedCall(std::function<void()> call, float seconds) {
    co_await WaitSeconds(seconds);
    call();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> call, float seconds) {
    return StartRoutine(DelayedCall(std::move(call), seconds));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (inWorld()) world().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (inWorld()) world().routines().StopOwnedBy(*this);
}

void Component::Destroy() {
    if (_destroyPending || !inWorld()) return;
    world().QueueDestroy(*this);
}

const ComponentInfo* Component::info() const {
    if (!_infoLooked) {
        // Looks up the concrete class; a null answer is kept too, so registering the class later
        // does not change it.
        _info = Registry::Instance().FindComponent(std::type_index(typeid(*this)));
        _infoLooked = true;
    }
    return _info;
}

}  // namespace platform
