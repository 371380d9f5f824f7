// The older window controller: one active window, controllers made once and reused, hides and
// shows started at once, the commands' announcements, the views container's checks, and the
// screen animator with its cancellation.

#include "ui/windows/controller/WindowsController.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace UI::Windows::WindowsController;
using UI::Animation::ScreenAnimator;
using UI::Animation::TriggerAnimator;
using engine::log::Level;

// A view that records what the controller did to it; its hide takes a frame.
class RecordingView : public BaseAnimatedWindowView {
public:
    // Kept as a plain flag so that a test can read at any moment whether the controller has the
    // view locked for an animation.
    void SetViewInteractable(bool interactable) override { this->interactable = interactable; }
    // Not a coroutine itself: the count goes up at the call, before the base's task has run or
    // been awaited. A hide that is later cancelled is therefore counted too.
    engine::Task<void> Hide() override {
        ++hides;
        return BaseAnimatedWindowView::Hide();
    }
    bool interactable = true;
    int hides = 0;
};
// Two distinct types, because templates are registered by view type and the fixture finds the
// views by type.
class ViewA final : public RecordingView {};
class ViewB final : public RecordingView {};

class ControllerA final : public BaseWindowController<ViewA> {};
class ControllerB final : public BaseWindowController<ViewB> {};
// Has no base at all, so it can stand for a type that the controller and the factory must refuse.
class NotAWindow final {};

// Builds a template whose root carries one trigger animator, a screen animator driving it, and the
// view that addView puts on last. The callback is captured by value, so it outlives this call and
// can run whenever the template is built.
engine::ViewTemplatePtr AnimatedTemplate(const char* name, std::function<void(engine::ViewObject&)> addView) {
    return std::make_shared<engine::ViewTemplate>(name, [addView](engine::ViewObject& root) {
        // Neither this size nor the scale of 2 is what a shown window should have: the first test
        // expects 0 and 1 afterwards, which proves that making the view resets both.
        root.EnsureRectTransform().sizeDelta = {300.0f, 200.0f};
        root.SetLocalScale({2.0f, 2.0f, 1.0f});
        auto& animator = root.AddComponent<TriggerAnimator>();
        auto& screen = root.AddComponent<ScreenAnimator>();
        screen.windowAnimators = {&animator};
        // At the fixture's step of 0.05 s a show lasts about 6 frames and a hide about 4, so the 8
        // or 10 frames that the tests run outlast either one.
        screen.showLength = 0.3f;
        screen.hideLength = 0.2f;
        addView(root);
    });
}

// Wires the whole controller stack without an application: a hand-driven clock, a scheduler
// stepped by the frame loop, and factories over two registered windows. The members depend on each
// other from top to bottom, so their order of declaration matters.
struct Fixture {
    Fixture() : loop(clock), current(scheduler) {
        Installers::DeclareSignals(bus);
        // Coroutines move on in an earlier phase than the one that removes destroyed objects, and
        // both happen only when a test steps the loop. Without Frames() no animation wait can end.
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) { tree.FlushDestroyed(); });
        views.Add<ViewA>(AnimatedTemplate("A", [](engine::ViewObject& o) { o.AddComponent<ViewA>(); }));
        views.Add<ViewB>(AnimatedTemplate("B", [](engine::ViewObject& o) { o.AddComponent<ViewB>(); }));
        views.Initialize();  // the factory read the list when it was made, before these were added
        controllers.Register<ControllerA>();
        controllers.Register<ControllerB>();
        // Both signals write into one list, so a test can check the order of opens and closes
        // against each other and not just how many there were.
        opened = bus.Connect<Signals::UI::WindowOpenSignal>([this](const Signals::UI::WindowOpenSignal& s) { events.push_back(s.Type); });
        closed = bus.Connect<Signals::UI::CloseWindowSignal>([this](const Signals::UI::CloseWindowSignal& s) { events.push_back(s.Type); });
    }
    // Time moves before the step, so each step sees the new time. Eight calls at the default delta
    // make 0.4 s.
    void Frames(int count, double delta = 0.05) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(delta);
            loop.Step();
        }
    }
    // Passing true makes the search cover inactive objects as well; the tests still read A() after
    // its hide has deactivated it.
    ViewA* A() { return root.GetComponentInChildren<ViewA>(true); }
    ViewB* B() { return root.GetComponentInChildren<ViewB>(true); }

    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    // Makes the scheduler above the current one for as long as the fixture lives, so it has to be
    // declared after it.
    engine::Scheduler::ScopedCurrent current;
    engine::SignalBus bus;
    engine::ViewTree tree{"Ui"};
    // A reference into the tree, which owns the object; the tree must be built before it and
    // outlive it.
    engine::ViewObject& root = tree.CreateRoot("Views");
    engine::di::Container container;
    WindowsViewContainer views;
    WindowViewsFactory viewsFactory{views, &root};
    WindowControllersFactory controllers{container, viewsFactory};
    WindowsController windows{controllers};
    std::vector<std::type_index> events;
    // Declared after the list and the bus, so the connections are dropped first on destruction and
    // no handler can write into a list that is gone.
    engine::ScopedConnection opened;
    engine::ScopedConnection closed;
};

TEST(WindowsControllerTest, ShowingAWindowReplacesTheActiveOneAndReusesItsController) {
    Fixture f;
    auto first = f.windows.ShowWindow<ControllerA>();
    // Start drives the returned task. The calls below that drop their task with (void) show that
    // the window's own work does not depend on it.
    first.Start();
    ASSERT_NE(f.A(), nullptr);
    // The view is made under the views root, filling it, and shown above its siblings.
    const auto* rect = f.A()->Object().Rect();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta.x, 0.0f);
    EXPECT_EQ(f.A()->Object().LocalScale().x, 1.0f);
    EXPECT_TRUE(f.A()->Object().ActiveSelf());
    EXPECT_FALSE(f.A()->interactable);  // until its show animation has ended
    EXPECT_EQ(f.A()->Object().GetComponent<TriggerAnimator>()->TriggersSet(), std::vector<std::string>{"show"});
    // 10 frames are 0.5 s, past the show length of 0.3 s, so the view must have been unlocked by
    // now.
    f.Frames(10);
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(f.A()->interactable);

    // The same window again: nothing happens.
    auto again = f.windows.ShowWindow<ControllerA>();
    again.Start();
    EXPECT_TRUE(again.IsDone());
    EXPECT_EQ(f.A()->hides, 0);

    // Another one hides the first (its hide runs though nobody waits) and shows the second.
    (void)f.windows.ShowWindow<ControllerB>();
    // Checked before any frame has run: the hide of the first window begins inside the call that
    // shows the second.
    EXPECT_EQ(f.A()->hides, 1);
    EXPECT_FALSE(f.A()->interactable);
    ASSERT_NE(f.B(), nullptr);
    EXPECT_TRUE(f.B()->Object().ActiveSelf());
    // 0.4 s covers both animations, which run side by side: 0.2 s for hiding A and 0.3 s for
    // showing B.
    f.Frames(8);
    EXPECT_FALSE(f.A()->Object().ActiveSelf());  // deactivated after its hide animation
    EXPECT_EQ(f.windows.ActiveWindowName(), engine::TypeName<ControllerB>());

    // Back to the first: its controller and view are the ones made before.
    ViewA* viewA = f.A();
    (void)f.windows.ShowWindow<ControllerA>();
    // Comparing the pointers shows that the hidden view was shown again and not built anew; the
    // count of 2 says the same of the controllers.
    EXPECT_EQ(f.A(), viewA);
    EXPECT_EQ(f.windows.ControllerCount(), 2u);
}

TEST(WindowsControllerTest, AModalWindowLeavesTheOneBelowShownAndItsHideHidesOnlyItself) {
    Fixture f;
    (void)f.windows.ShowWindow<ControllerA>();
    f.Frames(8);
    (void)f.windows.ShowModalWindow<ControllerB>();
    f.Frames(8);
    EXPECT_TRUE(f.A()->Object().ActiveSelf());
    EXPECT_EQ(f.A()->hides, 0);
    // Keeping the task without starting it shows that the hide needs nobody to wait for it: the
    // frames below finish it before Start is called.
    auto hide = f.windows.HideModalWindow();
    f.Frames(8);
    hide.Start();  // the hide ran without anyone waiting: its task is already over
    EXPECT_TRUE(hide.IsDone());
    EXPECT_EQ(f.B()->hides, 1);
    EXPECT_FALSE(f.B()->Object().ActiveSelf());
    EXPECT_TRUE(f.A()->Object().ActiveSelf());
    // Showing the modal window made it the active one, and hiding it leaves nothing active. The
    // window below is not promoted back, so a later ShowWindow would not find A as the one to
    // replace.
    EXPECT_EQ(f.windows.ActiveWindow(), nullptr);  // A is shown but no longer the active one
}

TEST(WindowsControllerTest, HidingWithoutAnActiveWindowEndsAtOnceAndLogsNothing) {
    Fixture f;
    engine::log::LogCapture log;
    auto hide = f.windows.HideWindow();
    auto hideModal = f.windows.HideModalWindow();
    // Goes through pointers, so both tasks are checked in place and neither is copied. No frame is
    // run, so they must complete within Start.
    for (auto* task : {&hide, &hideModal}) {
        task->Start();
        EXPECT_TRUE(task->IsCompletedSuccessfully());
    }
    EXPECT_EQ(log.Count(Level::Info, "[WindowController]"), 0);
}

TEST(WindowsControllerTest, ATypeThatIsNoWindowControllerIsRefusedAndChangesNothing) {
    Fixture f;
    (void)f.windows.ShowWindow<ControllerA>();
    engine::log::LogCapture log;
    // The error has to leave the call itself, since the returned task is dropped and nobody would
    // see an error stored in it.
    try {
        (void)f.windows.ShowWindow<NotAWindow>();
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Type must contains IWindowController"), std::string::npos) << e.what();
    }
    // The refusal comes before any change: A is still active, was never asked to hide, and no
    // second controller has been stored.
    EXPECT_EQ(f.windows.ActiveWindowName(), engine::TypeName<ControllerA>());
    EXPECT_EQ(f.A()->hides, 0);
    EXPECT_EQ(f.windows.ControllerCount(), 1u);
    // Asked directly, the factory reports the same type with a different exception, so a caller
    // that skips the controller has to catch bad_cast instead.
    EXPECT_THROW((void)f.controllers.Create(typeid(NotAWindow)), std::bad_cast);
}

TEST(WindowsControllerTest, CommandsAnnounceTheWindowBeforeShowingOrHidingIt) {
    Fixture f;
    ShowWindowCommandProvider show(std::make_shared<ShowWindowCommandFactory>(f.windows, f.bus));
    ShowModalWindowCommandProvider modal(std::make_shared<ShowModalWindowCommandFactory>(f.windows, f.bus));
    HideModalWindowCommandProvider hideModal(std::make_shared<HideModalWindowCommandFactory>(f.windows, f.bus));
    HideWindowCommandProvider hide(std::make_shared<HideWindowCommandFactory>(f.windows, f.bus));
    // Both results live until the end of the full expression, so unequal pointers really mean two
    // commands and not one address used twice.
    EXPECT_NE(show.Create(), show.Create());  // a new command per call

    (void)show.Create()->Execute<ControllerA>();
    (void)modal.Create()->Execute<ControllerB>();
    (void)hideModal.Create()->Execute();
    (void)hide.Create()->Execute();
    // Hiding names no window, so its signal carries typeid(void). The last hide finds no active
    // window, as the modal hide has already cleared it, and yet it is announced.
    const std::vector<std::type_index> expected{typeid(ControllerA), typeid(ControllerB), typeid(void), typeid(void)};
    EXPECT_EQ(f.events, expected);
    EXPECT_EQ(f.windows.ActiveWindow(), nullptr);
    EXPECT_EQ(f.B()->hides, 1);
}

TEST(WindowsControllerTest, TheViewsContainerKeepsTheFirstTemplateOfATypeAndReportsMissingOnes) {
    engine::ViewTree tree{"Ui"};
    engine::ViewObject& root = tree.CreateRoot("Views");
    WindowsViewContainer views;
    views.Add<ViewA>(AnimatedTemplate("first", [](engine::ViewObject& o) { o.AddComponent<ViewA>(); }));
    views.Add<ViewA>(AnimatedTemplate("second", [](engine::ViewObject& o) { o.AddComponent<ViewA>(); }));
    // The capture starts after both Add calls and still sees the duplicate error, so duplicates
    // are looked for when the factory is made and not when a template is added.
    engine::log::LogCapture log;
    WindowViewsFactory factory(views, &root);
    EXPECT_EQ(log.Count(Level::Error, "Windows container already has view with type"), 1);
    EXPECT_EQ(views.GetView<ViewA>()->Path(), "first");
    // A missing template gives null and a logged error, not an exception, so callers have to check
    // the result.
    EXPECT_EQ(factory.CreateView<ViewB>(), nullptr);
    EXPECT_EQ(log.Count(Level::Error, "Windows container does not contain view with type"), 1);
}

TEST(WindowsControllerTest, TheScreenAnimatorRaisesItsEventsOnlyWhenItsWaitRanToTheEnd) {
    Fixture f;
    engine::ViewObject& object = f.root.CreateChild("Animated");
    auto& first = object.AddComponent<TriggerAnimator>();
    auto& second = object.AddComponent<TriggerAnimator>();
    auto& animator = object.AddComponent<ScreenAnimator>();
    // The null in the middle must be skipped without ending the loop: the animator after it is the
    // one whose trigger is checked below.
    animator.windowAnimators = {&first, nullptr, &second};
    animator.showLength = 0.25f;
    int shown = 0;
    int hidden = 0;
    animator.onShow.Subscribe([&shown] { ++shown; });
    animator.onHide.Subscribe([&hidden] { ++hidden; });

    auto show = animator.AnimateShow();
    show.Start();
    EXPECT_EQ(second.TriggersSet(), std::vector<std::string>{"show"});
    // 4 frames are 0.2 s, short of the 0.25 s length; the 2 after them make 0.3 s, and the event
    // is raised once.
    f.Frames(4);
    EXPECT_EQ(shown, 0);
    f.Frames(2);
    EXPECT_EQ(shown, 1);

    engine::CancellationSource quit;
    // Set between the two animations, so the show has run without this token and only the hide can
    // be cancelled by it.
    animator.cancellation = quit.Token();
    animator.hideLength = 1.0f;
    auto hide = animator.AnimateHide();
    hide.Start();
    quit.Cancel();
    // 30 frames are 1.5 s, longer than the hide length of 1 s. A wait that ignored the
    // cancellation would have raised onHide by now.
    f.Frames(30);
    EXPECT_TRUE(hide.IsDone());
    EXPECT_EQ(hidden, 0);
    // The hide trigger is there although the hide was cancelled, because triggers are set before
    // the wait begins. Cancelling stops the event, not the animation's start.
    EXPECT_EQ(first.TriggersSet(), (std::vector<std::string>{"show", "hide"}));
}

// An animated view whose hide animation was cancelled stays active.
TEST(WindowsControllerTest, AnAnimatedViewStaysActiveWhenItsHideAnimationIsCancelled) {
    Fixture f;
    (void)f.windows.ShowWindow<ControllerA>();
    f.Frames(8);
    engine::CancellationSource quit;
    // Installed once the show is over, so the token can affect the hide alone.
    f.A()->Object().GetComponent<ScreenAnimator>()->cancellation = quit.Token();
    (void)f.windows.HideWindow();
    quit.Cancel();
    // 0.4 s is twice the hide length, so the object would be inactive by now if the hide had run
    // through.
    f.Frames(8);
    EXPECT_TRUE(f.A()->Object().ActiveSelf());
}

TEST(WindowsControllerTest, ValidationTakesTheLongestShowAndHideClips) {
    engine::ViewTree tree{"Ui"};
    engine::ViewObject& object = tree.CreateRoot("Animated");
    auto& a = object.AddComponent<TriggerAnimator>();
    // A multimap, because one controller may hold several clips of the same name, as the next
    // animator does. The idle clip is the longest of all and must not count towards either length.
    a.controllerClips = std::multimap<std::string, float>{{"show", 0.4f}, {"hide", 0.1f}, {"idle", 3.0f}};
    auto& b = object.AddComponent<TriggerAnimator>();
    b.controllerClips = std::multimap<std::string, float>{{"show", 0.7f}, {"show", 0.2f}};
    auto& none = object.AddComponent<TriggerAnimator>();  // no controller
    auto& animator = object.AddComponent<ScreenAnimator>();
    animator.windowAnimators = {&a, &b, &none, nullptr};
    animator.Validate();
    // The largest of 0.4, 0.7 and 0.2 for show; for hide only the first animator has a clip, so
    // its 0.1 stands.
    EXPECT_FLOAT_EQ(animator.showLength, 0.7f);
    EXPECT_FLOAT_EQ(animator.hideLength, 0.1f);
    // Validating again starts from zero: with no clips left the length falls to 0 and does not
    // keep the earlier 0.7.
    animator.windowAnimators = {&none};
    animator.Validate();
    EXPECT_FLOAT_EQ(animator.showLength, 0.0f);
}

}  // namespace
