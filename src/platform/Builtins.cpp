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
    d.template Property<ColliderShape>("shape", [](const T& c) { return c.shape(); },
                                       [](T& c, ColliderShape v) { c.SetShape(v); })
        .template Property<Vec3>("center", [](const T& c) { return c.center(); }, [](T& c, Vec3 v) { c.SetCenter(v); })
        .template Property<float>("radius", [](const T& c) { return c.radius(); }, [](T& c, float v) { c.SetRadius(v); })
        .Positive()
        .template Property<float>("height", [](const T& c) { return c.height(); }, [](T& c, float v) { c.SetHeight(v); })
        .Positive()
        .template Property<Vec3>("size", [](const T& c) { return c.size(); }, [](T& c, Vec3 v) { c.SetSize(v); })
        .Positive()
        .template Property<bool>("isTrigger", [](const T& c) { return c.isTrigger(); },
                                 [](T& c, bool v) { c.SetTrigger(v); });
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
        d.Field("skinWidth", &CharacterController::skinWidth).NotNegative()
            .Field("slopeLimit", &CharacterController::slopeLimit).Range(0, 180)
            .Field("stepOffset", &CharacterController::stepOffset).NotNegative()
            .Field("collisionMask", &CharacterController::collisionMask);
    }
    {
        Describer<Rigidbody> d(r.AddComponent<Rigidbody>("Rigidbody"));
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
