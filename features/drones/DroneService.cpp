/*
 * Holds the drones on the field and at most one interface drone, and reports them to the backend.
 * Changes set saveMark_, and LateTick turns the mark into one SaveDronesState, so several changes
 * between two ticks cost one report; a pack purchase saves at once instead. A failed report waits,
 * sets the mark again and so goes through the same path.
 */
#include "features/drones/DroneService.hpp"

#include "app/signals/ShopSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "field/FieldConfiguration.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace Game::Drones {

// The row for n items holds n positions, so a count of 3 gives table[2], with 0.6 and three
// positions. The table is static, so the returned pointer stays valid.
const DroneSettings::ItemsProperties* DroneSettings::GetProperties(int itemsShown) {
    static const std::array<ItemsProperties, MaxItemsShown> table = {{
        {1.0f, {{0, -35, 0}}},
        {0.8f, {{-8, -48, 0}, {16, -25, 0}}},
        {0.6f, {{-5, -60, 0}, {30, -40, 0}, {-30, -40, 0}}},
        {0.55f, {{-5, -65, 0}, {35, -40, 0}, {0, -40, 0}, {-35, -40, 0}}},
        {0.5f, {{-5, -68, 0}, {-40, -45, 0}, {0, -45, 0}, {40, -45, 0}, {0, -25, 0}}},
    }};
    // Tested before the index is formed: a count of 0 would become -1 and wrap to a huge index in
    // the cast.
    if (itemsShown < 1 || itemsShown > MaxItemsShown) return nullptr;
    return &table[static_cast<std::size_t>(itemsShown - 1)];
}

DroneService::DroneService(const ::Models::DronesDataModel& saved, ClientApi::DronesClientApi& api,
                           const Map::IFieldConfiguration& configs, engine::SignalBus& signalBus,
                           std::function<engine::Vector2()> cameraPosition)
    : saved_(saved), api_(api), configs_(configs), signalBus_(signalBus), cameraPosition_(std::move(cameraPosition)) {}

// Appends to fieldDrones_ without clearing it, so it is meant to run once.
void DroneService::Initialize() {
    // Restoring sets no save mark. What the backend returns is outside input: entries that cannot
    // be a drone's content are dropped with a log.
    for (const auto& savedDrone : saved_.FieldDrones) {
        if (!std::isfinite(savedDrone.Position.x) || !std::isfinite(savedDrone.Position.y)) {
            engine::log::Error("DroneService: a saved drone at a position that is not a number is dropped");
            continue;
        }
        auto drone = std::make_shared<::Models::DroneModel>();
        drone->Position = savedDrone.Position;
        for (const auto& reward : savedDrone.RewardList) {
            // A bad entry drops only itself: of two known items with amounts 0 and 2, the second
            // is kept. A drone that loses all its rewards this way is still registered, with an
            // empty list.
            if (reward.Amount <= 0 || !configs_.GetObjectDataById(reward.MapItemId)) {
                engine::log::Error("DroneService: saved drone reward {} x{} dropped (unknown item or no amount)",
                                   reward.MapItemId, reward.Amount);
                continue;
            }
            drone->RewardList.push_back(reward);
        }
        Register(std::move(drone));
    }
    engine::log::Info("DroneService: {} field drone(s) restored", fieldDrones_.size());
}

void DroneService::Dispose() {
    scope_.Dispose();
}

// Leaves saveMark_ alone because Initialize uses it too; callers that add a new drone set the mark
// themselves.
void DroneService::Register(DronePtr drone) { fieldDrones_.push_back(std::move(drone)); }

void DroneService::SetItemsToUiDrone(const std::vector<::Models::DroneRewardItem>& items) {
    LoadUiDrone(items, ::Models::CurrencyType::None, 0.0f, Map::SpawnItemPlacement::Reward);
}

void DroneService::SetPackItemsToUiDrone(const std::vector<::Models::DroneRewardItem>& items,
                                         ::Models::CurrencyType currency, float price) {
    // This sets the save mark, and the direct save that follows clears it, so the next LateTick
    // does not send the same content again.
    LoadUiDrone(items, currency, price, Map::SpawnItemPlacement::Shop);
    // The goods of a purchase: saved at once and kept in the held reports until the backend
    // answers, in the same write as the pack's price (the shop's purchase holds that write open).
    SaveDronesState(true);
}

void DroneService::LoadUiDrone(const std::vector<::Models::DroneRewardItem>& items, ::Models::CurrencyType currency,
                               float price, Map::SpawnItemPlacement placement) {
    for (const auto& item : items)
        signalBus_.Fire(Signals::Drone::AddItemToDroneSignal{item.MapItemId, currency, price, placement});
    if (!uiDrone_) {
        engine::log::Info("DroneService: the interface drone is created");
        uiDrone_ = std::make_shared<::Models::DroneModel>();
    }
    // Adds to what the drone already carries: 2 entries held and 3 loaded make 5, and equal items
    // are not merged.
    for (const auto& item : items) uiDrone_->RewardList.push_back(item);
    saveMark_ = true;
}

void DroneService::CreateFieldDroneWithItem(::Models::DroneRewardItem itemReward, Map::SpawnItemPlacement placement) {
    signalBus_.Fire(
        Signals::Drone::AddItemToDroneSignal{itemReward.MapItemId, ::Models::CurrencyType::None, 0.0f, placement});
    auto drone = std::make_shared<::Models::DroneModel>();
    drone->Position = cameraPosition_ ? cameraPosition_() : engine::Vector2{};
    engine::log::Info("DroneService: field drone with {} x{} ({})", itemReward.MapItemId, itemReward.Amount,
                      Map::ToString(placement));
    drone->RewardList.push_back(std::move(itemReward));
    Register(std::move(drone));
    saveMark_ = true;
}

void DroneService::SwitchToFieldDrone() {
    if (!uiDrone_) return;
    uiDrone_->Position = cameraPosition_ ? cameraPosition_() : engine::Vector2{};
    // The same object goes to the field with its rewards; uiDrone_ ends up null, so the next load
    // creates a fresh drone.
    Register(std::move(uiDrone_));
    uiDrone_.reset();
    saveMark_ = true;
}

void DroneService::OnDroneMoved(const DronePtr& drone, engine::Vector2 position) {
    if (!drone) return;
    drone->Position = position;
    saveMark_ = true;
}

void DroneService::OnDroneContentUpdated(const DronePtr&) { saveMark_ = true; }

void DroneService::OnDroneDestroyed(const DronePtr& drone) {
    // Matches by pointer, not content. A drone that is not in the list, such as one already
    // removed, changes nothing and causes no save.
    const auto it = std::find(fieldDrones_.begin(), fieldDrones_.end(), drone);
    if (it == fieldDrones_.end()) return;
    fieldDrones_.erase(it);
    saveMark_ = true;
}

std::vector<::Models::DroneModel> DroneService::ActiveFieldDrones() const {
    std::vector<::Models::DroneModel> out;
    out.reserve(fieldDrones_.size());
    for (const auto& drone : fieldDrones_) out.push_back(*drone);
    return out;
}

std::optional<::Models::DroneModel> DroneService::CurrentUiDrone() const {
    if (!uiDrone_) return std::nullopt;
    return *uiDrone_;
}

void DroneService::LateTick() {
    if (saveMark_) SaveDronesState();
}

void DroneService::SaveDronesState(bool durable) {
    // Cleared before the request, so a change made while it is under way sets the mark again and
    // goes out with a later tick.
    saveMark_ = false;
    api_.UpdateDrones(
        *this,
        [this, alive = scope_.Token()] {
            if (alive.IsCancellationRequested()) return;
            retrySeconds_ = FirstRetrySeconds;
            engine::log::Info("Updated drones successfully");
        },
        [this, alive = scope_.Token()](const ClientApi::RequestError& error) {
            if (alive.IsCancellationRequested()) return;
            engine::log::Error("Failed to UpdateDrones: {}", error.Message);
            // The wait is read before it is doubled: after a success, failures in a row wait
            // FirstRetrySeconds, then twice and four times that, up to LastRetrySeconds.
            const double wait = retrySeconds_;
            retrySeconds_ = std::min(retrySeconds_ * 2.0, LastRetrySeconds);
            scope_.Spawn(MarkAgainAfter(wait));
        },
        durable);
}

// Does not resend the failed report; it only marks, so LateTick sends the drones as they are by
// then.
engine::Task<void> DroneService::MarkAgainAfter(double seconds) {
    co_await engine::Delay(seconds, scope_.Token(), true);
    if (scope_.Token().IsCancellationRequested()) co_return;
    saveMark_ = true;
}

}  // namespace Game::Drones
