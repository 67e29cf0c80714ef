#pragma once
// The level HUD and its round flow: one in each map scene. It shows the level number, the
// enemy counter, the gold and the tap-to-start overlay, starts the round and shows the won or
// lost panel when the round ends. Its statics are the process-wide round flags every level
// subsystem reads (`PlayGame` above all); they survive scene loads.

#include <cstdint>

#include "platform/media/ParticleEffect.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Bar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class Hero;
class GameManager;

class UIManager final : public platform::Component {
public:
    // The panels and overlays, all set in the scene.
    struct Panels {
        platform::Ref<platform::SceneObject> backgrSetting;  // settings backdrop
        platform::Ref<platform::SceneObject> finish;         // round lost; child "coinText"
        platform::Ref<platform::SceneObject> buttonRestart;  // on the round-lost panel
        platform::Ref<platform::SceneObject> panel;          // settings panel
        platform::Ref<platform::SceneObject> tutor;          // tap-to-start overlay of map 1
        platform::Ref<platform::SceneObject> win;            // level won; child "buttons/coinText"
        platform::Ref<platform::SceneObject> finger;         // ultimate hint
        platform::Ref<platform::SceneObject> ultimateText;   // ultimate hint
        platform::Ref<platform::SceneObject> popSuspend;     // pause pop-up
        platform::Ref<platform::SceneObject> success;        // map completed; child "coinText"
        static void Describe(platform::Describer<Panels>& d);
    };
    struct TextsMesh {
        platform::Ref<platform::Text> levelText;          // "第 N 波"
        platform::Ref<platform::Text> amountEnemies;      // kills " / " wave size
        platform::Ref<platform::Text> tapToStart;         // pulsing hint on map 1
        platform::Ref<platform::Text> amountDeadEnemies;  // kill tally on the won panel
        platform::Ref<platform::Text> gold;               // balance
        platform::Ref<platform::Text> goldNextMap;        // price of the next map
        platform::Ref<platform::Text> goldUpgrade;        // price of the hero upgrade
        static void Describe(platform::Describer<TextsMesh>& d);
    };
    // The finish panels' choices whose pressable state follows the balance and the next-map
    // purchase; set in the scene, any may be null.
    struct ChoiceButtons {
        platform::Ref<platform::Button> next;         // next level
        platform::Ref<platform::Button> nextTriple;   // tripled next level
        platform::Ref<platform::Button> nextMap;      // priced by goldNextMap
        platform::Ref<platform::Button> upgrade;      // priced by goldUpgrade
        static void Describe(platform::Describer<ChoiceButtons>& d);
    };
    // The settings icons; the home screen shares this record.
    struct Images {
        platform::Ref<platform::Image> vibrat;
        platform::Ref<platform::Image> audio;
        static void Describe(platform::Describer<Images>& d);
    };

    // --- Shared round state (process-wide, never reset by a scene load) -------------------
    static platform::Ref<UIManager> Singleton;  // this scene's HUD, set in Awake
    static int LevelText;                       // level number shown, counts from 1
    static int NumberSetting;                   // scene of the last map loaded by next-map
    static bool Vibration;
    static bool Sounds;
    // A round is being played: enemies act and count, the hero takes damage, bullets fire.
    static bool PlayGame;
    static float showIntersTimer;  // real seconds since the last automatic interstitial
    // Kills an enemy at its next target update when true; cleared where a round starts. Only
    // the console sets it (`set UIManager.EndRound true`).
    static bool EndRound;

    // --- Authored fields (declaration order of the data model) ----------------------------
    Panels _panels;
    TextsMesh _textsMesh;
    Images _images;
    platform::Ref<platform::Bar> _amountEnemiesBar;      // fill 0..1 of the current wave
    platform::Ref<platform::Bar> _amountUltimateBar;     // ultimate charge
    platform::Ref<platform::Bar> _amountDeadEnemiesBar;  // tally bar on the won panel
    platform::Ref<platform::ParticleEffect> _boomEffect;
    platform::Ref<platform::Button> _ultimateButton;
    bool _isUpgrade = false;   // a next-map purchase is under way
    bool _isUltimate = false;  // the ultimate is ready
    // Written by the hero each frame: it runs under joystick control.
    bool heroMove = false;
    platform::Ref<platform::SceneObject> ExperienceWeaponUI;  // trial-weapon panel
    ChoiceButtons _choiceButtons;
    // The scene opens with the trial-weapon offer (maps 2 and 3): the round waits for its answer.
    bool showExperienceWeaponUI = false;

    // Linked at start (InitLink).
    platform::Ref<Hero> _hero;
    platform::Ref<GameManager> _gameManager;
    platform::Ref<platform::Transform> _enemyBarIcon;
    platform::Ref<platform::Transform> _ultimateBarIcon;
    platform::Ref<platform::Transform> _goldIcon;
    platform::Ref<platform::Transform> _mapIcon;
    platform::Ref<platform::Transform> _upgradeIcon;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Start: links the singletons and the icons, first display.
    void InitLink();
    // The tap-to-start control of map 1: starts the spawner's routines and the round.
    void TapToStart();
    // Each enemy, when it starts and when it is destroyed: redraws the counter.
    void UpdateAmountEnemies();
    // An enemy that spawns another during a wave: the wave grows by one.
    void AddEnemy();
    // GameManager, when the boss wave starts: empty bar, "0 / boss count".
    void NullAmountEnemy();
    // The ultimate pickup: adds `amount` to the ultimate bar (which keeps its fill in 0..1).
    void AddUltBar(float amount);
    // A scene control (no game code): fills the ultimate bar.
    void S();
    // The ultimate button, and the HUD's frame step when the bar is full: empties the bar and
    // fires the hero's ultimate. It does not look at the fill.
    void UltimateButton();
    // The settings button: opens or closes the settings panel, freezing or releasing time.
    // Does nothing while no round is played or while the pause pop-up is open.
    void Setting();
    // The pause button, the start button and the window when it loses focus: opens or closes
    // the pause pop-up, freezing or releasing time. Does nothing while no round is played or
    // while the settings panel is open, so time never runs under a panel that froze it.
    void Suspend();
    // The pause pop-up's home button: gives up the round. Time stays frozen; the round-lost
    // routine waits in real time and the home screen gives time back.
    void HomeButton();
    // The settings panel's toggles, also on the home screen: flip, show, store under
    // "Vibration" and "Sounds". Sound also sets the master volume at once.
    void VibrationSetting();
    void SoundSetting();
    // Advances the enemy bar by one kill and shows `amountGold` as the balance.
    void AmountEnemy(int amountGold);
    // GameManager, after each counted kill: the enemy bar advances by one of the wave, the
    // counter is rewritten and the bar's icon punches; the gold text keeps showing the balance.
    void AdvanceEnemyBar();
    // DeadHero: starts the round-lost routine. Also the pause pop-up's home button.
    void Finish();
    // AllDeathEnemy: starts the round-won routine.
    void Next();

    // --- End-of-round choices: the won, map-completed and lost panels, the trial-weapon panel --
    // Next level in the same scene; the run's gold stays unbanked. Ignored once a next-map
    // purchase is under way, as are the other two next choices.
    void NextButton();
    // A rewarded video; when it pays, three times the run's gold is banked, then the next level.
    void NextTripleButton();
    // Pays PriceNextMap, advances the level and loads the next map after 1 s of game time.
    void NextMapButton();
    // Pays PriceUpgradeHero for a hero upgrade that lasts for this scene; any number of times.
    void UpgradeButton();
    // The round-won routine after the map's last level: unlocks the next map in "Map".
    void SuccessButton();
    // Banks the run's gold once and goes home.
    void RestartButton();
    // A rewarded video; when it pays, three times the run's gold is banked and the game goes home.
    void RestartTriple();
    // A rewarded video; when it pays, the hero is lent its third weapon record for this scene
    // and, on maps 2 and 3, the round starts.
    void ExperienceWeapons();
    // Declines the trial weapon; on maps 2 and 3 the round starts.
    void CloseExperienceWeapons();

    platform::Routine FinihActive();
    platform::Routine NextLvl();

    static void Describe(platform::Describer<UIManager>& d);

private:
    // The scene load of the next-map choice: the next of scenes 1, 2, 3 in turn.
    void NextSetting();
    platform::Routine NextMapAfterOneSecond();
    // Level + 1 and LevelText + 1, or back to 0 and 1 after the map's last level.
    void AdvanceLevel();
    // Hides the won panels and plays the next round in this scene with the hero steering.
    void StartNextRound();
    // Every way a round begins: a fresh wave (empty bar, no boss wave yet), then the spawner's
    // enemy and pickup routines as this HUD's own, and PlayGame.
    void StartRound();
    // Greys out the choices that cannot be taken: too little gold, or a next-map purchase
    // under way. Run when a panel shows and whenever the balance changes.
    void RefreshChoices();
    void WriteLevelText();
    void WriteGoldText();
    void WriteAmountEnemiesText();
    void WritePrices();
    // The ultimate step of each frame, before the interstitial timer.
    void UpdateUltimate();
    // The ready state: shows and pulses the hints and makes the button pressable. No game code
    // enters it, so a full bar fires on its own; it is registered for scenes and the console.
    void Ultimate();
    void ShowVibration(bool on);
    void ShowSound(bool on);

    int _tally = 0;  // the won panel's counter; lives with the routine and its tweens
    int32_t _shownGold = 0;  // the balance the gold text and the choices were last drawn for
};

}  // namespace game
