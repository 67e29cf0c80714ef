#include "weapons/PoolBullet.h"

#include <cmath>

#include "platform/io/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"
#include "weapons/Bullet.h"

namespace game {

std::vector<PoolBullet::BulletList> PoolBullet::TypeOfBullets;
uint32_t PoolBullet::_warned = 0;

namespace {

// Spawn points a pass of BulletInstan copies the bullet under: 0 for the laser and unknown kinds.
int SpawnPointsOf(TypeOfWeapon kind) {
    switch (kind) {
        case TypeOfWeapon::Pistol:
        case TypeOfWeapon::Revolver:
        case TypeOfWeapon::Raketa:
        case TypeOfWeapon::Tank:
        case TypeOfWeapon::OperatingBullet:
            return 1;
        case TypeOfWeapon::Plasma:
        case TypeOfWeapon::MachineGun:
        case TypeOfWeapon::GoonRaketa:
            return 2;
        case TypeOfWeapon::Laser:
            return 0;
    }
    return 0;
}

// Bullets one pass of BulletInstan makes per spawn point. Records and the 20 hero levels give at
// most 16; the bound only keeps a wild interval (a negative one from the console, or a stored
// hero level far past 20) from asking for millions, or for a float count that k += 1 can no
// longer pass.
constexpr int kMostBulletsPerPoint = 64;

// The passes `for (k = 0; k < amount; k += 1)` would make: ceil(amount) for a positive amount.
int BulletsPerPoint(float amount) {
    if (!(amount > 0)) return 0;
    if (amount >= static_cast<float>(kMostBulletsPerPoint)) return kMostBulletsPerPoint;
    return static_cast<int>(std::ceil(amount));
}

// The list of a kind, or null when the pool has no list for it.
PoolBullet::BulletList* ListOf(TypeOfWeapon kind) {
    const auto index = static_cast<int64_t>(kind);
    if (index < 0 || index >= static_cast<int64_t>(PoolBullet::TypeOfBullets.size())) return nullptr;
    return &PoolBullet::TypeOfBullets[static_cast<size_t>(index)];
}

bool InTable(TypeOfWeapon kind) {
    const auto index = static_cast<int64_t>(kind);
    return index >= 0 && index < PoolBullet::kListCount;
}

}  // namespace

// --- BulletList ---------------------------------------------------------------------------------

void PoolBullet::BulletList::push_back(const platform::Ref<Bullet>& bullet) {
    if (_count == _slots.size()) {
        // Unroll the ring into new storage, head first.
        std::vector<platform::Ref<Bullet>> grown(_slots.empty() ? 16 : _slots.size() * 2);
        for (size_t i = 0; i < _count; ++i) grown[i] = (*this)[i];
        _slots = std::move(grown);
        _head = 0;
    }
    _slots[(_head + _count) % _slots.size()] = bullet;
    ++_count;
}

void PoolBullet::BulletList::pop_front() {
    if (_count == 0) return;
    _slots[_head].Reset();
    _head = (_head + 1) % _slots.size();
    --_count;
}

void PoolBullet::BulletList::clear() {
    for (auto& slot : _slots) slot.Reset();
    _head = 0;
    _count = 0;
}

// --- Pool ---------------------------------------------------------------------------------------

void PoolBullet::Awake() { InitLink(); }

void PoolBullet::InitLink() {
    TypeOfBullets.clear();
    TypeOfBullets.resize(kListCount);
    _warned = 0;
}

void PoolBullet::PlayerEnterMode() { TypeOfBullets.clear(); }

void PoolBullet::WarnOnce(Warning warning, const char* line) {
    if (_warned & warning) return;
    _warned |= warning;
    platform::log::Debug("PoolBullet: {}", line);
}

void PoolBullet::BulletInstan(const WeaponSO& weaponSO, std::span<const platform::Ref<platform::Transform>> parent) {
    const int points = SpawnPointsOf(weaponSO.typeOfWeapon);
    const int bullets = BulletsPerPoint(weaponSO.amount());
    if (points == 0) {
        for (int k = 0; k < bullets; ++k) platform::log::Info("DefaultBulletInstan");
        return;
    }
    if (bullets == 0) return;
    BulletList* list = ListOf(weaponSO.typeOfWeapon);
    if (!list) {
        WarnOnce(kNoLists, "bullets made before the pool was set up (a level scene needs a PoolBullet); none made");
        return;
    }
    const platform::SceneObject* bulletTemplate = weaponSO.bullet.get();
    if (!bulletTemplate || !bulletTemplate->GetComponent<Bullet>()) {
        WarnOnce(kMissingTemplate, "the weapon record's bullet template is missing or carries no Bullet; none made");
        return;
    }
    platform::Transform* first = parent.size() > 0 ? parent[0].get() : nullptr;
    platform::Transform* second = points == 2 && parent.size() > 1 ? parent[1].get() : nullptr;
    if (!first || (points == 2 && !second) || !first->object().world()) {
        WarnOnce(kMissingSpawnPoint, "a weapon holder lacks a spawn point its kind needs; no bullets made");
        return;
    }
    platform::World& world = *first->object().world();
    for (int k = 0; k < bullets; ++k) {
        for (platform::Transform* point : {first, second}) {
            if (!point) continue;
            platform::SceneObject& copy = world.Instantiate(*bulletTemplate, &point->object());
            Bullet* bullet = copy.GetComponent<Bullet>();
            // Sized once here, so that arming the bullet later reuses the names' storage.
            bullet->_weaponSO = weaponSO;
            list->push_back(bullet);
        }
    }
}

void PoolBullet::BulletDeq(const WeaponSO& weaponSO, platform::Ref<platform::Transform> parent,
                           platform::Vec3 target) {
    if (!UIManager::PlayGame) return;
    if (!InTable(weaponSO.typeOfWeapon)) {
        WarnOnce(kKindOutOfTable, "a shot of a weapon kind outside the table; dropped");
        return;
    }
    BulletList* list = ListOf(weaponSO.typeOfWeapon);
    if (!list || list->empty()) return;
    Bullet* bullet = list->front().get();
    if (!bullet || bullet->destroyPending() || bullet->object().destroyPending()) {
        list->pop_front();
        return;
    }
    if (!parent) {
        WarnOnce(kMissingSpawnPoint, "a shot from a missing spawn point; dropped");
        return;
    }
    list->pop_front();
    platform::SceneObject& object = bullet->object();
    object.transform().SetLocalPosition(platform::Vec3::Zero());
    object.SetParent(nullptr, true);
    bullet->Target(weaponSO, parent, target);
    object.SetActive(true);
}

void PoolBullet::BulletEnq(const WeaponSO& weaponSO, Bullet& bullet, platform::Ref<platform::Transform> parent) {
    platform::SceneObject& object = bullet.object();
    object.SetActive(false);
    platform::Transform* point = parent.get();
    if (!point || point->object().destroyPending()) {
        // The shooter is gone: had the bullet been idle it would have gone with it. Kept, it
        // would hang at the world's origin and be fired from there.
        object.Destroy();
        return;
    }
    BulletList* list = ListOf(weaponSO.typeOfWeapon);
    if (!list) {
        WarnOnce(InTable(weaponSO.typeOfWeapon) ? kNoLists : kKindOutOfTable,
                 "a bullet came back to a list the pool does not have; not queued");
    } else {
        list->push_back(&bullet);
    }
    object.SetParent(&point->object(), true);
}

void PoolBullet::Clear() {
    for (TypeOfWeapon kind : {TypeOfWeapon::GoonRaketa, TypeOfWeapon::OperatingBullet})
        if (BulletList* list = ListOf(kind)) list->clear();
}

size_t PoolBullet::Count(int32_t kind) {
    if (kind < 0 || kind >= static_cast<int32_t>(TypeOfBullets.size())) return 0;
    return TypeOfBullets[static_cast<size_t>(kind)].size();
}

}  // namespace game
