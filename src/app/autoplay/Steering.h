#pragma once
// Where the bot runs in the arena: a choice among evenly spread headings, each scored at the
// point it would reach soon. Enemies push away (a boss harder), hazards (poison, bombs about to
// blow) push hard inside their reach, walls and obstacles push away near them, the arena's middle
// pulls a little so the horde never pins the hero in a corner, and a goal (a pickup, a turret)
// pulls once nothing is close. Called by AutoplayBot once a frame; pure, so tests drive it alone.

#include <vector>

#include "platform/math/Math.h"

namespace app {

// A ground-plane picture of the arena around the hero, in metres (x, z as Vec2).
struct SteeringScene {
    struct Circle {
        platform::Vec2 centre;
        float radius = 0;   // metres: the reach to keep out of, or the body's size
        float weight = 1;   // enemies: how much a body counts (a boss counts more)
    };
    struct Box {
        platform::Vec2 min, max;
    };
    platform::Vec2 hero;
    std::vector<Circle> enemies;
    std::vector<Circle> hazards;
    std::vector<Box> obstacles;  // walls included
    platform::Vec2 middle;       // of the arena
    bool hasGoal = false;
    platform::Vec2 goal;
};

struct SteeringChoice {
    platform::Vec2 heading;  // unit, or zero to stand
    float nearestEnemy = 0;  // metres; a large number when none is seen
};

class Steering {
public:
    static constexpr int kHeadings = 24;
    static constexpr float kLookAheadMetres = 2.5f;
    static constexpr float kCalmMetres = 7.0f;  // no enemy nearer: the goal may be taken

    // `previous` is last frame's heading (zero for none): turning back and forth costs a little,
    // so the hero runs smooth arcs round the horde. `sway` (−1..1) picks the way round when both
    // are alike, from the bot's seeded randomness.
    static SteeringChoice Choose(const SteeringScene& scene, platform::Vec2 previous, float sway);

    // The cost of standing at `point`: lower is better.
    static float Cost(const SteeringScene& scene, platform::Vec2 point, bool calm);
};

}  // namespace app
