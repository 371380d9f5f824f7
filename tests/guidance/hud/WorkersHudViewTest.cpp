// The HUD's workers button: the count with a negative availability, the look chosen from the
// offer's availability and a running hire, the extra worker's timer, and the press.

#include "guidance/hud/WorkersHudView.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/profile/WorkersDataModel.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Button.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "items/workers/WorkerService.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Guidance::Hud;

// A negative current is moved over into the maximum: -1 of 3 gives 0 of 3 + 1, shown as "0/4", and
// -2 of 2 gives 0 of 2 + 2. The all-zero row shows that an empty model still prints both numbers.
TEST(WorkersHudView, TheCountNeverShowsANegativeNumberOfFreeWorkers) {
    const struct {
        int current, max;
        const char* text;
    } cases[] = {
        {2, 3, "2/3"},
        {0, 3, "0/3"},
        {-1, 3, "0/4"},  // an ended extra worker still at work
        {-2, 2, "0/4"},
        {0, 0, "0/0"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShowWorkerCount(c.current, c.max).Text, c.text) << c.current << "/" << c.max;
}

// The two flags give four rows, so the table covers the whole choice. The hired flag counts while
// the offer is available: false with true still gives Default.
TEST(WorkersHudView, TheLookFollowsTheOfferAndARunningHire) {
    using Kind = ExtraWorkerSchemeKind;
    const struct {
        bool available, hired;
        Kind kind;
    } cases[] = {
        {false, false, Kind::Default},
        {false, true, Kind::Default},
        {true, false, Kind::BuyExtraWorkerAvailable},
        {true, true, Kind::HasActiveExtraWorker},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseExtraWorkerScheme(c.available, c.hired), c.kind) << c.available << c.hired;
}

// Service double whose answers the tests set through its fields; the commands do nothing and
// announce nothing. `now` must be set before HasExtraWorker runs with an expiry, since calling an
// empty std::function throws.
class Workers final : public Game::Workers::IWorkerService {
public:
    bool passed = false;
    std::optional<Core::DateTime> expiry;
    std::function<Core::DateTime()> now;
    // Stays true after the expiry has passed, because it asks whether a date is set, while
    // HasExtraWorker compares that date with the clock.
    bool HasHiredExtraWorker() const override { return expiry.has_value(); }
    std::optional<Core::DateTime> ExtraWorkerExpirationDate() const override { return expiry; }
    bool PassedExtraWorkerRequirements() const override { return passed; }
    void Build(const std::string&, const std::string&) override {}
    void Degrade(const std::string&, int, const std::string&) override {}
    void Destroy(const std::string&, const std::string&) override {}
    void Restore(const std::string&, const std::string&) override {}
    void Finish(const std::string&, std::function<void()>) override {}
    void Stop(const std::string&) override {}
    bool CanHireExtraWorker() const override { return false; }
    bool HasExtraWorker() const override { return expiry && now() < *expiry; }
    bool IsExtraWorkerFreeOfWork() const override { return true; }
    void HireExtraWorker() override {}
    void ApplyExtraWorkerExpiration(Core::DateTime) override {}
    bool SkipPaid(const std::string&, int, std::function<void(bool)>) override { return false; }
    bool SkipPending(const std::string&) const override { return false; }
};

struct Hud {
    // `loop` is built on `clock`, so `clock` has to stay declared before it. The lambdas below
    // capture `this`, so a Hud must stay where it was built.
    Hud() : loop(clock) {
        Installers::DeclareSignals(bus);
        workers->now = [this] { return now; };
        model.SetWorkerCount(2);
        // Lives to the end of the constructor, so the build, both SetServices calls and the first
        // loop step run inside it.
        engine::ViewBuildScope scope;
        engine::ViewObject& root = views.CreateRoot("Hud");
        view = &BuildWorkersHudView(root);
        auto& hud = *view->GetComponent<WorkersHudView>();
        hud._timerContainer->SetServices([this] { return now; }, {}, nullptr, &loop);
        hud.SetServices({&model, workers, [this] { ++windowsOpened; }, &bus});
        hints = bus.Connect<Signals::UI::ShowHintSignal>([this](const Signals::UI::ShowHintSignal& s) { shownHints.push_back(s.Text); });
        loop.Step();  // the frame clock starts
    }
    WorkersHudView& View() { return *view->GetComponent<WorkersHudView>(); }
    ExtraWorkerTimerContainer& Timer() { return *View()._timerContainer; }
    // Moves wall time and frame clock together, then steps, so a step sees both at the same
    // moment. 0.25 is exact in binary: one second is four steps without rounding drift.
    void Seconds(double seconds) {
        for (double passed = 0.0; passed < seconds; passed += 0.25) {
            now = now + std::chrono::milliseconds(250);
            clock.Advance(0.25);
            loop.Step();
        }
    }
    // Destruction runs upwards from the last member: `hints` goes before the list it fills and
    // before the bus, and the views go before the model and service they were given.
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::SignalBus bus;
    Models::Workers::WorkersDataModel model;
    std::shared_ptr<Workers> workers = std::make_shared<Workers>();
    engine::ViewTree views{"Ui"};
    Core::DateTime now = *Core::DateTime::FromParts(2026, 1, 1, 12, 0, 0);
    engine::ViewObject* view = nullptr;
    int windowsOpened = 0;
    std::vector<std::string> shownHints;
    engine::ScopedConnection hints;
};

TEST(WorkersHudView, AHiredExtraWorkerShowsItsTimeLeftEverySecondAndNeverBelowZero) {
    Hud hud;
    EXPECT_EQ(hud.View().SchemeName(), "default");
    EXPECT_FALSE(hud.Timer().Shown());

    hud.bus.Fire(Signals::Workers::BuyExtraWorkersAvailabilityUpdateSignal{true});
    EXPECT_EQ(hud.View().SchemeName(), "buyAvailable");
    EXPECT_FALSE(hud.Timer().Shown());

    // The hire lands: the model's change brings the hired look, the timer and the extra slot.
    hud.workers->passed = true;
    // Set before SetWorkerCount, as the fake reports no change itself and the model's change makes
    // the view look again.
    hud.workers->expiry = hud.now + std::chrono::seconds(3);
    hud.model.SetWorkerCount(3);
    EXPECT_EQ(hud.View().SchemeName(), "hasActive");
    EXPECT_EQ(hud.View().CountText(), "3/3");
    ASSERT_TRUE(hud.Timer().Shown());
    EXPECT_EQ(hud.Timer().TimerText(), "3s");
    hud.Seconds(1.0);
    EXPECT_EQ(hud.Timer().TimerText(), "2s");
    // Five seconds have now passed of a three-second hire, so the text has to stop at zero.
    hud.Seconds(4.0);
    EXPECT_EQ(hud.Timer().TimerText(), "0s");
    EXPECT_EQ(hud.Timer().RemainingSeconds(), 0);

    // The hire is over: the offer's look again, and the timer slides away.
    hud.model.SetWorkerCount(2);
    // The fake's expiry is still set here, so HasHiredExtraWorker answers true while
    // HasExtraWorker answers false. The look has to follow the ended time.
    EXPECT_EQ(hud.View().SchemeName(), "buyAvailable");
    EXPECT_FALSE(hud.Timer().Shown());
}

// Three jobs on two slots leave -1 free, which ShowWorkerCount turns into 0 of 2 + 1.
TEST(WorkersHudView, ARunningJobOfAnEndedHireReadsAsBusyWorkers) {
    Hud hud;
    hud.model.AddWork("1", hud.now);
    hud.model.AddWork("2", hud.now);
    hud.model.AddWork("3", hud.now);
    EXPECT_EQ(hud.View().CountText(), "0/3");
}

TEST(WorkersHudView, APressOpensTheWindowOnlyOnceTheOfferIsAvailable) {
    Hud hud;
    hud.View()._buttonBuyExtraWorker->Click();
    EXPECT_EQ(hud.windowsOpened, 0);
    EXPECT_EQ(hud.shownHints, std::vector<std::string>{WorkersHudView::kKeepPlayingHint});

    // No signal is fired after this change, so the press itself has to ask the service.
    hud.workers->passed = true;
    hud.View()._buttonBuyExtraWorker->Click();
    EXPECT_EQ(hud.windowsOpened, 1);
    EXPECT_EQ(hud.shownHints.size(), 1u);
}

}  // namespace
