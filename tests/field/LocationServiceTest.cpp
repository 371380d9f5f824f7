/*
 * Runs a real location service against a 6 by 2 field, a fake wallet and a level and a discovery
 * set the tests can edit. The fixture builds the configuration, the service and the map cells; a
 * test then calls Load and drives the service through bus signals or purchase calls. Results are
 * read from the locks on the grid, the free cell count, the bought list, the balance and the
 * signals sent. A last test checks the opening rule by itself, with a table of levels and
 * discovery callbacks.
 */
#include "app/signals/EconomySignals.hpp"
#include "app/signals/LocationSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "data/config/MapConfigs.hpp"
#include "data/economy/WalletService.hpp"
#include "data/json/JsonReader.hpp"
#include "data/profile/LocationsDataModel.hpp"
#include "engine/core/Log.hpp"
#include "field/FieldTestSupport.hpp"
#include "field/locations/LocationService.hpp"
#include "field/locations/PurchaseRule.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using Game::Map::Locations::LocationService;

class FakeWallet final : public Services::Wallet::IWalletService {
public:
    // One balance serves every currency type, so these tests do not notice which currency the
    // service asks for.
    int GetCurrencyCount(Models::CurrencyType) const override { return location; }
    void AddCurrency(Models::CurrencyType, int count) override { location += count; }
    // Subtracts without checking, so the balance would go negative if the caller skipped
    // IsEnoughCurrency.
    void UseCurrency(Models::CurrencyType, int count) override { location -= count; }
    bool IsEnoughCurrency(Models::CurrencyType, int count) const override { return location >= count; }
    int location = 0;
};

// Columns 0-1 are location "1" (bought), 2-3 location "2" (level 2, price 5), column 4 location
// "3" (needs item "X" discovered); cells of "free" are in no configured location.
class LocationServiceTest : public ::testing::Test {
protected:
    // Location "1" is put in the bought list before any cells are applied, which is why columns
    // 0-1 come up open. The level and discovery callbacks read the fixture's members at call time,
    // so a test changes the player's state by plain assignment.
    LocationServiceTest() {
        config = std::make_shared<ConfigsData::LocationsConfig>();
        auto read = Data::Json::ReadInto(nlohmann::json::parse(R"({"Locations":[
            {"ID":"1","UnlockLevel":1,"UnlockPrice":0},{"ID":"2","UnlockLevel":2,"UnlockPrice":5},
            {"ID":"3","UnlockLevel":1,"RequiredObjectToUnlock":"X","UnlockPrice":1}],"LocationCurrencyId":"LC"})"),
                                         "Locations.json", *config);
        EXPECT_TRUE(read);
        bought.AddLocation("1");
        service = std::make_unique<LocationService>(LocationService::Services{
            field.bus, field.grid, field.items, bought, wallet, nullptr, [this] { return config; },
            [this] { return level; }, [this](const std::string& id) { return discovered.contains(id); }});
        service->Initialize();
        field.search.Initialize();
        field.grid.Initialize(Game::Map::FieldDataModel({}, 0, 0, 6, 2));
        field.configs.map = std::make_shared<ConfigsData::MapData>();
        const char* locations[] = {"1", "1", "2", "2", "3", "free"};
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 2; ++y)
                field.configs.map->Cells.emplace_back(ConfigsData::FieldCellCoordinates(x, y), locations[x], true);
    }
    // The cells must be applied first: the count depends on which of them ended up locked.
    void Load() {
        field.writer.ApplyMapCells();
        field.search.CountOnLoad();
    }

    // The service is declared last and so destroyed first, while the members its callbacks read
    // through the fixture still exist.
    fieldtest::Field field;
    Models::LocationsDataModel bought;
    FakeWallet wallet;
    int level = 1;
    std::set<std::string> discovered;
    std::shared_ptr<ConfigsData::LocationsConfig> config;
    std::unique_ptr<LocationService> service;
};

TEST_F(LocationServiceTest, CellsOfLocationsNotBoughtAreLockedAtLoad) {
    Load();
    std::string locks;
    for (int x = 0; x < 6; ++x) locks += field.grid.GetCell(x, 0)->Locked ? 'L' : '.';
    EXPECT_EQ(locks, "..LLL.");
    // Columns 0, 1 and 5 are open with two rows each: 3 * 2 = 6.
    EXPECT_EQ(field.search.FreeCellsCount(), 6);
    EXPECT_EQ(service->GetLocationIdForCell(Game::Map::CellCoordinates::FromArrayIndices(5, 0)), "");
    // The level is still 1 and "2" needs level 2, so the next location is reported before it can
    // be bought.
    EXPECT_EQ(service->GetNextUnlockableLocation(), "2");
}

TEST_F(LocationServiceTest, AvailabilityIsAnnouncedOnceWhenTheLevelOrTheItemArrives) {
    Load();
    std::vector<std::string> announced;
    auto available = field.bus.Connect<Signals::Location::LocationBecameAvailableSignal>(
        [&](const Signals::Location::LocationBecameAvailableSignal& s) { announced.push_back(s.LocationID); });
    EXPECT_TRUE(service->LocationLockedByLevel("2"));
    // The level changes before the signal goes out, so the callback and the signal agree on 2. The
    // repeated signal must add nothing to the list.
    level = 2;
    field.bus.Fire(Signals::UserLevelUpSignal(2, ""));
    field.bus.Fire(Signals::UserLevelUpSignal(2, ""));
    // Location "3" needs level 1, already met, so the missing item is all that holds it back.
    EXPECT_TRUE(service->LocationLockedByObject("3"));
    discovered.insert("X");
    field.bus.Fire(Signals::Discoveries::UnlockDiscoveryItemSignal{"X", {}});
    EXPECT_EQ(announced, (std::vector<std::string>{"2", "3"}));
}

TEST_F(LocationServiceTest, APurchaseSpendsUnlocksMakesItemsPlayableAndIsNeverChargedTwice) {
    Load();
    // The item stands in column 2, still locked at this point, and takes one cell of location "2"
    // out of the free count after the purchase.
    auto item = field.Place("A1", 2, 1);
    item->SetPlayable(false);
    std::vector<std::string> purchased;
    auto bought_ = field.bus.Connect<Signals::Location::LocationPurchasedSignal>(
        [&](const Signals::Location::LocationPurchasedSignal& s) { purchased.push_back(s.LocationId); });
    int cellsUnlocked = 0;
    auto cells = field.bus.Connect<Signals::Map::CellAvailabilityChangedSignal>([&] { ++cellsUnlocked; });
    engine::log::LogCapture capture;
    wallet.location = 4;
    EXPECT_FALSE(service->TryPurchaseLocation("2"));  // one short
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "Not enough location currency for purchase"), 1);
    wallet.location = 5;
    EXPECT_TRUE(service->TryPurchaseLocation("2"));
    EXPECT_EQ(wallet.location, 0);
    // Two columns of two rows: one signal per unlocked cell.
    EXPECT_EQ(cellsUnlocked, 4);
    EXPECT_FALSE(field.grid.GetCell(3, 1)->Locked);
    // 6 cells open at load, plus 4 unlocked, minus the one under the item, gives 9.
    EXPECT_EQ(field.search.FreeCellsCount(), 6 + 4 - 1);
    EXPECT_EQ(bought.GetPurchasedLocations(), (std::vector<std::string>{"1", "2"}));
    // The balance is refilled to the full price so that lack of money cannot be the reason for the
    // refusal.
    wallet.location = 5;
    EXPECT_FALSE(service->TryPurchaseLocation("2"));  // already bought: no charge, no duplicate
    EXPECT_EQ(wallet.location, 5);
    EXPECT_EQ(bought.GetPurchasedLocations().size(), 2u);
    EXPECT_FALSE(service->TryPurchaseLocation("nope"));
    // The refused attempts, for too little money, a repeat and an unknown id, announce nothing.
    EXPECT_EQ(purchased, std::vector<std::string>{"2"});
}

// The rule the service and the overlay's design-data fallback share.
TEST(LocationPurchaseRuleTest, LevelAndTheDiscoveredItemOpenALocation) {
    ConfigsData::LocationData plain;
    plain.UnlockLevel = 3;
    ConfigsData::LocationData needsItem = plain;
    needsItem.RequiredObjectToUnlock = "X";
    const std::function<bool(const std::string&)> discoveredX = [](const std::string& id) { return id == "X"; };
    const std::function<bool(const std::string&)> nothing = [](const std::string&) { return false; };
    struct Case {
        const ConfigsData::LocationData* data;
        int level;
        std::function<bool(const std::string&)> discovered;
        bool open;
    };
    // The level bound is inclusive: 3 opens a location that needs 3, and 2 does not. A null
    // callback is fine when no item is required, but keeps a location that needs one closed. Level
    // and item must both be met, as the last row shows.
    const Case cases[] = {
        {&plain, 2, nullptr, false},     {&plain, 3, nullptr, true},       {&plain, 9, nothing, true},
        {&needsItem, 3, nullptr, false}, {&needsItem, 3, nothing, false},  {&needsItem, 3, discoveredX, true},
        {&needsItem, 2, discoveredX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.data->RequiredObjectToUnlock << " level " << c.level);
        EXPECT_EQ(Game::Map::Locations::OpenForPurchase(*c.data, c.level, c.discovered), c.open);
    }
}

}  // namespace
