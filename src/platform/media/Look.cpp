/*
 * Settles which Look applies to an object and names the members content may set. The lookups fall
 * back: an object without its own Look gets one shared plain instance, and a figure posed by a
 * separate model takes its build and parts from that model's Look where it has them. The Describe
 * functions tie field names to members and their bounds; Measure and the size setter check a value
 * themselves and throw a FieldError before anything is assigned.
 */
#include "platform/media/Look.h"

#include <algorithm>
#include <string>

#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"

namespace platform {

namespace {

// A measure or count read from content: below `least` is refused (an `open` bound refuses
// `least` itself), so a typed minus sign is an error at load and not an inside-out figure.
template <class T, class V>
void Measure(Describer<T>& d, const char* name, V T::*member, V least, bool open = false) {
    // V is deduced from both the member and `least`, so the bound must have the member's exact
    // type: 0 for an int count, 0.0f for a float. A refused value leaves the member as it was.
    d.template Property<V>(
        name, [member](const T& t) { return t.*member; },
        [member, least, open](T& t, V v) {
            if (v < least || (open && v == least)) {
                std::string bound = std::to_string(least);
                // std::to_string(0.0f) gives "0.000000": dropping the zeros leaves "0.", and
                // dropping the point leaves "0". Text without a point is left alone, or a whole
                // bound of 10 would read as 1.
                if (bound.find('.') != std::string::npos) {
                    bound.erase(bound.find_last_not_of('0') + 1);
                    if (bound.back() == '.') bound.pop_back();
                }
                throw FieldError("expected a number " + std::string(open ? "above " : "of at least ") + bound +
                                 ", got " + Json(v).dump());
            }
            t.*member = v;
        });
}

}  // namespace

const Look& Look::Of(const SceneObject& o) {
    const Look* own = o.GetComponent<Look>();
    return own ? *own : Plain();
}

const Look& Look::Plain() {
    // Built on first use and kept until the program ends, so a reference to it handed out by Of
    // does not dangle.
    static const Look plain;
    return plain;
}

Color Look::headColor() const {
    // A channel of 0.7 becomes 0.7 * 0.6 + 0.4 = 0.82; the cap matters only for a channel above 1.
    const auto lighter = [](float c) { return std::min(1.0f, c * 0.6f + 0.4f); };
    return {lighter(color.r), lighter(color.g), lighter(color.b), color.a};
}

const Look::Figure& Look::FigureShownBy(const SceneObject& model) const {
    const Look* own = model.GetComponent<Look>();
    // The model's build is taken whole, even when its Look leaves the figure at its defaults; the
    // two are not mixed field by field.
    return own ? own->figure : figure;
}

const Look& Look::PartsShownBy(const SceneObject& model) const {
    const Look* own = model.GetComponent<Look>();
    // Unlike the build, an empty part list counts as not given, so a model whose Look only changes
    // colours is still drawn with these parts.
    return own && !own->parts.empty() ? *own : *this;
}

void Look::Part::Describe(Describer<Part>& d) {
    d.Field("shape", &Part::shape)
        .Field("size", &Part::size).AtLeast(0)
        .Field("offset", &Part::offset)
        .Field("rotation", &Part::rotation)
        .Field("joint", &Part::joint)
        .Field("paint", &Part::paint)
        .Field("color", &Part::color)
        .Field("limb", &Part::limb)
        .Field("glow", &Part::glow);
}

void Look::Wake::Describe(Describer<Wake>& d) {
    d.Field("trail", &Wake::trail).AtLeast(0)
        .Field("trailWidth", &Wake::trailWidth).AtLeast(0)
        .Field("trailColor", &Wake::trailColor)
        .Field("flash", &Wake::flash).AtLeast(0)
        .Field("flashSeconds", &Wake::flashSeconds).Positive()
        .Field("flashColor", &Wake::flashColor);
}

void Look::Figure::Describe(Describer<Figure>& d) {
    // The last argument makes the bound open: a width of 0 is refused with "expected a number
    // above 0", while an effect's count or size below may be 0.
    Measure(d, "width", &Figure::width, 0.0f, true);
    Measure(d, "head", &Figure::head, 0.0f, true);
    Measure(d, "gun", &Figure::gun, 0.0f, true);
    d.Field("hat", &Figure::hat);
}

void Look::Poses::Describe(Describer<Poses>& d) {
    d.Field("run", &Poses::run)
        .Field("runState", &Poses::runState)
        .Field("runStateValue", &Poses::runStateValue)
        .Field("attack", &Poses::attack)
        .Field("spawn", &Poses::spawn)
        .Field("hit", &Poses::hit)
        .Field("death", &Poses::death)
        .Field("spin", &Poses::spin)
        .Field("stride", &Poses::stride).Positive()
        .Field("frostBelow", &Poses::frostBelow).AtLeast(0)
        .Field("frost", &Poses::frost);
}

void Look::Effect::Describe(Describer<Effect>& d) {
    d.Field("shape", &Effect::shape).Field("color", &Effect::color);
    Measure(d, "count", &Effect::count, 0);
    Measure(d, "size", &Effect::size, 0.0f);
    Measure(d, "spread", &Effect::spread, 0.0f);
    d.Field("rise", &Effect::rise);
}

void Look::Describe(Describer<Look>& d) {
    d.Field("model", &Look::model)
        .Field("color", &Look::color)
        .Field("trimColor", &Look::trimColor)
        .Property<Vec3>(
            "size", [](const Look& l) { return l.size; },
            [](Look& l, Vec3 v) {
                // One negative axis refuses the whole vector; zero passes, since it stands for the
                // collider's measure.
                if (v.x < 0 || v.y < 0 || v.z < 0)
                    throw FieldError("expected measures of at least 0, got " + Codec<Vec3>::Write(v).dump());
                l.size = v;
            })
        .Field("figure", &Look::figure)
        .Field("parts", &Look::parts)
        .Field("poses", &Look::poses)
        .Field("wake", &Look::wake)
        .Field("effect", &Look::effect)
        .Field("worldBar", &Look::worldBar)
        .Field("floor", &Look::floor)
        .Field("pattern", &Look::pattern)
        .Field("patternColor", &Look::patternColor)
        .Field("patternSize", &Look::patternSize).Positive()
        .Field("glow", &Look::glow);
}

}  // namespace platform
