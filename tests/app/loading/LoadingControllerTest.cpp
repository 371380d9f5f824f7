/*
 * Drives the loading controller with scripted steps and checks the order they run in, the progress
 * reported and the moment of completion. The controller executes the step with the lowest progress
 * first; when a step completes, it reports that step's progress and starts the next, within the
 * same call. The last test adds a network status and a recording decorator to show that the
 * overlay does not disturb the run.
 */
#include "app/loading/LoadingController.hpp"
#include "app/network/NetworkStatus.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Core::Loading::ILoadingStep;
using Core::Loading::LoadingController;

// A step that completes inside Execute, or when the test says so.
class ScriptedStep final : public Core::Loading::LoadingStep {
public:
    // The log is kept by reference and shared between steps, so it has to outlive them; the tests
    // declare it first.
    ScriptedStep(float progress, bool immediate, std::vector<std::string>& log)
        : LoadingStep(progress), immediate_(immediate), log_(log) {}
    void Finish() { Complete(); }

protected:
    void OnExecute() override {
        // The entry is written before Complete, because completing can start the next step inside
        // this call, and that step's entry would then come first.
        log_.push_back("run " + std::to_string(static_cast<int>(Progress() * 100)));
        if (immediate_) Complete();
    }

private:
    bool immediate_;
    std::vector<std::string>& log_;
};

class RecordingDecorator final : public Core::Loading::ILoadingScreenWindowsDecorator {
public:
    void SetNoInternetWindowVisibility(bool visible) override { noInternet.push_back(visible); }
    void SetUpdateRequiredWindowVisibility(bool) override {}
    std::vector<bool> noInternet;
};

TEST(LoadingController, AnEmptyRunReportsFullProgressAndCompletesAtOnce) {
    LoadingController controller({}, nullptr, nullptr);
    std::vector<float> progress;
    int completed = 0;
    // Both subscriptions have to be in place before Run, since with no steps the two events fire
    // inside it.
    controller.ProgressChangeEvent().Subscribe([&](float p) { progress.push_back(p); });
    controller.CompleteEvent().Subscribe([&] { ++completed; });
    controller.Run();
    EXPECT_EQ(progress, std::vector<float>{1.0f});
    EXPECT_EQ(completed, 1);
}

TEST(LoadingController, RunsStepsByProgressAndGoesOnInsideASynchronousCompletion) {
    std::vector<std::string> log;
    auto late = std::make_shared<ScriptedStep>(0.80f, true, log);
    auto waiting = std::make_shared<ScriptedStep>(0.55f, false, log);
    auto first = std::make_shared<ScriptedStep>(0.30f, true, log);
    // The steps are passed with the highest progress first, so the order seen in the log can't
    // come from the order of the list.
    LoadingController controller({late, waiting, first}, nullptr, nullptr);
    std::vector<float> progress;
    int completed = 0;
    controller.ProgressChangeEvent().Subscribe([&](float p) { progress.push_back(p); });
    controller.CompleteEvent().Subscribe([&] { ++completed; });

    engine::log::LogCapture capture;
    controller.Run();
    // The first step completed inside its Execute: the second started in the same call.
    EXPECT_EQ(log, (std::vector<std::string>{"run 30", "run 55"}));
    // A step's progress is reported when it completes, not when it starts: the 0.55 step is
    // running but not yet listed.
    EXPECT_EQ(progress, std::vector<float>{0.30f});
    EXPECT_EQ(controller.CurrentStep(), waiting.get());
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "Start loading step: ScriptedStep"), 2);
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "Loading step: ScriptedStep:0.3"), 1);

    // This one call reports 0.55, runs the last step, which completes at once with 0.80, and ends
    // the loading. No closing 1.0 follows when there were steps.
    waiting->Finish();
    EXPECT_EQ(log.back(), "run 80");
    EXPECT_EQ(progress, (std::vector<float>{0.30f, 0.55f, 0.80f}));
    EXPECT_EQ(completed, 1);
    // A stray completion of a finished step changes nothing.
    waiting->Finish();
    EXPECT_EQ(progress.size(), 3u);
}

TEST(LoadingController, TheNoInternetOverlayFollowsTheNetworkWhileTheStepsGoOn) {
    bool reached = true;
    std::function<void(bool)> answer;
    // The first function stores the callback instead of answering, so the test decides when the
    // network's reply arrives.
    Core::Services::NetworkStatus network(
        [&](double, std::function<void(bool)> done) { answer = std::move(done); }, [] { return std::optional<int>{1}; },
        [] { return 0.0; });
    std::vector<std::string> log;
    auto step = std::make_shared<ScriptedStep>(0.5f, false, log);
    RecordingDecorator decorator;
    LoadingController controller({step}, &decorator, &network);
    controller.Initialize();
    controller.Run();
    EXPECT_TRUE(decorator.noInternet.empty());  // the status is not known yet

    network.CheckNetworkReachability();
    ASSERT_TRUE(answer);
    reached = false;
    // Passing false is what makes the status known, and the overlay is shown during this call.
    answer(reached);
    EXPECT_EQ(decorator.noInternet, std::vector<bool>{true});
    EXPECT_EQ(controller.CurrentStep(), step.get());  // the run is untouched

    controller.Dispose();
}

}  // namespace
