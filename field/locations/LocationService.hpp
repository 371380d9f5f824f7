#pragma once
// Locations: each map cell names the location it belongs to; a location the player has not
// bought keeps its cells locked, so the items on them are not playable. The service locks the
// cells at load (on FieldCellsCreatedSignal, before the field service makes the saved items),
// announces once per map scene a location that becomes available (level reached, required item
// discovered), and buys a location: it spends the location currency, unlocks the cells, announces
// the items on them, saves the bought list ("locations") and fires LocationPurchasedSignal, after
// which the free cells are counted again. A location already bought is refused without a charge.
// A save of the list that fails is sent again after a wait until it is acknowledged.

#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "field/CellCoordinates.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
}
namespace ConfigsData {
class LocationData;
class LocationsConfig;
}  // namespace ConfigsData
namespace Models {
class ILocationsDataModel;
}
namespace ClientApi {
class LocationsClientApi;
}
namespace Services::Wallet {
class IWalletService;
}

namespace Game::Map {
class FieldDataModel;
class CellData;
class IItemsModelsCollection;
}  // namespace Game::Map

namespace Game::Map::Locations {

class ILocationDataProvider {
public:
    virtual ~ILocationDataProvider() = default;
    virtual std::vector<std::string> GetLocationIds() const = 0;
    virtual std::string GetLocationIdForCell(const CellCoordinates& cell) const = 0;
    virtual bool LocationLocked(const std::string& locationId) const = 0;
    virtual bool LocationPurchased(const std::string& locationId) const = 0;
    virtual bool LocationAvailableForPurchase(const std::string& locationId) const = 0;
    virtual bool LocationLockedByLevel(const std::string& locationId) const = 0;
    virtual bool LocationLockedByObject(const std::string& locationId) const = 0;
    virtual int GetLocationUnlockLevel(const std::string& locationId) const = 0;
    virtual int GetLocationUnlockPrice(const std::string& locationId) const = 0;
    virtual std::string GetLocationUnlockObject(const std::string& locationId) const = 0;
    virtual std::optional<std::vector<CellCoordinates>> GetCellCoordinatesForLocation(const std::string& locationId) const = 0;
    virtual std::optional<std::string> GetNextUnlockableLocation() const = 0;
    virtual const ConfigsData::LocationData* GetLocationData(const std::string& locationId) const = 0;
};

class ILocationService {
public:
    virtual ~ILocationService() = default;
    virtual bool TryPurchaseLocation(const std::string& locationId) = 0;
    // Null for an id without cells.
    virtual const std::vector<std::shared_ptr<CellData>>* GetLocationCells(const std::string& locationId) const = 0;
};

class LocationService : public ILocationService, public ILocationDataProvider, public engine::di::IDisposable {
public:
    static constexpr double SaveRetrySeconds = 2.0;

    struct Services {
        engine::SignalBus& SignalBus;
        FieldDataModel& Grid;
        IItemsModelsCollection& Items;
        ::Models::ILocationsDataModel& Bought;
        ::Services::Wallet::IWalletService& Wallet;
        ClientApi::LocationsClientApi* Api;
        std::function<std::shared_ptr<const ConfigsData::LocationsConfig>()> Config;
        std::function<int()> Level;
        std::function<bool(const std::string&)> Discovered;
    };

    explicit LocationService(Services services);
    ~LocationService() override;

    // The start-up subscriptions (first of the map scene's services).
    void Initialize();
    void Dispose() override;

    bool TryPurchaseLocation(const std::string& locationId) override;
    const std::vector<std::shared_ptr<CellData>>* GetLocationCells(const std::string& locationId) const override;

    std::vector<std::string> GetLocationIds() const override;
    std::string GetLocationIdForCell(const CellCoordinates& cell) const override;
    bool LocationLocked(const std::string& locationId) const override { return !LocationPurchased(locationId); }
    bool LocationPurchased(const std::string& locationId) const override;
    bool LocationAvailableForPurchase(const std::string& locationId) const override;
    bool LocationLockedByLevel(const std::string& locationId) const override;
    bool LocationLockedByObject(const std::string& locationId) const override;
    int GetLocationUnlockLevel(const std::string& locationId) const override;
    int GetLocationUnlockPrice(const std::string& locationId) const override;
    std::string GetLocationUnlockObject(const std::string& locationId) const override;
    std::optional<std::vector<CellCoordinates>> GetCellCoordinatesForLocation(const std::string& locationId) const override;
    std::optional<std::string> GetNextUnlockableLocation() const override;
    const ConfigsData::LocationData* GetLocationData(const std::string& locationId) const override;

    bool SaveAcknowledged() const { return !savePending_; }

private:
    void OnFieldCellsCreated();
    void CheckLocationsAvailability();
    void SaveLocations();
    engine::Task<void> SaveAgainLater();

    Services s_;
    bool subscribed_ = false;
    std::map<std::string, std::vector<std::shared_ptr<CellData>>> cells_;
    std::map<std::string, bool> available_;
    bool savePending_ = false;
    // Its token tells the pending save answers that the service is gone.
    engine::TaskScope scope_{"LocationService"};
};

}  // namespace Game::Map::Locations
