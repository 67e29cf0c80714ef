#include "enemies/Enemy.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/CheckedMath.h"
#include "core/GameManager.h"
#include "core/dispatch/Action.h"
#include "core/dispatch/UpdateManager.h"
#include "enemies/Blood.h"
#include "hero/Hero.h"
#include "menus/Home.h"
#include "platform/media/Feedback.h"
#include "platform/media/SoundSource.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"

namespace game {

namespace {
constexpr float kIceSpeed = 0.5f;          // nav agent speed while slowed, metres per second
constexpr float kIcePlayback = 0.4f;       // animation playback while slowed
constexpr float kIceSeconds = 4.0f;
constexpr float kHitDelay = 0.5f;          // seconds at playback 1 before the hit lands
constexpr float kHitRecovery = 0.3f;       // seconds after the hit before the next countdown
constexpr float kHitReachSlack = 1.0f;     // metres beyond reach at which the hit still lands
constexpr float kFireDeathSeconds = 3.0f;  // burning before the object goes
constexpr float kNumberAboveMetres = 0.4f;  // over the top of the body, where a hit's number starts

// The enemies in the order the frame dispatcher calls them (the order they joined it), so that
// each call can ask ahead for the enemies a few calls later: a horde's records lie scattered,
// and reached one after the other every read would wait on memory. Only a hint: an order
// that no longer matches the dispatcher's costs speed, never a result. A leaver leaves a hole,
// and the holes are closed once they are half the order.
struct DispatchOrder {
    // The agent beside its enemy, so that asking for both reads nothing of the enemy first.
    struct Entry {
        platform::Ref<Enemy> enemy;
        platform::Ref<platform::NavAgent> agent;
    };
    std::vector<Entry> enemies;
    size_t holes = 0;
};

DispatchOrder& Order() {
    // Never destroyed: a world that outlives the statics still sends its enemies' OnDestroy here.
    static auto* order = new DispatchOrder;
    return *order;
}

// Calls ahead: far enough to cover a read from memory, near enough for the lines to stay.
constexpr size_t kPrefetchEnemies = 8;

// Where what happens to an enemy shows: over its body, else over its object.
platform::Vec3 Above(const platform::Collider* body, const platform::Transform& t) {
    if (body && body->enabled()) {
        const platform::Bounds b = body->bounds();
        return {b.center().x, b.max.y + kNumberAboveMetres, b.center().z};
    }
    return t.position() + platform::Vec3{0, 2, 0};
}
}  // namespace

void Enemy::OnEnable() { Hero::DeadHero.Add(Action::Bind<&Enemy::Death>(*this)); }

void Enemy::OnDisable() { Hero::DeadHero.Remove(Action::Bind<&Enemy::Death>(*this)); }

void Enemy::InitLink() {
    // Tougher every five levels and on every later map: F = 0.5 q + 1 + (mapID - 1). Worked in
    // 64 bits and double, so no level or map number the console can set overflows, and the
    // scaled health stays finite (an infinite one would empty the boss bar into NaN).
    const int64_t q = (static_cast<int64_t>(GameManager::Level) - 1) / 5;
    const double factor = 0.5 * static_cast<double>(q) + 1.0 + static_cast<double>(static_cast<int64_t>(Home::mapID) - 1);
    _floatingValue.health = CheckedMath::Scale(_floatingValue.health, factor);

    _hero = Hero::Singleton;
    _gameManager = GameManager::Singleton;
    _target = _hero ? &_hero->transform() : nullptr;
    platform::SceneObject* model = object().GetChild(0);
    _animator = model ? model->GetComponent<platform::Animator>() : nullptr;
    _navMeshAgent = object().GetComponent<platform::NavAgent>();
    _capsuleCollider = object().GetComponent<platform::Collider>();

    _maxHealth = _floatingValue.health;
    DispatchOrder& order = Order();
    if (UpdateManager::onUpdate.empty()) {  // a cleared dispatcher starts the order afresh
        order.enemies.clear();
        order.holes = 0;
    }
    _dispatchSlot = static_cast<uint32_t>(order.enemies.size());
    order.enemies.push_back({this, _navMeshAgent});
    UpdateManager::AddAction({Action::Bind<&Enemy::IntervalAttack>(*this)});
    _linked = true;
}

void Enemy::LeaveDispatchOrder() {
    DispatchOrder& order = Order();
    const size_t slot = _dispatchSlot;
    _dispatchSlot = UINT32_MAX;
    if (slot >= order.enemies.size() || order.enemies[slot].enemy.get() != this) return;
    order.enemies[slot] = {};
    if (++order.holes * 2 < order.enemies.size()) return;
    size_t kept = 0;
    for (const DispatchOrder::Entry& entry : order.enemies) {
        Enemy* e = entry.enemy.get();
        if (!e) continue;
        e->_dispatchSlot = static_cast<uint32_t>(kept);
        order.enemies[kept++] = entry;
    }
    order.enemies.resize(kept);
    order.holes = 0;
}

void Enemy::PrefetchLater() const {
    const std::vector<DispatchOrder::Entry>& order = Order().enemies;
    const size_t at = _dispatchSlot + kPrefetchEnemies;
    if (at >= order.size()) return;
    // From the reach to the agent's link: what the call reads of the enemy, in two lines or three.
    const auto* self = reinterpret_cast<const char*>(this);
    const auto from = static_cast<size_t>(reinterpret_cast<const char*>(&_floatingValue) - self);
    const auto to = static_cast<size_t>(reinterpret_cast<const char*>(&_navMeshAgent + 1) - self);
    order[at].enemy.Prefetch(from, to - from);
    // Of the agent, what follows its stop flag: the flag and the agent's place in the crowd.
    if (const platform::NavAgent* own = _navMeshAgent.get()) {
        const auto* agent = reinterpret_cast<const char*>(own);
        const auto stop = static_cast<size_t>(reinterpret_cast<const char*>(&own->isStopped) - agent);
        order[at].agent.Prefetch(stop, sizeof(platform::NavAgent) - stop);
    }
}

void Enemy::Start() {
    InitLink();
    if (auto* agent = _navMeshAgent.get()) agent->speed = _floatingValue.speedMove;
    if (auto* animator = _animator.get()) {
        animator->SetInteger("TypeOfEnemy", static_cast<int>(_typeOfWarrior));
        animator->speed = _floatingValue.speedAnimation;
    }
    _alive = true;
    _counterAttack = _floatingValue.intervalAttack;
    StartRoutine(CheckTarget());
    if (auto* ui = UIManager::Singleton.get()) ui->UpdateAmountEnemies();
}

platform::Routine Enemy::CheckTarget() {
    while (true) {
        co_await platform::WaitSeconds(_floatingValue.intervalUpdateTarget);
        if (!_alive) co_return;
        // Whatever sets EndRound (the console, today) ends every enemy at its next check.
        if (UIManager::EndRound) {
            Death();
            co_return;
        }
        platform::NavAgent* agent = _navMeshAgent.get();
        platform::Transform* target = _target.get();
        if (!agent || !target) continue;
        agent->SetDestination(target->position());
        if (!agent->remainingDistanceAtMost(_floatingValue.distanceToHero)) {
            _stopRun = false;
            if (auto* animator = _animator.get()) animator->SetFloat("Run", 1);
            if (agent->isStopped) agent->isStopped = false;
            _counterAttack = 0;
        }
    }
}

void Enemy::IntervalAttack() {
    PrefetchLater();
    if (!UIManager::PlayGame || !_alive || !_attack) return;
    platform::NavAgent* agent = _navMeshAgent.get();
    // The reach check first: most of a horde is out of reach, and it answers them cheaply.
    if (!agent || !agent->remainingDistanceAtMost(_floatingValue.distanceToHero) || !agent->hasPath()) return;
    if (!agent->isStopped) agent->isStopped = true;
    _counterAttack -= world().time().dt;
    if (_counterAttack <= 0) {
        Attack();
        return;
    }
    if (!_stopRun) {
        if (auto* animator = _animator.get()) animator->SetFloat("Run", 0);
        _stopRun = true;
    }
}

void Enemy::Attack() {
    _attack = false;
    if (auto* animator = _animator.get()) animator->SetFloat("Attack", _counterAttack);
    if (auto* target = _target.get()) transform().LookAt(target->position());
    StartRoutine(HeroDoDamage());
    _counterAttack = _floatingValue.intervalAttack;
}

platform::Routine Enemy::HeroDoDamage() {
    co_await platform::WaitSeconds(kHitDelay / _floatingValue.speedAnimation);
    platform::NavAgent* agent = _navMeshAgent.get();
    if (agent && agent->remainingDistanceAtMost(_floatingValue.distanceToHero + kHitReachSlack)) {
        if (auto* hero = _hero.get()) hero->DoDamage(-_floatingValue.damage);
    }
    co_await platform::WaitSeconds(kHitRecovery);
    _attack = true;
}

void Enemy::DoDamage(float amountDamage) {
    // A NaN amount would leave NaN hit points, which no later hit could bring to 0.
    if (!_alive || !(_floatingValue.health > 0) || std::isnan(amountDamage)) return;
    _floatingValue.health = CheckedMath::Sum(_floatingValue.health, -amountDamage);
    platform::Feedback& feel = world().feedback();
    feel.FlashObject(object().id());
    feel.ShowValue(Above(_capsuleCollider.get(), transform()), amountDamage, platform::Feedback::Tone::Hit);
    if (auto* animator = _animator.get()) animator->SetTrigger("Hit");  // the flinch
    if (_isBoss) {
        if (auto* bar = _hpBar.get()) bar->SetFill(_floatingValue.health / _maxHealth);
    }
    if (_floatingValue.health <= 0) Death();
}

void Enemy::Death() {
    if (!_alive) return;
    _alive = false;
    if (auto* agent = _navMeshAgent.get()) agent->isStopped = true;
    if (auto* collider = _capsuleCollider.get()) collider->SetEnabled(false);
    if (auto* blood = Blood::Singleton.get()) blood->InstantiateBlood(_typeOfWarrior, transform().position());
    world().feedback().ShowBurst(transform().position() + platform::Vec3{0, 1, 0});
    if (auto* cry = object().GetComponent<platform::SoundSource>()) cry->Play();  // the kind's death, authored on it
    object().Destroy();
}

void Enemy::OnDestroy() {
    // The gold flies to the counter as the kill pays it (a kill outside a round pays nothing).
    const UIManager* hud = UIManager::Singleton.get();
    const platform::Transform* counter = hud ? hud->_goldIcon.get() : nullptr;
    if (counter && UIManager::PlayGame && _floatingValue.gold > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "+%d", static_cast<int>(_floatingValue.gold));
        world().feedback().SendToken(transform().position() + platform::Vec3{0, 1, 0}, counter->object().id(), text);
    }
    if (auto* gm = _gameManager.get()) gm->DeadEnemy(_isBoss, _floatingValue.gold);
    if (auto* ui = UIManager::Singleton.get()) ui->UpdateAmountEnemies();
    if (_linked) {
        UpdateManager::RemoveAction({Action::Bind<&Enemy::IntervalAttack>(*this)});
        LeaveDispatchOrder();
    }
}

void Enemy::ExplosionIce() { StartRoutine(Ice()); }

platform::Routine Enemy::Ice() {
    if (auto* agent = _navMeshAgent.get()) agent->speed = kIceSpeed;
    if (auto* animator = _animator.get()) animator->speed = kIcePlayback;
    co_await platform::WaitSeconds(kIceSeconds);
    if (auto* agent = _navMeshAgent.get()) agent->speed = _floatingValue.speedMove;
    if (auto* animator = _animator.get()) animator->speed = _floatingValue.speedAnimation;
}

void Enemy::Fire() { StartRoutine(FireDeath()); }

platform::Routine Enemy::FireDeath() {
    if (!_alive || _immortal) co_return;
    if (auto* fire = _fire.get()) fire->Play();
    if (_isBoss) co_return;
    if (auto* animator = _animator.get()) animator->SetTrigger("Ultimate");
    world().feedback().ShowBurst(transform().position() + platform::Vec3{0, 1, 0});
    if (auto* cry = object().GetComponent<platform::SoundSource>()) cry->Play();
    _alive = false;
    if (auto* agent = _navMeshAgent.get()) agent->isStopped = true;
    if (auto* collider = _capsuleCollider.get()) collider->SetEnabled(false);
    co_await platform::WaitSeconds(kFireDeathSeconds);
    object().Destroy();
}

void Enemy::FloatingValue::Describe(platform::Describer<FloatingValue>& d) {
    d.Field("health", &FloatingValue::health).Positive()
        .Field("damage", &FloatingValue::damage).NotNegative()
        .Field("intervalAttack", &FloatingValue::intervalAttack).Positive()
        .Field("intervalUpdateTarget", &FloatingValue::intervalUpdateTarget).Positive()
        .Field("speedMove", &FloatingValue::speedMove).NotNegative()
        .Field("distanceToHero", &FloatingValue::distanceToHero).NotNegative()
        .Field("speedAnimation", &FloatingValue::speedAnimation).NotNegative()
        .Field("gold", &FloatingValue::gold).NotNegative();
}

void Enemy::Describe(platform::Describer<Enemy>& d) {
    d.Field("_typeOfWarrior", &Enemy::_typeOfWarrior)
        .Field("_floatingValue", &Enemy::_floatingValue)
        .Field("_fire", &Enemy::_fire)
        .Field("_hpBar", &Enemy::_hpBar)
        .Field("_isBoss", &Enemy::_isBoss)
        .Field("_immortal", &Enemy::_immortal)
        .Field("_hero", &Enemy::_hero)
        .Field("_gameManager", &Enemy::_gameManager)
        .Field("_target", &Enemy::_target)
        .Field("_capsuleCollider", &Enemy::_capsuleCollider)
        .Field("_navMeshAgent", &Enemy::_navMeshAgent)
        .Field("_animator", &Enemy::_animator)
        .Field("_counterAttack", &Enemy::_counterAttack)
        .Field("_maxHealth", &Enemy::_maxHealth)
        .Field("_alive", &Enemy::_alive)
        .Field("_stopRun", &Enemy::_stopRun)
        .Field("_attack", &Enemy::_attack);
    d.Property<bool>(
        "isBoss", [](const Enemy& e) { return e.isBoss(); },
        [](Enemy&, bool) { throw platform::FieldError("isBoss is read-only"); });
    d.Operation("DoDamage", &Enemy::DoDamage)
        .Operation("ExplosionIce", &Enemy::ExplosionIce)
        .Operation("Fire", &Enemy::Fire)
        .Operation("Death", &Enemy::Death);
}

}  // namespace game
