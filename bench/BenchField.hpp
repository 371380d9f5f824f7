/*
 * Sets up the game's real field classes over a tiny stand-alone configuration, a fixed clock and
 * counted ids, so that a benchmark gets the same field each time. BenchField does all its work in
 * the constructor, and BenchMapViews then adds views over a finished BenchField, which must
 * outlive it. StartAtTheMap uses neither: it steps a whole application on a simulated clock until
 * the map is reached.
 */
#pragma once
// A side x side field for the benchmarks, filled with "B1" items (or only the cells `occupied`
// names), a row of `group` "A1" items at (1, 1) and the dragged "A1" item at the far corner; and
// the whole game started and run to the map.

#include "app/Application.hpp"
#include "app/installers/SignalInstaller.hpp"
#include "app/localdata/GuidGenerator.hpp"
#include "app/signals/MapSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/FieldDataWriter.hpp"
#include "field/MapModelConstructor.hpp"
#include "field/MergeCalculationService.hpp"
#include "field/view/LocationsOverlay.hpp"
#include "field/view/MapView.hpp"
#include "items/workers/WorkerDataProvider.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>

namespace benchfield {

// Knows just the two 1 x 1 items placed on the field. Generation rules, progressions and item
// types are answered with null and unlock levels with 0, so code under test must cope with those
// answers.
class Configs final : public Game::Map::IFieldConfiguration {
public:
    Configs() {
        for (const char* id : {"A1", "B1"}) {
            auto record = std::make_shared<ConfigsData::CollectableData>();
            record->ID = id;
            record->ObjectSize = {1, 1};
            record->Mergeable = record->Movable = true;
            // Both items name a merge result, but no record "X" exists, so looking it up gives
            // null.
            record->MergeResultId = "X";
            records[id] = record;
        }
    }
    std::shared_ptr<const ConfigsData::BaseFieldObjectData> GetObjectDataById(std::string_view id) const override {
        // The map is keyed by std::string without a transparent comparator, so each lookup makes a
        // string from the view.
        const auto it = records.find(std::string(id));
        return it == records.end() ? nullptr : it->second;
    }
    std::shared_ptr<const ConfigsData::ItemsGenerationRules> GetGenerationRulesById(std::string_view, int) const override {
        return nullptr;
    }
    const ConfigsData::ItemTypesData* GetObjectProgression(std::string_view) const override { return nullptr; }
    const ConfigsData::ItemTypesData* GetItemTypesData(std::string_view) const override { return nullptr; }
    std::string BoosterMirrorId() const override { return "M1"; }
    int GetUnlockLevel(std::string_view) const override { return 0; }
    std::shared_ptr<const ConfigsData::MapData> GetMapData() const override { return map; }

    std::map<std::string, std::shared_ptr<const ConfigsData::BaseFieldObjectData>> records;
    // Starts without cells; BenchField fills it in. GetMapData shares this same object, so cells
    // added later are seen through pointers handed out earlier.
    std::shared_ptr<ConfigsData::MapData> map = std::make_shared<ConfigsData::MapData>();
};

class Time final : public Core::Services::ITimeProvider {
public:
    // The same default date on each call, so nothing that asks for the time sees it move during a
    // benchmark.
    Core::DateTime CurrentTime() const override { return {}; }
};

class Ids final : public Core::Services::IGuidGenerator {
public:
    // Gives "1", "2", "3" and so on, so ids are unique within one field and repeat from run to
    // run.
    std::string Generate() override { return std::to_string(++next); }
    int next = 0;
};

struct BenchField {
    BenchField(int side, int group, std::function<bool(int, int)> occupied = {})
        : items(data, configs, bus),
          search(grid, bus),
          workerData(workers, time, data, configs),
          provider(grid, items, search, workerData, configs),
          writer(grid, search, items, configs, bus),
          constructor(configs, &time, ids, &bus),
          calculation(grid, search, items, workerData) {
        engine::log::Configure(engine::log::Level::Warning);
        Installers::DeclareSignals(bus);
        grid.Initialize(Game::Map::FieldDataModel({}, 0, 0, side, side));
        // The cell records have to be in place before ApplyMapCells below, as the map is empty
        // until now. A side of 10 gives 100 cells.
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y) configs.map->Cells.emplace_back(ConfigsData::FieldCellCoordinates(x, y), "l", true);
        // A handler that does nothing, connected before the cells are applied so that the signal
        // has a receiver during setup.
        auto quiet = bus.Connect<Signals::Map::FieldCellsCreatedSignal>([] {});
        writer.ApplyMapCells();
        search.CountOnLoad();
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y) {
                // With side 10 and group 3 the "A1" items stand at (1, 1), (2, 1), (3, 1) and (9,
                // 9). A group longer than side - 1 is cut off at the edge of the field.
                const bool alike = (y == 1 && x >= 1 && x < 1 + group) || (x == side - 1 && y == side - 1);
                // `occupied` is asked only about the remaining cells, so it can never remove the
                // group or the dragged item. An empty function leaves no cell free.
                if (!alike && occupied && !occupied(x, y)) continue;
                auto model = constructor.CreateItemModel(alike ? "A1" : "B1");
                writer.SetItemOnField(x, y, *model);
                model->SetPlayable(true);
                // Each item is entered twice, on the grid by the writer and in the collection
                // here; the provider is given both, so leaving out one would make them disagree.
                items.AddMapItem(model, Game::Map::CellCoordinates::FromArrayIndices(x, y));
            }
        // Read once the field is filled, since the id is made during the loop. The corner item
        // exists whatever `occupied` says.
        draggedId = provider.GetItemRuntimeIdAtCell(side - 1, side - 1);
    }
    std::shared_ptr<Game::Map::MapItems::BaseMapItemModel> At(int x, int y) const {
        return provider.GetItemModelByFieldIndices(x, y);
    }

    // The order of these members is the order of construction: each object comes after the ones
    // its constructor receives, as with the grid before the search and the search before the
    // provider. Moving one up could hand it an object not yet built.
    engine::SignalBus bus;
    Configs configs;
    Time time;
    Ids ids;
    Game::Map::FieldDataModel grid;
    Models::ItemsCollectionDataModel data;
    Game::Map::ItemsModelsCollection items;
    Game::Map::FieldSearchHelper search;
    Models::Workers::WorkersDataModel workers;
    Game::Workers::WorkerDataProvider workerData;
    Game::Map::FieldDataProvider provider;
    Game::Map::FieldDataWriter writer;
    Game::Map::MapModelConstructor constructor;
    Game::Map::Merge::MergeCalculationService calculation;
    std::string draggedId;
};

// The map's views of a bench field: an item view on every item's cell and the locked-land
// overlay, built at once (their creation tweens still to run).
struct BenchMapViews {
    // Two different grids are in play: `grid` is this struct's coordinate converter, while
    // `field.grid` is the data of the cells. The views use the field's signal bus but have a tween
    // manager of their own.
    explicit BenchMapViews(BenchField& field)
        : manager(views, {&field.bus, &tweens, &grid, &field.provider, nullptr}),
          mapView(Game::Map::SceneGrid{}, field.bus, manager, nullptr, field.items),
          overlay(views, field.bus, tweens, grid, field.grid, field.configs, field.items, nullptr) {
        mapView.Initialize();
        // The collection is walked by item and not by cell, so each position is looked up from the
        // runtime id; free cells get no view.
        for (const auto& model : field.items.Items()) {
            const auto cell = field.provider.GetItemFieldPosition(model->RuntimeId());
            mapView.CreateView(model, cell, cell, false);
        }
        overlay.Build();
    }

    engine::ViewTree views;
    engine::TweenManager tweens;
    Game::Map::GridCoordinatesConverterImpl grid;
    Game::Map::View::MapItemsManager manager;
    Game::Map::View::MapView mapView;
    Game::Map::View::LocationsOverlay overlay;
};

// Starts the game and runs it to the map, then three seconds more (the camera takes input, the
// tweens end); false, with the benchmark skipped, when it does not get there.
inline bool StartAtTheMap(App::Application& app, const App::LaunchOptions& options, benchmark::State& state) {
    // The application must have been set up with a simulated clock, which the loops below advance
    // by hand.
    if (!app.Start()) {
        state.SkipWithError("the application did not start");
        return false;
    }
    // The clock moves one frame ahead of each step, so the game runs as fast as it can compute,
    // without waiting for real time. The limit is measured on the game's own unscaled time, not on
    // the wall clock.
    while (app.MapReachedCount() == 0 && app.Loop().Time().unscaledTime < App::Application::kMapTimeoutSeconds) {
        app.SimulatedClock()->Advance(options.FrameDelta);
        app.Step();
    }
    // The loop ends either on arrival or on the time limit, so the count is read again to tell
    // which it was.
    if (app.MapReachedCount() == 0) {
        state.SkipWithError("the map was not reached");
        return false;
    }
    // 180 steps make three seconds at a FrameDelta of 1/60 s (180 / 60 = 3); at 1/30 s they would
    // make six.
    for (int i = 0; i < 180; ++i) {
        app.SimulatedClock()->Advance(options.FrameDelta);
        app.Step();
    }
    return true;
}

}  // namespace benchfield
