/*
 * Tests the daily tasks window with fakes for the four services it is bound to, opened inside the
 * shared settings scene. Apart from the first test, which checks the progress text alone, a test
 * fills the provider, opens the window and clicks its buttons. Claims end up in the fake service,
 * which holds on to their callbacks, so the test plays the backend and decides when a claim
 * succeeds or fails. What the player receives is read back from signals on the scene's bus and
 * from the fake drones.
 */
#include "tests/ui/windows/settings/SettingsScene.hpp"

#include "app/signals/EconomySignals.hpp"
#include "ui/widgets/SharedWidgets.hpp"
#include "ui/windows/dailytasks/DailyTasksWindow.hpp"

#include "features/drones/DroneService.hpp"

#include <gtest/gtest.h>

namespace {

using namespace settingstest;
using namespace UI::Windows::DailyTasks;
namespace DT = Services::DailyTask;

// Hands out its own public lists by reference, so a test can change a task while the window is
// open and the window sees it the next time it reads.
class FakeProvider final : public DT::IDailyTasksDataProvider {
public:
    const std::vector<Models::DailyTaskInfo>& ActiveTasks() const override { return tasks; }
    const std::vector<Models::DailyProgressInfo>& WeeklyProgress() const override { return week; }
    Core::DateTime NextResetTime() const override { return {}; }
    int CurrentDay() const override { return today; }

    // The id is the key to everything here: it is also the description, and the reward is
    // "reward_" plus the id, which is the string the grant checks look for.
    void Add(const std::string& id, int progress, int required, bool collected) {
        auto data = std::make_shared<ConfigsData::DailyTasks::DailyTaskData>();
        data->Id = id;
        data->Description = id;
        data->RewardId = "reward_" + id;
        auto requirement = std::make_shared<ConfigsData::DailyTasks::Requirements::MergeRequirementData>();
        requirement->RequiredValue = required;
        data->RequirementData = requirement;
        tasks.emplace_back(data, progress, collected);
    }

    std::vector<Models::DailyTaskInfo> tasks;
    std::vector<Models::DailyProgressInfo> week;
    int today = 0;
};

// Keeps every claim's callbacks until the test answers it.
class FakeService final : public DT::IDailyTasksService {
public:
    // One record for both kinds of claim: a task claim has day -1, and a day claim has an empty
    // task.
    struct Claim {
        std::string task;
        int day = -1;
        std::function<void()> success, fail;
    };
    // Calls neither callback, so the window stays in its waiting state until the test answers
    // through claims.
    void CollectTaskReward(const std::string& taskId, std::function<void()> success, std::function<void()> fail) override {
        claims.push_back({taskId, -1, std::move(success), std::move(fail)});
    }
    void CollectDailyReward(int dayIndex, std::function<void()> success, std::function<void()> fail) override {
        claims.push_back({"", dayIndex, std::move(success), std::move(fail)});
    }
    std::vector<Claim> claims;
};

class FakeSearch final : public DT::IDailyTasksSearchHandler {
public:
    void Search(const ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData& data) override {
        searched.push_back(data.RequiredValue);
    }
    // The required value is all that is kept, which is enough to tell whose requirement was
    // searched for.
    std::vector<int> searched;
};

// The interface drone and the field drones it becomes.
class FakeDrones final : public Game::Drones::IDroneService {
public:
    const std::vector<Game::Drones::DronePtr>& FieldDrones() const override { return field; }
    void SetItemsToUiDrone(const std::vector<Models::DroneRewardItem>& items) override {
        // Made on the first items and then added to, so several rewards collected in one visit
        // share one drone.
        if (!ui) ui = std::make_shared<Models::DroneModel>();
        for (const auto& item : items) ui->RewardList.push_back(item);
    }
    void CreateFieldDroneWithItem(Models::DroneRewardItem, Game::Map::SpawnItemPlacement) override {}
    // Moves the interface drone to the field list and leaves none behind. Without one it does
    // nothing, so closing a window that handed out no items adds no field drone.
    void SwitchToFieldDrone() override {
        if (ui) field.push_back(std::move(ui));
        ui.reset();
    }
    Game::Drones::DronePtr UiDrone() const override { return ui; }
    std::vector<Game::Drones::DronePtr> field;
    Game::Drones::DronePtr ui;
};

// The fakes are declared above the scene because its setup lambda binds them into the container
// through this; they have to exist before the scene is constructed.
struct Fixture {
    std::shared_ptr<FakeProvider> provider = std::make_shared<FakeProvider>();
    std::shared_ptr<FakeDrones> drones = std::make_shared<FakeDrones>();
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
    std::shared_ptr<FakeSearch> search = std::make_shared<FakeSearch>();
    SettingsScene scene{SettingsScene::kLinks, [this](engine::di::Container& c, engine::TemplateRegistry& templates) {
                            c.Bind<DT::IDailyTasksDataProvider>().FromInstance(provider);
                            c.Bind<DT::IDailyTasksService>().FromInstance(service);
                            c.Bind<DT::IDailyTasksSearchHandler>().FromInstance(search);
                            c.Bind<Game::Drones::IDroneService>().FromInstance(drones);
                            Installers::InstallDailyTasksWindow(c, templates);
                        }};
    std::vector<std::string> granted;
    // Declared after granted, so the connection is dropped before the list its handler writes to.
    engine::ScopedConnection grants = scene.bus->Connect<Signals::RewardCollectedSignal>(
        [this](const Signals::RewardCollectedSignal& s) { granted.push_back(s.RewardId); });

    DailyTasksWindowPresenter* Open() {
        scene.Open<DailyTasksWindowPresenter>();
        // Gives the window two frames to come up. The cast below yields null if some other window,
        // or none, is on the layer, and the tests assert on that first.
        scene.Frames(2);
        return dynamic_cast<DailyTasksWindowPresenter*>(scene.ui->CurrentPresenter(Core::Ui::Manager::LayerType::Window));
    }
    // A button missing from the view counts as not shown, so a check for a hidden button passes
    // for an absent one too.
    static bool Shown(const engine::ui::Button* button) { return button != nullptr && button->Object().ActiveSelf(); }
};

TEST(DailyTasksWindowTest, ProgressIsWrittenInTheColourOfItsStateAndNeverAboveTheRequiredValue) {
    // The cases also fix where the colour ends: 7 of 5 is cut to 5 and the whole "5/5" is
    // coloured, while for 2 of 5 the colour closes after the 2 and "/5" keeps the normal one.
    const DailyTaskView::Colors colors;
    const struct {
        int progress, required;
        engine::Color color;
        std::string counts;
    } cases[] = {{7, 5, colors.CompleteCounterTextColor, "5/5</color>"},
                 {5, 5, colors.CompleteCounterTextColor, "5/5</color>"},
                 {2, 5, colors.IncompleteCounterTextColor, "2</color>/5"}};
    for (const auto& c : cases) {
        const std::string text = DailyTaskView::ProgressText(colors, c.progress, c.required);
        EXPECT_NE(text.find(c.counts), std::string::npos) << text;
        engine::ui::Text probe;
        probe.SetText(text);
        ASSERT_FALSE(probe.Runs().empty()) << text;
        ASSERT_TRUE(probe.Runs().front().color.has_value()) << text;
        // The colour has been written into the text as markup and parsed back, so it is compared
        // with a small tolerance and not for equality.
        EXPECT_NEAR(probe.Runs().front().color->r, c.color.r, 0.01f) << text;
        EXPECT_NEAR(probe.Runs().front().color->g, c.color.g, 0.01f) << text;
    }
}

TEST(DailyTasksWindowTest, OpeningSortsReadyTasksFirstAndCollectedLastAndACollectionKeepsTheOrder) {
    Fixture f;
    f.provider->Add("collected", 3, 3, true);
    f.provider->Add("running_a", 1, 3, false);
    f.provider->Add("ready_a", 3, 3, false);
    f.provider->Add("running_b", 0, 3, false);
    f.provider->Add("ready_b", 9, 3, false);
    auto* window = f.Open();
    ASSERT_NE(window, nullptr);
    // Within a group the order is not that of adding: ready_b with 9 of 3 comes before ready_a
    // with 3 of 3, and running_a with 1 before running_b with 0.
    EXPECT_EQ(window->RowTaskIds(),
              (std::vector<std::string>{"ready_b", "ready_a", "running_a", "running_b", "collected"}));
    DailyTaskView* ready = window->RowOf("ready_a");
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(f.Shown(ready->_collectButton));
    EXPECT_FALSE(f.Shown(ready->_searchButton));
    EXPECT_TRUE(f.Shown(window->RowOf("running_a")->_searchButton));
    EXPECT_FALSE(f.Shown(window->RowOf("collected")->_collectButton));

    ready->_collectButton->Click();
    ASSERT_EQ(f.service->claims.size(), 1u);
    EXPECT_EQ(f.service->claims[0].task, "ready_a");
    EXPECT_FALSE(ready->_collectButton->interactable) << "waits for the answer";
    // Index 2 is ready_a by order of adding, not by its row. It is marked before the callback so
    // that the window finds it collected when it refreshes on success.
    f.provider->tasks[2].Collected = true;
    f.service->claims[0].success();
    f.scene.Frames(2);
    EXPECT_EQ(f.granted, (std::vector<std::string>{"reward_ready_a"}));
    // Still in second place. A fresh sort would have moved the collected row to the end, under the
    // player's finger; sorting belongs to opening.
    EXPECT_EQ(window->RowTaskIds(),
              (std::vector<std::string>{"ready_b", "ready_a", "running_a", "running_b", "collected"}));
    EXPECT_FALSE(f.Shown(window->RowOf("ready_a")->_collectButton));
}

TEST(DailyTasksWindowTest, AFailedClaimGivesTheButtonBackAndGrantsNothing) {
    Fixture f;
    f.provider->Add("ready", 3, 3, false);
    auto* window = f.Open();
    ASSERT_NE(window, nullptr);
    auto* button = window->RowOf("ready")->_collectButton;
    button->Click();
    ASSERT_EQ(f.service->claims.size(), 1u);
    f.service->claims[0].fail();
    // No frame is run in between: the button has to be usable again as soon as the failure
    // callback returns.
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(f.granted.empty());
}

TEST(DailyTasksWindowTest, TheDayRewardWaitsUntilNoFinishedTaskHoldsItsReward) {
    Fixture f;
    f.provider->Add("ready", 3, 3, false);
    f.provider->week = {{"day0", true, false}, {"day1", false, false}, {"day2", false, false}};
    auto* window = f.Open();
    ASSERT_NE(window, nullptr);
    DailyRewardView* day = window->DayView(0);
    ASSERT_NE(day, nullptr);
    // Day 0 is due, but a finished task still holds its reward, so the day's button stays hidden
    // until that one has been collected.
    EXPECT_FALSE(f.Shown(day->_collectButton));
    EXPECT_TRUE(window->DayView(2)->_nextDayContainer->ActiveSelf());

    window->RowOf("ready")->_collectButton->Click();
    f.provider->tasks[0].Collected = true;
    f.service->claims[0].success();
    // The day's button appears on its own once the task claim has succeeded; the window is not
    // reopened.
    f.scene.Frames(2);
    ASSERT_TRUE(f.Shown(day->_collectButton));
    day->_collectButton->Click();
    ASSERT_EQ(f.service->claims.size(), 2u);
    EXPECT_EQ(f.service->claims[1].day, 0);
    // The day already looks completed although its claim has not been answered yet; the reward
    // itself is granted only after the success callback below.
    EXPECT_TRUE(day->_completedContainer->ActiveSelf());
    f.service->claims[1].success();
    EXPECT_EQ(f.granted, (std::vector<std::string>{"reward_ready", "day0"}));
}

// A day reward of coins and a chest: the coins at once, the chest onto the window's drone, which
// becomes a field drone as the window closes; the window follows a moment later.
TEST(DailyTasksWindowTest, TheDayRewardsMapItemsRideTheDroneOutWhenTheWindowCloses) {
    Fixture f;
    f.provider->week = {{"day0", true, false}};
    ConfigsData::RewardData reward;
    reward.Id = "day0";
    auto coins = std::make_shared<Services::Rewards::RewardTypes::SoftCurrencyReward>();
    coins->Amount = 10;
    auto chest = std::make_shared<Services::Rewards::RewardTypes::MapItemReward>();
    chest->MapItemId = "70002";
    chest->Amount = 1;
    reward.RewardItems = {coins, chest};
    // Registers what "day0" contains, so that the window can split the reward into its items.
    f.scene.rewards->rewards["day0"] = reward;
    std::vector<int> items;
    // Records amounts alone: the coins would show as 10 and the chest as 1, so a list of just 10
    // proves that the chest did not go the same way.
    auto itemsSeen = f.scene.bus->Connect<Signals::RewardItemCollectedSignal>(
        [&](const Signals::RewardItemCollectedSignal& s) { items.push_back(s.RewardItem->Amount); });
    auto* window = f.Open();
    ASSERT_NE(window, nullptr);
    window->DayView(0)->_collectButton->Click();
    ASSERT_EQ(f.service->claims.size(), 1u);
    EXPECT_EQ(window->Drone(), nullptr) << "nothing before the backend confirms";
    f.service->claims[0].success();
    EXPECT_EQ(items, std::vector<int>{10});
    // The signal for the whole reward must stay silent here, as it would hand out the chest a
    // second time beside the one on the drone.
    EXPECT_TRUE(f.granted.empty()) << "the chest is not spawned as well";
    ASSERT_TRUE(f.drones->ui);
    ASSERT_EQ(f.drones->ui->RewardList.size(), 1u);
    EXPECT_EQ(f.drones->ui->RewardList[0].MapItemId, "70002");
    ASSERT_NE(window->Drone(), nullptr);
    // The item appears on the drone's view after a moment, while the model above already held it
    // right after the callback.
    f.scene.Seconds(0.5);
    EXPECT_EQ(window->Drone()->ShownItems(), 1);

    window->View()->_closeButton->Click();
    // Checked straight after the click: the chest moves to a field drone at once, though the
    // window itself stays open for some time yet.
    EXPECT_FALSE(f.drones->ui);
    ASSERT_EQ(f.drones->field.size(), 1u);
    EXPECT_EQ(f.drones->field[0]->RewardList[0].MapItemId, "70002");
    f.scene.Frames(3);
    EXPECT_EQ(f.scene.Current(), typeid(DailyTasksWindowPresenter)) << "it waits for the drone to set off";
    f.scene.Seconds(0.5);
    EXPECT_EQ(f.scene.Current(), typeid(void));
    // Checked again after the window is gone, since the closing itself must not send out a second
    // drone.
    EXPECT_EQ(f.drones->field.size(), 1u);
}

TEST(DailyTasksWindowTest, TodayShowsTheAllDoneHintAndSearchClosesTheWindowAndSearches) {
    Fixture f;
    f.provider->Add("running", 1, 4, false);
    f.provider->week = {{"day0", false, false}};
    std::vector<std::string> hints;
    auto hintsSeen = f.scene.bus->Connect<Signals::UI::ShowHintSignal>(
        [&](const Signals::UI::ShowHintSignal& s) { hints.push_back(s.Text); });
    auto* window = f.Open();
    ASSERT_NE(window, nullptr);
    // The day's flag is false, so it offers the today button in place of the collect button.
    ASSERT_TRUE(f.Shown(window->DayView(0)->_todayButton));
    window->DayView(0)->_todayButton->Click();
    EXPECT_EQ(hints, (std::vector<std::string>{"TXT_DAILY_TASKS_ALL_TASKS_COMPLETE"}));

    window->RowOf("running")->_searchButton->Click();
    f.scene.Seconds(1.0);
    // 4 is the required value of the running task, so the search was given that row's own
    // requirement.
    EXPECT_EQ(f.search->searched, (std::vector<int>{4}));
    EXPECT_EQ(f.scene.Current(), typeid(void));
}

}  // namespace
