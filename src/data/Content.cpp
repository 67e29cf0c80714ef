/*
 * Turns the asset folder into records, templates and scene objects. Load reads records in two
 * passes with the templates staged between them, then publishes the result as a new State and
 * gives the world a scene builder bound to it. Scenes are read later, one file per request:
 * ReadSceneWith builds the objects detached and returns an adopter that hands them over. Bad
 * content surfaces as an exception whose message names the file and the place in it.
 */
#include "data/Content.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "data/JsonFile.h"
#include "data/ObjectBuilder.h"
#include "data/TemplateStage.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/NumberRange.h"
#include "platform/scene/TemplateRef.h"

namespace data {

namespace fs = std::filesystem;
using platform::FieldError;
using platform::Json;
using platform::JsonKindName;
using platform::SceneObject;
using platform::World;

namespace {

// Every .json file under a folder and its subfolders, sorted by path; none if it is absent.
std::vector<fs::path> JsonFilesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    // An absent folder is an empty list, so an asset folder without records or templates still
    // loads.
    if (!fs::exists(dir, ec)) return out;
    if (!fs::is_directory(dir, ec)) throw ContentError("cannot read " + JsonFile::Show(dir) + ": not a folder");
    fs::recursive_directory_iterator it(dir, ec);
    // A failed step leaves ec set and ends the walk; the check below then throws, so a partly
    // listed folder is not taken for a complete one.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path());
    if (ec) throw ContentError("cannot read " + JsonFile::Show(dir) + ": " + ec.message());
    // Directory order is unspecified; sorting makes the load order, and which error is reported
    // first, the same on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// The keys a file's top-level object may hold.
void CheckKeys(const Json& doc, std::initializer_list<std::string_view> allowed, const fs::path& file) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            throw ContentError(JsonFile::Show(file) + ": unknown key " + JsonFile::Quote(it.key()));
}

// A list under a key of a file's top-level object, which must be present.
const Json& RequiredList(const Json& doc, const char* key, const fs::path& file) {
    auto it = doc.find(key);
    if (it == doc.end()) throw ContentError(JsonFile::Show(file) + ": missing " + JsonFile::Quote(key));
    if (!it->is_array())
        throw ContentError(JsonFile::Show(file) + ": " + key + ": expected a list, got " + JsonKindName(*it));
    // The reference points into doc, which must outlive it.
    return *it;
}

// Records name no scene object; they reach records and templates through the stage.
class RecordContext final : public platform::ValueContext {
public:
    // Holds the stage by reference, so it must not outlive the Load that made both.
    explicit RecordContext(TemplateStage& stage) : _stage(stage) {}
    SceneObject* FindObject(std::string_view) const override { return nullptr; }
    std::shared_ptr<const void> FindAsset(std::string_view type, std::string_view name) const override {
        return _stage.Asset(type, name);
    }

private:
    TemplateStage& _stage;
};

// A scene's "bounds": {"min": [x, y, z], "max": [x, y, z]}, with room on every axis.
platform::Bounds ReadBounds(const Json& j, const fs::path& file) {
    const std::string at = JsonFile::Show(file) + ": bounds";
    if (!j.is_object())
        throw ContentError(at + ": expected {\"min\": [x, y, z], \"max\": [x, y, z]}, got " + JsonKindName(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "min" && it.key() != "max") throw ContentError(at + ": unknown key " + JsonFile::Quote(it.key()));
    platform::Bounds b;
    struct NoNames final : platform::ValueContext {
        SceneObject* FindObject(std::string_view) const override { return nullptr; }
    } none;
    // Both corners are required. A codec error is prefixed with its place, such as "bounds.min",
    // before it is thrown on as a ContentError.
    for (auto [key, corner] : {std::pair{"min", &b.min}, std::pair{"max", &b.max}}) {
        auto it = j.find(key);
        if (it == j.end()) throw ContentError(at + ": missing " + JsonFile::Quote(key));
        try {
            platform::Codec<platform::Vec3>::Read(*it, *corner, none);
        } catch (const FieldError& e) {
            throw ContentError(e.Under(at + "." + key));
        }
    }
    const char* axes[] = {"x", "y", "z"};
    const float lo[] = {b.min.x, b.min.y, b.min.z}, hi[] = {b.max.x, b.max.y, b.max.z};
    // Written as a negated "less than" so that NaN is refused too. Equal corners also fail: min.x
    // 5 with max.x 5 leaves no room.
    for (int i = 0; i < 3; ++i)
        if (!(lo[i] < hi[i]))
            throw ContentError(at + ": min." + axes[i] + " " + platform::ShowNumber(lo[i]) + " is not below max." +
                               axes[i] + " " + platform::ShowNumber(hi[i]));
    return b;
}

// A record made in the first pass and waiting for its fields. The value is shared with the record
// set, so filling it here fills the stored record; json points into Load's documents and is valid
// only during that call.
struct PendingRecord {
    const RecordTypes::Type* type;
    std::shared_ptr<void> value;
    const Json* json;
    std::string label;  // records[3] "Pistol"
    fs::path file;
};

// Climbs to the topmost ancestor, the object whose survival flag decides for everything below it.
SceneObject& RootOf(SceneObject& o) {
    SceneObject* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

}  // namespace

// The state exists from the start, so the first Load can copy its empty record set without a null
// check.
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
    recordDocs.reserve(recordFiles.size());  // the pending records point into these documents
    std::vector<PendingRecord> pending;
    for (const fs::path& file : recordFiles) {
        const Json& doc = recordDocs.emplace_back(JsonFile::ReadObject(file));
        const std::string shown = JsonFile::Show(file);
        CheckKeys(doc, {"type", "records"}, file);
        auto t = doc.find("type");
        if (t == doc.end()) throw ContentError(shown + ": missing \"type\"");
        if (!t->is_string()) throw ContentError(shown + ": type: expected a record type name, got " + JsonKindName(*t));
        const RecordTypes::Type* type = _types.Find(t->get_ref<const std::string&>());
        if (!type)
            throw ContentError(shown + ": type: unknown record type " +
                               JsonFile::Quote(t->get_ref<const std::string&>()));
        const Json& list = RequiredList(doc, "records", file);
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& r = list[i];
            const std::string where = "records[" + std::to_string(i) + "]";
            if (!r.is_object())
                throw ContentError(shown + ": " + where + ": expected an object, got " + JsonKindName(r));
            auto n = r.find("name");
            if (n == r.end()) throw ContentError(shown + ": " + where + ": missing \"name\"");
            if (!n->is_string() || n->get_ref<const std::string&>().empty())
                throw ContentError(shown + ": " + where + ".name: expected a non-empty string");
            const auto& name = n->get_ref<const std::string&>();
            const std::string label = where + " " + JsonFile::Quote(name);
            // Names are unique within a type, across files: a Pistol may exist in two types but
            // not twice in one. The set began as a copy of the current state's records, so loading
            // the same folder again also stops here.
            if (const RecordSet::Entry* other = records.FindEntry(type->name, name))
                throw ContentError(shown + ": " + label + ": " + type->name + " " + JsonFile::Quote(name) +
                                   " is also defined in " + JsonFile::Show(other->file));
            // One default object, owned by both the record set and the pending entry. References
            // resolved in the second pass can therefore point at a record whose own fields are
            // still unread.
            std::shared_ptr<void> value = type->create();
            records.Add(type->name, {name, value, file});
            pending.push_back({type, std::move(value), &r, label, file});
        }
    }

    TemplateStage templates(world, records);
    // All template files are read before the first template is built. The stage works on the local
    // record set, as _state still holds the previous one.
    for (const fs::path& file : JsonFilesUnder(assetsDir / "templates")) templates.Read(file);
    templates.BuildAll();

    // Records, second pass: the fields, now that every record and template exists.
    RecordContext context(templates);
    for (const PendingRecord& p : pending) {
        // A copy, because the name key may have to be erased and the parsed document is const
        // through this pointer.
        Json fields = *p.json;
        // The name identifies the record and is passed on as a field only when the type declares a
        // field called "name".
        if (!p.type->info->FindField("name")) fields.erase("name");
        try {
            p.type->info->ReadObject(p.value.get(), fields, context);
        } catch (const FieldError& e) {
            // The label and the field error join into one path, for example records[3] "Pistol".
            // followed by the field's own message.
            throw ContentError(JsonFile::Show(p.file) + ": " + p.label + "." + e.what());
        }
    }

    // Nothing below can fail on a bad file: the world gets all of it or, above, none.
    templates.Commit();
    // A fresh State instead of changes to the old one: a scene builder from an earlier Load may
    // still hold that one, and its records stay as they were.
    auto state = std::make_shared<State>();
    state->assetsDir = assetsDir;
    state->records = std::move(records);
    _state = state;
    _loaded = true;
    // The builder owns a share of the state and captures no Content, so it keeps working after
    // this Content is gone or has loaded again.
    world.SetSceneBuilder([state](World& w, int n) { return ReadSceneWith(*state, w, n); });
}

World::SceneAdopter Content::ReadScene(World& world, int sceneNumber) const {
    // Before Load the state has an empty assetsDir, and the scene path would resolve against the
    // working directory.
    if (!_loaded) throw std::logic_error("Content::ReadScene before Content::Load");
    return ReadSceneWith(*_state, world, sceneNumber);
}

// Static, and given its state explicitly, so that the world's builder and ReadScene share one
// path. The new bounds and objects reach the world only when the returned adopter is run.
World::SceneAdopter Content::ReadSceneWith(const State& state, World& world, int sceneNumber) {
    // Scene 3 is read from scenes/3.json under the asset folder.
    const fs::path file = state.assetsDir / "scenes" / (std::to_string(sceneNumber) + ".json");
    const Json doc = JsonFile::ReadObject(file);
    CheckKeys(doc, {"bounds", "objects"}, file);
    const Json& objects = RequiredList(doc, "objects", file);
    platform::Bounds bounds = World::kDefaultBounds;
    if (auto b = doc.find("bounds"); b != doc.end()) bounds = ReadBounds(*b, file);

    ObjectBuilder::Environment env;
    env.findTemplate = [&world](std::string_view name) { return world.FindTemplate(name); };
    // Template references are looked up in the world, where Load committed the templates; any
    // other type name is taken as a record type.
    env.findAsset = [&world, &state](std::string_view type, std::string_view name) -> std::shared_ptr<const void> {
        if (type != platform::TemplateRef::kAssetType) return state.records.Find(type, name);
        return TemplateStage::AsAsset(world.FindTemplate(name));
    };
    // Of the objects already in the world only those that outlive the load can be named.
    env.findOutside = [&world](std::string_view path) -> SceneObject* {
        // For "Hud/Panel/Coin" the slash is at 3, the head is "Hud" and FindChild gets
        // "Panel/Coin". Without a slash the head is the whole path and the object itself is the
        // answer.
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        for (SceneObject* o : world.objects()) {
            // Survival is asked of the root, since a child stays or goes with it. Objects already
            // marked for destruction are passed over, so a new scene does not link to them.
            if (o->destroyPending() || o->name() != head || !RootOf(*o).survivesSceneLoads()) continue;
            if (slash == std::string_view::npos) return o;
            // A same-named object without that child does not end the search; the next candidate
            // is tried.
            if (SceneObject* c = o->FindChild(path.substr(slash + 1))) return c;
        }
        return nullptr;
    };
    env.bounds = bounds;

    ObjectBuilder builder(file, std::move(env));
    // Held through a shared pointer so that the adopter below can be copied, which a captured
    // vector of unique pointers would prevent. If the adopter is dropped without being run, the
    // objects are freed with it.
    auto roots = std::make_shared<std::vector<std::unique_ptr<SceneObject>>>();
    roots->reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        roots->push_back(
            builder.Build(objects[i], "objects[" + std::to_string(i) + "]", ObjectBuilder::RootKind::SceneRoot));
    // Runs only after each entry of the list has been built, and before anything is handed to the
    // world.
    builder.SetFields();

    return [roots, bounds](World& w) {
        w.SetBounds(bounds);
        // Ownership moves to the world in file order. The moved-from pointers are null, so running
        // the adopter a second time adopts nothing.
        for (auto& root : *roots)
            if (root) w.Adopt(std::move(root));
    };
}

}  // namespace data
