/*
 * Turns the JSON text of an icon into a list of shapes, or into an error that says where in the
 * file the fault lies. Read gets the path from PathOf and hands the text to Parse, which gives
 * each list element to ReadShape; that picks a struct by the "type" key and fills it through a
 * ShapeFields. A fault inside the document starts as a FieldError, gains a field name or an index
 * at each level on its way out, and becomes a std::runtime_error with the file's name in Parse.
 */
#include "platform/ui/IconFile.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/io/Files.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/JsonMessage.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/ValueContext.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Icon files name no objects, so no reference resolves.
struct NoNames final : ValueContext {
    SceneObject* FindObject(std::string_view) const override { return nullptr; }
};

// Works on a copy and returns it, so an error can be built, placed and thrown in one expression.
FieldError InField(FieldError e, std::string_view name) {
    e.InField(name);
    return e;
}

// The fields of one shape. Every key must be one the shape reads, so that a misspelt field is
// an error rather than a silent default.
class ShapeFields {
public:
    explicit ShapeFields(const Json& j) : _j(j) {}

    template <class T>
    void Required(const char* name, T& out) {
        // Noted before the lookup, because RefuseOthers accepts exactly the names that were asked
        // for.
        _known.push_back(name);
        auto it = _j.find(name);
        if (it == _j.end()) throw InField(FieldError("missing"), name);
        ReadValue(*it, name, out);
    }
    template <class T>
    void Optional(const char* name, T& out) {
        // Noted even when the key is absent. `out` then keeps the default of its struct, such as
        // 16 segments for an arc.
        _known.push_back(name);
        if (auto it = _j.find(name); it != _j.end()) ReadValue(*it, name, out);
    }
    // A range check on a field already read.
    void Check(bool ok, const char* name, const char* expected) const {
        if (!ok) throw InField(FieldError(std::string("expected ") + expected), name);
    }
    // Must come after all Required and Optional calls of the shape, since a name not yet asked for
    // counts as unknown.
    void RefuseOthers() const {
        for (auto it = _j.begin(); it != _j.end(); ++it)
            if (std::find(_known.begin(), _known.end(), it.key()) == _known.end())
                throw InField(FieldError("no such field"), it.key());
    }

private:
    // Puts the field's name on the codec's error and throws the same error on, so Parse can add
    // the list position in front of it.
    template <class T>
    void ReadValue(const Json& value, const char* name, T& out) const {
        try {
            Codec<T>::Read(value, out, NoNames{});
        } catch (FieldError& e) {
            e.InField(name);
            throw;
        }
    }
    // Held by reference: the JSON value must outlive this reader.
    const Json& _j;
    std::vector<std::string> _known{"type"};
};

constexpr const char* kShapeNames = "rectangle, circle, arc, triangle, slash or star";
// The messages in ReadShape spell out 256 and 64 as text, so a change to either limit has to be
// made there too.
constexpr int kMostSegments = 256;
constexpr int kMostTips = 64;

// All fields are read before the ranges are checked, so a missing or mistyped field is reported
// ahead of a value out of range. The first fault ends the reading.
Icon::Shape ReadShape(const Json& j) {
    if (!j.is_object()) throw FieldError(std::string("expected a shape object, got ") + JsonKindName(j));
    ShapeFields f(j);
    std::string type;
    f.Required("type", type);
    Icon::Shape shape;
    if (type == "rectangle") {
        Icon::Rectangle s;
        f.Required("min", s.min);
        f.Required("max", s.max);
        f.Required("color", s.color);
        shape = s;
    } else if (type == "circle") {
        Icon::Circle s;
        f.Required("center", s.center);
        f.Required("radius", s.radius);
        f.Optional("inner", s.inner);
        f.Required("color", s.color);
        f.Check(s.radius > 0, "radius", "a radius above 0");
        // The hole stays strictly smaller than the disc: radius 0.4 with inner 0.4 is refused, as
        // no ring would be left, while inner 0 gives a full disc.
        f.Check(s.inner >= 0 && s.inner < s.radius, "inner", "a hole from 0 up to below the radius");
        shape = s;
    } else if (type == "arc") {
        Icon::Arc s;
        f.Required("center", s.center);
        f.Required("inner", s.inner);
        f.Required("radius", s.radius);
        f.Required("startRadians", s.startRadians);
        f.Required("endRadians", s.endRadians);
        f.Optional("segments", s.segments);
        f.Required("color", s.color);
        f.Check(s.radius > 0, "radius", "a radius above 0");
        f.Check(s.inner >= 0 && s.inner < s.radius, "inner", "an inner radius from 0 up to below the radius");
        f.Check(s.segments >= 1 && s.segments <= kMostSegments, "segments", "a count from 1 to 256");
        shape = s;
    } else if (type == "triangle") {
        Icon::Triangle s;
        f.Required("points", s.points);
        f.Required("color", s.color);
        shape = s;
    } else if (type == "slash") {
        Icon::Slash s;
        f.Required("from", s.from);
        f.Required("to", s.to);
        f.Required("width", s.width);
        f.Required("color", s.color);
        f.Check(s.width > 0, "width", "a width above 0");
        shape = s;
    } else if (type == "star") {
        Icon::Star s;
        f.Required("center", s.center);
        f.Required("tips", s.tips);
        f.Required("radius", s.radius);
        f.Required("inner", s.inner);
        f.Required("color", s.color);
        f.Check(s.tips >= 2 && s.tips <= kMostTips, "tips", "a count from 2 to 64");
        f.Check(s.radius > 0, "radius", "a radius above 0");
        // Unlike a circle's or an arc's, this inner radius has no upper bound against `radius`.
        f.Check(s.inner >= 0, "inner", "a radius of 0 or more");
        shape = s;
    } else {
        throw InField(FieldError("\"" + type + "\" is not a shape (" + kShapeNames + ")"), "type");
    }
    // Last, so a misspelt required field shows up as missing under its right name, and a misspelt
    // optional one, such as "iner" on a circle, is caught here.
    f.RefuseOthers();
    return shape;
}

}  // namespace

// relative_path drops a leading root before the join; joining an absolute path with `/` would
// throw away the assets folder. "/Icon/A" thus gives <assets>/icons/Icon/A.json.
fs::path IconFile::PathOf(const Files& files, std::string_view sprite) {
    return files.assetsDir() / kFolder / fs::path(std::string(sprite) + ".json").relative_path();
}

std::optional<Icon> IconFile::Read(const Files& files, std::string_view sprite) {
    const fs::path file = PathOf(files, sprite);
    // With an error_code, status reports a failure through the file type instead of throwing.
    std::error_code ec;
    // Only a file that is not there reads as no picture; any other failure is ReadText's error.
    if (fs::status(file, ec).type() == fs::file_type::not_found) return std::nullopt;
    return Parse(Files::ReadText(file), file);
}

Icon IconFile::Parse(std::string_view text, const fs::path& file) {
    const std::string where = file.generic_string();
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw std::runtime_error(where + ": " + JsonParseMessage(e.what()));
    }
    Icon icon;
    try {
        if (!doc.is_object()) throw FieldError(std::string("expected an object with \"shapes\", got ") + JsonKindName(doc));
        // Runs before the lookup of "shapes", so {"shape": []} is answered with the unknown key
        // "shape" and not with a missing "shapes".
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "shapes") throw InField(FieldError("no such field"), it.key());
        auto shapes = doc.find("shapes");
        if (shapes == doc.end()) throw InField(FieldError("missing"), "shapes");
        if (!shapes->is_array())
            throw InField(FieldError(std::string("expected a list of shapes, got ") + JsonKindName(*shapes)), "shapes");
        // An empty list is accepted and gives an icon with no shapes.
        icon.shapes.reserve(shapes->size());
        for (size_t i = 0; i < shapes->size(); ++i) {
            try {
                icon.shapes.push_back(ReadShape((*shapes)[i]));
            } catch (FieldError& e) {
                // Index first, then field, because the place is built from the inside out:
                // "radius", "[2].radius", "shapes[2].radius".
                e.InIndex(i);
                e.InField("shapes");
                throw;
            }
        }
    } catch (const FieldError& e) {
        throw std::runtime_error(where + ": " + OneLine(e.what()));
    }
    return icon;
}

}  // namespace platform
