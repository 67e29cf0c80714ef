#pragma once
// The template files of one Content::Load, staged until every file has been read. Each
// template is built when first needed, so that the original of a copy is complete before it
// is copied, whatever the order of the files; Commit then hands them all to the world, or,
// if any file is bad, the stage is dropped and the world never sees one.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/RecordSet.h"
#include "platform/scene/Json.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace data {

class TemplateStage {
public:
    // Names resolve to these records and to templates of this stage, then of the world.
    TemplateStage(platform::World& world, const RecordSet& records);

    // Reads one file and checks its name (the file's stem, not yet stored, not staged twice).
    void Read(const std::filesystem::path& file);
    // Builds every staged template. Throws ContentError naming the file and field; a template
    // that needs others built first (to copy them, or to name them) may wait on at most
    // ObjectBuilder::kMaxDepth of them in a chain.
    void BuildAll();
    // Stores every built template in the world. Call only after BuildAll returned.
    void Commit();

    // For the fields of records and templates: records by type, "template" by pointer. A
    // pointer is all a TemplateRef needs, so a template may name itself or one that names it.
    std::shared_ptr<const void> Asset(std::string_view type, std::string_view name);

    // A template as an asset: the world owns it, so the pointer owns nothing.
    static std::shared_ptr<const void> AsAsset(const platform::SceneObject* root);

private:
    struct Source {
        enum class State { Unbuilt, Building, Built };
        std::string name;
        std::filesystem::path file;
        platform::Json json;
        State state = State::Unbuilt;
        std::unique_ptr<platform::SceneObject> tree;
        platform::SceneObject* root = nullptr;  // set once its objects exist, before its fields are
    };

    // For "template" keys: the original must be complete, fields included.
    const platform::SceneObject* Complete(std::string_view name);
    void Build(Source& s);

    platform::World& _world;
    const RecordSet& _records;
    std::map<std::string, Source, std::less<>> _sources;
    std::vector<std::string> _stack;  // templates being built, outermost first
};

}  // namespace data
