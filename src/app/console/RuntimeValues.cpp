/*
 * Publishes the current world's clocks and a count of what the runtime holds as named statics in
 * the registry. Each entry stores a lambda that looks up the world when it runs, so registering
 * needs no world yet. Clocks is the shared gate: it throws when no world is running, and the
 * lambdas call it before they touch World::Current.
 */
#include "app/console/RuntimeValues.h"

#include <cmath>
#include <string>

#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"

namespace app {

namespace {

using platform::Json;

// The reference belongs to the world that is current at the call, so read from it at once and do
// not keep it.
const platform::Time& Clocks() {
    if (!platform::World::HasCurrent()) throw std::runtime_error("no world is running");
    return platform::World::Current().time();
}

void AddClock(const char* name, std::function<Json()> get) {
    // `set` is left empty, and that is what makes a clock read-only: the `set` command refuses a
    // static without a setter.
    platform::StaticInfo info;
    info.name = name;
    info.get = std::move(get);
    platform::Registry::Instance().AddStatic(std::move(info));
}

}  // namespace

void RegisterRuntimeValues() {
    AddClock("time.frame", [] { return Json(Clocks().frame); });
    AddClock("time.time", [] { return Json(Clocks().time); });
    AddClock("time.realtime", [] { return Json(Clocks().realtime); });
    AddClock("time.dt", [] { return Json(Clocks().dt); });

    platform::StaticInfo scale;
    scale.name = "time.scale";
    scale.get = [] { return Json(Clocks().scale); };
    scale.set = [](const Json& j) {
        if (!j.is_number()) throw platform::FieldError(std::string("expected a number, got ") + platform::JsonKindName(j));
        const double s = j.get<double>();
        // The range is judged in double, before the narrowing to float. NaN would slip through
        // both comparisons, so isfinite has to catch it. 0 and 100 pass; 100.5 is refused.
        if (!std::isfinite(s) || s < 0 || s > kMostTimeScale)
            throw platform::FieldError("a time scale is from 0 to " + std::to_string(kMostTimeScale) + ", got " + j.dump());
        Clocks();  // refuse before writing when no world runs
        platform::World::Current().time().scale = static_cast<float>(s);
    };
    platform::Registry::Instance().AddStatic(std::move(scale));

    platform::StaticInfo counts;
    counts.name = "runtime.counts";
    counts.get = [] {
        Clocks();  // an error, not a crash, when no world runs
        platform::World& w = platform::World::Current();
        // The handle count comes from a static function of HandleTable, while the other counts are
        // asked of this world.
        return Json{{"objects", w.objects().size()},
                    {"handles", platform::HandleTable::liveCount()},
                    {"routines", w.routines().runningCount()},
                    {"tweens", w.tweens().activeCount()},
                    {"colliders", w.physics().colliderCount()},
                    {"spareColliders", w.physics().spareColliderCount()},
                    {"bodies", w.physics().bodyCount()},
                    {"agents", w.navigation().agentCount()}};
    };
    platform::Registry::Instance().AddStatic(std::move(counts));
}

}  // namespace app
