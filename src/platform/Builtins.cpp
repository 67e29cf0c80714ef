/*
 * Enters the platform's component types in the one shared Registry, each under the name given as a
 * string. Types that keep reflection out of their headers get their fields described here, through
 * a Describer built on what AddComponent returns; the others are entered by name and type alone.
 */
#include "platform/Builtins.h"

#include "platform/media/Animator.h"
#include "platform/media/Camera.h"
#include "platform/media/FeedbackStyle.h"
#include "platform/media/Look.h"
#include "platform/media/ParticleEffect.h"
#include "platform/media/SoundSource.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerLayers.h"
#include "platform/scene/Describer.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/ui/Bar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// The physics classes keep their headers free of reflection; their authored fields are listed here.
// A collider's go through its setters, which tell the physics it is in of a change.
template <class T>
void DescribeColliderFields(Describer<T>& d) {
    // Each limit follows the property it belongs to, so a new property must not be slipped in
    // between the two. Radius, height and size must be above zero; center carries no limit, since
    // an offset may be negative.
    d.Property("shape", &T::shape, &T::SetShape)
        .Property("center", &T::center, &T::SetCenter)
        .Property("radius", &T::radius, &T::SetRadius).Positive()
        .Property("height", &T::height, &T::SetHeight).Positive()
        .Property("size", &T::size, &T::SetSize).Positive()
        .Property("isTrigger", &T::isTrigger, &T::SetTrigger);
}

}  // namespace

void RegisterBuiltins() {
    Registry& r = Registry::Instance();

    {
        // The braces end this Describer before the next type is registered and let the blocks
        // below reuse its name.
        Describer<Collider> d(r.AddComponent<Collider>("Collider"));
        DescribeColliderFields(d);
    }
    {
        Describer<CharacterController> d(r.AddComponent<CharacterController>("CharacterController"));
        // The template asks only that T has the collider's members and setters, so the controller
        // shares the list and adds its own four fields after it.
        DescribeColliderFields(d);
        // Zero is accepted for skinWidth and stepOffset, unlike the radius and height above.
        d.Field("skinWidth", &CharacterController::skinWidth).NotNegative()
            .Field("slopeLimit", &CharacterController::slopeLimit).Range(0, 180)
            .Field("stepOffset", &CharacterController::stepOffset).NotNegative()
            .Field("collisionMask", &CharacterController::collisionMask);
    }
    {
        Describer<Rigidbody> d(r.AddComponent<Rigidbody>("Rigidbody"));
        // Mass must be above zero, while both drags may be zero. Velocity goes through a getter
        // and SetVelocity instead of a plain field, and its value type is spelled out because the
        // accessors are lambdas, not member pointers.
        d.Field("isKinematic", &Rigidbody::isKinematic)
            .Field("useGravity", &Rigidbody::useGravity)
            .Field("mass", &Rigidbody::mass).Positive()
            .Field("drag", &Rigidbody::drag).NotNegative()
            .Field("angularDrag", &Rigidbody::angularDrag).NotNegative()
            .Field("freezeRotationX", &Rigidbody::freezeRotationX)
            .Field("freezeRotationY", &Rigidbody::freezeRotationY)
            .Field("freezeRotationZ", &Rigidbody::freezeRotationZ)
            .Property<Vec3>("velocity", [](const Rigidbody& b) { return b.velocity(); },
                            [](Rigidbody& b, Vec3 v) { b.SetVelocity(v); });
    }
    // No fields are listed for the types from here on. TriggerLayers, for one, lists its own in
    // its static Describe, so a new field there needs no change here.
    r.AddComponent<NavAgent>("NavAgent");
    r.AddComponent<Animator>("Animator");
    r.AddComponent<ParticleEffect>("ParticleEffect");
    r.AddComponent<Look>("Look");
    r.AddComponent<FeedbackStyle>("FeedbackStyle");
    r.AddComponent<SoundSource>("SoundSource");
    r.AddComponent<Camera>("Camera");
    r.AddComponent<RectTransform>("RectTransform");
    r.AddComponent<Canvas>("Canvas");
    r.AddComponent<Text>("Text");
    r.AddComponent<Image>("Image");
    r.AddComponent<Button>("Button");
    r.AddComponent<Bar>("Bar");
    r.AddComponent<Joystick>("Joystick");
    r.AddComponent<Slider>("Slider");
    r.AddComponent<Popup>("Popup");
    r.AddComponent<TriggerLayers>("TriggerLayers");
}

}  // namespace platform
