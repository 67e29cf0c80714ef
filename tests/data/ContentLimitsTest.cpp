/*
 * Writes out-of-range, out-of-bounds and too deeply nested content into a temporary copy of the
 * test content, and checks that the resulting data::ContentError names the file, the place in it
 * and the reason. A bad record or template shows up in Load, a bad scene only in LoadSceneNow, so
 * the scene test loads the content once and then keeps rewriting scenes/2.json. Both tests also
 * check what a refusal leaves behind: the earlier scene stays whole in one, and no template is
 * kept in the other.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestContent.h"
#include "data/WeaponSO.h"
#include "helpers/TempFolder.h"
#include "platform/Builtins.h"
#include "platform/scene/World.h"

namespace fs = std::filesystem;
using platform::Vec3;
using platform::World;

namespace {

// The test content in a fresh folder, with the runtime's components and the weapon records
// added, so that ranges of shipped classes are met as content meets them.
class LimitsContent {
public:
    // Types are registered before the first Load because the content files refer to them by name;
    // the scene cases use runtime components such as Collider and Rigidbody besides the test's own
    // Mover.
    LimitsContent() {
        fs::copy(datatest::FixtureContent(), dir, fs::copy_options::recursive);
        platform::RegisterBuiltins();
        datatest::RegisterTestTypes(content);
        content.recordTypes().Add<game::WeaponSO>("WeaponSO");
    }
    void Write(const std::string& relative, const std::string& text) const {
        // Creates missing folders and replaces a fixture file of the same name. The temporary
        // stream closes at the end of its statement, so the text is written out before a load
        // reads it.
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << text;
    }
    // The one line Load refuses the content with, or "" if it loads.
    std::string LoadError() {
        // Only a ContentError becomes text; an exception of another type leaves this method and
        // fails the test.
        try {
            content.Load(dir, world);
            return "";
        } catch (const data::ContentError& e) {
            return e.what();
        }
    }
    // generic_string gives forward slashes on every platform, which is the form the messages are
    // compared in.
    std::string Shown(const std::string& relative) const { return (dir / relative).generic_string() + ": "; }

    // Must stay declared before dir, which is initialised from it: members are built in
    // declaration order.
    testhelpers::TempFolder folder{"data_limits"};
    fs::path dir = folder.path();
    World world;
    data::Content content;
};

// An object tree `depth` deep (the root and a "Leaf" at the bottom count), as one line of JSON.
std::string Nested(const std::string& name, int depth, const std::string& innermost = "") {
    // The loop adds depth - 2 objects between the root and the leaf, so depth 4 gives the root,
    // N1, N2 and Leaf. The innermost text is pasted inside Leaf's braces after its name and
    // therefore has to begin with a comma.
    std::string open, close;
    for (int i = 1; i < depth - 1; ++i) {
        open += R"({"name": "N)" + std::to_string(i) + R"(", "children": [)";
        close += "]}";
    }
    return R"({"name": ")" + name + R"(", "children": [)" + open + R"({"name": "Leaf")" + innermost + "}" + close +
           "]}";
}

struct Case {
    std::string file;      // relative to the content folder
    std::string text;      // its new contents
    std::string expected;  // the line after "<folder>/<file>: "
};

}  // namespace

TEST(ContentLimits, ScenesOutOfRangeOrOutsideTheirBoundsAreRefusedAndTheCurrentSceneStays) {
    const std::string box = R"("bounds": {"min": [-5, -5, -5], "max": [5, 5, 5]})";
    const std::string outside = " (in the world) is outside the bounds [-5, -5, -5] to [5, 5, 5]";
    // Positions are judged in world space: B at 2 under A at 4 lands at 6, past the bound of 5.
    // The Turret case sets the rotation to zero so that the barrel's 1 in front adds to z, giving
    // 2 against a maximum of 1.5; with the template's own 90 degree turn the offset would lie
    // along x and stay inside. A radius of -3e9 fits a float and breaks the field's own rule,
    // while 1e39 already fails the range of a float.
    const std::vector<Case> cases = {
        {"scenes/2.json", "{" + box + R"(, "objects": [{"name": "Far", "position": [6, 0, 0]}]})",
         R"(objects[0] "Far".position: [6, 0, 0])" + outside},
        {"scenes/2.json",
         "{" + box + R"(, "objects": [{"name": "A", "position": [4, 0, 0], "children": [{"name": "B", "position": [2, 0, 0]}]}]})",
         R"(objects[0] "A" children[0] "B".position: [6, 0, 0])" + outside},
        // Turret's barrel sits 1 in front of its root and 0.5 above.
        {"scenes/2.json",
         R"({"bounds": {"min": [-5, -5, -5], "max": [5, 5, 1.5]}, "objects": [{"name": "T", "template": "Turret", "position": [0, 0, 1], "rotation": [0, 0, 0]}]})",
         R"(objects[0] "T" child "Base/Barrel".position: [0, 0.5, 2] (in the world) is outside the bounds [-5, -5, -5] to [5, 5, 1.5])"},
        {"scenes/2.json", R"({"objects": [{"name": "Far", "position": [1001, 0, 0]}]})",
         R"(objects[0] "Far".position: [1001, 0, 0] (in the world) is outside the bounds [-1000, -1000, -1000] to [1000, 1000, 1000])"},
        {"scenes/2.json", R"({"bounds": {"min": [0, 5, 0], "max": [1, 5, 1]}, "objects": []})",
         "bounds: min.y 5 is not below max.y 5"},
        {"scenes/2.json", R"({"bounds": {"min": [0, 0, 0]}, "objects": []})", R"(bounds: missing "max")"},
        {"scenes/2.json", R"({"bounds": [0, 0, 0], "objects": []})",
         R"(bounds: expected {"min": [x, y, z], "max": [x, y, z]}, got a list)"},
        {"scenes/2.json", R"({"bounds": {"min": [0, 0, 0], "max": [1, 1e39, 1]}, "objects": []})",
         "bounds.max[1]: 1e+39 is out of range (-3.4028235e+38 to 3.4028235e+38)"},
        {"scenes/2.json", R"({"bounds": {"min": [0, 0, 0], "max": [1, 1, 1], "mid": 0}, "objects": []})",
         R"(bounds: unknown key "mid")"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "components": [{"type": "Collider", "radius": -3e9}]}]})",
         R"(objects[0] "A" components[0] (Collider).radius: -3000000000 is out of range (above 0))"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "components": [{"type": "Collider", "radius": 1e39}]}]})",
         R"(objects[0] "A" components[0] (Collider).radius: 1e+39 is out of range (-3.4028235e+38 to 3.4028235e+38))"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "mass": 0}]}]})",
         R"(objects[0] "A" components[0] (Rigidbody).mass: 0 is out of range (above 0))"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "components": [{"type": "Mover", "count": 2147483648}]}]})",
         R"(objects[0] "A" components[0] (Mover).count: 2147483648 is out of range (-2147483648 to 2147483647))"},
        {"scenes/2.json", R"({"objects": [)" + Nested("Deep", 40000) + "]}",
         "nested deeper than 128 lists or objects at line 1, column "},
        {"scenes/2.json", R"({"objects": [)" + Nested("Deep", 33) + "]}",
         R"(objects[0] "Deep".children: objects nest deeper than 32)"},
    };
    LimitsContent c;
    c.Write("scenes/1.json", R"({"bounds": {"min": [-20, -1, -20], "max": [20, 10, 20]}, "objects": [{"name": "Hero"}]})");
    ASSERT_EQ(c.LoadError(), "");
    c.world.LoadSceneNow(1);
    EXPECT_EQ(c.world.bounds().min, (Vec3{-20, -1, -20}));
    EXPECT_EQ(c.world.bounds().max, (Vec3{20, 10, 20}));

    // The two deep trees meet different limits. An object with children opens two levels of JSON,
    // so 33 objects inside the scene's list take 2 + 32 * 2 + 1 = 67 of the 128 levels and are
    // refused by the object limit of 32; 40000 objects run into the JSON limit first.
    for (const Case& k : cases) {
        c.Write(k.file, k.text);
        try {
            c.world.LoadSceneNow(2);
            ADD_FAILURE() << "accepted: " << k.text.substr(0, 200);
        } catch (const data::ContentError& e) {
            // Only the start of the message is compared, which lets an expected text stop early,
            // as the one ending in "column " does.
            const std::string what = e.what(), prefix = c.Shown(k.file) + k.expected;
            EXPECT_EQ(what.substr(0, prefix.size()), prefix);
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
        // A refused scene must not have touched the current one: its number, its single object
        // Hero and its bounds are checked after each case, before the next file is tried.
        EXPECT_EQ(c.world.activeScene(), 1);
        ASSERT_EQ(c.world.objects().size(), 1u);
        EXPECT_EQ(c.world.bounds().max, (Vec3{20, 10, 20}));
    }

    // A scene without bounds has the default ones; the deepest tree allowed loads.
    c.Write("scenes/2.json", R"({"objects": [)" + Nested("Deep", 32) + "]}");
    c.world.LoadSceneNow(2);
    EXPECT_EQ(c.world.bounds().max, World::kDefaultBounds.max);
    // Leaf is the bottom object of the tree, so finding it shows that all 32 levels were built.
    EXPECT_NE(c.world.Find("Leaf"), nullptr);
}

TEST(ContentLimits, RecordsAndTemplatesOutOfRangeOrNestedPastTheLimitAreRefusedAndNothingIsLoaded) {
    // The text before the value opens three levels: the file's object, the records list and the
    // record. The 126th bracket after it opens level 129, and since columns count from 1 it stands
    // at the text's length plus 126.
    const std::string deepValue = R"({"type": "Gun", "records": [{"name": "Pistol", "damage": )";
    // In the last case the 15th object is itself the copy of Tall, whose root takes that object's
    // place, so the tree would be 15 + 20 - 1 = 34 deep. Each of the two templates is within 32
    // when taken alone.
    const std::vector<Case> cases = {
        {"records/weapons.json", R"({"type": "WeaponSO", "records": [{"name": "Pistol", "intervalAttack": 0}]})",
         R"(records[0] "Pistol".intervalAttack: 0 is out of range (above 0))"},
        {"records/weapons.json", R"({"type": "WeaponSO", "records": [{"name": "Pistol", "damage": -10}]})",
         R"(records[0] "Pistol".damage: -10 is out of range (at least 0))"},
        {"records/guns.json",
         deepValue + std::string(300000, '[') + std::string(300000, ']') + "}]}",
         // The bracket that opens level 129: three levels come before the value.
         "nested deeper than 128 lists or objects at line 1, column " + std::to_string(deepValue.size() + 126)},
        {"templates/Deep.json", Nested("Deep", 33), R"("Deep".children: objects nest deeper than 32)"},
        {"templates/Deep.json", Nested("Deep", 32, R"(, "position": [0, 0, 1001])"),
         R"("Deep" children[0] "N1" children[0] "N2")"},  // ... "Leaf".position: outside the bounds
        {"templates/Deep.json", Nested("Deep", 15, R"(, "template": "Tall")"),
         R"(.template: a copy of "Tall" here would nest objects deeper than 32)"},
    };
    for (const Case& k : cases) {
        // Each case starts from a fresh folder, world and content, so the bad file of one case
        // cannot be what refuses the next.
        LimitsContent c;
        c.Write("templates/Tall.json", Nested("Tall", 20));
        c.Write(k.file, k.text);
        const std::string what = c.LoadError(), prefix = c.Shown(k.file);
        EXPECT_EQ(what.substr(0, prefix.size()), prefix) << what.substr(0, 300);
        // The expected text is searched for anywhere after the file name, because some cases give
        // only the middle or the end of the message.
        EXPECT_NE(what.find(k.expected), std::string::npos) << what.substr(0, 300);
        EXPECT_EQ(what.find('\n'), std::string::npos);
        // The fixtures hold valid templates and records too; none of them may be kept when one
        // file is refused.
        EXPECT_TRUE(c.world.templates().empty());
        EXPECT_EQ(c.content.records().size(), 0u);
    }

    // C00 copies C01, which copies C02, ... C40.
    LimitsContent c;
    // These templates are single objects without children, so the limit on object depth plays no
    // part and only the chain of copies is tested. C40 names no template and ends the chain, so
    // the refusal cannot be due to a missing one.
    for (int i = 0; i <= 40; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "C%02d", i);
        char next[8];
        std::snprintf(next, sizeof next, "C%02d", i + 1);
        c.Write(std::string("templates/") + name + ".json",
                std::string(R"({"name": ")") + name + (i < 40 ? std::string(R"(", "template": ")") + next : "") + "\"}");
    }
    const std::string what = c.LoadError();
    // C00 to C32 are 33 names joined by 32 waits, and the chain is given up there, well before
    // C40.
    EXPECT_NE(what.find("templates wait on one another more than 32 deep (C00 -> ... -> C31 -> C32)"), std::string::npos)
        << what;
    EXPECT_TRUE(c.world.templates().empty());
}
