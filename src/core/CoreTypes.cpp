/*
 * Publishes the frame dispatcher and the shared game state through the registry, so that the
 * console can reach them by name. Values cross as platform::Json: the getters written here read
 * the live state at each call, and an entry given no setter is read-only. The one operation takes
 * its argument as raw text, which is split into words, decoded by the same codecs as the fields
 * and passed to the scene's GameManager.
 */
#include "core/CoreTypes.h"

#include <sstream>
#include <string>

#include "core/GameManager.h"
#include "core/dispatch/UpdateManager.h"
#include "data/Content.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/ValueCodecs.h"

namespace game {

namespace {

// "BOSS GOLD", e.g. "false 5": the two arguments of DeadEnemy as typed on the console.
void CallDeadEnemy(std::string_view argument) {
    std::istringstream words{std::string(argument)};
    std::string bossWord, goldWord, extra;
    words >> bossWord >> goldWord;
    // Exactly two words pass: "false" alone leaves goldWord empty, and "false 5 x" fills extra;
    // both are refused.
    if (bossWord.empty() || goldWord.empty() || (words >> extra))
        throw platform::FieldError("expected BOSS GOLD (true or false, then a whole number)");
    // The codecs ask for a context that resolves object names. A bool and a number name no object,
    // so a lookup that finds nothing is enough.
    struct NoNames final : platform::ValueContext {
        platform::SceneObject* FindObject(std::string_view) const override { return nullptr; }
    } none;
    bool isBoss = false;
    int32_t gold = 0;
    platform::Codec<bool>::Read(platform::ParseArgument(bossWord), isBoss, none);
    platform::Codec<int32_t>::Read(platform::ParseArgument(goldWord), gold, none);
    // Looked up at each call, since every level scene's GameManager puts itself into Singleton in
    // Awake. Outside a round the call still succeeds but counts nothing, because DeadEnemy returns
    // early.
    GameManager* manager = GameManager::Singleton.get();
    if (!manager) throw platform::FieldError("no GameManager in the scene");
    manager->DeadEnemy(isBoss, gold);
}

}  // namespace

void RegisterCoreTypes(data::Content& /*content*/) {
    auto& registry = platform::Registry::Instance();
    registry.AddComponent<UpdateManager>("UpdateManager");
    registry.AddComponent<GameManager>("GameManager");

    // Registered by address: these are plain variables with no store write tied to a change,
    // unlike the gold balance below.
    registry.AddStatic("GameManager.Level", &GameManager::Level);
    registry.AddStatic("GameManager.Coin", &GameManager::Coin);
    registry.AddStatic("GameManager.PriceNextMap", &GameManager::PriceNextMap);
    registry.AddStatic("GameManager.PriceUpgradeHero", &GameManager::PriceUpgradeHero);

    // Through the property, so that a console write stores and flushes "Coin" like any other.
    platform::StaticInfo gold;
    gold.name = "GameManager.Gold";
    gold.get = [] { return platform::Json(GameManager::Gold()); };
    gold.set = [](const platform::Json& j) {
        struct NoNames final : platform::ValueContext {
            platform::SceneObject* FindObject(std::string_view) const override { return nullptr; }
        } none;
        // Decoded into a local first, so a value the codec refuses by throwing leaves both the
        // balance and the stored key as they were.
        int32_t value = 0;
        platform::Codec<int32_t>::Read(j, value, none);
        GameManager::SetGold(value);
    };
    registry.AddStatic(std::move(gold));

    // Read-only: the scene's GameManager by object path, or null outside a level scene.
    platform::StaticInfo singleton;
    singleton.name = "GameManager.Singleton";
    singleton.get = [] { return platform::Codec<platform::Ref<GameManager>>::Write(GameManager::Singleton); };
    registry.AddStatic(std::move(singleton));

    // Read-only: how many handlers listen (the level HUD, once it is enabled).
    platform::StaticInfo listeners;
    listeners.name = "GameManager.AllDeathEnemy";
    listeners.get = [] { return platform::Json(GameManager::AllDeathEnemy.size()); };
    registry.AddStatic(std::move(listeners));

    platform::StaticInfo subscribers;
    subscribers.name = "UpdateManager.onUpdate";
    subscribers.get = [] { return platform::Json(UpdateManager::onUpdate.size()); };
    registry.AddStatic(std::move(subscribers));

    platform::StaticOperationInfo deadEnemy;
    deadEnemy.name = "GameManager.DeadEnemy";
    deadEnemy.takesArgument = true;
    deadEnemy.call = [](std::string_view argument) -> platform::Json {
        CallDeadEnemy(argument);
        // DeadEnemy has no result, so the answer is JSON null.
        return nullptr;
    };
    registry.AddOperation(std::move(deadEnemy));
}

}  // namespace game
