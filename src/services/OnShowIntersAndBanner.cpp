/*
 * Requests both adverts through MineSDKManager each time the component is enabled.
 */
#include "services/OnShowIntersAndBanner.h"

#include "services/MineSDKManager.h"

namespace game {

void OnShowIntersAndBanner::OnEnable() {
    MineSDKManager::Instance().ShowBanner("0");
    MineSDKManager::Instance().ShowInters();
}

}  // namespace game
