#pragma once
// Logs the player in to the channel half a second after the home scene starts, unless a
// login is already known. Its result callbacks keep the channel's login flag: a success sets
// it, a logout or an account switch clears it, so the next home start asks again.

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"

namespace game {

class FirstIn final : public platform::Component {
public:
    // Installs the six login and initialisation callbacks on the channel, in place of any.
    void Awake() override;
    void Start() override;  // starts WaitLogin

    // 0.5 s of scaled time, then the login request; the object then stays across scene loads
    // until the channel answers.
    platform::Routine WaitLogin();
};

}  // namespace game
