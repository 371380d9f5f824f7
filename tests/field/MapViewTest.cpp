// The field's faces on screen: item views at their cells, the pool, picking, selection, the drag
// component's glides for a drop that the field accepts or refuses, chests handing out batches no
// larger than the free cells, and clouds over locked land.

#include "app/signals/AppSignals.hpp"
#include "app/signals/InputSignals.hpp"
#include "app/signals/LocationSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/graphics/GrayscaleShaderAdapters.hpp"
#include "features/midas/MidasTouch.hpp"
#include "data/config/FieldObjectData.hpp"
#include "engine/core/FrameTime.hpp"
#include "engine/input/HitArea.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/MapItems/ChestItemModel.hpp"
#include "field/input/MapInputHandler.hpp"
#include "data/profile/DronesDataModel.hpp"
#include "field/view/FieldDrones.hpp"
#include "field/view/LocationsOverlay.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/view/MapView.hpp"
#include "FieldTestSupport.hpp"

#include "app/signals/UiSignals.hpp"

#include <gtest/gtest.h>

namespace {

using Game::Map::CellCoordinates;
using Game::Map::MapItems::BaseMapItemModel;
using Game::Map::MapItems::BaseMapItemPresenter;

// Stands in for the item generator: it ignores the rules and the numbers passed in and hands back
// whatever the test stored, so a test decides what a chest holds and can change it halfway
// through.
class FixedGenerator final : public Game::Map::IItemGeneratorService {
public:
    std::vector<std::string> contents;
    // A list separate from contents: a chest window shows the ids from params, while the batches
    // handed out come from contents, so a test can tell which of the two was asked.
    std::vector<ConfigsData::ItemGenerationParams> params;
    std::vector<std::string> GenerateItemsIds(const ConfigsData::ItemsGenerationRules&, int, int) override { return contents; }
    std::vector<ConfigsData::ItemGenerationParams> GetGenerationParams(const ConfigsData::ItemsGenerationRules&) const override {
        return params;
    }
};

// The view services over a small field, and a stand-in for the field service's drop rules: a
// drag marks the item dragged; a drop on a free playable cell moves it there, any other drop is
// refused.
struct MapViews : ::testing::Test {
    // Puts the records in place first, then the manager, then the map view and the input handler,
    // because the last two take the manager or its items root. The recording handlers are
    // connected last.
    void SetUp() override {
        fieldtest::AddStandardRecords(field.configs);
        auto chest = field.configs.Add<ConfigsData::ChestData>("CH1");
        chest->ItemsGenerationRules = ConfigsData::ItemsGenerationRules{};
        // The count matches the two ids that the chest tests put into generator.contents; after
        // two items handed out the chest counts as empty.
        chest->ItemsGenerationRules->Count = 2;
        Game::Map::View::MapItemsManager::Services services{&field.bus, &tweens, &grid, &field.provider, &generator};
        // The lambda looks at chestWindow when it is called and not when it is stored, so a test
        // can set the member after SetUp has run.
        services.ChestWindow = [this](const std::string& design, const std::string& runtime, std::vector<std::string> ids,
                                      std::function<void()> open) {
            // An empty std::function tests as false and the call is skipped; calling it would
            // throw std::bad_function_call. The result is then false, meaning that no window was
            // shown, and the chest opens on the tap itself.
            return chestWindow && chestWindow(design, runtime, std::move(ids), std::move(open));
        };
        manager = std::make_unique<Game::Map::View::MapItemsManager>(views, services);
        mapView = std::make_unique<Game::Map::View::MapView>(Game::Map::SceneGrid{}, field.bus, *manager, nullptr, field.items);
        mapView->Initialize();
        registry.Initialize();
        selection.Initialize();
        input = std::make_unique<Game::Map::Input::MapInputHandler>(field.bus, *mapView, manager->ItemsRoot());
        input->Initialize();
        // The counter goes up for each signal, whether or not the item can be moved; the dragged
        // flag is set on movable items alone.
        connections.push_back(field.bus.Connect<Signals::Map::MapItemDragSignal>([this](const Signals::Map::MapItemDragSignal& s) {
            ++dragSignals;
            if (auto model = field.items.GetItemModel(s.RuntimeId); model && model->Movable()) model->SetDraggedFlag(true);
        }));
        // Decides the drop as the field would. The end cell must differ from the start, be
        // available and hold no item; otherwise the model is told to go back to its start cell.
        // The flag is cleared first, so either answer reaches a model that is no longer dragged.
        // The runtime id must belong to an item in field.items, since the model is used without a
        // check.
        connections.push_back(field.bus.Connect<Signals::Map::MapDragEndSignal>([this](const Signals::Map::MapDragEndSignal& s) {
            auto model = field.items.GetItemModel(s.RuntimeId);
            model->SetDraggedFlag(false);
            const auto& end = s.DragEndCoordinates;
            // The footprint is fixed at 1 x 1, so this rule suits single-cell items, which are
            // what the drag tests use.
            if (!(end == s.DragStartCoordinates) && field.provider.AreaAvailable(end.ArrayIndices, {1, 1}, s.RuntimeId) &&
                field.provider.GetItemRuntimeIdAtCell(end).empty()) {
                model->ItemDraggedToNewCell(end);
            } else {
                model->ItemDragDiscarded(s.DragStartCoordinates);
            }
        }));
        // Keeps one entry per signal, also for an empty batch, so a test can tell "opened with
        // nothing to give" from "did not open".
        connections.push_back(field.bus.Connect<Signals::Map::SpawnItemsSignal>(
            [this](const Signals::Map::SpawnItemsSignal& s) { spawned.push_back(s.ItemsIds); }));
        connections.push_back(field.bus.Connect<Signals::MapItems::MapItemPressedSignal>(
            [this](const Signals::MapItems::MapItemPressedSignal& s) { pressed.push_back(s.ItemRuntimeId); }));
        // Goes into the same list as the pressed items, so that one comparison checks the order of
        // both kinds of click.
        connections.push_back(field.bus.Connect<Signals::Map::MapEmptyCellClickedSignal>([this] { pressed.push_back("empty"); }));
    }

    // Fills the field from the rows, one letter per cell, then announces each model. The views
    // come from the created signal, so an item placed later with field.Place has none until Show
    // is called for it.
    void Build(const std::vector<std::string>& rows) {
        field.Build(rows);
        for (const auto& model : field.items.Items()) Show(model, field.provider.GetItemFieldPosition(model->RuntimeId()));
    }
    // The view starts on the spawn cell and ends on the other one; passing the same cell twice, as
    // the short form does, puts it in place with no glide.
    void Show(const std::shared_ptr<BaseMapItemModel>& model, CellCoordinates cell, CellCoordinates spawn) {
        field.bus.Fire(Signals::Map::ItemModelCreatedSignal{cell, spawn, model, false});
    }
    void Show(const std::shared_ptr<BaseMapItemModel>& model, CellCoordinates cell) { Show(model, cell, cell); }
    BaseMapItemPresenter* ViewOf(const std::shared_ptr<BaseMapItemModel>& model) {
        return registry.GetMapItem(model->RuntimeId());
    }
    // Needs a model that has been shown and is still registered, because the looked-up view is
    // used without a check.
    engine::Vector3 PositionOf(const std::shared_ptr<BaseMapItemModel>& model) { return ViewOf(model)->Object().Position(); }
    // Plays time in steps of a sixtieth of a second, so Run(0.5f) makes about 30 updates. The
    // frame is a member, and its time goes on from one call to the next.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) {
            frame.deltaTime = frame.unscaledDeltaTime = 1.0f / 60.0f;
            frame.time += 1.0 / 60.0;
            tweens.Update(frame);
        }
    }
    // A cell is one unit wide and its indices name its lower corner, so cell (2, 2) has its centre
    // at (2.5, 2.5).
    static engine::Vector3 Centre(int x, int y) { return {x + 0.5f, y + 0.5f, 0.0f}; }
    void Tap(int x, int y) { field.bus.Fire(Signals::Input::InputClickSignal{Centre(x, y)}); }
    // Plays a whole drag: pick up, one jump to the target cell, time for the item to follow,
    // release. The jump skips the cells between, so a drag across several cells still enters just
    // one.
    void Drag(int fromX, int fromY, int toX, int toY) {
        field.bus.Fire(Signals::Input::InputDragStartSignal{Centre(fromX, fromY)});
        field.bus.Fire(Signals::Input::InputDragSignal{Centre(fromX, fromY), Centre(toX, toY), {}});
        Run(0.2f);
        field.bus.Fire(Signals::Input::InputDragEndSignal{Centre(fromX, fromY), Centre(toX, toY)});
    }

    // Members are destroyed in reverse order. The field, with its bus, the view tree and the
    // tweens stand first because the manager, the map view, the input handler and the connections
    // below refer to them and must go before them.
    fieldtest::Field field;
    engine::ViewTree views;
    engine::TweenManager tweens;
    engine::FrameTime frame;
    Game::Map::GridCoordinatesConverterImpl grid;
    FixedGenerator generator;
    // The chest window, when a test shows one.
    std::function<bool(const std::string&, const std::string&, std::vector<std::string>, std::function<void()>)> chestWindow;
    std::unique_ptr<Game::Map::View::MapItemsManager> manager;
    std::unique_ptr<Game::Map::View::MapView> mapView;
    Game::Map::View::MapItemsCollectionService registry{field.bus};
    Game::Map::View::MapItemSelectionService selection{field.bus, field.provider, field.items};
    std::unique_ptr<Game::Map::Input::MapInputHandler> input;
    std::vector<engine::ScopedConnection> connections;
    int dragSignals = 0;
    std::vector<std::vector<std::string>> spawned;
    std::vector<std::string> pressed;
};

TEST_F(MapViews, ItemsStandOnTheirCellsAndAReturnedViewIsReusedForTheSameDesign) {
    Build({"A..", ".B.", "..."});
    auto a = field.At(0, 0), b = field.At(1, 1);
    EXPECT_EQ(PositionOf(a), Centre(0, 0));
    EXPECT_EQ(PositionOf(b), Centre(1, 1));
    // Keeps the address of the engine object, which is compared further down to show that the same
    // object came back and not merely one that looks alike.
    engine::ViewObject* aView = &ViewOf(a)->Object();
    a->SendItemDestroyed();
    // The test sends both notices itself: the model's own destroyed event and the bus signal that
    // takes the runtime id out of the registry. The pool is counted by design id, hence "A1".
    field.bus.Fire(Signals::Map::RemoveMapItemFromCollectionSignal{a->RuntimeId(), "A1"});
    EXPECT_EQ(manager->PooledCount("A1"), 1u);
    auto again = field.Place("A1", 2, 2);
    Show(again, CellCoordinates::FromArrayIndices(2, 2));
    EXPECT_EQ(&ViewOf(again)->Object(), aView);
    EXPECT_EQ(PositionOf(again), Centre(2, 2));
    EXPECT_EQ(manager->PooledCount("A1"), 0u);
    // A runtime id registered twice is refused; the first view stays registered.
    EXPECT_FALSE(registry.Add(std::shared_ptr<BaseMapItemPresenter>(ViewOf(b), [](BaseMapItemPresenter*) {})));
}

TEST_F(MapViews, AnItemSpawnedFromAnotherCellGlidesToItsOwn) {
    Build({"...", "...", "..."});
    auto model = field.Place("A1", 2, 2);
    Show(model, CellCoordinates::FromArrayIndices(2, 2), CellCoordinates::FromArrayIndices(0, 0));
    // No tween update has run yet, so the view must still be on the spawn cell. Half a second
    // later it has to be at (2.5, 2.5) exactly, which sets the longest time the glide may take.
    EXPECT_EQ(PositionOf(model), Centre(0, 0));
    Run(0.5f);
    EXPECT_EQ(PositionOf(model), Centre(2, 2));
}

TEST_F(MapViews, ADropTheFieldRefusesGlidesBackAndAnAcceptedOneStaysOnTheDropCell) {
    Build({"AB.", "...", "..."});
    auto a = field.At(0, 0);
    Drag(0, 0, 1, 0);  // onto B: refused by the stand-in
    EXPECT_EQ(dragSignals, 2);  // the start and one cell entered
    // The refused drop starts a glide back, so the position is read after more frames. Cell (1, 0)
    // is playable but holds B, which makes the drop rule answer with ItemDragDiscarded for cell
    // (0, 0).
    Run(0.2f);
    EXPECT_EQ(PositionOf(a), Centre(0, 0));
    // Cell (2, 2) is free, so the model moves there, and the frames that follow must not carry the
    // view back to its old cell.
    Drag(0, 0, 2, 2);
    Run(0.2f);
    EXPECT_EQ(PositionOf(a), Centre(2, 2));
    EXPECT_FALSE(ViewOf(a)->Movement()->Lifted());
}

TEST_F(MapViews, TheLiftedItemIsDrawnOnTopWithAPlateThatTurnsRedWhereItMayNotLand) {
    // The second row is locked land: (1, 0) is a free playable cell and (1, 1) is one where the
    // item may not land.
    Build({"A.", "##"});
    auto a = field.At(0, 0);
    auto* movement = ViewOf(a)->Movement();
    field.bus.Fire(Signals::Input::InputDragStartSignal{Centre(0, 0)});
    // An assertion that stops the test, since the sorting order and the plate checked below mean
    // nothing for an item that was not picked up.
    ASSERT_TRUE(movement->Lifted());
    auto* picture = ViewOf(a)->Object().Find("Container")->GetComponent<engine::SpriteRenderer>();
    // A lifted item is drawn at order 30 and goes back to 10 once released; the renderer pointer
    // is kept to read both values.
    EXPECT_EQ(picture->sortingOrder, 30);
    field.bus.Fire(Signals::Input::InputDragSignal{Centre(0, 0), Centre(1, 0), {}});
    EXPECT_TRUE(movement->PlateShowsAvailable());
    field.bus.Fire(Signals::Input::InputDragSignal{Centre(0, 0), Centre(1, 1), {}});
    EXPECT_FALSE(movement->PlateShowsAvailable());
    // A zoom ends the drag like a release.
    field.bus.Fire(Signals::Input::InputZoomSignal{{}, 1.0f, 1.2f});
    EXPECT_FALSE(movement->Lifted());
    EXPECT_EQ(picture->sortingOrder, 10);
    EXPECT_EQ(input->CurrentDraggedItem(), nullptr);
}

TEST_F(MapViews, PickingTakesTheLowestOverlappingViewAndSkipsDisabledOnes) {
    Build({"A.", "B."});
    auto a = field.At(0, 0), b = field.At(0, 1);
    // Widen B's pick area down over A: where both are hit, A (lower) wins.
    ViewOf(b)->Object().GetComponent<engine::HitArea>()->size = {1.0f, 3.0f};
    // The point (0.5, 0.9) lies in A's own cell, and the area of B, now three units high, reaches
    // over it from the cell at y 1. Both views are hit, so the result depends on the choice
    // between them.
    EXPECT_EQ(Game::Map::Input::PickItem(manager->ItemsRoot(), {0.5f, 0.9f}), ViewOf(a)->Movement());
    // With its input switched off A is passed over, and the same point must then find B behind it
    // instead of nothing.
    ViewOf(a)->Movement()->SetActiveUserInput(false);
    EXPECT_EQ(Game::Map::Input::PickItem(manager->ItemsRoot(), {0.5f, 0.9f}), ViewOf(b)->Movement());
}

TEST_F(MapViews, ATapSelectsTheItemAndLockedOrEmptyCellsAreEmptyClicks) {
    Build({"Aa."});
    auto a = field.At(0, 0);
    Tap(0, 0);
    Tap(0, 0);  // again: selected again
    Tap(1, 0);  // an item on a locked cell
    Tap(2, 0);
    // Four taps give four entries in order. The item on the locked cell is reported as an empty
    // click and not under its own runtime id.
    EXPECT_EQ(pressed, (std::vector<std::string>{a->RuntimeId(), a->RuntimeId(), "empty", "empty"}));
    // The item was selected by the first two taps; the empty clicks after them have to drop that
    // selection.
    EXPECT_EQ(selection.Selected(), nullptr);
}

TEST_F(MapViews, AChestHandsOutNoMoreThanTheFreeCellsAndGoesWhenEmpty) {
    // Two playable cells in all. The chest takes one and the A1 placed below takes the other, so
    // the first tap finds no room.
    Build({"..", "##"});
    generator.contents = {"A1", "B1"};
    auto chest = field.Place("CH1", 0, 0);
    Show(chest, CellCoordinates::FromArrayIndices(0, 0));
    auto other = field.Place("A1", 1, 0);  // no free cell left
    Show(other, CellCoordinates::FromArrayIndices(1, 0));
    Tap(0, 0);
    // The chest still sends its signal with an empty batch, and using up nothing leaves the count
    // at 2.
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_TRUE(spawned[0].empty());
    auto* chestModel = dynamic_cast<Game::Map::MapItems::ChestItemModel*>(chest.get());
    EXPECT_EQ(chestModel->ItemsLeftForGeneration(), 2);
    // One free cell: the first item; then the last one, and the chest is gone.
    bool destroyed = false;
    chest->Destroyed.Subscribe([&](BaseMapItemModel&) { destroyed = true; });
    // The cell is emptied directly in the grid, so the search is told to count again; the next tap
    // has to see one free cell.
    field.grid.GetCell(1, 0)->RuntimeId.clear();
    field.search.CountOnLoad();
    Tap(0, 0);
    EXPECT_EQ(spawned.back(), (std::vector<std::string>{"A1"}));
    EXPECT_FALSE(destroyed);
    // The spawned signal is recorded here but nothing is placed, so the cell is still free and
    // this tap gives the second item. One and one make the chest's count of 2, which is what
    // destroys it.
    Tap(0, 0);
    EXPECT_EQ(spawned.back(), (std::vector<std::string>{"B1"}));
    EXPECT_TRUE(destroyed);
}

TEST(LocationsOverlayTest, CloudsCoverLockedCellsBlinkOnATapAndBlowAwayWhenBought) {
    fieldtest::Field field;
    fieldtest::AddStandardRecords(field.configs);
    field.Build({"..LL", "..LL"});
    // Cells with x 2 and 3 in both rows become location "2": four locked cells, which is the
    // number of clouds expected below.
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) field.grid.GetCell(x, y)->LocationId = "2";
    field.configs.map->LockIconsPositions["2"] = {3, 1};
    engine::ViewTree views;
    engine::TweenManager tweens;
    Game::Map::GridCoordinatesConverterImpl grid;
    Game::Map::View::LocationsOverlay overlay(views, field.bus, tweens, grid, field.grid, field.configs, field.items, nullptr);
    overlay.Initialize();
    // Sent after Initialize so that the overlay is already listening; the clouds and the marker
    // are expected once loading has finished.
    field.bus.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    EXPECT_EQ(overlay.CloudCount(), 4u);
    EXPECT_TRUE(overlay.HasCloud(2, 0));
    EXPECT_FALSE(overlay.HasCloud(1, 0));
    ASSERT_NE(overlay.Marker("2"), nullptr);
    int clicked = 0;
    auto connection = field.bus.Connect<Signals::Location::LockedLocationClickedSignal>([&] { ++clicked; });
    // The first click falls on open cell (0, 0) and must not count; the second falls on cell (2,
    // 1) of the locked land, which leaves the counter at 1.
    field.bus.Fire(Signals::Input::InputClickSignal{{0.5f, 0.5f, 0.0f}});
    field.bus.Fire(Signals::Input::InputClickSignal{{2.5f, 1.5f, 0.0f}});
    EXPECT_EQ(clicked, 1);
    {
        // Something floating over the locked land (a firefly, a drone) takes the tap: the land
        // below does not hear it.
        struct Floating final : Game::Map::View::IMapHoverPicker {
            bool Tap(engine::Vector2) override { return true; }
            // Covers the world to the right of x 2, so the click at x 2.5 that counted a moment
            // ago now belongs to the floating thing.
            bool Hits(engine::Vector2 world) const override { return world.x > 2.0f; }
            bool BeginDrag(engine::Vector2) override { return false; }
            void Drag(engine::Vector2) override {}
            void EndDrag(engine::Vector2) override {}
        } floating;
        overlay.SetHoverPickers(&floating);
        field.bus.Fire(Signals::Input::InputClickSignal{{2.5f, 1.5f, 0.0f}});
        EXPECT_EQ(clicked, 1);
        // The overlay was given the address of a local object that ends with this block, so the
        // pointer has to be taken back before the closing brace.
        overlay.SetHoverPickers(nullptr);
    }
    // The purchase panel: the balance of the price, capped at the price; its button buys.
    int balance = 3;
    std::vector<std::string> bought;
    Game::Map::View::LocationsOverlay::PurchaseHooks hooks;
    hooks.Available = [](const std::string& id) { return id == "2"; };
    hooks.Price = [](const std::string&) { return 5; };
    // Reads the variable by reference: changing balance and calling RefreshPanels is enough, and
    // the hooks need not be set again.
    hooks.Balance = [&] { return balance; };
    // Records the id and answers true through the comma operator. It announces no purchase; the
    // test sends that signal itself further down.
    hooks.Purchase = [&](const std::string& id) { return bought.push_back(id), true; };
    overlay.SetPurchaseHooks(hooks);
    overlay.RefreshPanels();
    EXPECT_EQ(overlay.PanelText("2"), "3/5");
    // A balance that reaches the price runs the count up, then announces the panel as usable.
    int usable = 0;
    auto usableConnection = field.bus.Connect<Signals::Location::PurchaseLocationUIBecameVisibleSignal>(
        [&](const Signals::Location::PurchaseLocationUIBecameVisibleSignal& s) {
            // Adds 1 only for a signal that carries a panel, and the panel of location "2"; the
            // null test comes first because the id is read through the pointer.
            usable += s.PurchaseLocationUI && s.PurchaseLocationUI->LocationId() == "2";
        });
    balance = 12;
    overlay.RefreshPanels();
    // The count from 3 up to 5 takes tween time, so right after the refresh the panel must not
    // have been announced yet.
    EXPECT_EQ(usable, 0);
    engine::FrameTime frame;
    // Forty frames are two thirds of a second, enough for the count to finish. The balance of 12
    // is shown as 5, the price.
    for (int i = 0; i < 40; ++i) {
        frame.deltaTime = frame.unscaledDeltaTime = 1.0f / 60.0f;
        tweens.Update(frame);
    }
    EXPECT_EQ(overlay.PanelText("2"), "5/5");
    EXPECT_EQ(usable, 1);
    const auto button = overlay.BuyButton("2");
    ASSERT_TRUE(button);
    // Clicks at the place the overlay itself reports for the button, so the test does not depend
    // on where the panel is laid out.
    field.bus.Fire(Signals::Input::InputClickSignal{{button->x, button->y, 0.0f}});
    EXPECT_EQ(bought, (std::vector<std::string>{"2"}));
    EXPECT_EQ(clicked, 1);  // the button is not a tap on the locked land
    // Buying alone recorded the id; it is this signal that has to clear the panel text, the clouds
    // and the marker.
    field.bus.Fire(Signals::Location::LocationPurchasedSignal{"2"});
    EXPECT_EQ(overlay.PanelText("2"), "");
    EXPECT_EQ(overlay.CloudCount(), 0u);
    EXPECT_EQ(overlay.Marker("2"), nullptr);
}

TEST(LocationsOverlayTest, ATapOnLockedLandSaysWhatKeepsItClosed) {
    fieldtest::Field field;
    fieldtest::AddStandardRecords(field.configs);
    field.Build({"..LL", "..LL"});
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) field.grid.GetCell(x, y)->LocationId = "2";
    engine::ViewTree views;
    engine::TweenManager tweens;
    Game::Map::GridCoordinatesConverterImpl grid;
    Game::Map::View::LocationsOverlay overlay(views, field.bus, tweens, grid, field.grid, field.configs, field.items, nullptr);
    overlay.Initialize();
    field.bus.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    std::vector<std::string> hints;
    int clicked = 0, tips = 0;
    auto hintConnection = field.bus.Connect<Signals::UI::ShowHintSignal>([&](const Signals::UI::ShowHintSignal& hint) {
        // Marks texts that are still to be translated, so the table can tell a finished sentence
        // from a localization key.
        hints.push_back(hint.Text + (hint.NeedLocalization ? " (key)" : ""));
    });
    auto clickConnection = field.bus.Connect<Signals::Location::LockedLocationClickedSignal>([&] { ++clicked; });
    struct Case {
        const char* what;
        bool tutorialDone, available;
        int level;
        bool byObject;
        int balance;
        std::vector<std::string> hints;
        int tips, clicked;
    };
    // The table also fixes which reason wins. During the tutorial a required level of 5 gives no
    // hint and not even the click signal. A level of 0 means no level lock, so the object lock is
    // looked at next. With a price of 5, a balance of 2 brings the tip and a balance of 9 does
    // not; both still send the click.
    const Case cases[] = {
        {"during the start-up tutorial", false, false, 5, false, 0, {}, 0, 0},
        {"locked by level", true, false, 5, false, 0, {"Reach level 5"}, 0, 1},
        {"locked by an object", true, false, 0, true, 0, {"TXT_HINT_CREATE_CHARACTER (key)"}, 0, 1},
        {"buyable, short of currency", true, true, 0, false, 2, {}, 1, 1},
        {"buyable and paid for", true, true, 0, false, 9, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hints.clear();
        clicked = tips = 0;
        Game::Map::View::LocationsOverlay::PurchaseHooks purchase;
        // These hooks hold the current case by reference, which works because both sets are
        // replaced in each round before the click is sent.
        purchase.Available = [&](const std::string&) { return c.available; };
        purchase.Price = [](const std::string&) { return 5; };
        purchase.Balance = [&] { return c.balance; };
        overlay.SetPurchaseHooks(purchase);
        Game::Map::View::LocationsOverlay::ExplainHooks explain;
        explain.StartupTutorialDone = [&] { return c.tutorialDone; };
        explain.UnlockLevel = [&](const std::string&) { return c.level; };
        explain.LockedByObject = [&](const std::string&) { return c.byObject; };
        explain.InsufficientLevelText = [](int level) { return "Reach level " + std::to_string(level); };
        explain.LocationTip = [&] { ++tips; };
        overlay.SetExplainHooks(explain);
        field.bus.Fire(Signals::Input::InputClickSignal{{2.5f, 0.5f, 0.0f}});
        EXPECT_EQ(hints, c.hints);
        EXPECT_EQ(tips, c.tips);
        EXPECT_EQ(clicked, c.clicked);
    }
}

}  // namespace

namespace {

TEST(FieldDronesTest, ATapTakesAsManyItemsAsThereAreFreeCellsCountingEachFootprint) {
    using Entries = std::vector<Models::DroneRewardItem>;
    struct Case {
        const char* row;  // '.' free, 'B' taken
        Entries carried;
        std::vector<std::string> taken;
        Entries left;
    };
    // Each row is a whole field. With two free cells, three A1 give two and leave one. In the last
    // case SQ1 stands first and needs four cells where three are free: the pack stops there, and
    // the A1 behind it stays too although it would fit.
    const std::vector<Case> cases = {
        {"..BB", {{"A1", 3}}, {"A1", "A1"}, {{"A1", 1}}},
        {"...B", {{"A1", 1}, {"B1", 2}}, {"A1", "B1", "B1"}, {}},
        {"..BB", {{"A1", 2}, {"B1", 1}}, {"A1", "A1"}, {{"B1", 1}}},
        {"BBBB", {{"A1", 1}}, {}, {{"A1", 1}}},
        // A 2 x 2 item needs four free cells.
        {"...B", {{"SQ1", 1}, {"A1", 1}}, {}, {{"SQ1", 1}, {"A1", 1}}},
    };
    for (const auto& c : cases) {
        fieldtest::Field field;
        fieldtest::AddStandardRecords(field.configs);
        field.Build({c.row});
        engine::ViewTree views;
        engine::TweenManager tweens;
        Game::Map::GridCoordinatesConverterImpl grid;
        Game::Map::View::FieldDronesPresenter drones(views, field.bus, tweens, grid, field.provider, field.configs,
                                                     nullptr, {});
        Models::DroneModel drone;
        drone.RewardList = c.carried;
        // The call returns the items taken and also cuts the drone's own list. An entry that was
        // taken completely disappears from it instead of staying with a count of 0, which is why
        // the second case expects an empty list.
        EXPECT_EQ(drones.FormItemsPack(drone), c.taken) << c.row;
        EXPECT_EQ(drone.RewardList, c.left) << c.row;
    }
}

TEST_F(MapViews, AChestWindowListsWhatTheChestMayGiveNowAndAPartlyOpenedChestOpensAtOnce) {
    Build({"...", "###"});
    generator.contents = {"A1", "B1"};
    generator.params = {{"A1", 1, true}, {"H0", 2, false}};  // after the unlock levels, with the character entry
    std::vector<std::vector<std::string>> windows;
    std::function<void()> open;
    // Plays the window: it keeps the listed ids and the function behind the open button, and its
    // true result says that a window was shown, so the tap itself must not open the chest.
    chestWindow = [&](const std::string&, const std::string&, std::vector<std::string> ids, std::function<void()> press) {
        windows.push_back(std::move(ids));
        open = std::move(press);
        return true;
    };
    std::vector<std::vector<std::string>> bubbles;
    auto bubble = field.bus.Connect<Signals::MapItems::ChestBubbleChangedSignal>(
        [&](const Signals::MapItems::ChestBubbleChangedSignal& s) { bubbles.push_back(s.ItemIds); });
    auto chest = field.Place("CH1", 0, 0);
    Show(chest, CellCoordinates::FromArrayIndices(0, 0));
    auto other = field.Place("A1", 1, 0);  // one free cell left
    Show(other, CellCoordinates::FromArrayIndices(1, 0));

    Tap(0, 0);
    ASSERT_EQ(windows, (std::vector<std::vector<std::string>>{{"A1", "H0"}}));
    EXPECT_TRUE(spawned.empty()) << "a full chest opens from its window";
    // Pressing the button hands out as much as fits: with one free cell that is A1, and B1 stays
    // for the bubble.
    open();
    ASSERT_EQ(spawned, (std::vector<std::vector<std::string>>{{"A1"}}));
    EXPECT_EQ(bubbles, (std::vector<std::vector<std::string>>{{"B1"}})) << "the bubble shows what is left";
    Tap(2, 0);  // deselect
    // The item spawned before was not placed, so there is still one free cell, and B1 comes out
    // with no second window.
    Tap(0, 0);
    EXPECT_EQ(windows.size(), 1u) << "a partly opened chest shows no window";
    EXPECT_EQ(spawned.back(), (std::vector<std::string>{"B1"}));
    EXPECT_EQ(bubbles.back(), (std::vector<std::string>{})) << "the emptied chest's bubble goes with it";
}

TEST_F(MapViews, ABuildingMadeDuringTheStartupTutorialStandsFinishedAndReady) {
    auto record = field.configs.Add<ConfigsData::BuildingData>("BT");
    record->BuildTime = 60;
    record->ItemsGenerationRules = ConfigsData::ItemsGenerationRules{};
    record->ItemsGenerationRules->Count = 1;
    record->ItemsGenerationRules->TimeToGenerate = 30;
    Build({"...."});
    bool tutorialDone = false;
    // The map view gets a function and not a value, so the answer can change between the two
    // buildings made below.
    mapView->SetStartupTutorialDone([&] { return tutorialDone; });
    // The first round plays during the tutorial on cell 0, the second after it on cell 2, so the
    // two buildings do not share a cell.
    for (const bool done : {false, true}) {
        tutorialDone = done;
        auto model = field.Place("BT", done ? 2 : 0, 0);
        auto& building = dynamic_cast<Game::Map::MapItems::BuildingItemModel&>(*model);
        // Generation is started in both rounds before the view exists. Showing the building during
        // the tutorial must end both the build and the running generation; afterwards both are
        // left as they were.
        building.SetGenerationStartTime(field.time.now);
        Show(model, CellCoordinates::FromArrayIndices(done ? 2 : 0, 0));
        EXPECT_EQ(building.BuildRequired(), done) << (done ? "after the tutorial" : "during the tutorial");
        EXPECT_EQ(building.GenerationInProgress(), done);
    }
}

// The character line moving on changes what a chest draws from its seed (the character's item):
// a partly opened chest's bubble shows what it holds now; a chest given back to the pool hears
// nothing more.
TEST_F(MapViews, APartlyOpenedChestsBubbleFollowsTheCharacterLine) {
    Build({"...", "###"});
    generator.contents = {"A1", "B1"};
    std::vector<std::vector<std::string>> bubbles;
    auto bubble = field.bus.Connect<Signals::MapItems::ChestBubbleChangedSignal>(
        [&](const Signals::MapItems::ChestBubbleChangedSignal& s) { bubbles.push_back(s.ItemIds); });
    auto chest = field.Place("CH1", 0, 0);
    auto& model = dynamic_cast<Game::Map::MapItems::ChestItemModel&>(*chest);
    // Set before Show, so the view meets a chest that is already partly opened and must show the
    // bubble at once. With one item gone from A1 and B1, B1 is left.
    model.UpdateGeneratedItemsCount(1);  // one of two handed out before
    Show(chest, CellCoordinates::FromArrayIndices(0, 0));
    ASSERT_EQ(bubbles, (std::vector<std::vector<std::string>>{{"B1"}}));

    // The new list takes effect at the next signal. One item is still counted as handed out, so
    // the bubble skips A1 and shows H1.
    generator.contents = {"A1", "H1"};
    field.bus.Fire(Signals::Quests::CharacterProgressUpdatedSignal{});
    EXPECT_EQ(bubbles.back(), (std::vector<std::string>{"H1"}));
    generator.contents = {"A1", "H2"};
    // A second kind of signal that has to refresh the bubble as well; other contents are used so
    // that a stale bubble would be noticed.
    field.bus.Fire(Signals::Quests::CharacterUnlockedSignal{});
    EXPECT_EQ(bubbles.back(), (std::vector<std::string>{"H2"}));

    chest->SendItemDestroyed();
    // Counted after the chest is destroyed, since that step may change the bubble itself; what
    // matters is that the next signal adds nothing.
    const std::size_t seen = bubbles.size();
    field.bus.Fire(Signals::Quests::CharacterProgressUpdatedSignal{});
    EXPECT_EQ(bubbles.size(), seen) << "a pooled view holds no chest";
}

// Greying fades the item's picture (also of a view bound while hidden) and the pool gives views
// back in their own colours.
TEST_F(MapViews, AGreyedItemsPictureFadesAndAPooledViewComesBackInColour) {
    using Torvane::SpriteShaders::Adapters::SpriteGrayscaleShaderAdapter;
    Build({"..."});
    auto item = field.Place("A1", 0, 0);
    Show(item, CellCoordinates::FromArrayIndices(0, 0));
    BaseMapItemPresenter* view = ViewOf(item);
    ASSERT_NE(view, nullptr);
    // Hidden on purpose before greying: the adapter has to be found and set on an inactive object
    // too.
    view->Object().SetActive(false);
    view->SetGraphicsGrayscale(true);
    EXPECT_TRUE(view->GraphicsGrayscale());
    auto* picture = view->Object().Find("Container");
    ASSERT_NE(picture, nullptr);
    auto* adapter = picture->GetComponent<SpriteGrayscaleShaderAdapter>();
    ASSERT_NE(adapter, nullptr) << "a hidden view is greyed as well";
    EXPECT_FLOAT_EQ(adapter->Power(), 0.7f);
    EXPECT_FLOAT_EQ(adapter->Saturation(), 0.2f);
    EXPECT_FLOAT_EQ(adapter->Alpha(), 0.8f);
    // Ungreying takes the power to 0 and the alpha back to 1 on the same adapter, so the pointer
    // read above stays in use.
    view->SetGraphicsGrayscale(false);
    EXPECT_FLOAT_EQ(adapter->Power(), 0.0f);
    EXPECT_FLOAT_EQ(adapter->Alpha(), 1.0f);

    // The Midas Touch mode greys every unsellable view and ungreys them when it ends; an item
    // greyed of its own (a building still to be built) stays grey.
    view->Object().SetActive(true);
    view->SetGraphicsGrayscale(true);
    // Works on the view's object from outside, while the view keeps its own grey flag. The mode
    // going on and off again must leave the view's own grey at power 0.7.
    Game::MidasTouch::SetGraphicsGrayscale(view->Object(), true);
    Game::MidasTouch::SetGraphicsGrayscale(view->Object(), false);
    EXPECT_FLOAT_EQ(adapter->Power(), 0.7f) << "still greyed after the mode";
    item->SendItemDestroyed();
    // The view pointer is still used after the item is destroyed: the view goes back to the pool
    // and is kept there, with its grey flag cleared for the next item.
    EXPECT_FALSE(view->GraphicsGrayscale());
    EXPECT_FLOAT_EQ(adapter->Power(), 0.0f) << "back in the pool in colour";
}

}  // namespace
