#pragma once
// Fills a class's description from its Describe, where the class lists its fields and
// operations once:
//
//   void WeaponRecord::Describe(platform::Describer<WeaponRecord>& d) {
//       d.Field("damage", &WeaponRecord::damage).NotNegative();
//       d.Field("interval", &WeaponRecord::interval).Positive();
//       d.Field("bullets", &WeaponRecord::bullets);
//   }
//
// A range written after a numeric field (a number, a vector, or a list of either) holds for
// every number of it, at load and at the console's `set`: a value outside it is refused with
// the range in the message and the field left as it was. A field with no range takes any
// finite value its type holds.
//
// The file defining Describe includes this and the codec of every kind its fields, operation
// arguments and results hold (ValueCodecs, MathCodecs, ReferenceCodecs, ListCodecs); a
// described record nested in a field is read and written by the codec here. Components are
// registered by name with their description (see Registry).

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/scene/Codec.h"
#include "platform/scene/Describable.h"
#include "platform/scene/NumberRange.h"
#include "platform/scene/RecordInfo.h"
#include "platform/scene/ValueContext.h"

namespace platform {

class Component;

// A described record (not a component) travels as an object of its fields.
template <class T>
struct Codec<T, std::enable_if_t<Describable<T> && !std::is_base_of_v<Component, T>>> {
    static Json Write(const T& v) { return RecordInfoOf<T>().WriteObject(&v); }
    static void Read(const Json& j, T& v, const ValueContext& ctx) { RecordInfoOf<T>().ReadObject(&v, j, ctx); }
    static void Remap(T& v, const RefMap& m) { RecordInfoOf<T>().Remap(&v, m); }
};

// Turns an argument typed as text into the JSON a codec reads: a number, true/false, a list,
// or else the text itself as a string. Throws FieldError for a text nested deeper than
// kMaxJsonDepth (JsonDepth.h).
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
        _limit = nullptr;
        if constexpr (RangeCheck<V>::kSupported) {
            _limit = [member](FieldInfo& field, const NumberRange& r) {
                field.set = [member, r](void* o, const Json& j, const ValueContext& ctx) {
                    V& target = static_cast<T*>(o)->*member;
                    V v = target;
                    Codec<V>::Read(j, v, ctx);
                    RangeCheck<V>::Check(v, r);
                    target = std::move(v);
                };
            };
        }
        _last = f.name;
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
        _limit = nullptr;
        if constexpr (RangeCheck<V>::kSupported) {
            _limit = [setter](FieldInfo& field, const NumberRange& r) {
                field.set = [setter, r](void* o, const Json& j, const ValueContext& ctx) {
                    V v{};
                    Codec<V>::Read(j, v, ctx);
                    RangeCheck<V>::Check(v, r);
                    setter(*static_cast<T*>(o), v);
                };
            };
        }
        _last = f.name;
        Replace(std::move(f));
        return *this;
    }

    // A property through a class's own getter and setter, as in
    //   d.Property("radius", &Collider::radius, &Collider::SetRadius).Positive();
    template <class V, class Owner>
        requires std::is_base_of_v<Owner, T>
    Describer& Property(std::string name, V (Owner::*getter)() const, void (Owner::*setter)(V)) {
        return Property<V>(
            std::move(name), [getter](const T& o) { return (o.*getter)(); }, [setter](T& o, V v) { (o.*setter)(v); });
    }

    // Ranges of the field or property declared just before: min to max, both included;
    // at least min; above min (min excluded); above min and at most max.
    Describer& Range(double min, double max) { return Limit({min, max, false}); }
    Describer& AtLeast(double min) { return Limit({min, NumberRange::kNoLimit, false}); }
    Describer& Above(double min, double max = NumberRange::kNoLimit) { return Limit({min, max, true}); }
    // Sizes, radii, masses, intervals: above 0.
    Describer& Positive() { return Above(0); }
    // Damage, counts, speeds: 0 or more.
    Describer& NotNegative() { return AtLeast(0); }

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
        _limit = nullptr;
        return *this;
    }

    // Takes the fields and operations of a described base class.
    template <class B>
        requires std::is_base_of_v<B, T> && Describable<B>
    Describer& Base() {
        Describer<B> base(_info);
        B::Describe(base);
        _limit = nullptr;
        return *this;
    }

private:
    // A range on anything but the numeric field just declared is a mistake in Describe, met at
    // registration when the program starts.
    Describer& Limit(NumberRange r) {
        FieldInfo* f = nullptr;
        for (auto& existing : _info.fields)
            if (existing.name == _last) f = &existing;
        if (!_limit || !f) throw std::logic_error(_info.name + ": a range follows a field of numbers (after \"" + _last + "\")");
        f->range = r;
        _limit(*f, r);
        return *this;
    }
    void Replace(FieldInfo f) {
        for (auto& existing : _info.fields)
            if (existing.name == f.name) {
                existing = std::move(f);
                return;
            }
        _info.fields.push_back(std::move(f));
    }
    RecordInfo& _info;
    std::string _last;                                                // the field declared last
    std::function<void(FieldInfo&, const NumberRange&)> _limit;       // gives it a checked setter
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
