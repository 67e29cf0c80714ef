#pragma once
// Put on a panel: showing the panel asks for a big native advert, then an interstitial;
// hiding it (not destroying it) asks for the banner "0" again.

#include "platform/scene/Component.h"

namespace game {

class OnShowIntersAndBig final : public platform::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
