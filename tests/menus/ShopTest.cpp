// The shop panel as shipped: buying and equipping through its buttons, what the stored settings
// keep across a restart, and what it refuses.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "ShopScreen.h"
#include "helpers/TempFolder.h"
#include "menus/Shop.h"
#include "platform/io/Log.h"
#include "platform/io/Input.h"
#include "platform/scene/Registry.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using game::GameManager;
using game::Shop;
using menustest::ShopScreen;

namespace {

// One item on sale. The tests loop over a table of these, so a single body covers heroes, weapons
// and buildings.
struct Item {
    const char* buy;  // the buy control's object and the field naming it
    const char* key;  // stored 1 once bought
    // Which of the shop's price lists holds this item's price; it is a pointer to member, so it
    // needs a Shop to be read from.
    std::vector<int32_t> Shop::*prices;
    // Counts from 1. Hero 0 and weapon 0 can be equipped without being bought and have no price,
    // so they are not in the table.
    int32_t id;
};

const std::vector<Item> kItems = {
    {"hero1Buy", "Hero1", &Shop::heroCoins, 1},
    {"hero2Buy", "Hero2", &Shop::heroCoins, 2},
    {"weapon1Buy", "Weapon1", &Shop::weaponCoins, 1},
    {"weapon2Buy", "Weapon2", &Shop::weaponCoins, 2},
    {"architecture1Buy", "Architecture1", &Shop::architectureCoins, 1},
    {"architecture2Buy", "Architecture2", &Shop::architectureCoins, 2},
    {"architecture3Buy", "Architecture3", &Shop::architectureCoins, 3},
    {"architecture4Buy", "Architecture4", &Shop::architectureCoins, 4},
};

// Ids count from 1 and the price lists from 0, so hero 2 costs heroCoins[1].
int32_t PriceOf(const Shop& shop, const Item& item) { return (shop.*item.prices)[static_cast<size_t>(item.id - 1)]; }

// The registered operations, as a button binding or `call Shop.BuyHero 1` reaches them.
platform::Json Call(std::string_view operation, std::string_view argument, Shop& shop) {
    const platform::ComponentInfo* info = platform::Registry::Instance().FindComponent("Shop");
    for (const platform::OperationInfo& op : info->operations)
        if (op.name == operation) return op.call(&shop, argument);
    // A misspelt operation fails the test here, and the null answer lets the caller run on.
    ADD_FAILURE() << "no operation Shop." << operation;
    return nullptr;
}

class ShopTest : public ::testing::Test {
protected:
    // The balance is static and outlives the world of a test, so it is cleared before the next
    // test begins.
    void TearDown() override { GameManager::SetGold(0); }
    testhelpers::TempFolder data{"menus-shop"};
};

TEST_F(ShopTest, EveryItemIsSoldAtItsAuthoredPriceShownBesideACoinAndTheWordBuy) {
    ShopScreen screen(data.path(), "ShopPanel");
    Shop& shop = screen.Open<Shop>();
    // PriceOf indexes these lists without a check, so a list shorter than kItems needs must end
    // the test here.
    ASSERT_EQ(shop.heroCoins.size(), 2u);
    ASSERT_EQ(shop.weaponCoins.size(), 2u);
    ASSERT_EQ(shop.architectureCoins.size(), 4u);
    for (const Item& item : kItems) {
        const int32_t price = PriceOf(shop, item);
        EXPECT_GT(price, 0) << item.buy;
        // The parts of a control are named after it: hero1Buy has hero1BuyPrice, hero1BuyLabel and
        // hero1BuyCoin.
        const std::string name = item.buy;
        EXPECT_EQ(screen.Object(name + "Price").GetComponent<platform::Text>()->text, std::to_string(price)) << name;
        EXPECT_EQ(screen.Object(name + "Label").GetComponent<platform::Text>()->text, "购买") << name;
        EXPECT_EQ(screen.Object(name + "Coin").GetComponent<platform::Image>()->sprite, "Icon/UI/Coin") << name;
        EXPECT_TRUE(screen.Shown(name));
    }
}

TEST_F(ShopTest, ExactlyThePriceBuysTheItemLeavesNothingAndSurvivesARestart) {
    for (const Item& item : kItems) {
        // A folder for each item, not the fixture's shared one: what an earlier round bought would
        // otherwise still be owned in this round and in its check of the other items.
        testhelpers::TempFolder folder("menus-shop-exact");
        {
            ShopScreen screen(folder.path(), "ShopPanel");
            Shop& shop = screen.Open<Shop>();
            // The panel was opened with no gold. Press runs a frame before it clicks, and in that
            // frame the control takes up the new balance.
            GameManager::SetGold(PriceOf(shop, item));
            screen.Press(item.buy);
            EXPECT_EQ(GameManager::Gold(), 0) << item.buy;
            EXPECT_EQ(screen.gold->text, "0") << "the home screen's gold text follows";
            EXPECT_EQ(screen.level.world.store().GetInt(item.key, 0), 1) << item.key;
            // A second store reads the file while the first world is still running, so a purchase
            // held in memory until the world closes would read 0 here.
            const platform::Store reader(folder / platform::Store::kFileName);
            EXPECT_EQ(reader.GetInt(item.key, 0), 1) << "on disk at once, with the balance";
            EXPECT_FALSE(screen.Shown(item.buy));
            EXPECT_EQ(shop.curHeroID, 0) << "buying does not equip";
            EXPECT_EQ(shop.curWeaponID, 0);
        }
        // The first screen has left its scope, so the purchase can reach this one only through the
        // folder.
        ShopScreen again(folder.path(), "ShopPanel");
        again.Open<Shop>();
        EXPECT_EQ(GameManager::Gold(), 0) << item.buy << " after a restart";
        EXPECT_EQ(again.level.world.store().GetInt(item.key, 0), 1) << item.key;
        EXPECT_FALSE(again.Shown(item.buy)) << "a bought item offers no buy control";
        for (const Item& other : kItems) {
            // Comparing addresses is enough, because both loops walk the same table by reference.
            if (&other == &item) continue;
            EXPECT_TRUE(again.Shown(other.buy)) << other.buy;
        }
    }
}

TEST_F(ShopTest, OneGoldShortTheBuyControlIsDimmedAndEvenAPressChangesNothingAndSaysNothing) {
    ShopScreen screen(data.path(), "ShopPanel");
    Shop& shop = screen.Open<Shop>();
    for (const Item& item : kItems) {
        // Each item gets a balance of its own, one below its price, so a purchase that slipped
        // through would change the balance or leave a key.
        const int32_t balance = PriceOf(shop, item) - 1;
        GameManager::SetGold(balance);
        // A marker no balance could produce: a refresh of the text would replace it even if the
        // number had not changed.
        screen.gold->text = "before";
        EXPECT_FALSE(screen.Pressable(item.buy)) << item.buy << " follows the balance";
        // The console reaches the operation past the dimmed control.
        const std::string name = item.buy;
        const char* operation = name.starts_with("hero") ? "BuyHero" : name.starts_with("weapon") ? "BuyWeapon" : "BuyArchitecture";
        Call(operation, std::to_string(item.id), shop);
        EXPECT_EQ(GameManager::Gold(), balance) << item.buy;
        // SetGold has stored this balance itself, so "Coin" is there without a purchase; the
        // default of -1 would show a missing key.
        EXPECT_EQ(screen.level.world.store().GetInt("Coin", -1), balance);
        // HasKey rather than GetInt, so that a refusal which wrote a 0 would be noticed as well.
        EXPECT_FALSE(screen.level.world.store().HasKey(item.key)) << item.key;
        EXPECT_TRUE(screen.Shown(item.buy));
        EXPECT_EQ(screen.gold->text, "before");
        EXPECT_FALSE(screen.TipShown()) << "no message for a buy control";
        // The same open panel must light the control again. Pressable only runs a frame and asks,
        // so nothing is bought and the next item starts from the same state.
        GameManager::SetGold(balance + 1);
        EXPECT_TRUE(screen.Pressable(item.buy)) << item.buy << " with exactly its price";
    }
}

TEST_F(ShopTest, WithoutAHomeScreenThePurchaseIsStillPaidAndStored) {
    // Kept outside the block, because the first screen and its price lists are gone when the
    // stored balance is compared.
    int32_t left = 0;
    {
        ShopScreen screen(data.path(), "ShopPanel", /*withHome=*/false);
        Shop& shop = screen.Open<Shop>();
        // Open sets the panel's home only when the screen has one, so this confirms that the
        // purchase below really runs without it.
        ASSERT_FALSE(shop.home);
        GameManager::SetGold(5000);
        screen.Press("architecture2Buy");
        // Index 1 is building 2, as the ids count from 1.
        left = 5000 - shop.architectureCoins[1];
        EXPECT_EQ(GameManager::Gold(), left);
        EXPECT_FALSE(screen.Shown("architecture2Buy"));
    }
    // The static balance would still hold the right amount. It is cleared while no screen is open,
    // so the value checked below can only come from the file, which the next screen reads as it is
    // built.
    GameManager::SetGold(0);
    ShopScreen again(data.path(), "ShopPanel");
    EXPECT_EQ(again.level.world.store().GetInt("Architecture2", 0), 1);
    EXPECT_EQ(GameManager::Gold(), left) << "read back from the stored balance";
}

TEST_F(ShopTest, EquippingShowsTheEquipControlsOfTheOtherTwoAndStoresTheChoice) {
    struct Case {
        const char* kind;  // "hero" or "weapon"
        const char* key;
        int32_t id;
    };
    ShopScreen screen(data.path(), "ShopPanel");
    Shop& shop = screen.Open<Shop>();
    GameManager::SetGold(100000);
    // An equip control is shown only for an item that is owned, so everything is bought before the
    // first choice.
    for (const char* buy : {"hero1Buy", "hero2Buy", "weapon1Buy", "weapon2Buy"}) screen.Press(buy);
    // The order matters: each case picks an item that is not equipped at that moment, since the
    // control of the equipped one is hidden and could not be pressed. Weapons go from 0 to 2, 1
    // and 0, heroes from 0 to 2 and 0.
    for (Case c : {Case{"weapon", "curWeapon", 2}, Case{"weapon", "curWeapon", 1}, Case{"weapon", "curWeapon", 0},
                   Case{"hero", "curHero", 2}, Case{"hero", "curHero", 0}}) {
        const std::string kind = c.kind;
        screen.Press(kind + std::to_string(c.id) + "Equipment");
        EXPECT_EQ(screen.level.world.store().GetInt(c.key, -1), c.id) << kind << c.id;
        EXPECT_EQ(kind == "hero" ? shop.curHeroID : shop.curWeaponID, c.id);
        // Number 0 is included. After equipping 2, the controls of 0 and 1 are shown and that of 2
        // is hidden.
        for (int i = 0; i < 3; ++i) {
            const std::string n = kind + std::to_string(i);
            EXPECT_EQ(screen.Shown(n + "Equipment"), i != c.id) << n << " after equipping " << c.id;
        }
    }
}

TEST_F(ShopTest, AnItemNotOwnedOffersNoEquipControlAFingerCanReachUntilItIsBought) {
    ShopScreen screen(data.path(), "ShopPanel");
    screen.Open<Shop>();
    GameManager::SetGold(100000);
    // Names the button that a finger on the middle of the equip control would press. The rectangle
    // is read from the object even while it is hidden, and the search goes upwards from whatever
    // was hit, because that may be a part of a button. The name is empty when no button takes the
    // press.
    const auto takerAt = [&](const std::string& equip) -> std::string {
        const platform::Vec2 centre =
            screen.Object(equip).GetComponent<platform::RectTransform>()->screenRect().center();
        const platform::Canvas::Hit hit = platform::Canvas::HitTest(screen.level.world, centre);
        platform::Button* taker = hit.target ? hit.target->GetComponentInParent<platform::Button>() : nullptr;
        return taker ? taker->object().name() : "";
    };
    for (const char* kind : {"hero", "weapon"})
        for (int id : {1, 2}) {
            const std::string item = std::string(kind) + std::to_string(id);
            EXPECT_FALSE(screen.Shown(item + "Equipment")) << item;
            EXPECT_EQ(takerAt(item + "Equipment"), item + "Buy") << "a press there buys";
            // Buying hides the buy control that took the press, so the same point must now reach
            // the equip control.
            screen.Press(item + "Buy");
            EXPECT_TRUE(screen.Shown(item + "Equipment")) << item << " once bought";
            EXPECT_EQ(takerAt(item + "Equipment"), item + "Equipment");
        }
}

TEST_F(ShopTest, AfterARestartTheChoicesAndPurchasesAreAsLastLeft) {
    {
        ShopScreen screen(data.path(), "ShopPanel");
        screen.Open<Shop>();
        GameManager::SetGold(100000);
        for (const char* press : {"hero2Buy", "weapon1Buy", "architecture4Buy", "hero2Equipment", "weapon1Equipment"})
            screen.Press(press);
        // SetGold stores the balance too, so the next screen starts from 1600 and not from what
        // the purchases left of 100000.
        GameManager::SetGold(1600);
    }
    ShopScreen again(data.path(), "ShopPanel");
    // As the panel opens, before the frame that draws it has run anything of it.
    again.panel->SetActive(true);
    const Shop& shop = *again.panel->GetComponent<Shop>();
    EXPECT_EQ(shop.curHeroID, 2);
    EXPECT_EQ(shop.curWeaponID, 1);
    struct Shown { const char* name; bool shown; };
    for (Shown s : {Shown{"hero1Buy", true}, Shown{"hero2Buy", false}, Shown{"weapon1Buy", false},
                    Shown{"weapon2Buy", true}, Shown{"architecture3Buy", true}, Shown{"architecture4Buy", false},
                    Shown{"hero0Equipment", true}, Shown{"hero2Equipment", false}, Shown{"weapon0Equipment", true},
                    Shown{"weapon1Equipment", false}, Shown{"hero1Equipment", false}, Shown{"weapon2Equipment", false},
                    // One state a card: nothing lies under a buy control to show through it dimmed.
                    Shown{"hero2Equipped", true}, Shown{"hero0Equipped", false}, Shown{"hero1Equipped", false},
                    Shown{"weapon1Equipped", true}, Shown{"weapon0Equipped", false},
                    Shown{"architecture4Owned", true}, Shown{"architecture3Owned", false}})
        EXPECT_EQ(again.Shown(s.name), s.shown) << s.name;
    EXPECT_TRUE(again.ButtonOf("hero1Buy")->clickable()) << "1600 gold pays for hero 1";
    EXPECT_FALSE(again.ButtonOf("weapon2Buy")->clickable()) << "and not for weapon 2";
}

// The shop played with a controller alone: the arrows move the focus, Enter presses.
class ShopByController : public ShopTest {
protected:
    void SetUp() override { screen.level.world.input().SetScreenSize(1280, 720); }
    // The key is down for one frame and up for the next, so two pushes of the same key, like the
    // two Enters in the test below, are two presses and not one long hold.
    void Push(platform::Input::Key key) {
        platform::Input& in = screen.level.world.input();
        in.SetKey(key, true);
        screen.level.Step();
        in.SetKey(key, false);
        screen.level.Step();
    }
    // Empty while no focus is shown, as before the first push.
    std::string Focused() {
        const platform::SceneObject* o = platform::FocusNavigator::Shown(screen.level.world);
        return o ? o->name() : "";
    }
    // Every control the focus can reach from where it is, each with the keys that take it
    // there, by trying each way from each control reached.
    std::map<std::string, std::vector<platform::Input::Key>> Reachable() {
        using platform::Input;
        // The y axis points up, so Up is +1 and Down is -1.
        constexpr std::pair<Input::Key, platform::Vec2> kWays[] = {
            {Input::Key::Left, {-1, 0}}, {Input::Key::Right, {1, 0}}, {Input::Key::Up, {0, 1}}, {Input::Key::Down, {0, -1}}};
        // Also the record of controls already visited, which ends the search when the focus could
        // go round in circles. Controls are told apart by name, so the names must be unique.
        std::map<std::string, std::vector<Input::Key>> paths;
        const platform::SceneObject* start = platform::FocusNavigator::Shown(screen.level.world);
        if (!start) return paths;
        std::vector<const platform::SceneObject*> open{start};
        paths[start->name()] = {};
        // The last control found is tried first, so a path does lead to its control but need not
        // be the shortest one.
        while (!open.empty()) {
            const platform::SceneObject* at = open.back();
            open.pop_back();
            for (const auto& [key, way] : kWays) {
                // Next only tells where the focus would go. The focus itself stays where it is, so
                // the paths hold from the control focused when the search began.
                const platform::SceneObject* next = platform::FocusNavigator::Next(screen.level.world, *at, way);
                if (!next || paths.contains(next->name())) continue;
                // The path to the new control is the path to this one plus one key: Right and then
                // Down gives {Right, Down}. A std::map keeps its elements in place, so the entry
                // being copied stays valid while the new one is inserted.
                paths[next->name()] = paths[at->name()];
                paths[next->name()].push_back(key);
                open.push_back(next);
            }
        }
        return paths;
    }

    // Built after the base's folder, whose path it takes, and destroyed before it.
    ShopScreen screen{data.path(), "ShopPanel"};
};

TEST_F(ShopByController, TheFocusTakesTheBuyControlsOverTheEquipControlsAndBuysAndEquips) {
    GameManager::SetGold(0);
    screen.Open<Shop>();
    Push(platform::Input::Key::Down);
    ASSERT_NE(Focused(), "") << "the first push shows the focus";
    for (const auto& [name, keys] : Reachable())
        EXPECT_FALSE(name.ends_with("Buy") || name.ends_with("Equipment")) << name << ": nothing to buy with no gold, "
                                                                         << "and the dimmed buy controls still cover";

    GameManager::SetGold(100000);
    // The controls follow the balance only once a frame has run, so without this step the search
    // would still find them dimmed.
    screen.level.Step();
    const auto reachable = Reachable();
    for (const char* kind : {"hero", "weapon"})
        for (int id : {1, 2}) {
            const std::string n = kind + std::to_string(id);
            EXPECT_TRUE(reachable.contains(n + "Buy")) << n;
            EXPECT_FALSE(reachable.contains(n + "Equipment")) << n << " is not owned";
        }
    ASSERT_TRUE(reachable.contains("hero1Buy"));
    // Replays the keys found by the search. This works because the focus has not moved since
    // Reachable was called.
    for (platform::Input::Key key : reachable.at("hero1Buy")) Push(key);
    ASSERT_EQ(Focused(), "hero1Buy");
    Push(platform::Input::Key::Enter);
    EXPECT_EQ(screen.level.world.store().GetInt("Hero1", 0), 1);
    EXPECT_EQ(Focused(), "hero1Equipment") << "the focus stays on the card, on the control the purchase uncovered";
    Push(platform::Input::Key::Enter);
    EXPECT_EQ(screen.level.world.store().GetInt("curHero", -1), 1);
}

TEST_F(ShopTest, ANumberWithNoItemOrAnItemOwnedAlreadyIsRefusedWithOneLogLine) {
    ShopScreen screen(data.path(), "ShopPanel");
    Shop& shop = screen.Open<Shop>();
    GameManager::SetGold(100000);
    // Gives the cases below an item that is already owned, and leaves plenty of gold, so no
    // refusal can be put down to the price.
    Call("BuyHero", "1", shop);
    const int32_t afterOne = GameManager::Gold();
    ASSERT_EQ(afterOne, 100000 - shop.heroCoins[0]);
    struct Case { const char* operation; const char* id; };
    platform::LogCapture log;
    // The numbers lie just below and above each list, far above it at the largest int32_t, on hero
    // 1, which is owned, and on weapon 2, which exists but is not.
    for (Case c : {Case{"BuyHero", "0"}, Case{"BuyHero", "3"}, Case{"BuyHero", "-1"}, Case{"BuyHero", "1"},
                   Case{"BuyWeapon", "3"}, Case{"BuyArchitecture", "0"}, Case{"BuyArchitecture", "5"},
                   Case{"BuyArchitecture", "2147483647"}, Case{"EquipmentHero", "3"}, Case{"EquipmentWeapon", "-1"},
                   Case{"EquipmentWeapon", "2"}}) {
        // Throws away the lines of earlier calls, so the count belongs to this call alone.
        log.Drain();
        Call(c.operation, c.id, shop);
        EXPECT_EQ(log.Drain().size(), 1u) << c.operation << " " << c.id;
        EXPECT_EQ(GameManager::Gold(), afterOne) << c.operation << " " << c.id;
        EXPECT_EQ(shop.curHeroID, 0);
        EXPECT_EQ(shop.curWeaponID, 0);
        // The default is -1, so reading 0 shows that the choice is in the store although nothing
        // was equipped here.
        EXPECT_EQ(screen.level.world.store().GetInt("curWeapon", -1), 0) << "weapon 2 is not owned";
    }
    // Hero1 is left out because it was bought at the start.
    for (const char* key : {"Hero2", "Weapon1", "Weapon2", "Architecture1", "Architecture4"})
        EXPECT_FALSE(screen.level.world.store().HasKey(key)) << key;
}

TEST_F(ShopTest, AStoredChoiceOfAnItemNotOwnedFallsBackToTheFirst) {
    {
        ShopScreen screen(data.path(), "ShopPanel");
        screen.level.world.store().SetInt("curHero", 2);  // written by hand, hero 2 never bought
        // Unlike hero 2, this number has no weapon at all; both kinds of bad choice must end at 0.
        screen.level.world.store().SetInt("curWeapon", 7);
    }
    ShopScreen again(data.path(), "ShopPanel");
    Shop& shop = again.Open<Shop>();
    EXPECT_EQ(shop.curHeroID, 0);
    EXPECT_EQ(shop.curWeaponID, 0);
    // The fallback has to be written back too, not just held in the panel, or the store would keep
    // the bad number.
    EXPECT_EQ(again.level.world.store().GetInt("curHero", -1), 0) << "the level equips what the panel shows";
    EXPECT_EQ(again.level.world.store().GetInt("curWeapon", -1), 0);
    EXPECT_FALSE(again.Shown("hero0Equipment"));
}

}  // namespace
