/*
 * Turns content JSON into detached object trees. Build checks a root and its depth, then Make
 * creates or clones each object and Fill sets its own values, lists its components and recurses
 * into its children. ReadComponents only queues component fields in _pending; SetFields later
 * indexes the finished trees by name and reads those fields, with this builder as the context that
 * answers FindObject and FindAsset. The queue and _roots hold plain pointers, so the JSON
 * documents and the returned trees must stay alive and in place until SetFields is done.
 */
#include "data/ObjectBuilder.h"

#include <algorithm>
#include <array>
#include <typeindex>
#include <utility>
#include <vector>

#include "data/ContentError.h"
#include "data/JsonFile.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/NumberRange.h"
#include "platform/scene/ValueCodecs.h"

namespace data {

using platform::Component;
using platform::FieldError;
using platform::Json;
using platform::JsonKindName;
using platform::SceneObject;

namespace {

// A closed list: CheckObject refuses any key missing here, so code that reads a new object key
// needs the key added to this array too.
constexpr std::array<std::string_view, 11> kObjectKeys{"name",     "active",     "layer",    "static",
                                                       "survives", "position",   "rotation", "scale",
                                                       "template", "components", "children"};

// One value of an object's own keys, through the same codecs as component fields.
template <class T>
T ReadValue(const ObjectBuilder& b, const Json& j, std::string_view key, const std::string& label) {
    // The codec knows only the value, so its FieldError is caught here and given the object's
    // label and key before it becomes a ContentError.
    T v{};
    try {
        platform::Codec<T>::Read(j, v, b);
    } catch (const FieldError& e) {
        b.Fail(e.Under(label + "." + std::string(key)));
    }
    return v;
}

// Checks what every object needs before anything is built from it; returns its label
// (`where "name"`) for the messages about its fields.
std::string CheckObject(const ObjectBuilder& b, const Json& j, const std::string& where) {
    // An empty `where` (a template root) must not leave a stray separator in front. With
    // "objects[2]" the messages start "objects[2]: missing" or "objects[2].name: must"; with ""
    // they start "missing" or "name: must".
    const std::string at = where.empty() ? "" : where + ": ";
    if (!j.is_object()) b.Fail(at + "expected an object, got " + JsonKindName(j));
    auto n = j.find("name");
    if (n == j.end()) b.Fail(at + "missing \"name\"");
    const std::string dot = where.empty() ? "" : where + ".";
    if (!n->is_string()) b.Fail(dot + "name: expected a string, got " + JsonKindName(*n));
    const auto& name = n->get_ref<const std::string&>();
    if (name.empty()) b.Fail(dot + "name: must not be empty");
    std::string label = where.empty() ? JsonFile::Quote(name) : where + " " + JsonFile::Quote(name);
    // A slash would make the object unreachable by path.
    if (name.find('/') != std::string::npos) b.Fail(label + ".name: must not contain '/'");
    // Refusing unknown keys makes a misspelling such as "postion" an error, where it would
    // otherwise leave the object at its default place unnoticed.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end())
            b.Fail(label + ": unknown key " + JsonFile::Quote(it.key()));
    return label;
}

// The deepest object below `j` (1 for an object without children), walked without recursion:
// a file nesting children past any limit is measured before anything is built from it.
int JsonTreeDepth(const Json& j) {
    // Keeps its own stack of nodes with their depths. Malformed parts, such as a child that is no
    // object or "children" that is no list, are just not descended into; Fill reports them later
    // with a proper label.
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> open{{&j, 1}};
    while (!open.empty()) {
        // The pair is copied out, so it stays usable after pop_back and while the loop below grows
        // the vector.
        auto [o, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        if (!o->is_object()) continue;
        auto c = o->find("children");
        if (c == o->end() || !c->is_array()) continue;
        for (const Json& child : *c) open.emplace_back(&child, depth + 1);
    }
    return deepest;
}

// The same for a built tree.
int TreeDepth(const SceneObject& root) {
    // Needed because the JSON of an object with a "template" key does not show how many levels the
    // template brings along.
    int deepest = 0;
    std::vector<std::pair<const SceneObject*, int>> open{{&root, 1}};
    while (!open.empty()) {
        auto [o, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (const platform::Transform* child : o->transform().children()) open.emplace_back(&child->object(), depth + 1);
    }
    return deepest;
}

std::string ShowVec(platform::Vec3 v) {
    using platform::ShowNumber;
    std::string out(1, '[');  // appended piecewise: g++ 12 warns falsely on "[" + string
    out.append(ShowNumber(v.x)).append(", ").append(ShowNumber(v.y)).append(", ").append(ShowNumber(v.z));
    out += ']';
    return out;
}

}  // namespace

ObjectBuilder::ObjectBuilder(std::filesystem::path file, Environment env)
    : _file(std::move(file)), _env(std::move(env)) {}

void ObjectBuilder::Fail(const std::string& message) const {
    throw ContentError(JsonFile::Show(_file) + ": " + message);
}

void ObjectBuilder::Fail(const std::string& where, const std::string& what) const { Fail(where + ": " + what); }

std::unique_ptr<SceneObject> ObjectBuilder::Make(const Json& j, const std::string& label, int depth,
                                                 bool& fromTemplate) {
    // Relies on CheckObject having run on `j`: indexing a const JSON object with a key it lacks is
    // undefined.
    const auto& name = j["name"].get_ref<const std::string&>();
    fromTemplate = false;
    auto t = j.find("template");
    if (t == j.end()) return std::make_unique<SceneObject>(name);
    if (!t->is_string()) Fail(label + ".template", std::string("expected a template name, got ") + JsonKindName(*t));
    const auto& templateName = t->get_ref<const std::string&>();
    const SceneObject* original = _env.findTemplate ? _env.findTemplate(templateName) : nullptr;
    if (!original) Fail(label + ".template", "no template named " + JsonFile::Quote(templateName));
    // The copy's root takes level `depth`, hence the minus 1. At depth 30 a template 3 levels deep
    // reaches 30 - 1 + 3 = 32 and is accepted; one of 4 levels would reach 33 and is refused
    // before it is cloned.
    if (depth - 1 + TreeDepth(*original) > kMaxDepth)
        Fail(label + ".template", "a copy of " + JsonFile::Quote(templateName) + " here would nest objects deeper than " +
                                      std::to_string(kMaxDepth));
    auto copy = original->Clone();
    copy->SetName(name);
    fromTemplate = true;
    return copy;
}

std::unique_ptr<SceneObject> ObjectBuilder::Build(const Json& j, const std::string& where, RootKind kind) {
    std::string label = CheckObject(*this, j, where);
    // Has to come before Make and Fill, since Fill recurses once per level of children.
    if (JsonTreeDepth(j) > kMaxDepth)
        Fail(label + ".children", "objects nest deeper than " + std::to_string(kMaxDepth));
    bool fromTemplate = false;
    std::unique_ptr<SceneObject> root = Make(j, label, 1, fromTemplate);
    // Handled here and not in Fill because only a root may have it. The key's presence is what
    // counts: a template root with "survives": false is refused too, as is a child in Fill.
    if (auto s = j.find("survives"); s != j.end()) {
        if (kind != RootKind::SceneRoot) Fail(label + ".survives", "only a scene's root objects survive scene loads");
        root->SetSurvivesSceneLoads(ReadValue<bool>(*this, *s, "survives", label));
    }
    Fill(*root, j, label, 1, fromTemplate);
    _roots.push_back(root.get());
    return root;
}

void ObjectBuilder::Fill(SceneObject& o, const Json& j, const std::string& label, int depth, bool fromTemplate) {
    // A key that is absent leaves the object as it is, so a template copy keeps the template's
    // value and a new object keeps its default.
    if (auto a = j.find("active"); a != j.end()) o.SetActive(ReadValue<bool>(*this, *a, "active", label));
    if (auto l = j.find("layer"); l != j.end()) {
        int layer = ReadValue<int>(*this, *l, "layer", label);
        if (layer < 0 || layer > 31) Fail(label + ".layer", std::to_string(layer) + " is out of range 0 to 31");
        o.SetLayer(layer);
    }
    if (auto s = j.find("static"); s != j.end()) o.SetStatic(ReadValue<bool>(*this, *s, "static", label));
    // Placement comes before the bounds check and before the children, whose world positions
    // depend on this object's.
    ReadPlacement(o, j, label);
    CheckInBounds(o, label);
    if (fromTemplate) {
        // The copy's own objects, placed from the template; children listed below check themselves.
        std::vector<std::pair<const SceneObject*, std::string>> open;
        // Moving the copy's root moves everything under it, so objects that the file never
        // mentions can end up outside. Their path from the root, such as "Arm/Hand", tells the
        // author which one.
        for (const platform::Transform* c : o.transform().children()) open.emplace_back(&c->object(), c->object().name());
        while (!open.empty()) {
            auto [d, path] = open.back();
            open.pop_back();
            CheckInBounds(*d, label + " child " + JsonFile::Quote(path));
            for (const platform::Transform* c : d->transform().children())
                open.emplace_back(&c->object(), path + "/" + c->object().name());
        }
    }
    // Queued before the children's components, so SetFields reads a parent's fields before those
    // of its listed children.
    if (auto c = j.find("components"); c != j.end()) ReadComponents(o, *c, label, fromTemplate);

    auto children = j.find("children");
    if (children == j.end()) return;
    if (!children->is_array())
        Fail(label + ".children", std::string("expected a list, got ") + JsonKindName(*children));
    // Listed children are added beside those a template copy already has; none is looked up by
    // name, so a listing cannot change a template's child.
    for (size_t i = 0; i < children->size(); ++i) {
        const Json& cj = (*children)[i];
        std::string childLabel = CheckObject(*this, cj, label + " children[" + std::to_string(i) + "]");
        if (cj.contains("survives")) Fail(childLabel + ".survives", "only a scene's root objects survive scene loads");
        bool childFromTemplate = false;
        // The child is attached before it is filled, so that its bounds check sees a world
        // position that includes its parents.
        SceneObject& child = o.AddChild(Make(cj, childLabel, depth + 1, childFromTemplate));
        Fill(child, cj, childLabel, depth + 1, childFromTemplate);
    }
}

void ObjectBuilder::ReadPlacement(SceneObject& o, const Json& j, const std::string& label) {
    platform::Transform& t = o.transform();
    if (auto p = j.find("position"); p != j.end())
        t.SetLocalPosition(ReadValue<platform::Vec3>(*this, *p, "position", label));
    if (auto r = j.find("rotation"); r != j.end())
        t.SetLocalRotation(ReadValue<platform::Quat>(*this, *r, "rotation", label));
    if (auto s = j.find("scale"); s != j.end()) t.SetLocalScale(ReadValue<platform::Vec3>(*this, *s, "scale", label));
}

void ObjectBuilder::CheckInBounds(const SceneObject& o, const std::string& label) const {
    // Tests the object's origin only; its size or shape plays no part.
    const platform::Vec3 p = o.transform().position();
    if (!_env.bounds.Contains(p))
        Fail(label + ".position", ShowVec(p) + " (in the world) is outside the bounds " + ShowVec(_env.bounds.min) +
                                      " to " + ShowVec(_env.bounds.max));
}

void ObjectBuilder::ReadComponents(SceneObject& o, const Json& list, const std::string& label, bool fromTemplate) {
    if (!list.is_array()) Fail(label + ".components", std::string("expected a list, got ") + JsonKindName(list));
    // On a template copy the k-th listing of a type overrides the copy's k-th component of
    // that type; listings beyond those add components.
    std::vector<bool> taken(fromTemplate ? o.components().size() : 0, false);
    // `taken` keeps the length it had before this loop, so components added here are never
    // matched. If a copy has one Light and the list names two, the first overrides it and the
    // second is added. For a plain object `taken` is empty and each listing adds.
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& cj = list[i];
        std::string where = label + " components[" + std::to_string(i) + "]";
        if (!cj.is_object()) Fail(where, std::string("expected an object with a \"type\", got ") + JsonKindName(cj));
        auto t = cj.find("type");
        if (t == cj.end()) Fail(where, "missing \"type\"");
        if (!t->is_string())
            Fail(where + ".type", std::string("expected a component type name, got ") + JsonKindName(*t));
        const auto& typeName = t->get_ref<const std::string&>();
        const platform::ComponentInfo* info = platform::Registry::Instance().FindComponent(typeName);
        if (!info) Fail(where, "unknown component type " + JsonFile::Quote(typeName));
        where += " (" + typeName + ")";

        Component* c = nullptr;
        for (size_t k = 0; k < taken.size() && !c; ++k) {
            const Component& existing = *o.components()[k];
            // Compares the exact dynamic type, so a component of a derived class is not taken for
            // a listing of its base.
            if (!taken[k] && std::type_index(typeid(existing)) == info->type) {
                taken[k] = true;
                c = o.components()[k].get();
            }
        }
        if (!c) c = &info->add(o);
        // Every component can start disabled, unless its class describes an "enabled" field.
        if (auto e = cj.find("enabled"); e != cj.end() && !info->FindField("enabled"))
            c->SetEnabled(ReadValue<bool>(*this, *e, "enabled", where));
        // Stores a pointer into the document, not a copy of the JSON.
        _pending.push_back({c, info, &cj, std::move(where)});
    }
}

// Visits parents before children and roots in file order, which gives the objects sharing a name
// the order FindObject promises. Objects inside template copies are indexed as well.
void ObjectBuilder::IndexTree(SceneObject& o) {
    _byName[o.name()].push_back(&o);
    for (platform::Transform* child : o.transform().children()) IndexTree(child->object());
}

void ObjectBuilder::SetFields() {
    _byName.clear();
    for (SceneObject* root : _roots) IndexTree(*root);
    for (const PendingFields& p : _pending) {
        // Works on a copy because keys that pass one has dealt with are removed: "type" always,
        // and "enabled" unless the class describes such a field itself, in which case it is read
        // here.
        Json fields = *p.json;
        fields.erase("type");
        if (!p.info->FindField("enabled")) fields.erase("enabled");
        try {
            // The field setters cast from the concrete class's address.
            p.info->ReadObject(dynamic_cast<void*>(p.component), fields, *this);
        } catch (const FieldError& e) {
            Fail(p.where + "." + e.what());
        }
    }
}

SceneObject* ObjectBuilder::FindObject(std::string_view path) const {
    // Without a slash `slash` is npos and substr yields the whole path. For "Hero/Arm/Hand" each
    // object named Hero is asked for "Arm/Hand" until one has it. Until SetFields fills the index,
    // lookups go straight to the environment.
    size_t slash = path.find('/');
    auto it = _byName.find(std::string(path.substr(0, slash)));
    if (it != _byName.end()) {
        for (SceneObject* o : it->second) {
            if (slash == std::string_view::npos) return o;
            if (SceneObject* c = o->FindChild(path.substr(slash + 1))) return c;
        }
    }
    return _env.findOutside ? _env.findOutside(path) : nullptr;
}

std::shared_ptr<const void> ObjectBuilder::FindAsset(std::string_view type, std::string_view name) const {
    // Calling an empty std::function would throw, so an environment without this lookup yields
    // null.
    return _env.findAsset ? _env.findAsset(type, name) : nullptr;
}

}  // namespace data
