#pragma once
// The drones: field drones hovering over the map with map items that found no room (or were
// not meant to go straight onto the field), and the one interface drone a window fills before it
// flies out as a field drone. The service owns every drone model, restores the saved field drones
// when the map scene starts and sends the whole drone state ("updateDrones") at most once per
// frame, in the late pass, whenever it changed. A failed send is marked again after a wait that
// doubles from 1 s up to 30 s (the document is the whole state, so a resend is safe). Views and
// controllers (tap to unload, drag to move) live with the map's views; they act on the models
// through this service.

#include "backend/profile/ProfileClientApis.hpp"
#include "data/CurrencyType.hpp"
#include "data/profile/DronesDataModel.hpp"
#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "field/SpawnItemPlacement.hpp"

#include <functional>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Game::Map {
class IFieldConfiguration;
}

namespace Game::Drones {

// How a drone lays out the item sprites it shows.
struct DroneSettings {
    struct ItemsProperties {
        float ScaleMultiplayer = 1.0f;
        std::vector<engine::Vector3> Positions;
    };
    static constexpr engine::Vector3 MaxSize{120.0f, 100.0f, 0.0f};
    static constexpr float HideAnimationDuration = 0.35f;
    static constexpr int MaxItemsShown = 5;
    // The layout for 1 to 5 items shown; null outside that range.
    static const ItemsProperties* GetProperties(int itemsShown);
    // Calls `place(index, position, scale)` for each entry a drone carrying `carried` entries
    // shows: the first ones, at most MaxItemsShown, at the places of the layout for their number.
    template <typename Place>
    static void LayOut(std::size_t carried, Place&& place) {
        const int shown = static_cast<int>(std::min<std::size_t>(carried, MaxItemsShown));
        const ItemsProperties* properties = GetProperties(shown);
        if (properties == nullptr) return;
        for (std::size_t i = 0; i < static_cast<std::size_t>(shown); ++i)
            place(i, properties->Positions[i], properties->ScaleMultiplayer);
    }
};

using DronePtr = std::shared_ptr<::Models::DroneModel>;

class IDroneService {
public:
    virtual ~IDroneService() = default;
    // The active field drones, in registration order.
    virtual const std::vector<DronePtr>& FieldDrones() const = 0;
    // Puts these map items on the interface drone, made when there is none.
    virtual void SetItemsToUiDrone(const std::vector<::Models::DroneRewardItem>& items) = 0;
    // The same for the items of a bought shop pack: each is reported as bought in the shop, at
    // the pack's price in its currency.
    virtual void SetPackItemsToUiDrone(const std::vector<::Models::DroneRewardItem>& items, ::Models::CurrencyType,
                                       float) {
        SetItemsToUiDrone(items);
    }
    // A new field drone at the camera position carrying that one reward.
    virtual void CreateFieldDroneWithItem(::Models::DroneRewardItem itemReward, Map::SpawnItemPlacement placement) = 0;
    // The interface drone, if any, becomes a field drone with the same model.
    virtual void SwitchToFieldDrone() = 0;
    // The interface drone a window shows; null when there is none.
    virtual DronePtr UiDrone() const { return nullptr; }
};

class DroneService final : public IDroneService,
                           public ClientApi::IDronesSource,
                           public engine::di::IInitializable,
                           public engine::di::ILateTickable,
                           public engine::di::IDisposable {
public:
    static constexpr double FirstRetrySeconds = 1.0;
    static constexpr double LastRetrySeconds = 30.0;

    // `cameraPosition` gives the world position new field drones appear at; (0, 0) without it.
    DroneService(const ::Models::DronesDataModel& saved, ClientApi::DronesClientApi& api,
                 const Map::IFieldConfiguration& configs, engine::SignalBus& signalBus,
                 std::function<engine::Vector2()> cameraPosition = {});

    void Initialize() override;
    void LateTick() override;
    void Dispose() override;

    const std::vector<DronePtr>& FieldDrones() const override { return fieldDrones_; }
    void SetItemsToUiDrone(const std::vector<::Models::DroneRewardItem>& items) override;
    void SetPackItemsToUiDrone(const std::vector<::Models::DroneRewardItem>& items, ::Models::CurrencyType currency,
                               float price) override;
    void CreateFieldDroneWithItem(::Models::DroneRewardItem itemReward, Map::SpawnItemPlacement placement) override;
    void SwitchToFieldDrone() override;

    // What the drone views report: a drone was moved, partly unloaded, or emptied and hidden.
    void OnDroneMoved(const DronePtr& drone, engine::Vector2 position);
    void OnDroneContentUpdated(const DronePtr& drone);
    void OnDroneDestroyed(const DronePtr& drone);

    DronePtr UiDrone() const override { return uiDrone_; }
    bool SaveMarked() const { return saveMark_; }

    // IDronesSource: what "updateDrones" writes.
    std::vector<::Models::DroneModel> ActiveFieldDrones() const override;
    std::optional<::Models::DroneModel> CurrentUiDrone() const override;

private:
    void Register(DronePtr drone);
    void LoadUiDrone(const std::vector<::Models::DroneRewardItem>& items, ::Models::CurrencyType currency, float price,
                     Map::SpawnItemPlacement placement);
    void SaveDronesState(bool durable = false);
    engine::Task<void> MarkAgainAfter(double seconds);

    const ::Models::DronesDataModel& saved_;
    ClientApi::DronesClientApi& api_;
    const Map::IFieldConfiguration& configs_;
    engine::SignalBus& signalBus_;
    std::function<engine::Vector2()> cameraPosition_;
    std::vector<DronePtr> fieldDrones_;
    DronePtr uiDrone_;
    bool saveMark_ = false;
    double retrySeconds_ = FirstRetrySeconds;
    engine::TaskScope scope_{"DroneService"};
};

}  // namespace Game::Drones
