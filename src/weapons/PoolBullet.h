#pragma once
// The shared bullet pool: one queue of idle bullets per weapon kind (index = TypeOfWeapon
// value), in a static table that outlives scenes. A PoolBullet object in each level scene
// rebuilds the table's twenty empty lists when it is created; weapon holders fill the list of
// their kind once as they set up (BulletInstan) and from then on only take bullets out
// (BulletDeq) and put them back (BulletEnq, by the bullet itself). Nothing is created or
// destroyed while playing; a shot with no idle bullet at hand is simply not made.
//
// The pool does not own its bullets: each idle bullet is a child of its holder's spawn point
// and goes with the holder, so a list may hold entries whose bullet is gone; they are dropped
// as they reach the head.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/WeaponSO.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace game {

class Bullet;

class PoolBullet final : public platform::Component {
public:
    static constexpr int kListCount = 20;  // kinds 9 to 19 keep empty lists

    // A queue of idle bullets, head first. A ring over storage that only grows, so taking and
    // returning bullets allocates nothing once the holders have set up.
    class BulletList {
    public:
        size_t size() const { return _count; }
        bool empty() const { return _count == 0; }
        const platform::Ref<Bullet>& front() const { return _slots[_head]; }
        const platform::Ref<Bullet>& operator[](size_t i) const { return _slots[(_head + i) % _slots.size()]; }
        void push_back(const platform::Ref<Bullet>& bullet);
        void pop_front();
        void clear();

    private:
        std::vector<platform::Ref<Bullet>> _slots;
        size_t _head = 0;
        size_t _count = 0;
    };

    // Empty (no lists) until a pool object sets it up; twenty lists after that.
    static std::vector<BulletList> TypeOfBullets;

    // The pool's set-up: drops the lists of an earlier scene and makes twenty empty ones.
    void Awake() override;
    static void InitLink();

    // The holders as they set up (the hero on equipping, turrets and Operating enemies before
    // their first frame, a Goon at the start of its rocket attack): (3 − intervalAttack) × 5
    // passes, rounded up, each copying the record's bullet under the first spawn point (and the
    // second for two-point kinds) and queueing the copies.
    static void BulletInstan(const WeaponSO& weaponSO, std::span<const platform::Ref<platform::Transform>> parent);
    // The firing holders: the head bullet of the record's kind leaves from the spawn point it
    // hangs under towards `target` (world position) and will come back under `parent`. Does
    // nothing outside a round, on an empty list or a destroyed head (which is dropped).
    static void BulletDeq(const WeaponSO& weaponSO, platform::Ref<platform::Transform> parent, platform::Vec3 target);
    // Bullet::ActiveSelf only: inactive again, queued in the list of the record's kind, under
    // `parent`.
    static void BulletEnq(const WeaponSO& weaponSO, Bullet& bullet, platform::Ref<platform::Transform> parent);
    // The game state at the boss wave and the next-level routine: empties the Goon and
    // Operating lists (the bullets themselves stay where they hang).
    static void Clear();
    // Start-up of the game, before the first scene: no lists at all.
    static void PlayerEnterMode();

    // Entries in list `kind` (destroyed ones not yet dropped included); 0 for a kind with no list.
    static size_t Count(int32_t kind);

private:
    // Programming errors the game survives; each is logged once per pool set-up.
    enum Warning : uint32_t { kNoLists = 1, kKindOutOfTable = 2, kMissingSpawnPoint = 4, kMissingTemplate = 8 };
    static void WarnOnce(Warning warning, const char* line);
    static uint32_t _warned;
};

}  // namespace game
