#pragma once
// An empty component, registered as "a", that scenes may carry. Nothing sets or reads its
// Singleton.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

class A final : public platform::Component {
public:
    static platform::Ref<A> Singleton;
};

}  // namespace game
