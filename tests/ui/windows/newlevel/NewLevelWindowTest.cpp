/*
 * Drives the new level window through the shared settings scene and checks what it shows, when its
 * close button starts to answer, and what it grants. The fixture registers one reward, records the
 * reward and item flight signals from the scene's bus, and opens the window with a level and a
 * reward id. Each test then clicks the view and steps simulated time before it reads the recorded
 * lists.
 */
#include "tests/ui/windows/settings/SettingsScene.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "data/economy/NewLevelWindowModel.hpp"
#include "ui/windows/newlevel/NewLevelWindowPresenter.hpp"

#include <gtest/gtest.h>

namespace {

using namespace settingstest;
using Services::Progression::NewLevelWindowModel;
using UI::Windows::NewLevelWindowPresenter;
using UI::Windows::NewLevelWindowView;

// The scene is declared before the connections, so it is destroyed after them and its bus outlives
// both subscriptions.
class NewLevelWindowTest : public ::testing::Test {
protected:
    NewLevelWindowTest() {
        scene.rewards->Add("level_5", {10, 3});
        // The "@cell" suffix makes the source visible in comparisons: an expected plain "level_5"
        // also proves that ReceiveFromFieldCell was false.
        collected = scene.bus->Connect<Signals::RewardCollectedSignal>(
            [this](const Signals::RewardCollectedSignal& s) { rewards.push_back(s.RewardId + (s.ReceiveFromFieldCell ? "@cell" : "")); });
        flown = scene.bus->Connect<Signals::FlyItems::UIFlyItemSignal>(
            [this](const Signals::FlyItems::UIFlyItemSignal& s) { flights.push_back(s.RewardId); });
    }

    NewLevelWindowView* Open(int level, std::string rewardsId) {
        scene.Open<NewLevelWindowPresenter>(std::make_shared<NewLevelWindowModel>(level, std::move(rewardsId)));
        return scene.ViewOf<NewLevelWindowView>();
    }

    SettingsScene scene;
    engine::ScopedConnection collected, flown;
    std::vector<std::string> rewards, flights;
};

TEST_F(NewLevelWindowTest, IsTheWindowTheLevelUpOpens) {
    EXPECT_EQ(Services::Progression::NewLevelWindowType(), typeid(NewLevelWindowPresenter));
}

TEST_F(NewLevelWindowTest, ShowsTheLevelAndTheRewardItems) {
    NewLevelWindowView* view = Open(5, "level_5");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->levelText->GetText(), "5");
    EXPECT_EQ(view->rewardsPanel->ItemTexts(), (std::vector<std::string>{"x10", "x3"}));
}

TEST_F(NewLevelWindowTest, CloseAnswersAfterOneSecondAndGrantsTheRewardOnce) {
    NewLevelWindowView* view = Open(5, "level_5");
    ASSERT_NE(view, nullptr);
    // Just two frames, about 0.03 s, have passed since opening, so this click must be ignored and
    // the window must stay.
    view->closeButton->Click();
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(scene.Current(), typeid(NewLevelWindowPresenter));

    scene.Seconds(1.0);
    // After 61 more frames the button answers. The second click in the same frame must not grant
    // the reward again.
    view->closeButton->Click();
    view->closeButton->Click();
    scene.Frames(2);
    EXPECT_EQ(rewards, (std::vector<std::string>{"level_5"}));
    EXPECT_EQ(flights, (std::vector<std::string>{"level_5"}));
    EXPECT_EQ(scene.Current(), typeid(void));
}

TEST_F(NewLevelWindowTest, LevelWithoutRewardShowsAndGrantsNothing) {
    // An empty reward id stands for a level without a reward: no items and no signals, yet the
    // window still closes.
    NewLevelWindowView* view = Open(2, "");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->rewardsPanel->ItemCount(), 0u);
    scene.Seconds(1.1);
    view->closeButton->Click();
    scene.Frames(2);
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(flights.empty());
    EXPECT_EQ(scene.Current(), typeid(void));
}

}  // namespace
