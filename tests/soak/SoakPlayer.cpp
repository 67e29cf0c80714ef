#include "soak/SoakPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace soak {

namespace {

// Seconds of play; a round longer than this is left by reloading. A first level's wave takes
// most of a minute to place, so rounds run past the minute marks: a reading comes at the first
// round start after each mark, and the soak simply plays on until it has them all.
constexpr double kRoundLimitSeconds = 150.0;
constexpr double kTickSeconds = 0.25;        // between two looks at the field
constexpr double kSettleSeconds = 0.5;       // after a load: the hero has its weapon
constexpr double kPanelSeconds = 6.0;        // the won or lost panel, its tally and buttons
constexpr int kLevels = 3;                   // wave records of map 1
constexpr int kLosingRoundEvery = 4;
constexpr int kBulletKinds = 20;             // lists of the bullet pool
constexpr float kFiringRange = 8.0f;         // a little inside the hero's 10 units
constexpr float kTooClose = 4.0f;
constexpr int kUltimateCrowd = 3;            // enemies within firing range worth a blast

bool Active(const nlohmann::json& found) { return found.value("active", false); }

}  // namespace

std::vector<SoakSample> SoakPlayer::Play(int minutes) {
    std::vector<SoakSample> samples;
    double nextMark = 0;
    for (;;) {
        const bool reading = Clock() >= nextMark;
        StartRound(reading ? 0 : _round % kLevels);
        if (reading) {
            samples.push_back(Read());
            if (static_cast<int>(samples.size()) > minutes) return samples;
            while (nextMark <= Clock()) nextMark += 60.0;
        }
        const Outcome o = PlayRound(_round % kLosingRoundEvery == kLosingRoundEvery - 1);
        ++(o == Outcome::Won ? _tally.won : o == Outcome::Lost ? _tally.lost : _tally.cut);
        ++_round;
    }
}

void SoakPlayer::StartRound(int level) {
    _arena.Value("stick 0 0");
    // Each round starts at its own level straight from the map, not through the home screen's
    // level reset, so the wave number goes with the level.
    _arena.Value("set UIManager.LevelText " + std::to_string(level + 1));
    _arena.Value("set GameManager.Level " + std::to_string(level));
    _arena.Value("load 1");
    _arena.Value("advance " + std::to_string(kSettleSeconds));
}

SoakPlayer::Outcome SoakPlayer::PlayRound(bool toLose) {
    _arena.Value("call UIManager.TapToStart");
    if (toLose) _arena.Value("call HeroTurret.IsCheck false");
    _ultimateUsed = false;
    const double start = Clock();
    while (_arena.Value("get UIManager.PlayGame").get<bool>()) {
        if (Clock() - start > kRoundLimitSeconds) return Outcome::Cut;
        Steer(toLose);
        _arena.Value("advance " + std::to_string(kTickSeconds));
    }
    _arena.Value("stick 0 0");
    _arena.Value("advance " + std::to_string(kPanelSeconds));
    if (Active(_arena.Value("find win"))) return Outcome::Won;
    if (Active(_arena.Value("find finish"))) return Outcome::Lost;
    return Outcome::Cut;
}

void SoakPlayer::Steer(bool toLose) {
    const nlohmann::json hero = _arena.Value("find Hero")["position"];
    if (!hero.is_array()) return;
    const float hx = hero[0].get<float>();
    const float hz = hero[2].get<float>();
    float bestDistance = INFINITY;
    float dx = -hx;  // with nobody in sight, back towards the middle of the arena
    float dz = -hz;
    const nlohmann::json enemies = _arena.Value("list Enemy");
    _peakEnemies = std::max<int64_t>(_peakEnemies, static_cast<int64_t>(enemies.size()));
    int near = 0;
    for (const nlohmann::json& e : enemies) {
        if (!e.value("active", false)) continue;
        const float ex = e["position"][0].get<float>() - hx;
        const float ez = e["position"][2].get<float>() - hz;
        const float d = std::hypot(ex, ez);
        if (d < kFiringRange) ++near;
        if (d < bestDistance) {
            bestDistance = d;
            dx = ex;
            dz = ez;
        }
    }
    if (!toLose && !_ultimateUsed && near >= kUltimateCrowd) {
        _arena.Value("call Hero.Ultimate");
        _ultimateUsed = true;
    }
    const float length = std::hypot(dx, dz);
    if (length < 1.0f) {
        _arena.Value("stick 0 0");
        return;
    }
    dx /= length;
    dz /= length;
    if (!toLose && bestDistance < kFiringRange) {
        // Within firing range: circle the nearest enemy, drifting away when it comes close.
        const float side = (_round % 2 == 0) ? 1.0f : -1.0f;
        const float away = bestDistance < kTooClose ? -1.0f : 0.0f;
        const float sx = -dz * side + dx * away;
        const float sz = dx * side + dz * away;
        dx = sx;
        dz = sz;
    }
    // The camera looks along -x: the stick's horizontal moves the hero along +z, its vertical
    // along -x.
    _arena.Value("stick " + std::to_string(dz) + " " + std::to_string(-dx));
}

SoakSample SoakPlayer::Read() {
    SoakSample s;
    s.simulatedSeconds = Clock();
    s.residentKiB = _arena.residentKiB();
    const nlohmann::json counts = _arena.Value("get runtime.counts");
    s.objects = counts["objects"].get<int64_t>();
    s.handles = counts["handles"].get<int64_t>();
    s.routines = counts["routines"].get<int64_t>();
    s.tweens = counts["tweens"].get<int64_t>();
    s.colliders = counts["colliders"].get<int64_t>();
    s.spareColliders = counts["spareColliders"].get<int64_t>();
    s.bodies = counts["bodies"].get<int64_t>();
    s.agents = counts["agents"].get<int64_t>();
    s.subscribers = _arena.Value("get GameManager.AllDeathEnemy").get<int64_t>() +
                    _arena.Value("get UpdateManager.onUpdate").get<int64_t>();
    s.peakEnemies = _peakEnemies;
    _peakEnemies = 0;
    s.bullets = _arena.Value("count Bullet").get<int64_t>();
    for (int kind = 0; kind < kBulletKinds; ++kind)
        s.queuedBullets += _arena.Value("get PoolBullet.count " + std::to_string(kind)).get<int64_t>();
    return s;
}

double SoakPlayer::Clock() { return _arena.Value("get time.realtime").get<double>(); }

}  // namespace soak
