#pragma once
// The hero-weapon parameter file "JSON.json" in the streaming-assets folder: one JSON object
// of HeroParametr's fields. Nothing in play reads it back (the hero's weapon comes from the
// weapon records and "HeroLevel"); it is kept for tools and later launches.

#include <filesystem>

#include "data/WeaponSO.h"
#include "platform/scene/Describable.h"
#include "platform/scene/TemplateRef.h"

namespace game {

class Save {
public:
    Save() = delete;

    struct HeroParametr {
        TypeOfWeapon typeOfWeapon{};
        platform::TemplateRef bullet;  // written as the template's name
        platform::TemplateRef weapon;
        float damage = 0;          // per bullet
        float intervalAttack = 0;  // seconds between shots
        float amount = 0;          // (3 - intervalAttack) * 5
        float speedBullet = 0;
        static void Describe(platform::Describer<HeroParametr>& d);
    };

    static constexpr const char* kFileName = "JSON.json";

    // A new record parsed from the whole file; `hero` is untouched. Throws platform::FileError
    // naming the path when the file is missing or unreadable (reading never creates it), and
    // platform::FieldError when its content is not such a record.
    static HeroParametr GetHero();
    // Copies the record into `hero` and writes `hero` over the whole file (atomically: a crash
    // leaves the old file or the new one). Throws platform::FileError when it cannot be written.
    static void SetHero(const WeaponSO& weaponSO);

    // The file: the streaming-assets folder of the data folder the stored settings live in
    // (the app's --data-dir), unless a folder was given here.
    static std::filesystem::path FilePath();
    static void SetStreamingAssetsDir(std::filesystem::path dir) { streamingAssetsDir = std::move(dir); }

    static const HeroParametr& Hero() { return hero; }

private:
    static void CopyHeroParametr(const WeaponSO& weaponSO);

    static HeroParametr hero;
    static std::filesystem::path streamingAssetsDir;  // empty: derived from the stored settings' folder
};

}  // namespace game
