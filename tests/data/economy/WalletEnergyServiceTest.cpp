/*
 * Drives the wallet and energy services with hand-fed frames and checks the model's balance, the
 * signals on the bus and the reports that reach a recording client. Each fixture owns the model,
 * the client and the plain numbers its service reads through lambdas, so time moves when a test
 * calls Tick or changes the manual clock. A balance changes at once, while its report leaves later
 * as a net difference, when the game is loaded and half a second of frames has passed. Tests
 * therefore call FinishLoading before they expect a report or a restore.
 */
#include "data/economy/EnergyService.hpp"
#include "data/economy/WalletService.hpp"

#include "data/profile/EnergyDataModel.hpp"
#include "data/profile/WalletDataModel.hpp"
#include "EconomyTestSupport.hpp"
#include "engine/core/Log.hpp"

#include <chrono>
#include <memory>

namespace {

using economytest::RecordingCurrencyClient;
using Models::CurrencyType;
using namespace std::chrono_literals;

class WalletServiceTest : public economytest::EconomyFixture {
protected:
    WalletServiceTest() {
        wallet_.AddCurrency(CurrencyType::Hard, 10);
        wallet_.AddCurrency(CurrencyType::Soft, 100);
        // Without this flush the first Hard report of a test would carry 10 + 5 - 3 = 12 instead
        // of 2.
        wallet_.FlushBalanceUpdate(ignored_);  // the starting balances are known to the backend
    }

    // One frame of `seconds`.
    void Tick(float seconds) {
        // Set before the service ticks, because its lambda reads frame_ during the call.
        frame_ = seconds;
        service_.Tick();
    }

    // Swallows the constructor's flush, so that client_.reports starts empty and a test can count
    // from index 0.
    RecordingCurrencyClient ignored_;
    RecordingCurrencyClient client_;
    Models::WalletDataModel wallet_;
    float frame_ = 0.0f;
    // Declared last because members are built in declaration order and the service is built from
    // those above; it is also destroyed first.
    Services::Wallet::WalletService service_{bus_, gameState_, client_, wallet_, [this] { return frame_; }};
};

TEST_F(WalletServiceTest, ChangesApplyAtOnceAndLeaveAsOneDifferencePerCurrencyEveryHalfSecond) {
    std::vector<Signals::UserProfile::CurrencyAddedSignal> added;
    std::vector<Signals::CurrencySubtractedSignal> spent;
    auto a = bus_.Connect<Signals::UserProfile::CurrencyAddedSignal>([&](const auto& s) { added.push_back(s); });
    auto b = bus_.Connect<Signals::CurrencySubtractedSignal>([&](const auto& s) { spent.push_back(s); });
    int changed = 0;
    service_.WalletDataChanged.Subscribe([&] { ++changed; });
    FinishLoading();

    service_.AddCurrency(CurrencyType::Hard, 5);
    service_.UseCurrency(CurrencyType::Hard, 3);
    service_.AddCurrency(CurrencyType::Soft, 7);
    EXPECT_EQ(service_.GetCurrencyCount(CurrencyType::Hard), 12);
    EXPECT_EQ(service_.GetCurrencyCount(CurrencyType::Soft), 107);
    ASSERT_EQ(added.size(), 2u);
    // A signal carries the balance right after its own change: 10 + 5 = 15, although the wallet
    // already holds 12 when this line runs.
    EXPECT_EQ(added[0].Balance, 15);
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].SubtractAmount, 3);
    EXPECT_EQ(spent[0].Balance, 12);
    EXPECT_EQ(changed, 3);

    // Frames add up to the sending period: 0.25 s is too short, 0.25 + 0.25 reaches 0.5 s. Both
    // values are exact in binary, so no rounding blurs the limit.
    Tick(0.25f);
    EXPECT_TRUE(client_.reports.empty());
    Tick(0.25f);
    ASSERT_EQ(client_.reports.size(), 2u);
    EXPECT_EQ(client_.reports[0].function, "addCurrency");
    EXPECT_EQ(client_.reports[0].currencyId, "HC");
    // 5 - 3 = 2: the addition and the spending merge into one report, without the starting
    // balance.
    EXPECT_EQ(client_.reports[0].amount, 2);
    EXPECT_EQ(client_.reports[1].currencyId, "SC");
    EXPECT_EQ(client_.reports[1].amount, 7);

    // Changes that cancel out within the period send nothing; a spending goes out positive.
    service_.AddCurrency(CurrencyType::Soft, 10);
    service_.UseCurrency(CurrencyType::Soft, 10);
    service_.UseCurrency(CurrencyType::Location, 0);
    service_.UseCurrency(CurrencyType::Hard, 4);
    // One frame can cover the whole period. Soft nets 10 - 10 = 0 and Location 0, so Hard's -4
    // gives the only new report.
    Tick(0.5f);
    ASSERT_EQ(client_.reports.size(), 3u);
    EXPECT_EQ(client_.reports[2].function, "subtractCurrency");
    EXPECT_EQ(client_.reports[2].currencyId, "HC");
    EXPECT_EQ(client_.reports[2].amount, 4);
}

TEST_F(WalletServiceTest, NothingIsSentWhileTheGameIsNotLoadedAndTheChangesWait) {
    service_.AddCurrency(CurrencyType::Location, 3);
    // Five seconds hold ten sending periods, so it is the loading state and not the timer that
    // keeps the report back.
    for (int i = 0; i < 10; ++i) Tick(0.5f);
    EXPECT_TRUE(client_.reports.empty());

    FinishLoading();
    Tick(0.5f);
    ASSERT_EQ(client_.reports.size(), 1u);
    EXPECT_EQ(client_.reports[0].currencyId, "LC");

    // A new loading run stops the sending again.
    StartLoading();
    service_.AddCurrency(CurrencyType::Soft, 1);
    Tick(0.5f);
    EXPECT_EQ(client_.reports.size(), 1u);
    FinishLoading();
    Tick(0.5f);
    EXPECT_EQ(client_.reports.size(), 2u);
}

TEST_F(WalletServiceTest, SpendingIsRefusedBeyondTheBalanceAndBadInputChangesNothing) {
    engine::log::LogCapture capture;
    int spentSignals = 0;
    auto c = bus_.Connect<Signals::CurrencySubtractedSignal>([&](const auto& s) {
        ++spentSignals;
        // The one accepted spending takes all 10, so a signal with any other balance fails here,
        // inside the handler.
        EXPECT_EQ(s.Balance, 0);
    });

    // One more than the balance of 10. The refusal is logged as Info, so it is not among the
    // errors counted at the end.
    service_.UseCurrency(CurrencyType::Hard, 11);
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "WalletService: Not enough currency <Hard>: 11"), 1);
    EXPECT_EQ(spentSignals, 0);
    EXPECT_FALSE(service_.IsEnoughCurrency(CurrencyType::Hard, 11));
    EXPECT_TRUE(service_.IsEnoughCurrency(CurrencyType::Hard, 10));

    service_.UseCurrency(CurrencyType::Hard, 10);  // exactly the whole balance
    EXPECT_EQ(spentSignals, 1);
    EXPECT_EQ(service_.GetCurrencyCount(CurrencyType::Hard), 0);

    // A negative amount is not turned into the opposite operation. These two calls and the Real
    // currency are each rejected with one error line, which makes the three counted below.
    service_.AddCurrency(CurrencyType::Soft, -5);
    service_.UseCurrency(CurrencyType::Soft, -5);
    service_.AddCurrency(CurrencyType::Real, 5);
    EXPECT_EQ(service_.GetCurrencyCount(CurrencyType::Soft), 100);
    EXPECT_EQ(service_.GetCurrencyCount(CurrencyType::Real), 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "WalletService"), 3);
    // The constructor's flush left Soft's entry in place at zero, and the rejected calls must not
    // move it.
    EXPECT_EQ(wallet_.BalanceUpdateDelta().at(CurrencyType::Soft), 0);
}

// The service gets three separate clocks: time_ for the moment a restore is due, frame_ for the
// sending period and real_ for the pause between restore checks.
class EnergyServiceTest : public economytest::EconomyFixture {
protected:
    EnergyServiceTest() {
        config_->MaxEnergy = 100;
        config_->RestoreTime = 60;
        config_->RestoreEnergyCount = 5;
    }

    // Sets the starting energy (known to the backend) and the next restore moment.
    void Start(int energy, Core::DateTime nextRestore) {
        // The flush comes before the clear, since it may itself add a report. After both, recorded
        // reports stem from the test's later steps.
        model_.FlushBalanceUpdate();  // earlier changes are known to the backend
        client_.reports.clear();
        model_.Initialize(Models::EnergyDataModel(energy, nextRestore));
    }
    // One frame of `seconds` of frame and real time.
    void Tick(float seconds = 0.1f) {
        frame_ = seconds;
        // Frame and real time advance together, but time_ does not: a test must move time_.now
        // itself to make a restore due.
        real_ += seconds;
        service_.Tick();
    }

    // Shared and handed out by a lambda, so a test can take the settings away after the service is
    // built.
    std::shared_ptr<Models::Designs::EnergyConfiguration> config_ = std::make_shared<Models::Designs::EnergyConfiguration>();
    RecordingCurrencyClient client_;
    Models::EnergyDataModel model_{client_};
    economytest::ManualTimeProvider time_;
    float frame_ = 0.0f;
    double real_ = 0.0;
    Services::Energy::EnergyService service_{time_,
                                             gameState_,
                                             [this] { return config_; },
                                             model_,
                                             bus_,
                                             [this] { return frame_; },
                                             [this] { return real_; }};
};

TEST_F(EnergyServiceTest, SpendingBelowTheMaximumStartsTheRestorePeriodOnce) {
    struct Case {
        int start;
        int spend;
        int after;
        bool periodStarts;
    };
    // A period starts just when a spending goes from 100 or more to below 100: 110 - 15 = 95 does,
    // 120 - 10 = 110 does not.
    const Case cases[] = {
        {100, 10, 90, true},    // from the maximum to below it
        {90, 10, 80, false},    // already below: the time stays as set
        {120, 10, 110, false},  // above the maximum after a purchase, still at or above
        {110, 15, 95, true},    // crossing from above
        {5, 6, 5, false},       // not enough: refused
    };
    // A moment an hour back serves as a marker: it differs clearly from now + 60s, so a kept time
    // and a renewed one can't be confused. No frame runs here, so this overdue time restores
    // nothing.
    const Core::DateTime past = time_.now - 1h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Start(c.start, past);
        service_.UseEnergy(c.spend);
        EXPECT_EQ(model_.CurrentEnergy(), c.after);
        EXPECT_EQ(model_.NextRestoreTime(), c.periodStarts ? time_.now + 60s : past);
    }
}

TEST_F(EnergyServiceTest, GrantsAreUncappedAndSpendingsAndGrantsLeaveAsOneDifference) {
    FinishLoading();
    // The next restore lies an hour ahead, so no restored energy mixes into the reported
    // difference.
    Start(90, time_.now + 1h);
    int added = 0;
    int spent = 0;
    auto a = bus_.Connect<Signals::UserProfile::EnergyAddedSignal>([&] { ++added; });
    auto b = bus_.Connect<Signals::UserProfile::EnergySubtractedSignal>([&] { ++spent; });

    service_.AddEnergy(50);
    // 90 + 50 = 140 passes MaxEnergy: the maximum limits restoring, not grants.
    EXPECT_EQ(model_.CurrentEnergy(), 140);
    service_.UseEnergy(3);
    service_.UseEnergy(3);
    // Zero, a negative amount and a spending beyond the balance change nothing and raise no
    // signal, hence one added and two spent.
    service_.AddEnergy(0);
    service_.UseEnergy(-2);
    service_.UseEnergy(1000);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(spent, 2);
    Tick(0.25f);
    EXPECT_TRUE(client_.reports.empty());
    Tick(0.25f);
    ASSERT_EQ(client_.reports.size(), 1u);
    EXPECT_EQ(client_.reports[0].function, "addCurrency");
    EXPECT_EQ(client_.reports[0].currencyId, "EN");
    // 50 - 3 - 3 = 44.
    EXPECT_EQ(client_.reports[0].amount, 44);
}

TEST_F(EnergyServiceTest, RestoresOnePortionPerDueTimeAcrossAnAbsenceAndStopsAtTheMaximum) {
    engine::log::LogCapture capture;
    Start(50, time_.now + 60s);

    // Not loaded: neither restores nor sends.
    time_.now += 10min;
    Tick();
    EXPECT_EQ(model_.CurrentEnergy(), 50);

    FinishLoading();
    // Set again after the clock moved; the old due time is nine minutes past and would pay out in
    // the first loaded frame.
    Start(50, time_.now + 60s);
    time_.now += 30s;
    Tick();
    EXPECT_EQ(model_.CurrentEnergy(), 50);
    time_.now += 30s;
    // The clock now equals the due time exactly, and that already counts as due.
    Tick();
    EXPECT_EQ(model_.CurrentEnergy(), 55);
    EXPECT_EQ(model_.NextRestoreTime(), time_.now + 60s);
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "Energy: restore energy 5."), 1);

    // An hour without frames: one portion, and a new period from now.
    time_.now += 1h;
    Tick();
    // Sixty periods have passed, yet the energy rises by 5 and not by 300.
    EXPECT_EQ(model_.CurrentEnergy(), 60);
    EXPECT_EQ(model_.NextRestoreTime(), time_.now + 60s);

    // The check runs at most once per 0.05 s of real time.
    time_.now += 60s;
    // 0.01 + 0.01 = 0.02 s since the last check is too short; the 0.05 s frame brings it to 0.07 s
    // and the due portion arrives.
    Tick(0.01f);
    Tick(0.01f);
    EXPECT_EQ(model_.CurrentEnergy(), 60);
    Tick(0.05f);
    EXPECT_EQ(model_.CurrentEnergy(), 65);

    // Near the maximum the portion shrinks, and the restore time is not renewed there.
    Start(98, time_.now - 1s);
    const Core::DateTime due = model_.NextRestoreTime();
    Tick();
    // 98 + 5 would be 103; the portion is cut to 2.
    EXPECT_EQ(model_.CurrentEnergy(), 100);
    EXPECT_EQ(model_.NextRestoreTime(), due);
    // The old due time stays in the past while the energy is full. A spending that drops below the
    // maximum sets a new one, so it is not paid out at once.
    time_.now += 10min;
    Tick();
    EXPECT_EQ(model_.CurrentEnergy(), 100);
}

TEST_F(EnergyServiceTest, WithoutTheEnergySettingsNothingIsRestored) {
    FinishLoading();
    // The service's lambda now returns a null pointer, which both the restore check and the
    // spending have to cope with.
    config_.reset();
    Start(10, time_.now - 1s);
    Tick();
    EXPECT_EQ(model_.CurrentEnergy(), 10);
    service_.UseEnergy(5);
    EXPECT_EQ(model_.CurrentEnergy(), 5);
}

}  // namespace
