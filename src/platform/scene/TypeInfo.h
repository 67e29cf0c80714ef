#pragma once
// Reflection of component and record fields, for the content loader (values from JSON),
// template copies (references redirected inside a copied tree) and the console (get, set,
// call). A class describes itself once:
//
//   struct WeaponRecord { float damage = 0; int bullets = 1;
//       static void Describe(platform::Describer<WeaponRecord>& d) {
//           d.Field("damage", &WeaponRecord::damage);
//           d.Field("bullets", &WeaponRecord::bullets);
//       } };
//
// Components describe their fields and operations the same way and are registered by name
// (see Registry). Values travel as JSON; a reference travels as the name (or path) of its object.

#include <array>
#include <tuple>
#include <limits>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace platform {

using Json = nlohmann::json;

class SceneObject;
class Component;

// A value that does not fit its field. Readers of nested values add where it was on the way
// out (`groups[1].count: expected an integer`); the content loader adds the file.
class FieldError : public std::exception {
public:
    explicit FieldError(std::string reason) : _reason(std::move(reason)), _message(_reason) {}
    const char* what() const noexcept override { return _message.c_str(); }
    const std::string& reason() const { return _reason; }
    const std::string& path() const { return _path; }

    // The message as seen from `head`, the place holding the whole value ("Hero.speed").
    std::string Under(std::string_view head) const {
        std::string out(head);
        if (!_path.empty()) out += (_path[0] == '[' ? "" : ".") + _path;
        return out + ": " + _reason;
    }
    // Prefixes the field name or list index that contained the bad value.
    void InField(std::string_view name) {
        Prefix(std::string(name), !_path.empty() && _path[0] != '[' ? "." : "");
    }
    void InIndex(size_t index) {
        std::string head(1, '[');  // appended piecewise: g++ 12 warns falsely on "[" + string
        head += std::to_string(index);
        head += ']';
        Prefix(std::move(head), !_path.empty() && _path[0] != '[' ? "." : "");
    }

private:
    void Prefix(std::string head, const char* join) {
        _path = head + join + _path;
        _message = _path + ": " + _reason;
    }
    std::string _reason;
    std::string _path;
    std::string _message;
};

// Resolves names met in content: objects (by path from the tree being built, then the world),
// and shared assets such as records, by type and name.
class ValueContext {
public:
    virtual ~ValueContext() = default;
    virtual SceneObject* FindObject(std::string_view path) const = 0;
    virtual std::shared_ptr<const void> FindAsset(std::string_view /*type*/, std::string_view /*name*/) const {
        return nullptr;
    }
};

// Maps objects of a copied tree to their copies; objects outside the tree map to themselves.
using RefMap = std::unordered_map<const SceneObject*, SceneObject*>;

// A shared, read-only asset (weapon record, wave record) named in content.
template <class T>
struct AssetRef {
    std::shared_ptr<const T> value;
    std::string name;
    const T* get() const { return value.get(); }
    const T* operator->() const { return value.get(); }
    explicit operator bool() const { return value != nullptr; }
};

// Enumerations list their member names in value order to be read by name from content:
//   template <> struct platform::EnumNames<TypeOfWeapon> {
//       static constexpr std::array<std::string_view, 3> names{"Pistol", "Revolver", "Plasma"}; };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <class T>
class Describer;

template <class T>
concept Describable = requires(Describer<T>& d) { T::Describe(d); };

struct RecordInfo;
const char* JsonKindName(const Json& j);

// Reads and writes one type of value. Specialised below for every kind a field may hold.
template <class T, class Enable = void>
struct Codec;

template <>
struct Codec<bool> {
    static Json Write(bool v) { return v; }
    static void Read(const Json& j, bool& v, const ValueContext&) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) v = j.get<int64_t>() != 0;
        else throw FieldError(std::string("expected true or false, got ") + JsonKindName(j));
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json Write(T v) { return v; }
    static void Read(const Json& j, T& v, const ValueContext&) {
        if (j.is_number_integer()) {
            auto x = j.get<int64_t>();
            if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (x > 0 && static_cast<uint64_t>(x) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                throw FieldError("integer " + std::to_string(x) + " is out of range");
            v = static_cast<T>(x);
        } else if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<int64_t>(j.get<double>()))) {
            v = static_cast<T>(j.get<double>());
        } else {
            throw FieldError(std::string("expected an integer, got ") + JsonKindName(j));
        }
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Json Write(T v) { return v; }
    static void Read(const Json& j, T& v, const ValueContext&) {
        if (!j.is_number()) throw FieldError(std::string("expected a number, got ") + JsonKindName(j));
        v = j.get<T>();
    }
};

template <>
struct Codec<std::string> {
    static Json Write(const std::string& v) { return v; }
    static void Read(const Json& j, std::string& v, const ValueContext&) {
        if (!j.is_string()) throw FieldError(std::string("expected a string, got ") + JsonKindName(j));
        v = j.get<std::string>();
    }
};

void ReadFloats(const Json& j, float* out, size_t n, const char* what);

template <>
struct Codec<Vec2> {
    static Json Write(Vec2 v) { return Json::array({v.x, v.y}); }
    static void Read(const Json& j, Vec2& v, const ValueContext&) {
        float f[2];
        ReadFloats(j, f, 2, "[x, y]");
        v = {f[0], f[1]};
    }
};

template <>
struct Codec<Vec3> {
    static Json Write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
    static void Read(const Json& j, Vec3& v, const ValueContext&) {
        float f[3];
        ReadFloats(j, f, 3, "[x, y, z]");
        v = {f[0], f[1], f[2]};
    }
};

// Rotations are written as Euler degrees [x, y, z].
template <>
struct Codec<Quat> {
    static Json Write(Quat q) { return Codec<Vec3>::Write(q.EulerAngles()); }
    static void Read(const Json& j, Quat& q, const ValueContext&) {
        float f[3];
        ReadFloats(j, f, 3, "Euler degrees [x, y, z]");
        q = Quat::Euler(f[0], f[1], f[2]);
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Json Write(E v) {
        if constexpr (NamedEnum<E>) {
            auto i = static_cast<size_t>(v);
            if (i < EnumNames<E>::names.size()) return std::string(EnumNames<E>::names[i]);
        }
        return static_cast<int64_t>(v);
    }
    static void Read(const Json& j, E& v, const ValueContext&) {
        if (j.is_number_integer()) {
            auto x = j.get<int64_t>();
            if constexpr (NamedEnum<E>) {
                if (x < 0 || static_cast<size_t>(x) >= EnumNames<E>::names.size())
                    throw FieldError("value " + std::to_string(x) + " is not a member");
            }
            v = static_cast<E>(x);
            return;
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                const auto s = j.get<std::string>();
                for (size_t i = 0; i < EnumNames<E>::names.size(); ++i)
                    if (EnumNames<E>::names[i] == s) {
                        v = static_cast<E>(i);
                        return;
                    }
                throw FieldError("\"" + s + "\" is not a member");
            }
        }
        throw FieldError(std::string("expected a member name or number, got ") + JsonKindName(j));
    }
};

// Object references: the name or path of the object, or null.
std::string ObjectPathForJson(const SceneObject& o);
SceneObject* ResolveObject(const Json& j, const ValueContext& ctx);
Component* FirstComponentOfType(SceneObject& o, const std::type_info& type, bool (*is)(Component&));

template <class T>
struct Codec<Ref<T>> {
    static Json Write(const Ref<T>& r) {
        T* t = r.get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) return ObjectPathForJson(*t);
        else return ObjectPathForJson(t->object());
    }
    static void Read(const Json& j, Ref<T>& r, const ValueContext& ctx) {
        SceneObject* o = ResolveObject(j, ctx);
        if (!o) {
            r = nullptr;
            return;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            r = o;
        } else if constexpr (std::is_same_v<T, Transform>) {
            r = &o->transform();
        } else {
            T* c = o->template GetComponent<T>();
            if (!c) throw FieldError("object \"" + j.get<std::string>() + "\" has no component of the referenced kind");
            r = c;
        }
    }
    static void Remap(Ref<T>& r, const RefMap& map) {
        T* t = r.get();
        if (!t) return;
        const SceneObject* o;
        if constexpr (std::is_same_v<T, SceneObject>) o = t;
        else o = &t->object();
        auto it = map.find(o);
        if (it == map.end()) return;
        if constexpr (std::is_same_v<T, SceneObject>) {
            r = it->second;
        } else if constexpr (std::is_same_v<T, Transform>) {
            r = &it->second->transform();
        } else {
            // The copy's component of the same index in its object.
            r = MatchingComponent(*t, *it->second);
        }
    }
    static T* MatchingComponent(T& original, SceneObject& copy) {
        const auto& from = original.object().components();
        for (size_t i = 0; i < from.size(); ++i)
            if (from[i].get() == &original && i < copy.components().size())
                return dynamic_cast<T*>(copy.components()[i].get());
        return nullptr;
    }
};

template <class T>
struct Codec<AssetRef<T>> {
    static Json Write(const AssetRef<T>& a) { return a.value ? Json(a.name) : Json(nullptr); }
    static void Read(const Json& j, AssetRef<T>& a, const ValueContext& ctx) {
        if (j.is_null()) {
            a = {};
            return;
        }
        if (!j.is_string()) throw FieldError(std::string("expected an asset name, got ") + JsonKindName(j));
        auto name = j.get<std::string>();
        auto p = ctx.FindAsset(T::kAssetType, name);
        if (!p) throw FieldError(std::string("no ") + T::kAssetType + " named \"" + name + "\"");
        a.value = std::static_pointer_cast<const T>(p);
        a.name = std::move(name);
    }
};

template <class T>
concept HasRemap = requires(T& v, const RefMap& m) { Codec<T>::Remap(v, m); };

template <class T>
struct Codec<std::vector<T>> {
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Write(e));
        return a;
    }
    static void Read(const Json& j, std::vector<T>& v, const ValueContext& ctx) {
        if (!j.is_array()) throw FieldError(std::string("expected a list, got ") + JsonKindName(j));
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<T>::Read(j[i], out[i], ctx);
            } catch (FieldError& e) {
                e.InIndex(i);
                throw;
            }
        }
        v = std::move(out);
    }
    static void Remap(std::vector<T>& v, const RefMap& m)
        requires HasRemap<T>
    {
        for (auto& e : v) Codec<T>::Remap(e, m);
    }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
    static Json Write(const std::array<T, N>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Write(e));
        return a;
    }
    static void Read(const Json& j, std::array<T, N>& v, const ValueContext& ctx) {
        if (!j.is_array() || j.size() != N)
            throw FieldError("expected a list of " + std::to_string(N) + ", got " + JsonKindName(j));
        for (size_t i = 0; i < N; ++i) {
            try {
                Codec<T>::Read(j[i], v[i], ctx);
            } catch (FieldError& e) {
                e.InIndex(i);
                throw;
            }
        }
    }
    static void Remap(std::array<T, N>& v, const RefMap& m)
        requires HasRemap<T>
    {
        for (auto& e : v) Codec<T>::Remap(e, m);
    }
};

// --- Descriptions -------------------------------------------------------------------------

struct FieldInfo {
    std::string name;
    std::function<Json(const void* owner)> get;
    std::function<void(void* owner, const Json& value, const ValueContext& ctx)> set;
    std::function<void(void* owner, const RefMap& map)> remap;  // empty if it holds no reference
    const RecordInfo* record = nullptr;                         // a nested record, for dotted names
    std::function<void*(void* owner)> address;                  // that nested record in its owner
};

struct OperationInfo {
    std::string name;
    bool takesArgument = false;
    // The argument as typed on the console or bound to a button ("" when none); the result is
    // null for operations that return nothing.
    std::function<Json(void* owner, std::string_view argument)> call;
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    const FieldInfo* FindField(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OperationInfo* FindOperation(std::string_view n) const {
        for (auto& o : operations)
            if (o.name == n) return &o;
        return nullptr;
    }
    // Reads every field of the record from a JSON object; unknown keys are refused.
    void ReadObject(void* owner, const Json& j, const ValueContext& ctx) const;
    Json WriteObject(const void* owner) const;
    void Remap(void* owner, const RefMap& map) const;
};

template <class T>
const RecordInfo& RecordInfoOf();

template <class T>
struct Codec<T, std::enable_if_t<Describable<T> && !std::is_base_of_v<Component, T>>> {
    static Json Write(const T& v) { return RecordInfoOf<T>().WriteObject(&v); }
    static void Read(const Json& j, T& v, const ValueContext& ctx) { RecordInfoOf<T>().ReadObject(&v, j, ctx); }
    static void Remap(T& v, const RefMap& m) { RecordInfoOf<T>().Remap(&v, m); }
};

// Turns an argument typed as text into the JSON a codec reads: a number, true/false, a list,
// or else the text itself as a string.
Json ParseArgument(std::string_view text);

template <class T>
class Describer {
public:
    explicit Describer(RecordInfo& info) : _info(info) {}

    template <class Owner, class V>
        requires std::is_base_of_v<Owner, T>
    Describer& Field(std::string name, V Owner::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.get = [member](const void* o) { return Codec<V>::Write(static_cast<const T*>(o)->*member); };
        f.set = [member](void* o, const Json& j, const ValueContext& ctx) {
            Codec<V>::Read(j, static_cast<T*>(o)->*member, ctx);
        };
        if constexpr (HasRemap<V>)
            f.remap = [member](void* o, const RefMap& m) { Codec<V>::Remap(static_cast<T*>(o)->*member, m); };
        if constexpr (Describable<V> && !std::is_base_of_v<Component, V>) {
            f.record = &RecordInfoOf<V>();
            f.address = [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); };
        }
        Replace(std::move(f));
        return *this;
    }

    // A field read and written through accessors (a property).
    template <class V>
    Describer& Property(std::string name, std::function<V(const T&)> getter, std::function<void(T&, V)> setter) {
        FieldInfo f;
        f.name = std::move(name);
        f.get = [getter](const void* o) { return Codec<V>::Write(getter(*static_cast<const T*>(o))); };
        f.set = [setter](void* o, const Json& j, const ValueContext& ctx) {
            V v{};
            Codec<V>::Read(j, v, ctx);
            setter(*static_cast<T*>(o), v);
        };
        Replace(std::move(f));
        return *this;
    }

    // An operation for buttons and the console: void(), void(A) or R(), R(A).
    template <class Owner, class R, class... A>
        requires std::is_base_of_v<Owner, T> && (sizeof...(A) <= 1)
    Describer& Operation(std::string name, R (Owner::*method)(A...)) {
        OperationInfo op;
        op.name = std::move(name);
        op.takesArgument = sizeof...(A) == 1;
        op.call = [method](void* o, std::string_view arg) -> Json {
            T& self = *static_cast<T*>(o);
            if constexpr (sizeof...(A) == 0) {
                if constexpr (std::is_void_v<R>) {
                    (self.*method)();
                    return nullptr;
                } else {
                    return Codec<std::decay_t<R>>::Write((self.*method)());
                }
            } else {
                using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
                Arg value{};
                struct NoNames final : ValueContext {
                    SceneObject* FindObject(std::string_view) const override { return nullptr; }
                } none;
                Codec<Arg>::Read(ParseArgument(arg), value, none);
                if constexpr (std::is_void_v<R>) {
                    (self.*method)(value);
                    return nullptr;
                } else {
                    return Codec<std::decay_t<R>>::Write((self.*method)(value));
                }
            }
        };
        _info.operations.push_back(std::move(op));
        return *this;
    }

    // Takes the fields and operations of a described base class.
    template <class B>
        requires std::is_base_of_v<B, T> && Describable<B>
    Describer& Base() {
        Describer<B> base(_info);
        B::Describe(base);
        return *this;
    }

private:
    void Replace(FieldInfo f) {
        for (auto& existing : _info.fields)
            if (existing.name == f.name) {
                existing = std::move(f);
                return;
            }
        _info.fields.push_back(std::move(f));
    }
    RecordInfo& _info;
};

template <class T>
const RecordInfo& RecordInfoOf() {
    static const RecordInfo info = [] {
        RecordInfo i;
        i.name = typeid(T).name();
        Describer<T> d(i);
        T::Describe(d);
        return i;
    }();
    return info;
}

}  // namespace platform
