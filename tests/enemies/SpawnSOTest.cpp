/*
 * Checks the wave records at two levels: the count arrays that SpawnSO builds from its named
 * fields, and the loading of whole record files. For loading, a RecordFolder writes the given
 * record text into a temporary assets folder, and a fresh world and Content read it back. Valid
 * records are inspected field by field, while refused ones go through LoadError, which turns the
 * ContentError into text to search.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/Content.h"
#include "data/SpawnSO.h"
#include "enemies/EnemiesTypes.h"
#include "helpers/TempFolder.h"
#include "platform/Builtins.h"
#include "platform/scene/World.h"

namespace fs = std::filesystem;
using game::SpawnSO;

TEST(SpawnSO, LookupsFollowTheSpawnersTemplateOrderAndReturnFreshArrays) {
    SpawnSO::Enemies e;
    e.academic = 3;
    e.goon = 1;
    e.pregnant = 4;
    e.viper = 2;
    e.miner = 5;
    e.academicB = 1;
    e.pregnantB = 2;
    // Each count has a fixed position: academic 0, goon 2, pregnant 3, miner 4, viper 6. The total
    // is 3 + 1 + 4 + 5 + 2 = 15, so academicB and pregnantB stay out of it and appear in the boss
    // lookups instead.
    EXPECT_EQ(e.Type(), (std::array<int32_t, 7>{3, 0, 1, 4, 5, 0, 2}));
    EXPECT_EQ(e.Amount(), 15);
    EXPECT_EQ(e.TypeOfBoss(), (std::array<int32_t, 4>{1, 0, 0, 2}));
    EXPECT_EQ(e.AmountBoss(), 3);

    auto first = e.Type();
    first[0] += 1;
    EXPECT_EQ(e.Type()[0], 3);
    EXPECT_EQ(e.academic, 3);

    SpawnSO::Boost b;
    b.flamethrower = 2;
    b.heal = 1;
    EXPECT_EQ(b.Type(), (std::array<int32_t, 4>{0, 2, 1, 0}));
    EXPECT_EQ(b.Amount(), 3);
    EXPECT_EQ(SpawnSO::Boost{}.Amount(), 0);
}

namespace {

// A throw-away assets folder holding one wave record file.
struct RecordFolder {
    // Declared before dir, because members are initialised in declaration order and dir takes its
    // path from this one.
    testhelpers::TempFolder folder{"arena_spawnso"};
    fs::path dir = folder.path();
    explicit RecordFolder(const std::string& records) {
        fs::create_directories(dir / "records");
        fs::create_directories(dir / "templates");
        // The text is spliced between the brackets, so several records need commas between them.
        // The temporary stream closes at the end of the statement, which puts the file on disk
        // before any load.
        std::ofstream(dir / "records" / "Map1.json") << R"({"type": "SpawnSO", "records": [)" << records << "]}";
    }
};

std::string LoadError(const std::string& records) {
    RecordFolder folder(records);
    platform::RegisterBuiltins();
    platform::World world;
    data::Content content;
    game::RegisterEnemiesTypes(content);
    try {
        content.Load(folder.dir, world);
    } catch (const data::ContentError& e) {
        return e.what();
    }
    // An empty result means the load succeeded. Exceptions other than ContentError pass through
    // and fail the calling test.
    return "";
}

}  // namespace

TEST(SpawnSO, ARecordThatCanBePlayedLoadsWithItsNestedFields) {
    RecordFolder folder(R"({"name": "L1", "_amount": {"enemies": {"academic": 2, "goon": 1, "goonB": 1, "interval": 3},
                                                     "boost": {"heal": 1, "interval": 5}, "weapon": {"weapon": null}}},
                           {"name": "L2", "_amount": {"enemies": {"viper": 1, "pregnantB": 1}}})");
    platform::RegisterBuiltins();
    platform::World world;
    data::Content content;
    game::RegisterEnemiesTypes(content);
    ASSERT_NO_THROW(content.Load(folder.dir, world));
    auto records = content.RecordsOf<SpawnSO>();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->amount().enemies.Type(), (std::array<int32_t, 7>{2, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(records[0]->amount().enemies.interval, 3.0f);
    EXPECT_EQ(records[0]->amount().boost.heal, 1);
    EXPECT_FALSE(records[0]->amount().weapon.weapon);
    EXPECT_EQ(records[1]->amount().boost.Amount(), 0);
    EXPECT_EQ(records[1]->name, "L2");
}

TEST(SpawnSO, AWaveThatCouldNeverEndIsRefusedNamingTheFileAndTheLevel) {
    struct Case {
        const char* record;
        const char* expected;  // the line must hold this
    };
    // Each record breaks one rule. In Map1_Level4 the regular total is still 2 - 1 = 1 and goonB
    // fills the boss wave, so the refusal has to come from checking the single count, not the
    // sums.
    const Case cases[] = {
        {R"({"name": "Map1_Level2", "_amount": {"enemies": {"academicB": 1}}})",
         R"(records/Map1.json: records[0] "Map1_Level2"._amount: the regular wave has no enemies)"},
        {R"({"name": "Map1_Level3", "_amount": {"enemies": {"academic": 4, "miner": 1, "viper": 1}}})",
         R"(records[0] "Map1_Level3"._amount: the boss wave has no enemies)"},
        {R"({"name": "Map1_Level1"})", R"(records[0] "Map1_Level1".name: wave record has no "_amount")"},
        {R"({"name": "Map1_Level4", "_amount": {"enemies": {"academic": 2, "goon": -1, "goonB": 1}}})",
         R"(records[0] "Map1_Level4"._amount: enemies.goon is -1: counts cannot be negative)"},
        {R"({"name": "Map1_Level5", "_amount": {"enemies": {"academic": "two", "goonB": 1}}})",
         R"(records[0] "Map1_Level5"._amount.enemies.academic: expected an integer)"},
    };
    for (const Case& c : cases) {
        const std::string error = LoadError(c.record);
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}
