#include "app/autoplay/Steering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace app {

using platform::Vec2;

namespace {

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Metres from `p` to the box, 0 inside it.
float DistanceToBox(Vec2 p, const SteeringScene::Box& b) {
    const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    const float dz = std::max({b.min.y - p.y, 0.0f, p.y - b.max.y});
    return std::sqrt(dx * dx + dz * dz);
}

// Weights of the cost, in cost units per unit of what they measure. Only their ratios matter:
// an enemy at a metre outweighs everything but a wall underfoot and a blast.
constexpr float kEnemyPush = 6.0f;          // × weight / metres²
constexpr float kEnemyReachMetres = 14.0f;  // farther ones are ignored
constexpr float kHazardInside = 40.0f;      // standing in a blast or a cloud
constexpr float kHazardMarginMetres = 1.5f;
constexpr float kInsideObstacle = 1000.0f;
constexpr float kObstaclePush = 2.0f;       // / metres²
constexpr float kObstacleReachMetres = 3.0f;
constexpr float kMiddlePull = 0.012f;       // / metres² from the middle
constexpr float kGoalPull = 0.6f;           // / metre from the goal
constexpr float kKeepHeading = 0.25f;       // for running on as before
constexpr float kCircle = 0.35f;            // for running round the nearest enemy

}  // namespace

float Steering::Cost(const SteeringScene& scene, Vec2 point, bool calm) {
    float cost = 0;
    for (const auto& e : scene.enemies) {
        const float d = (point - e.centre).Length() - e.radius;
        if (d < kEnemyReachMetres) cost += e.weight * kEnemyPush / std::max(d * d, 0.09f);
    }
    for (const auto& h : scene.hazards) {
        const float reach = h.radius + kHazardMarginMetres;
        const float d = (point - h.centre).Length();
        if (d < reach) cost += kHazardInside * (1.5f - d / reach);
    }
    for (const auto& b : scene.obstacles) {
        const float d = DistanceToBox(point, b);
        if (d <= 0) cost += kInsideObstacle;
        else if (d < kObstacleReachMetres) cost += kObstaclePush / std::max(d * d, 0.04f);
    }
    const Vec2 fromMiddle = point - scene.middle;
    cost += kMiddlePull * Dot(fromMiddle, fromMiddle);
    if (calm && scene.hasGoal) cost += kGoalPull * (point - scene.goal).Length();
    return cost;
}

SteeringChoice Steering::Choose(const SteeringScene& scene, Vec2 previous, float sway) {
    SteeringChoice choice;
    choice.nearestEnemy = std::numeric_limits<float>::max();
    Vec2 nearest;
    for (const auto& e : scene.enemies) {
        const float d = (scene.hero - e.centre).Length() - e.radius;
        if (d < choice.nearestEnemy) choice.nearestEnemy = d, nearest = e.centre;
    }
    const bool calm = choice.nearestEnemy > kCalmMetres;
    // Round the nearest enemy, one way or the other as the sway says.
    Vec2 around;
    if (!scene.enemies.empty()) {
        const Vec2 away = scene.hero - nearest;
        const float length = away.Length();
        if (length > 1e-4f) around = Vec2{-away.y, away.x} * ((sway < 0 ? -1.0f : 1.0f) / length);
    }

    // Standing is an option: with nothing near and no goal the hero holds still and fires.
    float best = Cost(scene, scene.hero, calm);
    for (int i = 0; i < kHeadings; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kHeadings;
        const Vec2 heading{std::cos(angle), std::sin(angle)};
        const float cost = Cost(scene, scene.hero + heading * kLookAheadMetres, calm) -
                           kKeepHeading * Dot(heading, previous) - kCircle * Dot(heading, around);
        if (cost < best) best = cost, choice.heading = heading;
    }
    return choice;
}

}  // namespace app
