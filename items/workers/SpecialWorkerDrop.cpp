/*
 * Decides whether a dropped special worker has something to do on a cell and, if so, starts the
 * matching job through the worker service. TryDropSpecialWorker asks IsCellNeedWorker first, then
 * branches on the item's type again to choose between Build, Degrade, Destroy and Restore.
 * Obstacles and mines also cost energy, which is checked against the energy service and spent
 * here, not in the worker service.
 */
#include "items/workers/SpecialWorkerDrop.hpp"

#include "app/signals/UiSignals.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/economy/EnergyService.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "items/workers/WorkerDataProvider.hpp"
#include "items/workers/WorkerService.hpp"

namespace Game::Workers {

using namespace Map::MapItems;

// An empty cell or an item of another type needs no worker. An obstacle or mine with something
// ready to collect is refused until that is collected, even if it could be worn down further.
bool IsCellNeedWorker(const SpecialWorkerDropServices& s, const Map::CellCoordinates& cell) {
    const auto item = s.Field.GetItemModelByFieldCoordinates(cell);
    if (!item) return false;
    if (const auto* building = dynamic_cast<const BuildingItemModel*>(item.get())) return building->BuildRequired();
    if (const auto* obstacle = dynamic_cast<const ObstacleItemModel*>(item.get()))
        return !obstacle->ReadyToCollect() && obstacle->Degradable();
    if (const auto* mine = dynamic_cast<const MineItemModel*>(item.get()))
        return !mine->ReadyToCollect() && (mine->Degradable() || mine->Destroyable());
    if (const auto* house = dynamic_cast<const HouseItemModel*>(item.get())) return house->RestoreActive();
    return false;
}

bool TryDropSpecialWorker(const SpecialWorkerDropServices& s, const std::string& worker, const Map::CellCoordinates& drop) {
    if (!IsCellNeedWorker(s, drop)) return false;
    // The check above returned true, so this lookup on the same cell finds an item.
    const auto target = s.Field.GetItemModelByFieldCoordinates(drop);
    const std::string& id = target->RuntimeId();
    auto notEnough = [&](int energy) {
        s.SignalBus.Fire(Signals::UI::NotEnoughEnergySignal{target->DesignId(), energy});
    };
    if (dynamic_cast<BuildingItemModel*>(target.get()) != nullptr) {
        s.Workers.Build(id, worker);
    } else if (auto* obstacle = dynamic_cast<ObstacleItemModel*>(target.get())) {
        const auto* state = obstacle->CurrentState();
        const int cost = state != nullptr ? state->EnergyToDestroy : 0;
        // Read before Degrade, which registers a work on this item: asked afterwards, the answer
        // would be yes and the job would cost nothing. Joining a running work costs 0.
        const int energy = s.WorkerData.IsWorkInProgress(id) ? 0 : cost;
        if (s.Energy.IsEnoughEnergy(energy)) {
            s.Workers.Degrade(id, obstacle->CurrentStateIndex(), worker);
            s.Energy.UseEnergy(energy);
        } else {
            notEnough(cost);
        }
    } else if (auto* mine = dynamic_cast<MineItemModel*>(target.get())) {
        bool go = true;
        if (!s.WorkerData.IsWorkInProgress(id)) {
            // The price follows the same choice as the job below: the destroy state once the mine
            // is destroyable, otherwise its current state.
            const auto* state = mine->Destroyable() ? mine->DestroyState() : mine->CurrentState();
            const int energy = state != nullptr ? state->EnergyToDestroy : 0;
            if (energy > 0 && !s.Energy.IsEnoughEnergy(energy)) {
                notEnough(energy);
                // Only the job is skipped; the code still deselects the item and reports the drop
                // as taken.
                go = false;
            } else if (energy > 0) {
                s.Energy.UseEnergy(energy);
            }
        }
        if (go) {
            if (mine->Destroyable()) {
                s.Workers.Destroy(id, worker);
            } else {
                s.Workers.Degrade(id, mine->CurrentStateIndex(), worker);
            }
        }
    } else if (dynamic_cast<HouseItemModel*>(target.get()) != nullptr) {
        s.Workers.Restore(id, worker);
    } else {
        return false;
    }
    target->Select(false);
    return true;
}

}  // namespace Game::Workers
