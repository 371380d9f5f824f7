/*
 * Follows promo balloons from a discovery, or from a saved profile, until they reach the finish or
 * their item is bought. Signals on the bus start and end balloons, Tick moves them, and taps and
 * drags act on them in world coordinates. The profile's list of offers has to match the live
 * balloons, and the save counter shows when it was written. Time passes in fixed half-second
 * frames, so positions can be worked out by hand.
 */
#include "shop/offers/ItemPromoOffers.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/AppSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "data/config/StoreConfigs.hpp"
#include "data/json/JsonReader.hpp"
#include "data/profile/OffersDataModel.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Services::Offers::ItemPromoOffer::ItemPromoOffersService;

// The service is created by each test through Make, not in the constructor, so a test can fill the
// profile first.
class ItemPromoOffersTest : public ::testing::Test {
protected:
    ItemPromoOffersTest() {
        Installers::DeclareSignals(bus_);
        auto read = Data::Json::ReadInto(nlohmann::json::parse(R"({"PromoOfferBalloonSpeed": 2.0,
            "BalloonFinishPointX": 10.0, "BalloonFinishPointY": 0.0, "ItemPromoOffers": [{"id": "A", "price": 5}]})"),
                                          "offers.json", *config_);
        // An EXPECT is used because gtest's fatal assertions return from the function, which a
        // constructor does not allow. The error text is read only if the check fails.
        EXPECT_TRUE(read) << read.error();
        config_->Initialize();
    }

    // Grid cells map straight to world units, so cell (4, 0) is the point (4, 0, 0). The config,
    // save and window callbacks work through the fixture, which therefore has to outlive the
    // service.
    std::unique_ptr<ItemPromoOffersService> Make() {
        ItemPromoOffersService::Dependencies d{bus_,
                                               views_,
                                               model_,
                                               [this] { return config_; },
                                               [this] { ++saves_; },
                                               [](int x, int y) { return engine::Vector3{float(x), float(y), 0.0f}; },
                                               nullptr,
                                               [] { return 0.5f; },
                                               [] { return engine::Vector2{0.5f, -0.5f}; },
                                               [this](const std::string& id, engine::Vector3) { windows_.push_back(id); }};
        auto service = std::make_unique<ItemPromoOffersService>(std::move(d));
        service->Initialize();
        return service;
    }
    void Discover(const std::string& id, int x, int y) {
        bus_.Fire(Signals::Discoveries::UnlockDiscoveryItemSignal{id, Game::Map::CellCoordinates::FromGridCoordinates(x, y)});
    }
    // Frames of half a second.
    void Run(ItemPromoOffersService& service, double seconds) {
        // Half a second is exact in binary, so the count does not drift: 5.0 gives ten ticks.
        for (double t = 0.0; t < seconds; t += 0.5) service.Tick();
    }

    engine::SignalBus bus_;
    engine::ViewTree views_;
    Models::OffersDataModel model_;
    std::shared_ptr<ConfigsData::Offers::OffersConfig> config_ = std::make_shared<ConfigsData::Offers::OffersConfig>();
    int saves_ = 0;
    std::vector<std::string> windows_;
};

TEST_F(ItemPromoOffersTest, ADiscoveredPromoItemGetsOneBalloonThatWaitsThenFliesToTheFinishAndEnds) {
    auto service = Make();
    Discover("B", 1, 1);  // not a promo item
    Discover("A", 4, 0);
    Discover("A", 5, 0);  // a second discovery while it flies
    ASSERT_EQ(service->Balloons().size(), 1U);
    EXPECT_EQ(model_.ItemPromoOffers(), (std::vector<std::string>{"A"}));
    // One save for the first "A"; neither "B" nor the repeated discovery writes the profile.
    EXPECT_EQ(saves_, 1);
    Run(*service, 5.0);
    EXPECT_FLOAT_EQ(service->Find("A")->position.x, 4.0f) << "it waits 5 s before it moves";
    Run(*service, 1.0);
    // One second at speed 2 takes it from x 4 to x 6.
    EXPECT_FLOAT_EQ(service->Find("A")->position.x, 6.0f);  // 2 units a second
    // Held by a drag it stays where the finger puts it.
    ASSERT_TRUE(service->BeginDrag({6.2f, 0.1f}));
    service->Drag({7.2f, 1.1f});
    Run(*service, 2.0);
    EXPECT_FLOAT_EQ(service->Find("A")->position.x, 7.0f);
    EXPECT_FLOAT_EQ(service->Find("A")->position.y, 1.0f);
    service->EndDrag({7.2f, 1.1f});
    // From (7, 1) to the finish at (10, 0) is about 3.16 units, or 1.58 s at speed 2: still flying
    // after 1.5 s, gone a second later.
    Run(*service, 1.5);
    ASSERT_NE(service->Find("A"), nullptr);
    Run(*service, 1.0);
    EXPECT_EQ(service->Find("A"), nullptr) << "x reached the finish";
    EXPECT_TRUE(model_.ItemPromoOffers().empty());
    // The second save belongs to the balloon's end, which also takes the offer off the profile.
    EXPECT_EQ(saves_, 2);
    EXPECT_TRUE(windows_.empty());
}

TEST_F(ItemPromoOffersTest, ATapOpensTheWindowAndBuyingEndsTheBalloon) {
    auto service = Make();
    Discover("A", 4, 0);
    // The balloon is at (4, 0): this tap is 2 units off and misses, while the next is about 0.36
    // away and hits.
    EXPECT_FALSE(service->Tap({6.0f, 0.0f}));
    EXPECT_TRUE(service->Tap({4.3f, 0.2f}));
    EXPECT_EQ(windows_, (std::vector<std::string>{"A"}));
    bus_.Fire(Signals::Offers::ItemPromoOfferBuySignal{"A"});
    EXPECT_EQ(service->Find("A"), nullptr);
    EXPECT_TRUE(model_.ItemPromoOffers().empty());
}

TEST_F(ItemPromoOffersTest, SavedBalloonsRiseAgainNearTheStartSpotAfterLoading) {
    model_.AddItemPromoOffer("A");
    // "X" is not in the config, yet a saved entry still gets its balloon back.
    model_.AddItemPromoOffer("X");
    auto service = Make();
    // Initialize raises nothing by itself; saved balloons wait for the loading signal.
    EXPECT_TRUE(service->Balloons().empty());
    bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});  // a second loading adds none
    ASSERT_EQ(service->Balloons().size(), 2U);
    for (const auto& b : service->Balloons())
        EXPECT_LE(std::hypot(b->position.x - 2.0f, b->position.y - 2.0f), ItemPromoOffersService::SpawnCircleSize);
    // A saved design with a live balloon is not discovered into a second one.
    Discover("A", 0, 0);
    EXPECT_EQ(service->Balloons().size(), 2U);
    EXPECT_EQ(model_.ItemPromoOffers().size(), 2U);
}

}  // namespace
