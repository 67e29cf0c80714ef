#include "platform/Builtins.h"

#include "platform/Animator.h"
#include "platform/Bar.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/Image.h"
#include "platform/Joystick.h"
#include "platform/NavAgent.h"
#include "platform/ParticleEffect.h"
#include "platform/RectTransform.h"
#include "platform/Registry.h"
#include "platform/Rigidbody.h"
#include "platform/SoundSource.h"
#include "platform/Text.h"
#include "platform/TriggerLayers.h"

namespace platform {

namespace {

// The physics classes keep their headers free of reflection; their authored fields are listed here.
template <class T>
void DescribeColliderFields(Describer<T>& d) {
    d.Field("shape", &T::shape)
        .Field("center", &T::center)
        .Field("radius", &T::radius)
        .Field("height", &T::height)
        .Field("size", &T::size)
        .Field("isTrigger", &T::isTrigger);
}

}  // namespace

void RegisterBuiltins() {
    Registry& r = Registry::Instance();

    {
        Describer<Collider> d(r.AddComponent<Collider>("Collider"));
        DescribeColliderFields(d);
    }
    {
        Describer<CharacterController> d(r.AddComponent<CharacterController>("CharacterController"));
        DescribeColliderFields(d);
        d.Field("skinWidth", &CharacterController::skinWidth)
            .Field("slopeLimit", &CharacterController::slopeLimit)
            .Field("stepOffset", &CharacterController::stepOffset)
            .Field("collisionMask", &CharacterController::collisionMask);
    }
    {
        Describer<Rigidbody> d(r.AddComponent<Rigidbody>("Rigidbody"));
        d.Field("isKinematic", &Rigidbody::isKinematic)
            .Field("useGravity", &Rigidbody::useGravity)
            .Field("mass", &Rigidbody::mass)
            .Field("drag", &Rigidbody::drag)
            .Field("angularDrag", &Rigidbody::angularDrag)
            .Field("freezeRotationX", &Rigidbody::freezeRotationX)
            .Field("freezeRotationY", &Rigidbody::freezeRotationY)
            .Field("freezeRotationZ", &Rigidbody::freezeRotationZ)
            .Property<Vec3>("velocity", [](const Rigidbody& b) { return b.velocity(); },
                            [](Rigidbody& b, Vec3 v) { b.SetVelocity(v); });
    }
    r.AddComponent<NavAgent>("NavAgent");
    r.AddComponent<Animator>("Animator");
    r.AddComponent<ParticleEffect>("ParticleEffect");
    r.AddComponent<SoundSource>("SoundSource");
    r.AddComponent<Camera>("Camera");
    r.AddComponent<RectTransform>("RectTransform");
    r.AddComponent<Canvas>("Canvas");
    r.AddComponent<Text>("Text");
    r.AddComponent<Image>("Image");
    r.AddComponent<Button>("Button");
    r.AddComponent<Bar>("Bar");
    r.AddComponent<Joystick>("Joystick");
    r.AddComponent<TriggerLayers>("TriggerLayers");
}

}  // namespace platform
