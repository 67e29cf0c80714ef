/*
 * Checks that bad content is refused with a one-line message naming the file and the exact field,
 * and that a refusal changes nothing. The tests work on a temporary copy of the fixture content,
 * break one file per case and compare the start of the error text. Scene files are read when a
 * scene is loaded, so they are broken after a good load. Records and templates are read by Load
 * itself, so there the files are broken beforehand and the world must stay empty.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestContent.h"
#include "helpers/TempFolder.h"
#include "platform/scene/World.h"

namespace fs = std::filesystem;
using platform::World;

namespace {

// A copy of the test content in a fresh folder, with files replaced or added per case.
class ContentCopy {
public:
    // Copying keeps the shared fixture untouched. folder and dir are initialised before this body
    // runs, in the order in which they are declared, and dir depends on folder.
    ContentCopy() { fs::copy(datatest::FixtureContent(), dir, fs::copy_options::recursive); }
    // Creates folders that do not exist yet and replaces a file that does. The stream is a
    // temporary, so the text is written out and the file closed before the function returns.
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << text;
    }
    testhelpers::TempFolder folder{"data_errors"};
    fs::path dir = folder.path();
};

struct Case {
    std::string file;      // relative to the content folder
    std::string text;      // its new contents
    std::string expected;  // the message after "<folder>/<file>: "
};

// Gives the names in the world's own order, so comparing two lists also notices objects that were
// added, lost or moved.
std::vector<std::string> ObjectNames(const World& world) {
    std::vector<std::string> names;
    for (auto* o : world.objects()) names.push_back(o->name());
    return names;
}

}  // namespace

TEST(ContentErrors, ABadSceneIsRefusedWithItsPathAndFieldAndTheCurrentSceneStays) {
    const std::vector<Case> cases = {
        {"scenes/2.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         R"(objects[0] "A" components[0]: unknown component type "Nope")"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "components": [{"type": "Mover", "sped": 1}]}]})",
         R"(objects[0] "A" components[0] (Mover).sped: no such field)"},
        {"scenes/2.json",
         R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Mover", "speed": "fast"}]}]})",
         R"(objects[1] "B" components[0] (Mover).speed: expected a number, got a string)"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "components": [{"type": "Mover", "target": "Ghost"}]}]})",
         R"(objects[0] "A" components[0] (Mover).target: no object named "Ghost")"},
        // Objects of the scene being replaced cannot be named; survivors can (see ContentTest).
        {"scenes/2.json", R"({"objects": [{"name": "A", "components": [{"type": "Mover", "target": "Hero"}]}]})",
         R"(objects[0] "A" components[0] (Mover).target: no object named "Hero")"},
        {"scenes/2.json",
         R"({"objects": [{"name": "A", "components": [{"type": "Mover", "partner": "B"}]}, {"name": "B"}]})",
         R"(objects[0] "A" components[0] (Mover).partner: object "B" has no component of the referenced kind)"},
        {"scenes/2.json",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Mover", "count": 1.5}]}]}]})",
         R"(objects[0] "A" children[0] "B" components[0] (Mover).count: expected an integer, got a number)"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
         R"(objects[0] "A": unknown key "positon")"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "position": [0, 1]}]})",
         R"(objects[0] "A".position: expected [x, y, z], got a list)"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "layer": 32}]})",
         R"(objects[0] "A".layer: 32 is out of range 0 to 31)"},
        {"scenes/2.json", R"({"objects": [{"name": "A"}, {"layer": 1}]})", R"(objects[1]: missing "name")"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "template": "Tower"}]})",
         R"(objects[0] "A".template: no template named "Tower")"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "children": [{"name": "B", "survives": true}]}]})",
         R"(objects[0] "A" children[0] "B".survives: only a scene's root objects survive scene loads)"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "components": [{"type": "Launcher", "gun": "Bazooka"}]}]})",
         R"(objects[0] "A" components[0] (Launcher).gun: no Gun named "Bazooka")"},
        {"scenes/2.json", R"({"objects": {"name": "A"}})", "objects: expected a list, got an object"},
        {"scenes/2.json", R"({"objects": [], "lights": []})", R"(unknown key "lights")"},
        {"scenes/2.json", R"({"objects": [{"name": "A", "name": "B"}]})", R"(duplicate key "name")"},
        {"scenes/2.json", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}", "parse error at line 2, column 16"},
    };
    World world;
    data::Content content;
    datatest::RegisterTestTypes(content);
    ContentCopy copy;
    // The untouched copy loads first, and scene 1 becomes the current scene that has to outlive
    // each refusal. All cases overwrite the same scene file, so one copy serves them all.
    content.Load(copy.dir, world);
    world.LoadSceneNow(1);
    const auto before = ObjectNames(world);

    for (const Case& c : cases) {
        copy.Write(c.file, c.text);
        try {
            world.LoadSceneNow(2);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const data::ContentError& e) {
            const std::string what = e.what();
            const std::string prefix = (copy.dir / c.file).generic_string() + ": " + c.expected;
            // Only the beginning is compared, because a message may go on with details such as the
            // parser's own wording.
            EXPECT_EQ(what.substr(0, prefix.size()), prefix) << c.text;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
        // The new scene has to be checked before the old one is torn down. Otherwise a refusal
        // would leave an empty or half-built world.
        EXPECT_EQ(world.activeScene(), 1) << c.text;
        EXPECT_EQ(ObjectNames(world), before) << c.text;
    }

    try {
        world.LoadSceneNow(9);
        ADD_FAILURE() << "a missing scene was accepted";
    } catch (const data::ContentError& e) {
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // rest of the message, after the colon, is the reason and is left open.
        EXPECT_EQ(std::string(e.what()).rfind("cannot read " + (copy.dir / "scenes/9.json").generic_string() + ": ", 0),
                  0u)
            << e.what();
    }
    EXPECT_EQ(ObjectNames(world), before);
}

TEST(ContentErrors, ABadRecordOrTemplateIsRefusedAndNothingIsLoaded) {
    // Some cases replace a fixture file and others add a new one, such as Zapper. For the repeated
    // Rifle the error points at index 2, the later definition. Its expected text stops after "also
    // defined in" because a path follows that differs from run to run.
    const std::vector<Case> cases = {
        {"templates/Bullet.json", R"({"name": "Bulet"})", R"(name "Bulet" does not match the file name "Bullet")"},
        {"templates/Zapper.json", R"({"name": "Zapper", "components": [{"type": "Mover", "speed": true}]})",
         R"("Zapper" components[0] (Mover).speed: expected a number, got a boolean)"},
        {"templates/Zapper.json", R"({"name": "Zapper", "components": [{"type": "Launcher", "shot": "Rocket"}]})",
         R"("Zapper" components[0] (Launcher).shot: no template named "Rocket")"},
        // A template names only its own objects.
        {"templates/Zapper.json", R"({"name": "Zapper", "components": [{"type": "Mover", "target": "Turret"}]})",
         R"("Zapper" components[0] (Mover).target: no object named "Turret")"},
        {"templates/Zapper.json", R"({"name": "Zapper", "children": [{"name": "Gun", "template": "Nope"}]})",
         R"("Zapper" children[0] "Gun".template: no template named "Nope")"},
        {"templates/Zapper.json", R"({"name": "Zapper", "survives": true})",
         R"("Zapper".survives: only a scene's root objects survive scene loads)"},
        {"templates/Zapper.json", R"({"name": "Zapper", "template": "Zapper"})",
         R"("Zapper".template: templates copy each other in a cycle: Zapper -> Zapper)"},
        {"templates/Zapper.json",
         R"({"name": "Zapper", "template": "Turret", "components": [{"type": "Launcher", "gun": "Bazooka"}]})",
         R"("Zapper" components[0] (Launcher).gun: no Gun named "Bazooka")"},
        {"records/guns.json", R"({"type": "Gun", "records": [{"name": "Pistol", "damage": "high"}]})",
         R"(records[0] "Pistol".damage: expected a number, got a string)"},
        {"records/guns.json", R"({"type": "Gun", "records": [{"name": "Pistol", "range": 3}]})",
         R"(records[0] "Pistol".range: no such field)"},
        {"records/guns.json", R"({"type": "Gun", "records": [{"name": "Pistol", "bullet": "Rocket"}]})",
         R"(records[0] "Pistol".bullet: no template named "Rocket")"},
        {"records/guns.json", R"({"type": "Armor", "records": []})", R"(type: unknown record type "Armor")"},
        {"records/guns.json", R"({"type": "Gun", "records": [{"damage": 1}]})", R"(records[0]: missing "name")"},
        {"records/guns.json",
         R"({"type": "Gun", "records": [{"name": "Rifle"}, {"name": "Pistol"}, {"name": "Rifle"}]})",
         R"(records[2] "Rifle": Gun "Rifle" is also defined in )"},
        {"records/waves.json",
         R"({"type": "Wave", "records": [{"name": "W1", "groups": [{"gun": "Pistol", "count": 1}, {"gun": "Pistol", "count": "x"}]}]})",
         R"(records[0] "W1".groups[1].count: expected an integer, got a string)"},
        {"records/waves.json", R"({"type": "Wave", "records": [{"name": "W1", "groups": [{"gun": "Shotgun"}]}]})",
         R"(records[0] "W1".groups[0].gun: no Gun named "Shotgun")"},
        {"records/waves.json", R"({"type": "Wave"})", R"(missing "records")"},
        {"records/waves.json", "[]", "expected an object, got a list"},
    };
    for (const Case& c : cases) {
        // Cases touch different files, so each needs a fresh copy: a broken file left from the
        // previous case could be reported in place of this one.
        ContentCopy copy;
        copy.Write(c.file, c.text);
        World world;
        data::Content content;
        datatest::RegisterTestTypes(content);
        try {
            content.Load(copy.dir, world);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const data::ContentError& e) {
            const std::string what = e.what();
            const std::string prefix = (copy.dir / c.file).generic_string() + ": " + c.expected;
            EXPECT_EQ(what.substr(0, prefix.size()), prefix) << c.text;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
        // Holds for the record cases too, where the templates themselves may be fine. Nothing
        // reaches the world or the record store until the whole content has been accepted.
        EXPECT_TRUE(world.templates().empty()) << c.text;
        EXPECT_EQ(content.records().size(), 0u) << c.text;
        // Scene 1 of the fixture is valid, so it would load if the failed Load had installed its
        // scene builder. The exception shows that none is in place.
        EXPECT_THROW(world.LoadSceneNow(1), std::runtime_error) << "a scene builder was installed: " << c.text;
    }
}

TEST(ContentErrors, TemplatesDefinedTwiceAreRefusedWhereverTheySit) {
    ContentCopy copy;
    // The file name matches the template name, so the name check passes and the clash with the
    // file one folder up is what gets refused.
    copy.Write("templates/more/Bullet.json", R"({"name": "Bullet"})");
    World world;
    data::Content content;
    datatest::RegisterTestTypes(content);
    try {
        content.Load(copy.dir, world);
        ADD_FAILURE() << "a duplicate template was accepted";
    } catch (const data::ContentError& e) {
        // Both paths are known here, so the whole message is compared. It blames the nested file
        // and names the upper one as the earlier definition.
        EXPECT_EQ(std::string(e.what()), (copy.dir / "templates/more/Bullet.json").generic_string() +
                                             ": template \"Bullet\" is also defined in " +
                                             (copy.dir / "templates/Bullet.json").generic_string());
    }
    EXPECT_TRUE(world.templates().empty());
}
