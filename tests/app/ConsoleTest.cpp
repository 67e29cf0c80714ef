/*
 * Drives the console with text commands against a small world in memory, and checks both the JSON
 * answers and the state they leave. Probe classes and statics are registered once for the suite,
 * while each fixture test gets its own world and console, and SetUp fills the scene and resets the
 * statics that tests change. Commands go through Run, which demands one line of JSON, mostly by
 * way of Value for reads and Ok for commands without a result. The last two tests work without the
 * fixture: one checks which lines are skipped, the other runs a stream of commands through
 * HeadlessRunner.
 */
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/HeadlessRunner.h"
#include "app/console/Console.h"
#include "app/console/RuntimeValues.h"
#include "platform/Builtins.h"
#include "platform/io/Input.h"
#include "platform/io/Log.h"
#include "platform/io/Store.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"

using platform::Json;
using testing::HasSubstr;

namespace {

// The names given in Describe are what a dotted path such as "ProbeUnit.stats.health" ends in.
// Members are filled in order, so {7, 5} means health 7 and armor 5.
struct ProbeStats {
    float health = 100;
    int armor = 2;
    static void Describe(platform::Describer<ProbeStats>& d) {
        d.Field("health", &ProbeStats::health);
        d.Field("armor", &ProbeStats::armor);
    }
};

// A shared record, as weapon records are, that units name.
struct ProbeWeapon {
    // The console's asset lookup receives this as the kind, and it also appears in the message for
    // an unknown record: no ProbeWeapon named "Musket".
    static constexpr const char* kAssetType = "ProbeWeapon";
    int damage = 0;
};

// A game-like component: plain fields, a nested record, references and operations.
class ProbeUnit final : public platform::Component {
public:
    float speed = 1.5f;
    std::string label = "unit";
    ProbeStats stats;
    platform::Ref<platform::SceneObject> target;
    platform::AssetRef<ProbeWeapon> weapon;
    platform::TemplateRef spawns;
    // Counts the Start calls, so the load test can tell that Start ran exactly once.
    int starts = 0;

    void Start() override { ++starts; }
    // The int parameter is what makes "call ProbeUnit.DoDamage lots" fail with "expected an
    // integer", and the call without any argument fail as well.
    void DoDamage(int amount) { stats.health -= static_cast<float>(amount); }
    // Takes nothing and returns a value, which covers the other kind of operation: its result
    // becomes the answer's value.
    int Armor() { return stats.armor; }

    // Commands find fields and operations by these strings. Both kinds share the class's dotted
    // names, which is why "get ProbeUnit.DoDamage" can be answered with "is an operation" and not
    // with an unknown field.
    static void Describe(platform::Describer<ProbeUnit>& d) {
        d.Field("speed", &ProbeUnit::speed);
        d.Field("label", &ProbeUnit::label);
        d.Field("stats", &ProbeUnit::stats);
        d.Field("target", &ProbeUnit::target);
        d.Field("weapon", &ProbeUnit::weapon);
        d.Field("spawns", &ProbeUnit::spawns);
        d.Field("starts", &ProbeUnit::starts);
        d.Operation("DoDamage", &ProbeUnit::DoDamage);
        d.Operation("Armor", &ProbeUnit::Armor);
    }
};

// Shared statics, as a game class keeps them.
int g_level = 3;
// Differs from the defaults 100 and 2 of ProbeStats, so a read of the static cannot be mistaken
// for one of a unit's stats.
ProbeStats g_bonus{7, 5};
int g_restarts = 0;
// A value without a short decimal form, so its answer shows how many digits a double gets.
double g_odds = 1.0 / 3.0;

// The registry is shared by the whole process, so this belongs in a once-per-suite step and not in
// SetUp. The statics are registered by address: a set command writes straight to the globals
// above, and the tests read them back directly.
void RegisterProbes() {
    auto& r = platform::Registry::Instance();
    r.AddComponent<ProbeUnit>("ProbeUnit");
    platform::RegisterBuiltins();
    r.AddStatic("ProbeGame.level", &g_level);
    r.AddStatic("ProbeGame.bonus", &g_bonus);
    r.AddStatic("ProbeGame.odds", &g_odds);
    platform::StaticInfo pool;
    pool.name = "ProbePool.count";
    // Multiplying by 10 proves that the argument arrived: "get ProbePool.count 2" must answer 20.
    pool.getWithArgument = [](std::string_view arg) { return Json(platform::ParseArgument(arg).get<int>() * 10); };
    r.AddStatic(std::move(pool));
    // Returns null, which the console answers as a plain {"ok":true} without a value field.
    r.AddOperation({"ProbeGame.Restart", false, [](std::string_view) {
                        ++g_restarts;
                        return Json(nullptr);
                    }});
    app::RegisterRuntimeValues();
}

// A small scene: a hero, two enemies (the second inactive), two "coinText" labels under
// different parents, buttons and a joystick; and one stored template.
class ConsoleTest : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterProbes(); }

    void SetUp() override {
        // The globals outlive the fixture, so changes made by one test would otherwise leak into
        // the next.
        g_level = 3;
        g_bonus = {7, 5};
        g_restarts = 0;
        // Created before the enemies on purpose: a command that names ProbeUnit without an object
        // id goes to the first created carrier, and the tests expect that to be the hero.
        hero = &world.CreateObject("Hero");
        hero->transform().SetPosition({1, 0, 2});
        heroUnit = &hero->AddComponent<ProbeUnit>();
        // Neither the speed nor the label is the class default (1.5 and "unit"), so a read that
        // reached another unit would show.
        heroUnit->speed = 2;
        heroUnit->label = "hero";

        auto& e1 = world.CreateObject("Enemy");
        e1.AddComponent<ProbeUnit>();
        heroUnit->target = &e1;
        enemy2 = &world.CreateObject("Enemy");
        enemy2->transform().SetPosition({5, 0, 0});
        enemy2Unit = &enemy2->AddComponent<ProbeUnit>();
        // Inactive but still live: it is in "count ProbeUnit", which gives 3, and not in "count
        // ProbeUnit active", which gives 2. It can also still be aimed at by id.
        enemy2->SetActive(false);

        auto& win = world.CreateObject("win");
        auto& buttons = win.CreateChild("buttons");
        // Created before the shop's label, so the bare name "coinText" answers "120", while
        // "shop/coinText" picks the "5".
        buttons.CreateChild("coinText").AddComponent<platform::Text>().text = "120";
        auto& shop = world.CreateObject("shop");
        shop.CreateChild("coinText").AddComponent<platform::Text>().text = "5";

        // Active but not interactable, so "press LockedButton" must be refused because of that
        // flag alone.
        auto& locked = world.CreateObject("LockedButton").AddComponent<platform::Button>();
        locked.interactable = false;

        // Built outside the world and handed over as a template, so it is not among the live
        // objects: it carries a ProbeUnit, yet the count of units stays at 3. It is inactive and
        // turned by 90 degrees, so that a spawn has to switch its copy on and keep the rotation.
        auto bullet = std::make_unique<platform::SceneObject>("ProbeBullet");
        bullet->AddComponent<ProbeUnit>().speed = 40;
        bullet->transform().SetLocalEulerAngles({0, 90, 0});
        bullet->SetActive(false);
        world.AddTemplate("ProbeBullet", std::move(bullet));

        // The result is a pointer to const void, so the compiler cannot check its type. Comparing
        // the kind first is what ensures that a ProbeWeapon goes to a reference that asked for
        // one. A null result stands for an unknown name.
        console.SetAssets([this](std::string_view kind, std::string_view name) -> std::shared_ptr<const void> {
            if (kind != ProbeWeapon::kAssetType) return nullptr;
            if (name == "Pistol") return pistol;
            if (name == "Rifle") return rifle;
            return nullptr;
        });
    }

    // Sends one command and demands an answer of one line of valid JSON. The newline check matters
    // because HeadlessRunner's output is read line by line, one answer to a line.
    Json Run(const std::string& line) {
        std::string answer = console.Execute(line);
        EXPECT_EQ(answer.find('\n'), std::string::npos) << line;
        Json j = Json::parse(answer, nullptr, /*allow_exceptions=*/false);
        EXPECT_FALSE(j.is_discarded()) << line << " -> " << answer;
        return j;
    }
    // For commands that must succeed. An answer without a value field comes back as null.
    Json Value(const std::string& line) {
        Json j = Run(line);
        EXPECT_EQ(j.value("ok", false), true) << line << " -> " << j.dump();
        return j.contains("value") ? j["value"] : Json();
    }
    // Compares the whole object, so a value that should not be there fails as well.
    void Ok(const std::string& line) { EXPECT_EQ(Run(line), Json({{"ok", true}})) << line; }
    std::string Id(const platform::SceneObject& o) { return std::string("#").append(std::to_string(o.id())); }

    // Declared before the console, which is built from it; members are made in this order and
    // destroyed in reverse.
    platform::World world;
    app::Console console{world, 1.0 / 60.0};
    // Two records with different damage, held by the fixture for as long as the console may look
    // them up.
    std::shared_ptr<const ProbeWeapon> pistol = std::make_shared<ProbeWeapon>(ProbeWeapon{3});
    std::shared_ptr<const ProbeWeapon> rifle = std::make_shared<ProbeWeapon>(ProbeWeapon{8});
    // The world owns these objects. The pointers serve as shortcuts and must not be used once a
    // load has replaced the scene.
    platform::SceneObject* hero = nullptr;
    ProbeUnit* heroUnit = nullptr;
    platform::SceneObject* enemy2 = nullptr;
    ProbeUnit* enemy2Unit = nullptr;
};

TEST_F(ConsoleTest, ReadsAnswerTheValueOfWhatTheyName) {
    struct Case {
        const char* command;
        const char* value;  // JSON
    };
    // The expected text is parsed and compared as JSON, where 2.0 equals 2, so this table checks
    // values and not how numbers are written. The scene is -1 because none has been loaded, and an
    // integer that is not in the store reads as 0 unless the command gives a fallback.
    const Case cases[] = {
        {"get ProbeUnit.speed", "2.0"},                 // the first created carrier: the hero
        {"get ProbeUnit.label", "\"hero\""},
        {"get ProbeUnit.stats.health", "100.0"},        // into a nested record
        {"get ProbeUnit.target", "\"Enemy\""},          // a reference reads as its object's name
        {"get ProbeGame.level", "3"},                   // a registered static
        {"get ProbeGame.bonus.armor", "5"},             // into a static record
        {"get ProbePool.count 2", "20"},                // a read that takes an argument
        {"get time.frame", "0"},
        {"get time.scale", "1.0"},
        {"call ProbeUnit.Armor", "2"},                  // an operation's result
        {"find Hero", R"({"exists":true,"active":true,"position":[1.0,0.0,2.0]})"},
        {"find Enemy", R"({"exists":true,"active":true,"position":[0.0,0.0,0.0]})"},
        {"find Ghost", R"({"exists":false,"active":false,"position":null})"},
        {"find win/buttons/coinText", R"({"exists":true,"active":true,"position":[0.0,0.0,0.0]})"},
        {"text coinText", "\"120\""},
        {"text shop/coinText", "\"5\""},                // a path picks one of two of that name
        {"count ProbeUnit", "3"},
        {"count ProbeUnit active", "2"},
        {"count Button", "1"},
        {"store has coins", "false"},
        {"store get coins", "0"},
        {"store get coins 7", "7"},
        {"scene", "-1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(c.command), Json::parse(c.value)) << c.command;
}

TEST_F(ConsoleTest, MalformedCommandsAnswerAnErrorAndChangeNothing) {
    struct Case {
        std::string command;
        const char* error;  // part of the message
    };
    // Several numbers sit just past a limit: 2147483648 is one more than a signed 32-bit integer
    // holds, 4294967296 one more than an unsigned one, and 18446744073709551616 is 2 to the 64th.
    // Size is refused in two ways for frames: 1000000000000001 is a whole number but too long to
    // run, while 99999999999999999999 does not fit 64 bits and so is not taken for a whole number.
    // The errors are compared in part, so the rest of a message may change freely.
    const Case cases[] = {
        {"frames x", "expected a whole number"},
        {"frames -3", "0 or more"},
        {"frames", "usage: frames N"},
        {"frames 1 2", "unexpected '2'"},
        {"advance soon", "expected a number"},
        {"advance -1", "forward"},
        {"load 7", "scene 7 not loaded"},
        {"load one", "expected a whole number"},
        {"get", "usage: get NAME"},
        {"get Nope.nope", "'Nope'"},
        {"get Nope", "unknown name 'Nope'"},
        {"get ProbeUnit.nope", "no field 'nope'"},
        {"get ProbeUnit.speed.x", "'speed' is not a record"},
        {"get ProbeUnit..speed", "malformed name"},
        {"get ProbeUnit.DoDamage", "is an operation"},
        {"get ProbeUnit.speed 3", "takes no argument"},
        {"get ProbePool.count", "needs an argument"},
        {"set ProbeUnit.speed", "usage: set NAME VALUE"},
        {"set ProbeUnit.speed fast", "expected a number"},
        {"set ProbeUnit.target Nobody", "no object named \"Nobody\""},
        {"set time.frame 3", "read-only"},
        {"set time.scale -1", "from 0 to 100, got -1"},
        {"set time.scale 101", "from 0 to 100, got 101"},
        {"set time.scale 1e39", "from 0 to 100"},
        // The codec's refusal is the answer, and a record refused at one field keeps the others.
        {"set ProbeGame.level 2147483648", "set ProbeGame.level: 2147483648 is out of range (-2147483648 to 2147483647)"},
        {"set ProbeGame.level 4e9", "set ProbeGame.level: 4000000000 is out of range (-2147483648 to 2147483647)"},
        {"set ProbeGame.bonus.armor 99999999999", "set ProbeGame.bonus.armor: 99999999999 is out of range (-2147483648 to 2147483647)"},
        {R"(set ProbeGame.bonus {"armor":1,"health":"x"})", "set ProbeGame.bonus: health: expected a number"},
        {R"(set ProbeUnit.stats {"armor":1,"health":"x"})", "stats: health: expected a number"},
        {R"(set ProbeUnit.stats {"armor":1,"nope":2})", "nope: no such field"},
        {"set ProbeUnit.weapon Musket", "set ProbeUnit.weapon: no ProbeWeapon named \"Musket\""},
        {"set ProbeUnit.weapon 3", "expected an asset name"},
        {"set ProbeUnit.spawns Nothing", "no template named \"Nothing\""},
        {"spawn ProbeBullet 1000.5 0",
         "spawn TEMPLATE X Z: (1000.5, 0, 0) is outside the world's bounds, from (-1000, -1000, -1000) to (1000, 1000, 1000)"},
        {"spawn ProbeBullet 0 -3e9", "(0, 0, -3e+09) is outside the world's bounds"},
        {"call ProbeUnit.DoDamage", "needs an argument"},
        {"call ProbeUnit.DoDamage lots", "expected an integer"},
        {"call ProbeUnit.Armor 3", "takes no argument"},
        {"call ProbeUnit.Fly", "no operation 'ProbeUnit.Fly'"},
        {"call Ghost.Fly", "'Ghost'"},
        {"#abc call ProbeUnit.DoDamage 3", "'#abc' is not an object id"},
        {"call #-4 ProbeUnit.DoDamage 3", "'#-4' is not an object id"},
        {"#999 get ProbeUnit.speed", "no live object has id 999"},
        {"#1 frames 1", "aims only call, get and set"},
        {"#1", "nothing to aim at"},
        {Id(*hero) + " get Text.text", "has no Text"},
        {"press missing", "no object named 'missing'"},
        {"press LockedButton", "no active, interactable button"},
        {"press Hero", "no active, interactable button"},
        {"text Hero", "has no text widget"},
        {"text Ghost", "no object named 'Ghost'"},
        {"count Ghost", "unknown component class 'Ghost'"},
        {"count ProbeUnit sleeping", "usage: count CLASS [active]"},
        {"list Ghost", "unknown component class 'Ghost'"},
        {"find", "usage: find NAME"},
        {"key q sideways", "expected down or up"},
        {"key hyperspace down", "unknown key 'hyperspace'"},
        {"stick 1", "usage: stick H V"},
        {"stick left 0", "expected a number"},
        {"stick nan 0", "expected a number"},
        {"frames 1000000000000001", "'1000000000000001' is too long to run"},
        {"frames 99999999999999999999", "expected a whole number"},
        {"advance 1e300", "too long to run"},
        {"spawn ProbeBullet 1e39 2", "'1e39' is out of range"},
        {"spawn ProbeBullet 1 -1e300", "'-1e300' is out of range"},
        {"spawn ProbeBullet inf 2", "expected a number"},
        {"load 2147483648", "no scene '2147483648'"},
        {"seed 18446744073709551616", "expected a whole number"},
        {"store get coins 2147483648", "32-bit integer"},
        {"#4294967296 get ProbeUnit.speed", "is not an object id"},
        {"store set coins many", "32-bit integer"},
        {"store set coins 99999999999", "32-bit integer"},
        {"store get", "usage: store get KEY"},
        {"store fly", "usage: store get KEY"},
        {"spawn Nothing 1 2", "no template named 'Nothing'"},
        {"spawn ProbeBullet a 2", "expected a number"},
        {"spawn 1 2", "usage: spawn TEMPLATE X Z"},
        {"seed -1", "expected a whole number"},
        {"log now", "unexpected"},
        {"quit now", "unexpected"},
        {"teleport 1 2", "unknown command 'teleport'"},
        {"", "empty command"},
        {"get \xff\xfe.x", "'\xef\xbf\xbd"},  // bytes that are not UTF-8 are replaced, not thrown
    };
    // All the cases run in one world, so the checks after the loop cover their combined effect.
    // The fallback true for "ok" makes an answer without that field fail.
    for (const Case& c : cases) {
        Json j = Run(c.command);
        EXPECT_EQ(j.value("ok", true), false) << c.command;
        EXPECT_THAT(j.value("error", std::string()), HasSubstr(c.error)) << c.command;
    }
    // Still at frame 0, so no refused frames, advance or load command stepped the world.
    EXPECT_EQ(world.time().frame, 0);
    EXPECT_EQ(world.time().scale, 1);
    EXPECT_EQ(heroUnit->speed, 2);
    EXPECT_EQ(heroUnit->stats.health, 100);
    EXPECT_EQ(heroUnit->weapon.get(), nullptr);
    EXPECT_EQ(g_level, 3);
    // The refused record offered a valid armor of 1 beside its bad health, so a partly applied
    // record would leave 1 here. The same goes for the hero's armor below, which must still be 2.
    EXPECT_EQ(g_bonus.armor, 5);
    EXPECT_EQ(heroUnit->stats.armor, 2);
    EXPECT_EQ(world.store().HasKey("coins"), false);
    // Hero, two enemies, win, buttons, shop, two coinText labels and LockedButton make nine. A
    // refused spawn that left its copy behind would make ten.
    EXPECT_EQ(world.objects().size(), 9u);
    EXPECT_FALSE(console.quitRequested());
}

TEST_F(ConsoleTest, FramesAndAdvanceStepTheFixedClock) {
    struct Case {
        const char* command;
        int64_t frames;  // added by the command
    };
    // Seconds become whole frames of 1/60: 0.5 gives 30, and 0.01, which is 0.6 of a frame, still
    // gives one. The counts add up over the loop to 94.
    const Case cases[] = {{"frames 3", 3}, {"frames 0", 0}, {"advance 1", 60}, {"advance 0.01", 1},
                          {"advance 0.5", 30}, {"advance 0", 0}};
    int64_t expected = 0;
    for (const Case& c : cases) {
        Ok(c.command);
        expected += c.frames;
        EXPECT_EQ(Value("get time.frame"), expected) << c.command;
    }
    // 94 frames are about 1.567 seconds. The tolerance allows for the rounding of a time added up
    // frame by frame.
    EXPECT_NEAR(Value("get time.time").get<double>(), expected / 60.0, 1e-4);
    // Scale 0 stops the scaled clock but not the frames: two more run, so realtime moves on to
    // 96/60 = 1.6 while time stays and dt reads 0.
    Ok("set time.scale 0");
    Ok("frames 2");
    EXPECT_NEAR(Value("get time.time").get<double>(), expected / 60.0, 1e-4) << "scaled time is paused";
    EXPECT_NEAR(Value("get time.realtime").get<double>(), (expected + 2) / 60.0, 1e-4);
    EXPECT_EQ(Value("get time.dt"), 0.0);
}

TEST_F(ConsoleTest, SetAndCallReachNestedRecordsStaticsAndAimedObjects) {
    Ok("set ProbeUnit.stats.health 40");
    EXPECT_EQ(heroUnit->stats.health, 40);
    // The rest of the line is the value, so a text with a space needs no quotes.
    Ok("set ProbeUnit.label two words");
    EXPECT_EQ(heroUnit->label, "two words");
    Ok("set ProbeUnit.target Hero");
    EXPECT_EQ(heroUnit->target.get(), hero);
    Ok("set ProbeGame.bonus.armor 8");
    EXPECT_EQ(g_bonus.armor, 8);
    Ok("set ProbeGame.level 4");
    EXPECT_EQ(g_level, 4);
    Ok("set time.scale 0.5");
    EXPECT_EQ(world.time().scale, 0.5f);

    // Aimed, before the command or after call/get/set; the inactive enemy is still live.
    Ok(Id(*enemy2) + " set ProbeUnit.speed 9");
    // The id may stand before the command or after it, and both forms must reach the same object:
    // 100 - 30 - 5 leaves the enemy 65 health.
    Ok("call " + Id(*enemy2) + " ProbeUnit.DoDamage 30");
    Ok(Id(*enemy2) + " call ProbeUnit.DoDamage 5");
    EXPECT_EQ(enemy2Unit->speed, 9);
    EXPECT_EQ(enemy2Unit->stats.health, 65);
    EXPECT_EQ(heroUnit->speed, 2) << "the aim must not fall back to the first carrier";
    EXPECT_EQ(Value("get " + Id(*enemy2) + " ProbeUnit.stats.health"), 65.0);

    Ok("call ProbeGame.Restart");
    EXPECT_EQ(g_restarts, 1);
}

TEST_F(ConsoleTest, SetNamesSharedRecordsAndTemplatesByTheirNames) {
    Ok("set ProbeUnit.weapon Pistol");
    // Comparing addresses shows that the unit refers to the shared record itself and not to a copy
    // of equal damage.
    EXPECT_EQ(heroUnit->weapon.get(), pistol.get());
    EXPECT_EQ(Value("get ProbeUnit.weapon"), "Pistol");
    Ok(Id(*enemy2) + " set ProbeUnit.weapon Rifle");
    EXPECT_EQ(enemy2Unit->weapon.get(), rifle.get());
    EXPECT_EQ(heroUnit->weapon.get(), pistol.get()) << "the aim must not fall back to the first carrier";
    // The word null clears the reference instead of being looked up as a record's name.
    Ok("set ProbeUnit.weapon null");
    EXPECT_EQ(heroUnit->weapon.get(), nullptr);

    Ok("set ProbeUnit.spawns ProbeBullet");
    // The reference holds the stored template itself, and no copy is spawned by setting it.
    EXPECT_EQ(heroUnit->spawns.get(), world.FindTemplate("ProbeBullet"));
    EXPECT_EQ(Value("get ProbeUnit.spawns"), "ProbeBullet");
}

TEST_F(ConsoleTest, SpawnPlacesOnlyWithinTheScenesBounds) {
    // Narrows the world from the 1000 each way that the refusals in the earlier test report. The
    // spawn height of 0 lies within -1 to 1, so X and Z decide.
    world.SetBounds({{-10, -1, -10}, {10, 1, 10}});
    struct Case {
        const char* command;
        bool placed;
    };
    // The edges belong to the world: 10 and -10 are placed, while 10.5 and -10.001 are refused.
    // Both axes are tried.
    const Case cases[] = {{"spawn ProbeBullet 10 -10", true},  {"spawn ProbeBullet -10 10", true},
                          {"spawn ProbeBullet 10.5 0", false}, {"spawn ProbeBullet 0 -10.001", false},
                          {"spawn ProbeBullet 500 0", false}};
    for (const Case& c : cases) {
        const size_t before = world.objects().size();
        Json j = Run(c.command);
        EXPECT_EQ(j.value("ok", false), c.placed) << c.command;
        // Counting objects as well as reading the answer catches a spawn that reports an error but
        // leaves its copy in the world.
        EXPECT_EQ(world.objects().size(), before + (c.placed ? 1 : 0)) << c.command;
        if (!c.placed) {
            EXPECT_THAT(j.value("error", std::string()), HasSubstr("outside the world's bounds, from (-10, -1, -10) to (10, 1, 10)"))
                << c.command;
        }
    }
}

TEST_F(ConsoleTest, AStopFromOutsideEndsALongRunWhereItIsAndTheRunWithIt) {
    struct Case {
        const char* command;
        const char* error;
    };
    // Both commands name their total in frames when stopped: 100000 seconds at 60 frames a second
    // are 6000000.
    const Case cases[] = {{"frames 1000000", "frames 1000000: stopped by SIGTERM after 4 of 1000000 frames"},
                          {"advance 100000", "advance 100000: stopped by SIGTERM after 4 of 6000000 frames"}};
    for (const Case& c : cases) {
        // A new world and console for each case, since a stopped console keeps its reason and its
        // wish to quit.
        platform::World w;
        app::Console con(w, 1.0 / 60.0);
        int asked = 0;
        // The check is asked once per frame, before the frame runs. The first four calls give an
        // empty string and let frames pass; the fifth gives the reason, so exactly four frames
        // have run.
        con.SetStopCheck([&asked] { return ++asked > 4 ? std::string("SIGTERM") : std::string(); });
        std::istringstream in(std::string(c.command) + "\nframes 1\n");
        std::ostringstream out;
        app::HeadlessRunner::Run(con, in, out);
        // A second answer, from the "frames 1" that follows, would make this parse throw, as it
        // accepts one JSON value and nothing after it.
        const Json answer = Json::parse(out.str());  // one line: nothing after the stop runs
        EXPECT_EQ(answer.value("error", std::string()), c.error);
        EXPECT_EQ(w.time().frame, 4) << c.command;
        EXPECT_EQ(con.stopReason(), "SIGTERM");
        EXPECT_TRUE(con.quitRequested());
    }
    // A check that gives no reason lets the run go its whole length.
    int asked = 0;
    console.SetStopCheck([&asked] {
        ++asked;
        return std::string();
    });
    Ok("frames 30");
    // One question per frame: a run may be stopped at any frame and not merely between commands.
    EXPECT_EQ(asked, 30);
    EXPECT_FALSE(console.quitRequested());
}

TEST_F(ConsoleTest, FloatsAnswerWithTheDigitsOfTheirPrecision) {
    Ok("set ProbeUnit.speed 0.1");
    // Compared as text because parsing would hide the difference: 0.1 stored as a float and
    // written with a double's digits would read 0.10000000149011612.
    EXPECT_EQ(console.Execute("get ProbeUnit.speed"), R"({"ok":true,"value":0.1})");
    // A double keeps its own digits.
    EXPECT_EQ(console.Execute("get ProbeGame.odds"), R"({"ok":true,"value":0.3333333333333333})");
}

TEST_F(ConsoleTest, LoadReplacesTheSceneAndStartsItsObjects) {
    // Loading has two steps: the builder reads the scene and returns a function that then fills
    // the world. For any number but 1 this one throws in the first step, when there is nothing yet
    // to fill the world with, so the old scene can stay.
    world.SetSceneBuilder([](platform::World&, int n) -> platform::World::SceneAdopter {
        if (n != 1) throw std::runtime_error("cannot read scenes/" + std::to_string(n) + ".json");
        return [](platform::World& w) { w.CreateObject("Guard").AddComponent<ProbeUnit>().label = "guard"; };
    });
    Ok("load 1");
    EXPECT_EQ(Value("scene"), 1);
    // The hero and the enemies are gone, so the guard is now the first carrier of ProbeUnit.
    EXPECT_EQ(Value("get ProbeUnit.label"), "guard");
    EXPECT_EQ(Value("get ProbeUnit.starts"), 1) << "Start runs within load";
    EXPECT_EQ(Value("find Hero")["exists"], false);

    // The exception does not escape the console; its text becomes part of the error answer.
    Json failed = Run("load 2");
    EXPECT_THAT(failed.value("error", std::string()), HasSubstr("cannot read scenes/2.json"));
    EXPECT_EQ(Value("scene"), 1);
    EXPECT_EQ(Value("find Guard")["exists"], true) << "a failed load keeps the scene";
}

TEST_F(ConsoleTest, SpawnListAndCountFollowTheLiveObjects) {
    // A spawn answers the id of the new object, which is how a script can aim later commands at
    // it.
    const Json id = Value("spawn ProbeBullet 3 -4");
    ASSERT_TRUE(id.is_number_integer());
    platform::SceneObject* copy = world.FindById(id.get<uint32_t>());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy()) << "the template is stored inactive";
    // The command's two numbers are X and Z, with the height set to 0: "3 -4" lands at (3, 0, -4).
    EXPECT_EQ(copy->transform().position(), platform::Vec3(3, 0, -4));
    EXPECT_NEAR(copy->transform().eulerAngles().y, 90, 1e-3) << "keeps the template's rotation";

    // In order of creation, with the inactive enemy included and the spawned copy last. Ids are
    // left out here because they are handed out at run time; the loop first uses each one to find
    // its object and then removes it before comparing.
    const Json expected = Json::parse(R"([
        {"name":"Hero","active":true,"position":[1.0,0.0,2.0]},
        {"name":"Enemy","active":true,"position":[0.0,0.0,0.0]},
        {"name":"Enemy","active":false,"position":[5.0,0.0,0.0]},
        {"name":"ProbeBullet","active":true,"position":[3.0,0.0,-4.0]}])");
    Json list = Value("list ProbeUnit");
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const platform::SceneObject* o = world.FindById(list[i]["id"].get<uint32_t>());
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name(), expected[i]["name"]);
        list[i].erase("id");
        EXPECT_EQ(list[i], expected[i]) << i;
    }

    // An object waiting for the end of the frame to be destroyed reads as gone already.
    copy->Destroy();
    EXPECT_EQ(Value("count ProbeUnit"), 3);
    EXPECT_EQ(Value("list ProbeUnit").size(), 3u);
    Ok("frames 1");
    EXPECT_EQ(Value("count ProbeUnit"), 3);
    EXPECT_EQ(Value("count ProbeUnit active"), 2);
}

TEST_F(ConsoleTest, StoreCommandsReachTheWorldsStore) {
    Ok("store set coins 120");
    Ok("store set level -3");
    // Read from the world's store directly, so that set and get cannot agree with each other while
    // missing the real store.
    EXPECT_EQ(world.store().GetInt("coins"), 120);
    EXPECT_EQ(Value("store get level 9"), -3);
    EXPECT_EQ(Value("store has coins"), true);
    Ok("store flush");
    Ok("store delete-all");
    EXPECT_EQ(Value("store has coins"), false);
    // With the key gone, the answer is the command's own fallback and not the deleted 120.
    EXPECT_EQ(Value("store get coins 5"), 5);
}

TEST_F(ConsoleTest, LogAnswersTheLinesSinceTheLastCall) {
    // Empties what set-up or earlier tests may have logged, so the next call answers just the two
    // lines below.
    Value("log");
    platform::log::Info("wave {} begins", 2);
    platform::log::Error("no spawn point");
    EXPECT_EQ(Value("log"), Json::parse(R"(["[info] wave 2 begins", "[error] no spawn point"])"));
    // With nothing new, the answer is an empty list and not null or an error.
    EXPECT_EQ(Value("log"), Json::array());
}

TEST_F(ConsoleTest, KeysReachTheInputAtTheNextFrame) {
    // A key command changes the input when the next frame begins, so a frame is stepped before
    // each check.
    Ok("key space down");
    Ok("frames 1");
    EXPECT_TRUE(world.input().GetKeyDown(platform::Input::Key::Space));
    Ok("frames 1");
    // No key command came in between, so the key must still count as held on the second frame.
    EXPECT_TRUE(world.input().GetKey(platform::Input::Key::Space));
    Ok("key space up");
    Ok("frames 1");
    EXPECT_FALSE(world.input().GetKey(platform::Input::Key::Space));
}

TEST_F(ConsoleTest, StickHoldsTheJoystickUntilChanged) {
    auto& joystick = world.CreateObject("Stick").AddComponent<platform::Joystick>();
    Ok("stick 0.3 -0.4");
    // Its length is 0.5, below 1, so the vector goes through unchanged. The 3 and 4 further down
    // have length 5 and are cut to 0.6 and 0.8.
    EXPECT_EQ(joystick.value(), platform::Vec2(0.3f, -0.4f)) << "set at once";
    Ok("frames 5");
    EXPECT_EQ(joystick.value(), platform::Vec2(0.3f, -0.4f)) << "held across frames";
    EXPECT_EQ(world.input().controllerStick(), platform::Vec2()) << "a joystick takes it, not the input";
    Ok("stick 3 4");
    EXPECT_NEAR(joystick.value().x, 0.6f, 1e-6);
    EXPECT_NEAR(joystick.value().y, 0.8f, 1e-6);
    Ok("stick 0 0");
    EXPECT_EQ(joystick.value(), platform::Vec2());
}

TEST_F(ConsoleTest, StickCutsAVectorOfAnyLengthToLengthOneAlongIt) {
    auto& joystick = world.CreateObject("Stick").AddComponent<platform::Joystick>();
    struct Case {
        const char* command;
        float x, y;
    };
    // Past the float range, or past where a float's square is: the direction still holds.
    const Case cases[] = {{"stick 3 4", 0.6f, 0.8f},
                          {"stick 1e20 1e20", 0.70710678f, 0.70710678f},
                          {"stick 1e300 0", 1, 0},
                          {"stick 0 -1e39", 0, -1},
                          {"stick 3e38 3e38", 0.70710678f, 0.70710678f},
                          {"stick -1e-30 0", -1e-30f, 0}};
    for (const Case& c : cases) {
        Ok(c.command);
        EXPECT_NEAR(joystick.value().x, c.x, 1e-6) << c.command;
        EXPECT_NEAR(joystick.value().y, c.y, 1e-6) << c.command;
    }
}

TEST_F(ConsoleTest, StickFeedsTheControllerWhenNoJoystickExists) {
    // With no joystick in the scene, the held value goes to the controller input, where the frame
    // picks it up and the horizontal axis reports it.
    Ok("stick -1 0");
    Ok("frames 1");
    EXPECT_EQ(world.input().controllerStick(), platform::Vec2(-1, 0));
    EXPECT_EQ(world.input().GetAxis(platform::Input::Axis::Horizontal), -1);

    // A joystick arriving later (a scene load) takes the held value over.
    auto& joystick = world.CreateObject("Stick").AddComponent<platform::Joystick>();
    Ok("frames 1");
    EXPECT_EQ(joystick.value(), platform::Vec2(-1, 0));
    // The controller's stick returns to zero once the joystick has the value, so the same push is
    // not counted twice.
    EXPECT_EQ(world.input().controllerStick(), platform::Vec2());
}

TEST_F(ConsoleTest, PressClicksTheFirstClickableButtonOfThatName) {
    auto addPlay = [&](bool active) {
        auto& o = world.CreateObject("Play");
        // The click runs the registered ProbeGame.Restart operation, so g_restarts counts the
        // clicks that got through.
        o.AddComponent<platform::Button>().onClick.push_back({"ProbeGame.Restart", "", nullptr});
        o.SetActive(active);
    };
    // The inactive button comes first, so a search that stopped at the first object named Play
    // would fail; the press has to go on to the second.
    addPlay(false);
    addPlay(true);
    Ok("press Play");
    EXPECT_EQ(g_restarts, 1);
    Ok("frames 1");
    Ok("press Play");
    EXPECT_EQ(g_restarts, 2);
}

TEST(ConsoleLines, BlankLinesAndCommentsAreSkipped) {
    struct Case {
        const char* line;
        bool skipped;
    };
    // A # followed by a number aims a command at an object, so "#12 call A.B" must run, while any
    // other # starts a comment. Skipping is for lines read from a script: "#abc call ..." given
    // straight to Execute answers an error, as the malformed commands show.
    const Case cases[] = {{"", true},           {"   \t", true},        {"# load 1 first", true}, {"#", true},
                          {"  #note", true},    {"#12 call A.B", false}, {"frames 1", false},      {"#abc call A.B", true}};
    for (const Case& c : cases) EXPECT_EQ(app::Console::IsSkipped(c.line), c.skipped) << '"' << c.line << '"';
}

TEST(HeadlessRunner, AnswersEachCommandOnOneLineUntilQuit) {
    platform::World world;
    app::Console console(world, 1.0 / 60.0);
    // The comment and the blank line give no answer, which leaves five up to quit. "scene" ends in
    // a carriage return, as in a file with Windows line ends, and must still be recognised. The
    // unknown command answers an error and the loop goes on.
    std::istringstream in("# a tour\n\nscene\r\nbogus\nfind Ghost\nframes 2\nquit\nframes 5\n");
    std::ostringstream out;
    app::HeadlessRunner::Run(console, in, out);
    std::vector<std::string> lines;
    std::istringstream answers(out.str());
    for (std::string line; std::getline(answers, line);) lines.push_back(line);
    // Fields in the order they are documented.
    EXPECT_THAT(lines, testing::ElementsAre(
        R"({"ok":true,"value":-1})",
        R"x({"ok":false,"error":"unknown command 'bogus' (the commands are listed in the README)"})x",
        R"({"ok":true,"value":{"exists":false,"active":false,"position":null}})",
        R"({"ok":true})", R"({"ok":true})"));
    EXPECT_TRUE(console.quitRequested());
    EXPECT_EQ(world.time().frame, 2) << "nothing runs after quit";
}

}  // namespace
