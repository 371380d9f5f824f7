/*
 * Ties field cells to the configured locations, locks them according to the bought list, and sells
 * locations for the location currency. The cells-created signal rebuilds cells_ and available_;
 * after that, level-ups and discovery unlocks only search for locations that have newly opened for
 * purchase. A purchase charges the wallet, opens the cells, records the location and sends the
 * bought list through the client API, trying again after a failure. Cell queries find nothing
 * until the field's cells have been created.
 */
#include "field/locations/LocationService.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/LocationSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/config/MapConfigs.hpp"
#include "data/economy/WalletService.hpp"
#include "data/profile/LocationsDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "field/FieldDataModel.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/locations/PurchaseRule.hpp"

#include <algorithm>

namespace Game::Map::Locations {

LocationService::LocationService(Services services) : s_(std::move(services)) {}

LocationService::~LocationService() { Dispose(); }

void LocationService::Initialize() {
    if (subscribed_) return;
    s_.SignalBus.Subscribe<Signals::Map::FieldCellsCreatedSignal>(this, &LocationService::OnFieldCellsCreated);
    // Level and discoveries are the two changing inputs of the purchase rule, so both signals lead
    // to the same check.
    s_.SignalBus.Subscribe<Signals::UserLevelUpSignal>(this, &LocationService::CheckLocationsAvailability);
    s_.SignalBus.Subscribe<Signals::Discoveries::UnlockDiscoveryItemSignal>(this, &LocationService::CheckLocationsAvailability);
    subscribed_ = true;
}

void LocationService::Dispose() {
    // Stands before the subscription test because a save may be under way even if Initialize never
    // ran. It cancels the token that the save callbacks and the retry look at.
    scope_.Dispose();
    if (!subscribed_) return;
    s_.SignalBus.TryUnsubscribe<Signals::Map::FieldCellsCreatedSignal>(this, &LocationService::OnFieldCellsCreated);
    s_.SignalBus.TryUnsubscribe<Signals::UserLevelUpSignal>(this, &LocationService::CheckLocationsAvailability);
    s_.SignalBus.TryUnsubscribe<Signals::Discoveries::UnlockDiscoveryItemSignal>(this,
                                                                                &LocationService::CheckLocationsAvailability);
    subscribed_ = false;
}

void LocationService::OnFieldCellsCreated() {
    engine::log::Info("Initializing locations");
    // Emptied before the configuration is read, so that a missing configuration does not leave
    // cells of an earlier field behind.
    cells_.clear();
    available_.clear();
    const auto config = s_.Config ? s_.Config() : nullptr;
    if (!config) {
        engine::log::Error("LocationService: no locations configuration; every cell stays unlocked");
        return;
    }
    // One pass over the grid: a location's cells in grid order (x outer, y inner).
    std::map<std::string, std::vector<std::shared_ptr<CellData>>, std::less<>> byLocation;
    for (int x = 0; x < s_.Grid.Width(); ++x)
        for (int y = 0; y < s_.Grid.Height(); ++y) {
            auto cell = s_.Grid.GetCellShared(x, y);
            // std::move is only a cast here; the pointer is emptied inside push_back, after
            // LocationId has been read for the key.
            if (!cell->LocationId.empty()) byLocation[cell->LocationId].push_back(std::move(cell));
        }
    for (const auto& location : config->Locations) {
        // Records the state at load as the baseline, so a location that is already open now is not
        // announced later as newly available.
        if (!available_.contains(location.ID)) available_[location.ID] = LocationAvailableForPurchase(location.ID);
        // Makes an entry even for a location without cells, so GetLocationCells gives an empty
        // list for it and null only for an unknown id.
        auto& list = cells_[location.ID];
        const bool locked = !LocationPurchased(location.ID);
        if (const auto it = byLocation.find(location.ID); it != byLocation.end()) {
            for (const auto& cell : it->second) {
                cell->Locked = locked;
                list.push_back(cell);
            }
        }
    }
}

void LocationService::CheckLocationsAvailability() {
    const auto config = s_.Config ? s_.Config() : nullptr;
    if (!config) return;
    for (const auto& location : config->Locations) {
        // A reference into available_, so setting it below is remembered. A location stored as
        // false fires at the first check that finds it open and is skipped by later ones until the
        // field is rebuilt.
        auto& known = available_[location.ID];
        if (known || !LocationAvailableForPurchase(location.ID)) continue;
        // Set before the signal is fired, so a check started by a subscriber does not announce the
        // location again.
        known = true;
        s_.SignalBus.Fire(Signals::Location::LocationBecameAvailableSignal(location.ID));
        engine::log::Info("Location {} became available for purchase", location.ID);
    }
}

bool LocationService::TryPurchaseLocation(const std::string& locationId) {
    const auto* data = GetLocationData(locationId);
    if (data == nullptr) {
        engine::log::Error("Location with id {} not available for purchase", locationId);
        return false;
    }
    if (LocationPurchased(locationId)) {
        engine::log::Error("Location {} is already bought; nothing is charged", locationId);
        return false;
    }
    // The last of the refusals. Up to here nothing has changed, so a false result leaves wallet,
    // cells and bought list as they were.
    if (!s_.Wallet.IsEnoughCurrency(::Models::CurrencyType::Location, data->UnlockPrice)) {
        engine::log::Info("Not enough location currency for purchase");
        return false;
    }
    s_.Wallet.UseCurrency(::Models::CurrencyType::Location, data->UnlockPrice);
    engine::log::Info("Unlocking purchased location {}", locationId);
    if (const auto it = cells_.find(locationId); it != cells_.end()) {
        for (const auto& cell : it->second) {
            // Opened before the signals, so handlers that look at the cell find it unlocked.
            cell->Locked = false;
            s_.SignalBus.Fire(Signals::Map::CellAvailabilityChangedSignal(true, cell->CellCoordinates()));
            // An item that has stood on the locked cell comes into play only now, so it is
            // announced like a newly added one.
            if (cell->HasItem())
                s_.SignalBus.Fire(Signals::Map::NewPlayableItemAddedOnFieldSignal(cell->CellCoordinates(),
                                                                                 s_.Items.GetItemModel(cell->RuntimeId)));
        }
    }
    // Comes after the cell signals: their handlers still see LocationPurchased return false, while
    // those of LocationPurchasedSignal find the location recorded.
    s_.Bought.AddLocation(locationId);
    SaveLocations();
    s_.SignalBus.Fire(Signals::Location::LocationPurchasedSignal(locationId));
    return true;
}

void LocationService::SaveLocations() {
    // Stays true until a save succeeds. Each send passes the whole bought list, so one success
    // also covers purchases whose own save failed.
    savePending_ = true;
    if (s_.Api == nullptr) return;
    // The callbacks keep a copy of the token because the answer may come after this object is
    // gone; they must test it before they touch any member.
    const engine::CancellationToken alive = scope_.Token();
    s_.Api->UpdateLocations(
        s_.Bought,
        [this, alive] {
            if (alive.IsCancellationRequested()) return;
            savePending_ = false;
        },
        [this, alive](const ClientApi::RequestError& error) {
            if (alive.IsCancellationRequested()) return;
            engine::log::Error("LocationService: the bought locations were not saved ({}); sent again shortly",
                               error.Message);
            // Spawned in scope_, so that Dispose also ends a waiting retry.
            scope_.Spawn(SaveAgainLater());
        });
}

engine::Task<void> LocationService::SaveAgainLater() {
    co_await engine::Delay(SaveRetrySeconds, scope_.Token(), true);
    // Another purchase may have saved the whole list during the wait; savePending_ is then false
    // and the retry is dropped.
    if (scope_.Token().IsCancellationRequested() || !savePending_) co_return;
    SaveLocations();
}

// The pointer leads into cells_, which is emptied whenever the field's cells are created anew, so
// it must not be kept beyond that.
const std::vector<std::shared_ptr<CellData>>* LocationService::GetLocationCells(const std::string& locationId) const {
    const auto it = cells_.find(locationId);
    return it == cells_.end() ? nullptr : &it->second;
}

std::vector<std::string> LocationService::GetLocationIds() const {
    std::vector<std::string> ids;
    if (const auto config = s_.Config ? s_.Config() : nullptr)
        for (const auto& location : config->Locations) ids.push_back(location.ID);
    return ids;
}

std::string LocationService::GetLocationIdForCell(const CellCoordinates& cell) const {
    const CellData* data = s_.Grid.GetCell(cell.ArrayIndices.x, cell.ArrayIndices.y);
    // A cell outside the grid, or one whose location is not in the configuration, belongs to no
    // location.
    if (data == nullptr || !cells_.contains(data->LocationId)) return {};
    return data->LocationId;
}

bool LocationService::LocationPurchased(const std::string& locationId) const {
    const auto& bought = s_.Bought.GetPurchasedLocations();
    return std::find(bought.begin(), bought.end(), locationId) != bought.end();
}

bool LocationService::LocationAvailableForPurchase(const std::string& locationId) const {
    const auto* data = GetLocationData(locationId);
    if (data == nullptr) return false;
    // Without a level source the player counts as level 0. The bought list plays no part in this
    // answer.
    return OpenForPurchase(*data, s_.Level ? s_.Level() : 0, s_.Discovered);
}

bool LocationService::LocationLockedByLevel(const std::string& locationId) const {
    const auto* data = GetLocationData(locationId);
    // Reaching the level is enough: with an unlock level of 5, level 4 is locked and level 5 is
    // not. An unknown id counts as not locked.
    return data != nullptr && (s_.Level ? s_.Level() : 0) < data->UnlockLevel;
}

bool LocationService::LocationLockedByObject(const std::string& locationId) const {
    const auto* data = GetLocationData(locationId);
    // Without a discovery source nothing counts as discovered, so a location that requires an
    // object stays locked.
    return data != nullptr && !data->RequiredObjectToUnlock.empty() &&
           !(s_.Discovered && s_.Discovered(data->RequiredObjectToUnlock));
}

int LocationService::GetLocationUnlockLevel(const std::string& locationId) const {
    const auto* data = GetLocationData(locationId);
    // An unknown id also gives 0, the same as a location without a level requirement; only the
    // logged error tells them apart.
    return data ? data->UnlockLevel : 0;
}

int LocationService::GetLocationUnlockPrice(const std::string& locationId) const {
    const auto* data = GetLocationData(locationId);
    // Here too 0 can mean an unknown id, so it is no proof that the location is free.
    return data ? data->UnlockPrice : 0;
}

std::string LocationService::GetLocationUnlockObject(const std::string& locationId) const {
    const auto* data = GetLocationData(locationId);
    return data ? data->RequiredObjectToUnlock : std::string{};
}

std::optional<std::vector<CellCoordinates>> LocationService::GetCellCoordinatesForLocation(const std::string& locationId) const {
    const auto it = cells_.find(locationId);
    // An unknown location and one without cells give the same answer, so a returned list has at
    // least one entry.
    if (it == cells_.end() || it->second.empty()) return std::nullopt;
    std::vector<CellCoordinates> out;
    for (const auto& cell : it->second) out.push_back(cell->CellCoordinates());
    return out;
}

std::optional<std::string> LocationService::GetNextUnlockableLocation() const {
    if (const auto config = s_.Config ? s_.Config() : nullptr)
        for (const auto& location : config->Locations)
            if (!LocationPurchased(location.ID)) return location.ID;
    return std::nullopt;
}

const ConfigsData::LocationData* LocationService::GetLocationData(const std::string& locationId) const {
    // The configuration is fetched anew on each call, so a replaced one takes effect at once. The
    // result points into it and is meant for immediate use, not for keeping.
    const auto config = s_.Config ? s_.Config() : nullptr;
    const auto* data = config ? config->GetLocationData(locationId) : nullptr;
    if (data == nullptr)
        engine::log::Error("Game::Map::Locations::LocationService:: GetLocationData() LocationConfig don't contain "
                           "locationData with id = {}",
                           locationId);
    return data;
}

}  // namespace Game::Map::Locations
