// The feature gates of the HUD (interface scene) and of the map scene are one factory, which
// knows every service its kinds ask.

#include "app/Application.hpp"
#include "app/scenes/SceneLoader.hpp"
#include "engine/scene/SceneManager.hpp"
#include "goals/GoalsInstaller.hpp"
#include "goals/requirements/FeatureRequirements.hpp"
#include "guidance/hard_tutorials/TutorialStepIds.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

namespace {

// Runs a whole headless application until the map is reached, then compares the factories found
// through the map's and the interface scene's containers.
TEST(SharedFeatureGates, TheMapScenesFactoryIsTheHudsAndKnowsStepOwnersWalletAndEnergy) {
    testsupport::TempDir temp;
    App::LaunchOptions options;
    options.Headless = true;
    options.DataDir = temp.Path();
    options.AssetsDir = testsupport::SourceDir() / "assets";
    App::Application app(options);
    ASSERT_TRUE(app.Start());
    // At most 3600 frames, one simulated minute. The loop leaves at the first arrival on the map;
    // if there is none, the assertion after it fails instead of the test hanging.
    for (int frame = 0; frame < 60 * 60 && app.MapReachedCount() == 0; ++frame) {
        app.SimulatedClock()->Advance(1.0 / 60.0);
        app.Step();
    }
    ASSERT_EQ(app.MapReachedCount(), 1);
    using Core::Scenes::SceneLoader;
    using Core::Scenes::SceneType;
    engine::Scene* map = app.Scenes().GetScene(SceneLoader::GetSceneNameByType(SceneType::Map));
    engine::Scene* ui = app.Scenes().GetScene(SceneLoader::GetSceneNameByType(SceneType::Ui));
    ASSERT_NE(map, nullptr);
    ASSERT_NE(ui, nullptr);
    auto mapFactory = map->Container().Resolve<Game::RequirementSystem::RequirementsFactory>();
    // Compares pointers: both scenes must hold the same object, not two factories with equal
    // content.
    EXPECT_EQ(mapFactory, Goals::SharedRequirementsFactory(ui->Container()));
    // One gate per tutorial for both scenes.
    EXPECT_EQ(&mapFactory->GetTutorialStartedWithId(Tutorial::HardTutorial::HardTutorialType::OpenShop),
              &Goals::SharedRequirementsFactory(ui->Container())->GetTutorialStartedWithId(Tutorial::HardTutorial::HardTutorialType::OpenShop));
    const auto& context = mapFactory->Context();
    // Stops the test when no lookup is set, because the next line calls it.
    ASSERT_TRUE(context.stepOwner);
    // The lookup leads from a step id to the tutorial that owns the step.
    EXPECT_EQ(context.stepOwner("hard_merge3_4"), Tutorial::HardTutorial::HardTutorialType::Startup);
    // The currency and energy checks are only tested for being set; they are not called here.
    EXPECT_TRUE(context.enoughCurrency);
    EXPECT_NE(context.wallet, nullptr);
    EXPECT_TRUE(context.enoughEnergy);
    EXPECT_NE(context.energy, nullptr);
    EXPECT_NE(context.progressionChanged, nullptr);
}

}  // namespace
