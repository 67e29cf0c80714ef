/*
 * Runs the HUD and the flow of a round: it starts the spawning, keeps the enemy, ultimate and gold
 * displays current, and opens the settings, pause, lost and won panels. Awake publishes the
 * singleton and loads the gold, OnEnable ties Finish and Next to two shared events, and Start
 * links the other singletons through InitLink. Update then follows the gold, charges the ultimate
 * and times the interstitials. PlayGame gates the charging and the freezing panels; StartRound
 * sets it and both ending routines clear it. Widgets are looked up at each use, and a missing one
 * is skipped.
 */
#include "round/UIManager.h"

#include <cmath>
#include <string>

#include "core/CheckedMath.h"
#include "core/GameManager.h"
#include "core/StoredSettings.h"
#include "core/dispatch/Action.h"
#include "data/SpawnSO.h"
#include "enemies/Spawn.h"
#include "hero/Hero.h"
#include "menus/Home.h"
#include "platform/io/Log.h"
#include "platform/io/Store.h"
#include "platform/media/Audio.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"
#include "services/MineSDKManager.h"
#include "weapons/PoolBullet.h"

namespace game {

// As statics these outlive a scene: a new one starts with what the last one left until Awake,
// Start or StartRound writes over it. Nothing in this class restarts showIntersTimer for a new
// scene, so its count carries on.
platform::Ref<UIManager> UIManager::Singleton;
int UIManager::LevelText = 0;
int UIManager::NumberSetting = 1;
bool UIManager::Vibration = true;
bool UIManager::Sounds = true;
bool UIManager::PlayGame = false;
float UIManager::showIntersTimer = 0;
bool UIManager::EndRound = false;

namespace {

constexpr float kInterstitialSeconds = 50.0f;  // real time between automatic interstitials
constexpr float kPunchFactor = 1.5f;
constexpr float kPunchSeconds = 0.2f;
constexpr float kLostPanelDelay = 1.0f;     // real seconds before `finish`
constexpr float kRestartDelay = 0.5f;       // real seconds before `buttonRestart`
constexpr float kWonTallyDelay = 1.5f;      // game seconds before the tally counts
constexpr float kWonTallySeconds = 2.0f;

// The ultimate bar's charge per frame of running at 60 frames a second; each frame adds its
// share by its scaled length, so the display's rate changes nothing and a pause adds nothing.
constexpr float kUltimateFillPerFrameMapOne = 0.0008f;     // 1250 frames
constexpr float kUltimateFillPerFrameOtherMaps = 0.0004f;  // 2500 frames
constexpr float kReferenceFrameSeconds = 1.0f / 60.0f;
constexpr float kUltimateIconPunch = 1.5f;
constexpr float kUltimateIconPunchSeconds = 1.5f;
constexpr float kUltimateButtonPunch = 0.1f;
constexpr float kUltimateButtonPunchSeconds = 0.3f;
constexpr int kHintPulses = 100;  // back and forth
constexpr float kFingerPulseScale = 0.6f;
constexpr float kUltimateTextPulseScale = 0.8f;
constexpr float kHintPulseSeconds = 0.5f;
constexpr float kButtonPulseScale = 1.3f;
constexpr float kButtonPulseSeconds = 0.2f;

constexpr const char* kVibrationOn = "Icon/UI/VibrationOn";
constexpr const char* kVibrationOff = "Icon/UI/VibrationOff";
constexpr const char* kSoundOn = "Icon/UI/SoundOn";
constexpr const char* kSoundOff = "Icon/UI/SoundOff";

// A reference that leads to nothing is skipped, so callers can write to a widget the scene does
// not have.
void SetText(const platform::Ref<platform::Text>& text, std::string value) {
    if (auto* t = text.get()) t->text = std::move(value);
}

void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
    if (auto* o = object.get()) o->SetActive(active);
}

// The text widget of a named child of a panel ("coinText", "buttons/coinText").
void SetChildText(const platform::Ref<platform::SceneObject>& panel, std::string_view path, std::string value) {
    auto* p = panel.get();
    if (!p) return;
    // Both steps may fail, since the path may name no child and the child may carry no text. In
    // either case the panel stays as it was.
    if (auto* child = p->FindChild(path))
        if (auto* t = child->GetComponent<platform::Text>()) t->text = std::move(value);
}

// Rewind then punch: a punch started over a running one would swing around a scaled value.
void Punch(platform::TweenSystem& tweens, const platform::Ref<platform::Transform>& target) {
    auto* t = target.get();
    if (!t) return;
    // The rewind has to come before the kill: it needs the running tween to bring the scale back
    // to where it began.
    tweens.RewindTarget(t->object());
    tweens.KillTarget(t->object());
    tweens.PunchScale(t->object(), {kPunchFactor, kPunchFactor, kPunchFactor}, kPunchSeconds, 1, 1);
}

// Unlike Punch, this does not rewind what is already running on the target. A caller that needs
// that does it first, as UltimateButton does for the bar's icon.
void PunchBy(platform::TweenSystem& tweens, platform::SceneObject* target, float factor, float seconds) {
    if (!target) return;
    tweens.PunchScale(*target, {factor, factor, factor}, seconds, 1, 1);
}

void Pulse(platform::TweenSystem& tweens, platform::SceneObject* target, float scale, float seconds) {
    if (!target) return;
    tweens.Scale(*target, {scale, scale, scale}, seconds).SetLoops(kHintPulses, platform::LoopType::Yoyo);
}

// This looks at the object's own switch and not at its parents'. A missing panel counts as closed.
bool IsActive(const platform::Ref<platform::SceneObject>& object) {
    const auto* o = object.get();
    return o && o->activeSelf();
}

// Child `index` of a transform's parent, or null.
platform::Ref<platform::Transform> SiblingOf(platform::Text* text, int index) {
    // The index counts all the parent's children, the text itself among them, so the result can be
    // the text's own transform if the index is wrong.
    if (!text) return nullptr;
    auto* parent = text->transform().parent();
    if (!parent) return nullptr;
    return parent->GetChild(index);
}

platform::Ref<platform::Transform> ChildOf(platform::Bar* bar, int index) {
    if (!bar) return nullptr;
    return bar->transform().GetChild(index);
}

}  // namespace

void UIManager::Panels::Describe(platform::Describer<Panels>& d) {
    d.Field("backgrSetting", &Panels::backgrSetting);
    d.Field("finish", &Panels::finish);
    d.Field("buttonRestart", &Panels::buttonRestart);
    d.Field("panel", &Panels::panel);
    d.Field("tutor", &Panels::tutor);
    d.Field("win", &Panels::win);
    d.Field("finger", &Panels::finger);
    d.Field("ultimateText", &Panels::ultimateText);
    d.Field("popSuspend", &Panels::popSuspend);
    d.Field("success", &Panels::success);
}

void UIManager::TextsMesh::Describe(platform::Describer<TextsMesh>& d) {
    d.Field("levelText", &TextsMesh::levelText);
    d.Field("amountEnemies", &TextsMesh::amountEnemies);
    d.Field("tapToStart", &TextsMesh::tapToStart);
    d.Field("amountDeadEnemies", &TextsMesh::amountDeadEnemies);
    d.Field("gold", &TextsMesh::gold);
    d.Field("goldNextMap", &TextsMesh::goldNextMap);
    d.Field("goldUpgrade", &TextsMesh::goldUpgrade);
}

void UIManager::ChoiceButtons::Describe(platform::Describer<ChoiceButtons>& d) {
    d.Field("next", &ChoiceButtons::next);
    d.Field("nextTriple", &ChoiceButtons::nextTriple);
    d.Field("nextMap", &ChoiceButtons::nextMap);
    d.Field("upgrade", &ChoiceButtons::upgrade);
}

void UIManager::Images::Describe(platform::Describer<Images>& d) {
    d.Field("vibrat", &Images::vibrat);
    d.Field("audio", &Images::audio);
}

// The strings are the names by which the members are reached from outside. Renaming a member in
// C++ can leave its string alone, but changing a string breaks whatever looks the member up by it.
void UIManager::Describe(platform::Describer<UIManager>& d) {
    d.Field("_panels", &UIManager::_panels);
    d.Field("_textsMesh", &UIManager::_textsMesh);
    d.Field("_images", &UIManager::_images);
    d.Field("_amountEnemiesBar", &UIManager::_amountEnemiesBar);
    d.Field("_amountUltimateBar", &UIManager::_amountUltimateBar);
    d.Field("_amountDeadEnemiesBar", &UIManager::_amountDeadEnemiesBar);
    d.Field("_boomEffect", &UIManager::_boomEffect);
    d.Field("_ultimateButton", &UIManager::_ultimateButton);
    d.Field("_hero", &UIManager::_hero);
    d.Field("_gameManager", &UIManager::_gameManager);
    d.Field("_enemyBarIcon", &UIManager::_enemyBarIcon);
    d.Field("_ultimateBarIcon", &UIManager::_ultimateBarIcon);
    d.Field("_goldIcon", &UIManager::_goldIcon);
    d.Field("_mapIcon", &UIManager::_mapIcon);
    d.Field("_upgradeIcon", &UIManager::_upgradeIcon);
    d.Field("_isUpgrade", &UIManager::_isUpgrade);
    d.Field("_isUltimate", &UIManager::_isUltimate);
    d.Field("heroMove", &UIManager::heroMove);
    d.Field("ExperienceWeaponUI", &UIManager::ExperienceWeaponUI);
    d.Field("_choiceButtons", &UIManager::_choiceButtons);
    d.Field("showExperienceWeaponUI", &UIManager::showExperienceWeaponUI);
    // The fill belongs to the bar and not to this component, so it is passed through. With no bar
    // assigned it reads as 0 and a write does nothing.
    d.Property<float>(
        "_amountEnemiesBarFill",
        [](const UIManager& u) { return u._amountEnemiesBar ? u._amountEnemiesBar->fill() : 0.0f; },
        [](UIManager& u, float v) {
            if (u._amountEnemiesBar) u._amountEnemiesBar->SetFill(v);
        });
    d.Property<float>(
        "ultimateFill",
        [](const UIManager& u) { return u._amountUltimateBar ? u._amountUltimateBar->fill() : 0.0f; },
        [](UIManager& u, float v) {
            if (u._amountUltimateBar) u._amountUltimateBar->SetFill(v);
        });
    d.Property<int>(
        "_tally", [](const UIManager& u) { return u._tally; }, [](UIManager& u, int v) { u._tally = v; });
    d.Operation("TapToStart", &UIManager::TapToStart);
    d.Operation("UpdateAmountEnemies", &UIManager::UpdateAmountEnemies);
    d.Operation("AddEnemy", &UIManager::AddEnemy);
    d.Operation("NullAmountEnemy", &UIManager::NullAmountEnemy);
    d.Operation("AmountEnemy", &UIManager::AmountEnemy);
    d.Operation("AddUltBar", &UIManager::AddUltBar);
    d.Operation("S", &UIManager::S);
    d.Operation("UltimateButton", &UIManager::UltimateButton);
    d.Operation("Ultimate", &UIManager::Ultimate);
    d.Operation("Setting", &UIManager::Setting);
    d.Operation("Suspend", &UIManager::Suspend);
    d.Operation("HomeButton", &UIManager::HomeButton);
    d.Operation("VibrationSetting", &UIManager::VibrationSetting);
    d.Operation("SoundSetting", &UIManager::SoundSetting);
    d.Operation("Finish", &UIManager::Finish);
    d.Operation("Next", &UIManager::Next);
    d.Operation("NextButton", &UIManager::NextButton);
    d.Operation("NextTripleButton", &UIManager::NextTripleButton);
    d.Operation("NextMapButton", &UIManager::NextMapButton);
    d.Operation("NextSetting", &UIManager::NextSetting);
    d.Operation("UpgradeButton", &UIManager::UpgradeButton);
    d.Operation("SuccessButton", &UIManager::SuccessButton);
    d.Operation("RestartButton", &UIManager::RestartButton);
    d.Operation("RestartTriple", &UIManager::RestartTriple);
    d.Operation("ExperienceWeapons", &UIManager::ExperienceWeapons);
    d.Operation("CloseExperienceWeapons", &UIManager::CloseExperienceWeapons);
}

void UIManager::Awake() {
    Singleton = this;
    // A store without this key gives a balance of 0. The gold has to be set before InitLink writes
    // it to its text.
    GameManager::SetGold(world().store().GetInt("Coin", 0));
}

void UIManager::OnEnable() {
    Hero::DeadHero.Add(Action::Bind<&UIManager::Finish>(*this));
    GameManager::AllDeathEnemy.Add(Action::Bind<&UIManager::Next>(*this));
}

// Remove is given a freshly built binding and has to find the one added in OnEnable by its method
// and object. The two lists must therefore name the same pairs, or a disabled HUD would still be
// called.
void UIManager::OnDisable() {
    Hero::DeadHero.Remove(Action::Bind<&UIManager::Finish>(*this));
    GameManager::AllDeathEnemy.Remove(Action::Bind<&UIManager::Next>(*this));
}

void UIManager::Start() {
    InitLink();
    // On map 1 PlayGame is left as it is and the tutorial is shown; TapToStart then begins the
    // round. On the other maps play is on at once, and no spawning is started from here.
    if (Home::mapID == 1) {
        SetActive(_panels.tutor, true);
        if (auto* t = _textsMesh.tapToStart.get())
            world().tweens().Scale(t->object(), {0.6f, 0.6f, 0.6f}, 1.0f).SetLoops(100, platform::LoopType::Yoyo);
    } else {
        PlayGame = true;
        EndRound = false;
    }
    SetActive(ExperienceWeaponUI, showExperienceWeaponUI);
    MineSDKManager::Instance().ShowBanner("0");
}

void UIManager::InitLink() {
    // Both links are replaced by the singletons, whatever the scene had assigned, so those must be
    // set before Start runs.
    _gameManager = GameManager::Singleton;
    _hero = Hero::Singleton;
    WriteLevelText();
    // The stored choices rule in play too, whichever scene the game was started in: the flags
    // the game reads and the master volume follow them, not only the icons.
    const auto& store = world().store();
    // The default is stored as a number, hence the comparison with 1. It applies when the store
    // holds no choice yet.
    Vibration = StoredSettings::ReadBool(store, StoredSettings::Vibration, StoredSettings::kVibrationDefault == 1);
    Sounds = StoredSettings::ReadBool(store, StoredSettings::Sounds, StoredSettings::kSoundsDefault == 1);
    ShowVibration(Vibration);
    ShowSound(Sounds);
    world().audio().SetMasterVolume(Sounds ? 1.0f : 0.0f);
    // The icons are found by their place among the children: 1 in the two bars, 0 beside the gold,
    // 1 beside the two prices. Reordering those children in the scene would make the punches hit
    // something else.
    _enemyBarIcon = ChildOf(_amountEnemiesBar.get(), 1);
    _ultimateBarIcon = ChildOf(_amountUltimateBar.get(), 1);
    _goldIcon = SiblingOf(_textsMesh.gold.get(), 0);
    _mapIcon = SiblingOf(_textsMesh.goldNextMap.get(), 1);
    _upgradeIcon = SiblingOf(_textsMesh.goldUpgrade.get(), 1);
    // This also sets _shownGold, so the first Update does not see a change where there is none.
    WriteGoldText();
    WritePrices();
    RefreshChoices();
}

void UIManager::Update() {
    // The balance changes from the choices, the console and the shop alike; one comparison a
    // frame keeps its text and the priced choices in step with all of them.
    if (GameManager::Gold() != _shownGold) {
        WriteGoldText();
        RefreshChoices();
    }
    UpdateUltimate();
    // Real time goes on while the game is frozen, so minutes spent in the settings or the pause
    // pop-up count as well.
    showIntersTimer += world().time().realDt;
    if (showIntersTimer >= kInterstitialSeconds) {
        MineSDKManager::Instance().ShowInters();
        // The timer goes back to zero and not down by the interval, so one very long frame, say
        // 120 seconds, shows one interstitial and not two in a row.
        showIntersTimer = 0;
    }
}

void UIManager::TapToStart() {
    SetActive(_panels.tutor, false);
    StartRound();
}

void UIManager::StartRound() {
    // A round lost in its boss wave leaves the flag set; without clearing it the next round
    // would end after its ordinary wave.
    Spawn::boss = false;
    EndRound = false;
    // The count is cleared before the text is written at the end of this method, which would
    // otherwise show the kills of the round before.
    if (auto* gm = _gameManager.get()) gm->SetAmountDeadEnemies(0);
    if (auto* bar = _amountEnemiesBar.get()) bar->SetFill(0);
    if (auto* spawn = Spawn::Singleton.get()) {
        // The two routines run side by side, each at its own pace, and are started on this
        // component. With no spawner in the scene the round still opens, without enemies or boosts
        // from here.
        StartRoutine(spawn->InstantiateEnemy());
        StartRoutine(spawn->InstantiateBoost());
    }
    PlayGame = true;
    WriteAmountEnemiesText();
}

void UIManager::UpdateAmountEnemies() { WriteAmountEnemiesText(); }

void UIManager::AddEnemy() {
    if (auto* bar = _amountEnemiesBar.get()) {
        const int size = Spawn::amountEnemies;
        // The share is taken by the old total, before the line below raises it: with 10 enemies
        // and the bar at 0.5, it drops to 0.4 and the total becomes 11. A total of 0 would divide
        // by zero, so the bar is then left alone.
        if (size > 0) bar->SetFill(bar->fill() - 1.0f / static_cast<float>(size));
    }
    Spawn::amountEnemies = CheckedMath::Add(Spawn::amountEnemies, 1);
    WriteAmountEnemiesText();
}

void UIManager::NullAmountEnemy() {
    if (auto* bar = _amountEnemiesBar.get()) bar->SetFill(0);
    // Just the display goes to zero. The kill count in GameManager is untouched, so the next
    // WriteAmountEnemiesText shows it again.
    SetText(_textsMesh.amountEnemies, "0 / " + std::to_string(Spawn::amountEnemies));
}

void UIManager::AddUltBar(float amount) {
    // This does no more than raise the fill. A bar filled this way fires from UpdateUltimate, once
    // play is on and time is running.
    if (platform::Bar* bar = _amountUltimateBar.get()) bar->SetFill(bar->fill() + amount);
}

void UIManager::UpdateUltimate() {
    if (!heroMove || !PlayGame) return;
    platform::Bar* bar = _amountUltimateBar.get();
    if (!bar) return;
    // A frozen game neither charges nor fires: a bar filled by a pickup waits for the pause to end.
    const float dt = world().time().dt;
    if (dt <= 0) return;
    // Filling and firing fall in different frames: the one that brings the bar to 1 just fills it,
    // and the next one that gets this far fires.
    if (bar->fill() < 1.0f) {
        const float perFrame = Home::mapID == 1 ? kUltimateFillPerFrameMapOne : kUltimateFillPerFrameOtherMaps;
        // A frame of 1/30 second counts as two reference frames and adds 0.0016 on map 1. A full
        // charge takes about 21 seconds of running there and about 42 on the other maps.
        bar->SetFill(bar->fill() + perFrame * (dt / kReferenceFrameSeconds));
    } else if (!_isUltimate) {
        // Once Ultimate has set _isUltimate, a full bar waits here for UltimateButton to be called
        // from elsewhere; without the flag it fires by itself.
        UltimateButton();
    }
}

void UIManager::S() {
    if (platform::Bar* bar = _amountUltimateBar.get()) bar->SetFill(1);
}

void UIManager::UltimateButton() {
    // The bar is emptied as part of firing. Left full, it would make UpdateUltimate fire again on
    // the next frame.
    if (platform::Bar* bar = _amountUltimateBar.get()) bar->SetFill(0);
    auto& tweens = world().tweens();
    if (auto* icon = _ultimateBarIcon.get()) {
        // A punch lasts 1.5 seconds, and the next may start before it ends. Rewinding first keeps
        // the icon from growing out of a half-finished scale.
        tweens.RewindTarget(icon->object());
        PunchBy(tweens, &icon->object(), kUltimateIconPunch, kUltimateIconPunchSeconds);
    }
    if (auto* button = _ultimateButton.get())
        PunchBy(tweens, &button->object(), kUltimateButtonPunch, kUltimateButtonPunchSeconds);
    // With the flag cleared, later charges fire by themselves again until Ultimate is called once
    // more.
    _isUltimate = false;
    if (auto* hero = _hero.get()) hero->Ultimate();
    if (auto* boom = _boomEffect.get()) boom->Play();
}

// Turns the next ultimate into one the player has to press: the finger, the text and the button
// pulse as a hint, the button takes presses, and the flag holds back the automatic firing in
// UpdateUltimate.
void UIManager::Ultimate() {
    SetActive(_panels.finger, true);
    SetActive(_panels.ultimateText, true);
    auto& tweens = world().tweens();
    Pulse(tweens, _panels.finger.get(), kFingerPulseScale, kHintPulseSeconds);
    Pulse(tweens, _panels.ultimateText.get(), kUltimateTextPulseScale, kHintPulseSeconds);
    if (auto* button = _ultimateButton.get()) {
        Pulse(tweens, &button->object(), kButtonPulseScale, kButtonPulseSeconds);
        button->interactable = true;
    }
    _isUltimate = true;
}

void UIManager::Setting() {
    if (!PlayGame) return;
    // One freezing panel at a time: over the pause pop-up the settings would outlive the
    // pause's giving time back. The pop-up's own settings button closes it first.
    if (IsActive(_panels.popSuspend)) return;
    auto& time = world().time();
    // The panel's own state decides whether to open or close, so there is no separate flag to fall
    // out of step with it. Time, the backing panel and the settings change together in both
    // branches.
    if (IsActive(_panels.backgrSetting)) {
        time.scale = 1;
        SetActive(_panels.panel, false);
        SetActive(_panels.backgrSetting, false);
    } else {
        time.scale = 0;
        SetActive(_panels.panel, true);
        SetActive(_panels.backgrSetting, true);
    }
}

void UIManager::Suspend() {
    if (!PlayGame) return;
    // Start, or a lost focus, over the open settings: time is frozen already, and a pause
    // pop-up on top would give it back on closing with the settings still open.
    if (IsActive(_panels.backgrSetting)) return;
    const bool open = IsActive(_panels.popSuspend);
    // Scale 0 makes the frame's dt zero, which also stops the ultimate's charge. The state is read
    // before the panel is switched, since time and panel must follow the same answer.
    world().time().scale = open ? 1.0f : 0.0f;
    SetActive(_panels.popSuspend, !open);
}

void UIManager::HomeButton() {
    SetActive(_panels.popSuspend, false);
    // The pop-up has frozen the game's time, but FinihActive waits in real seconds, so its panels
    // still come up.
    StartRoutine(FinihActive());
}

void UIManager::VibrationSetting() {
    const bool on = !Vibration;
    ShowVibration(on);
    Vibration = on;
    StoredSettings::WriteBool(world().store(), StoredSettings::Vibration, on);
    // The choice is flushed at once and does not wait for some later save. The flag has changed by
    // then, so play follows it from this call on.
    world().store().Flush();
}

void UIManager::SoundSetting() {
    const bool on = !Sounds;
    ShowSound(on);
    // Sound is switched through the master volume, the same way InitLink applies the stored
    // choice.
    world().audio().SetMasterVolume(on ? 1.0f : 0.0f);
    Sounds = on;
    StoredSettings::WriteBool(world().store(), StoredSettings::Sounds, on);
    world().store().Flush();
}

void UIManager::ShowVibration(bool on) {
    if (auto* v = _images.vibrat.get()) v->sprite = on ? kVibrationOn : kVibrationOff;
}

void UIManager::ShowSound(bool on) {
    if (auto* a = _images.audio.get()) a->sprite = on ? kSoundOn : kSoundOff;
}

void UIManager::AmountEnemy(int amountGold) {
    AdvanceEnemyBar();
    // The number comes from the caller and _shownGold is not changed, so if the balance itself has
    // moved, Update still notices and refreshes the priced choices.
    SetText(_textsMesh.gold, std::to_string(amountGold));
    Punch(world().tweens(), _goldIcon);
}

void UIManager::AdvanceEnemyBar() {
    if (auto* bar = _amountEnemiesBar.get()) {
        const int size = Spawn::amountEnemies;
        // Each kill adds an equal share: with 20 enemies that is 0.05, and the twentieth fills the
        // bar. The total is 0 before a wave is set, and then the division is skipped.
        if (size > 0) bar->SetFill(bar->fill() + 1.0f / static_cast<float>(size));
    }
    WriteAmountEnemiesText();
    Punch(world().tweens(), _enemyBarIcon);
}

// The event calls a plain method, so the routine is started here and goes on over later frames
// after the event has returned.
void UIManager::Finish() { StartRoutine(FinihActive()); }

void UIManager::Next() { StartRoutine(NextLvl()); }

platform::Routine UIManager::FinihActive() {
    // PlayGame goes off before the first wait, so during the delay the ultimate does not charge
    // and neither settings nor pause can be opened over the coming panel.
    PlayGame = false;
    SetChildText(_panels.finish, "coinText", std::to_string(GameManager::Coin));
    co_await platform::WaitRealSeconds(kLostPanelDelay);
    SetActive(_panels.finish, true);
    // The restart button follows the panel by half a second and so appears 1.5 seconds after the
    // routine began.
    co_await platform::WaitRealSeconds(kRestartDelay);
    SetActive(_panels.buttonRestart, true);
}

platform::Routine UIManager::NextLvl() {
    PlayGame = false;
    if (auto* hero = _hero.get()) hero->ActiveControl(false);
    // What follows runs a frame later, outside the call that raised the event. The bullet lists
    // and counters are thus not cleared under code that is still using them.
    co_await platform::NextFrame();

    PoolBullet::Clear();  // the enemies' bullet lists
    if (auto* gm = _gameManager.get()) gm->SetAmountDeadEnemies(0);
    Spawn::boss = false;
    if (auto* bar = _amountEnemiesBar.get()) bar->SetFill(0);
    SetText(_textsMesh.amountEnemies, "0 / 0");
    // The tally, its bar and its text are set to zero before a panel opens, so the numbers of the
    // last win do not show during the delay before the count.
    _tally = 0;
    if (auto* bar = _amountDeadEnemiesBar.get()) bar->SetFill(0);
    SetText(_textsMesh.amountDeadEnemies, "0");
    WritePrices();

    const Spawn* spawn = Spawn::Singleton.get();
    const int levels = spawn ? static_cast<int>(spawn->enemySpawnSO().size()) : 0;
    const std::string coin = std::to_string(GameManager::Coin);
    // Levels count from 0, so with 5 of them level 4 is the last and opens the success panel; the
    // others open the win panel. With no spawner the number of levels is 0, and level 0 then
    // counts as an ordinary win.
    if (GameManager::Level == levels - 1) {
        SetChildText(_panels.success, "coinText", coin);
        SetActive(_panels.success, true);
        SuccessButton();
    } else {
        SetChildText(_panels.win, "buttons/coinText", "已累计\n" + coin + "金币");
        SetActive(_panels.win, true);
    }
    RefreshChoices();

    co_await platform::WaitSeconds(kWonTallyDelay);

    int total = 0;
    // A level outside the list, or an entry with no record, leaves the total at 0. The tally then
    // stays at 0 and no element past the end is read.
    if (spawn && GameManager::Level >= 0 && GameManager::Level < levels) {
        if (const SpawnSO* record = spawn->enemySpawnSO()[static_cast<size_t>(GameManager::Level)].get())
            total = record->amount().enemies.Amount();
    }
    auto& tweens = world().tweens();
    if (auto* bar = _amountDeadEnemiesBar.get()) {
        // The tween runs on for two seconds after this block has ended. It therefore holds a
        // reference and looks the bar up at each step, where a plain pointer could outlive the
        // bar.
        platform::Ref<platform::Bar> barRef = bar;
        tweens.Value(object(), bar->fill(), 1.0f, kWonTallySeconds, [barRef](float v) {
            if (auto* b = barRef.get()) b->SetFill(v);
        });
    }
    tweens.Value(object(), static_cast<float>(_tally), static_cast<float>(total), kWonTallySeconds, [this](float v) {
        // Rounding to the nearest whole number keeps a value such as 29.9999 from ending the count
        // at 29 when the total is 30.
        _tally = static_cast<int>(std::lround(v));
        SetText(_textsMesh.amountDeadEnemies, std::to_string(_tally));
    });
}

void UIManager::WriteLevelText() { SetText(_textsMesh.levelText, "第 " + std::to_string(LevelText) + " 波"); }

void UIManager::WriteGoldText() {
    // The balance is remembered first and the text made from the remembered value, so what is
    // shown and what Update compares with are the same number.
    _shownGold = GameManager::Gold();
    SetText(_textsMesh.gold, std::to_string(_shownGold));
}

void UIManager::WriteAmountEnemiesText() {
    // Without a GameManager the kills read as 0, and the text still shows the wave's total.
    const int kills = _gameManager ? _gameManager->amountDeadEnemies() : 0;
    SetText(_textsMesh.amountEnemies, std::to_string(kills) + " / " + std::to_string(Spawn::amountEnemies));
}

// Called when the scene is linked and again at each win, since the prices are shared statics that
// may have changed during the round.
void UIManager::WritePrices() {
    SetText(_textsMesh.goldUpgrade, std::to_string(GameManager::PriceUpgradeHero));
    SetText(_textsMesh.goldNextMap, std::to_string(GameManager::PriceNextMap));
}

}  // namespace game
