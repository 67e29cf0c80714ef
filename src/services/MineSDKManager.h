#pragma once
// The facade gameplay and screens call for adverts: every advert request of the game goes
// through here. It holds nothing between calls; the one instance is made on first use.
//
//   MineSDKManager::Instance().ShowInters();
//   MineSDKManager::Instance().ShowReward([ref] { if (auto* s = ref.get()) s->Paid(); });

#include <functional>
#include <string>

#include "core/globals/GlobalObject.h"

namespace game {

class MineSDKManager : public GlobalObject<MineSDKManager> {
public:
    void ShowBanner(const std::string& id);
    void ShowInters();
    // With a video ready, `action` runs once the video reports its reward; with none, the tip
    // banner says "暂无广告" and `action` never runs.
    void ShowReward(std::function<void()> action);
    void ShowBigNative();
    // Asks without checking availability; an empty action ignores the result.
    void ShowHiddenVideo(std::function<void()> action = {});
    void ShowSplash();
    void ShowFloatIcon(float x, float y);
    void HidenFloatIcon();

protected:
    MineSDKManager() = default;
};

}  // namespace game
