#include "data/Content.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>

#include "data/JsonFile.h"
#include "data/ObjectBuilder.h"
#include "platform/TemplateRef.h"

namespace data {

namespace fs = std::filesystem;
using platform::FieldError;
using platform::Json;
using platform::JsonKindName;
using platform::SceneObject;
using platform::World;

namespace {

std::string Quote(std::string_view s) {
    std::string q;
    q.reserve(s.size() + 2);
    q.append(1, '"').append(s).append(1, '"');
    return q;
}

// Every .json file under a folder and its subfolders, sorted by path; none if it is absent.
std::vector<fs::path> JsonFilesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return out;
    if (!fs::is_directory(dir, ec)) throw ContentError("cannot read " + JsonFile::Show(dir) + ": not a folder");
    fs::recursive_directory_iterator it(dir, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path());
    if (ec) throw ContentError("cannot read " + JsonFile::Show(dir) + ": " + ec.message());
    std::sort(out.begin(), out.end());
    return out;
}

// Templates are owned by the world; asset lookups hand out shared pointers, so they get one
// that owns nothing.
std::shared_ptr<const void> Unowned(const void* p) { return std::shared_ptr<const void>(std::shared_ptr<const void>(), p); }

void CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed, const fs::path& file,
               const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            throw ContentError(JsonFile::Show(file) + ": " + (where.empty() ? "" : where + ": ") + "unknown key " +
                               Quote(it.key()));
}

// A list under a key of a file's top-level object, which must be present.
const Json& RequiredList(const Json& doc, const char* key, const fs::path& file) {
    auto it = doc.find(key);
    if (it == doc.end()) throw ContentError(JsonFile::Show(file) + ": missing " + Quote(key));
    if (!it->is_array())
        throw ContentError(JsonFile::Show(file) + ": " + key + ": expected a list, got " + JsonKindName(*it));
    return *it;
}

const Json& ReadTopObject(const fs::path& file, Json& storage) {
    storage = JsonFile::Read(file);
    if (!storage.is_object())
        throw ContentError(JsonFile::Show(file) + ": expected an object, got " + JsonKindName(storage));
    return storage;
}

// The templates of one Load. Each is built when first needed, so that the original of a copy
// is complete before it is copied, whatever the order of the files.
class TemplateStage {
public:
    TemplateStage(World& world, const RecordSet& records) : _world(world), _records(records) {}

    void Read(const fs::path& file) {
        Json doc;
        ReadTopObject(file, doc);
        const std::string shown = JsonFile::Show(file);
        auto n = doc.find("name");
        if (n == doc.end()) throw ContentError(shown + ": missing \"name\"");
        if (!n->is_string()) throw ContentError(shown + ": name: expected a string, got " + JsonKindName(*n));
        const std::string name = n->get<std::string>();
        const std::string stem = file.stem().string();
        if (name != stem)
            throw ContentError(shown + ": name " + Quote(name) + " does not match the file name " + Quote(stem));
        if (auto other = _sources.find(name); other != _sources.end())
            throw ContentError(shown + ": template " + Quote(name) + " is also defined in " +
                               JsonFile::Show(other->second.file));
        if (_world.FindTemplate(name)) throw ContentError(shown + ": template " + Quote(name) + " is already stored");
        Source& s = _sources[name];
        s.name = name;
        s.file = file;
        s.json = std::move(doc);
    }

    void BuildAll() {
        for (auto& [name, s] : _sources)
            if (s.state == Source::State::Unbuilt) Build(s);
    }

    // For fields of records and templates: records by type, and templates by pointer only,
    // so a template may name itself or one that names it.
    std::shared_ptr<const void> Asset(std::string_view type, std::string_view name) {
        if (type != platform::TemplateRef::kAssetType) return _records.Find(type, name);
        auto it = _sources.find(name);
        if (it == _sources.end()) {
            const SceneObject* stored = _world.FindTemplate(name);
            return stored ? Unowned(stored) : nullptr;
        }
        Source& s = it->second;
        if (!s.root && s.state == Source::State::Unbuilt) Build(s);
        if (!s.root)
            throw FieldError("template " + Quote(name) + " is still being copied from this one, so it cannot be named here");
        return Unowned(s.root);
    }

    void Commit() {
        for (auto& [name, s] : _sources) _world.AddTemplate(name, std::move(s.tree));
    }

private:
    struct Source {
        enum class State { Unbuilt, Building, Built };
        std::string name;
        fs::path file;
        Json json;
        State state = State::Unbuilt;
        std::unique_ptr<SceneObject> tree;
        SceneObject* root = nullptr;  // set once its objects exist, before its fields are
    };

    // For "template" keys: the original must be complete, fields included.
    const SceneObject* Complete(std::string_view name) {
        auto it = _sources.find(name);
        if (it == _sources.end()) return _world.FindTemplate(name);
        Source& s = it->second;
        if (s.state == Source::State::Building) {
            const Source& copying = _sources.find(_stack.back())->second;
            std::string cycle;
            for (auto at = std::find(_stack.begin(), _stack.end(), s.name); at != _stack.end(); ++at) cycle += *at + " -> ";
            throw ContentError(JsonFile::Show(copying.file) + ": " + Quote(copying.name) +
                               ".template: templates copy each other in a cycle: " + cycle + s.name);
        }
        if (s.state == Source::State::Unbuilt) Build(s);
        return s.root;
    }

    void Build(Source& s) {
        s.state = Source::State::Building;
        _stack.push_back(s.name);
        ObjectBuilder::Environment env;
        env.findTemplate = [this](std::string_view n) { return Complete(n); };
        env.findAsset = [this](std::string_view type, std::string_view n) { return Asset(type, n); };
        ObjectBuilder builder(s.file, std::move(env));
        s.tree = builder.Build(s.json, "", ObjectBuilder::RootKind::TemplateRoot);
        s.root = s.tree.get();
        builder.SetFields();
        _stack.pop_back();
        s.state = Source::State::Built;
    }

    World& _world;
    const RecordSet& _records;
    std::map<std::string, Source, std::less<>> _sources;
    std::vector<std::string> _stack;  // templates being built, outermost first
};

// Records name no scene object; they reach records and templates through the stage.
class RecordContext final : public platform::ValueContext {
public:
    explicit RecordContext(TemplateStage& stage) : _stage(stage) {}
    SceneObject* FindObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const void> FindAsset(std::string_view type, std::string_view name) const override {
        return _stage.Asset(type, name);
    }

private:
    TemplateStage& _stage;
};

struct PendingRecord {
    const RecordTypes::Type* type;
    std::shared_ptr<void> value;
    const Json* json;
    std::string label;  // records[3] "Pistol"
    fs::path file;
};

SceneObject& RootOf(SceneObject& o) {
    SceneObject* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

}  // namespace

Content::Content() : _state(std::make_shared<State>()) {}

void Content::Load(const fs::path& assetsDir, World& world) {
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec))
        throw ContentError("cannot read " + JsonFile::Show(assetsDir) + ": " +
                           (fs::exists(assetsDir, ec) ? "not a folder" : "No such file or directory"));

    // Records, first pass: every record exists (default values) before any field is read, so
    // records and templates can name records of any file.
    RecordSet records = _state->records;
    std::vector<Json> recordDocs;
    const auto recordFiles = JsonFilesUnder(assetsDir / "records");
    recordDocs.reserve(recordFiles.size());
    std::vector<PendingRecord> pending;
    for (const fs::path& file : recordFiles) {
        const Json& doc = ReadTopObject(file, recordDocs.emplace_back());
        const std::string shown = JsonFile::Show(file);
        CheckKeys(doc, {"type", "records"}, file, "");
        auto t = doc.find("type");
        if (t == doc.end()) throw ContentError(shown + ": missing \"type\"");
        if (!t->is_string()) throw ContentError(shown + ": type: expected a record type name, got " + JsonKindName(*t));
        const RecordTypes::Type* type = _types.Find(t->get_ref<const std::string&>());
        if (!type) throw ContentError(shown + ": type: unknown record type " + Quote(t->get_ref<const std::string&>()));
        const Json& list = RequiredList(doc, "records", file);
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& r = list[i];
            const std::string where = "records[" + std::to_string(i) + "]";
            if (!r.is_object()) throw ContentError(shown + ": " + where + ": expected an object, got " + JsonKindName(r));
            auto n = r.find("name");
            if (n == r.end()) throw ContentError(shown + ": " + where + ": missing \"name\"");
            if (!n->is_string() || n->get_ref<const std::string&>().empty())
                throw ContentError(shown + ": " + where + ".name: expected a non-empty string");
            const auto& name = n->get_ref<const std::string&>();
            const std::string label = where + " " + Quote(name);
            if (const RecordSet::Entry* other = records.FindEntry(type->name, name))
                throw ContentError(shown + ": " + label + ": " + type->name + " " + Quote(name) + " is also defined in " +
                                   JsonFile::Show(other->file));
            std::shared_ptr<void> value = type->create();
            records.Add(type->name, {name, value, file});
            pending.push_back({type, std::move(value), &r, label, file});
        }
    }

    TemplateStage templates(world, records);
    for (const fs::path& file : JsonFilesUnder(assetsDir / "templates")) templates.Read(file);
    templates.BuildAll();

    // Records, second pass: the fields, now that every record and template exists.
    RecordContext context(templates);
    for (const PendingRecord& p : pending) {
        Json fields = *p.json;
        if (!p.type->info->FindField("name")) fields.erase("name");
        try {
            p.type->info->ReadObject(p.value.get(), fields, context);
        } catch (const FieldError& e) {
            throw ContentError(JsonFile::Show(p.file) + ": " + p.label + "." + e.what());
        }
    }

    // Nothing below can fail on a bad file: the world gets all of it or, above, none.
    templates.Commit();
    auto state = std::make_shared<State>();
    state->assetsDir = assetsDir;
    state->records = std::move(records);
    _state = state;
    _loaded = true;
    world.SetSceneBuilder([state](World& w, int n) { return ReadSceneWith(*state, w, n); });
}

World::SceneAdopter Content::ReadScene(World& world, int sceneNumber) const {
    if (!_loaded) throw std::logic_error("Content::ReadScene before Content::Load");
    return ReadSceneWith(*_state, world, sceneNumber);
}

World::SceneAdopter Content::ReadSceneWith(const State& state, World& world, int sceneNumber) {
    const fs::path file = state.assetsDir / "scenes" / (std::to_string(sceneNumber) + ".json");
    Json doc;
    ReadTopObject(file, doc);
    CheckKeys(doc, {"objects"}, file, "");
    const Json& objects = RequiredList(doc, "objects", file);

    ObjectBuilder::Environment env;
    env.findTemplate = [&world](std::string_view name) { return world.FindTemplate(name); };
    env.findAsset = [&world, &state](std::string_view type, std::string_view name) -> std::shared_ptr<const void> {
        if (type != platform::TemplateRef::kAssetType) return state.records.Find(type, name);
        const SceneObject* stored = world.FindTemplate(name);
        return stored ? Unowned(stored) : nullptr;
    };
    // Of the objects already in the world only those that outlive the load can be named.
    env.findOutside = [&world](std::string_view path) -> SceneObject* {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        for (SceneObject* o : world.objects()) {
            if (o->destroyPending() || o->name() != head || !RootOf(*o).survivesSceneLoads()) continue;
            if (slash == std::string_view::npos) return o;
            if (SceneObject* c = o->FindChild(path.substr(slash + 1))) return c;
        }
        return nullptr;
    };

    ObjectBuilder builder(file, std::move(env));
    auto roots = std::make_shared<std::vector<std::unique_ptr<SceneObject>>>();
    roots->reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        roots->push_back(builder.Build(objects[i], "objects[" + std::to_string(i) + "]", ObjectBuilder::RootKind::SceneRoot));
    builder.SetFields();

    return [roots](World& w) {
        for (auto& root : *roots)
            if (root) w.Adopt(std::move(root));
    };
}

}  // namespace data
