// The soft tutorials: the unlock and complete conditions, the step handlers' arrows and their
// cancellation when the button they point at turns inactive, and the controller's runs.

#include "app/signals/AppSignals.hpp"
#include "app/signals/LocationSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/ui/Button.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/FieldTestSupport.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/locations/LocationService.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/view/MapView.hpp"
#include "goals/requirements/RequirementTrackers.hpp"
#include "guidance/soft_tutorials/SoftTutorialController.hpp"
#include "app/signals/ShopSignals.hpp"
#include "features/drones/DroneService.hpp"
#include "features/fireflies/FirefliesService.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <iostream>

#include <map>
#include <typeindex>

namespace {

using namespace Tutorial::SoftTutorial;
namespace Cfg = ConfigsData::Tutorial;
using Game::Map::CellCoordinates;

// ---- fakes ----------------------------------------------------------------------------------------

class FakeLocations final : public Game::Map::Locations::ILocationDataProvider {
public:
    // Location id to its cells, filled by the tests. The map keeps ids sorted, which fixes the
    // order of GetLocationIds and of the cell lookup.
    std::map<std::string, std::vector<CellCoordinates>> cells;
    std::vector<std::string> GetLocationIds() const override {
        std::vector<std::string> ids;
        for (const auto& [id, _] : cells) ids.push_back(id);
        return ids;
    }
    // Cells are compared by their array indices. A cell listed under two ids would answer with the
    // smaller id, and one listed nowhere answers with an empty id.
    std::string GetLocationIdForCell(const CellCoordinates& cell) const override {
        for (const auto& [id, list] : cells)
            for (const auto& c : list)
                if (c.ArrayIndices == cell.ArrayIndices) return id;
        return {};
    }
    // The lock and purchase answers ignore the id: whatever location a test names counts as open
    // and bought.
    bool LocationLocked(const std::string&) const override { return false; }
    bool LocationPurchased(const std::string&) const override { return true; }
    bool LocationAvailableForPurchase(const std::string&) const override { return false; }
    bool LocationLockedByLevel(const std::string&) const override { return false; }
    bool LocationLockedByObject(const std::string&) const override { return false; }
    int GetLocationUnlockLevel(const std::string&) const override { return 0; }
    int GetLocationUnlockPrice(const std::string&) const override { return 0; }
    std::string GetLocationUnlockObject(const std::string&) const override { return {}; }
    // An unknown id gives nullopt, which a caller can tell apart from a known location with an
    // empty cell list.
    std::optional<std::vector<CellCoordinates>> GetCellCoordinatesForLocation(const std::string& id) const override {
        const auto it = cells.find(id);
        if (it == cells.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::string> GetNextUnlockableLocation() const override { return std::nullopt; }
    const ConfigsData::LocationData* GetLocationData(const std::string&) const override { return nullptr; }
};

// An item's view: an object in the tree that stands for the item with its runtime id.
class FakePresenter final : public Game::Map::MapItems::BaseMapItemPresenter {
public:
    // Written directly by the fixture's Item(), as Initialize does nothing here. The accessors
    // hand out references to these fields, so they stay valid as long as the component does.
    std::string design, runtime;
    std::shared_ptr<Game::Map::MapItems::BaseMapItemModel> model;
    void Reset() override {}
    const std::string& DesignModelId() const override { return design; }
    const std::string& RuntimeId() const override { return runtime; }
    void Initialize(std::shared_ptr<Game::Map::MapItems::BaseMapItemModel>) override {}
    void SetInteractable(bool) override {}
    void SetTargetPosition(const CellCoordinates&) override {}
    void TouchMapItem() override {}
    void PlayCreateAnimation() override {}
    Game::Map::View::ItemMovementComponent* Movement() const override { return nullptr; }
    const std::shared_ptr<Game::Map::MapItems::BaseMapItemModel>& Model() const override { return model; }
};

// Finds views by runtime id. The pointers are not owned: the components belong to the map tree, so
// entries must go before their objects are destroyed, as Reset() does.
class FakeViews final : public Game::Map::View::IMapItemsCollectionService {
public:
    std::map<std::string, FakePresenter*> views;
    Game::Map::MapItems::BaseMapItemPresenter* GetMapItem(const std::string& runtimeId) const override {
        const auto it = views.find(runtimeId);
        return it == views.end() ? nullptr : it->second;
    }
};

// Built from array indices, the same value FakeLocations compares, so Cell(0, 2) in a signal
// matches Cell(0, 2) in a location's list.
CellCoordinates Cell(int x, int y) { return CellCoordinates::FromArrayIndices(x, y); }

// Builds a tutorial in memory with one step for each given condition, in the same order. The
// handlers refer back to the returned data, so tests keep it in a variable that outlives them.
SoftTutorialData Tutorial(std::string id, std::vector<std::shared_ptr<Cfg::SoftTutorialStepCompleteCondition>> steps,
                          std::shared_ptr<Cfg::SoftTutorialUnlockCondition> unlock = nullptr,
                          std::shared_ptr<Cfg::SoftTutorialCompleteCondition> complete = nullptr) {
    SoftTutorialData data;
    data.Id = std::move(id);
    for (auto& step : steps) {
        SoftTutorialStep s;
        s.ArrowPosition = PointerArrowPosition::Bottom;
        s.StepCompleteCondition = std::move(step);
        data.TutorialSteps.push_back(std::move(s));
    }
    data.UnlockCondition = std::move(unlock);
    // Without a condition of its own a tutorial ends by finishing its steps, with the pass count
    // left at the config type's default.
    data.CompleteCondition = complete ? std::move(complete) : std::make_shared<Cfg::FinishAllStepsSoftTutorialCompleteCondition>();
    return data;
}

// Fills a new condition inside an expression, so it can stand in a table row or an argument list.
// The caller has to name T, which can't be deduced from a lambda; a lambda taking `auto&` then
// receives the concrete type.
template <typename T, typename... Members>
std::shared_ptr<T> Make(std::function<void(T&)> fill) {
    auto made = std::make_shared<T>();
    fill(*made);
    return made;
}

// Capturing `path` by reference is enough, because Make runs the lambda before it returns and
// keeps nothing of it.
std::shared_ptr<Cfg::ClickOnUIButtonSoftTutorialStepCompleteCondition> UiButton(std::string path) {
    return Make<Cfg::ClickOnUIButtonSoftTutorialStepCompleteCondition>([&](auto& c) { c.ObjectPath = path; });
}
std::shared_ptr<Cfg::ClickOnMapItemSoftTutorialStepCompleteCondition> MapItem(std::string design) {
    return Make<Cfg::ClickOnMapItemSoftTutorialStepCompleteCondition>([&](auto& c) { c.MapItemId = design; });
}

// Holds the live list and raises the interface's own events, so a handler can be driven both by
// what it reads at its start and by what it hears later.
class FakeFireflies final : public Game::Fireflies::IFirefliesService {
public:
    const std::vector<Game::Fireflies::FireflyPtr>& Fireflies() const override { return live; }
    // A firefly with a view named `name`, flying (announced to the listeners).
    Game::Fireflies::FireflyPtr Spawn(engine::ViewTree& tree, const std::string& name) {
        auto view = std::make_shared<Game::Fireflies::FireflyView>(tree.CreateRoot(name), false);
        auto firefly = std::make_shared<Game::Fireflies::FireflyController>(view, Game::Fireflies::FireflyModel{},
                                                                            Game::Fireflies::FireflyController::Services{});
        // Joins the list before the event goes out, so a listener that reads Fireflies() in its
        // callback already finds the new one.
        live.push_back(firefly);
        NewFireflyCreateEvent.Raise(firefly);
        return firefly;
    }
    // Leaves the list before the event, so listeners see it gone. Pass a pointer of your own, not
    // a reference to an element of `live`: the erase moves the elements while it still compares
    // with the argument.
    void End(const Game::Fireflies::FireflyPtr& firefly) {
        std::erase(live, firefly);
        FireflyLifeEndEvent.Raise(firefly);
    }
    std::vector<Game::Fireflies::FireflyPtr> live;
};

// Raises no event when `drones` changes. Tests edit the list directly, so a handler learns of a
// change by looking at the list again.
class FakeDrones final : public Game::Drones::IDroneService {
public:
    const std::vector<Game::Drones::DronePtr>& FieldDrones() const override { return drones; }
    void SetItemsToUiDrone(const std::vector<Models::DroneRewardItem>&) override {}
    void CreateFieldDroneWithItem(Models::DroneRewardItem, Game::Map::SpawnItemPlacement) override {}
    void SwitchToFieldDrone() override {}
    std::vector<Game::Drones::DronePtr> drones;
};

// The world the handlers see: a small field with its items and their views, a UI tree with a
// button, the requirement engine, a frame clock and the arrows' book.
class SoftTutorialsTest : public ::testing::Test {
protected:
    // Makes this scheduler the current one for the fixture's life. `current_` is declared right
    // after `scheduler_`, so it is built from a finished scheduler and released before that
    // scheduler goes.
    SoftTutorialsTest() : current_(scheduler_) {
        field_.BuildEmpty(6, 3);
        auto& hud = ui_.CreateRoot("Hud");
        button_ = &hud.CreateChild("QuestsButton").AddComponent<engine::ui::Button>();
        trackers_ = Requirements::Trackers::CreateTrackers(
            {field_.bus, [] { return 1; }, &tutorial_, &story_, nullptr, &field_.time});
        // Trackers without a start-up step give null from the cast and are skipped. The rest are
        // initialized before the requirement service is built over them.
        for (auto& tracker : trackers_)
            if (auto* init = dynamic_cast<engine::di::IInitializable*>(tracker.get())) init->Initialize();
        requirements_ = std::make_unique<Requirements::Service::RequirementsService>(trackers_);
        services_.SignalBus = &field_.bus;
        services_.TutorialModel = &tutorial_;
        // Stores a copy of the list at the moment of the upload, so an earlier entry keeps its
        // progress and flag when the model moves on: uploads_[0] still reads incomplete after the
        // tutorial completes.
        services_.UploadTutorials = [this] { uploads_.push_back(tutorial_.SoftTutorialSteps()); };
        // No item types by default; the out-of-energy test puts its own table in before it creates
        // its handler.
        services_.ItemTypes = [] { return nullptr; };
        services_.Requirements = requirements_.get();
        services_.ItemsModelsCollection = &field_.items;
        services_.MapItemsCollection = &views_;
        services_.FieldDataProvider = &field_.provider;
        services_.LocationDataProvider = &locations_;
        services_.WorkerDataProvider = &field_.workerData;
        services_.Arrows = &arrows_;
        services_.Fireflies = &fireflies_;
        services_.Drones = &drones_;
        // Looks the view up by the model's address and gives null for a drone no test registered.
        services_.DroneView = [this](const Models::DroneModel& drone) -> engine::ViewObject* {
            const auto it = droneViews_.find(&drone);
            return it == droneViews_.end() ? nullptr : it->second;
        };
        // The type `int` stands in for the shop window, so closing `typeid(int)` counts as the
        // shop closing and closing `typeid(double)` as another window's.
        services_.IsShopWindow = [](std::type_index type) { return type == std::type_index(typeid(int)); };
        // Looks through the UI roots in order. A match that is inactive, itself or through a
        // parent, does not end the search: a later root may still hold an active object on the
        // same path.
        services_.FindActiveObject = [this](const std::string& path) -> engine::ViewObject* {
            for (std::size_t i = 0; i < ui_.RootCount(); ++i) {
                engine::ViewObject* found = ui_.GetRoot(i).Find(path);
                if (found && found->ActiveInHierarchy()) return found;
            }
            return nullptr;
        };
    }
    // The service goes first, as it was built over the trackers; then the trackers that need it
    // are disposed while the bus and the models they were given still exist.
    ~SoftTutorialsTest() override {
        requirements_->Dispose();
        for (auto& tracker : trackers_)
            if (auto* d = dynamic_cast<engine::di::IDisposable*>(tracker.get())) d->Dispose();
    }

    // An empty field: no items, no views.
    void Reset() {
        // The ids are copied out first, because removing a model changes the collection this loop
        // would otherwise be walking.
        std::vector<std::string> ids;
        for (const auto& item : field_.items.Items()) ids.push_back(item->RuntimeId());
        for (const auto& id : ids) field_.items.RemoveItemModel(id);
        // The lookup is emptied before the objects go, or it would keep pointers to destroyed
        // presenters.
        views_.views.clear();
        // Walking by a rising index relies on Destroy leaving the child in its place until
        // FlushDestroyed; if children left at once, the loop would skip over some.
        for (std::size_t i = 0; i < itemsRoot_.ChildCount(); ++i) itemsRoot_.GetChild(i).Destroy();
        map_.FlushDestroyed();
        field_.BuildEmpty(6, 3);
    }
    // Places an item and gives it a view.
    std::shared_ptr<Game::Map::MapItems::BaseMapItemModel> Item(const std::string& design, int x, int y) {
        // The design's config has to be right before this call where a test depends on it, such as
        // an obstacle's number of states.
        auto model = field_.Place(design, x, y);
        // The name carries design and cell, as in "A1@0,0", so the arrow checks can tell two items
        // of one design apart.
        auto& object = itemsRoot_.CreateChild(design + "@" + std::to_string(x) + "," + std::to_string(y));
        auto& presenter = object.AddComponent<FakePresenter>();
        presenter.design = design;
        presenter.runtime = model->RuntimeId();
        presenter.model = model;
        // Links the model's runtime id to the view, the way from an item in the field to the
        // object its arrow points at.
        views_.views[model->RuntimeId()] = &presenter;
        return model;
    }
    // Advances the time before it runs the scheduler, so tasks see the new time. At the default
    // 0.05 s, 4 frames make 200 ms and 20 make a second; the waits in the tests are counted from
    // that.
    void Frames(int count, double seconds = 0.05) {
        for (int i = 0; i < count; ++i) {
            now_ += seconds;
            engine::FrameTime t;
            t.time = t.unscaledTime = now_;
            t.deltaTime = t.unscaledDeltaTime = static_cast<float>(seconds);
            t.frameCount = ++frame_;
            scheduler_.RunFrame(t);
        }
    }
    // Keeps the registry's own order. Tests compare whole lists, so an extra arrow, a missing one
    // or a changed order fails.
    std::vector<std::string> ArrowTargets() const {
        std::vector<std::string> out;
        for (const auto& a : arrows_.Arrows()) out.push_back(a.TargetName);
        return out;
    }

    // Declared first so that it is destroyed last, after the members whose tasks may still be held
    // in it.
    engine::Scheduler scheduler_;
    engine::Scheduler::ScopedCurrent current_;
    double now_ = 0.0;
    std::uint64_t frame_ = 0;
    fieldtest::Field field_;
    Models::TutorialDataModel tutorial_;
    Models::StoryQuestsProgressDataModel story_;
    FakeLocations locations_;
    FakeViews views_;
    engine::ViewTree ui_{"Ui"};
    engine::ViewTree map_{"Map"};
    // A reference into `map_`, so it has to stay declared after that tree.
    engine::ViewObject& itemsRoot_ = map_.CreateRoot("Items");
    engine::ui::Button* button_ = nullptr;
    // Reads `now_` through the fixture, so the arrows' time moves with Frames().
    ArrowRegistry arrows_{[this] { return now_; }};
    std::vector<std::shared_ptr<Requirements::Trackers::IRequirementTracker>> trackers_;
    std::unique_ptr<Requirements::Service::RequirementsService> requirements_;
    // Holds plain pointers to the other members. Tests that replace an entry do it before they
    // create the handler or call Begin().
    SoftTutorialServices services_;
    std::vector<std::vector<Models::SoftTutorialInfo>> uploads_;
    FakeFireflies fireflies_;
    FakeDrones drones_;
    // Keyed by address, so a model has to stay alive while its entry is in use.
    std::map<const Models::DroneModel*, engine::ViewObject*> droneViews_;
};

// ---- unlock conditions ----------------------------------------------------------------------------

TEST_F(SoftTutorialsTest, UnlockConditionsReportOnTheFirstMatchingEventOnly) {
    // Builds quest data with just the id, the value the unlock condition names.
    auto quest = [](std::string id) {
        auto data = std::make_shared<ConfigsData::Quests::StoryQuestData>();
        data->QuestId = std::move(id);
        return Signals::Quests::StoryQuestCompletedSignal{data};
    };
    // `other` is a near miss and `match` the awaited event. "Soft_firs" is one letter short of
    // "Soft_first", so a handler that compared beginnings instead of whole ids would be caught.
    struct Case {
        std::string name;
        std::shared_ptr<Cfg::SoftTutorialUnlockCondition> condition;
        std::function<void()> other, match;
    };
    auto& bus = field_.bus;
    using Signals::Tutorial::TutorialStepCompleteSignal;
    const Case cases[] = {
        {"hard tutorial step", Make<Cfg::HardTutorialStepCompleteUnlockCondition>([](auto& c) { c.StepId = "hard_merge3_2"; }),
         [&] { bus.Fire(TutorialStepCompleteSignal{"hard_merge3_1"}); }, [&] { bus.Fire(TutorialStepCompleteSignal{"hard_merge3_2"}); }},
        {"another soft tutorial's end", Make<Cfg::HardTutorialStepCompleteUnlockCondition>([](auto& c) { c.StepId = "Soft_first"; }),
         [&] { bus.Fire(TutorialStepCompleteSignal{"Soft_firs"}); }, [&] { bus.Fire(TutorialStepCompleteSignal{"Soft_first"}); }},
        {"location bought", Make<Cfg::PurchaseLocationSoftTutorialUnlockCondition>([](auto& c) { c.LocationId = "2"; }),
         [&] { bus.Fire(Signals::Location::LocationPurchasedSignal{"3"}); },
         [&] { bus.Fire(Signals::Location::LocationPurchasedSignal{"2"}); }},
        {"item collected", Make<Cfg::CollectItemSoftTutorialUnlockCondition>([](auto& c) { c.ItemDesignId = "60001"; }),
         [&] { bus.Fire(Signals::MapItems::ItemCollectedSignal{"60002"}); },
         [&] { bus.Fire(Signals::MapItems::ItemCollectedSignal{"60001"}); }},
        {"story quest completed", Make<Cfg::StoryQuestCompleteUnlockCondition>([](auto& c) { c.QuestId = "10001"; }),
         [&] { bus.Fire(quest("10002")); }, [&] { bus.Fire(quest("10001")); }},
        // Fireflies already flying do not count: only one created after the start.
        {"firefly created", std::make_shared<Cfg::FireflySoftTutorialUnlockCondition>(),
         [&] { fireflies_.FireflyLifeEndEvent.Raise(nullptr); }, [&] { fireflies_.NewFireflyCreateEvent.Raise(nullptr); }},
    };
    for (const auto& c : cases) {
        // Declared before the handler and so destroyed after it. The check on h.TutorialData below
        // shows that the handler keeps a pointer to this object and not a copy.
        SoftTutorialData data = Tutorial("t", {MapItem("A1")}, c.condition);
        auto handler = CreateUnlockHandler(data, services_);
        ASSERT_TRUE(handler) << c.name;
        int unlocked = 0;
        // Set before Start(), because a goal already met is reported from inside Start().
        handler->TutorialUnlocked = [&](SoftTutorialUnlockConditionHandler& h) {
            ++unlocked;
            EXPECT_EQ(h.TutorialData, &data);
        };
        handler->Start();
        c.other();
        EXPECT_EQ(unlocked, 0) << c.name;
        // The event comes twice on purpose: a handler still listening after its report would raise
        // the count to 2.
        c.match();
        c.match();
        EXPECT_EQ(unlocked, 1) << c.name;
    }
}

TEST_F(SoftTutorialsTest, GoalsMetBeforeTheStartUnlockAtOnce) {
    // Activated first and then completed, so the entry exists when it is marked complete; a
    // tutorial that is just activated is the contrasting row further down.
    tutorial_.ActivateSoftTutorial("first");
    tutorial_.CompleteSoftTutorial("first");
    tutorial_.CompleteHardTutorial(Models::TutorialDataModel::HardTutorialType::Startup);
    story_.AddCompletedQuest("10001");
    struct Case {
        std::string name;
        std::shared_ptr<Cfg::SoftTutorialUnlockCondition> condition;
        bool met;
    };
    // A soft tutorial is named by "Soft_" and its id, so "Soft_first" asks about the entry
    // "first". The other step ids belong to hard tutorials and stay unmet, whether or not their
    // tutorial is complete.
    const Case cases[] = {
        {"a completed soft tutorial", Make<Cfg::HardTutorialStepCompleteUnlockCondition>([](auto& c) { c.StepId = "Soft_first"; }), true},
        // A single step is only met by its event (a returning player is not shown tutorials
        // that follow the start-up steps).
        {"a step of a completed hard tutorial",
         Make<Cfg::HardTutorialStepCompleteUnlockCondition>([](auto& c) { c.StepId = "hard_building_generation_1"; }), false},
        {"a step of a hard tutorial not complete",
         Make<Cfg::HardTutorialStepCompleteUnlockCondition>([](auto& c) { c.StepId = "hard_merge5_1"; }), false},
        {"a soft tutorial only unlocked", Make<Cfg::HardTutorialStepCompleteUnlockCondition>([](auto& c) { c.StepId = "Soft_other"; }),
         false},
        {"a completed story quest", Make<Cfg::StoryQuestCompleteUnlockCondition>([](auto& c) { c.QuestId = "10001"; }), true},
    };
    // Unlocked but not completed. It may come after the table is built, since the rows hold just
    // ids and nothing reads the model before Start().
    tutorial_.ActivateSoftTutorial("other");
    for (const auto& c : cases) {
        SoftTutorialData data = Tutorial("t", {MapItem("A1")}, c.condition);
        auto handler = CreateUnlockHandler(data, services_);
        bool unlocked = false;
        handler->TutorialUnlocked = [&](SoftTutorialUnlockConditionHandler&) { unlocked = true; };
        // No event follows, so a met goal has to be reported before Start() returns.
        handler->Start();
        EXPECT_EQ(unlocked, c.met) << c.name;
    }
}

// The same signal is fired three times while the conditions fall into place one by one. This also
// shows that a refused signal leaves the handler listening.
TEST_F(SoftTutorialsTest, OutOfEnergyWaitsForTheEnergyBonusTutorialAndAReadyCollectable) {
    SoftTutorialData data =
        Tutorial("energy", {MapItem("A1")}, Make<Cfg::OutOfEnergySoftTutorialUnlockCondition>([](auto& c) { c.EnergyCollectionId = "6000"; }));
    ConfigsData::ItemTypesConfig types;
    // Ties the collection id "6000" in the condition to the designs E1 and E2; an E2 on the field
    // is what makes the collection ready.
    types.ItemTypes.push_back({"6000", "CHAIN_ENERGY", {"E1", "E2"}});
    // Captures the local table by reference, which holds because `types` is declared before the
    // handler and outlives it.
    services_.ItemTypes = [&types] { return &types; };
    // The config is registered and marked collectable before Item() places an E2, so the item is
    // ready from its first moment.
    auto energy = field_.configs.Add<ConfigsData::CollectableData>("E2");
    energy->Collectable = true;
    auto handler = CreateUnlockHandler(data, services_);
    int unlocked = 0;
    handler->TutorialUnlocked = [&](SoftTutorialUnlockConditionHandler&) { ++unlocked; };
    handler->Start();
    field_.bus.Fire(Signals::UI::NotEnoughEnergySignal{});
    EXPECT_EQ(unlocked, 0);  // nothing ready on the field
    Item("E2", 1, 1);
    field_.bus.Fire(Signals::UI::NotEnoughEnergySignal{});
    EXPECT_EQ(unlocked, 0);  // the energy-bonus tutorial is not behind the player
    // With the item already on the field, this was the last condition in the way, and the next
    // signal unlocks.
    tutorial_.CompleteHardTutorial(Models::TutorialDataModel::HardTutorialType::EnergyBonus);
    field_.bus.Fire(Signals::UI::NotEnoughEnergySignal{});
    EXPECT_EQ(unlocked, 1);
}

TEST_F(SoftTutorialsTest, UnknownConditionKindsAndMissingServicesMakeNoHandler) {
    // Has to exist before the handlers are asked for, since the messages are counted from what it
    // catches.
    engine::log::LogCapture capture;
    // Uses the base classes themselves as conditions, kinds for which no handler exists. Each
    // factory has to answer null and log the type's name once.
    SoftTutorialData data = Tutorial("t", {std::make_shared<Cfg::SoftTutorialStepCompleteCondition>()},
                                     std::make_shared<Cfg::SoftTutorialUnlockCondition>(),
                                     std::make_shared<Cfg::SoftTutorialCompleteCondition>());
    EXPECT_EQ(CreateUnlockHandler(data, services_), nullptr);
    EXPECT_EQ(CreateStepHandler(data, data.TutorialSteps[0], services_), nullptr);
    EXPECT_EQ(CreateCompleteHandler(data, services_), nullptr);
    EXPECT_EQ(capture.Count("Unknown tutorial condition type ConfigsData.Tutorial.SoftTutorialUnlockCondition"), 1);
    EXPECT_EQ(capture.Count("Unknown tutorial condition type ConfigsData.Tutorial.SoftTutorialStepCompleteCondition"), 1);
    EXPECT_EQ(capture.Count("Unknown tutorial condition type ConfigsData.Tutorial.SoftTutorialCompleteCondition"), 1);
    // A scene without fireflies or drones runs no tutorial of theirs.
    services_.Fireflies = nullptr;
    // Taken away together, then asked for separately: the unlock condition needs the fireflies and
    // the step needs the drones, so each missing service has to give its own message.
    services_.Drones = nullptr;
    SoftTutorialData flying = Tutorial("f", {std::make_shared<Cfg::ClickOnDroneCompleteCondition>()},
                                       std::make_shared<Cfg::FireflySoftTutorialUnlockCondition>());
    EXPECT_EQ(CreateUnlockHandler(flying, services_), nullptr);
    EXPECT_EQ(CreateStepHandler(flying, flying.TutorialSteps[0], services_), nullptr);
    EXPECT_EQ(capture.Count("needs the fireflies"), 1);
    EXPECT_EQ(capture.Count("needs the drones"), 1);
}

// ---- complete conditions --------------------------------------------------------------------------

TEST_F(SoftTutorialsTest, FinishAllStepsCompletesOnThePassThatReachesItsCount) {
    struct Case {
        int times;
        std::vector<bool> passes;  // the answer after each pass
        int progress;              // the saved progress at the end
    };
    // Counts 0 and 1 both complete on the first pass and save no progress. A count of 3 answers
    // false at progress 1 and 2, then true at 3.
    const Case cases[] = {{0, {true}, 0}, {1, {true}, 0}, {3, {false, false, true}, 3}};
    for (const auto& c : cases) {
        // Gives each row its own id, as the rows share one tutorial model and a used id would
        // bring its saved progress along.
        const std::string id = "finish" + std::to_string(c.times);
        SoftTutorialData data = Tutorial(id, {MapItem("A1")}, nullptr,
                                         Make<Cfg::FinishAllStepsSoftTutorialCompleteCondition>([&](auto& f) { f.CompleteTimesNum = c.times; }));
        tutorial_.ActivateSoftTutorial(id);
        auto handler = CreateCompleteHandler(data, services_);
        std::vector<std::string> events;
        // Writes down the progress read from the model at the moment of the report, so the value
        // has to be saved before the callback runs.
        handler->ChangeProgress = [&](SoftTutorialCompleteConditionHandler&) {
            events.push_back("progress " + std::to_string(tutorial_.GetSoftTutorialProgress(id)));
        };
        handler->TutorialComplete = [&](SoftTutorialCompleteConditionHandler&) { events.push_back("complete"); };
        // Feeds the same list as the two callbacks, which makes the order between the bus signal
        // and the reports visible.
        auto signal = field_.bus.Connect<Signals::Tutorial::TutorialStepCompleteSignal>(
            [&](const Signals::Tutorial::TutorialStepCompleteSignal& s) { events.push_back(s.StepId); });
        std::vector<bool> answers;
        for (std::size_t i = 0; i < c.passes.size(); ++i) answers.push_back(handler->TryCompleteAfterAllSteps());
        EXPECT_EQ(answers, c.passes) << c.times;
        EXPECT_EQ(tutorial_.GetSoftTutorialProgress(id), c.progress) << c.times;
        std::vector<std::string> expected;
        // For a count of 3 this expects "progress 1", "progress 2", "Soft_finish3", "complete".
        // The last pass saves progress 3 but reports completion in place of a progress change.
        for (int p = 1; p < c.times; ++p) expected.push_back("progress " + std::to_string(p));
        expected.push_back("Soft_" + id);  // the signal comes before the report
        expected.push_back("complete");
        EXPECT_EQ(events, expected) << c.times;
    }
}

TEST_F(SoftTutorialsTest, RemoveAllObstaclesCompletesWhenTheLastOneStandsAtItsLastState) {
    using ConfigsData::ObstacleData;
    auto rock = field_.configs.Add<ObstacleData>("ROCK");
    // Two states, numbered 0 and 1, so the last one is 1, the value `last` sets. WIDE has a single
    // state and therefore stands at its last one as soon as it is placed.
    rock->ObstacleStates.resize(2);
    auto wide = field_.configs.Add<ObstacleData>("WIDE", 2, 1);
    wide->ObstacleStates.resize(1);
    field_.configs.Add<ObstacleData>("OTHER")->ObstacleStates.resize(1);
    // For obstacles with two states, such as ROCK. The cast result is used unchecked, so the model
    // passed in must be an obstacle.
    auto last = [](auto model) { std::dynamic_pointer_cast<Game::Map::MapItems::ObstacleItemModel>(model)->SetObstacleState(1); };
    struct Case {
        std::string name, design;
        std::function<void()> place;
        bool complete;
    };
    // Completion takes exactly one obstacle of the design in the location, standing at its last
    // state. That one is still on the field when the question is asked, so zero is no completion
    // either.
    const Case cases[] = {
        {"one at its last state", "ROCK", [&] { last(Item("ROCK", 0, 0)); }, true},
        {"one not at its last state", "ROCK", [&] { Item("ROCK", 0, 0); }, false},
        {"two at their last state", "ROCK", [&] { last(Item("ROCK", 0, 0)); last(Item("ROCK", 2, 0)); }, false},
        {"none left (another obstacle is there)", "ROCK", [&] { Item("OTHER", 0, 0); }, false},
        {"one outside the location does not count", "ROCK", [&] { last(Item("ROCK", 0, 0)); last(Item("ROCK", 0, 2)); }, true},
        {"one covering two cells is one", "WIDE", [&] { Item("WIDE", 0, 0); }, true},
    };
    // The first four cells of row 0. A ROCK at (0, 2) is outside, and WIDE at (0, 0) covers two of
    // these cells, so a count by cells would find it twice.
    locations_.cells["1"] = {Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(3, 0)};
    for (const auto& c : cases) {
        // Each row begins on an empty field, or the obstacles of the row before would be counted
        // too.
        Reset();
        c.place();
        SoftTutorialData data = Tutorial("rocks", {MapItem("A1")}, nullptr, Make<Cfg::RemoveAllObstaclesSoftTutorialCompleteCondition>([&](auto& r) {
                                             r.ObstacleId = c.design;
                                             r.LocationId = "1";
                                         }));
        auto handler = CreateCompleteHandler(data, services_);
        bool completed = false;
        handler->TutorialComplete = [&](SoftTutorialCompleteConditionHandler&) { completed = true; };
        // The returned answer and the callback have to agree: a caller may act on either.
        EXPECT_EQ(handler->TryCompleteAfterAllSteps(), c.complete) << c.name;
        EXPECT_EQ(completed, c.complete) << c.name;
    }
}

// ---- step handlers --------------------------------------------------------------------------------

struct StepRun {
    // Owns the handler whose callbacks count into the two fields below. Once Wire() has run, a
    // StepRun must not be moved or copied from, because those callbacks refer to it where it
    // stands.
    std::unique_ptr<SoftTutorialStepHandler> handler;
    int completed = 0, canceled = 0;
};

class StepHandlersTest : public SoftTutorialsTest {
protected:
    // The handler is made from references into `data`, so the caller's variable has to outlive the
    // run; a temporary would not do.
    StepRun Start(const SoftTutorialData& data, int step = 0) {
        StepRun run;
        run.handler = CreateStepHandler(data, data.TutorialSteps[static_cast<std::size_t>(step)], services_);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this function
        // has to return a StepRun.
        EXPECT_TRUE(run.handler);
        return run;
    }
    void Wire(StepRun& run) {
        // The callbacks go in before ShowTutorial(), because a step whose goal is already met
        // completes inside that call and would otherwise go uncounted.
        run.handler->StepComplete = [&run](SoftTutorialStepHandler&) { ++run.completed; };
        run.handler->StepCanceled = [&run](SoftTutorialStepHandler&) { ++run.canceled; };
        run.handler->ShowTutorial();
    }
};

TEST_F(StepHandlersTest, AButtonThatTurnsInactiveCancelsItsStepWithinAWatchTurn) {
    field_.configs.Add<ConfigsData::ObstacleData>("ROCK")->ObstacleStates.resize(1);
    // The tutorial and the button are given as functions, because Reset() empties the field before
    // each row and the objects have to be made after it.
    struct Case {
        std::string name;
        std::function<SoftTutorialData()> tutorial;
        std::function<engine::ViewObject*()> button;  // the object that carries the step's button
        std::function<void(engine::ViewObject&)> act;
        int completed, canceled;
    };
    auto uiStep = [] { return Tutorial("ui", {UiButton("QuestsButton")}); };
    auto obstacleStep = [] {
        return Tutorial("rock", {Make<Cfg::ObstacleStartDecreaseSoftTutorialStepCompleteCondition>([](auto& c) { c.ObstacleId = "ROCK"; })});
    };
    auto uiButton = [this] { return &button_->Object(); };
    // Puts an obstacle on the field and a button at Panel/StartButton below its view, then returns
    // the button's object. The button is new for each row, so destroying it in one does not affect
    // the next.
    auto rockButton = [this]() -> engine::ViewObject* {
        auto rock = Item("ROCK", 0, 0);
        auto& panel = views_.views[rock->RuntimeId()]->Object().CreateChild("Panel");
        return &panel.CreateChild("StartButton").AddComponent<engine::ui::Button>().Object();
    };
    const Case cases[] = {
        {"ui button switched off", uiStep, uiButton, [](engine::ViewObject& b) { b.SetActive(false); }, 0, 1},
        {"ui button's parent switched off", uiStep, uiButton, [](engine::ViewObject& b) { b.Parent()->SetActive(false); }, 0, 1},
        {"ui button's component disabled", uiStep, uiButton,
         [](engine::ViewObject& b) { b.GetComponent<engine::ui::Button>()->SetEnabled(false); }, 0, 1},
        {"ui button clicked", uiStep, uiButton, [](engine::ViewObject& b) { b.GetComponent<engine::ui::Button>()->Click(); }, 1, 0},
        {"obstacle button switched off", obstacleStep, rockButton, [](engine::ViewObject& b) { b.SetActive(false); }, 0, 1},
        {"obstacle button destroyed", obstacleStep, rockButton, [](engine::ViewObject& b) { b.Destroy(); }, 0, 1},
        {"obstacle button clicked", obstacleStep, rockButton,
         [](engine::ViewObject& b) { b.GetComponent<engine::ui::Button>()->Click(); }, 1, 0},
    };
    for (const auto& c : cases) {
        Reset();
        // Undoes what an earlier row switched off: the object, its parent or the button component.
        // The shared UI button outlives the rows, unlike the obstacle's.
        button_->Object().SetActive(true);
        button_->Object().Parent()->SetActive(true);
        button_->SetEnabled(true);
        // Made before the step starts, so the step finds its button at once and the arrow is there
        // without a frame having run.
        engine::ViewObject* object = c.button();
        const SoftTutorialData data = c.tutorial();
        StepRun run = Start(data);
        Wire(run);
        ASSERT_EQ(ArrowTargets(), std::vector<std::string>{object->Name()}) << c.name;
        // Ten frames are half a second, more than two watch turns of 200 ms.
        Frames(10);  // an active button keeps the step waiting
        EXPECT_EQ(run.completed + run.canceled, 0) << c.name;
        c.act(*object);
        // Carries out a pending destruction in either tree. After this `object` may point at
        // nothing, so the checks below use the run and the arrows alone.
        ui_.FlushDestroyed();
        map_.FlushDestroyed();
        Frames(5);  // one watch turn (200 ms) and a frame
        EXPECT_EQ(run.completed, c.completed) << c.name;
        EXPECT_EQ(run.canceled, c.canceled) << c.name;
        EXPECT_TRUE(ArrowTargets().empty()) << c.name;
        Frames(10);  // the loop has ended: nothing reports twice
        EXPECT_EQ(run.completed + run.canceled, 1) << c.name;
    }
}

TEST_F(StepHandlersTest, AButtonStepWaitsForItsObjectAndStopsLookingWhenRemoved) {
    // FindActiveObject skips inactive objects, so the step starts with nothing to point at and has
    // to look again later.
    button_->Object().SetActive(false);
    const SoftTutorialData data = Tutorial("ui", {UiButton("QuestsButton")});
    StepRun run = Start(data);
    Wire(run);
    // Thirty frames are 1.5 s. With a look at the start and one after each second, the third look
    // falls near 2 s, inside the 21 frames (1.05 s) that follow below.
    Frames(30);
    EXPECT_TRUE(ArrowTargets().empty());
    button_->Object().SetActive(true);
    Frames(21);  // the next look, a second after the last
    EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"QuestsButton"});
    // Removed at the scene's end: the loops end, nothing reports.
    run.handler->RemoveSubscriptions();
    // With the watch still running this would cancel the step within 200 ms; half a second goes by
    // without a report.
    button_->Object().SetActive(false);
    Frames(10);
    EXPECT_EQ(run.completed + run.canceled, 0);
    // Switched on again so that the click lands on an active button; a click handler left behind
    // would raise the completed count.
    button_->Object().SetActive(true);
    button_->Click();
    EXPECT_EQ(run.completed, 0);
}

TEST_F(StepHandlersTest, MapItemStepsPointAtTheirItemsAndCompleteOnTheirAction) {
    field_.configs.Add<ConfigsData::ObstacleData>("ROCK")->ObstacleStates.resize(1);
    // Two A1 items, an A2 beside them, and one ROCK in each of two locations: every step below has
    // something to point at and something it has to leave alone.
    auto a = Item("A1", 0, 0);
    auto b = Item("A1", 1, 0);
    Item("A2", 2, 0);
    auto rockInside = Item("ROCK", 3, 0);
    Item("ROCK", 0, 2);
    locations_.cells["1"] = {Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(3, 0)};
    locations_.cells["2"] = {Cell(0, 2)};
    using Signals::MapItems::MapItemPressedSignal;
    // Tapping an A2 leaves the click-on-item step waiting; an A1 completes it.
    {
        const SoftTutorialData data = Tutorial("tap", {MapItem("A1")});
        StepRun run = Start(data);
        Wire(run);
        // One arrow for each A1 and none for the A2.
        EXPECT_EQ(ArrowTargets(), (std::vector<std::string>{"A1@0,0", "A1@1,0"}));
        // The design decides here: another design leaves the step waiting, whatever runtime id the
        // signal carries.
        field_.bus.Fire(MapItemPressedSignal{"A2", "x", Cell(2, 0)});
        EXPECT_EQ(run.completed, 0);
        field_.bus.Fire(MapItemPressedSignal{"A1", a->RuntimeId(), Cell(0, 0)});
        EXPECT_EQ(run.completed, 1);
        EXPECT_TRUE(ArrowTargets().empty());
    }
    // The obstacle step points at the obstacles of its location; a tap on one elsewhere waits.
    {
        const SoftTutorialData data = Tutorial("rock", {Make<Cfg::ObstacleClickSoftTutorialStepCompleteCondition>([](auto& c) {
                                                   c.ObstacleId = "ROCK";
                                                   c.LocationId = "1";
                                               })});
        StepRun run = Start(data);
        Wire(run);
        EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"ROCK@3,0"});
        // The design is right, but cell (0, 2) belongs to location "2", so the step for location
        // "1" goes on waiting.
        field_.bus.Fire(MapItemPressedSignal{"ROCK", "y", Cell(0, 2)});
        EXPECT_EQ(run.completed, 0);
        field_.bus.Fire(MapItemPressedSignal{"ROCK", rockInside->RuntimeId(), Cell(3, 0)});
        EXPECT_EQ(run.completed, 1);
        // With a worker on it already, the step completes at its start without an arrow.
        field_.Busy(rockInside->RuntimeId());
        // The same data serves a second run. Its completion has to come from inside
        // ShowTutorial(), as no press and no frame follows.
        StepRun again = Start(data);
        Wire(again);
        EXPECT_EQ(again.completed, 1);
        EXPECT_TRUE(ArrowTargets().empty());
    }
    (void)b;
}

// A second tutorial pointing at what already carries an arrow shows none; hiding the first's
// arrows leaves the second's alone.
TEST_F(StepHandlersTest, TwoTutorialsShareNoArrow) {
    Item("A1", 0, 0);
    Item("B1", 1, 0);
    const SoftTutorialData first = Tutorial("first", {MapItem("A1")});
    const SoftTutorialData second = Tutorial("second", {MapItem("A1")});
    const SoftTutorialData third = Tutorial("third", {MapItem("B1")});
    // The three runs live side by side, and the order of the Wire() calls decides who gets the
    // arrow: `one` takes the A1 before `two` asks for it.
    StepRun one = Start(first), two = Start(second), three = Start(third);
    Wire(one);
    Wire(two);
    Wire(three);
    EXPECT_EQ(ArrowTargets(), (std::vector<std::string>{"A1@0,0", "B1@1,0"}));
    // The step that came second holds no target, so it has no arrow of its own to take down later.
    EXPECT_EQ(two.handler->Targets().size(), 0u);
    // The press fits both A1 tutorials. Whatever they take down, the arrow on B1 has to stay.
    field_.bus.Fire(Signals::MapItems::MapItemPressedSignal{"A1", "r", Cell(0, 0)});
    EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"B1@1,0"});
}

TEST_F(StepHandlersTest, FireflyStepsCountDistinctTapsAndFollowNewFireflies) {
    auto first = fireflies_.Spawn(map_, "FireflyA");
    auto second = fireflies_.Spawn(map_, "FireflyB");
    // Needs two different fireflies, not two taps; the taps below separate the two readings.
    const SoftTutorialData data =
        Tutorial("ff", {Make<Cfg::ClickOnFireflySoftTutorialStepCompleteCondition>([](auto& c) { c.Count = 2; })});
    StepRun run = Start(data);
    Wire(run);
    EXPECT_EQ(ArrowTargets(), (std::vector<std::string>{"FireflyA", "FireflyB"}));
    // The arrow comes straight from the create event; no frame runs between the spawn and the
    // check.
    auto third = fireflies_.Spawn(map_, "FireflyC");
    EXPECT_EQ(ArrowTargets(), (std::vector<std::string>{"FireflyA", "FireflyB", "FireflyC"}));
    fireflies_.End(second);  // flew away: its arrow goes
    EXPECT_EQ(ArrowTargets(), (std::vector<std::string>{"FireflyA", "FireflyC"}));
    // Two taps on one firefly count once; its arrow goes with the first.
    field_.bus.Fire(Signals::Fireflies::FireflyTappedSignal{first});
    // The same firefly again: the count stays at 1 of 2, and the step is not complete.
    field_.bus.Fire(Signals::Fireflies::FireflyTappedSignal{first});
    EXPECT_EQ(run.completed, 0);
    EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"FireflyC"});
    // The second distinct firefly makes 2 of 2. It appeared after the step began, so late arrivals
    // count like the first ones.
    field_.bus.Fire(Signals::Fireflies::FireflyTappedSignal{third});
    EXPECT_EQ(run.completed, 1);
    EXPECT_TRUE(ArrowTargets().empty());
    // Nothing is listened to any more.
    EXPECT_TRUE(fireflies_.NewFireflyCreateEvent.Empty());
    EXPECT_TRUE(fireflies_.FireflyLifeEndEvent.Empty());
}

// A tapped firefly that has gone is not the new one built in its place: the new one counts.
TEST_F(StepHandlersTest, AFireflyBuiltWhereATappedOneLivedCountsAnew) {
    auto first = fireflies_.Spawn(map_, "FireflyA");
    const SoftTutorialData data =
        Tutorial("ff", {Make<Cfg::ClickOnFireflySoftTutorialStepCompleteCondition>([](auto& c) { c.Count = 2; })});
    StepRun run = Start(data);
    Wire(run);
    field_.bus.Fire(Signals::Fireflies::FireflyTappedSignal{first});
    // Kept as a plain address, to be compared later and not followed, since the firefly may be
    // freed by then.
    const void* address = first.get();
    // End() drops the list's pointer and reset() the test's own. The block can be reused only once
    // no strong pointer is left.
    fireflies_.End(first);
    first.reset();
    // The allocator usually hands the freed block out again for an object of the same size (not
    // under the address sanitizer, which holds freed blocks back).
    auto second = fireflies_.Spawn(map_, "FireflyB");
    // A note and not a failure: where the allocator places the new object is not under the test's
    // control, and the count has to be right at either address.
    if (second.get() != address) std::cerr << "the new firefly has another address; the check is weaker\n";
    // Taps on two different fireflies make the required 2. A handler that remembered just the raw
    // address could take this one for the first and stay at 1.
    field_.bus.Fire(Signals::Fireflies::FireflyTappedSignal{second});
    EXPECT_EQ(run.completed, 1);
}

TEST_F(StepHandlersTest, DroneStepsPointAtTheFieldDronesAndEndWhenOneIsEmptied) {
    // Makes a model and registers a view for it under its address. The drone is not on the field
    // until the test puts it into drones_.drones.
    auto drone = [this](const std::string& name) {
        auto model = std::make_shared<Models::DroneModel>();
        droneViews_[model.get()] = &map_.CreateRoot(name);
        return model;
    };
    auto first = drone("DroneA");
    drones_.drones = {first};
    const SoftTutorialData data = Tutorial("drone", {std::make_shared<Cfg::ClickOnDroneCompleteCondition>()});
    StepRun run = Start(data);
    Wire(run);
    EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"DroneA"});
    // A drone bought in the shop gets its arrow when the shop closes (not when another window does).
    auto bought = drone("DroneB");
    // The list alone changes here and no event goes out, so the new arrow has to wait for a signal
    // that makes the step look again.
    drones_.drones.push_back(bought);
    field_.bus.Fire(Signals::UI::CloseWindowSignal{typeid(double)});
    EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"DroneA"});
    field_.bus.Fire(Signals::UI::CloseWindowSignal{typeid(int)});
    EXPECT_EQ(ArrowTargets(), (std::vector<std::string>{"DroneA", "DroneB"}));
    // The list grew from one drone to two, and a few frames show that growth does not end the
    // step.
    Frames(3);
    EXPECT_EQ(run.completed, 0);
    drones_.drones.erase(drones_.drones.begin() + 1);  // emptied: it leaves the field
    // No signal is fired for the removal: the step has to notice within these frames that a drone
    // it knew is no longer in the list.
    Frames(2);
    EXPECT_EQ(run.completed, 1);
    EXPECT_TRUE(ArrowTargets().empty());
}

// ---- the controller -------------------------------------------------------------------------------

class ControllerTest : public SoftTutorialsTest {
protected:
    // Starts the controller as a loaded scene would. The field, the saved tutorial state and any
    // replaced service have to be in place before this call.
    void Begin(std::vector<SoftTutorialData> tutorials) {
        auto config = std::make_shared<Cfg::SoftTutorialConfig>();
        config->SoftTutorials = std::move(tutorials);
        // The controller asks a function for its config; the lambda shares ownership, so the
        // config lives as long as the controller keeps that function.
        controller_ = std::make_unique<SoftTutorialController>(services_, [config] { return config; });
        // Fired after the controller is built, so that it is there to hear it. The tests find
        // tutorials waiting or running right after this signal.
        field_.bus.Fire(Signals::Tutorial::SavedItemsGenerationDoneSignal{});
    }
    // The controller ticks first and the scheduler's frame follows, so tasks begun in a tick can
    // run in the same round.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            controller_->Tick();
            Frames(1);
        }
    }
    // Gives the index of the running step, counted from 0, or -1 when the tutorial is not among
    // the active ones.
    int Step(const std::string& id) const {
        for (const auto& info : controller_->ActiveTutorials())
            if (info.TutorialData->Id == id) return info.TutorialStep;
        return -1;
    }
    // A member of the derived fixture, so it is destroyed before the base's members that
    // `services_` points to.
    std::unique_ptr<SoftTutorialController> controller_;
};

TEST_F(ControllerTest, ATutorialUnlocksRunsItsStepsAndCompletes) {
    Item("A1", 0, 0);
    Item("B1", 1, 0);
    auto unlock = Make<Cfg::PurchaseLocationSoftTutorialUnlockCondition>([](auto& c) { c.LocationId = "2"; });
    // The model holds no entry for "two", so the tutorial waits for its unlock condition and
    // nothing is active yet.
    Begin({Tutorial("two", {MapItem("A1"), MapItem("B1")}, unlock)});
    EXPECT_EQ(controller_->WaitingUnlockCount(), 1u);
    EXPECT_TRUE(controller_->ActiveTutorials().empty());
    // Unlocking, the upload and the first arrow all happen inside this one signal; no tick runs
    // before the checks.
    field_.bus.Fire(Signals::Location::LocationPurchasedSignal{"2"});
    ASSERT_EQ(uploads_.size(), 1u);  // the new entry goes out: progress 0, not complete
    ASSERT_EQ(uploads_[0].size(), 1u);
    EXPECT_EQ(uploads_[0][0].Id, "two");
    EXPECT_EQ(uploads_[0][0].Progress, 0);
    EXPECT_FALSE(uploads_[0][0].Complete);
    EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"A1@0,0"});
    // Finishing a step moves the index at once, while the next step's handler is made on the
    // following tick.
    field_.bus.Fire(Signals::MapItems::MapItemPressedSignal{"A1", "r", Cell(0, 0)});
    EXPECT_EQ(Step("two"), 1);
    EXPECT_EQ(controller_->StepHandler("two"), nullptr);  // the frame between two steps
    Tick();
    EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"B1@1,0"});
    std::vector<std::string> signals;
    // Connected after the first step is done, so the list shows what the last press sends: one
    // signal named for the whole tutorial.
    auto listen = field_.bus.Connect<Signals::Tutorial::TutorialStepCompleteSignal>(
        [&](const Signals::Tutorial::TutorialStepCompleteSignal& s) { signals.push_back(s.StepId); });
    field_.bus.Fire(Signals::MapItems::MapItemPressedSignal{"B1", "r", Cell(1, 0)});
    EXPECT_EQ(signals, std::vector<std::string>{"Soft_two"});
    EXPECT_TRUE(controller_->ActiveTutorials().empty());
    EXPECT_TRUE(tutorial_.GetActiveSoftTutorial("two")->Complete);
    EXPECT_TRUE(uploads_.back()[0].Complete);
    // Further ticks have to leave the completed tutorial alone: no new handler and no arrow.
    Tick(3);
    EXPECT_TRUE(ArrowTargets().empty());
}

TEST_F(ControllerTest, ACancelledStepRestartsAtTheFirstStepInTheSameFrame) {
    Item("A1", 0, 0);
    // Already activated in the saved state, so the tutorial runs from Begin() without an unlock
    // condition.
    tutorial_.ActivateSoftTutorial("ui");
    Begin({Tutorial("ui", {MapItem("A1"), UiButton("QuestsButton")})});
    field_.bus.Fire(Signals::MapItems::MapItemPressedSignal{"A1", "r", Cell(0, 0)});
    Tick();
    EXPECT_EQ(Step("ui"), 1);
    EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"QuestsButton"});
    button_->Object().SetActive(false);
    // Four frames are 200 ms, one watch turn. Frames() does not tick the controller, so the
    // restart has to come from the cancellation itself and not from a later tick.
    Frames(4);
    EXPECT_EQ(Step("ui"), 0);
    EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"A1@0,0"});
    ASSERT_NE(controller_->StepHandler("ui"), nullptr);
    // The new handler is of the first step's kind, which shows that the step was really rebuilt
    // and not just its index set back.
    EXPECT_STREQ(controller_->StepHandler("ui")->Kind(), "ClickOnMapItem");
}

TEST_F(ControllerTest, SavedStateDecidesWhereEachTutorialBegins) {
    Item("A1", 0, 0);
    Item("B1", 1, 0);
    tutorial_.ActivateSoftTutorial("done");
    tutorial_.CompleteSoftTutorial("done");
    tutorial_.ActivateSoftTutorial("thrice");
    // Two of three passes are already saved, so a single pass finishes this tutorial, while
    // "again" starts at 0 of 2 and needs both.
    tutorial_.SetSoftTutorialProgress("thrice", 2);
    auto three = Make<Cfg::FinishAllStepsSoftTutorialCompleteCondition>([](auto& c) { c.CompleteTimesNum = 3; });
    tutorial_.ActivateSoftTutorial("again");
    auto twice = Make<Cfg::FinishAllStepsSoftTutorialCompleteCondition>([](auto& c) { c.CompleteTimesNum = 2; });
    // In place before Begin(), because the message about the completed tutorial is logged while
    // the controller starts.
    engine::log::LogCapture capture;
    Begin({Tutorial("done", {MapItem("A1")}), Tutorial("thrice", {MapItem("A1")}, nullptr, three),
           Tutorial("again", {MapItem("B1")}, nullptr, twice)});
    EXPECT_EQ(controller_->WaitingUnlockCount(), 0u);
    ASSERT_EQ(controller_->ActiveTutorials().size(), 2u);  // the completed one makes nothing
    EXPECT_EQ(capture.Count("Soft tutorial done already completed"), 1);
    // The third pass of "thrice" completes it; "again" runs a second pass a frame later.
    field_.bus.Fire(Signals::MapItems::MapItemPressedSignal{"A1", "r", Cell(0, 0)});
    // Each press ends a one-step pass: A1 takes "thrice" from 2 to 3, and B1 takes "again" from 0
    // to 1.
    field_.bus.Fire(Signals::MapItems::MapItemPressedSignal{"B1", "r", Cell(1, 0)});
    EXPECT_TRUE(tutorial_.GetActiveSoftTutorial("thrice")->Complete);
    EXPECT_EQ(tutorial_.GetSoftTutorialProgress("again"), 1);
    ASSERT_EQ(controller_->ActiveTutorials().size(), 1u);
    // The next pass begins at step 0 again, but as between two steps the handler is missing until
    // the next tick.
    EXPECT_EQ(Step("again"), 0);
    EXPECT_EQ(controller_->StepHandler("again"), nullptr);
    Tick();
    EXPECT_NE(controller_->StepHandler("again"), nullptr);
    EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"B1@1,0"});
}

TEST_F(ControllerTest, AStepThatMovesTheCameraWaitsForTheHardTutorialsEnd) {
    bool hard = true;
    // Reads the local flag by reference, so clearing it later ends the hard tutorial for a
    // controller that is already running.
    services_.HardTutorialRunning = [&hard] { return hard; };
    engine::ViewObject& buy = ui_.CreateRoot("BuyLocation2");
    // Just location "2" has a buy button; other ids give null. Both services are set before
    // Begin(), which passes them to the controller.
    services_.PurchaseButton = [&buy](const std::string& id) { return id == "2" ? &buy : nullptr; };
    Item("A1", 0, 0);
    tutorial_.ActivateSoftTutorial("land");
    tutorial_.ActivateSoftTutorial("tap");
    Begin({Tutorial("land", {Make<Cfg::PurchaseLocationSoftTutorialStepCompleteCondition>([](auto& c) { c.LocationId = "2"; })}),
           Tutorial("tap", {MapItem("A1")})});
    Tick(10);
    // The map item's arrow does not move the camera: it shows at once; the buy button's waits.
    EXPECT_EQ(ArrowTargets(), std::vector<std::string>{"A1@0,0"});
    // The handler exists although its arrow is held back, so the step is waiting and not skipped.
    ASSERT_NE(controller_->StepHandler("land"), nullptr);
    hard = false;
    // Half a second of frames for the waiting step to notice the cleared flag. Its arrow joins the
    // one already shown.
    Tick(10);
    EXPECT_EQ(ArrowTargets(), (std::vector<std::string>{"A1@0,0", "BuyLocation2"}));
}

TEST_F(ControllerTest, DisposeLetsEveryHandlerGo) {
    tutorial_.ActivateSoftTutorial("ui");
    auto unlock = Make<Cfg::PurchaseLocationSoftTutorialUnlockCondition>([](auto& c) { c.LocationId = "2"; });
    // One tutorial is running and one waits for its unlock, so Dispose() has both kinds of handler
    // to release.
    Begin({Tutorial("ui", {UiButton("QuestsButton")}), Tutorial("later", {MapItem("A1")}, unlock)});
    ASSERT_NE(controller_->StepHandler("ui"), nullptr);
    controller_->Dispose();
    // Would cancel the step if its watch still ran; the ten frames after it cover more than two
    // watch turns.
    button_->Object().SetActive(false);
    Frames(10);
    // Would unlock "later" if its handler still listened. That would upload a new entry and
    // activate it in the model, which the checks below rule out.
    field_.bus.Fire(Signals::Location::LocationPurchasedSignal{"2"});
    EXPECT_EQ(Step("ui"), 0);
    EXPECT_TRUE(uploads_.empty());
    EXPECT_FALSE(tutorial_.IsSoftTutorialStepActive("later"));
    // The controller is destroyed with the scheduler still alive. The frames after it would run
    // any task left behind against an object that is gone.
    controller_.reset();
    Frames(10);
}

}  // namespace
