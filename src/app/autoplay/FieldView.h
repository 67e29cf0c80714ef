#pragma once
// What the arena shows this frame, as a player sees it: where the hero stands and its health
// number, the enemies (a boss by its health bar), the poison clouds and bombs to keep out of,
// the pickups, the turrets showing their boarding ring, the walls and obstacles, and how the
// camera turns the stick into ground directions. AutoplayBot reads it once a frame. Ground
// points are (x, z) in metres.

#include <optional>
#include <vector>

#include "app/autoplay/Steering.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class World;
}
namespace game {
class Bomb;
class Boost;
class Enemy;
class Hero;
class MinerBomb;
class Poison;
class SwapWeapon;
class Turret;
}  // namespace game

namespace app {

class FieldView {
public:
    // Refills the view; walls and obstacles are read again only when a new arena shows.
    void Read(const platform::World& world);

    bool heroShown() const { return _heroShown; }  // false while it rides a turret, or off a level
    std::optional<int> heroHealth() const { return _heroHealth; }  // its health number
    // The enemies, hazards, obstacles and middle for Steering; the hero and goal are the bot's.
    const SteeringScene& scene() const { return _scene; }
    const std::vector<platform::Vec2>& pickups() const { return _pickups; }
    const std::vector<platform::Vec2>& readyTurrets() const { return _readyTurrets; }
    // The stick's value that runs the hero along a unit ground heading, as the camera shows it:
    // right on the stick is right on the screen, up is away from the camera.
    platform::Vec2 StickFor(platform::Vec2 heading) const;

private:
    void ReadArena(const platform::World& world);

    platform::Ref<game::Hero> _hero;  // the arena is read again when this changes
    bool _heroShown = false;
    std::optional<int> _heroHealth;
    SteeringScene _scene;
    std::vector<platform::Vec2> _pickups;
    std::vector<platform::Vec2> _readyTurrets;
    platform::Vec2 _screenRight{1, 0}, _screenUp{0, 1};  // ground directions
    struct Buffers {  // kept between frames so that a frame allocates nothing once warm
        std::vector<game::Enemy*> enemies;
        std::vector<game::Poison*> clouds;
        std::vector<game::MinerBomb*> bombs;
        std::vector<game::Bomb*> barrels;
        std::vector<game::Boost*> boosts;
        std::vector<game::SwapWeapon*> swaps;
        std::vector<game::Turret*> turrets;
    } _buffers;
};

}  // namespace app
