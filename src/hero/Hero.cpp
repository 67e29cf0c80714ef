#include "hero/Hero.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "hero/CameraMove.h"
#include "hero/FloatingJoystick.h"
#include "platform/Haptics.h"
#include "platform/SceneObject.h"
#include "platform/Store.h"
#include "platform/World.h"
#include "round/UIManager.h"

namespace game {

using platform::Quat;
using platform::Vec3;

platform::Ref<Hero> Hero::Singleton;
ActionList Hero::DeadHero;

namespace {

// "Animation" values of the hero's controller.
constexpr int kAnimationVolley = 1;
constexpr int kAnimationRun = 2;
constexpr int kAnimationIdle = 10;

// The hero models are the first three children, but not in "curHero" order.
constexpr std::array<int, 3> kModelChildOfHero{0, 2, 1};

constexpr float kMaxTurnRadians = 2.0f;
constexpr float kMaxLengthChange = 1.0f;

// Turns `current` towards `target` by at most `maxRadians` and moves its length towards the
// target's by at most `maxLengthChange`; a zero vector on either side moves in a straight line.
Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxLengthChange) {
    const float lc = current.Length(), lt = target.Length();
    if (lc < 1e-6f || lt < 1e-6f) return platform::MoveTowards(current, target, maxLengthChange);
    const Vec3 a = current / lc, b = target / lt;
    const float angle = std::acos(std::clamp(a.Dot(b), -1.0f, 1.0f));
    Vec3 direction = b;
    if (angle > maxRadians) {
        Vec3 axis = a.Cross(b);
        if (axis.SqrLength() < 1e-12f) {  // opposite: turn about the vertical
            axis = std::fabs(a.y) > 0.99f ? Vec3::Right() : Vec3::Up();
        }
        direction = Quat::AngleAxis(maxRadians * platform::kRadToDeg, axis) * a;
    }
    return direction * (lc + std::clamp(lt - lc, -maxLengthChange, maxLengthChange));
}

}  // namespace

void Hero::Awake() {
    Singleton = this;
    platform::Store& store = world().store();
    _curHero = store.GetInt("curHero", 0);
    if (_curHero >= 0 && _curHero < static_cast<int>(kModelChildOfHero.size()))
        if (platform::SceneObject* model = object().GetChild(kModelChildOfHero[static_cast<size_t>(_curHero)]))
            model->SetActive(true);
    floatingValue.buffHealth(static_cast<float>(store.GetInt("HeroLevel", 0)) * 50.0f);
}

void Hero::Start() {
    script.cameraMove = CameraMove::Singleton;
    script.uiManager = UIManager::Singleton;
    _component.characterController = object().GetComponent<platform::CharacterController>();
    world().haptics().Initialise();
    _isControl = true;
    _healthValue = floatingValue.health();
}

void Hero::Update() {
    if (_isControl) Control();
}

void Hero::OnDisable() {
    // Hidden in a turret: the idle value is not sent again when the hero comes back.
    _numberAnimation = kAnimationIdle;
}

void Hero::Control() {
    FloatingJoystick* stick = script.floatingJoystick.get();
    const float h = stick ? stick->horizont() : 0.0f;
    const float v = stick ? stick->vertic() : 0.0f;
    _moveV = Vec3(-v, _moveV.y, h);

    platform::Transform& self = transform();
    platform::Transform* mount = ShownWeaponMount();
    Vec3 target;
    UIManager* ui = script.uiManager.get();

    if (_moveV.SqrLength() >= 1e-10f) {
        if (!isAttack) {
            _direct = RotateTowards(self.forward(), _moveV, kMaxTurnRadians, kMaxLengthChange);
        } else if (TargetPosition(target)) {
            _direct = target - self.position();
            if (mount) mount->SetRotation(Quat::LookRotation(_direct));
        }
        if (platform::CharacterController* cc = _component.characterController.get())
            cc->SimpleMove(_moveV * floatingValue.speedMove * 10.0f);
        const Vec3 p = self.position();
        self.SetPosition({p.x, 0.0f, p.z});
        if (mount) mount->SetRotation(Quat::LookRotation(_direct));
        SetAnimation(kAnimationRun);
        if (ui) ui->heroMove = true;
    } else {
        if (!isAttack) {
            SetAnimation(kAnimationIdle);
            if (mount) mount->SetLocalEulerAngles({-93.0f, 0.0f, 0.0f});
        } else if (TargetPosition(target)) {
            _direct = target - self.position();
            if (mount) mount->SetRotation(Quat::LookRotation(_direct));
            SetAnimation(kAnimationVolley);
        }
        if (ui) ui->heroMove = false;
    }
    self.SetRotation(Quat::LookRotation(_direct));
}

void Hero::SetAnimation(int value) {
    if (_numberAnimation == value) return;
    if (platform::Animator* animator = ShownAnimator()) animator->SetInteger("Animation", value);
    _numberAnimation = value;
}

platform::Animator* Hero::ShownAnimator() const {
    if (_curHero < 0 || _curHero >= static_cast<int>(_component.animator.size())) return nullptr;
    return _component.animator[static_cast<size_t>(_curHero)].get();
}

platform::Transform* Hero::ShownWeaponMount() const {
    if (_curHero < 0 || _curHero >= static_cast<int>(pointWeapon.size())) return nullptr;
    return pointWeapon[static_cast<size_t>(_curHero)].get();
}

bool Hero::TargetPosition(Vec3& /*out*/) const { return false; }

void Hero::Health(float amount) {
    if (!object().activeInHierarchy()) return;
    if (amount > 0) {
        _healthValue = std::min(_healthValue + amount, floatingValue.health());
    } else if (!immortal) {
        _healthValue += amount;
    }
    if (platform::Bar* bar = _amountHPBar.get()) bar->SetFill(_healthValue / floatingValue.health());
}

void Hero::DoDamage(float damage) {
    if (!UIManager::PlayGame) return;
    if (_healthValue > 0) {
        Health(damage);
        return;
    }
    _isControl = false;
    if (platform::Animator* animator = ShownAnimator()) animator->SetTrigger("Death");
    DeadHero.Invoke();
}

void Hero::ActiveControl(bool active) { _isControl = active; }

void Hero::BuffAttribute() {
    floatingValue.buffDamage += 1.0f;
    floatingValue.buffSpeedAttack += 0.01f;
    floatingValue._health += 50.0f;
}

void Hero::Components::Describe(platform::Describer<Components>& d) {
    d.Field("animator", &Components::animator).Field("characterController", &Components::characterController);
}

void Hero::Scripts::Describe(platform::Describer<Scripts>& d) {
    d.Field("floatingJoystick", &Scripts::floatingJoystick)
        .Field("cameraMove", &Scripts::cameraMove)
        .Field("uiManager", &Scripts::uiManager);
}

void Hero::FloatingValue::Describe(platform::Describer<FloatingValue>& d) {
    d.Field("_health", &FloatingValue::_health)
        .Field("speedMove", &FloatingValue::speedMove)
        .Field("timerCheckEnemy", &FloatingValue::timerCheckEnemy)
        .Field("buffDamage", &FloatingValue::buffDamage)
        .Field("buffSpeedAttack", &FloatingValue::buffSpeedAttack);
}

void Hero::Describe(platform::Describer<Hero>& d) {
    d.Field("_boom", &Hero::_boom)
        .Field("_amountHPBar", &Hero::_amountHPBar)
        .Field("_component", &Hero::_component)
        .Field("script", &Hero::script)
        .Field("floatingValue", &Hero::floatingValue)
        .Field("pointWeapon", &Hero::pointWeapon)
        .Field("isAttack", &Hero::isAttack)
        .Field("immortal", &Hero::immortal)
        .Field("_moveV", &Hero::_moveV)
        .Field("_direct", &Hero::_direct)
        .Field("_numberAnimation", &Hero::_numberAnimation)
        .Field("_healthValue", &Hero::_healthValue)
        .Field("_isControl", &Hero::_isControl);
    d.Operation("DoDamage", &Hero::DoDamage)
        .Operation("Health", &Hero::Health)
        .Operation("ActiveControl", &Hero::ActiveControl)
        .Operation("BuffAttribute", &Hero::BuffAttribute);
}

}  // namespace game
