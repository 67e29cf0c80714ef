/*
 * Folds the state of a world into one number by feeding value after value through a single running
 * hash. Of walks the objects and their registered components, then the game's static numbers and
 * the stored settings. HashHealth goes down through a field's JSON and feeds the numbers under a
 * health name. Each value is mixed into the result of those before it, so the order of the calls
 * is part of the hash.
 */
#include "app/replay/StateHash.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/io/Store.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace app {

namespace {

// 64-bit FNV-1a: stable across builds and hosts, which std::hash is not.
class Fnv {
public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) _h = (_h ^ p[i]) * 0x100000001b3ull;
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Text(std::string_view s) {
        // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
        // "bc" would otherwise feed the same bytes.
        Int(static_cast<int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    // Millimetres (or thousandths of a point of health): -0 and 0 hash alike, and so does
    // every non-finite value of one kind.
    void Quantised(double v) {
        if (std::isnan(v)) return Int(INT64_MIN);
        if (std::isinf(v)) return Int(v > 0 ? INT64_MAX : INT64_MIN + 1);
        // The clamp keeps finite values inside int64_t, where llround is defined, and clear of the
        // three marks above: 0.0014 becomes 1, and 1e300 becomes 9.0e18.
        Int(std::llround(std::clamp(v * 1000.0, -9.0e18, 9.0e18)));
    }
    uint64_t value() const { return _h; }

private:
    uint64_t _h = 0xcbf29ce484222325ull;
};

bool NamesHealth(std::string_view name) {
    static constexpr std::string_view kWord = "health";
    if (name.size() < kWord.size()) return false;
    // "maxHealth" matches at i = 3, the last start that still leaves six letters.
    for (size_t i = 0; i + kWord.size() <= name.size(); ++i) {
        bool same = true;
        for (size_t k = 0; k < kWord.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(name[i + k])) == kWord[k];
        if (same) return true;
    }
    return false;
}

// The numbers of a described field that lie under a name of health, at any depth (a nested
// record such as a tuning block holds the maximum).
void HashHealth(Fnv& h, const platform::Json& j, bool underHealth) {
    if (j.is_number() && underHealth) return h.Quantised(j.get<double>());
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            const bool health = underHealth || NamesHealth(key);
            // A plain value outside health is dropped, but an object or array is still searched:
            // {"tuning": {"speed": 5, "maxHealth": 100}} feeds "maxHealth" and 100000, not
            // "tuning" or "speed".
            if (!health && !value.is_structured()) continue;
            if (health) h.Text(key);
            HashHealth(h, value, health);
        }
    } else if (j.is_array()) {
        for (const auto& value : j) HashHealth(h, value, underHealth);
    }
}

}  // namespace

uint64_t StateHash::Of(platform::World& world) {
    Fnv h;
    h.Int(world.activeScene());
    const auto& registry = platform::Registry::Instance();
    for (const platform::SceneObject* o : world.objects()) {
        if (o->destroyPending()) continue;
        h.Text(o->name());
        h.Int(o->activeSelf() ? 1 : 0);
        const platform::Vec3 p = o->transform().position();
        h.Quantised(p.x), h.Quantised(p.y), h.Quantised(p.z);
        for (const auto& c : o->components()) {
            const platform::ComponentInfo* info = registry.FindComponent(std::type_index(typeid(*c)));
            if (!info) continue;
            for (const platform::FieldInfo& f : info->fields) {
                const bool health = NamesHealth(f.name);
                // A record may hold health deeper down, so it is read even when its own name says
                // nothing of it.
                if (!health && !f.record) continue;
                const platform::Json value = f.get(c.get());
                if (health) h.Text(f.name);
                HashHealth(h, value, health);
            }
        }
    }
    h.Int(game::GameManager::Gold());
    h.Int(game::GameManager::Coin);
    h.Int(game::GameManager::Level);
    for (const auto& [key, value] : world.store().values()) {
        h.Text(key);
        h.Int(value);
    }
    return h.value();
}

std::string StateHash::Text(uint64_t hash) {
    // Sixteen digits and the closing null; short values get leading zeros, so 255 gives
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace app
