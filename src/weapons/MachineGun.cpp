/*
 * Fires two pooled bullets per interval until Turret::Joystick clears `_isAttack`, then hides the
 * turret and releases the camera.
 */
#include "weapons/MachineGun.h"

#include "platform/scene/Describer.h"

namespace game {

platform::Routine MachineGun::Attack() {
    StartRoutine(Turret::Attack());
    co_await platform::WaitSeconds(kFirstShotSeconds);
    while (_isAttack) {
        Fire(0);
        Fire(1);
        Shake(0.1f, 0.3f, 1);
        // The recoil lasts one full interval, so it ends as the next shot begins.
        Yoyo(-0.1f, _voidWeaponSO.intervalAttack);
        PlayBoom(0);
        PlayBoom(1);
        co_await platform::WaitSeconds(_voidWeaponSO.intervalAttack);
    }
    HideAndSmoke();
    EndBoosts();
    CameraRotate();
    co_await platform::NextFrame();
    CameraOff(static_cast<int>(_typeOfTurret));
}

void MachineGun::Describe(platform::Describer<MachineGun>& d) { d.Base<Turret>(); }

}  // namespace game
