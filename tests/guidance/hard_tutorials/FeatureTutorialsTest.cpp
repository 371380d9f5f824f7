// The feature tutorials through the hard-tutorial service: when each becomes ready, what it shows
// on the HUD, which window or action ends each step, and that each runs once.

#include "guidance/hard_tutorials/FeatureTutorials.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/AppSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/FieldTestSupport.hpp"
#include "guidance/arrow/PointerArrow.hpp"
#include "guidance/hud/HudPresenter.hpp"
#include "field/locations/LocationService.hpp"
#include "app/signals/QuestSignals.hpp"
#include "shop/wheel/BonusWheelWindow.hpp"
#include "shop/window/ShopWindow.hpp"
#include "ui/windows/dailytasks/DailyTasksWindow.hpp"
#include "ui/windows/discoveries/DiscoveriesWindow.hpp"
#include "features/midas/MidasTouchRulesWindow.hpp"
#include "app/signals/LocationSignals.hpp"
#include "app/signals/MapSignals.hpp"

#include "engine/backend/ScreenLayout.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/view/RectTransform.hpp"
#include "goals/quests/StoryQuests.hpp"
#include "guidance/hud/HudView.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/panels/quests/StoryQuestsPanel.hpp"

#include <algorithm>
#include <optional>
#include <typeindex>

#include <gtest/gtest.h>

namespace {

using namespace Tutorial::HardTutorial;
using Guidance::Hud::HudShadowType;
using Guidance::PointerArrow::PointerArrowPosition;

class FakeHud final : public Guidance::Hud::IHudPresenter {
public:
    // The button is a root of the given tree and is held by reference, so the tree has to be built
    // before this object and outlive it.
    explicit FakeHud(engine::ViewTree& views) : button(views.CreateRoot("RaisedButton")) {}
    engine::ViewObject* RuntimeHudTransform() const override { return nullptr; }
    Guidance::Hud::HudView* GetHudView() const override { return nullptr; }
    Guidance::Hud::IAnimatedCounter* GetAnimatedCounter(::Game::FlyItems::FlyItemType) const override { return nullptr; }
    // The type is ignored and the result is never null. Which HUD element belongs to which shadow
    // is checked on the real HUD further down, not with this class.
    engine::ViewObject* GetObjectTransformAboveShadow(HudShadowType) const override { return &button; }
    void ShowMidasMode(bool) override {}
    void ShowShadow(HudShadowType type) override { shadow = type; }
    // Goes back to None, the starting value, so a test that expects None after a step has to check
    // the shadow was up before.
    void HideShadow() override { shadow = HudShadowType::None; }
    engine::ViewObject& button;
    HudShadowType shadow = HudShadowType::None;
};

// Records arrow requests as text in call order. The log is shared by UI arrows, map item arrows
// and saved arrows, so a comparison with the whole log also fails on an extra or misplaced call.
class FakeArrows final : public Guidance::PointerArrow::IPointerArrowController {
public:
    // One shown arrow. It writes to its owner's log when hidden, so the FakeArrows must outlive
    // the handles it gave out.
    struct Arrow final : Guidance::PointerArrow::IPointerArrow {
        explicit Arrow(FakeArrows& o, engine::ViewObject* t) : owner(o), target(t) {}
        void Hide() override {
            // Clearing the target afterwards makes a second Hide silent, so "hide RaisedButton"
            // appears once per arrow. Map item arrows are made with a null target and therefore
            // leave no hide entry.
            if (target) owner.log.push_back("hide " + target->Name());
            target = nullptr;
        }
        engine::ViewObject* TargetObject() const override { return target; }
        void SetUIMaskable(bool) override {}
        void ShowInMidasMode(bool) override {}
        FakeArrows& owner;
        engine::ViewObject* target;
    };
    using Handle = Guidance::PointerArrow::PointerArrowHandle;
    // A map item carries one arrow at most (a second ask gets none, as the controller answers).
    Handle ShowOnMapItem(const std::string& id, PointerArrowPosition, bool moveCamera, float) override {
        // Ids are not taken out of the list when an arrow hides, so an item that has had an arrow
        // gets null for the rest of the scene.
        if (std::find(onItems.begin(), onItems.end(), id) != onItems.end()) return nullptr;
        onItems.push_back(id);
        // The suffix records a camera move: an item "7" gives "show item 7 camera" when the camera
        // goes to it and "show item 7" otherwise.
        log.push_back("show item " + id + (moveCamera ? " camera" : ""));
        return std::make_shared<Arrow>(*this, nullptr);
    }
    std::vector<std::string> onItems;
    // This call and ShowOnMapUIObject return no arrow and write nothing, so a tutorial that uses
    // them leaves no trace in the log.
    Handle ShowOnSceneObject(engine::ViewObject*, PointerArrowPosition, float, bool) override { return nullptr; }
    Handle ShowOnMapUIObject(engine::ViewObject*, PointerArrowPosition, bool, float, std::function<void()>) override { return nullptr; }
    Handle ShowOnUIObject(engine::ViewObject* target, PointerArrowPosition side, float) override {
        // The side is logged as the number of its enum value, which is why the expected texts read
        // "side 2" or "side 3". Reordering PointerArrowPosition would change them.
        log.push_back("show " + target->Name() + " side " + std::to_string(static_cast<int>(side)));
        return std::make_shared<Arrow>(*this, target);
    }
    void SaveArrow(Handle, const std::string&) override {}
    // Logged whether or not an arrow was saved, since SaveArrow keeps nothing. "hide saved 10501"
    // proves that the tutorial asked for the clean-up, not that an arrow was standing there.
    void HideSavedArrow(const std::string& id) override { log.push_back("hide saved " + id); }
    std::vector<std::string> log;
};

// Location data steered by two flags and a list of cells. Location "1" is open from the start,
// while "2" and "5" stay locked until a test clears their flag.
class Locations final : public Game::Map::Locations::ILocationDataProvider {
public:
    bool secondLocked = true;
    bool fifthLocked = true;
    // The cells reported for location "1". The list starts empty, and the Midas tests fill it
    // before they start the scene.
    std::vector<Game::Map::CellCoordinates> firstCells;
    std::vector<std::string> GetLocationIds() const override { return {"1", "2", "5"}; }
    std::string GetLocationIdForCell(const Game::Map::CellCoordinates&) const override { return "1"; }
    bool LocationLocked(const std::string& id) const override {
        // An id other than "2" and "5" counts as open, even one missing from GetLocationIds.
        // LocationPurchased is the exact opposite of this answer, so a location here is either
        // locked or bought.
        return (id == "2" && secondLocked) || (id == "5" && fifthLocked);
    }
    bool LocationPurchased(const std::string& id) const override { return !LocationLocked(id); }
    bool LocationAvailableForPurchase(const std::string&) const override { return false; }
    bool LocationLockedByLevel(const std::string&) const override { return false; }
    bool LocationLockedByObject(const std::string&) const override { return false; }
    int GetLocationUnlockLevel(const std::string&) const override { return 0; }
    int GetLocationUnlockPrice(const std::string&) const override { return 0; }
    std::string GetLocationUnlockObject(const std::string&) const override { return {}; }
    std::optional<std::vector<Game::Map::CellCoordinates>> GetCellCoordinatesForLocation(const std::string& id) const override {
        // Location "1" gets a list even when it is empty. The other locations get nullopt, so
        // items placed outside firstCells belong to no reported land.
        if (id == "1") return firstCells;
        return std::nullopt;
    }
    std::optional<std::string> GetNextUnlockableLocation() const override { return std::nullopt; }
    const ConfigsData::LocationData* GetLocationData(const std::string&) const override { return nullptr; }
};

// A small game around the feature tutorials: a real bus, field, scheduler and tutorial service,
// with the fake HUD, arrows and locations above. Tests change its public fields or fire signals,
// then run frames to let the service react.
struct FeatureScene {
    FeatureScene() : loop(clock), current(scheduler), hud(views) {
        // Ties the scheduler to the frame loop. Without it Frames would move the clock and step
        // the loop, but the scheduler's frame would not run.
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        services.SignalBus = &field.bus;
        services.TutorialModel = &model;
        services.UploadTutorials = [] {};
        // Reads the flag at each call, so a test can open and close "a window" in the middle of a
        // scene. The lambdas below capture the scene in the same way and see later changes to
        // activeQuest and discovered.
        services.NoWindowOpen = [this] { return !windowOpen; };
        services.ItemsModelsCollection = &field.items;
        services.LocationDataProvider = &locations;
        feature->StoryQuestActive = [this](const std::string& id) { return activeQuest == id; };
        // Just the one quest has an icon. Any other id gives null, which the real panel lookup
        // also gives for a quest without an entry.
        feature->StoryQuestIcon = [this](const std::string& id) { return id == "10003" ? &questIcon : nullptr; };
        feature->Hud = [this] { return &hud; };
        feature->Arrows = [this] { return &arrows; };
        feature->ItemDiscovered = [this](const std::string& id) { return discovered == id; };
        // Turns the cell carried by a map click into the runtime id of the item standing there,
        // the same ids that ShowOnMapItem records.
        feature->ItemAtCell = [this](const Game::Map::CellCoordinates& cell) { return field.provider.GetItemRuntimeIdAtCell(cell); };
        // The sale rule goes by design id: "50004" sells, and "50001" serves the Midas tests as
        // the item that does not.
        feature->MidasSellable = [](const std::string& design) { return design == "50004"; };
        field.BuildEmpty(4, 4);
        std::vector<std::shared_ptr<IHardTutorial>> tutorials;
        // The list is empty before this call, so the service knows the feature tutorials alone.
        // The start-up and merge-of-five tutorials cannot take the active place in these tests.
        AddFeatureTutorials(tutorials, services, feature);
        service = std::make_unique<HardTutorialsService>(services, tutorials, BuildTutorialOverlay(views));
        service->Initialize();
        // Counts refresh requests instead of carrying them out, so a test can tell one refresh
        // from two. The connection is kept in a member because a ScopedConnection disconnects when
        // it is destroyed.
        refresh = field.bus.Connect<Signals::DailyTasks::ForceRefreshDailyTasksSignal>([this] { ++refreshes; });
    }
    // Reports the end of the initial loading. It is separate from the constructor so that a test
    // can set up items and cells first.
    void Start() { field.bus.Fire(Signals::LocalData::InitialLoadingFinishedSignal{}); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Time moves before the step, so the work of a frame already sees the new time. Three
            // frames add 3 * 0.05 = 0.15 seconds of manual time, and no real waiting takes place.
            clock.Advance(0.05);
            loop.Step();
        }
    }
    template <typename Presenter>
    void Open() {
        // Announces the window by the type of its presenter without building one. windowOpen stays
        // as it was, so NoWindowOpen still answers true after an Open unless the test has set the
        // flag itself.
        field.bus.Fire(Signals::UI::WindowOpenSignal{typeid(Presenter)});
        Frames(2);
    }

    // Members are built from top to bottom and destroyed in reverse. The clock must precede the
    // loop, the scheduler precede current, and views precede hud and questIcon; the service comes
    // after the fakes it calls, so it is gone before they are.
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
    fieldtest::Field field;
    engine::ViewTree views{"Map"};
    Models::TutorialDataModel model;
    TutorialServices services;
    std::shared_ptr<FeatureTutorialServices> feature = std::make_shared<FeatureTutorialServices>();
    FakeHud hud;
    FakeArrows arrows;
    Locations locations;
    std::string activeQuest;
    engine::ViewObject& questIcon = views.CreateRoot("Quest10003");
    std::unique_ptr<HardTutorialsService> service;
    engine::ScopedConnection refresh;
    std::string discovered;
    bool windowOpen = false;
    int refreshes = 0;
};

// Walks the whole energy bonus tutorial, including a window that must not advance it and a second
// trigger after completion.
TEST(FeatureTutorials, EnergyBonusLeadsFromTheFirstLackOfEnergyThroughTheShopToTheWheel) {
    FeatureScene scene;
    scene.Start();
    scene.Frames(5);
    // Five frames without the signal show that the end of loading alone does not start this
    // tutorial.
    EXPECT_EQ(scene.service->ActiveStepId(), "");
    scene.field.bus.Fire(Signals::UI::NotEnoughEnergySignal{});
    scene.Frames(3);
    ASSERT_EQ(scene.service->ActiveStepId(), "hard_energy_bonus_1");
    EXPECT_EQ(scene.hud.shadow, HudShadowType::EnergyBonusHardTutorial);
    EXPECT_EQ(scene.arrows.log, std::vector<std::string>{"show RaisedButton side 2"});
    scene.Open<UI::Windows::DailyTasks::DailyTasksWindowPresenter>();  // not the step's window
    EXPECT_EQ(scene.service->ActiveStepId(), "hard_energy_bonus_1");
    scene.Open<Shop::ShopWindowPresenter>();
    EXPECT_EQ(scene.hud.shadow, HudShadowType::None);
    EXPECT_EQ(scene.service->ActiveStepId(), "hard_energy_bonus_2");
    scene.Open<UI::Windows::EnergyBonus::BonusWheelWindowPresenter>();
    // Compares the whole log after the wheel opens: one arrow shown, the same arrow hidden once,
    // then the saved arrow cleared. Neither the wrong window nor the second step may add an entry.
    EXPECT_EQ(scene.arrows.log, (std::vector<std::string>{"show RaisedButton side 2", "hide RaisedButton", "hide saved 10501"}));
    scene.Frames(3);
    EXPECT_TRUE(scene.model.IsHardTutorialStepComplete(HardTutorialType::EnergyBonus));
    EXPECT_EQ(scene.service->ActiveStepId(), "");
    // Once is enough: another lack of energy starts nothing.
    scene.field.bus.Fire(Signals::UI::NotEnoughEnergySignal{});
    scene.Frames(3);
    EXPECT_EQ(scene.service->ActiveStepId(), "");
}

// The item and the closed windows are both needed for the start, and the refresh belongs to the
// end of the tutorial. The counter is therefore read once before the window opens and once after.
TEST(FeatureTutorials, DailyTasksStartsWithItsItemOnTheFieldAndRefreshesTheTasksOnceAfterwards) {
    FeatureScene scene;
    scene.field.configs.Add<ConfigsData::CollectableData>("50105");
    scene.Start();
    scene.Frames(3);
    EXPECT_EQ(scene.service->ActiveStepId(), "");
    scene.field.Place("50105", 1, 1);
    // Set before a frame runs with the item on the field; otherwise the tutorial could start
    // before the test has a window in its way.
    scene.windowOpen = true;  // waits for the windows to close
    scene.Frames(3);
    EXPECT_EQ(scene.service->ActiveStepId(), "");
    scene.windowOpen = false;
    scene.Frames(2);
    ASSERT_EQ(scene.service->ActiveStepId(), "hard_daily_tasks_1");
    EXPECT_EQ(scene.hud.shadow, HudShadowType::OpenDailyTasksHardTutorial);
    EXPECT_EQ(scene.refreshes, 0);
    scene.Open<UI::Windows::DailyTasks::DailyTasksWindowPresenter>();
    scene.Frames(3);
    // Exactly one. The three extra frames give a repeated refresh time to show up.
    EXPECT_EQ(scene.refreshes, 1);
    EXPECT_TRUE(scene.model.IsHardTutorialStepComplete(HardTutorialType::DailyTask));
}

// Readiness comes from the discovered id rather than from an item on the field: nothing is placed
// in this scene.
TEST(FeatureTutorials, OpenShopEndsOnAnyPurchaseOnceItsItemIsDiscovered) {
    FeatureScene scene;
    scene.Start();
    scene.Frames(3);
    EXPECT_EQ(scene.service->ActiveStepId(), "");
    scene.discovered = "50104";
    scene.Frames(2);
    ASSERT_EQ(scene.service->ActiveStepId(), "hard_market_1");
    scene.Open<Shop::ShopWindowPresenter>();
    ASSERT_EQ(scene.service->ActiveStepId(), "hard_market_2");
    // The signal is fired with default contents, so no particular product is named and the step
    // has to accept it as it is.
    scene.field.bus.Fire(Signals::Store::StorePurchaseSuccessSignal{});
    scene.Frames(3);
    EXPECT_EQ(scene.arrows.log.back(), "hide saved 50104");
    EXPECT_TRUE(scene.model.IsHardTutorialStepComplete(HardTutorialType::OpenShop));
}

// Tries each condition alone before both together: first the right quest with the location locked,
// then the open location with another quest. A start in either half would mean that one condition
// is not looked at.
TEST(FeatureTutorials, TheStoryQuestTutorialWaitsForTheSecondLocationAndItsQuest) {
    FeatureScene scene;
    scene.Start();
    scene.activeQuest = "10003";
    scene.Frames(3);
    EXPECT_EQ(scene.service->ActiveStepId(), "");  // location "2" is still locked
    scene.locations.secondLocked = false;
    scene.activeQuest = "10002";
    scene.Frames(3);
    EXPECT_EQ(scene.service->ActiveStepId(), "");  // not the quest it shows
    scene.activeQuest = "10003";
    scene.Frames(2);
    ASSERT_EQ(scene.service->ActiveStepId(), "hard_story_quest_1");
    EXPECT_EQ(scene.hud.shadow, HudShadowType::UseStoryQuestHardTutorial);
    EXPECT_EQ(scene.arrows.log, std::vector<std::string>{"show Quest10003 side 3"});
    // This tutorial ends on the quest popup signal, not on a WindowOpenSignal, which is why Open
    // is not used here.
    scene.field.bus.Fire(Signals::Quests::StoryQuestsShowPopupSignal{});
    scene.Frames(3);
    // As the last entry of the log, this also shows that no saved arrow is cleared after it.
    EXPECT_EQ(scene.arrows.log.back(), "hide Quest10003");
    EXPECT_EQ(scene.hud.shadow, HudShadowType::None);
    EXPECT_TRUE(scene.model.IsHardTutorialStepComplete(HardTutorialType::UseStoryQuest));
}

// Covers both steps: the window ends the first, and a reward ends the second only if its item
// belongs to the tutorial's list. The shadow has to be gone by the second step.
TEST(FeatureTutorials, OpenDiscoveriesEndsOnTheRewardOfOneOfTheItemsTheBookPointsAt) {
    FeatureScene scene;
    scene.field.configs.Add<ConfigsData::CollectableData>("50103");
    scene.Start();
    scene.Frames(3);
    EXPECT_EQ(scene.service->ActiveStepId(), "");
    scene.field.Place("50103", 1, 1);
    scene.Frames(2);
    ASSERT_EQ(scene.service->ActiveStepId(), "hard_discoveries_1");
    EXPECT_EQ(scene.hud.shadow, HudShadowType::OpenDiscoveriesHardTutorial);
    scene.Open<UI::Windows::Discoveries::DiscoveriesWindowPresenter>();
    ASSERT_EQ(scene.service->ActiveStepId(), "hard_discoveries_2");
    EXPECT_EQ(scene.hud.shadow, HudShadowType::None);
    scene.field.bus.Fire(Signals::Discoveries::DiscoveryRewardCollectedSignal{"60002"});  // not one of them
    scene.Frames(2);
    EXPECT_EQ(scene.service->ActiveStepId(), "hard_discoveries_2");
    scene.field.bus.Fire(Signals::Discoveries::DiscoveryRewardCollectedSignal{"50101"});
    scene.Frames(3);
    EXPECT_TRUE(scene.model.IsHardTutorialStepComplete(HardTutorialType::OpenDiscoveries));
    // Takes the last five entries and leaves those of the first step out. One reward, "50101", is
    // enough to clear the saved arrows of the five items, in this order.
    const std::vector<std::string> tail(scene.arrows.log.end() - 5, scene.arrows.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"hide saved 50001", "hide saved 50002", "hide saved 50101", "hide saved 50102",
                                              "hide saved 50103"}));
}

// Three cells matter: (0,0) holds an item that does not sell, while (1,0) and (2,0) hold sellable
// ones. firstCells lists them in that order, so its index equals x.
TEST(FeatureTutorials, MidasWaitsForTheFifthLocationAndEndsOnATapOnASellableItem) {
    FeatureScene scene;
    scene.field.configs.Add<ConfigsData::CollectableData>("50004");
    scene.field.configs.Add<ConfigsData::CollectableData>("50001");
    scene.field.Place("50001", 0, 0);
    scene.field.Place("50004", 1, 0);
    scene.field.Place("50004", 2, 0);
    for (int x = 0; x < 3; ++x) scene.locations.firstCells.push_back(Game::Map::CellCoordinates::FromArrayIndices(x, 0));
    scene.Start();
    scene.field.bus.Fire(Signals::Location::LocationPurchasedSignal{"2"});  // not the one it waits for
    scene.Frames(3);
    EXPECT_EQ(scene.service->ActiveStepId(), "");
    // The flag is cleared before the signal, so a listener that asks the provider gets an answer
    // that agrees with the purchase.
    scene.locations.fifthLocked = false;
    scene.field.bus.Fire(Signals::Location::LocationPurchasedSignal{"5"});
    scene.Frames(2);
    ASSERT_EQ(scene.service->ActiveStepId(), "hard_use_midas_1");
    EXPECT_EQ(scene.hud.shadow, HudShadowType::MidasHardTutorial);
    scene.Open<Game::MidasTouch::MidasTouchRulesWindowPresenter>();
    ASSERT_EQ(scene.service->ActiveStepId(), "hard_use_midas_2");
    scene.field.bus.Fire(Signals::MidasTouch::EnterMidasTouchModeSignal{});
    scene.Frames(3);
    ASSERT_EQ(scene.service->ActiveStepId(), "hard_use_midas_3");
    // Both sellable items get an arrow, the camera going to the first; the other item none.
    const std::string first = scene.field.provider.GetItemRuntimeIdAtCell(1, 0);
    const std::string second = scene.field.provider.GetItemRuntimeIdAtCell(2, 0);
    EXPECT_EQ(scene.arrows.onItems, (std::vector<std::string>{first, second}));
    // Searches instead of comparing the whole log, which also holds the entries of the first two
    // steps.
    EXPECT_NE(std::find(scene.arrows.log.begin(), scene.arrows.log.end(), "show item " + first + " camera"), scene.arrows.log.end());
    // A tap on an item that does not sell changes nothing; one on a sellable item ends the tutorial.
    scene.field.bus.Fire(Signals::Map::MapCellClickSignal{scene.locations.firstCells[0]});
    scene.Frames(2);
    EXPECT_EQ(scene.service->ActiveStepId(), "hard_use_midas_3");
    // Taps the sellable item that did not get the camera, so the step has to accept either one and
    // not just the first.
    scene.field.bus.Fire(Signals::Map::MapCellClickSignal{scene.locations.firstCells[2]});
    scene.Frames(3);
    EXPECT_TRUE(scene.model.IsHardTutorialStepComplete(HardTutorialType::UseMidas));
    EXPECT_EQ(scene.service->ActiveStepId(), "");
}

}  // namespace

// ---- the real HUD ----

// The HUD the game builds, with its presenter, the story quests panel started on one quest, and an
// input router over it: what each feature tutorial raises above the shadow is touched there with a
// finger, as a player would, and the window that touch asks for is opened.
struct RealHudScene {
    // Quest data with a single active quest, "10003", the one the story quest tutorial points at.
    // The panel builds its entry from this.
    struct Story final : Quests::IStoryQuestDataProvider {
        Story() {
            auto quest = std::make_shared<ConfigsData::Quests::StoryQuestData>();
            quest->QuestId = "10003";
            auto condition = std::make_shared<ConfigsData::Quests::MergeFiveQuestCondition>();
            // One event is required while GetQuestProgress answers 0, so the quest stays
            // unfinished for the life of the scene.
            condition->RequiredEventsCount = 1;
            quest->QuestCompletionConditions.push_back(condition);
            active.push_back(quest);
        }
        int GetQuestProgress(const std::string&) const override { return 0; }
        const std::vector<Quests::StoryQuestPtr>& LockedQuests() const override { return none; }
        const std::vector<Quests::StoryQuestPtr>& ActiveQuests() const override { return active; }
        std::vector<Quests::StoryQuestPtr> active, none;
    };
    // Remembers the element each arrow points at.
    struct Arrows final : Guidance::PointerArrow::IPointerArrowController {
        using Handle = Guidance::PointerArrow::PointerArrowHandle;
        Handle ShowOnMapItem(const std::string&, PointerArrowPosition, bool, float) override { return nullptr; }
        Handle ShowOnSceneObject(engine::ViewObject*, PointerArrowPosition, float, bool) override { return nullptr; }
        Handle ShowOnMapUIObject(engine::ViewObject*, PointerArrowPosition, bool, float, std::function<void()>) override { return nullptr; }
        Handle ShowOnUIObject(engine::ViewObject* target, PointerArrowPosition, float) override {
            // Kept for the touch later on and not cleared by anything here, so null means that no
            // UI arrow was asked for since the scene was built. The null handle returned leaves
            // the tutorial without an arrow to hide.
            pointedAt = target;
            return nullptr;
        }
        void SaveArrow(Handle, const std::string&) override {}
        void HideSavedArrow(const std::string&) override {}
        engine::ViewObject* pointedAt = nullptr;
    };

    // Builds in dependency order: the HUD view, its presenter and panel, then the tutorial
    // service, and last the input router. The tutorials reach the HUD through the proxy, which
    // exists before the presenter does.
    RealHudScene() : loop(clock), current(scheduler) {
        loop.Add(engine::FramePhase::Tweens, [this](const engine::FrameTime& t) { tweens.Update(t); });
        // The screen's layout, as a back end does before it draws (the reference size).
        loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) {
            std::vector<engine::ViewTree*> trees{&ui};
            // The screen and the reference size are both 720 by 1280, so positions need no scaling
            // between layout and touch.
            engine::ScreenLayout::PrepareFrame(trees, {720.0f, 1280.0f}, {720.0f, 1280.0f});
        });
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        for (std::type_index type : {std::type_index(typeid(Shop::ShopWindowPresenter)),
                                     std::type_index(typeid(UI::Windows::DailyTasks::DailyTasksWindowPresenter)),
                                     std::type_index(typeid(UI::Windows::Discoveries::DiscoveriesWindowPresenter)),
                                     std::type_index(typeid(Game::MidasTouch::MidasTouchRulesWindowPresenter))})
            Core::Ui::Factories::RememberPresenterType(type);
        {
            // The build scope closes with this block, before the HUD is made active. The view
            // pointer stays valid after it, because the object belongs to the ui tree and not to
            // the scope.
            engine::ViewBuildScope build;
            engine::ViewObject& root = ui.CreateRoot("HudView");
            root.AddComponent<engine::ui::Canvas>();
            Guidance::Hud::BuildHudView(root, UI::Panels::Quests::BuildStoryQuestsPanel);
            view = root.GetComponent<Guidance::Hud::HudView>();
        }
        view->Object().SetActive(true);
        // The window buttons need the bus to ask for their windows. Without it a tap would send no
        // ShowWindowSignal, and the touch helper would have nothing to open.
        for (auto* button : view->_windowButtons) button->SetSignalBus(&field.bus);
        Guidance::Hud::HudPresenter::Services hudServices;
        hudServices.SignalBus = &field.bus;
        hudServices.Proxy = proxy;
        // The service is created further down, after the presenter, so a call before that gets an
        // empty step id instead of going through a null pointer. The same holds once the
        // destructor has reset the service.
        hudServices.ActiveStepId = [this] { return service ? service->ActiveStepId() : std::string(); };
        presenter = std::make_unique<Guidance::Hud::HudPresenter>(view, std::make_shared<Guidance::Hud::HudModel>(), hudServices);
        // Initialize is run as a task of this scope. hudTasks is declared after the presenter and
        // so is destroyed before it.
        hudTasks.Spawn(presenter->Initialize());
        UI::Panels::Quests::StoryQuestsPanel::Services panel;
        panel.bus = &field.bus;
        panel.storyQuests = story;
        Panel().Initialize(panel);

        services.SignalBus = &field.bus;
        services.TutorialModel = &model;
        services.UploadTutorials = [] {};
        services.NoWindowOpen = [] { return true; };
        services.ItemsModelsCollection = &field.items;
        services.LocationDataProvider = &locations;
        // The panel shows quest "10003" from the start, but the tutorials see it as active only
        // after a case sets questActive. This keeps the story quest tutorial out of the other
        // cases. ItemAtCell and MidasSellable are not set, as no case here gets beyond
        // hard_use_midas_2.
        feature->StoryQuestActive = [this](const std::string& id) { return questActive && id == "10003"; };
        feature->StoryQuestIcon = [this](const std::string& id) -> engine::ViewObject* {
            auto* entry = Panel().GetQuestView(id);
            return entry != nullptr ? &entry->Object() : nullptr;
        };
        feature->Hud = [this] { return proxy.get(); };
        feature->Arrows = [this] { return &arrows; };
        feature->ItemDiscovered = [this](const std::string& id) { return discovered == id; };
        field.BuildEmpty(4, 4);
        std::vector<std::shared_ptr<IHardTutorial>> tutorials;
        AddFeatureTutorials(tutorials, services, feature);
        // The tutorial overlay goes into the map tree, which the router below is not given. Taps
        // are therefore resolved against the HUD alone.
        service = std::make_unique<HardTutorialsService>(services, tutorials, BuildTutorialOverlay(map));
        service->Initialize();
        asked = field.bus.Connect<Signals::UI::ShowWindowSignal>([this](const Signals::UI::ShowWindowSignal& s) {
            // Keeps the first window asked for and ignores later ones. Nothing resets it, so a
            // scene is good for one tap that opens a window.
            if (!requested) requested = s.WindowType;
        });
        router.AddTree(ui);
    }
    // Ends the service first, while the HUD, the field and the other members it works with are
    // still alive.
    ~RealHudScene() { service.reset(); }
    UI::Panels::Quests::StoryQuestsPanel& Panel() const { return *view->_storyQuestsPanel->GetComponent<UI::Panels::Quests::StoryQuestsPanel>(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(0.05);
            loop.Step();
        }
    }
    // A finger's tap at the centre of the element the arrow points at (the screen is the HUD's
    // reference size); the window it asks for opens.
    void TapWhatTheArrowPointsAt() {
        // A failed ASSERT leaves this helper, not the test that called it, so the caller's own
        // checks still run afterwards.
        ASSERT_NE(arrows.pointedAt, nullptr);
        std::vector<engine::ViewTree*> trees{&ui};
        // Lays the screen out again right before measuring, so the corners reflect changes made
        // since the last frame was rendered.
        engine::ScreenLayout::PrepareFrame(trees, {720.0f, 1280.0f}, {720.0f, 1280.0f});
        const auto corners = arrows.pointedAt->EnsureRectTransform().GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 200) and
        // (180, 260) give (140, 230).
        const engine::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        const engine::ViewObject* hit = router.Raycast(centre).object.Get();
        ASSERT_NE(hit, nullptr);
        // Asks the router beforehand what lies under the finger, so a shadow covering the element
        // is reported by name. Being an EXPECT, it lets the tap go ahead anyway.
        EXPECT_TRUE(hit->IsChildOf(*arrows.pointedAt)) << "the touch lands on " << hit->Name() << ", not on "
                                                       << arrows.pointedAt->Name();
        // A tap is a press and a release at the same point. Both are processed without a frame in
        // between, so the element cannot move away from the finger.
        for (auto action : {engine::PointerAction::Press, engine::PointerAction::Release}) {
            engine::PointerEvent e;
            e.kind = engine::PointerKind::Touch;
            e.action = action;
            e.position = centre;
            router.Process(e);
        }
        // Opens the window the tapped button asked for, not the one the test would like to see. A
        // button wired to another window therefore leaves the step waiting and the caller's check
        // fails. If no window was requested, nothing is opened.
        if (requested) field.bus.Fire(Signals::UI::WindowOpenSignal{*requested});
        Frames(3);
    }

    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
    engine::TweenManager tweens;
    fieldtest::Field field;
    engine::ViewTree ui{"Ui"};
    engine::ViewTree map{"Map"};
    engine::InputRouter router;
    Guidance::Hud::HudView* view = nullptr;
    std::shared_ptr<Guidance::Hud::HudPresenterProxy> proxy = std::make_shared<Guidance::Hud::HudPresenterProxy>();
    std::unique_ptr<Guidance::Hud::HudPresenter> presenter;
    engine::TaskScope hudTasks{"RealHudScene"};
    std::shared_ptr<Story> story = std::make_shared<Story>();
    Models::TutorialDataModel model;
    TutorialServices services;
    std::shared_ptr<FeatureTutorialServices> feature = std::make_shared<FeatureTutorialServices>();
    Arrows arrows;
    Locations locations;
    bool questActive = false;
    std::string discovered;
    std::optional<std::type_index> requested;
    engine::ScopedConnection asked;
    std::unique_ptr<HardTutorialsService> service;
};

// For every feature tutorial whose first step darkens the HUD: the element raised above the
// shadow is the one the arrow points at, a finger's touch on it reaches it, and what it opens is
// what the step waits for, so the tutorial goes on (a soft-lock otherwise: the step would wait
// behind a shadow that takes every other touch).
TEST(FeatureTutorialsOnTheRealHud, TheRaisedElementOfEachTutorialOpensWhatItsStepWaitsFor) {
    // One row of the table: how to make a tutorial ready, which tutorial and shadow must then
    // appear, and where it must stand after the tap.
    struct Case {
        const char* name;
        std::function<void(RealHudScene&)> ready;
        HardTutorialType type;
        HudShadowType shadow;
        std::string next;  // the step after the touch ("" when the tutorial ends with it)
    };
    // The Midas row fires the purchase signal and leaves fifthLocked set, so the start must follow
    // from the signal. The shop and energy bonus rows tap different raised elements, yet both
    // first steps wait for the shop window.
    const std::vector<Case> cases = {
        {"shop", [](RealHudScene& s) { s.discovered = "50104"; }, HardTutorialType::OpenShop,
         HudShadowType::OpenShopHardTutorial, "hard_market_2"},
        {"energy bonus", [](RealHudScene& s) { s.field.bus.Fire(Signals::UI::NotEnoughEnergySignal{}); },
         HardTutorialType::EnergyBonus, HudShadowType::EnergyBonusHardTutorial, "hard_energy_bonus_2"},
        {"midas", [](RealHudScene& s) { s.field.bus.Fire(Signals::Location::LocationPurchasedSignal{"5"}); },
         HardTutorialType::UseMidas, HudShadowType::MidasHardTutorial, "hard_use_midas_2"},
        {"discoveries",
         [](RealHudScene& s) {
             s.field.configs.Add<ConfigsData::CollectableData>("50103");
             s.field.Place("50103", 1, 1);
         },
         HardTutorialType::OpenDiscoveries, HudShadowType::OpenDiscoveriesHardTutorial, "hard_discoveries_2"},
        {"daily tasks",
         [](RealHudScene& s) {
             s.field.configs.Add<ConfigsData::CollectableData>("50105");
             s.field.Place("50105", 1, 1);
         },
         HardTutorialType::DailyTask, HudShadowType::OpenDailyTasksHardTutorial, ""},
        {"story quest",
         [](RealHudScene& s) {
             // Both conditions are set together before the next frame, as neither is enough alone.
             s.locations.secondLocked = false;
             s.questActive = true;
         },
         HardTutorialType::UseStoryQuest, HudShadowType::UseStoryQuestHardTutorial, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row, so no tutorial is complete yet, no window request is left over
        // and no arrow target remains from the row before.
        RealHudScene scene;
        scene.field.bus.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
        scene.Frames(3);
        // The tutorial is made ready after loading has finished and some frames have run, so it
        // has to be picked up while the game is already running.
        c.ready(scene);
        scene.Frames(3);
        ASSERT_NE(scene.service->ActiveTutorial(), nullptr);
        // Compares the type as well, since another tutorial starting in its place would also give
        // a non-null active one. A failed ASSERT here ends the whole test and skips the remaining
        // rows.
        ASSERT_EQ(scene.service->ActiveTutorial()->GetHardTutorialType(), c.type);
        // The shadow is up and exactly the group's element stands above it.
        ASSERT_TRUE(scene.view->_shadow->ActiveSelf());
        engine::ViewObject* raised = scene.proxy->GetObjectTransformAboveShadow(c.shadow);
        ASSERT_NE(raised, nullptr);
        // Raised means moved to the last child of the game HUD: siblings are drawn in order, so
        // the last one lies on top of the shadow.
        EXPECT_EQ(&scene.view->_gameHud->GetChild(scene.view->_gameHud->ChildCount() - 1), raised);
        ASSERT_NE(scene.arrows.pointedAt, nullptr);
        // The arrow may point at a part inside the raised element, so the test asks for a place in
        // its hierarchy and not for the same object.
        EXPECT_TRUE(scene.arrows.pointedAt->IsChildOf(*raised)) << scene.arrows.pointedAt->Name() << " under " << raised->Name();
        scene.TapWhatTheArrowPointsAt();
        EXPECT_EQ(scene.service->ActiveStepId(), c.next);
        // The shadow has to go after the first step even when the tutorial continues, because the
        // second step happens in a window.
        EXPECT_FALSE(scene.view->_shadow->ActiveSelf());
        if (c.next.empty()) EXPECT_TRUE(scene.model.IsHardTutorialStepComplete(c.type));
    }
}

// A step whose element cannot be touched (here: the Midas button hidden) lets the player go: the
// error is logged, the shadow goes, the tutorial ends as a failed step, and no window waits for its
// step any more.
TEST(FeatureTutorialsOnTheRealHud, AStepWhoseElementCannotBeTouchedEndsTheTutorialAndLiftsTheShadow) {
    RealHudScene scene;
    // The button is hidden before loading finishes, so the step already finds it inactive when it
    // starts. The proxy is used before a frame has run and must answer right after the scene is
    // built.
    scene.proxy->GetObjectTransformAboveShadow(HudShadowType::MidasHardTutorial)->SetActive(false);
    scene.field.bus.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    scene.Frames(3);
    // Capturing starts after the start-up frames, so the count below covers only what the purchase
    // sets off.
    engine::log::LogCapture log;
    scene.field.bus.Fire(Signals::Location::LocationPurchasedSignal{"5"});
    scene.Frames(3);
    EXPECT_EQ(log.Count(engine::log::Level::Error, "Tutorial step hard_use_midas_1 failed"), 1);
    EXPECT_FALSE(scene.view->_shadow->ActiveSelf());
    // Null here means that the step failed before it asked for a UI arrow, so none is left
    // pointing at a hidden button.
    EXPECT_EQ(scene.arrows.pointedAt, nullptr);
    EXPECT_EQ(scene.service->ActiveStepId(), "");
    // A failed step ends the tutorial without recording it as done, unlike the normal end.
    EXPECT_FALSE(scene.model.IsHardTutorialStepComplete(HardTutorialType::UseMidas));
}

// The hard tutorials start in this order when several are ready: the story quest before the
// start-up tutorial, the shop before the discoveries, the Midas Touch before the merge of five.
TEST(FeatureTutorials, TheHardTutorialsAreRegisteredInTheirStartOrder) {
    // Fills a place in the list for a tutorial that is not one of the feature tutorials. Its type
    // is what counts; it is never ready, and nothing here runs it.
    struct Stand final : BaseHardTutorial {
        Stand(engine::SignalBus& bus, HardTutorialType type) : BaseHardTutorial(bus, {}, type) {}
        bool IsReadyToStart() const override { return false; }
    };
    FeatureScene scene;
    std::vector<std::shared_ptr<IHardTutorial>> tutorials{std::make_shared<Stand>(scene.field.bus, HardTutorialType::Startup),
                                                          std::make_shared<Stand>(scene.field.bus, HardTutorialType::MergeFive)};
    // The list already holds two entries, so the feature tutorials have to be inserted around
    // them. Plain appending would leave Startup and MergeFive at the front, whereas the story
    // quest must come before Startup and three others between the two.
    AddFeatureTutorials(tutorials, scene.services, scene.feature);
    std::vector<HardTutorialType> order;
    for (const auto& tutorial : tutorials) order.push_back(tutorial->GetHardTutorialType());
    using T = HardTutorialType;
    // Compares the complete list, so a tutorial added twice or left out fails here just as a wrong
    // order does.
    EXPECT_EQ(order, (std::vector<T>{T::UseStoryQuest, T::Startup, T::OpenShop, T::OpenDiscoveries, T::UseMidas, T::MergeFive,
                                     T::EnergyBonus, T::DailyTask}));
}

// With nothing to sell on the open land the last Midas step cannot be done: it logs the error and
// the tutorial ends, so the mode's exit button (which waits for the Midas steps) comes back.
TEST(FeatureTutorials, TheMidasSaleStepWithNothingToSellLetsThePlayerLeaveTheMode) {
    FeatureScene scene;
    scene.field.configs.Add<ConfigsData::CollectableData>("50001");
    scene.field.Place("50001", 0, 0);
    // The one cell of the open land holds "50001", which MidasSellable refuses. The land is thus
    // not empty, but it has nothing to sell.
    scene.locations.firstCells.push_back(Game::Map::CellCoordinates::FromArrayIndices(0, 0));
    scene.Start();
    scene.locations.fifthLocked = false;
    scene.field.bus.Fire(Signals::Location::LocationPurchasedSignal{"5"});
    scene.Frames(2);
    scene.Open<Game::MidasTouch::MidasTouchRulesWindowPresenter>();
    // Placed just before the signal that leads into the sale step, so errors from the first two
    // steps would not be counted.
    engine::log::LogCapture log;
    scene.field.bus.Fire(Signals::MidasTouch::EnterMidasTouchModeSignal{});
    scene.Frames(3);
    EXPECT_EQ(log.Count(engine::log::Level::Error, "Tutorial step hard_use_midas_3 failed"), 1);
    // An empty step id shows that the tutorial has let go rather than waiting for a tap that
    // cannot come. The check below shows that it was not saved as complete.
    EXPECT_EQ(scene.service->ActiveStepId(), "");
    EXPECT_FALSE(scene.model.IsHardTutorialStepComplete(HardTutorialType::UseMidas));
}
