#pragma once
// The tip banner: a short message shown for two seconds of real time, so tips run down while
// the game is paused. One banner serves the whole process: the first one made becomes Instance
// and survives scene loads (its object must be a scene root); later copies destroy themselves.
// Anyone calls Show on Instance.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace game {

class TipsManager final : public platform::Component {
public:
    static platform::Ref<TipsManager> Instance;

    platform::Ref<platform::SceneObject> tips;  // the banner, hidden while no tip runs
    platform::Ref<platform::Text> tipsText;
    float tipsTimer = 0;                        // real seconds left of the tip shown

    void Awake() override;
    void Update() override;

    // Shows `str` for two seconds from now, in place of any tip shown.
    void Show(const std::string& str);

    static void Describe(platform::Describer<TipsManager>& d);
};

}  // namespace game
