/*
 * Checks how a sprite's JSON file becomes an Icon: the shapes keep the file's order, and bad text
 * ends in one line of error. TempAssets gives a test its own folder and takes each file's place
 * from IconFile::PathOf, so what is written and what is read meet at the same path. ErrorOf turns
 * a failed read into text that can be compared. A sprite without a file reads as nullopt, which is
 * kept apart from a path that exists and cannot be read. The last test works on the shipped assets
 * instead, so it also fails when a scene names a sprite that has no icon.
 */
#include "platform/ui/IconFile.h"

#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "helpers/TempFolder.h"
#include "platform/io/Files.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Json.h"

using platform::Color;
using platform::Files;
using platform::Icon;
using platform::IconFile;
using platform::Vec2;

namespace {

namespace fs = std::filesystem;

// An assets folder of its own, holding the icon files a test writes.
struct TempAssets {
    // Must stay declared before files: members are initialised in declaration order, and files is
    // built from this folder's path.
    testhelpers::TempFolder folder{"icon-test"};
    Files files{folder.path(), folder.path() / "data"};

    // Hands back the path so that a test can build the expected error text from it. Writing the
    // same sprite again has to replace the earlier text, since the malformed cases reuse one name.
    fs::path Write(std::string_view sprite, std::string_view text) const {
        const fs::path file = IconFile::PathOf(files, sprite);
        Files::WriteAtomic(file, text);
        return file;
    }
};

// The error's text, or "" when the text read.
std::string ErrorOf(const Files& files, std::string_view sprite) {
    // Only std::runtime_error is caught. The JSON library's own exceptions derive from
    // std::exception directly, so a parse error that Read let through untranslated would escape
    // from here and fail the test. A sprite with no file also gives the empty text, because Read
    // returns nullopt for it without throwing.
    try {
        IconFile::Read(files, sprite);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(IconFile, ReadsEachShapeInOrderFromTheFileOfItsSpritePath) {
    TempAssets assets;
    const fs::path file = assets.Write("Icon/Test/All", R"({"shapes": [
        {"type": "rectangle", "min": [-0.5, -0.25], "max": [0.5, 0.25], "color": "#FF000080"},
        {"type": "circle", "center": [0, 0.1], "radius": 0.4, "inner": 0.3, "color": [0, 1, 0]},
        {"type": "circle", "center": [0, 0], "radius": 0.2, "color": [1, 1, 1, 1]},
        {"type": "arc", "center": [0.1, 0], "inner": 0.2, "radius": 0.3, "startRadians": -1, "endRadians": 1,
         "segments": 6, "color": [1, 1, 1, 1]},
        {"type": "triangle", "points": [[0, 0.5], [-0.5, -0.5], [0.5, -0.5]], "color": [0, 0, 1, 1]},
        {"type": "slash", "from": [-0.4, 0.4], "to": [0.4, -0.4], "width": 0.05, "color": [1, 0, 0, 1]},
        {"type": "star", "center": [0, 0], "tips": 6, "radius": 0.45, "inner": 0.2, "color": [1, 1, 0, 1]}]})");
    // The slashes of the sprite path become folders below "icons", and ".json" is added to the
    // last part.
    EXPECT_EQ(file, assets.folder.path() / "icons" / "Icon" / "Test" / "All.json");

    const std::optional<Icon> icon = IconFile::Read(assets.files, "Icon/Test/All");
    ASSERT_TRUE(icon);
    // Stops the test on a wrong count, as the indexing below would run past the end of a shorter
    // list. A shape of the wrong kind shows up as the exception std::get throws.
    ASSERT_EQ(icon->shapes.size(), 7u);

    const auto& rect = std::get<Icon::Rectangle>(icon->shapes[0]);
    EXPECT_EQ(rect.min, (Vec2{-0.5f, -0.25f}));
    EXPECT_EQ(rect.max, (Vec2{0.5f, 0.25f}));
    // The last two hex digits are the alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_EQ(rect.color, (Color{1, 0, 0, 128 / 255.0f}));
    const auto& ring = std::get<Icon::Circle>(icon->shapes[1]);
    EXPECT_EQ(ring.center, (Vec2{0, 0.1f}));
    EXPECT_EQ(ring.radius, 0.4f);
    EXPECT_EQ(ring.inner, 0.3f);
    // The file lists only three numbers for this colour; the alpha left out counts as 1.
    EXPECT_EQ(ring.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(std::get<Icon::Circle>(icon->shapes[2]).inner, 0.0f) << "a circle without a hole is a disc";
    const auto& arc = std::get<Icon::Arc>(icon->shapes[3]);
    EXPECT_EQ(arc.inner, 0.2f);
    EXPECT_EQ(arc.radius, 0.3f);
    EXPECT_EQ(arc.startRadians, -1.0f);
    EXPECT_EQ(arc.endRadians, 1.0f);
    EXPECT_EQ(arc.segments, 6);
    const auto& triangle = std::get<Icon::Triangle>(icon->shapes[4]);
    EXPECT_EQ(triangle.points[0], (Vec2{0, 0.5f}));
    EXPECT_EQ(triangle.points[2], (Vec2{0.5f, -0.5f}));
    const auto& slash = std::get<Icon::Slash>(icon->shapes[5]);
    EXPECT_EQ(slash.from, (Vec2{-0.4f, 0.4f}));
    EXPECT_EQ(slash.to, (Vec2{0.4f, -0.4f}));
    EXPECT_EQ(slash.width, 0.05f);
    const auto& star = std::get<Icon::Star>(icon->shapes[6]);
    EXPECT_EQ(star.tips, 6);
    EXPECT_EQ(star.radius, 0.45f);
    EXPECT_EQ(star.inner, 0.2f);
}

TEST(IconFile, AMalformedFileIsOneLineNamingTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* expected;  // after "<file>: "
    };
    // Some cases settle which complaint wins. With "raduis" in place of "radius" the missing field
    // is reported, not the unknown one; once "radius" is there too, the unknown name is. In the
    // second case the index counts from zero, so a fault in the second shape reads shapes[1]. The
    // hole of 0.2 in a circle of radius 0.2 marks the open upper end of its range: equal is
    // already too large.
    const Case cases[] = {
        {R"({"shapes": [{"type": "circle", "center": [0, 0], "radius": "big", "color": [1, 1, 1]}]})",
         "shapes[0].radius: expected a number, got a string"},
        {R"({"shapes": [{"type": "rectangle", "min": [0, 0], "max": [1, 1], "color": [1, 1, 1]},
                        {"type": "circle", "center": [0, 0], "raduis": 0.5, "color": [1, 1, 1]}]})",
         "shapes[1].radius: missing"},
        {R"({"shapes": [{"type": "circle", "center": [0, 0], "radius": 0.5, "raduis": 0.5, "color": [1, 1, 1]}]})",
         "shapes[0].raduis: no such field"},
        {R"({"shapes": [{"type": "hexagon"}]})",
         "shapes[0].type: \"hexagon\" is not a shape (rectangle, circle, arc, triangle, slash or star)"},
        {R"({"shapes": [{"type": "triangle", "points": [[0, 0], [1, 0]], "color": [1, 1, 1]}]})",
         "shapes[0].points: expected a list of 3, got a list"},
        {R"({"shapes": [{"type": "slash", "from": [0, 0], "to": [1, 1], "width": 0.1, "color": "red"}]})",
         "shapes[0].color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"red\""},
        {R"({"shapes": [{"type": "arc", "center": [0, 0], "inner": 0.1, "radius": 0.2, "startRadians": 0,
                         "endRadians": 1, "segments": 0, "color": [1, 1, 1]}]})",
         "shapes[0].segments: expected a count from 1 to 256"},
        {R"({"shapes": [{"type": "circle", "center": [0, 0], "radius": 0.2, "inner": 0.2, "color": [1, 1, 1]}]})",
         "shapes[0].inner: expected a hole from 0 up to below the radius"},
        {R"({"shapes": {}})", "shapes: expected a list of shapes, got an object"},
        {R"({"shape": []})", "shape: no such field"},
        {R"({})", "shapes: missing"},
        {R"([1, 2])", "expected an object with \"shapes\", got a list"},
    };
    TempAssets assets;
    for (const Case& c : cases) {
        const fs::path file = assets.Write("Icon/Test/Bad", c.text);
        const std::string error = ErrorOf(assets.files, "Icon/Test/Bad");
        // The message spells the path with forward slashes on every platform, hence generic_string
        // and not string.
        EXPECT_EQ(error, file.generic_string() + ": " + c.expected) << c.text;
    }

    // A syntax error is one line too, with where it was found.
    const fs::path file = assets.Write("Icon/Test/Bad", "{\"shapes\": [\n{\"type\": }\n]}");
    const std::string error = ErrorOf(assets.files, "Icon/Test/Bad");
    EXPECT_EQ(error.rfind(file.generic_string() + ": parse error at line 2", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(IconFile, APathWithNoFileHasNoPictureButAnUnreadableOneIsAnError) {
    TempAssets assets;
    EXPECT_EQ(IconFile::Read(assets.files, "Icon/Test/Nothing"), std::nullopt);
    EXPECT_EQ(IconFile::Read(assets.files, "Icon/Nowhere/Nothing"), std::nullopt) << "no folder either";

    const fs::path folder = IconFile::PathOf(assets.files, "Icon/Test/Folder");
    // A folder standing where the file should be is a path that exists but yields no text, so it
    // must give an error and not nullopt.
    fs::create_directories(folder);
    EXPECT_EQ(ErrorOf(assets.files, "Icon/Test/Folder").rfind("cannot read " + folder.string(), 0), 0u);
}

TEST(IconFile, EverySpriteTheShippedScenesNameHasAnIconFileThatReads) {
    const Files shipped(ARENA_TEST_ASSETS, "");
    std::set<std::string> sprites;
    // A std::function and not a plain lambda, because the body calls itself by name. It descends
    // into every object and array, so a sprite is found at any depth. The set keeps a name used
    // many times to one check.
    std::function<void(const platform::Json&)> collect = [&](const platform::Json& j) {
        if (j.is_object()) {
            if (auto it = j.find("sprite"); it != j.end() && it->is_string() && !it->get<std::string>().empty())
                sprites.insert(it->get<std::string>());
            for (const auto& value : j) collect(value);
        } else if (j.is_array()) {
            for (const auto& value : j) collect(value);
        }
    };
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::recursive_directory_iterator(shipped.assetsDir() / folder))
            if (entry.path().extension() == ".json") collect(platform::Json::parse(Files::ReadText(entry.path())));
    // Without this, a walk that found no names would let the loop below pass without checking
    // anything.
    ASSERT_FALSE(sprites.empty());

    for (const std::string& sprite : sprites) {
        // Declared outside the macro so the result outlives it. If Read throws, icon stays empty
        // and the next check fails as well.
        std::optional<Icon> icon;
        EXPECT_NO_THROW(icon = IconFile::Read(shipped, sprite)) << sprite;
        EXPECT_TRUE(icon && !icon->shapes.empty()) << sprite << " has no icon file";
    }

    // Pictures no scene names (the off variants the settings switch to) must read as well.
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(shipped.assetsDir() / IconFile::kFolder)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        // Parse is called on the text directly, since these files are found by walking the folder
        // and not through a sprite path.
        EXPECT_NO_THROW(IconFile::Parse(Files::ReadText(entry.path()), entry.path())) << entry.path();
    }
    // Each distinct sprite needs a file of its own, so 40 names call for at least 40 files; the
    // surplus is the pictures no scene names.
    EXPECT_GE(files, static_cast<int>(sprites.size()));
}
