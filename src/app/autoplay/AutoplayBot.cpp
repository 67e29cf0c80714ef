#include "app/autoplay/AutoplayBot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "app/autoplay/ShopRule.h"
#include "platform/io/Input.h"
#include "platform/scene/World.h"

namespace app {

using platform::Vec2;

namespace {

// A person's pace: a tap, then a look at what it did before the next.
constexpr double kTapGapSeconds = 0.35;
constexpr int kTapFinger = 5;  // a finger id of its own, apart from any the window feeds
// The bot's own sequence, apart from the game's: the seed is mixed so the two never match.
constexpr uint64_t kBotStream = 0x9e3779b97f4a7c15ULL;
constexpr double kSwayMinSeconds = 3.0, kSwayMaxSeconds = 7.0;
// Pushing the stick and not moving this long means a wall or a crowd holds the hero.
constexpr double kStuckSeconds = 0.8, kUnstickSeconds = 0.6;
constexpr float kStuckMetresPerSecond = 0.5f;

constexpr std::array<std::string_view, 4> kBuildingBuys = {"architecture1Buy", "architecture2Buy", "architecture3Buy",
                                                           "architecture4Buy"};
constexpr std::array<std::string_view, 2> kWeaponBuys = {"weapon1Buy", "weapon2Buy"};
constexpr std::array<std::string_view, 2> kHeroBuys = {"hero1Buy", "hero2Buy"};
// Best first: the later item of a row is the stronger one.
constexpr std::array<std::string_view, 2> kWeaponEquips = {"weapon2Equipment", "weapon1Equipment"};
constexpr std::array<std::string_view, 2> kHeroEquips = {"hero2Equipment", "hero1Equipment"};

std::string PriceControl(std::string_view buy) { return std::string(buy) + "Price"; }

}  // namespace

AutoplayBot::AutoplayBot(uint64_t gameSeed) : _random(gameSeed ^ kBotStream) {}

bool AutoplayBot::Tap(platform::World& world, const Vec2* point) {
    if (!point || _sinceTapSeconds < kTapGapSeconds) return false;
    platform::Input& input = world.input();
    input.TouchDown(kTapFinger, *point);
    input.TouchUp(kTapFinger, *point);
    _sinceTapSeconds = 0;
    return true;
}

bool AutoplayBot::TapControl(platform::World& world, std::string_view name, std::string* chosen) {
    if (!Tap(world, _screen.Control(name))) return false;
    if (chosen) *chosen = name;
    return true;
}

void AutoplayBot::BeforeStep(platform::World& world, double dtSeconds) {
    _sinceTapSeconds += dtSeconds;
    _clockSeconds += dtSeconds;
    const int scene = world.activeScene();
    if (scene != _scene) {
        _scene = scene;
        _homeStep = HomeStep::Guide;
        _pickedMap = false;
        _inRound = false;
        world.input().SetControllerStick({});
    }
    _screen.Read(world);
    if (scene == 0) PlayHome(world);
    else if (scene > 0) PlayLevel(world, dtSeconds);
}

void AutoplayBot::PlayHome(platform::World& world) {
    if (_screen.Shown("NoviceGuide")) {
        if (!TapControl(world, "btn1")) TapControl(world, "btn2");
        return;
    }
    const int gold = _screen.Number("coinText").value_or(0);
    switch (_homeStep) {
        case HomeStep::Guide: _homeStep = HomeStep::OpenUpgrade; break;
        case HomeStep::OpenUpgrade:
            if (_screen.Shown("UpgradePanel")) _homeStep = HomeStep::Upgrade;
            else if (!_screen.Control("upgradeButton")) _homeStep = HomeStep::OpenShop;
            else TapControl(world, "upgradeButton");
            break;
        case HomeStep::Upgrade: {
            if (!_screen.Shown("UpgradePanel")) {
                _homeStep = HomeStep::OpenShop;
                break;
            }
            // The panel's own button (the home screen's "upgradeButton" is under the panel, out of reach).
            const std::vector<ShopRule::Offer> offers = {
                {ShopRule::Kind::HeroLevel, _screen.Number("upgradeCoinText").value_or(std::numeric_limits<int>::max()),
                 "levelUpButton"}};
            if (ShopRule::Pick(offers, gold)) TapControl(world, "levelUpButton");
            else TapControl(world, "upgradeClose");
            break;
        }
        case HomeStep::OpenShop:
            if (_screen.Shown("ShopPanel")) _homeStep = HomeStep::Shop;
            else if (!_screen.Control("shopButton")) _homeStep = HomeStep::PickMap;
            else TapControl(world, "shopButton");
            break;
        case HomeStep::Shop: {
            if (!_screen.Shown("ShopPanel")) {
                _homeStep = HomeStep::PickMap;
                break;
            }
            std::vector<ShopRule::Offer> offers;
            const auto offer = [&](ShopRule::Kind kind, std::string_view control) {
                if (!_screen.Control(control)) return;
                if (auto price = _screen.Number(PriceControl(control))) offers.push_back({kind, *price, control});
            };
            for (auto c : kBuildingBuys) offer(ShopRule::Kind::Building, c);
            for (auto c : kWeaponBuys) offer(ShopRule::Kind::Weapon, c);
            for (auto c : kHeroBuys) offer(ShopRule::Kind::Hero, c);
            if (auto pick = ShopRule::Pick(offers, gold)) {
                TapControl(world, offers[*pick].control);
                break;
            }
            // An equip control shows only for what is owned and not worn: wear the best.
            for (auto c : kWeaponEquips)
                if (_screen.Control(c)) return void(TapControl(world, c));
            for (auto c : kHeroEquips)
                if (_screen.Control(c)) return void(TapControl(world, c));
            TapControl(world, "shopClose");
            break;
        }
        case HomeStep::PickMap: {
            // Right until the picture stops changing (the last map) or shows the lock; a lock
            // means one back.
            const std::string_view picture = _screen.Picture("img");
            if (_screen.Shown("_lock")) {
                if (TapControl(world, "Left")) _homeStep = HomeStep::Play;
                break;
            }
            if (_pickedMap && picture == _mapPicture) {
                _homeStep = HomeStep::Play;
                break;
            }
            if (_sinceTapSeconds < kTapGapSeconds) break;
            _mapPicture = picture;
            if (TapControl(world, "Right")) _pickedMap = true;
            else _homeStep = HomeStep::Play;
            break;
        }
        case HomeStep::Play:
            if (!_screen.Shown("_lock")) TapControl(world, "playButton");
            else TapControl(world, "Left");
            break;
    }
}

void AutoplayBot::FinishRound(bool won, std::string_view coinControl) {
    if (_resultTaken) return;
    _resultTaken = true;
    _round.won = won;
    _round.health = won ? _lastHealth : 0;
    _round.gold = _screen.Number(coinControl).value_or(0);
}

bool AutoplayBot::ChooseOnPanel(platform::World& world) {
    // Pop-ups first: they cover the rest.
    if (_screen.Shown("ExperienceWeaponUI")) return TapControl(world, "closeExperience"), true;
    if (_screen.Shown("popSuspend")) return TapControl(world, "continueButton"), true;
    if (_screen.Shown("panel")) return TapControl(world, "closeSetting"), true;

    const bool won = _screen.Shown("win"), mapDone = _screen.Shown("success"), lost = _screen.Shown("finish");
    if (!won && !mapDone && !lost) return false;
    if (!_inRound) return true;  // a panel of a round the bot did not start: wait for it to go
    FinishRound(!lost, "coinText");  // the shown panel's: the others are hidden
    if (won) {
        if (_screen.Control("upgrade")) TapControl(world, "upgrade");
        else if (TapControl(world, "nextButton", &_round.choice)) _inRound = false;
    } else if (mapDone) {
        if (TapControl(world, "successNext", &_round.choice)) _inRound = false, _runOver = true;
    } else if (TapControl(world, "buttonRestart", &_round.choice)) {
        _inRound = false, _runOver = true;
    }
    if (!_inRound) {
        ++_roundsFinished;
        if (_sink) _sink(_round);
    }
    return true;
}

void AutoplayBot::BeginRound() {
    _inRound = true;
    _resultTaken = false;
    _round = Round{};
    _round.map = _scene;
    _round.level = _screen.Number("levelText").value_or(0);
    _lastTally = 0;
    _lastHealth = 0;
    _runOver = false;
}

void AutoplayBot::PlayLevel(platform::World& world, double dtSeconds) {
    platform::Input& input = world.input();
    if (_screen.Control("tutor")) {
        input.SetControllerStick({});
        if (TapControl(world, "tutor")) BeginRound();
        return;
    }
    _field.Read(world);
    if (ChooseOnPanel(world)) {
        input.SetControllerStick({});
        return;
    }
    // Play with no panel up and no tap asked for: the next level follows the win panel's
    // choice at once, and declining the trial weapon starts the round it covered.
    if (!_inRound && !_screen.Shown("tutor")) BeginRound();
    if (!_inRound) return;
    _round.seconds += dtSeconds;
    if (auto h = _field.heroHealth()) _lastHealth = *h;
    if (const std::string_view tally = _screen.Text("amountEnemies"); !tally.empty()) {
        const int dead = ScreenView::FirstNumber(tally).value_or(0);
        if (dead > _lastTally) _round.kills += dead - _lastTally;
        _lastTally = dead;
    }
    if (_screen.Shown("ultimateText")) TapControl(world, "ultimateButton");
    Steer(world, dtSeconds);
}

void AutoplayBot::Steer(platform::World& world, double dtSeconds) {
    platform::Input& input = world.input();
    if (!_field.heroShown()) {  // riding a turret: it aims itself
        input.SetControllerStick({});
        return;
    }
    _swaySeconds -= dtSeconds;
    if (_swaySeconds <= 0) {
        _sway = _random.Range(-1.0f, 1.0f);
        _swaySeconds = _random.Range(static_cast<float>(kSwayMinSeconds), static_cast<float>(kSwayMaxSeconds));
    }
    SteeringScene scene = _field.scene();
    // The goal: the nearest pickup, else the nearest turret ready to board.
    const auto nearest = [&](const std::vector<Vec2>& points) {
        float best = std::numeric_limits<float>::max();
        for (Vec2 p : points)
            if (const float d = (p - scene.hero).Length(); d < best) best = d, scene.goal = p, scene.hasGoal = true;
    };
    nearest(_field.pickups());
    if (!scene.hasGoal) nearest(_field.readyTurrets());

    Vec2 heading = Steering::Choose(scene, _heading, _sway).heading;
    const Vec2 moved = scene.hero - _lastHero;
    _lastHero = scene.hero;
    if (_unstickSeconds > 0) {
        _unstickSeconds -= dtSeconds;
        heading = _unstickHeading;
    } else if (heading.Length() > 0 && dtSeconds > 0 && moved.Length() / dtSeconds < kStuckMetresPerSecond) {
        _stuckSeconds += dtSeconds;
        if (_stuckSeconds > kStuckSeconds) {
            const float angle = _random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
            _unstickHeading = {std::cos(angle), std::sin(angle)};
            _unstickSeconds = kUnstickSeconds;
            _stuckSeconds = 0;
        }
    } else {
        _stuckSeconds = 0;
    }
    _heading = heading;
    input.SetControllerStick(_field.StickFor(heading));
}

}  // namespace app
