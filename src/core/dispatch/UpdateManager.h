#pragma once
// Per-frame work that must run only while a round is played: each enemy's attack step joins
// here when the enemy links itself to the scene and leaves when it is destroyed. The level
// scenes carry one UpdateManager; the subscriber list is static and shared by every instance.

#include <initializer_list>

#include "core/dispatch/ActionList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace game {

class UpdateManager final : public platform::Component {
public:
    // Subscribers, called once a frame in subscription order while UIManager::PlayGame is true.
    static ActionList onUpdate;

    // Subscribe / unsubscribe each action in order (enemies pass one).
    static void AddAction(std::initializer_list<Action> actions);
    static void RemoveAction(std::initializer_list<Action> actions);

    void Update() override;
    // Disabling any instance (a scene unload included) drops every subscriber, not only those
    // added while it lived.
    void OnDisable() override;

    static void Describe(platform::Describer<UpdateManager>&) {}

private:
    static void ClearEvent();
};

}  // namespace game
