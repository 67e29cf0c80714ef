#pragma once
// The two-step guide of a first start, on the home screen. Home shows it while the guide has
// never been finished; its second button stores "NoviceGuide", which ends the first starts.

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace game {

class NoviceGuide final : public platform::Component {
public:
    // The two steps' buttons and captions, set in the scene.
    platform::Ref<platform::SceneObject> btn1;
    platform::Ref<platform::SceneObject> btn2;
    platform::Ref<platform::SceneObject> head1;
    platform::Ref<platform::SceneObject> head2;

    // The first step's button: on to the second step.
    void Btn1();
    // The second step's button: the guide closes and is remembered as finished.
    void Btn2();

    static void Describe(platform::Describer<NoviceGuide>& d);
};

}  // namespace game
