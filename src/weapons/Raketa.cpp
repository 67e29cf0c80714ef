/*
 * Fires one pooled rocket per interval until Turret::Joystick clears `_isAttack`, then shuts the
 * turret down.
 */
#include "weapons/Raketa.h"

#include "platform/scene/Describer.h"

namespace game {

platform::Routine Raketa::Attack() {
    StartRoutine(Turret::Attack());
    co_await platform::WaitSeconds(kFirstShotSeconds);
    while (_isAttack) {
        Fire(0);
        Shake(0.2f, 0.4f, 1);
        // Half the interval: at 2 seconds between shots the recoil takes 1 and the part then
        // rests.
        Yoyo(-0.15f, _voidWeaponSO.intervalAttack * 0.5f);
        PlayBoom(0);
        co_await platform::WaitSeconds(_voidWeaponSO.intervalAttack);
    }
    HideAndSmoke();
    CameraRotate();
    co_await platform::NextFrame();
    EndBoosts();
    CameraOff(static_cast<int>(_typeOfTurret));
}

void Raketa::Describe(platform::Describer<Raketa>& d) { d.Base<Turret>(); }

}  // namespace game
