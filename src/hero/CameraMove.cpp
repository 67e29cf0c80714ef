
/*
 * Moves the level camera in two steps: Update works out where it should be, and LateUpdate eases
 * it there and lays the hurt's kick on top. TurretActive switches following off and on through
 * _isTurret and leaves flights and field of view to tweens. ExplosionShake turns the camera by a
 * tween too, and its end leads through ShakeEnded to Rotate, which restores the angles taken at
 * Start.
 */
#include "hero/CameraMove.h"

#include <algorithm>

#include "hero/Hero.h"
#include "platform/media/Feedback.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"

namespace game {

platform::Ref<CameraMove> CameraMove::Singleton;

namespace {
constexpr float kFollowRate = 10.0f;       // per second
constexpr float kRideFieldOfView = 65.0f;  // degrees
constexpr float kRestFieldOfView = 45.0f;  // degrees
}  // namespace

void CameraMove::Awake() { Singleton = this; }

void CameraMove::Start() {
    _camera = object().GetComponent<platform::Camera>();
    _hero = Hero::Singleton;
    // The scene's own placement of camera and player defines the offset, so moving either in the
    // scene changes the view. Without a player the offset stays as it was.
    if (platform::Transform* player = _player.get()) _starDistance = transform().position() - player->position();
    _speed = kFollowRate;
    _rotate = transform().eulerAngles();
}

void CameraMove::Update() {
    // Following has already checked _player, so it can be used directly here.
    if (Following()) _moveVec = _player->position() + _starDistance;
}

void CameraMove::LateUpdate() {
    // The hurt's kick rides on the follow: last frame's comes off first, so it never feeds it.
    platform::Vec3 p = transform().position() - _kick;
    // Noted before the kick is cleared, so that a parked camera gets one last write that takes the
    // jolt off; after that its position is left to the turret tween.
    const bool kicked = _kick.SqrLength() > 0;
    _kick = {};
    if (!Following()) {
        if (kicked) transform().SetPosition(p);
        return;
    }
    // Share of the remaining way covered this frame: at 0.02 s it is 0.2. A long frame of 0.3 s
    // would give 3, and the clamp makes it 1, so the camera lands on the goal instead of
    // overshooting.
    const float t = std::clamp(_speed * static_cast<float>(world().time().dt), 0.0f, 1.0f);
    p = p + (_moveVec - p) * t;
    const platform::Feedback& feel = world().feedback();
    // Backwards along the camera's own view direction, whatever way it is turned.
    _kick = transform().rotation() * platform::Vec3{0, 0, -1} * (feel.style().hurt.kickMetres * feel.kick());
    transform().SetPosition(p + _kick);
}

void CameraMove::TurretActive(bool on, int numberCamera) {
    platform::TweenSystem& tweens = world().tweens();
    if (on) {
        if (numberCamera != kNoViewpoint) {
            _isTurret = true;
            // A viewpoint the scene does not have parks the camera where it is.
            const platform::Transform* view =
                numberCamera >= 0 && numberCamera < static_cast<int>(_cameras.size())
                    ? _cameras[static_cast<size_t>(numberCamera)].get()
                    : nullptr;
            if (view) {
                tweens.Move(object(), view->position(), 0.4f);
                tweens.Rotate(object(), view->eulerAngles(), 0.4f);
            }
        }
        if (platform::Camera* camera = _camera.get()) tweens.FieldOfView(*camera, kRideFieldOfView, 1.0f);
    } else {
        // Ending an effect that used kNoViewpoint leaves _isTurret alone, so an ultimate that runs
        // out does not pull a parked camera off its turret.
        if (numberCamera != kNoViewpoint) _isTurret = false;
        if (platform::Camera* camera = _camera.get()) tweens.FieldOfView(*camera, kRestFieldOfView, 0.5f);
    }
}

void CameraMove::ExplosionShake(float duration, float strenght, int vibrato) {
    // The tween may finish after this component is gone, so the callback holds a Ref and checks
    // it.
    platform::Ref<CameraMove> self(this);
    world().tweens().ShakeRotation(object(), strenght, duration, vibrato).OnComplete([self] {
        if (CameraMove* c = self.get()) c->ShakeEnded();
    });
}

void CameraMove::ShakeEnded() {
    // A hero hidden in a turret leaves the shaken rotation to the turret's own Rotate.
    Hero* hero = _hero.get();
    if (hero && hero->object().activeInHierarchy()) Rotate();
}

void CameraMove::Rotate() { transform().SetEulerAngles(_rotate); }

void CameraMove::Describe(platform::Describer<CameraMove>& d) {
    // _kick is not listed: it is worked out anew each frame.
    d.Field("_player", &CameraMove::_player)
        .Field("_cameras", &CameraMove::_cameras)
        .Field("_camera", &CameraMove::_camera)
        .Field("_hero", &CameraMove::_hero)
        .Field("_rotate", &CameraMove::_rotate)
        .Field("_starDistance", &CameraMove::_starDistance)
        .Field("_moveVec", &CameraMove::_moveVec)
        .Field("_speed", &CameraMove::_speed)
        .Field("_isTurret", &CameraMove::_isTurret);
    d.Operation("Rotate", &CameraMove::Rotate);
}

}  // namespace game
