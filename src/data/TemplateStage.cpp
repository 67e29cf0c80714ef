/*
 * Reads template files into named sources, builds their object trees on demand and hands the
 * finished trees to the world. The calls go Read for each file, then BuildAll, then Commit. Build
 * runs an ObjectBuilder whose two lookups lead back here: Complete for a template to copy, Asset
 * for a reference in a field. Either may start another Build, so building recurses along the
 * dependencies, guided by each source's state and by _stack.
 */
#include "data/TemplateStage.h"

#include <algorithm>

#include "data/ContentError.h"
#include "data/JsonFile.h"
#include "data/ObjectBuilder.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/TemplateRef.h"

namespace data {

using platform::JsonKindName;
using platform::SceneObject;

TemplateStage::TemplateStage(platform::World& world, const RecordSet& records) : _world(world), _records(records) {}

// The aliasing constructor with an empty owner gives a pointer that deletes nothing and keeps
// nothing alive, so it is good only while the tree itself exists.
std::shared_ptr<const void> TemplateStage::AsAsset(const SceneObject* root) {
    return root ? std::shared_ptr<const void>(std::shared_ptr<const void>(), root) : nullptr;
}

void TemplateStage::Read(const std::filesystem::path& file) {
    platform::Json doc = JsonFile::ReadObject(file);
    const std::string shown = JsonFile::Show(file);
    auto n = doc.find("name");
    if (n == doc.end()) throw ContentError(shown + ": missing \"name\"");
    if (!n->is_string()) throw ContentError(shown + ": name: expected a string, got " + JsonKindName(*n));
    const std::string name = n->get<std::string>();
    const std::string stem = file.stem().string();
    if (name != stem)
        throw ContentError(shown + ": name " + JsonFile::Quote(name) + " does not match the file name " +
                           JsonFile::Quote(stem));
    if (auto other = _sources.find(name); other != _sources.end())
        throw ContentError(shown + ": template " + JsonFile::Quote(name) + " is also defined in " +
                           JsonFile::Show(other->second.file));
    if (_world.FindTemplate(name))
        throw ContentError(shown + ": template " + JsonFile::Quote(name) + " is already stored");
    // The entry is made only after the checks above have passed, so a refused file leaves nothing
    // staged.
    Source& s = _sources[name];
    s.name = name;
    s.file = file;
    s.json = std::move(doc);
}

void TemplateStage::BuildAll() {
    // Lookups made for an earlier template may already have built this one, hence the test.
    for (auto& [name, s] : _sources)
        if (s.state == Source::State::Unbuilt) Build(s);
}

void TemplateStage::Commit() {
    for (auto& [name, s] : _sources) _world.AddTemplate(name, std::move(s.tree));
    _sources.clear();
}

std::shared_ptr<const void> TemplateStage::Asset(std::string_view type, std::string_view name) {
    if (type != platform::TemplateRef::kAssetType) return _records.Find(type, name);
    auto it = _sources.find(name);
    if (it == _sources.end()) return AsAsset(_world.FindTemplate(name));
    Source& s = it->second;
    // A source that is still Building but has its root is accepted. If A and B name each other,
    // A's root is set first, A's field then builds B, and B's field receives A's pointer although
    // A is unfinished.
    if (!s.root && s.state == Source::State::Unbuilt) Build(s);
    // Only while its original is being copied does a template not have its root yet.
    if (!s.root)
        throw platform::FieldError("template " + JsonFile::Quote(name) +
                                   " is still being copied from this one, so it cannot be named here");
    return AsAsset(s.root);
}

const SceneObject* TemplateStage::Complete(std::string_view name) {
    auto it = _sources.find(name);
    if (it == _sources.end()) return _world.FindTemplate(name);
    Source& s = it->second;
    // Building means the name is already on _stack, so this request closes a cycle. With A, B, C
    // on the stack and B asked for, the copier is C and the message shows B -> C -> B.
    if (s.state == Source::State::Building) {
        const Source& copying = _sources.find(_stack.back())->second;
        std::string cycle;
        for (auto at = std::find(_stack.begin(), _stack.end(), s.name); at != _stack.end(); ++at) cycle += *at + " -> ";
        throw ContentError(JsonFile::Show(copying.file) + ": " + JsonFile::Quote(copying.name) +
                           ".template: templates copy each other in a cycle: " + cycle + s.name);
    }
    if (s.state == Source::State::Unbuilt) Build(s);
    return s.root;
}

void TemplateStage::Build(Source& s) {
    // Each template built while another waits for it holds a frame of this stack: the chain
    // is kept as short as the deepest tree may be.
    if (_stack.size() >= static_cast<size_t>(ObjectBuilder::kMaxDepth)) {
        const Source& waiting = _sources.find(_stack.back())->second;
        throw ContentError(JsonFile::Show(waiting.file) + ": " + JsonFile::Quote(waiting.name) +
                           ": templates wait on one another more than " + std::to_string(ObjectBuilder::kMaxDepth) +
                           " deep (" + _stack.front() + " -> ... -> " + waiting.name + " -> " + s.name + ")");
    }
    // Both marks are set before the builder runs, because its lookups read them to notice a
    // template that is already in progress.
    s.state = Source::State::Building;
    _stack.push_back(s.name);
    ObjectBuilder::Environment env;
    env.findTemplate = [this](std::string_view n) { return Complete(n); };
    env.findAsset = [this](std::string_view type, std::string_view n) { return Asset(type, n); };
    ObjectBuilder builder(s.file, std::move(env));
    s.tree = builder.Build(s.json, "", ObjectBuilder::RootKind::TemplateRoot);
    // Has to stand between the two builder steps: a field set by SetFields may name this very
    // template, and Asset throws while root is null.
    s.root = s.tree.get();
    builder.SetFields();
    _stack.pop_back();
    s.state = Source::State::Built;
}

}  // namespace data
