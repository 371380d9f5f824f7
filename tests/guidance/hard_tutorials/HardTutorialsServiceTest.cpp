/*
 * Runs the hard-tutorial service frame by frame against steps that the test releases by hand, then
 * checks the overlay pieces on their own without a service. A scene holds the bus, the model and
 * the overlay; steps are registered first, then the tutorials that receive the step list, and
 * Start builds the service from those tutorials and fires the loading-finished signal. After that
 * a test changes a flag, steps some frames and reads the result from the service, the model, the
 * upload counter and a text log filled by signal handlers. The log keeps the order of events,
 * which the counter alone could not show.
 */
#include "guidance/hard_tutorials/HardTutorials.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/AppSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/ui/Button.hpp"
#include "engine/view/ViewTree.hpp"

#include "support/SteppedFrames.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Tutorial::HardTutorial;

// A step that waits until the test lets it go, or fails.
class ScriptedStep final : public HardTutorialStep {
public:
    // Whether the step fails is fixed here, but when it fails is left to release, so a test can
    // look at the running state first and break the step afterwards.
    ScriptedStep(TutorialServices& s, HardTutorialType type, int order, std::string id, bool fails = false)
        : HardTutorialStep(s), type_(type), order_(order), id_(std::move(id)), fails_(fails) {}
    HardTutorialType GetHardTutorialType() const override { return type_; }
    std::string StepId() const override { return id_; }
    int Order() const override { return order_; }
    bool release = false;

protected:
    // Waits on the address of release, so the step object must outlive the suspended task. The
    // throw stands after the wait; with fails_ false the coroutine simply ends, which completes
    // the step.
    engine::Task<void> OnProgressStep() override {
        co_await WaitFor(&release);
        if (fails_) throw std::runtime_error("the step broke");
    }

private:
    HardTutorialType type_;
    int order_;
    std::string id_;
    bool fails_;
};

class GatedTutorial final : public BaseHardTutorial {
public:
    GatedTutorial(engine::SignalBus& bus, const std::vector<std::shared_ptr<IHardTutorialStep>>& steps, HardTutorialType type)
        : BaseHardTutorial(bus, steps, type) {}
    // Answers from a plain flag, so a test can make a tutorial ready before Start or in the middle
    // of a run.
    bool IsReadyToStart() const override { return ready; }
    bool ready = false;
};

struct ServiceScene : testsupport::SteppedFrames {
    ServiceScene() {
        Installers::DeclareSignals(bus);
        // Waiting step tasks move on when the scheduler runs in this phase, so a changed flag
        // shows its effect after a stepped frame, not at the assignment.
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        services.SignalBus = &bus;
        services.TutorialModel = &model;
        services.UploadTutorials = [this] { ++uploads; };
        services.NoWindowOpen = [this] { return !windowOpen; };
        events.push_back(bus.Connect<Signals::Tutorial::TutorialStepCompleteSignal>(
            [this](const Signals::Tutorial::TutorialStepCompleteSignal& s) { log.push_back("step " + s.StepId); }));
        events.push_back(bus.Connect<Signals::Tutorial::HardTutorialCompleteSignal>(
            [this](const Signals::Tutorial::HardTutorialCompleteSignal& s) {
                // Reads the active step while the signal is being delivered, which records what
                // the service reports at that very moment. The service pointer is null until Start
                // has run, so this signal must not be fired before then.
                log.push_back(std::string("complete ") + std::string(ToString(s.Tutorial)) + " while " + service->ActiveStepId());
            }));
        events.push_back(bus.Connect<Signals::Tutorial::HardTutorialStartedSignal>(
            [this](const Signals::Tutorial::HardTutorialStartedSignal& s) {
                log.push_back(std::string("start ") + std::string(ToString(s.HardTutorialType)));
            }));
    }
    // Returns the concrete type so the test can set release later, while the scene keeps the same
    // object in the list given to the tutorials.
    std::shared_ptr<ScriptedStep> Step(HardTutorialType type, int order, const std::string& id, bool fails = false) {
        auto step = std::make_shared<ScriptedStep>(services, type, order, id, fails);
        steps.push_back(step);
        return step;
    }
    // Passes the whole step list, whatever the steps' types, so steps have to be registered before
    // the tutorial that needs them. Picking out the steps of its own type is left to the base
    // class.
    std::shared_ptr<GatedTutorial> Tutorial(HardTutorialType type) {
        auto tutorial = std::make_shared<GatedTutorial>(bus, steps, type);
        tutorials.push_back(tutorial);
        return tutorial;
    }
    void Start() {
        overlay = BuildTutorialOverlay(views);
        service = std::make_unique<HardTutorialsService>(services, tutorials, overlay);
        // Initialize comes before the loading-finished signal, so that whatever it connects is in
        // place when the signal is fired.
        service->Initialize();
        bus.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    }
    // Members are destroyed in reverse order, so the connections and the service go before the
    // tutorials, model and bus they refer to. Keep the bus ahead of them.
    engine::SignalBus bus;
    engine::ViewTree views{"Map"};
    Models::TutorialDataModel model;
    TutorialServices services;
    TutorialOverlay overlay;
    std::vector<std::shared_ptr<IHardTutorialStep>> steps;
    std::vector<std::shared_ptr<IHardTutorial>> tutorials;
    std::unique_ptr<HardTutorialsService> service;
    std::vector<engine::ScopedConnection> events;
    std::vector<std::string> log;
    int uploads = 0;
    bool windowOpen = false;
};

TEST(HardTutorialsServiceTest, TheFirstReadyTutorialRunsItsStepsInOrderOnceNoWindowIsOpen) {
    ServiceScene scene;
    // Registered out of order: the tutorial sorts its steps.
    auto second = scene.Step(HardTutorialType::OpenShop, 2, "hard_market_2");
    auto first = scene.Step(HardTutorialType::OpenShop, 1, "hard_market_1");
    // Has order 1 like hard_market_1 and sits in the same list; the run below shows that order
    // counts within one tutorial and that steps of another type are left out.
    scene.Step(HardTutorialType::OpenDiscoveries, 1, "hard_discoveries_1");
    auto shop = scene.Tutorial(HardTutorialType::OpenShop);
    auto discoveries = scene.Tutorial(HardTutorialType::OpenDiscoveries);
    shop->ready = true;
    discoveries->ready = true;
    scene.windowOpen = true;
    scene.Start();
    // Both tutorials are ready during these frames, so the open window is the one thing holding
    // them back.
    scene.Frames(5);
    EXPECT_EQ(scene.service->ActiveStepId(), "");  // a window is open
    scene.windowOpen = false;
    scene.Frames(2);
    // Both are ready: the one registered first starts.
    EXPECT_EQ(scene.service->ActiveStepId(), "hard_market_1");
    EXPECT_EQ(scene.model.ActiveTutorialType(), HardTutorialType::OpenShop);
    first->release = true;
    scene.Frames(2);
    EXPECT_EQ(scene.service->ActiveStepId(), "hard_market_2");
    second->release = true;
    scene.Frames(2);
    // The finished one is recorded and uploaded; the other ready one follows at once.
    ASSERT_GE(scene.log.size(), 5u);
    EXPECT_EQ(scene.log[0], "start OpenShop");
    EXPECT_EQ(scene.log[1], "step hard_market_1");
    EXPECT_EQ(scene.log[2], "step hard_market_2");
    // The last step is still reported as active when the completion signal arrives; the id moves
    // on afterwards.
    EXPECT_EQ(scene.log[3], "complete OpenShop while hard_market_2");
    EXPECT_EQ(scene.log[4], "start OpenDiscoveries");
    EXPECT_TRUE(scene.model.IsHardTutorialStepComplete(HardTutorialType::OpenShop));
    // Two steps finished but one upload was made: it follows the tutorial, not the single step.
    EXPECT_EQ(scene.uploads, 1);
    EXPECT_EQ(scene.service->ActiveStepId(), "hard_discoveries_1");
}

TEST(HardTutorialsServiceTest, CompletedTutorialsNeverRunAgain) {
    ServiceScene scene;
    scene.Step(HardTutorialType::Startup, 1, "hard_merge3_1");
    auto startup = scene.Tutorial(HardTutorialType::Startup);
    startup->ready = true;
    // Recorded before Start while the tutorial is also ready, so the record alone must keep it
    // from running.
    scene.model.CompleteHardTutorial(HardTutorialType::Startup);
    scene.Start();
    scene.Frames(5);
    EXPECT_EQ(scene.service->ActiveStepId(), "");
    EXPECT_TRUE(scene.log.empty());
}

// A failing step ends its tutorial: nothing is recorded, the step id stays, no other tutorial
// starts, and the field and camera are given back.
TEST(HardTutorialsServiceTest, AFailedStepEndsTheTutorialWithoutRecordingIt) {
    ServiceScene scene;
    auto broken = scene.Step(HardTutorialType::Startup, 1, "hard_merge3_1", true);
    scene.Step(HardTutorialType::MergeFive, 1, "hard_merge5_1");
    auto startup = scene.Tutorial(HardTutorialType::Startup);
    auto mergeFive = scene.Tutorial(HardTutorialType::MergeFive);
    // Merge-five stays unready for now, so that startup is the one that runs and breaks.
    startup->ready = true;
    scene.Start();
    scene.Frames(2);
    // Shown by hand so that there is something to clear: finding it hidden later proves that the
    // failure tidied the overlay.
    scene.overlay.HintPopup->Show("hint", std::nullopt, std::nullopt, {}, TutorialHintPopupPosition::Center);
    // Opened before the step is released, because the error is logged during the frames that
    // follow.
    engine::log::LogCapture capture;
    broken->release = true;
    mergeFive->ready = true;
    scene.Frames(3);
    EXPECT_EQ(capture.Count("the step broke"), 1);
    EXPECT_TRUE(startup->Failed());
    EXPECT_FALSE(scene.overlay.HintPopup->IsShown());
    // The failed tutorial still holds the scene (the merge-five one does not start), but nothing
    // waits for its step any more.
    EXPECT_EQ(scene.service->ActiveTutorial(), startup.get());
    EXPECT_EQ(scene.service->ActiveStepId(), "");
    EXPECT_FALSE(scene.model.IsHardTutorialStepComplete(HardTutorialType::Startup));
    EXPECT_EQ(scene.uploads, 0);
    // Neither a step nor a completion entry follows the start, so the failure was not announced as
    // progress.
    EXPECT_EQ(scene.log, std::vector<std::string>{"start Startup"});
}

TEST(TutorialPresentationTest, ForeshadowLeavesTheAreasClearAndHandFollowsItsCells) {
    engine::ViewTree views{"Map"};
    TutorialOverlay overlay = BuildTutorialOverlay(views);
    // Ten pixels per world unit.
    auto toScreen = [](engine::Vector2 world) { return engine::Vector3{world.x * 10.0f, world.y * 10.0f, 0.0f}; };
    overlay.Foreshadow->Initialize(toScreen, 1.0f);
    overlay.Foreshadow->ShowArea(1, {1.5f, 4.5f, 0.0f});  // (1,4) and (2,4)
    overlay.Foreshadow->ShowArea(0, {0.5f, 0.5f, 0.0f});
    const auto rects = overlay.Foreshadow->ClearRectangles();
    ASSERT_EQ(rects.size(), 2u);
    // The two cells span 1 to 3 by 4 to 5 in world units, which at ten pixels per unit gives 10 to
    // 30 by 40 to 50. The area shown first is at index 0, although it was passed the number 1.
    EXPECT_FLOAT_EQ(rects[0].MinX, 10.0f);
    EXPECT_FLOAT_EQ(rects[0].MaxX, 30.0f);
    EXPECT_FLOAT_EQ(rects[0].MinY, 40.0f);
    EXPECT_FLOAT_EQ(rects[0].MaxY, 50.0f);
    EXPECT_TRUE(rects[1].Contains(5.0f, 5.0f));
    overlay.Foreshadow->HideHighlight();
    EXPECT_TRUE(overlay.Foreshadow->ClearRectangles().empty());
    EXPECT_FALSE(overlay.Foreshadow->IsShown());

    bool held = false;
    // The callback reads held by reference, so changing the local below changes the answer at the
    // next Update.
    overlay.Pointer->Initialize(toScreen, [&held] { return held; });
    overlay.Pointer->ShowMove({0.5f, 0.5f, 0.0f}, {1.5f, 4.5f, 0.0f}, "50001", {0.7f, 1.1f, 0.0f});
    EXPECT_TRUE(overlay.Pointer->HandVisible());
    held = true;  // a finger on the screen hides the hand
    overlay.Pointer->Update(0.1f);
    EXPECT_FALSE(overlay.Pointer->HandVisible());
    held = false;
    // The finger is up again here, so the lost connection alone must hide the hand.
    overlay.Pointer->UpdateNetworkStatus(false);
    overlay.Pointer->Update(0.1f);
    EXPECT_FALSE(overlay.Pointer->HandVisible());
    overlay.Pointer->UpdateNetworkStatus(true);
    overlay.Pointer->Update(0.1f);
    EXPECT_TRUE(overlay.Pointer->HandVisible());
    overlay.Pointer->HidePointer();
    EXPECT_EQ(overlay.Pointer->Shown(), ActionPointerTutorialUtility::Kind::None);

    // A popup shown twice without a hide keeps both callbacks; a hide drops them.
    int clicks = 0;
    overlay.HintPopup->Show("a", std::nullopt, std::nullopt, [&clicks] { ++clicks; }, TutorialHintPopupPosition::Center);
    overlay.HintPopup->Show("b", std::nullopt, std::string("field"), [&clicks] { clicks += 10; },
                            TutorialHintPopupPosition::None);
    // The second Show passed None, which leaves the position of the first in place.
    EXPECT_EQ(overlay.HintPopup->Position(), TutorialHintPopupPosition::Center);
    overlay.HintPopup->_nextButton->Click();
    // One click adds 1 and 10. A result of 1 or 10 would mean that one callback was lost, and a
    // larger one that a callback ran twice.
    EXPECT_EQ(clicks, 11);
    overlay.HintPopup->Hide();
    EXPECT_FALSE(overlay.HintPopup->IsShown());
}

}  // namespace
