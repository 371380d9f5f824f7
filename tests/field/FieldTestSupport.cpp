/*
 * Fills the in-memory design records and turns text layouts into a working field for the tests.
 * Build sets up the grid and the map, applies playability, sets locks, counts the free cells and
 * only then places items, each step relying on the ones before. Place creates a model through the
 * real factory and enters it in both the grid and the registry.
 */
#include "field/FieldTestSupport.hpp"

#include "field/MapItems/DegradeItemModels.hpp"

#include <gtest/gtest.h>

namespace fieldtest {

using namespace ConfigsData;

std::shared_ptr<const ItemsGenerationRules> FakeConfigs::GetGenerationRulesById(std::string_view id, int stateIndex) const {
    const auto record = GetObjectDataById(id);
    if (!record) return nullptr;
    // Stays null when the record is of a kind without rules or when the obstacle has no such
    // state; both cases then return null.
    const std::optional<ItemsGenerationRules>* rules = nullptr;
    if (const auto* building = dynamic_cast<const BuildingData*>(record.get())) rules = &building->ItemsGenerationRules;
    if (const auto* chest = dynamic_cast<const ChestData*>(record.get())) rules = &chest->ItemsGenerationRules;
    // Only obstacles depend on the state index. An index of -1 or one past the last state selects
    // nothing.
    if (const auto* obstacle = dynamic_cast<const ObstacleData*>(record.get()))
        if (stateIndex >= 0 && static_cast<std::size_t>(stateIndex) < obstacle->ObstacleStates.size())
            rules = &obstacle->ObstacleStates[static_cast<std::size_t>(stateIndex)].GeneratedItems;
    if (rules == nullptr || !rules->has_value()) return nullptr;
    // Shares ownership with the record while pointing at the rules inside it, so the caller's
    // pointer keeps the whole record alive without copying the rules.
    return std::shared_ptr<const ItemsGenerationRules>(record, &**rules);
}

void AddStandardRecords(FakeConfigs& configs) {
    configs.Add<CollectableData>("A1", 1, 1, "A2");
    configs.Add<CollectableData>("A2", 1, 1, "A3");
    configs.Add<CollectableData>("A3");
    configs.Add<CollectableData>("B1", 1, 1, "B2");
    configs.Add<CollectableData>("B2");
    configs.Add<CollectableData>("C1", 1, 1, "BIG");
    configs.Add<CollectableData>("BIG", 2, 2);
    configs.Add<CollectableData>("TALL1", 1, 1, "TALL2");
    configs.Add<CollectableData>("TALL2", 1, 2);
    configs.Add<CollectableData>("SQ1", 2, 2, "SQ2");
    configs.Add<CollectableData>("SQ2", 2, 2);
    configs.Add<BoosterMirrorData>("M1");
    // Assigns the list, so chains added earlier are lost; tests append theirs afterwards. The TALL
    // and SQ records belong to no chain.
    configs.chains = {{"chainA", "A", {"A1", "A2", "A3"}}, {"chainB", "B", {"B1", "B2"}}, {"chainC", "C", {"C1", "BIG"}},
                      {"mirror", "Mirror", {"M1"}}};
}

Field::Field()
    : items(data, configs, bus),
      search(grid, bus),
      workerData(workers, time, data, configs),
      provider(grid, items, search, workerData, configs),
      writer(grid, search, items, configs, bus),
      constructor(configs, &time, guid, &bus),
      calculation(grid, search, items, workerData),
      merge(calculation, provider, items, configs, bus) {
    // Done in the constructor, so the signals are declared before a test can connect to them.
    Installers::DeclareSignals(bus);
    AddStandardRecords(configs);
}

void Field::BuildEmpty(int width, int height) { Build(std::vector<std::string>(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'))); }

void Field::Build(const std::vector<std::string>& rows) {
    const int height = static_cast<int>(rows.size());
    // The width comes from the first row alone, and the other rows are read up to it, so they must
    // be at least as long.
    const int width = height == 0 ? 0 : static_cast<int>(rows.front().size());
    grid.Initialize(Game::Map::FieldDataModel({}, 0, 0, width, height));
    configs.map = std::make_shared<MapData>();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            configs.map->Cells.emplace_back(FieldCellCoordinates(x, y), "loc", rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '#');
    writer.ApplyMapCells();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // Locks are set after the cells are applied and before anything is counted or placed,
            // so the count and each item's playable state are worked out with the locks in place.
            if (c == 'L' || c == 'a') grid.GetCell(x, y)->Locked = true;
        }
    search.CountOnLoad();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            std::shared_ptr<Game::Map::MapItems::BaseMapItemModel> model;
            if (c == 'A' || c == 'a' || c == 'w') model = Place("A1", x, y);
            if (c == 'B') model = Place("B1", x, y);
            if (c == 'C') model = Place("C1", x, y);
            if (c == 'M') model = Place("M1", x, y);
            if (c == 'w') Busy(model->RuntimeId());
        }
}

// Puts the item with its origin at (x, y); larger ones extend to higher x and y. The origin cell
// decides whether the model is playable, so lock a cell before placing on it.
std::shared_ptr<Game::Map::MapItems::BaseMapItemModel> Field::Place(const std::string& designId, int x, int y) {
    auto model = constructor.CreateItemModel(designId);
    // Reports an unknown design id as a test failure without stopping the test, hence the null
    // return that follows.
    EXPECT_TRUE(model) << designId;
    if (!model) return nullptr;
    EXPECT_TRUE(writer.SetItemOnField(x, y, *model)) << designId << " at " << x << "," << y;
    model->SetPlayable(provider.IsCellPlayable(x, y));
    items.AddMapItem(model, Game::Map::CellCoordinates::FromArrayIndices(x, y));
    return model;
}

}  // namespace fieldtest
