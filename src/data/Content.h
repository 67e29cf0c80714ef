#pragma once
// The authored content of the game: records, templates and scenes under one assets folder.
// Formats (in full, with the field value table, in FORMATS.md beside this file):
//   object    {"name", "active", "layer", "static", "survives", "position", "rotation" (Euler
//             degrees), "scale" (all local), "template", "components": [{"type", fields...}],
//             "children": [objects]}; only "name" is required; trees at most
//             ObjectBuilder::kMaxDepth deep, files at most kMaxJsonDepth (JsonDepth.h)
//   scene     scenes/<n>.json          {"bounds": {"min", "max"}, "objects": [objects]}; every
//             object's world position inside the bounds (default World::kDefaultBounds)
//   template  templates/**/<Name>.json one object named <Name>, stored detached in the world
//   records   records/**/*.json        {"type": "RecordType", "records": [{"name", fields...}]}
// A reference to an object is its name or a path "parent/child", resolved once the whole file
// is built (the file's objects first, then a scene's survivors); records and templates are
// named by name. A bad file is refused with one line: the file, the field, what was wrong.
//
// The app makes one at start-up, once every layer has registered its components and the game
// has added its record types; Load reads the records and templates and installs the world's
// scene builder, which reads scene N each time the world loads it.
//
//   data::Content content;
//   content.recordTypes().Add<WeaponRecord>("WeaponRecord");
//   content.Load(assetsDir, world);   // throws data::ContentError naming the bad file
//   world.LoadSceneNow(1);

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "data/ContentError.h"
#include "data/RecordSet.h"
#include "data/RecordTypes.h"
#include "platform/scene/World.h"

namespace data {

class Content {
public:
    Content();

    // The game adds its record types here before Load.
    RecordTypes& recordTypes() { return _types; }
    const RecordTypes& recordTypes() const { return _types; }

    // Reads assets/records/**/*.json, then assets/templates/**/*.json (in any order: templates
    // and records may name each other), stores the templates in the world and installs the
    // scene builder. Throws ContentError for the first bad file, having added no template and
    // no record. A second Load adds to the first; a name loaded already is a duplicate.
    void Load(const std::filesystem::path& assetsDir, platform::World& world);

    // Reads assets/scenes/<n>.json into detached trees and returns what adopts them, root by
    // root in file order; this is what the installed scene builder does. Throws ContentError,
    // touching nothing, if the scene cannot be read. Only after Load.
    platform::World::SceneAdopter ReadScene(platform::World& world, int sceneNumber) const;

    // Loaded records of a type added to recordTypes(); null or empty when there are none.
    template <class T>
    std::shared_ptr<const T> Record(std::string_view name) const {
        const RecordTypes::Type* type = _types.Find(typeid(T));
        return type ? std::static_pointer_cast<const T>(_state->records.Find(type->name, name)) : nullptr;
    }
    // In load order: files sorted by path, records in file order.
    template <class T>
    std::vector<std::shared_ptr<const T>> RecordsOf() const {
        std::vector<std::shared_ptr<const T>> out;
        if (const RecordTypes::Type* type = _types.Find(typeid(T)))
            for (const auto& e : _state->records.OfType(type->name))
                out.push_back(std::static_pointer_cast<const T>(e.value));
        return out;
    }
    const RecordSet& records() const { return _state->records; }

private:
    // What scene loads read; shared with the world's scene builder, so that the builder
    // stays valid whatever happens to this object.
    struct State {
        std::filesystem::path assetsDir;
        RecordSet records;
    };
    static platform::World::SceneAdopter ReadSceneWith(const State& state, platform::World& world, int sceneNumber);

    RecordTypes _types;
    std::shared_ptr<const State> _state;
    bool _loaded = false;
};

}  // namespace data
