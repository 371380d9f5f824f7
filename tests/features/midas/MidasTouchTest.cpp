// The Midas Touch mode over a small field: what entering and leaving do to the items and cells,
// marking and undoing, and the sale, which moves the items and the coins together or not at all.

#include "../../field/FieldTestSupport.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "backend/profile/ICurrencyClientApi.hpp"
#include "data/profile/WalletDataModel.hpp"
#include "features/midas/MidasTouch.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/locations/LocationService.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Game::MidasTouch;
using Game::Map::CellCoordinates;

// Every cell of the field in one location, which may be locked.
class OneLocation final : public Game::Map::Locations::ILocationDataProvider {
public:
    // The field is held by reference and must outlive this object; its size is read again at each
    // request for cells.
    OneLocation(const Game::Map::FieldDataProvider& field, bool locked) : field_(field), locked_(locked) {}
    std::vector<std::string> GetLocationIds() const override { return {"1"}; }
    std::string GetLocationIdForCell(const CellCoordinates&) const override { return "1"; }
    bool LocationLocked(const std::string&) const override { return locked_; }
    bool LocationPurchased(const std::string&) const override { return !locked_; }
    bool LocationAvailableForPurchase(const std::string&) const override { return false; }
    bool LocationLockedByLevel(const std::string&) const override { return false; }
    bool LocationLockedByObject(const std::string&) const override { return false; }
    int GetLocationUnlockLevel(const std::string&) const override { return 0; }
    int GetLocationUnlockPrice(const std::string&) const override { return 0; }
    std::string GetLocationUnlockObject(const std::string&) const override { return {}; }
    // Lists the whole field row by row: a field 3 wide and 2 high gives (0,0), (1,0), (2,0),
    // (0,1), (1,1), (2,1).
    std::optional<std::vector<CellCoordinates>> GetCellCoordinatesForLocation(const std::string&) const override {
        std::vector<CellCoordinates> cells;
        const auto size = field_.FieldSize();
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) cells.push_back(CellCoordinates::FromArrayIndices(x, y));
        return cells;
    }
    std::optional<std::string> GetNextUnlockableLocation() const override { return std::nullopt; }
    const ConfigsData::LocationData* GetLocationData(const std::string&) const override { return nullptr; }

private:
    const Game::Map::FieldDataProvider& field_;
    bool locked_;
};

// Records the request and keeps the three callbacks without calling them. The test then chooses
// when the answer comes and which one it is, so the state between sending and answering can be
// checked.
class FakeSale final : public IMidasSaleBackend {
public:
    void SellMidasItems(const std::vector<std::string>& ids, std::function<void(const std::map<std::string, int>&)> success,
                        std::function<void(const std::string&)> fail, std::function<void()> dropped) override {
        sent.push_back(ids);
        // The parameters hide the members of the same name, so this-> is needed to reach the
        // members.
        this->success = std::move(success);
        this->fail = std::move(fail);
        this->dropped = std::move(dropped);
    }
    std::vector<std::vector<std::string>> sent;
    std::function<void(const std::map<std::string, int>&)> success;
    std::function<void(const std::string&)> fail;
    std::function<void()> dropped;
};

// Keeps two lists: made is a history that never shrinks, while live loses a bubble when it is
// returned. A refused second marking shows in made, and an undo shows in live.
class FakeBubbles final : public IMidasBubbleFactory {
public:
    std::shared_ptr<IMidasBubble> CreateBubble(const std::string& rewardId, const CellCoordinates& cell) override {
        made.emplace_back(rewardId, cell);
        auto bubble = std::make_shared<IMidasBubble>();
        // The list and the caller share one bubble, so raising Selected on live[0] reaches
        // whatever the service subscribed to it.
        live.push_back(bubble);
        return bubble;
    }
    void ReturnBubble(const std::shared_ptr<IMidasBubble>& bubble) override {
        live.erase(std::remove(live.begin(), live.end(), bubble), live.end());
    }
    std::vector<std::pair<std::string, CellCoordinates>> made;
    std::vector<std::shared_ptr<IMidasBubble>> live;
};

// Showing one hint clears the other, so at most one string is filled, and an empty string means
// hidden. The tests raise SellPressed and UndoPressed themselves, in place of the player's press.
class FakeHints final : public IMidasHints {
public:
    void ShowSell(const std::string& id, engine::Vector3, const std::string& name) override { sell = id + ":" + name; undo.clear(); }
    void ShowUndo(const std::string& id, engine::Vector3, const std::string& name) override { undo = id + ":" + name; sell.clear(); }
    void HideSell() override { sell.clear(); }
    void HideUndo() override { undo.clear(); }
    std::string sell, undo;
};

// Counts reports in either direction and never calls the callbacks, so a report sent here stays
// unanswered.
class Reports final : public ClientApi::ICurrencyClientApi {
public:
    void AddCurrency(int, std::string, ClientApi::CurrencyReportCallbacks) override { ++sent; }
    void SubtractCurrency(int, std::string, ClientApi::CurrencyReportCallbacks) override { ++sent; }
    int sent = 0;
};

class MidasTouchTest : public ::testing::Test {
protected:
    MidasTouchTest() {
        auto c = std::make_shared<ConfigsData::MidasTouchConfig>();
        // A1 and B1 can be converted; C1 has no entry, which makes it the unsellable item in the
        // fields below.
        c->ConversionsData = {{"A1", "Sell_A1"}, {"B1", "Sell_B1"}};
        c->Initialize();
        config = c;
    }

    // Builds the field first, then the location over it, then the handler and the service on the
    // same bus. Both get raw pointers to fixture members, so a test that builds twice must drop
    // the old pair before the next call, which replaces the location they point to.
    void Build(const std::vector<std::string>& rows, bool lockedLocation = false) {
        field.Build(rows);
        locations = std::make_unique<OneLocation>(field.provider, lockedLocation);
        MidasModeHandler::Services h;
        h.SignalBus = &field.bus;
        h.Config = [this] { return config; };
        h.FieldWriter = &field.writer;
        h.Field = &field.provider;
        h.Locations = locations.get();
        h.Items = &field.items;
        h.ShowMidasHud = [this](bool show) { hud.push_back(show); };
        handler = std::make_unique<MidasModeHandler>(std::move(h));
        handler->Initialize();
        MidasTouchService::Services s;
        s.SignalBus = &field.bus;
        s.Config = [this] { return config; };
        s.Field = &field.provider;
        s.Items = &field.items;
        s.DisplayName = [](const std::string& id) { return "name of " + id; };
        s.Bubbles = &bubbles;
        s.Hints = &hints;
        s.Backend = &sale;
        s.Wallet = &wallet;
        service = std::make_unique<MidasTouchService>(std::move(s));
        service->Initialize();
    }

    // Entering and leaving are signals and not calls, so the mode handler and the sale service can
    // both react to them. Build must have run first, or neither exists to hear them.
    void Enter() { field.bus.Fire(Signals::MidasTouch::EnterMidasTouchModeSignal{}); }
    void Leave() { field.bus.Fire(Signals::MidasTouch::ExitMidasTouchModeSignal{}); }
    // Reads the flag from the grid itself, not from the handler's own record. The cell is
    // dereferenced unchecked, so the indices must lie inside the field.
    bool Locked(int x, int y) { return field.grid.GetCell(x, y)->Locked; }

    fieldtest::Field field;
    std::shared_ptr<const ConfigsData::MidasTouchConfig> config;
    std::unique_ptr<OneLocation> locations;
    FakeSale sale;
    FakeBubbles bubbles;
    FakeHints hints;
    // Starts at 100 soft coins and is not reset by Build, so a test that builds several times sees
    // the coins of earlier rounds.
    Models::WalletDataModel wallet{{{Models::CurrencyType::Soft, 100}}};
    std::vector<bool> hud;
    // The handler and the service come last so that they are destroyed before the field, the fakes
    // and the wallet they point to.
    std::unique_ptr<MidasModeHandler> handler;
    std::unique_ptr<MidasTouchService> service;
};

// Cells are named (column, row): A is at (0,0), B at (0,1), the two Cs at (1,0) and (1,1), and the
// already locked cell at (2,1).
TEST_F(MidasTouchTest, EnteringLocksEveryUnsellableCellAndLeavingUnlocksThem) {
    Build({"AC.", "BCL"});
    std::vector<bool> states;
    handler->StateChanged.Subscribe([&](bool on) { states.push_back(on); });
    Enter();
    EXPECT_TRUE(handler->IsActive());
    EXPECT_EQ(handler->SellableItems().size(), 2u);  // A1 and B1
    EXPECT_TRUE(Locked(1, 0));
    EXPECT_TRUE(Locked(1, 1));
    EXPECT_FALSE(Locked(0, 0));
    EXPECT_FALSE(Locked(2, 0));  // empty cells stay as they are

    // An item made while the mode is on is locked until it ends.
    const auto made = field.Place("C1", 2, 0);
    field.bus.Fire(Signals::Map::ItemModelCreatedSignal{CellCoordinates::FromArrayIndices(2, 0),
                                                        CellCoordinates::FromArrayIndices(2, 0), made, false});
    EXPECT_TRUE(Locked(2, 0));

    Leave();
    EXPECT_FALSE(handler->IsActive());
    EXPECT_FALSE(Locked(1, 0));
    EXPECT_FALSE(Locked(1, 1));
    EXPECT_FALSE(Locked(2, 0));
    // Leaving must undo the mode's own locks and no others; unlocking the whole field would open
    // this cell too.
    EXPECT_TRUE(Locked(2, 1));  // locked before the mode, locked after it
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(hud, (std::vector<bool>{true, false}));
}

// In an open location A would be sellable and the cell of C would be locked. Here neither happens,
// so the lock of the location is checked before the items are looked at.
TEST_F(MidasTouchTest, ALockedLocationIsNotTouched) {
    Build({"AC"}, /*lockedLocation=*/true);
    Enter();
    EXPECT_TRUE(handler->SellableItems().empty());
    EXPECT_FALSE(Locked(1, 0));
}

TEST_F(MidasTouchTest, MarkingShowsABubbleAndUndoGivesTheItemBack) {
    Build({"AB."});
    // Marks, hints and bubbles go by the runtime id, not by "A1", because several items on a field
    // can share an item id.
    const auto a = field.At(0, 0);
    Enter();
    // A press shows the sell hint; marking hides the item and puts a bubble over it.
    field.bus.Fire(Signals::MapItems::MapItemPressedSignal{"A1", a->RuntimeId(), CellCoordinates::FromArrayIndices(0, 0)});
    EXPECT_EQ(hints.sell, a->RuntimeId() + ":name of A1");
    hints.SellPressed.Raise(a->RuntimeId());
    EXPECT_TRUE(hints.sell.empty());
    // A marked item is no longer playable but is still on the field, which is what lets the undo
    // bring it back.
    EXPECT_FALSE(a->Playable());
    ASSERT_EQ(bubbles.made.size(), 1u);
    EXPECT_EQ(bubbles.made[0].first, "Sell_A1");
    // The bubble's press shows the undo hint with the same name.
    bubbles.live[0]->Selected.Raise();
    EXPECT_EQ(hints.undo, a->RuntimeId() + ":name of A1");

    service->SellMapItem(a->RuntimeId());  // twice: refused, nothing changes
    EXPECT_EQ(service->MarkedItems().size(), 1u);
    EXPECT_EQ(bubbles.made.size(), 1u);

    hints.UndoPressed.Raise(a->RuntimeId());
    EXPECT_TRUE(a->Playable());
    EXPECT_TRUE(service->MarkedItems().empty());
    EXPECT_TRUE(bubbles.live.empty());
    service->UndoSell(a->RuntimeId());  // not marked: refused
    Leave();
    // With no marks left, leaving makes no request at all, not even one with an empty list.
    EXPECT_TRUE(sale.sent.empty());  // nothing marked, nothing sold
}

TEST_F(MidasTouchTest, ASaleMovesTheItemsAndTheCoinsOnlyWhenTheBackendConfirmsIt) {
    Build({"AB.", "A.."});
    const auto a = field.At(0, 0), b = field.At(1, 0), other = field.At(0, 1);
    std::vector<std::string> destroyed;
    for (const auto& item : {a, b, other}) {
        item->Destroyed.Subscribe([&destroyed](Game::Map::MapItems::BaseMapItemModel& m) { destroyed.push_back(m.RuntimeId()); });
    }
    std::vector<int> added;
    auto connection = field.bus.Connect<Signals::UserProfile::CurrencyAddedSignal>(
        [&added](const Signals::UserProfile::CurrencyAddedSignal& s) { added.push_back(s.AddAmount); });
    Enter();
    service->SellMapItem(a->RuntimeId());
    service->SellMapItem(other->RuntimeId());
    service->SellMapItem(b->RuntimeId());
    // Marked in the order a, other, b; taking out the middle one leaves a, b. The request below
    // must keep that order and leave out the undone item, though it has the same item id as a.
    service->UndoSell(other->RuntimeId());
    Leave();

    // Sent, not yet answered: nothing has left the field and the wallet is as it was.
    ASSERT_EQ(sale.sent.size(), 1u);
    EXPECT_EQ(sale.sent[0], (std::vector<std::string>{a->RuntimeId(), b->RuntimeId()}));
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(wallet.GetBalance(Models::CurrencyType::Soft), 100);
    EXPECT_EQ(service->LastSale(), MidasTouchService::SaleState::Pending);

    // The answer gives amounts by currency code, and the wallet takes its gain from there: 100 +
    // 20 = 120. The items are destroyed within this same call, in the order they were sent.
    sale.success({{"SC", 20}});
    EXPECT_EQ(destroyed, (std::vector<std::string>{a->RuntimeId(), b->RuntimeId()}));
    EXPECT_EQ(wallet.GetBalance(Models::CurrencyType::Soft), 120);
    EXPECT_EQ(added, (std::vector<int>{20}));
    EXPECT_EQ(service->LastSale(), MidasTouchService::SaleState::Sold);
    // The backend added the coins itself: the wallet's next report sends nothing.
    Reports reports;
    // Had the 20 coins been noted as a gain of the client's own, this flush would report them and
    // the backend would count them twice.
    wallet.FlushBalanceUpdate(reports);
    EXPECT_EQ(reports.sent, 0);
}

TEST_F(MidasTouchTest, AFailedOrDroppedSaleLeavesTheItemsAndTheWalletAsBefore) {
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropped" : "failed");
        // The list of sent requests grows with each sale, so without a fresh fake the second round
        // would find two requests instead of one.
        sale = FakeSale{};
        Build({"AB."});
        const auto a = field.At(0, 0), b = field.At(1, 0);
        bool destroyed = false;
        a->Destroyed.Subscribe([&destroyed](Game::Map::MapItems::BaseMapItemModel&) { destroyed = true; });
        Enter();
        service->SellMapItem(a->RuntimeId());
        service->SellMapItem(b->RuntimeId());
        Leave();
        ASSERT_EQ(sale.sent.size(), 1u);
        drop ? sale.dropped() : sale.fail("InvalidArgument");
        EXPECT_FALSE(destroyed);
        // A sale that did not go through has to lift the marks as well, otherwise the items would
        // stay on the field but could not be played.
        EXPECT_TRUE(a->Playable());
        EXPECT_TRUE(b->Playable());
        EXPECT_EQ(wallet.GetBalance(Models::CurrencyType::Soft), 100);
        EXPECT_EQ(service->LastSale(), MidasTouchService::SaleState::Failed);
        EXPECT_FALSE(Locked(0, 0));
        // Dropped before the next round builds again: the next Build replaces the location the
        // handler points to, and an old pair still on the bus would react to the new round's
        // signals. The order is that of the fixture's own teardown, service first.
        service.reset();
        handler.reset();
    }
}

TEST_F(MidasTouchTest, AnAnswerAfterTheMapSceneEndedChangesNothing) {
    Build({"A.."});
    const auto a = field.At(0, 0);
    Enter();
    service->SellMapItem(a->RuntimeId());
    Leave();
    // A copy, so that the late answer can be delivered whatever Dispose does with the request.
    auto success = sale.success;
    service->Dispose();
    // The service is disposed but still exists. Its callback has to notice that and do nothing:
    // the balance stays at 100 instead of becoming 110.
    success({{"SC", 10}});
    EXPECT_EQ(wallet.GetBalance(Models::CurrencyType::Soft), 100);
}

}  // namespace
