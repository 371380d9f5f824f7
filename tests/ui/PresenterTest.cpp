/*
 * Checks what a presenter does to its view and what it announces while it opens and closes.
 * Opening and closing are tasks: an animated one ends only after the scene has run enough frames,
 * one without animation ends within the call. The scene's journal records the presenter's own
 * steps and the signal recorder notes what goes over the bus, so comparing the two gives the order
 * of events. The last test covers the continuation helper, whose callbacks wait for a later frame.
 */
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "ui/presenters/TaskExtension.hpp"
#include "UiTestSupport.hpp"

namespace {

using namespace uitest;
using engine::log::Level;

// The handlers capture this, so the recorder has to stay where it was built. The list is declared
// before the connections, so it exists before a handler can run and is destroyed after them.
struct WindowSignals {
    explicit WindowSignals(engine::SignalBus& bus, UiScene& scene)
        : opened(bus.Connect<Signals::UI::WindowOpenSignal>([this, &scene](const Signals::UI::WindowOpenSignal& s) {
              // The journal's length at this moment fixes the order: "opened:N:1" means that only
              // the init entry had been written when the signal came.
              events.push_back("opened:" + std::string(s.Type == typeid(Animated) ? "N" : "?") + ":" +
                               std::to_string(scene.journal.events.size()));
          })),
          closed(bus.Connect<Signals::UI::CloseWindowSignal>([this, &scene](const Signals::UI::CloseWindowSignal& s) {
              // Looks at the layer while the signal is being delivered, which shows whether the
              // view is announced as closed before or after it is destroyed.
              auto* view = scene.ui->LayerContainer(LayerType::Window)->ChildCount() > 0
                               ? &scene.ui->LayerContainer(LayerType::Window)->GetChild(0)
                               : nullptr;
              events.push_back("closed:" + std::string(s.Type == typeid(Animated) ? "N" : "?") +
                               (view != nullptr && !view->IsDestroyed() ? ":view-alive" : ":view-gone"));
          })) {}
    std::vector<std::string> events;
    engine::ScopedConnection opened;
    engine::ScopedConnection closed;
};

TEST(Presenter, AnimatedWindowTakesNoInputWhileItAnimatesAndAnnouncesAfterEachAnimation) {
    UiScene scene;
    WindowSignals signals(*scene.bus, scene);
    auto open = scene.ui->Open<Animated>(LayerType::Window);
    engine::ViewObject& object = scene.ui->LayerContainer(LayerType::Window)->GetChild(0);
    auto* view = object.GetComponent<TestView>();
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_FALSE(view->interactable);
    EXPECT_TRUE(signals.events.empty());  // not when requested

    scene.Frames(6);  // 0.1 s: still animating
    EXPECT_FALSE(view->interactable);
    EXPECT_FALSE(Ended(open));
    // Together with the six frames above this makes 20, about a third of a second at the same
    // rate, which outlasts the animation.
    scene.Frames(14);
    ASSERT_TRUE(Ended(open));
    EXPECT_TRUE(view->interactable);
    // Opened after the animation, before OnWindowOpened ran (journal had only the init).
    EXPECT_EQ(signals.events, std::vector<std::string>{"opened:N:1"});

    auto close = scene.ui->Close<Animated>();
    EXPECT_FALSE(view->interactable);
    EXPECT_EQ(signals.events.size(), 1u);
    scene.Frames(20);
    ASSERT_TRUE(Ended(close));
    // The closing signal comes after the animation but before the view is destroyed, so listeners
    // can still reach the view.
    EXPECT_EQ(signals.events.back(), "closed:N:view-alive");
    EXPECT_EQ(scene.ViewsOn(LayerType::Window), 0u);
    EXPECT_EQ(scene.Events(), "N:init N:open N:close");
}

TEST(Presenter, AViewWithoutAnimationShowsAtOnceAndNeverTouchesInput) {
    UiScene scene;
    auto open = scene.ui->Open<A>(LayerType::Window);
    ASSERT_TRUE(Ended(open));
    engine::ViewObject& object = scene.ui->LayerContainer(LayerType::Window)->GetChild(0);
    EXPECT_TRUE(object.ActiveSelf());
    auto close = scene.ui->CloseTop(LayerType::Window);
    ASSERT_TRUE(Ended(close));
    // The calls are counted because switching input off and on again would leave the same final
    // value.
    EXPECT_EQ(object.GetComponent<TestView>()->interactableCalls, 0);
}

TEST(Presenter, APresenterDerivedFromTheBaseDirectlyAnnouncesNothing) {
    UiScene scene;
    WindowSignals signals(*scene.bus, scene);
    auto open = scene.ui->Open<HudLikePresenter>(LayerType::Hud);
    ASSERT_TRUE(Ended(open));
    auto close = scene.ui->CloseTop(LayerType::Hud);
    ASSERT_TRUE(Ended(close));
    // The journal below shows that the presenter did open and close, so the silence is not due to
    // nothing having happened.
    EXPECT_TRUE(signals.events.empty());
    EXPECT_EQ(scene.Events(), "H:open H:close");
}

TEST(Presenter, ViewCreatedFromItsTemplateIsInactiveUntilOpened) {
    UiScene scene;
    auto* view = scene.container.Resolve<Core::Ui::Factories::IViewFactory>()->CreateView<A>(
        scene.ui->LayerContainer(LayerType::Base));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->GameObject()->ActiveSelf());
}

TEST(Presenter, AViewOrModelOfAnotherTypeIsKeptEmptyAndItsUseIsLoggedNotThrown) {
    UiScene scene;
    engine::log::LogCapture capture;
    struct OtherModel : Core::Ui::Models::IModel {};
    A presenter(nullptr, std::make_shared<OtherModel>(), &scene.journal);
    EXPECT_EQ(presenter.View(), nullptr);
    EXPECT_EQ(presenter.Model(), nullptr);
    // Each step has to end normally without a view; Open and Close report the lack in the log
    // instead of throwing.
    for (auto step : {&A::Initialize, &A::Open, &A::Close}) {
        auto task = (presenter.*step)();
        ASSERT_TRUE(Ended(task));
        EXPECT_NO_THROW(task.Result());
    }
    EXPECT_EQ(capture.Count(Level::Error, "BasePresenter.Open: Could not open the presenter has no view"), 1);
    EXPECT_EQ(capture.Count(Level::Error, "BasePresenter.Close: Could not close "), 1);
}

TEST(Presenter, AViewDestroyedFromElsewhereIsNeverTouchedAgain) {
    UiScene scene;
    engine::log::LogCapture capture;
    auto open = scene.ui->Open<A>(LayerType::Window);
    ASSERT_TRUE(Ended(open));
    scene.ui->LayerContainer(LayerType::Window)->GetChild(0).Destroy();
    scene.Frames(1);
    auto close = scene.ui->CloseTop(LayerType::Window);
    ASSERT_TRUE(Ended(close));
    // The close still counts as done, so the layer is not blocked by a view that has already gone.
    EXPECT_TRUE(close.Result());
    EXPECT_EQ(capture.Count(Level::Error, "BasePresenter.Close: Could not close"), 1);
}

engine::Task<void> Fails() {
    throw std::runtime_error("boom");
    // Never reached, but it makes the function a coroutine, so the exception is kept in the task
    // instead of being thrown at the caller.
    co_return;
}

TEST(TaskExtension, ContinuationRunsInTheNextFrameOnlyAfterSuccess) {
    UiScene scene;
    using Core::Ui::Extensions::TaskExtension;
    int calls = 0;
    auto ok = TaskExtension::ContinueWithCurrentContext(engine::CompletedTask(), [&] { ++calls; });
    auto failed = TaskExtension::ContinueWithCurrentContext(Fails(), [&] { ++calls; });
    auto cancelled = TaskExtension::ContinueWithCurrentContext(engine::CanceledTask(), [&] { ++calls; });
    // The token is cancelled after the start but before the next frame, so a continuation that is
    // already waiting must check it when its turn comes.
    engine::CancellationSource gone;
    auto ownerGone = TaskExtension::ContinueWithCurrentContext(engine::CompletedTask(), [&] { ++calls; }, gone.Token());
    auto empty = TaskExtension::ContinueWithCurrentContext(engine::CompletedTask(), {});
    for (auto* task : {&ok, &failed, &cancelled, &ownerGone, &empty}) task->Start();
    gone.Cancel();
    EXPECT_EQ(calls, 0);  // posted, never inline
    scene.Frames(2);
    EXPECT_EQ(calls, 1);
    // All five end normally: the failure and the cancellation suppress the callback but do not
    // reach whoever awaits the result.
    for (auto* task : {&ok, &failed, &cancelled, &ownerGone, &empty}) {
        ASSERT_TRUE(task->IsDone());
        EXPECT_NO_THROW(task->Result());
    }
}

}  // namespace
