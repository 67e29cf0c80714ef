/*
 * Turns a dotted name into a Place: the description and address through which a value is read,
 * written or called. Resolve splits the name at its dots, tries the statics from the longest
 * prefix down unless the name is aimed, then falls back to a component class. Unless the whole
 * name is itself a static, WalkRecords then steps through the nested records. A Place owns
 * nothing, so it must be used while the name's text and the object it points into still exist.
 */
#include "app/console/NameResolver.h"

#include <string>
#include <vector>

#include "app/console/CommandError.h"
#include "app/console/CommandWords.h"
#include "app/console/ObjectFinder.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Registry.h"

namespace app {

namespace {

using Place = NameResolver::Place;

// The parts are views into `name`, and Resolve depends on that when it computes prefix lengths
// from their data pointers. An empty part is refused, so "a..b", "a." and an empty name all throw.
std::vector<std::string_view> SplitDots(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t dot = name.find('.', start);
        parts.push_back(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    for (auto p : parts)
        if (p.empty())
            throw CommandError("malformed name " + CommandWords::Quote(name) + " (write Class.member or Class.record.member)");
    return parts;
}

// Follows record fields from `place` through parts[from, last) and leaves the last name as
// the member.
void WalkRecords(Place& place, const std::vector<std::string_view>& parts, size_t from, std::string_view name) {
    // Stops one short of the last part, which the caller looks up as a field or an operation. For
    // "Hero.voidWeaponSO.damage" with `from` 1, the loop enters voidWeaponSO and leaves damage as
    // the member.
    for (size_t i = from; i + 1 < parts.size(); ++i) {
        place.member = parts[i];
        const platform::FieldInfo* f = place.Field();
        if (!f) throw CommandError(CommandWords::Quote(name) + ": no field " + CommandWords::Quote(parts[i]));
        if (!f->record || !f->address)
            throw CommandError(CommandWords::Quote(name) + ": " + CommandWords::Quote(parts[i]) +
                               " is not a record, it has no member " + CommandWords::Quote(parts[i + 1]));
        place.owner = f->address(place.owner);
        place.record = f->record;
        // The fallback describes the outer component's class and does not fit the nested record's
        // address, so it must not survive this step.
        place.fallback = nullptr;
    }
    place.member = parts.back();
}

}  // namespace

const platform::FieldInfo* Place::Field() const {
    const platform::FieldInfo* f = record ? record->FindField(member) : nullptr;
    if (!f && fallback) f = fallback->FindField(member);
    return f;
}

const platform::OperationInfo* Place::Operation() const {
    const platform::OperationInfo* op = record ? record->FindOperation(member) : nullptr;
    if (!op && fallback) op = fallback->FindOperation(member);
    return op;
}

Place NameResolver::Resolve(std::string_view name, std::optional<uint32_t> target, const ObjectFinder& objects) {
    const auto parts = SplitDots(name);
    const platform::Registry& registry = platform::Registry::Instance();
    Place place;
    if (!target) {
        std::string prefix(name);
        for (size_t k = parts.size(); k >= 1; --k) {
            // Cuts the prefix just before the dot in front of parts[k]. In "time.scale.x" the part
            // "x" starts at 11, so k = 2 leaves 10 characters, "time.scale".
            if (k < parts.size()) prefix.resize(static_cast<size_t>(parts[k].data() - name.data()) - 1);
            const platform::StaticInfo* s = registry.FindStatic(prefix);
            if (!s) continue;
            if (k == parts.size()) {
                place.staticValue = s;
                return place;
            }
            if (!s->record || !s->address)
                throw CommandError(CommandWords::Quote(prefix) + " is not a record, it has no member " +
                                   CommandWords::Quote(parts[k]));
            place.record = s->record;
            place.owner = s->address();
            WalkRecords(place, parts, k, name);
            return place;
        }
    }
    const platform::ComponentInfo* info = registry.FindComponent(parts[0]);
    if (parts.size() < 2 || !info) {
        if (target || parts.size() >= 2)
            throw CommandError("unknown name " + CommandWords::Quote(name) +
                               ": no static of that name and no component class " + CommandWords::Quote(parts[0]));
        throw CommandError("unknown name " + CommandWords::Quote(name) + " (write Class.member)");
    }
    platform::Component& comp = objects.Carrier(*info, target, parts[0]);
    const platform::ComponentInfo* concrete = comp.info();
    // The carrier may belong to a subclass of the named class, so its own description goes first
    // and the named one backs it up.
    place.record = concrete ? concrete : info;
    place.fallback = info;
    place.owner = &comp;  // descriptions cast the component pointer to their class
    WalkRecords(place, parts, 1, name);
    return place;
}

}  // namespace app
