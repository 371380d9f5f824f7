/*
 * Checks how the UI manager shares out its layers. A layer has at most one current window; further
 * requests wait in its queue, and windows pushed aside by an immediate open wait on its stack,
 * which is served first. A table of scenarios compares the layer's final state and the journal of
 * presenter steps, while the separate tests hold preparation at a gate, make steps fail or run
 * frames to reach the moments in between. In the state text the current window comes first, then
 * the queue after "q:" and the stack after "s:", with models in brackets.
 */
#include "engine/core/Log.hpp"
#include "support/TestSupport.hpp"
#include "UiTestSupport.hpp"

#include <functional>
#include <ostream>
#include <stdexcept>

namespace {

using namespace uitest;
using engine::log::Level;

TEST(UiManager, BuildsSevenNamedLayersAndAHiddenWaitingScreenAboveThem) {
    UiScene scene;
    engine::ViewObject* root = scene.ui->ViewContainer();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->ChildCount(), 8u);
    const char* names[] = {"BaseLayer", "HudLayer", "WindowLayer", "PopupLayer", "ExtraLayer", "TutorialLayer", "DebugLayer",
                           "LoadingScreen"};
    // The position among the children matters as well as the name: the layers stand in rising
    // order and the waiting screen is last, above them all.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(root->GetChild(i).Name(), names[i]);
    EXPECT_FALSE(scene.ui->WaitingScreen()->ActiveSelf());
    EXPECT_EQ(scene.ui->SortedLayers().size(), 7u);
    EXPECT_EQ(scene.ui->SortedLayers().front(), LayerType::Base);
    // The root registered itself for the UI camera.
    EXPECT_NE(scene.proxy->UICamera(), nullptr);
}

struct Scenario {
    // Also serves as the name of the generated test, so it must be unique and consist of letters,
    // digits and underscores.
    const char* name;
    std::function<void(UiScene&)> run;
    std::string state;   // of the Window layer afterwards
    std::string events;  // the journal
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// The result is not read, so an exception kept in the task goes unnoticed here; scenarios that
// depend on the outcome hold the task themselves. A task that is still running goes on after it is
// dropped.
void Do(engine::Task<void> task) { (void)Ended(task); }
void Do(engine::Task<bool> task) { (void)Ended(task); }

class UiManagerScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(UiManagerScenario, EndsInTheExpectedState) {
    UiScene scene;
    GetParam().run(scene);
    EXPECT_EQ(scene.State(), GetParam().state);
    // Queued and stacked windows have no view; they are only remembered requests until their turn
    // comes.
    EXPECT_EQ(scene.Events(), GetParam().events);
    // Exactly the current window's view stands on the layer.
    EXPECT_EQ(scene.ViewsOn(LayerType::Window), scene.ui->CurrentInfo(LayerType::Window) ? 1u : 0u);
}

constexpr auto W = LayerType::Window;

INSTANTIATE_TEST_SUITE_P(
    Table, UiManagerScenario,
    ::testing::Values(
        Scenario{"QueueThenDropSameTypeThenCloseOpensQueued",
                 [](UiScene& s) {
                     // A request for the type that is already current is dropped, not queued, so A
                     // keeps m1 and m2 never shows up in the journal.
                     Do(s.ui->Open<A>(W, Model("m1")));
                     Do(s.ui->Open<B>(W, Model("b")));
                     Do(s.ui->Open<A>(W, Model("m2")));  // dropped, model included
                     EXPECT_EQ(s.State(), "A(m1)|q:B(b),|s:");
                     Do(s.ui->CloseTop(W));
                 },
                 "B(b)|q:|s:", "A:init:m1 A:open A:close B:init:b B:open"},
        Scenario{"TwoQueuedRequestsOfOneTypeOpenTwice",
                 [](UiScene& s) {
                     // Only the current window's type blocks a request. Two requests for B may
                     // wait side by side, each with its own model, and they open in the order they
                     // came.
                     Do(s.ui->Open<A>(W));
                     Do(s.ui->Open<B>(W, Model("1")));
                     Do(s.ui->Open<B>(W, Model("2")));
                     Do(s.ui->CloseTop(W));
                     Do(s.ui->CloseTop(W));
                 },
                 "B(2)|q:|s:", "A:init A:open A:close B:init:1 B:open B:close B:init:2 B:open"},
        Scenario{"ImmediateClosesTheCurrentFirstAndItComesBackBuiltAnew",
                 [](UiScene& s) {
                     // The window pushed aside is really closed and only its type and model go on
                     // the stack. That is why its return logs a second "A:init:m1" instead of just
                     // another open.
                     Do(s.ui->Open<A>(W, Model("m1")));
                     Do(s.ui->OpenImmediate<B>(W));
                     EXPECT_EQ(s.State(), "B|q:|s:A(m1),");
                     Do(s.ui->CloseTop(W));
                 },
                 "A(m1)|q:|s:", "A:init:m1 A:open A:close B:init B:open B:close A:init:m1 A:open"},
        Scenario{"ImmediateOfTheCurrentTypeDoesNothing",
                 [](UiScene& s) {
                     // Nothing is closed or stacked here, and the new model is dropped with the
                     // request.
                     Do(s.ui->Open<A>(W, Model("m1")));
                     Do(s.ui->OpenImmediate<A>(W, Model("m2")));
                 },
                 "A(m1)|q:|s:", "A:init:m1 A:open"},
        Scenario{"StackComesBeforeQueue",
                 [](UiScene& s) {
                     // C was asked for first, yet A returns before it: closing B takes A from the
                     // stack, and only closing A with the stack empty reaches the queue.
                     Do(s.ui->Open<A>(W));
                     Do(s.ui->Open<C>(W));
                     Do(s.ui->OpenImmediate<B>(W));
                     Do(s.ui->CloseTop(W));
                     EXPECT_EQ(s.State(), "A|q:C,|s:");
                     Do(s.ui->CloseTop(W));
                 },
                 "C|q:|s:", "A:init A:open A:close B:init B:open B:close A:init A:open A:close C:init C:open"},
        Scenario{"CloseAllOfALayerForgetsWhatWaitsAndClosesOnlyTheCurrent",
                 [](UiScene& s) {
                     // At the end B is current, C queued and A stacked. The "A:close" in the
                     // journal comes from the push aside; the call itself closes B alone, and
                     // neither A nor C follows.
                     Do(s.ui->Open<A>(W));
                     Do(s.ui->Open<C>(W));
                     Do(s.ui->OpenImmediate<B>(W));
                     Do(s.ui->CloseAll(W));
                 },
                 "|q:|s:", "A:init A:open A:close B:init B:open B:close"},
        Scenario{"CloseOfAnOnlyQueuedTypeIsFalseAndKeepsTheQueue",
                 [](UiScene& s) {
                     // Close by type looks at current windows only, so a waiting request cannot be
                     // withdrawn this way.
                     Do(s.ui->Open<A>(W));
                     Do(s.ui->Open<B>(W));
                     auto close = s.ui->Close<B>();
                     ASSERT_TRUE(Ended(close));
                     EXPECT_FALSE(close.Result());
                 },
                 "A|q:B,|s:", "A:init A:open"},
        Scenario{"CloseOfACurrentTypeClosesItWhereverItStands",
                 [](UiScene& s) {
                     // The caller names no layer: the manager finds A on the Window layer and
                     // leaves B on the higher Popup layer open.
                     Do(s.ui->Open<A>(W));
                     Do(s.ui->Open<B>(LayerType::Popup));
                     auto close = s.ui->Close<A>();
                     ASSERT_TRUE(Ended(close));
                     EXPECT_TRUE(close.Result());
                     EXPECT_EQ(s.State(LayerType::Popup), "B|q:|s:");
                 },
                 "|q:|s:", "A:init A:open B:init B:open A:close"},
        Scenario{"CloseTopOfAllClosesTheHighestLayerFirstTheHudIncluded",
                 [](UiScene& s) {
                     // Without a layer each call closes one window, the highest: first A on
                     // Window, then the HUD. The third call finds nothing, which is a false result
                     // and not an error.
                     Do(s.ui->Open<HudLikePresenter>(LayerType::Hud));
                     Do(s.ui->Open<A>(W));
                     Do(s.ui->CloseTop());
                     auto last = s.ui->CloseTop();
                     ASSERT_TRUE(Ended(last));
                     EXPECT_TRUE(last.Result());
                     auto none = s.ui->CloseTop();
                     ASSERT_TRUE(Ended(none));
                     EXPECT_FALSE(none.Result());
                     EXPECT_TRUE(s.ui->IsEmptyLayer(LayerType::Hud));
                 },
                 "|q:|s:", "H:open A:init A:open A:close H:close"},
        Scenario{"CloseAllClosesEveryLayerFromTheTop",
                 [](UiScene& s) {
                     // The journal runs downwards from Debug through Window to Hud. C never
                     // appears, because the waiting requests are forgotten before A's close could
                     // let it follow.
                     Do(s.ui->Open<HudLikePresenter>(LayerType::Hud));
                     Do(s.ui->Open<A>(W));
                     Do(s.ui->Open<C>(W));
                     Do(s.ui->Open<B>(LayerType::Debug));
                     Do(s.ui->CloseAll());
                 },
                 "|q:|s:", "H:open A:init A:open B:init B:open B:close A:close H:close"}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

TEST(UiManager, NoneIsRefusedWithAnErrorAndNothingChanges) {
    UiScene scene;
    engine::log::LogCapture capture;
    // For refusals that arrive through the task: it must have ended, and the exception shows only
    // when the result is read.
    auto check = [&](auto task) {
        ASSERT_TRUE(Ended(task));
        EXPECT_THROW(task.Result(), std::invalid_argument);
    };
    // Open and CloseAll(layer) refuse at once, to their caller; the other two end their task so.
    EXPECT_THROW((void)scene.ui->Open<A>(LayerType::None), std::invalid_argument);
    check(scene.ui->OpenImmediate<A>(LayerType::None));
    check(scene.ui->CloseTop(LayerType::None));
    EXPECT_THROW((void)scene.ui->CloseAll(LayerType::None), std::invalid_argument);
    // One error for each of the four calls, whichever way the refusal reached the caller.
    EXPECT_EQ(capture.Count(Level::Error, "LayerType should not be None !"), 4);
    // This query accepts None and answers that it is empty.
    EXPECT_TRUE(scene.ui->IsEmptyLayer(LayerType::None));
    EXPECT_EQ(scene.Events(), "");
    for (int layer = 0; layer < Core::Ui::Manager::LayerCount; ++layer)
        EXPECT_EQ(scene.ViewsOn(static_cast<LayerType>(layer)), 0u);
}

TEST(UiManager, WaitingScreenCoversPreparingWindowsAndTheFirstToFinishHidesIt) {
    UiScene scene;
    // The gates have to be in place before the windows are opened, or the preparation would run
    // straight through and the waiting screen could not be observed.
    auto gateA = scene.journal.Hold("A");
    auto gateB = scene.journal.Hold("B");
    auto openA = scene.ui->Open<A>(LayerType::Window);
    auto openB = scene.ui->Open<B>(LayerType::Popup);
    EXPECT_FALSE(Ended(openA));
    EXPECT_TRUE(scene.ui->WaitingScreen()->ActiveSelf());
    // A preparing window already makes its layer busy.
    EXPECT_FALSE(scene.ui->IsEmptyLayer(LayerType::Window));
    // The task of a queued request ends as soon as the request is queued; it does not wait for C
    // to open.
    auto queued = scene.ui->Open<C>(LayerType::Window);
    EXPECT_TRUE(Ended(queued));
    EXPECT_EQ(scene.State(), "A|q:C,|s:");

    gateA->TrySetResult();
    EXPECT_TRUE(Ended(openA));
    // B still prepares, but A's open has switched the shared screen off.
    EXPECT_FALSE(scene.ui->WaitingScreen()->ActiveSelf());
    EXPECT_FALSE(Ended(openB));
    gateB->TrySetResult();
    EXPECT_TRUE(Ended(openB));
    // Both inits come before either open, so windows on different layers prepare side by side.
    EXPECT_EQ(scene.Events(), "A:init B:init A:open B:open");
}

TEST(UiManager, APresenterWhosePreparationFailsOrIsCancelledIsStillOpened) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        UiScene scene;
        engine::log::LogCapture capture;
        auto gate = scene.journal.Hold("A");
        // Failure is arranged before the open but strikes only once the gate is released, so both
        // variants end the preparation while the manager is waiting for it.
        if (!cancel) scene.journal.failInit.insert("A");
        auto open = scene.ui->Open<A>(LayerType::Window);
        if (cancel) {
            gate->TrySetCanceled();
        } else {
            gate->TrySetResult();
        }
        ASSERT_TRUE(Ended(open));
        EXPECT_NO_THROW(open.Result());
        // The presenter logs the failure itself and ends its initialisation normally, so the
        // manager goes on to open the window and hides the waiting screen as usual.
        EXPECT_EQ(capture.Count(Level::Error, "BasePresenter.Initialize: Could not initialize"), 1);
        EXPECT_EQ(scene.Events(), "A:init A:open");
        EXPECT_FALSE(scene.ui->WaitingScreen()->ActiveSelf());
        EXPECT_TRUE(scene.ui->CurrentPresenter(LayerType::Window) != nullptr);
    }
}

TEST(UiManager, FailuresThatPassThePresenterAreLoggedAndTheWindowKeepsItsLayer) {
    UiScene scene;
    engine::log::LogCapture capture;
    // The switches are static because the manager builds the presenter itself and the test has no
    // instance to set them on.
    RawPresenter::failInitialize = true;
    RawPresenter::failOpen = true;
    auto open = scene.ui->Open<RawPresenter>(LayerType::Window);
    ASSERT_TRUE(Ended(open));
    EXPECT_NO_THROW(open.Result());
    // These messages are at Info level and come from the manager's side, unlike the presenter's
    // own errors in the test above.
    EXPECT_EQ(capture.Count(Level::Info, "Could not initialize window"), 1);
    EXPECT_EQ(capture.Count(Level::Info, "Could not open window"), 1);
    EXPECT_EQ(scene.Events(), "R:init R:open");
    EXPECT_FALSE(scene.ui->IsEmptyLayer(LayerType::Window));

    // A failing close while pushing it aside: logged, the entry stays stacked, the new one opens.
    RawPresenter::failClose = true;
    Do(scene.ui->OpenImmediate<A>(LayerType::Window));
    EXPECT_EQ(capture.Count(Level::Info, "Could not close window in layer Window"), 1);
    EXPECT_EQ(scene.State(), "A|q:|s:R,");

    // A failing close inside CloseTop reaches the caller; nothing follows from the stack.
    RawPresenter::failClose = true;
    Do(scene.ui->CloseTop(LayerType::Window));  // closes A, reopens R
    auto close = scene.ui->CloseTop(LayerType::Window);
    ASSERT_TRUE(Ended(close));
    EXPECT_THROW(close.Result(), std::runtime_error);
    // The layer is released even though the close threw, so a window that fails to close does not
    // block later ones.
    EXPECT_TRUE(scene.ui->IsEmptyLayer(LayerType::Window));
}

TEST(UiManager, AWindowWithoutTemplateOrPresenterOpensNothingAndLeavesNothingBehind) {
    UiScene scene;
    engine::log::LogCapture capture;
    // There is no view template for this type, so the open fails before a presenter can run. The
    // exception arrives through the task, not from the call.
    auto unknown = scene.ui->Open<UnknownPresenter>(LayerType::Window);
    ASSERT_TRUE(Ended(unknown));
    EXPECT_THROW(unknown.Result(), std::runtime_error);
    EXPECT_EQ(capture.Count(Level::Info, "Could not found view path for uitest::UnknownPresenter."), 1);
    EXPECT_GE(capture.Count(Level::Error, "UnknownPresenter"), 1);

    // Here it is the presenter that cannot be made. The checks below then show that the layer is
    // free, the waiting screen is off and no view stays behind.
    auto unbound = scene.ui->Open(typeid(UnboundPresenter), LayerType::Window);
    ASSERT_TRUE(Ended(unbound));
    EXPECT_THROW(unbound.Result(), std::runtime_error);
    EXPECT_EQ(capture.Count(Level::Error, "ContainerPresenterFactory: no presenter is bound for uitest::UnboundPresenter"), 1);

    EXPECT_TRUE(scene.ui->IsEmptyLayer(LayerType::Window));
    EXPECT_FALSE(scene.ui->WaitingScreen()->ActiveSelf());
    EXPECT_EQ(scene.ViewsOn(LayerType::Window), 0u);
    // The layer still works.
    Do(scene.ui->Open<A>(LayerType::Window));
    EXPECT_EQ(scene.State(), "A|q:|s:");
}

TEST(UiManager, AWindowClosedWhilePreparingIsNotOpenedAndWhatWaitsFollows) {
    UiScene scene;
    auto gate = scene.journal.Hold("A");
    auto open = scene.ui->Open<A>(LayerType::Window);
    Do(scene.ui->Open<B>(LayerType::Window));
    // A is current although it is still preparing, so this closes A and lets B follow at once
    // without waiting for the gate.
    Do(scene.ui->CloseTop(LayerType::Window));
    EXPECT_EQ(scene.State(), "B|q:|s:");
    gate->TrySetResult();
    EXPECT_TRUE(Ended(open));
    // "A:close" stands without an "A:open": when the gate is released late, the open that was
    // waiting on it sees that its window is gone and stops.
    EXPECT_EQ(scene.Events(), "A:init A:close B:init B:open");
    EXPECT_EQ(scene.ViewsOn(LayerType::Window), 1u);
}

TEST(UiManager, RequestsDuringAnAnimatedCloseSeeAFreeLayer) {
    UiScene scene;
    Do(scene.ui->Open<A>(LayerType::Window));
    auto push = scene.ui->OpenImmediate<Animated>(LayerType::Window);
    scene.Frames(20);
    ASSERT_TRUE(Ended(push));
    ASSERT_EQ(scene.State(), "N|q:|s:A,");

    // While the pushing window closes the layer counts as free, although A is about to return.
    auto close = scene.ui->CloseTop(LayerType::Window);
    EXPECT_FALSE(Ended(close));
    EXPECT_TRUE(scene.ui->IsEmptyLayer(LayerType::Window));
    // A request now opens at once; A, which would have followed, joins the queue.
    Do(scene.ui->Open<B>(LayerType::Window));
    EXPECT_EQ(scene.State(), "B|q:|s:A,");
    scene.Frames(20);
    ASSERT_TRUE(Ended(close));
    EXPECT_TRUE(close.Result());
    // When the close ends, A comes off the stack but finds B in its place, so it moves to the
    // queue instead of pushing B out or getting lost.
    EXPECT_EQ(scene.State(), "B|q:A,|s:");
}

TEST(UiManager, TwoImmediateOpensDuringOnePushAsideQueueTheSecond) {
    UiScene scene;
    Do(scene.ui->Open<Animated>(LayerType::Window));
    scene.Frames(20);
    auto first = scene.ui->OpenImmediate<A>(LayerType::Window);
    // N is still animating its close for the first request. The second waits for that same close,
    // finds A current afterwards and is queued behind it.
    auto second = scene.ui->OpenImmediate<B>(LayerType::Window);
    scene.Frames(20);
    ASSERT_TRUE(Ended(first));
    ASSERT_TRUE(Ended(second));
    // N was closed once and stacked once; no window was lost.
    EXPECT_EQ(scene.State(), "A|q:B,|s:N,");
    EXPECT_EQ(scene.Events(), "N:init N:open N:close A:init A:open");
    EXPECT_EQ(scene.ViewsOn(LayerType::Window), 1u);
}

TEST(UiManager, TheSameImmediateWindowAskedTwiceDuringAPushAsideOpensOnce) {
    UiScene scene;
    Do(scene.ui->Open<Animated>(LayerType::Window));
    scene.Frames(20);
    auto first = scene.ui->OpenImmediate<A>(LayerType::Window);
    // After the shared wait the type is checked again: A is current by then, so this request is
    // dropped, just as it would be on a settled layer.
    auto second = scene.ui->OpenImmediate<A>(LayerType::Window);
    scene.Frames(20);
    ASSERT_TRUE(Ended(first));
    ASSERT_TRUE(Ended(second));
    EXPECT_EQ(scene.State(), "A|q:|s:N,");  // no second A waiting
    // The stacked window returns with its own opening animation, hence the further frames before
    // the state is read.
    Do(scene.ui->CloseTop(LayerType::Window));
    scene.Frames(20);
    EXPECT_EQ(scene.State(), "N|q:|s:");
}

// Closing the window that another request is pushing aside closes it once, for good.
TEST(UiManager, ClosingTheTopWhileItIsPushedAsideClosesItOnceAndItStaysClosed) {
    UiScene scene;
    Do(scene.ui->Open<Animated>(LayerType::Window));
    scene.Frames(20);
    auto push = scene.ui->OpenImmediate<A>(LayerType::Window);
    // N is already closing, so this call joins that close instead of starting another, and it
    // marks N as not to be stacked.
    auto close = scene.ui->CloseTop(LayerType::Window);
    scene.Frames(20);
    ASSERT_TRUE(Ended(push));
    ASSERT_TRUE(Ended(close));
    EXPECT_TRUE(close.Result());
    // A single "N:close" although two callers wanted it closed; A still opens, since its request
    // was not the one being closed.
    EXPECT_EQ(scene.Events(), "N:init N:open N:close A:init A:open");
    EXPECT_EQ(scene.State(), "A|q:|s:");
    // With N on the stack this close would reopen it, so the empty layer proves that the earlier
    // close was final.
    Do(scene.ui->CloseTop(LayerType::Window));
    scene.Frames(20);
    EXPECT_EQ(scene.State(), "|q:|s:");  // N does not come back
    EXPECT_EQ(scene.ViewsOn(LayerType::Window), 0u);
}

TEST(UiManager, ACallerThatDropsItsTaskDoesNotCutTheWindowShort) {
    UiScene scene;
    {
        // The task object is destroyed at the end of this block, in the middle of the animation.
        // The manager has to keep the work alive itself, or "N:open" would never be logged.
        auto dropped = scene.ui->Open<Animated>(LayerType::Window);
        (void)dropped;
    }
    scene.Frames(20);
    EXPECT_EQ(scene.Events(), "N:init N:open");
}

}  // namespace
