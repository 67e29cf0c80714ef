#pragma once
// The level camera: follows the hero at the offset and angle it has in the scene, without
// turning with it; parks at a turret's viewpoint while a turret is ridden; widens the field of
// view for rides, the ultimate and the flamethrower; shakes on explosions and shots; jolts
// back when the hero is hurt (the world's Feedback kick).

#include <vector>

#include "platform/math/Math.h"
#include "platform/media/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace game {

class Hero;

class CameraMove final : public platform::Component {
public:
    // The viewpoint number that changes only the field of view.
    static constexpr int kNoViewpoint = 99;

    static platform::Ref<CameraMove> Singleton;  // set in Awake

    // --- Authored ----------------------------------------------------------------------------
    platform::Ref<platform::Transform> _player;                 // what is followed (the hero)
    std::vector<platform::Ref<platform::Transform>> _cameras;   // turret viewpoints by turret kind

    // --- Taken at Start (listed for the console) ----------------------------------------------
    platform::Ref<platform::Camera> _camera;
    platform::Ref<Hero> _hero;
    platform::Vec3 _rotate;        // Euler degrees at Start: the rest rotation
    platform::Vec3 _starDistance;  // camera − player position at Start: the follow offset
    platform::Vec3 _moveVec;       // where the camera heads this frame
    float _speed = 0;              // follow rate per second; 10 from Start
    bool _isTurret = false;        // parked at a turret viewpoint: no following

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The ultimate and the flamethrower (numberCamera 99), the turrets (their kind number, the
    // tank 99): on flies to the viewpoint and widens the view to 65°; off resumes following
    // from where the camera is and narrows the view to 45°.
    void TurretActive(bool on, int numberCamera);
    // Explosions, the ultimate, the miner's bomb, turret shots: a rotation shake of
    // `strenght` degrees on each axis; at its end the rest rotation comes back if the hero is shown.
    void ExplosionShake(float duration, float strenght, int vibrato);
    // Puts the rest rotation back (turrets at the end of a ride, the end of every shake).
    void Rotate();

    static void Describe(platform::Describer<CameraMove>& d);

private:
    bool Following() const { return _player && !_isTurret; }
    void ShakeEnded();

    platform::Vec3 _kick;  // the hurt's jolt added to the followed position this frame, metres
};

}  // namespace game
