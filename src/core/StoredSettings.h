#pragma once
// The keys of the stored settings and the default each reader passes for a missing key. Every
// value is a 32-bit integer; booleans are 1 and 0 and read back as true exactly when 1.

#include <string_view>

#include "platform/io/Store.h"

namespace game {

struct StoredSettings {
    static constexpr std::string_view Coin = "Coin";  // the balance; written by GameManager::SetGold
    static constexpr std::string_view Vibration = "Vibration";
    static constexpr std::string_view Sounds = "Sounds";
    static constexpr std::string_view Map = "Map";  // maps unlocked beyond the first
    static constexpr std::string_view curHero = "curHero";
    static constexpr std::string_view curWeapon = "curWeapon";
    static constexpr std::string_view Hero1 = "Hero1";
    static constexpr std::string_view Hero2 = "Hero2";
    static constexpr std::string_view Weapon1 = "Weapon1";
    static constexpr std::string_view Weapon2 = "Weapon2";
    static constexpr std::string_view Architecture[5] = {"", "Architecture1", "Architecture2", "Architecture3",
                                                         "Architecture4"};  // by turret id 1..4
    static constexpr std::string_view HeroLevel = "HeroLevel";
    static constexpr std::string_view NoviceGuide = "NoviceGuide";  // presence only
    static constexpr std::string_view Logo = "Logo";                // never read

    static constexpr int kCoinDefault = 0;
    static constexpr int kVibrationDefault = 1;
    static constexpr int kSoundsDefault = 1;
    static constexpr int kMapDefault = 0;
    static constexpr int kHeroLevelMax = 20;
    static constexpr int kBoughtValue = 1;
    static constexpr int kHomeScreenCoin = 500;  // the balance a fresh store starts with
    static constexpr int kLoggedIn = 100;
    static constexpr int kLoggedOut = 0;

    // A stored boolean: true exactly when the stored value is 1.
    static bool ReadBool(const platform::Store& store, std::string_view key, bool defaultValue) {
        return store.GetInt(key, defaultValue ? 1 : 0) == 1;
    }
    static void WriteBool(platform::Store& store, std::string_view key, bool value) { store.SetInt(key, value ? 1 : 0); }
};

}  // namespace game
