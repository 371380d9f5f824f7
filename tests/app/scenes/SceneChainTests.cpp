/*
 * Drives a headless application frame by frame on a simulated clock and checks which scenes are
 * loaded as it goes from the tracking consent step through the splash to the loading scene. The
 * fixture owns the app and its temporary data directory; a test calls Start first and then moves
 * time only through Frames. The remaining tests cover the stored consent values, scene names, the
 * moment an additive load reports completion, and the loading bar's label against its fill.
 */
#include "app/Application.hpp"
#include "app/scenes/LoadingScene.hpp"
#include "app/scenes/SceneInitializers.hpp"
#include "app/scenes/SceneLoader.hpp"
#include "app/signals/AppSignals.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "support/TestSupport.hpp"
#include "../../engine/tasks/FrameStepper.hpp"

#include <gtest/gtest.h>

namespace {

using Core::Scenes::SceneLoader;
using Core::Scenes::SceneType;

// GoogleTest builds a new fixture object per test, so no app or data directory is shared between
// tests.
class HeadlessApp : public ::testing::Test {
protected:
    HeadlessApp() {
        App::LaunchOptions options;
        options.Headless = true;
        options.DataDir = temp.Path();
    options.AssetsDir = testsupport::SourceDir() / "assets";
        app = std::make_unique<App::Application>(options);
    }

    // One frame is a clock advance followed by a step, so the step already sees the new time.
    // Frames(5) moves the app by 5/60 of a second.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            app->SimulatedClock()->Advance(1.0 / 60.0);
            app->Step();
        }
    }

    // The tests compare the whole vector, so a leftover or extra scene fails them as well as a
    // missing one.
    std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (auto* scene : app->Scenes().LoadedScenes()) names.push_back(scene->Name());
        return names;
    }

    // Declared before app, so it is destroyed after it: the directory outlives the application
    // that was given its path.
    testsupport::TempDir temp;
    std::unique_ptr<App::Application> app;
};

TEST_F(HeadlessApp, WalksTheSceneChainIntoTheLoadingScene) {
    ASSERT_TRUE(app->Start());
    auto bus = app->ProjectContainer().Resolve<engine::SignalBus>();
    int loadingStarted = 0;
    // Connected after Start but before the first frame, so a signal fired anywhere in the stepped
    // chain is counted.
    auto connection = bus->Connect<Signals::LocalData::GameLoadingStartedSignal>([&] { ++loadingStarted; });

    Frames(1);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"AppTrackingTransparency"});
    // The stub answers at once: nothing shown, status not determined.
    auto prefs = app->ProjectContainer().Resolve<engine::IPreferences>();
    // The fallback 99 differs from both expected values, so a key that was never written fails
    // here instead of passing by accident.
    EXPECT_EQ(prefs->GetInt("popup_idfa_show", 99), 0);
    EXPECT_EQ(prefs->GetInt("popup_idfa_result", 99), -1);

    Frames(1);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Splash"});
    // The consent window decides on its first frame that no dialog is needed.
    Frames(2);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Loading"});
    EXPECT_EQ(loadingStarted, 1);
    auto* loading = app->Scenes().GetScene("Loading");
    // Stops the test on null, because the next line dereferences the scene.
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(loading->Views().Find("LoadingScreen/LoadingBar/Fill"), nullptr);
}

TEST(AppTrackingTransparency, StatusesMapToTheStoredResult) {
    using AppTrackingTransparency::AuthorizationStatus;
    using Core::Scenes::AppTrackingTransparencyInitializer;
    EXPECT_EQ(AppTrackingTransparencyInitializer::ResultValue(AuthorizationStatus::AUTHORIZED), 1);
    EXPECT_EQ(AppTrackingTransparencyInitializer::ResultValue(AuthorizationStatus::RESTRICTED), 0);
    EXPECT_EQ(AppTrackingTransparencyInitializer::ResultValue(AuthorizationStatus::DENIED), 0);
    EXPECT_EQ(AppTrackingTransparencyInitializer::ResultValue(AuthorizationStatus::NOT_DETERMINED), -1);
    // A number cast into the enum must come out as -1, like the undetermined status, and not as
    // the 0 of a refusal.
    EXPECT_EQ(AppTrackingTransparencyInitializer::ResultValue(static_cast<AuthorizationStatus>(7)), -1);
}

TEST(SceneLoader, NamesFollowTheSceneTypes) {
    EXPECT_EQ(SceneLoader::GetSceneNameByType(SceneType::Ui), "Ui");
    EXPECT_EQ(SceneLoader::GetSceneNameByType(SceneType::Map), "Map");
    EXPECT_EQ(SceneLoader::GetSceneNameByType(SceneType::Loading), "Loading");
    EXPECT_EQ(SceneLoader::GetSceneNameByType(SceneType::Game), "Game");
}

// The results go out through pointers, so the flags, the loader and the scene manager must outlive
// the coroutine. existedAtEnd is written before done, so it is valid once the caller sees done.
// The scene is looked up as soon as the awaited load resumes the coroutine, with no frame in
// between.
engine::Task<void> LoadAndRecord(SceneLoader* loader, engine::SceneManager* scenes, bool waitFull, bool* existedAtEnd,
                                 bool* done) {
    auto load = loader->LoadSceneAsync("Extra", engine::LoadSceneMode::Additive, waitFull);
    co_await load;
    *existedAtEnd = scenes->GetScene("Extra") != nullptr;
    *done = true;
}

TEST_F(HeadlessApp, LoadSceneAsyncCompletesAtActivationOrAfterTheFullLoad) {
    ASSERT_TRUE(app->Start());
    Frames(5);  // let the chain reach the loading scene, whose single-mode loads would drop Extra
    app->Scenes().Register("Extra", [](engine::SceneBuildContext& scene) { scene.views.CreateRoot("ExtraRoot"); });
    auto loader = app->ProjectContainer().Resolve<SceneLoader>();
    for (bool waitFull : {false, true}) {
        SCOPED_TRACE(waitFull);
        // The second pass finds the scene left by the first. It has to go, or the lookup in
        // LoadAndRecord would find the old one and say nothing about the new load. The extra frame
        // gives the unload time to finish.
        if (app->Scenes().GetScene("Extra")) {
            app->Scenes().UnloadSceneAsync("Extra");
            Frames(1);
        }
        engine::TaskScope scope("LoadTest");
        bool existed = false;
        bool done = false;
        scope.Spawn(LoadAndRecord(loader.get(), &app->Scenes(), waitFull, &existed, &done));
        // Stops at the frame in which the task ends. The limit of ten turns a stalled load into a
        // failed assertion rather than an endless loop.
        for (int i = 0; i < 10 && !done; ++i) Frames(1);
        ASSERT_TRUE(done);
        // Without the full wait the task ends when activation is allowed, before the scene exists.
        EXPECT_EQ(existed, waitFull);
        // Without the full wait the scene is still missing here; two more frames let the
        // activation build it, so both passes end with the scene present.
        Frames(2);
        EXPECT_NE(app->Scenes().GetScene("Extra"), nullptr);
    }
}

TEST(LoadingBarWidget, PercentTextUsesSinglePrecisionCeiling) {
    using Core::Loading::LoadingBarWidget;
    // In float, 0.30f * 100 is about 30.000002, so the ceiling gives 31; 0.60f likewise lands just
    // above 60 and gives 61.
    EXPECT_EQ(LoadingBarWidget::ProgressText(0.30f), "31%");
    EXPECT_EQ(LoadingBarWidget::ProgressText(0.60f), "61%");
    // For these values the float product rounds to the whole number itself, so the ceiling adds
    // nothing. 0.55f is slightly above 0.55, yet the product is exactly 55 in float; the same sum
    // in double would stay above 55 and read 56%.
    for (float p : {0.45f, 0.55f, 0.64f, 0.69f, 0.74f, 0.80f, 0.99f}) {
        EXPECT_EQ(LoadingBarWidget::ProgressText(p), std::to_string(static_cast<int>(p * 100.0f + 0.5f)) + "%") << p;
    }
    EXPECT_EQ(LoadingBarWidget::ProgressText(1.0f), "100%");
    EXPECT_EQ(LoadingBarWidget::ProgressText(0.0f), "0%");
}

// While the bar fills, its label reads what the fill shows: before, the fill eased in while the
// number ran ahead linearly (63% over a bar a little over half full).
TEST(LoadingBarWidget, TheLabelAgreesWithTheFillAtEveryFrameOfTheAnimation) {
    engine::TweenManager tweens;
    testsupport::FrameStepper frames;
    frames.tweens = &tweens;
    engine::ViewTree tree("Bar");
    engine::ViewObject& root = tree.CreateRoot("Bar");
    engine::ViewObject& fill = root.CreateChild("Fill");
    engine::RectTransform& fillRect = fill.EnsureRectTransform();
    engine::ViewObject& label = root.CreateChild("Label");
    auto& text = label.AddComponent<engine::ui::Text>();
    Core::Loading::LoadingBarWidget::Parts parts;
    parts.loadingTransform = &fillRect;
    parts.progressText = &text;
    // With a minimum of 0 the width divided by maxXSize is directly the filled share: a width of
    // 250 is 50%.
    parts.minXSize = 0.0f;
    parts.maxXSize = 500.0f;
    parts.fillingAnimationDuration = 1.0f;
    auto& bar = root.AddComponent<Core::Loading::LoadingBarWidget>(tweens, parts);
    bar.UpdateProgress(0.4f);
    frames.Steps(12);
    // The second update starts from a bar that already shows progress, so the label has to follow
    // a fill that does not begin at zero.
    bar.UpdateProgress(0.9f);
    // Twelve steps of 0.1 s make 1.2 s, which covers the one-second animation and its end.
    for (int i = 0; i < 12; ++i) {
        frames.Step(0.1);
        const float shown = fillRect.Size().x / parts.maxXSize * 100.0f;
        const int read = std::stoi(text.GetText());
        // stoi stops at the percent sign. The label may sit up to one point above the fill because
        // of the ceiling, and the tolerance of 1.5 leaves room for that: a fill of 63.2 may read
        // 64.
        EXPECT_NEAR(read, shown, 1.5) << "frame " << i;
    }
}

}  // namespace
