/*
 * Drives the tip banner from one countdown: Show fills and reveals it, Update drains it and hides
 * the banner at zero, and Awake settles which copy stays.
 */
#include "menus/TipsManager.h"

#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace game {

platform::Ref<TipsManager> TipsManager::Instance;

namespace {

constexpr float kTipSeconds = 2.0f;  // real time a tip stays up

}  // namespace

void TipsManager::Awake() {
    if (TipsManager* first = Instance.get(); first && first != this) {
        object().Destroy();
        return;
    }
    Instance = this;
    object().SetSurvivesSceneLoads(true);
}

void TipsManager::Show(const std::string& str) {
    if (auto* t = tipsText.get()) t->text = str;
    // Set, not added to: a second tip 1.5 s into the first ends 2 s later, not 2.5.
    tipsTimer = kTipSeconds;
    if (auto* banner = tips.get()) banner->SetActive(true);
}

void TipsManager::Update() {
    // Ends idle frames here, so the hide below runs once per tip.
    if (tipsTimer <= 0) return;
    tipsTimer -= world().time().realDt;
    if (tipsTimer <= 0)
        if (auto* banner = tips.get()) banner->SetActive(false);
}

void TipsManager::Describe(platform::Describer<TipsManager>& d) {
    d.Field("tips", &TipsManager::tips);
    d.Field("tipsText", &TipsManager::tipsText);
    d.Field("tipsTimer", &TipsManager::tipsTimer);
}

}  // namespace game
