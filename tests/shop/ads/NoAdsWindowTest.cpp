// The no-ads window on the older window controller: a tap anywhere on it closes it through the
// hide-modal-window command; its Close event is safe to raise with nobody listening.

#include "shop/ads/NoAdsWindow.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

namespace {

using namespace UI::Windows::WindowsController;
using UI::Windows::NoAds::NoAdsWindowController;
using UI::Windows::NoAds::NoAdsWindowView;

// Wires a real window stack around a hand-stepped clock. The windows, the command and the counter
// share one bus, so it must have its signals declared before any of them uses it. Members are
// built top to bottom and destroyed in reverse: closed goes first, so its handler cannot touch a
// dead counter.
struct Fixture {
    Fixture() : loop(clock), current(scheduler) {
        Installers::DeclareSignals(bus);
        // Scheduler tasks move on only inside a loop step, so a window being shown makes no
        // progress between calls to Frames.
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        views.Add<NoAdsWindowView>(UI::Windows::NoAds::NoAdsWindowTemplate());
        views.Initialize();
        controllers.Register<NoAdsWindowController>([this](engine::di::Container&) {
            return std::make_shared<NoAdsWindowController>(
                std::make_shared<HideModalWindowCommandProvider>(std::make_shared<HideModalWindowCommandFactory>(windows, bus)));
        });
        closed = bus.Connect<Signals::UI::CloseWindowSignal>([this](const Signals::UI::CloseWindowSignal&) { ++closes; });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(0.05);
            loop.Step();
        }
    }
    // Passing true also finds the view while its object is inactive, which the check after closing
    // depends on.
    NoAdsWindowView* View() { return root.GetComponentInChildren<NoAdsWindowView>(true); }

    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
    engine::SignalBus bus;
    engine::ViewTree tree{"Ui"};
    engine::ViewObject& root = tree.CreateRoot("Views");
    engine::di::Container container;
    WindowsViewContainer views;
    WindowViewsFactory viewsFactory{views, &root};
    WindowControllersFactory controllers{container, viewsFactory};
    WindowsController windows{controllers};
    int closes = 0;
    engine::ScopedConnection closed;
};

TEST(NoAdsWindowTest, ATapOnTheWindowClosesItThroughTheHideModalCommand) {
    Fixture f;
    auto shown = f.windows.ShowModalWindow<NoAdsWindowController>();
    shown.Start();
    f.Frames(2);
    ASSERT_NE(f.View(), nullptr);
    EXPECT_TRUE(f.View()->Object().ActiveSelf());
    EXPECT_NE(f.windows.ActiveWindow(), nullptr);

    engine::PointerEventData tap;
    f.View()->OnPointerClick(tap);
    // Two frames let the hide run to its end before the active window and the view's state are
    // read.
    f.Frames(2);
    EXPECT_EQ(f.closes, 1);
    EXPECT_EQ(f.windows.ActiveWindow(), nullptr);
    EXPECT_FALSE(f.View()->Object().ActiveSelf());

    // Shown again, the same controller and view take the next tap.
    auto again = f.windows.ShowModalWindow<NoAdsWindowController>();
    again.Start();
    f.Frames(2);
    EXPECT_TRUE(f.View()->Object().ActiveSelf());
    // The second show reuses the first controller; a count of 2 would mean one was built per show.
    EXPECT_EQ(f.windows.ControllerCount(), 1u);
    f.View()->OnPointerClick(tap);
    // No frame runs between this tap and the check, so the close signal has to be fired within the
    // tap itself.
    EXPECT_EQ(f.closes, 2);
}

TEST(NoAdsWindowTest, CloseWithoutAListenerIsSafeAndADisposedControllerListensNoMore) {
    engine::ViewTree tree{"Ui"};
    // This view comes from its own tree and has no controller, so its Close event has no
    // subscriber.
    auto& view = tree.CreateRoot("NoAds").AddComponent<NoAdsWindowView>();
    view.Close.Raise();  // nobody listens: nothing happens

    Fixture f;
    auto shown = f.windows.ShowModalWindow<NoAdsWindowController>();
    shown.Start();
    f.Frames(2);
    auto* controller = dynamic_cast<NoAdsWindowController*>(f.windows.ActiveWindow());
    ASSERT_NE(controller, nullptr);
    // Disposed while its window is still active: the tap below must reach no handler, leaving the
    // count at 0 and the window open.
    controller->Dispose();
    engine::PointerEventData tap;
    f.View()->OnPointerClick(tap);
    EXPECT_EQ(f.closes, 0);
    EXPECT_NE(f.windows.ActiveWindow(), nullptr);
}

}  // namespace
