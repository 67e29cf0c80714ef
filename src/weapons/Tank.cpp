/*
 * Drives and shoots at the same time: Attack starts one tween towards the move point, then runs
 * the firing loop beside it until Turret::Joystick clears `_isAttack`. The next destination is
 * chosen only after that loop ends. Contact kills come separately, through the trigger callback.
 */
#include "weapons/Tank.h"

#include "enemies/Enemy.h"
#include "hero/CameraMove.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"

namespace game {

platform::Routine Tank::Attack() {
    StartRoutine(Turret::Attack());
    co_await platform::WaitSeconds(kFirstShotSeconds);
    // A missing point or an index outside the list leaves the tank where it is, but it still
    // fires.
    if (_index >= 0 && _index < static_cast<int32_t>(_pointTargetMove.size()))
        if (const platform::Transform* point = _pointTargetMove[static_cast<size_t>(_index)].get()) {
            _pointTargetMoveV = point->position();
            world().tweens().Move(object(), _pointTargetMoveV, _timerAttack);
        }
    while (_isAttack) {
        Fire(0);
        Shake(0.2f, 0.4f, 1);
        Yoyo(-0.1f, _voidWeaponSO.intervalAttack);
        PlayBoom(0);
        co_await platform::WaitSeconds(_voidWeaponSO.intervalAttack);
    }
    HideAndSmoke();
    CameraRotate();
    CameraOff(CameraMove::kNoViewpoint);
    EndBoosts();
    // 0 becomes 1 and 1 becomes 0; anything above 1 also returns to 0.
    _index = _index <= 0 ? _index + 1 : 0;
}

void Tank::OnTriggerEnter(platform::Collider& other) {
    if (Enemy* enemy = other.object().GetComponent<Enemy>()) enemy->Death();
}

void Tank::Describe(platform::Describer<Tank>& d) {
    d.Base<Turret>();
    d.Field("_pointTargetMove", &Tank::_pointTargetMove)
        .Field("_pointTargetMoveV", &Tank::_pointTargetMoveV)
        .Field("_index", &Tank::_index);
}

}  // namespace game
