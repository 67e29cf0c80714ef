// The hero-parameter file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Save.h"
#include "helpers/TempFolder.h"
#include "platform/io/Files.h"
#include "platform/scene/Describer.h"
#include "platform/scene/World.h"

namespace {

class SaveTest : public ::testing::Test {
protected:
    // The save path is static, so it is pointed into this test's own folder. The file holds
    // templates by name, and both names must be known to the world for the record to be read back.
    void SetUp() override {
        game::Save::SetStreamingAssetsDir(dir / "StreamingAssets");
        world.AddTemplate("PistolBullet", std::make_unique<platform::SceneObject>("PistolBullet"));
        world.AddTemplate("PistolModel", std::make_unique<platform::SceneObject>("PistolModel"));
    }
    void TearDown() override {
        // The static path would otherwise go on naming a folder that belongs to this finished
        // test.
        game::Save::SetStreamingAssetsDir({});
    }
    testhelpers::TempFolder folder{"core-save"};
    // Initialised from folder, so it has to be declared after it.
    std::filesystem::path dir = folder.path();
    platform::World world;
};

TEST_F(SaveTest, SetHeroWritesTheWholeRecordAndGetHeroReadsItBack) {
    game::WeaponSO record;
    record.typeOfWeapon = game::TypeOfWeapon::Revolver;
    record.bullet.name = "PistolBullet";
    record.bullet.tree = world.FindTemplate("PistolBullet");
    record.weapon.name = "PistolModel";
    record.weapon.tree = world.FindTemplate("PistolModel");
    record.damage = 12.5f;
    record.intervalAttack = 0.5f;
    record.speedBullet = 20;
    game::Save::SetHero(record);

    EXPECT_EQ(game::Save::FilePath(), dir / "StreamingAssets" / "JSON.json");
    // Reads the raw file as well, so that a mistake made alike in writing and reading cannot
    // cancel out.
    const auto j = platform::Json::parse(platform::Files::ReadText(game::Save::FilePath()));
    EXPECT_EQ(j["typeOfWeapon"], "Revolver");
    EXPECT_EQ(j["bullet"], "PistolBullet");
    // The record sets no amount. It is derived from intervalAttack, and its equality with damage
    // is a coincidence of these numbers.
    EXPECT_EQ(j["amount"], 12.5);  // (3 - 0.5) * 5

    const game::Save::HeroParametr back = game::Save::GetHero();
    EXPECT_EQ(back.typeOfWeapon, game::TypeOfWeapon::Revolver);
    EXPECT_EQ(back.weapon.get(), world.FindTemplate("PistolModel"));
    EXPECT_FLOAT_EQ(back.damage, 12.5f);
    EXPECT_FLOAT_EQ(back.intervalAttack, 0.5f);
    EXPECT_FLOAT_EQ(back.amount, 12.5f);
    EXPECT_FLOAT_EQ(back.speedBullet, 20);
}

TEST_F(SaveTest, GetHeroOnAMissingFileFailsNamingItAndCreatesNothing) {
    // Caught by hand because the path inside the error is checked too, not just its type.
    try {
        game::Save::GetHero();
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.path(), game::Save::FilePath());
    }
    EXPECT_FALSE(std::filesystem::exists(game::Save::FilePath()));
}

}  // namespace
