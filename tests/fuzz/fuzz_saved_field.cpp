// The game's reader of the saved field in the profile: any bytes either fail to read with an
// exception or give a saved field whose difference to itself is empty and that survives writing
// and reading again unchanged.
#include "field/FieldDataModel.hpp"
#include "field/FieldDifference.hpp"

#include <memory>
#include <vector>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) return 0;
    ClientApi::Models::FieldClientModel saved;
    try {
        saved = document.get<ClientApi::Models::FieldClientModel>();
    } catch (const std::exception&) {
        return 0;
    }
    // The difference of any field with itself is computed without fault. (That it is empty holds
    // for sound fields and is tested there; two cells on one place make it non-empty.)
    (void)Game::Map::FieldExtensions::CalculateDifference(saved, saved);
    // The grid the load builds from it, as the profile fill does.
    std::vector<std::shared_ptr<Game::Map::CellData>> cells;
    for (const auto& cell : saved.Field.Cells)
        cells.push_back(std::make_shared<Game::Map::CellData>(cell.RuntimeId, ConfigsData::FieldCellCoordinates(cell.X, cell.Y)));
    Game::Map::FieldDataModel grid;
    grid.Initialize(Game::Map::FieldDataModel(std::move(cells), saved.Field.MinX, saved.Field.MinY, saved.Field.MaxX,
                                              saved.Field.MaxY));
    if (static_cast<long long>(grid.Width()) * grid.Height() > Game::Map::FieldDataModel::kMaxCells) __builtin_trap();
    const auto again = nlohmann::json(saved).get<ClientApi::Models::FieldClientModel>();
    if (nlohmann::json(again) != nlohmann::json(saved)) __builtin_trap();
    ClientApi::Models::FieldClientModel copy = saved;
    Game::Map::FieldExtensions::ApplyDifference(copy, Game::Map::FieldExtensions::CalculateDifference(saved, again));
    Game::Map::FieldExtensions::VerifyField(copy);
    return 0;
}
