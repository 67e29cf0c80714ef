/*
 * Supplies the types that the content tests load from JSON. Each type's static Describe ties the
 * keys of a file to members, and RegisterTestTypes ties the type names used in the files to the
 * types, so it has to run before Content::Load. Components go into the one Registry, records into
 * the Content passed in.
 */
#pragma once
// Components and records of the data tests, described and registered like the game's, and
// the folder of the test content (fixtures/content: records, templates, scenes 1 and 2).

#include <filesystem>
#include <string>
#include <vector>

#include "data/Content.h"
#include "platform/scene/AssetRef.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/Transform.h"
#include "platform/scene/ValueCodecs.h"

namespace datatest {

using platform::AssetRef;
using platform::Describer;
using platform::Ref;
using platform::SceneObject;
using platform::TemplateRef;
using platform::Transform;

// kAssetType has to equal the name passed to recordTypes().Add, which refuses a different one.
struct Gun {
    static constexpr const char* kAssetType = "Gun";
    std::string name;
    float damage = 0;
    // May stay empty, as it does for the Rifle record.
    TemplateRef bullet;
    static void Describe(Describer<Gun>& d) {
        d.Field("name", &Gun::name).Field("damage", &Gun::damage).Field("bullet", &Gun::bullet);
    }
};

// Has no kAssetType and is not registered: it exists only as an element of a Wave's groups list.
struct WaveGroup {
    AssetRef<Gun> gun;
    int count = 0;
    static void Describe(Describer<WaveGroup>& d) { d.Field("gun", &WaveGroup::gun).Field("count", &WaveGroup::count); }
};

// Describes no "name": the loader keeps the record's name to itself.
struct Wave {
    static constexpr const char* kAssetType = "Wave";
    float delaySeconds = 0;
    std::vector<WaveGroup> groups;
    static void Describe(Describer<Wave>& d) {
        d.Field("delaySeconds", &Wave::delaySeconds).Field("groups", &Wave::groups);
    }
};

// Carries one field for each kind of value and scene reference that the tests check.
class Mover : public platform::Component {
public:
    float speed = 1;
    int count = 0;
    std::string label;
    Ref<SceneObject> target;
    Ref<Transform> aim;
    Ref<Mover> partner;
    float speedAtAwake = -1;  // what Awake saw: fields are set before any hook runs

    // The copy tells three cases apart: -1 if Awake has not run, 1 if it ran before the fields
    // were set, and otherwise the loaded speed.
    void Awake() override { speedAtAwake = speed; }

    static void Describe(Describer<Mover>& d) {
        d.Field("speed", &Mover::speed).Field("count", &Mover::count).Field("label", &Mover::label);
        d.Field("target", &Mover::target).Field("aim", &Mover::aim).Field("partner", &Mover::partner);
    }
};

class Launcher : public platform::Component {
public:
    TemplateRef shot;
    AssetRef<Gun> gun;
    static void Describe(Describer<Launcher>& d) { d.Field("shot", &Launcher::shot).Field("gun", &Launcher::gun); }
};

// Record types belong to one Content and are needed again for each new one. The Registry is shared
// by the whole process, so the two component names are added again whenever a test builds its
// content.
inline void RegisterTestTypes(data::Content& content) {
    platform::Registry::Instance().AddComponent<Mover>("Mover");
    platform::Registry::Instance().AddComponent<Launcher>("Launcher");
    content.recordTypes().Add<Gun>("Gun");
    content.recordTypes().Add<Wave>("Wave");
}

// __FILE__ names this header, so the fixtures are found beside it whichever test includes it.
inline std::filesystem::path FixtureContent() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "content";
}

}  // namespace datatest
