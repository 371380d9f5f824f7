// The HUD buttons' badges: the daily tasks' count and badge, the characters quests' count with its
// badge and glow on the quest signals, and the pinata badge following the store every second.

#include "guidance/hud/HudBadges.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "data/config/QuestConfigs.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "goals/dailytasks/DailyTasksDataProvider.hpp"
#include "goals/quests/CharacterQuests.hpp"
#include "shop/store/StoreService.hpp"

#include "support/SteppedFrames.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Guidance::Hud;

// The loop, the scheduler and Frames() come from SteppedFrames; this adds the signal bus and the
// view tree and hooks them into that loop. The phase callbacks capture `this`, so a Scene has to
// stay where it was built.
struct Scene : testsupport::SteppedFrames {
    Scene() {
        Installers::DeclareSignals(bus);
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        // Destroy() on a view takes full effect when this flush runs, so a test that destroys the
        // HUD must step at least one frame before it relies on the views being gone.
        loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) { views.FlushDestroyed(); });
    }
    engine::SignalBus bus;
    // Declared after the bus, so the views are torn down first and can still reach the bus while
    // they go.
    engine::ViewTree views{"Ui"};
};

// The three HUD buttons with their badges, built as the view factory builds them: the services
// are handed over before the creation hooks run.
struct Buttons {
    // The build scope lasts to the end of this constructor, so `inject` still runs inside it.
    // `hud` is set before that call, which lets a callback use every pointer of the struct.
    explicit Buttons(Scene& scene, const std::function<void(Buttons&)>& inject) {
        engine::ViewBuildScope scope;
        engine::ViewObject& root = scene.views.CreateRoot("Hud");
        daily = &root.CreateChild("DailyTasksButton");
        characters = &root.CreateChild("CharactersQuestsButton");
        shop = &root.CreateChild("ShopButton");
        BuildHudBadges(*daily, *characters, *shop);
        hud = &root;
        inject(*this);
    }
    // These accessors look the component up on every call and dereference it unchecked. They are
    // valid only while the HUD exists, so don't call them after Destroy() and a frame.
    DailyTasksHudButton& Daily() { return *daily->GetComponent<DailyTasksHudButton>(); }
    CharactersQuestsHudButton& Characters() { return *characters->GetComponent<CharactersQuestsHudButton>(); }
    PinataNotification& Pinata() { return *shop->GetComponent<PinataNotification>(); }
    // Plain pointers into the scene's view tree, which owns the objects.
    engine::ViewObject* hud = nullptr;
    engine::ViewObject* daily = nullptr;
    engine::ViewObject* characters = nullptr;
    engine::ViewObject* shop = nullptr;
};

// Builds a task whose state follows from progress against the required value: Task(3, 3, false) is
// done and waits to be collected, Task(1, 4, false) is still running. The requirement object has
// to be created here before its value can be set.
Models::DailyTaskInfo Task(int progress, int required, bool collected) {
    auto data = std::make_shared<ConfigsData::DailyTasks::DailyTaskData>();
    data->RequirementData = std::make_shared<ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData>();
    data->RequirementData->RequiredValue = required;
    return Models::DailyTaskInfo(data, progress, collected);
}

TEST(HudBadgesTest, DailyTasksCountDoneTasksAndShowTheBadgeOnlyForOneWaitingToBeCollected) {
    struct Case {
        const char* name;
        std::vector<Models::DailyTaskInfo> tasks;
        const char* text;
        bool badge;
    };
    // In the first row 5/5 and 3/3 are done and 1/4 is not, giving "2/3"; the 3/3 task is
    // uncollected, so the badge shows. A collected task still counts as done, hence "2/2" without
    // a badge. A task with null data adds to the total but is never done, even with a progress of
    // 9.
    const std::vector<Case> cases = {
        {"one collected, one completed, one running", {Task(5, 5, true), Task(3, 3, false), Task(1, 4, false)}, "2/3", true},
        {"all collected", {Task(2, 2, true), Task(6, 6, true)}, "2/2", false},
        {"none done", {Task(0, 3, false)}, "0/1", false},
        {"a task the configuration lost", {Models::DailyTaskInfo(nullptr, 9, false)}, "0/1", false},
        {"no tasks", {}, "0/0", false},
    };
    for (const auto& c : cases) {
        const auto state = DailyTasksBadge(c.tasks);
        EXPECT_EQ(state.Text, c.text) << c.name;
        EXPECT_EQ(state.Badge, c.badge) << c.name;
    }
}

// Hands out its own public vector by reference, so an edit made by a test is visible to the next
// caller without any notification. That is what lets the signal test tell "data changed" from
// "button refreshed".
class FakeDailyTasks final : public Services::DailyTask::IDailyTasksDataProvider {
public:
    const std::vector<Models::DailyTaskInfo>& ActiveTasks() const override { return tasks; }
    const std::vector<Models::DailyProgressInfo>& WeeklyProgress() const override { return weekly; }
    Core::DateTime NextResetTime() const override { return Core::DateTime::MinValue(); }
    int CurrentDay() const override { return 0; }
    std::vector<Models::DailyTaskInfo> tasks;
    std::vector<Models::DailyProgressInfo> weekly;
};

// A list there when the button is created shows at once; later changes show on the update signal.
TEST(HudBadgesTest, TheDailyTasksButtonFollowsTheUpdateSignal) {
    Scene scene;
    FakeDailyTasks provider;
    // The first task is done and uncollected, the second is not done: "1/2" with a badge.
    provider.tasks = {Task(1, 1, false), Task(0, 2, false)};
    Buttons buttons(scene, [&](Buttons& b) {
        // The provider is passed as a function, not a pointer, so the button can be built even
        // when there is no provider to return yet.
        b.daily->GetComponent<DailyTasksHudButton>()->SetServices(&scene.bus, [&provider] { return &provider; });
    });
    EXPECT_EQ(buttons.Daily().CountText(), "1/2");
    EXPECT_TRUE(buttons.Daily().BadgeShown());

    // Collecting changes the badge but not the text, because the task stays among the done ones:
    // "1/2" before and after.
    provider.tasks[0].Collected = true;
    EXPECT_TRUE(buttons.Daily().BadgeShown());  // nothing changes before the signal
    scene.bus.Fire(Signals::DailyTasks::DailyTasksUpdatedSignal{});
    EXPECT_EQ(buttons.Daily().CountText(), "1/2");
    EXPECT_FALSE(buttons.Daily().BadgeShown());
    // Ordered JSON objects compare with their key order, so "text" has to be written before
    // "shown".
    EXPECT_EQ(DumpHudBadges(*buttons.hud)["dailyTasks"], (nlohmann::ordered_json{{"text", "1/2"}, {"shown", false}}));

    // Destroyed with the HUD, the button no longer listens.
    buttons.hud->Destroy();
    // Lets the Render phase flush the destroyed views, so the signal below is fired with the
    // button really gone.
    scene.Frames(1);
    scene.bus.Fire(Signals::DailyTasks::DailyTasksUpdatedSignal{});
}

// Only the list in `ready` matters to the badge. The per-character queries answer with fixed
// values, and the active quests are the same list as the ready ones.
class FakeCharacterQuests final : public Quests::ICharactersQuestsDataProvider {
public:
    bool CharacterQuestCanBeCompleted(const std::string&) const override { return false; }
    std::vector<Quests::CharacterQuestPtr> GetReadyForCompletionCharactersQuests() const override { return ready; }
    bool ItemRequiredForQuest(const std::string&) const override { return false; }
    bool CharacterHasQuestsReadyForCompletion(const std::string&) const override { return false; }
    bool CharacterHasActiveQuest(const std::string&) const override { return false; }
    const std::vector<Quests::CharacterQuestPtr>& ActiveQuests() const override { return ready; }
    bool CharacterQuestCompleted(const std::string&) const override { return false; }
    Quests::CharacterQuestPtr GetCharacterQuestData(const std::string&) const override { return nullptr; }
    std::vector<Quests::CharacterQuestPtr> ready;
};

// The count is taken on each quest signal (not at creation); badge and glow show while it is
// above zero.
TEST(HudBadgesTest, TheCharactersQuestsBadgeCountsTheQuestsReadyOnEachQuestSignal) {
    Scene scene;
    FakeCharacterQuests provider;
    // One quest is ready before the button exists, yet the badge is expected hidden below: this
    // proves that creation alone takes no count.
    provider.ready = {std::make_shared<ConfigsData::Quests::CharacterQuestData>()};
    Buttons buttons(scene, [&](Buttons& b) {
        b.characters->GetComponent<CharactersQuestsHudButton>()->SetServices(&scene.bus, [&provider] { return &provider; });
    });
    // The glow is a child that BuildHudBadges() adds to the button. The lookup is asserted because
    // the pointer is dereferenced right after.
    engine::ViewObject* glow = buttons.characters->Find("Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(buttons.Characters().BadgeShown());
    EXPECT_FALSE(glow->ActiveSelf());

    // Wrapped in closures so that four unrelated signal types can go through the same loop.
    const std::vector<std::function<void()>> signals = {
        [&] { scene.bus.Fire(Signals::Quests::CharacterQuestsReadyToCompleteSignal("q1")); },
        [&] { scene.bus.Fire(Signals::Quests::QuestProgressUpdatedSignal("q1")); },
        [&] { scene.bus.Fire(Signals::Quests::CharactersQuestUnlockedSignal{}); },
        [&] { scene.bus.Fire(Signals::Quests::CharacterQuestCompletedSignal(nullptr)); },
    };
    for (std::size_t i = 0; i < signals.size(); ++i) {
        // The list alternates between two quests and none (2, 0, 2, 0), so every signal has to
        // flip the badge. A signal the button didn't listen to would leave the previous state and
        // fail its round. Both entries share one quest object, so the count is of entries, not of
        // distinct quests.
        provider.ready.assign(i % 2 == 0 ? 2 : 0, std::make_shared<ConfigsData::Quests::CharacterQuestData>());
        signals[i]();
        const bool expected = i % 2 == 0;
        EXPECT_EQ(buttons.Characters().BadgeShown(), expected) << i;
        EXPECT_EQ(glow->ActiveSelf(), expected) << i;
        EXPECT_EQ(buttons.Characters().ShownCount(), expected ? 2 : 0) << i;
    }
}

// Only the pinata's availability can be varied. The other operations do nothing, and the callbacks
// handed to them are never called.
class FakeStore final : public Services::Store::IStoreService {
public:
    bool PinataAvailability() const override { return pinata; }
    void GetStoreModel() override {}
    void ResetMarket(std::function<void(bool)>) override {}
    void TryPurchasePack(const std::string&, PurchaseCallback) override {}
    void ClaimEnergyBonus(std::function<void()>) override {}
    bool PurchaseRunning() const override { return false; }
    bool pinata = true;
};

// The badge is set at creation and then once a second while the HUD lives; destroying the
// button ends the checks.
TEST(HudBadgesTest, ThePinataBadgeFollowsTheStoreEverySecond) {
    Scene scene;
    auto store = std::make_shared<FakeStore>();
    int checks = 0;
    Buttons buttons(scene, [&](Buttons& b) {
        // The lambda shares ownership of the store, so the raw pointer it returns stays valid as
        // long as the component keeps the lambda. Each call is one look at the store, which makes
        // `checks` the number of badge updates.
        b.shop->GetComponent<PinataNotification>()->SetStore([store, &checks] {
            ++checks;
            return store.get();
        });
    });
    EXPECT_TRUE(buttons.Pinata().BadgeShown());
    store->pinata = false;
    scene.Frames(10);  // half a second: not checked again yet
    EXPECT_TRUE(buttons.Pinata().BadgeShown());
    // 22 frames of 0.05 s make 1.1 s since creation: past the first one-second check and well
    // before the second. With the check made at creation that gives exactly two.
    scene.Frames(12);
    EXPECT_FALSE(buttons.Pinata().BadgeShown());
    EXPECT_EQ(checks, 2);

    buttons.hud->Destroy();
    // Three seconds of frames, enough for several more checks if the repeating one had survived
    // the button.
    scene.Frames(60);
    EXPECT_EQ(checks, 2);
}

// Without the map's services (the HUD built before the map) nothing is shown and nothing fails.
TEST(HudBadgesTest, WithoutTheirServicesTheBadgesStayHidden) {
    Scene scene;
    Buttons buttons(scene, [&](Buttons& b) {
        // The getters are set but return null, which differs from having no getter. The bus is
        // real, so the signals fired below do reach the buttons and make them ask for a missing
        // provider.
        b.daily->GetComponent<DailyTasksHudButton>()->SetServices(&scene.bus, [] { return nullptr; });
        b.characters->GetComponent<CharactersQuestsHudButton>()->SetServices(&scene.bus, [] { return nullptr; });
        b.shop->GetComponent<PinataNotification>()->SetStore([] { return nullptr; });
    });
    scene.bus.Fire(Signals::DailyTasks::DailyTasksUpdatedSignal{});
    scene.bus.Fire(Signals::Quests::QuestProgressUpdatedSignal("q"));
    // 1.25 s, so the pinata's repeated check also meets the missing store, not just the one at
    // creation.
    scene.Frames(25);
    EXPECT_FALSE(buttons.Daily().BadgeShown());
    EXPECT_FALSE(buttons.Characters().BadgeShown());
    EXPECT_FALSE(buttons.Pinata().BadgeShown());
}

}  // namespace
