/*
 * Takes special offers through their life: candidate, active, then accepted or expired, and active
 * again after a cooldown. Requirements, a limit on active offers and the cooldown decide what
 * becomes active, and the results are read from the profile model the service writes to. Two
 * clocks are in play: the calendar time governs ends and cooldowns, while a separate count of
 * seconds governs the delay before a window opens. Tests move each on its own, and a change of
 * calendar time is noticed only on a tick or a new collection.
 */
#include "shop/offers/SpecialOffersService.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/EconomySignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/config/StoreConfigs.hpp"
#include "data/json/JsonReader.hpp"
#include "data/profile/OffersDataModel.hpp"
#include "engine/signals/SignalBus.hpp"
#include "shop/offers/SpecialOfferWindow.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Services::Offers::SpecialOffersService;

class Clock final : public Core::Services::ITimeProvider {
public:
    Core::DateTime now = *Core::DateTime::FromParts(2024, 5, 1, 12, 0, 0);
    Core::DateTime CurrentTime() const override { return now; }
};

// Builds two offers that differ in what holds them back: "first" needs level 2, "second" needs
// nothing and runs for 600 s. Both have a cooldown of an hour, and the argument sets how many may
// be active at once.
std::shared_ptr<ConfigsData::Offers::OffersConfig> Config(int most) {
    auto config = std::make_shared<ConfigsData::Offers::OffersConfig>();
    const std::string json = R"({"MaxSpecialOffers": )" + std::to_string(most) + R"(, "Offers": [
        {"id": "first", "rewardId": "R1", "duration": 3600, "cooldown": 3600, "requirements": [
            {"type": "PlayerLevelRequirement", "levelRequired": 2}]},
        {"id": "second", "rewardId": "R2", "duration": 600, "cooldown": 3600, "requirements": []}]})";
    auto read = Data::Json::ReadInto(nlohmann::json::parse(json), "offers.json", *config);
    // gtest's fatal assertions need a function returning void, so a failed read is reported here
    // without stopping.
    EXPECT_TRUE(read) << read.error();
    config->Initialize();
    return config;
}

class SpecialOffersTest : public ::testing::Test {
protected:
    SpecialOffersTest() {
        Installers::DeclareSignals(bus_);
        rewards_ = bus_.Connect<Signals::RewardCollectedSignal>(
            [this](const Signals::RewardCollectedSignal& s) { paid_.push_back(s.RewardId); });
    }

    std::unique_ptr<SpecialOffersService> Make(int most) {
        config_ = Config(most);
        Game::RequirementSystem::FeatureRequirementContext context{bus_};
        // The level is read through the fixture on each call, so later changes are seen. It has to
        // be set before the context is copied into the dependencies.
        context.level = [this] { return level_; };
        SpecialOffersService::Dependencies d{bus_,
                                             time_,
                                             model_,
                                             [this] { return config_; },
                                             nullptr,
                                             [this] { ++saves_; },
                                             context,
                                             [this] { return seconds_; },
                                             [this](const std::string& id) { windows_.push_back(id); }};
        auto service = std::make_unique<SpecialOffersService>(std::move(d));
        // Initialize already activates offers that qualify, so their effects on the profile and
        // the save count exist before Make returns.
        service->Initialize();
        return service;
    }
    void Frame(double seconds) {
        // Moves only the delay clock; a test that needs an offer to run out has to advance time_
        // as well.
        seconds_ += seconds;
        if (service_) service_->Tick();
    }
    void LevelUp(int level) {
        // The level is stored before the signal, because whoever re-evaluates on it reads the
        // level through the context.
        level_ = level;
        bus_.Fire(Signals::UserLevelUpSignal{level, ""});
    }
    bool Active(const std::string& id) const { return model_.ActiveOffers().count(id) != 0; }

    engine::SignalBus bus_;
    engine::ScopedConnection rewards_;
    Clock time_;
    Models::OffersDataModel model_;
    std::shared_ptr<ConfigsData::Offers::OffersConfig> config_;
    int level_ = 1;
    int saves_ = 0;
    double seconds_ = 0.0;
    std::vector<std::string> windows_, paid_;
    // Declared last so that it is destroyed first, while the bus, clock and model it works with
    // still exist.
    std::unique_ptr<SpecialOffersService> service_;
};

TEST_F(SpecialOffersTest, OffersBecomeActiveInOrderWithinTheLimitAndTheirWindowOpensASecondLater) {
    service_ = Make(1);
    // "second" has no requirements: active at once, for its duration; "first" waits for level 2.
    ASSERT_TRUE(Active("second"));
    EXPECT_EQ(model_.ActiveOffers().at("second"), time_.now + std::chrono::seconds(600));
    EXPECT_EQ(saves_, 1);
    // The delay is one second: at 0.9 the window is still shut, and at 1.1 it has opened.
    Frame(0.9);
    EXPECT_TRUE(windows_.empty());
    Frame(0.2);
    EXPECT_EQ(windows_, (std::vector<std::string>{"second"}));
    // The limit of one holds when "first" becomes possible.
    LevelUp(2);
    EXPECT_FALSE(Active("first"));
    // Candidates keep the config's order and include both the active offer and the one the limit
    // holds back.
    EXPECT_EQ(service_->Candidates(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(SpecialOffersTest, WithRoomForTwoTheLevelUpActivatesTheWaitingOffer) {
    service_ = Make(2);
    EXPECT_FALSE(Active("first"));
    LevelUp(2);
    EXPECT_TRUE(Active("first"));
    EXPECT_TRUE(Active("second"));
    Frame(1.5);
    // Windows open in the order of activation, not of the config: "second" was active from the
    // start.
    EXPECT_EQ(windows_, (std::vector<std::string>{"second", "first"}));
}

TEST_F(SpecialOffersTest, AcceptingPaysOnceAndTheWindowOfAnOfferBoughtDuringTheDelayStaysShut) {
    service_ = Make(1);
    // Activation has saved already, so the count is compared with this value, not with zero.
    const int saved = saves_;
    EXPECT_TRUE(service_->AcceptOffer("second"));
    EXPECT_EQ(paid_, (std::vector<std::string>{"R2"}));
    EXPECT_EQ(saves_, saved + 1);
    EXPECT_EQ(model_.AcceptedOffers(), (std::vector<std::string>{"second"}));
    // A repeat (a second tap, a late answer) neither pays nor saves.
    EXPECT_FALSE(service_->AcceptOffer("second"));
    EXPECT_FALSE(service_->AcceptOffer("unknown"));
    EXPECT_EQ(paid_.size(), 1U);
    EXPECT_EQ(saves_, saved + 1);
    // Well past the one-second delay, so the window would have opened by now had accepting not
    // cancelled it.
    Frame(2.0);
    EXPECT_TRUE(windows_.empty());
    // Bought offers never come back.
    LevelUp(2);
    EXPECT_FALSE(Active("second"));
    // Accepting "second" freed the only slot, which lets "first" in under the limit of one.
    EXPECT_TRUE(Active("first"));
}

TEST_F(SpecialOffersTest, AnOfferShownPastItsEndExpiresWhenItsWindowClosesAndReturnsAfterItsCooldown) {
    service_ = Make(1);
    // Marks the offer as shown, which holds off its expiry on a tick.
    service_->OfferWindowOpened("second", true);
    // One second past the 600 s duration.
    time_.now += std::chrono::seconds(601);
    Frame(1.0);
    EXPECT_TRUE(Active("second")) << "still shown: still on sale";
    // Another window closing changes nothing; the offer's own window closing expires it.
    bus_.Fire(Signals::UI::CloseWindowSignal{typeid(int)});
    EXPECT_TRUE(Active("second"));
    bus_.Fire(Signals::UI::CloseWindowSignal{typeid(UI::Windows::OfferWindow::SpecialOffer::SpecialOfferWindowPresenter)});
    // The close signal is followed by the window's own report that it is no longer shown; the
    // offer has to be expired after both.
    service_->OfferWindowOpened("second", false);
    EXPECT_FALSE(Active("second"));
    ASSERT_EQ(model_.ExpiredOffers().count("second"), 1U);
    // Expiring again is ignored.
    service_->ExpireOffer("second");
    // The stored time is when the window closed, 601 s after activation, not the planned end at
    // 600 s, and the cooldown counts from it.
    EXPECT_EQ(model_.ExpiredOffers().at("second"), time_.now);

    // 59 minutes later it is not back; at 60 it is (evaluations come with a collection).
    time_.now += std::chrono::minutes(59);
    // Advancing the time does not bring the offer back by itself. At 3540 s the cooldown of 3600 s
    // still holds; the next collection, at exactly 3600 s, lets it return.
    service_->CollectCandidates();
    EXPECT_FALSE(Active("second"));
    time_.now += std::chrono::minutes(1);
    service_->CollectCandidates();
    EXPECT_TRUE(Active("second"));
}

TEST_F(SpecialOffersTest, AnOfferNobodyShowsExpiresAtItsEnd) {
    service_ = Make(1);
    time_.now += std::chrono::seconds(599);
    Frame(1.0);
    EXPECT_TRUE(Active("second"));
    // The end is inclusive: active at 599 s, expired on the first tick at 600 s.
    time_.now += std::chrono::seconds(1);
    Frame(1.0);
    EXPECT_FALSE(Active("second"));
    EXPECT_EQ(model_.ExpiredOffers().count("second"), 1U);
}

}  // namespace
