/*
 * Turns the hero weapon's parameters into JSON and back, with Describe as the one field list for
 * both directions. SetHero goes from a weapon record through the shared `hero` to the file, while
 * GetHero parses into a fresh record. Both ask FilePath at each call, so a changed folder or world
 * store takes effect at once.
 */
#include "core/Save.h"

#include "platform/io/Files.h"
#include "platform/io/Store.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace game {

Save::HeroParametr Save::hero;
std::filesystem::path Save::streamingAssetsDir;

namespace {

// Template names in the file resolve against the world's stored templates.
class TemplateNames final : public platform::ValueContext {
public:
    platform::SceneObject* FindObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const void> FindAsset(std::string_view type, std::string_view name) const override {
        if (type != platform::TemplateRef::kAssetType || !platform::World::HasCurrent()) return nullptr;
        const platform::SceneObject* t = platform::World::Current().FindTemplate(name);
        // The empty deleter leaves ownership with the world: the pointer does not keep the
        // template alive.
        return t ? std::shared_ptr<const void>(t, [](const void*) {}) : nullptr;
    }
};

}  // namespace

void Save::HeroParametr::Describe(platform::Describer<HeroParametr>& d) {
    d.Field("typeOfWeapon", &HeroParametr::typeOfWeapon);
    d.Field("bullet", &HeroParametr::bullet);
    d.Field("weapon", &HeroParametr::weapon);
    d.Field("damage", &HeroParametr::damage);
    d.Field("intervalAttack", &HeroParametr::intervalAttack);
    d.Field("amount", &HeroParametr::amount);
    d.Field("speedBullet", &HeroParametr::speedBullet);
}

std::filesystem::path Save::FilePath() {
    std::filesystem::path dir = streamingAssetsDir;
    if (dir.empty()) {
        std::filesystem::path data = platform::Store::DefaultDataDir();
        // With settings stored in save/, the file is looked for in the streaming-assets folder
        // inside save/.
        if (platform::World::HasCurrent() && !platform::World::Current().store().file().empty())
            data = platform::World::Current().store().file().parent_path();
        dir = data / platform::Files::kStreamingAssetsFolder;
    }
    return dir / kFileName;
}

Save::HeroParametr Save::GetHero() {
    const std::filesystem::path file = FilePath();
    const std::string text = platform::Files::ReadText(file);
    // Parsing with exceptions off yields a discarded value on bad text, which becomes a FieldError
    // naming the file.
    const platform::Json j = platform::Json::parse(text, nullptr, false);
    if (j.is_discarded()) throw platform::FieldError(file.string() + ": not JSON");
    HeroParametr out;
    try {
        platform::RecordInfoOf<HeroParametr>().ReadObject(&out, j, TemplateNames());
    } catch (platform::FieldError& e) {
        throw platform::FieldError(e.Under(file.string()));
    }
    return out;
}

void Save::SetHero(const WeaponSO& weaponSO) {
    // Copied first, because the write serialises `hero` and not weaponSO; if the write throws,
    // `hero` already holds the new values.
    CopyHeroParametr(weaponSO);
    platform::Files::WriteAtomic(FilePath(), platform::RecordInfoOf<HeroParametr>().WriteObject(&hero).dump());
}

void Save::CopyHeroParametr(const WeaponSO& weaponSO) {
    hero.typeOfWeapon = weaponSO.typeOfWeapon;
    hero.weapon = weaponSO.weapon;
    hero.bullet = weaponSO.bullet;
    hero.damage = weaponSO.damage;
    hero.intervalAttack = weaponSO.intervalAttack;
    hero.speedBullet = weaponSO.speedBullet;
    // Needs intervalAttack copied above: 0.5 seconds gives (3 - 0.5) * 5 = 12.5, 3 gives 0, and
    // longer intervals go negative.
    hero.amount = (3 - hero.intervalAttack) * 5;
}

}  // namespace game
