#pragma once
// The bot of --autoplay: plays the game through a player's means alone. Before each step of
// the world it looks at the screen the last step left (ScreenView, FieldView) and feeds the
// runtime's Input as a thumb and a finger would: the stick's axes, and taps (a touch down and
// up) at the centre of a control it can reach. It never calls the console or sets game state,
// so a recorded run replays without it. Its choices of heading come from its own generator,
// seeded from the game's seed without drawing from the game's sequence.
//
// On the home screen it finishes the guide, buys (ShopRule) from the upgrade panel and the
// shop, equips the best it owns, shows the highest unlocked map and plays. In a level it taps
// to start, runs round the horde (Steering), takes pickups and ready turrets when nothing is
// close, fires the ultimate when it is ready, and chooses on the finish panels: the hero
// upgrade while affordable, then the next level; home after a loss; no trial weapon.

#include <cstdint>
#include <functional>
#include <string>

#include "app/autoplay/FieldView.h"
#include "app/autoplay/ScreenView.h"
#include "platform/io/Random.h"
#include "platform/math/Math.h"

namespace platform {
class World;
}

namespace app {

class AutoplayBot {
public:
    // One round, from the tap that starts it to the choice made on its finish panel.
    struct Round {
        int map = 0;            // the level scene
        int level = 0;          // as the HUD numbers it, from 1
        bool won = false;
        double seconds = 0;     // of play, tap to panel
        int health = 0;         // the hero's health number when the panel showed; 0 lost
        int kills = 0;          // counted on the HUD's tally
        int gold = 0;           // the round's gold as the panel shows it
        std::string choice;     // the control tapped on the panel
    };
    using RoundSink = std::function<void(const Round&)>;

    explicit AutoplayBot(uint64_t gameSeed);

    // Told of each round once its choice is made.
    void SetRoundSink(RoundSink sink) { _sink = std::move(sink); }

    // Called by the front-end just before each World::Step, with the step it is about to take
    // in seconds.
    void BeforeStep(platform::World& world, double dtSeconds);

    int roundsFinished() const { return _roundsFinished; }
    // A loss or a finished map took the game home: a run of levels is over.
    bool runOver() const { return _runOver; }

private:
    enum class HomeStep { Guide, OpenUpgrade, Upgrade, OpenShop, Shop, PickMap, Play };

    void PlayHome(platform::World& world);
    void PlayLevel(platform::World& world, double dtSeconds);
    void Steer(platform::World& world, double dtSeconds);
    // Chooses on a shown finish panel; true when one is up.
    bool ChooseOnPanel(platform::World& world);
    void BeginRound();
    void FinishRound(bool won, std::string_view coinControl);
    // A touch down and up at `point` (Input reports it as pressed in the next frame and
    // released in the one after); false while the last tap is too recent.
    bool Tap(platform::World& world, const platform::Vec2* point);
    bool TapControl(platform::World& world, std::string_view name, std::string* chosen = nullptr);

    ScreenView _screen;
    FieldView _field;
    platform::Random _random;
    RoundSink _sink;
    int _scene = -1;
    double _sinceTapSeconds = 1e9;
    double _clockSeconds = 0;

    // Home.
    HomeStep _homeStep = HomeStep::Guide;
    std::string _mapPicture;
    bool _pickedMap = false;

    // Level.
    bool _inRound = false;
    bool _resultTaken = false;
    Round _round;
    int _lastTally = 0;
    int _lastHealth = 0;
    int _roundsFinished = 0;
    bool _runOver = false;
    platform::Vec2 _heading;
    float _sway = 1;
    double _swaySeconds = 0;
    platform::Vec2 _lastHero;
    double _stuckSeconds = 0;
    double _unstickSeconds = 0;
    platform::Vec2 _unstickHeading;
};

}  // namespace app
