/*
 * Drives the discoveries service through a real signal bus and checks what comes out on the other
 * side. An item placed on the field goes in as a signal; its record lands in the data model, the
 * request in a fake client, and the announcement and badge update back on the bus. Collecting a
 * reward takes two steps: the signal marks the record and sends a request, and the test then calls
 * the stored success or failure callback by hand. The service reads design data, chains, types and
 * cells through callbacks into the fixture, so the fixture has to outlive it.
 */
#include "features/discoveries/DiscoveriesService.hpp"
#include "app/signals/EconomySignals.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "backend/discoveries/DiscoveriesClientApi.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/OneCellItem.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Models::Locations::ItemType;
using Services::Discoveries::DiscoveriesService;

using Item = fieldtest::OneCellItem<true>;

// Stands in for the backend: it keeps the ids in call order and answers nothing by itself, so a
// test decides when, and whether, an answer comes.
struct FakeClient final : ClientApi::IDiscoveriesClientApi {
    std::vector<std::string> unlocked, collected;
    // Both callbacks are dropped, so an unlock is never answered and the tests see what the
    // service does without waiting for one.
    void UnlockDiscovery(const std::string& id, SuccessCallback, ClientApi::RequestErrorCallback) override { unlocked.push_back(id); }
    void CollectDiscoveryReward(const std::string& id, SuccessCallback success, ClientApi::RequestErrorCallback fail) override {
        collected.push_back(id);
        // Pushed together with the id, so answers and collected share their indices:
        // answers[1].second is the failure callback of the second collection.
        answers.emplace_back(std::move(success), std::move(fail));
    }
    std::vector<std::pair<SuccessCallback, ClientApi::RequestErrorCallback>> answers;
};

// Two chains: a building line and a character; "900" has design data but no chain, "55" is in a
// chain but has no design data, "66" has both but no type.
struct Fixture {
    engine::SignalBus bus;
    FakeClient client;
    Models::DiscoveriesDataModel model;
    std::shared_ptr<ConfigsData::ItemTypesConfig> chains = std::make_shared<ConfigsData::ItemTypesConfig>();
    std::set<std::string> designData{"201", "202", "301", "302", "900", "66"};
    std::map<std::string, ItemType> types{{"201", ItemType::Building}, {"202", ItemType::Building}, {"301", ItemType::Character},
                                          {"302", ItemType::Character}, {"900", ItemType::Obstacle}, {"55", ItemType::Quest}};
    // Keyed by runtime id, not by design id, so two items of one design can stand on different
    // cells.
    std::map<std::string, Game::Map::CellCoordinates> cells;
    std::vector<Signals::Discoveries::UnlockDiscoveryItemSignal> unlocks;
    int badgeUpdates = 0;
    int walletFlushes = 0;
    // Held by pointer so that a test can destroy the service while the client still keeps its
    // callbacks.
    std::unique_ptr<DiscoveriesService> service;
    // Declared last and so destroyed first: the listeners capture this fixture and go while the
    // bus and the counters they write to still exist.
    std::vector<engine::ScopedConnection> connections;

    Fixture() {
        Installers::DeclareSignals(bus);
        chains->ItemTypes.resize(3);
        chains->ItemTypes[0].Id = "20";
        chains->ItemTypes[0].ItemIds = {"201", "202"};
        chains->ItemTypes[1].Id = "30";
        chains->ItemTypes[1].ItemIds = {"301", "302", "55", "66"};
        // Its ItemIds stay empty, so the service also has to cope with a chain without members.
        chains->ItemTypes[2].Id = "empty";
        Services::Discoveries::DiscoveriesServiceSources sources;
        sources.DesignDataExists = [this](const std::string& id) { return designData.count(id) > 0; };
        sources.ItemTypes = [this] { return std::shared_ptr<const ConfigsData::ItemTypesConfig>(chains); };
        // An id missing from types, such as "66", gives nullopt instead of a default type, which
        // lets the service tell an unknown type from a real one.
        sources.TypeOf = [this](const std::string& id) -> std::optional<ItemType> {
            const auto found = types.find(id);
            return found == types.end() ? std::nullopt : std::optional<ItemType>(found->second);
        };
        sources.FieldPosition = [this](const std::string& runtimeId) { return cells[runtimeId]; };
        sources.RewardIdOf = [](const std::string& id) { return "Reward_" + id; };
        sources.FlushWallet = [this] { ++walletFlushes; };
        service = std::make_unique<DiscoveriesService>(client, bus, model, std::move(sources));
        service->Initialize();
        // Connected after Initialize, so anything announced while the service starts would not be
        // counted.
        connections.push_back(bus.Connect<Signals::Discoveries::UnlockDiscoveryItemSignal>(
            [this](const Signals::Discoveries::UnlockDiscoveryItemSignal& s) { unlocks.push_back(s); }));
        connections.push_back(bus.Connect<Signals::Discoveries::DiscoveriesUpdateNotificationSignal>([this] { ++badgeUpdates; }));
    }

    // The signal's own cell is (9, 9): the service must take the field's cell of the runtime id.
    void Place(const std::string& design, const std::string& runtime, int x = 0, int y = 0) {
        // The cell is stored before the signal goes out, because the service asks FieldPosition
        // for it while handling the signal.
        cells[runtime] = Game::Map::CellCoordinates::FromGridCoordinates(x, y);
        bus.Fire(Signals::Map::NewPlayableItemAddedOnFieldSignal(Game::Map::CellCoordinates::FromGridCoordinates(9, 9),
                                                                 std::make_shared<Item>(design, runtime)));
    }
    void Collect(const std::string& id) { bus.Fire(Signals::Discoveries::DiscoveryRewardCollectedSignal{id}); }
};

TEST(DiscoveriesService, RecordsOnlyChainDesignsWithDesignDataAndAType) {
    struct Case {
        const char* design;
        bool recorded;
    } cases[] = {
        {"201", true},   // a building of a chain
        {"302", true},   // a character stage
        {"900", false},  // design data, but in no chain
        {"55", false},   // in a chain, but no design data
        {"66", false},   // no type: logged, nothing recorded
        {"", false},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case keeps the records and requests of one design out of the
        // counts of the next.
        Fixture f;
        f.Place(c.design, "r1");
        SCOPED_TRACE(c.design);
        EXPECT_EQ(f.service->ItemDiscovered(c.design), c.recorded);
        EXPECT_EQ(f.client.unlocked.size(), c.recorded ? 1u : 0u);
        EXPECT_EQ(f.unlocks.size(), c.recorded ? 1u : 0u);
    }
}

TEST(DiscoveriesService, AFirstItemIsRecordedOnceUnderItsTypeAndAnnouncedAtItsFieldCell) {
    Fixture f;
    f.Place("202", "a", 2, 3);
    f.Place("202", "b", 4, 5);  // the same design again, the same frame
    f.Place("301", "c", 6, 7);

    ASSERT_EQ(f.unlocks.size(), 2u);
    EXPECT_EQ(f.unlocks[0].DesignId, "202");
    // The first instance decides the cell: (2, 3) from "a", not (4, 5) from "b" and not the
    // signal's own (9, 9).
    EXPECT_EQ(f.unlocks[0].CellCoordinates, Game::Map::CellCoordinates::FromGridCoordinates(2, 3));
    EXPECT_EQ(f.unlocks[1].CellCoordinates, Game::Map::CellCoordinates::FromGridCoordinates(6, 7));
    EXPECT_EQ(f.client.unlocked, (std::vector<std::string>{"202", "301"}));
    // One update for each new record; the repeated "202" adds none.
    EXPECT_EQ(f.badgeUpdates, 2);
    ASSERT_EQ(f.model.GetData().count(ItemType::Building), 1u);
    ASSERT_EQ(f.model.GetData().at(ItemType::Building).size(), 1u);
    EXPECT_FALSE(f.model.GetInfo("202")->RewardCollected);
    EXPECT_EQ(f.model.GetData().at(ItemType::Character).size(), 1u);
}

TEST(DiscoveriesService, ARewardIsMarkedAndSentOnceAndTheBadgeRecountedEveryTime) {
    Fixture f;
    f.Place("201", "a");
    f.Collect("201");
    f.Collect("201");  // a second signal for a collected record
    f.Collect("999");  // no record at all

    EXPECT_TRUE(f.model.GetInfo("201")->RewardCollected);
    EXPECT_EQ(f.client.collected, (std::vector<std::string>{"201"}));
    EXPECT_EQ(f.badgeUpdates, 4);  // the discovery and each of the three signals
    // Collecting an id without a record must not create one on the way.
    EXPECT_EQ(f.model.GetInfo("999"), nullptr);
}

TEST(DiscoveriesService, AfterDisposalNothingIsHeardAndASecondDisposalIsHarmless) {
    Fixture f;
    f.service->Dispose();
    f.service->Dispose();
    f.Place("201", "a");
    EXPECT_FALSE(f.service->ItemDiscovered("201"));
    EXPECT_TRUE(f.client.unlocked.empty());
    // Disposal is not final: after a new Initialize the same instance listens again, and the
    // placement it missed before is now recorded.
    f.service->Initialize();
    f.Place("201", "a");
    EXPECT_TRUE(f.service->ItemDiscovered("201"));
}

TEST(DiscoveriesDataProvider, AnswersFromTheBookWhetherCollectedOrNot) {
    Models::DiscoveriesDataModel model;
    model.AddItem(ItemType::Chest, "701");
    // AddItem returns a reference to the stored record, so the flag can be set in place; the
    // lookup has to ignore it.
    model.AddItem(ItemType::Chest, "702").RewardCollected = true;
    Services::Discoveries::DiscoveriesDataProvider provider(model);
    EXPECT_TRUE(provider.ItemDiscovered("701"));
    EXPECT_TRUE(provider.ItemDiscovered("702"));
    EXPECT_FALSE(provider.ItemDiscovered("703"));
}

// The gift is paid on the backend's answer: a collection it took pays once (and the wallet's
// report leaves at once); one that failed pays nothing and leaves the gift to be taken again.
TEST(DiscoveriesService, AGiftIsPaidOnTheBackendsAnswerAndAFailedCollectionPaysNothing) {
    Fixture f;
    std::vector<std::string> paid;
    f.connections.push_back(f.bus.Connect<Signals::RewardCollectedSignal>(
        [&](const Signals::RewardCollectedSignal& s) { paid.push_back(s.RewardId); }));
    f.Place("201", "a");
    f.Place("202", "b");
    f.Collect("201");
    f.Collect("202");
    EXPECT_TRUE(paid.empty());  // nothing before the answers
    ASSERT_EQ(f.client.answers.size(), 2u);

    // Only "201" is answered here, while the request for "202" still waits, so a payment must
    // follow its own answer and not the order of the signals.
    f.client.answers[0].first();
    EXPECT_EQ(paid, std::vector<std::string>{"Reward_201"});
    EXPECT_EQ(f.walletFlushes, 1);

    ClientApi::RequestError error;
    error.Message = "fatal";
    // Earlier placements and collections have already raised the count, so the failure's own
    // update is measured from here.
    const int badges = f.badgeUpdates;
    // The mark was set when the request left; the failure takes it back, which is why the badge
    // has to be recounted.
    f.client.answers[1].second(error);
    EXPECT_EQ(paid.size(), 1u);
    EXPECT_FALSE(f.model.GetInfo("202")->RewardCollected);
    EXPECT_GT(f.badgeUpdates, badges);
    // Taken again, it is sent again and paid on that answer.
    f.Collect("202");
    // The new request is appended, so its answer is at index 2; the failed one stays at index 1.
    ASSERT_EQ(f.client.answers.size(), 3u);
    f.client.answers[2].first();
    EXPECT_EQ(paid, (std::vector<std::string>{"Reward_201", "Reward_202"}));

    // An answer arriving after the service is gone pays nothing.
    f.Place("301", "c");
    f.Collect("301");
    // The request for "301" is still open. The client outlives the service and keeps its success
    // callback, so that callback must do nothing once the service is destroyed.
    f.service.reset();
    f.client.answers.back().first();
    EXPECT_EQ(paid.size(), 2u);
}

}  // namespace
