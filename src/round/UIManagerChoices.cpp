// The level HUD's end-of-round choices: the won panel (next level, tripled next level, next
// map, hero upgrade), the map-completed panel, the lost panel (restart, tripled restart) and
// the trial-weapon panel of maps 2 and 3.

#include <string>

#include "core/CheckedMath.h"
#include "core/GameManager.h"
#include "data/SpawnSO.h"
#include "enemies/Spawn.h"
#include "hero/Hero.h"
#include "hero/HeroTypeOfWeapon.h"
#include "menus/Home.h"
#include "platform/io/Store.h"
#include "platform/routines/Routine.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"
#include "round/UIManager.h"
#include "services/MineSDKManager.h"

namespace game {

namespace {

constexpr float kPricePunchFactor = 1.5f;
constexpr float kPricePunchSeconds = 0.5f;
constexpr float kNextMapDelay = 1.0f;   // game seconds between the purchase and the load
constexpr int32_t kRewardMultiple = 3;  // a paid video banks the run's gold three times
constexpr int kHomeScene = 0;
constexpr int kFirstMapScene = 1;
constexpr int kLastMapScene = 3;
constexpr int kTrialWeaponIndex = 2;  // the hero's third weapon record

void SetText(const platform::Ref<platform::Text>& text, std::string value) {
    if (auto* t = text.get()) t->text = std::move(value);
}

bool IsActive(const platform::Ref<platform::SceneObject>& object) {
    const auto* o = object.get();
    return o && o->activeSelf();
}

void Hide(const platform::Ref<platform::SceneObject>& object) {
    if (auto* o = object.get()) o->SetActive(false);
}

void SetInteractable(const platform::Ref<platform::Button>& button, bool on) {
    if (auto* b = button.get()) b->interactable = on;
}

void PunchPrice(platform::TweenSystem& tweens, const platform::Ref<platform::Transform>& icon) {
    auto* t = icon.get();
    if (!t) return;
    tweens.RewindTarget(t->object());
    const float f = kPricePunchFactor;
    tweens.PunchScale(t->object(), {f, f, f}, kPricePunchSeconds, 1, 1);
}

// Gold + multiple × Coin, held inside the 32-bit range; Coin is then spent.
void BankCoin(int32_t multiple) {
    const int64_t banked = static_cast<int64_t>(GameManager::Gold()) +
                           static_cast<int64_t>(multiple) * static_cast<int64_t>(GameManager::Coin);
    GameManager::SetGold(CheckedMath::Saturate(banked));
    GameManager::Coin = 0;
}

// Both restarts end here: the run is over and the game goes home at the end of this frame.
// Nothing on the way waits in game time, so a restart from a frozen game still gets there.
void GoHome(int32_t multiple) {
    BankCoin(multiple);
    GameManager::Level = 0;
    UIManager::LevelText = 1;
    if (platform::World::HasCurrent()) platform::World::Current().RequestLoadScene(kHomeScene);
}

// The tripled restart's reward: it needs nothing of the HUD, so it is one shared callback
// that still works if the HUD is gone by the time the video pays.
void TripleAndGoHome() { GoHome(kRewardMultiple); }

}  // namespace

void UIManager::NextButton() {
    if (_isUpgrade) return;
    AdvanceLevel();
    StartNextRound();
}

void UIManager::NextTripleButton() {
    if (_isUpgrade) return;
    platform::Ref<UIManager> self = this;
    MineSDKManager::Instance().ShowReward([self] {
        UIManager* ui = self.get();
        if (!ui || ui->_isUpgrade) return;
        BankCoin(kRewardMultiple);
        ui->WriteGoldText();
        ui->AdvanceLevel();
        ui->StartNextRound();
    });
}

void UIManager::NextMapButton() {
    if (_isUpgrade || GameManager::Gold() < GameManager::PriceNextMap) return;
    if (!GameManager::TrySpendGold(GameManager::PriceNextMap)) return;
    GameManager::RaisePriceNextMap();
    WriteGoldText();
    SetText(_textsMesh.goldNextMap, std::to_string(GameManager::PriceNextMap));
    _isUpgrade = true;
    PunchPrice(world().tweens(), _mapIcon);
    AdvanceLevel();
    PlayGame = true;
    if (Hero* hero = _hero.get()) hero->ActiveControl(true);
    RefreshChoices();
    StartRoutine(NextMapAfterOneSecond());
}

platform::Routine UIManager::NextMapAfterOneSecond() {
    co_await platform::WaitSeconds(kNextMapDelay);
    NextSetting();
}

void UIManager::NextSetting() {
    NumberSetting = NumberSetting >= kLastMapScene ? kFirstMapScene : NumberSetting + 1;
    world().RequestLoadScene(NumberSetting);
}

void UIManager::UpgradeButton() {
    if (GameManager::Gold() < GameManager::PriceUpgradeHero) return;
    if (!GameManager::TrySpendGold(GameManager::PriceUpgradeHero)) return;
    if (Hero* hero = _hero.get()) hero->BuffAttribute();
    WriteGoldText();
    GameManager::RaisePriceUpgradeHero();
    SetText(_textsMesh.goldUpgrade, std::to_string(GameManager::PriceUpgradeHero));
    PunchPrice(world().tweens(), _upgradeIcon);
    RefreshChoices();
}

void UIManager::SuccessButton() {
    platform::Store& store = world().store();
    const int32_t unlocked = store.GetInt("Map", 0);
    if (unlocked >= Home::mapID) return;
    store.SetInt("Map", unlocked + 1);
    store.Flush();
}

void UIManager::RestartButton() {
    MineSDKManager::Instance().ShowHiddenVideo();
    GoHome(1);
}

void UIManager::RestartTriple() { MineSDKManager::Instance().ShowReward(&TripleAndGoHome); }

void UIManager::ExperienceWeapons() {
    platform::Ref<UIManager> self = this;
    MineSDKManager::Instance().ShowReward([self] {
        UIManager* ui = self.get();
        if (!ui) return;
        if (Hero* hero = ui->_hero.get()) {
            auto* weapons = hero->object().GetComponent<HeroTypeOfWeapon>();
            if (weapons && hero->weaponSO.size() > kTrialWeaponIndex)
                if (const WeaponSO* record = hero->weaponSO[kTrialWeaponIndex].get()) weapons->InitWeapon(*record);
        }
        ui->CloseExperienceWeapons();
    });
}

void UIManager::CloseExperienceWeapons() {
    // Only the open offer starts a round: a second answer to a panel already closed must not
    // start the spawner's routines twice.
    if (Home::mapID != 1 && IsActive(ExperienceWeaponUI)) StartRound();
    Hide(ExperienceWeaponUI);
}

void UIManager::AdvanceLevel() {
    const Spawn* spawn = Spawn::Singleton.get();
    const int levels = spawn ? static_cast<int>(spawn->enemySpawnSO().size()) : 0;
    if (GameManager::Level >= levels - 1) {
        GameManager::Level = 0;
        LevelText = 1;
    } else {
        ++GameManager::Level;
        LevelText = CheckedMath::Add(LevelText, 1);
    }
    WriteLevelText();
}

void UIManager::StartNextRound() {
    // The next level may be chosen on the map-completed panel too; either panel goes.
    Hide(_panels.win);
    Hide(_panels.success);
    StartRound();
    if (Hero* hero = _hero.get()) hero->ActiveControl(true);
}

void UIManager::RefreshChoices() {
    const int32_t gold = GameManager::Gold();
    SetInteractable(_choiceButtons.next, !_isUpgrade);
    SetInteractable(_choiceButtons.nextTriple, !_isUpgrade);
    SetInteractable(_choiceButtons.nextMap, !_isUpgrade && gold >= GameManager::PriceNextMap);
    SetInteractable(_choiceButtons.upgrade, gold >= GameManager::PriceUpgradeHero);
}

}  // namespace game
