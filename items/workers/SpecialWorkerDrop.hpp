#pragma once
// A special worker dropped on the field: on a building that still needs building, an obstacle or
// mine that can be worn down (nothing waiting to be collected) or a house with restore stages
// left, it takes the job (paying an obstacle's or mine's energy when no work runs there yet) and
// the drop counts as taken, also when the energy was short (the hint then tells so).

#include "field/CellCoordinates.hpp"

#include <string>

namespace engine {
class SignalBus;
}
namespace Services::Energy {
class IEnergyService;
}
namespace Game::Map {
class IFieldDataProvider;
}

namespace Game::Workers {

class IWorkerDataProvider;
class IWorkerService;

struct SpecialWorkerDropServices {
    engine::SignalBus& SignalBus;
    const Map::IFieldDataProvider& Field;
    const IWorkerDataProvider& WorkerData;
    IWorkerService& Workers;
    ::Services::Energy::IEnergyService& Energy;
};

// Whether the item on the cell needs a worker now.
bool IsCellNeedWorker(const SpecialWorkerDropServices& services, const Map::CellCoordinates& cell);
// True when the drop was taken.
bool TryDropSpecialWorker(const SpecialWorkerDropServices& services, const std::string& workerRuntimeId,
                          const Map::CellCoordinates& drop);

}  // namespace Game::Workers
