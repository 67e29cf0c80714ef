#pragma once
// Codecs of references, each written as a name or null: objects and their components (Ref, by
// the object's name or path, redirected inside a copied tree), shared assets (AssetRef) and
// stored templates (TemplateRef).

#include <memory>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/scene/AssetRef.h"
#include "platform/scene/Codec.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/Transform.h"
#include "platform/scene/ValueContext.h"

namespace platform {

std::string ObjectPathForJson(const SceneObject& o);
// The object a name or path in content names, or null for null; throws FieldError when it
// names none.
SceneObject* ResolveObject(const Json& j, const ValueContext& ctx);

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

// Resolves through ValueContext::FindAsset("template", name), which returns a pointer to the
// stored root. There is deliberately no Remap: a copy of a tree that names a template still
// names the stored template, never the copy (a template naming itself spawns fresh copies).
template <>
struct Codec<TemplateRef> {
    static Json Write(const TemplateRef& t) { return t.get() ? Json(t.name) : Json(nullptr); }
    static void Read(const Json& j, TemplateRef& t, const ValueContext& ctx) {
        if (j.is_null()) {
            t = {};
            return;
        }
        if (!j.is_string()) throw FieldError(std::string("expected a template name, got ") + JsonKindName(j));
        auto name = j.get<std::string>();
        auto found = ctx.FindAsset(TemplateRef::kAssetType, name);
        if (!found) throw FieldError("no template named \"" + name + "\"");
        t.tree = static_cast<const SceneObject*>(found.get());
        t.name = std::move(name);
    }
};

}  // namespace platform
