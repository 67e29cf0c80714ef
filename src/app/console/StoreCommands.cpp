/*
 * Reads and changes the world's stored integer settings through one command, whose first word
 * picks the action. Each branch pops its own words and refuses missing or extra ones before it
 * calls the store, so a mistyped command changes nothing. The actions get and has answer a value;
 * the others answer nullopt.
 */
#include "app/console/StoreCommands.h"

#include <string>

#include "app/console/CommandError.h"
#include "app/console/CommandNumbers.h"
#include "app/console/ConsoleCommand.h"
#include "platform/io/Store.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/World.h"

namespace app {

namespace {

using platform::Json;

// A word that does not parse throws here, before the caller's GetInt or SetInt runs.
int32_t StoredInteger(std::string_view word, std::string_view usage) {
    auto v = CommandNumbers::ParseInteger<int32_t>(word);
    if (!v) throw CommandError(std::string(usage) + ": expected a 32-bit integer, got " + CommandWords::Quote(word));
    return *v;
}

}  // namespace

std::optional<Console::Value> StoreCommands::Store(Console& console, ConsoleCommand& c) {
    CommandWords& words = c.words;
    const std::string_view action = words.Pop();
    platform::Store& store = console.world().store();
    if (action == "get") {
        const std::string_view key = words.Pop();
        const std::string_view fallback = words.Pop();
        if (key.empty()) throw CommandError("usage: store get KEY [DEFAULT]");
        words.ExpectEnd("store get KEY [DEFAULT]");
        // Without a default an absent key reads as 0, the same as a stored 0; `store has` tells
        // them apart. A default that is not an integer is an error even when the key exists.
        return Json(store.GetInt(key, fallback.empty() ? 0 : StoredInteger(fallback, "store get KEY [DEFAULT]")));
    }
    if (action == "set") {
        const std::string_view key = words.Pop();
        const std::string_view value = words.Pop();
        if (value.empty()) throw CommandError("usage: store set KEY VALUE");
        words.ExpectEnd("store set KEY VALUE");
        store.SetInt(key, StoredInteger(value, "store set KEY VALUE"));
        return std::nullopt;
    }
    if (action == "has") {
        const std::string_view key = words.Pop();
        if (key.empty()) throw CommandError("usage: store has KEY");
        words.ExpectEnd("store has KEY");
        return Json(store.HasKey(key));
    }
    if (action == "delete-all") {
        // The end check matters most here: "store delete-all KEY" is refused instead of wiping
        // every setting.
        words.ExpectEnd("store delete-all");
        store.DeleteAll();
        return std::nullopt;
    }
    if (action == "flush") {
        words.ExpectEnd("store flush");
        if (!store.Flush()) throw CommandError("store flush: settings not saved: " + store.error());
        return std::nullopt;
    }
    throw CommandError("usage: store get KEY [DEFAULT] | store set KEY VALUE | store has KEY | store delete-all | store flush");
}

}  // namespace app
