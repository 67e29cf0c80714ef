#pragma once
// Put on a panel: showing the panel asks for the banner "0", then an interstitial.

#include "platform/scene/Component.h"

namespace game {

class OnShowIntersAndBanner final : public platform::Component {
public:
    void OnEnable() override;
};

}  // namespace game
