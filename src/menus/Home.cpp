/*
 * Brings the home screen up from the stored settings and answers its buttons. Start copies the
 * gold, sound and vibration settings into the statics that other code reads, then draws them. Left
 * and Right move mapID and redraw through ShowMap, and PlayGame loads the scene of that number
 * unless Locked refuses it. Each of the two switches changes its flag, icon and stored value
 * together, so the next Start reads back what was last shown.
 */
#include "menus/Home.h"

#include <string>

#include "core/GameManager.h"
#include "core/StoredSettings.h"
#include "menus/TipsManager.h"
#include "platform/io/Log.h"
#include "platform/io/Store.h"
#include "platform/media/Audio.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "services/MineSDKManager.h"

namespace game {

// Static, so the choice outlives this component when PlayGame loads a level; Start puts it back to
// the first map.
int32_t Home::mapID = 1;

namespace {

constexpr int32_t kFirstMap = 1;
constexpr int32_t kLastMap = 3;

constexpr const char* kVibrationOn = "Icon/UI/VibrationOn";
constexpr const char* kVibrationOff = "Icon/UI/VibrationOff";
constexpr const char* kSoundOn = "Icon/UI/SoundOn";
constexpr const char* kSoundOff = "Icon/UI/SoundOff";
constexpr const char* kLockedTip = "未解锁";

void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
    if (auto* o = object.get()) o->SetActive(active);
}

}  // namespace

void Home::Describe(platform::Describer<Home>& d) {
    d.Field("_images", &Home::_images);
    d.Field("popSetting", &Home::popSetting);
    d.Field("mapSprite", &Home::mapSprite);
    d.Field("img", &Home::img);
    d.Field("_lock", &Home::_lock);
    d.Field("coinText", &Home::coinText);
    d.Field("NoviceGuide", &Home::NoviceGuide);
    d.Operation("OnSetting", &Home::OnSetting);
    d.Operation("PlayGame", &Home::PlayGame);
    d.Operation("VibrationSetting", &Home::VibrationSetting);
    d.Operation("SoundSetting", &Home::SoundSetting);
    d.Operation("Left", &Home::Left);
    d.Operation("Right", &Home::Right);
}

void Home::Start() {
    platform::Store& store = world().store();
    // Until the guide has been finished every start is a first start, from a clean slate.
    if (!store.HasKey(StoredSettings::NoviceGuide)) {
        store.DeleteAll();
        SetActive(NoviceGuide, true);
    }
    // A round given up from the pause pop-up leaves time frozen; the home screen gives it back.
    world().time().scale = 1;
    // Must follow the wipe above, so that a first start finds no key and receives the starting
    // gold. The test is for the key, not the amount, so a player who has spent down to 0 is not
    // topped up.
    if (!store.HasKey(StoredSettings::Coin)) store.SetInt(StoredSettings::Coin, StoredSettings::kHomeScreenCoin);
    mapID = kFirstMap;
    GameManager::Level = 0;
    UIManager::Sounds = StoredSettings::ReadBool(store, StoredSettings::Sounds, StoredSettings::kSoundsDefault == 1);
    // The volume follows the same reading as the flag and the icon, so a stored value other
    // than 0 or 1 cannot leave the sound playing under an "off" switch.
    world().audio().SetMasterVolume(UIManager::Sounds ? 1.0f : 0.0f);
    UIManager::Vibration =
        StoredSettings::ReadBool(store, StoredSettings::Vibration, StoredSettings::kVibrationDefault == 1);
    ShowVibration(UIManager::Vibration);
    ShowSound(UIManager::Sounds);
    const int32_t coin = store.GetInt(StoredSettings::Coin, StoredSettings::kCoinDefault);
    if (auto* text = coinText.get()) text->text = std::to_string(coin);
    // The shop checks prices against this balance, not the text or the store, so it has to match
    // the number just drawn.
    GameManager::SetGold(coin);
    MineSDKManager::Instance().ShowBanner("0");
}

void Home::OnSetting() {
    if (auto* pop = popSetting.get()) pop->SetActive(!pop->activeSelf());
}

void Home::PlayGame() {
    if (Locked()) {
        if (auto* tips = TipsManager::Instance.get()) tips->Show(kLockedTip);
        return;
    }
    world().RequestLoadScene(mapID);
}

void Home::VibrationSetting() {
    const bool on = !UIManager::Vibration;
    UIManager::Vibration = on;
    ShowVibration(on);
    StoredSettings::WriteBool(world().store(), StoredSettings::Vibration, on);
    world().store().Flush();
    platform::log::Info("Vibration {}", on);
}

void Home::SoundSetting() {
    const bool on = !UIManager::Sounds;
    ShowSound(on);
    // Mutes through the master volume and leaves SetVolume alone, so the level chosen on the
    // SoundVolume slider is back unchanged when sound is turned on again.
    world().audio().SetMasterVolume(on ? 1.0f : 0.0f);
    UIManager::Sounds = on;
    StoredSettings::WriteBool(world().store(), StoredSettings::Sounds, on);
    world().store().Flush();
}

void Home::Left() {
    // The choice stops at either end and does not wrap round.
    if (mapID == kFirstMap) return;
    --mapID;
    ShowMap();
}

void Home::Right() {
    if (mapID == kLastMap) return;
    ++mapID;
    ShowMap();
}

void Home::ShowMap() {
    // Maps count from 1 and sprites from 0, so map 3 shows mapSprite[2]. If the list is too short
    // the previous picture stays, but the lock is still updated.
    const auto index = static_cast<size_t>(mapID - 1);
    if (auto* picture = img.get(); picture && index < mapSprite.size()) picture->sprite = mapSprite[index];
    SetActive(_lock, Locked());
}

// The stored value is the highest open map counted from 0. With 1 stored, map 2 is open (1 < 1 is
// false) and map 3 is locked (1 < 2).
bool Home::Locked() const {
    return world().store().GetInt(StoredSettings::Map, StoredSettings::kMapDefault) < mapID - 1;
}

void Home::ShowVibration(bool on) {
    if (auto* v = _images.vibrat.get()) v->sprite = on ? kVibrationOn : kVibrationOff;
}

void Home::ShowSound(bool on) {
    if (auto* a = _images.audio.get()) a->sprite = on ? kSoundOn : kSoundOff;
}

}  // namespace game
