#pragma once
// The discoveries book's bookkeeping. A design counts as discovered when the first playable item
// of it joins the field (a merge, a producer, a chest, a reward, a bought location...): the
// service records it in the player's DiscoveriesDataModel with its reward not yet collected,
// queues "unlockDiscoveries" for it and fires UnlockDiscoveryItemSignal with the item's cell,
// then DiscoveriesUpdateNotificationSignal (the HUD badge counts the new gift).
// Only designs that belong to a merge chain and have design data are recorded; currencies and
// loose objects never are.
//
// Collecting a reward (DiscoveryRewardCollectedSignal, fired by the book's window when the player
// takes a gift) marks the record collected and queues "collectDiscoveries"; either way the HUD
// badge is asked to recount (DiscoveriesUpdateNotificationSignal). A signal for a record that is
// already collected changes nothing and queues nothing, so a reward is marked once however often
// the signal comes.
//
// The gift is paid on the backend's answer: when it took the collection the reward is granted
// (RewardCollectedSignal) and the wallet's report leaves at once; when it failed or refused it,
// nothing is paid and the record is collectable again. A collection whose batch never left (the
// game ended first) is not paid either, and the backend's records at the next load still show
// the gift waiting, so it is paid once. Unlocks are not rolled back: a lost one is found again
// from the field. Main thread only.

#include "app/scenes/GameScenes.hpp"
#include "data/ItemType.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "field/CellCoordinates.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SignalBus;
}
namespace ClientApi {
class IDiscoveriesClientApi;
}
namespace ConfigsData {
class ItemTypesConfig;
}
namespace Models {
class DiscoveriesDataModel;
}
namespace Signals::Map {
struct NewPlayableItemAddedOnFieldSignal;
}
namespace Signals::Discoveries {
struct DiscoveryRewardCollectedSignal;
}

namespace Services::Discoveries {

class IDiscoveriesService {
public:
    virtual ~IDiscoveriesService() = default;
    // True when the book holds a record of the design (its reward collected or not).
    virtual bool ItemDiscovered(std::string_view itemId) const = 0;
};

class IDiscoveriesDataProvider {
public:
    virtual ~IDiscoveriesDataProvider() = default;
    virtual bool ItemDiscovered(std::string_view itemId) const = 0;
};

class DiscoveriesDataProvider final : public IDiscoveriesDataProvider {
public:
    explicit DiscoveriesDataProvider(const Models::DiscoveriesDataModel& model) : model_(model) {}
    bool ItemDiscovered(std::string_view itemId) const override;

private:
    const Models::DiscoveriesDataModel& model_;
};

// What the service asks of the design configuration and the field.
struct DiscoveriesServiceSources {
    // Whether the configuration has design data for the id.
    std::function<bool(const std::string&)> DesignDataExists;
    std::function<std::shared_ptr<const ConfigsData::ItemTypesConfig>()> ItemTypes;
    // The book's category of a design id; none (logged by the classifier) when it has none.
    std::function<std::optional<Models::Locations::ItemType>(const std::string&)> TypeOf;
    // The pivot cell of the field item with this runtime id.
    std::function<Game::Map::CellCoordinates(const std::string&)> FieldPosition;
    // The reward a discovered design pays (its own entry, else the default).
    std::function<std::string(const std::string&)> RewardIdOf;
    // Sends the wallet's pending report now (a paid gift leaves with it).
    std::function<void()> FlushWallet;
    // Adds an amount the backend paid already (currency code, amount); nothing is reported.
    std::function<void(const std::string&, int)> AddPaid;
};

class DiscoveriesService final : public IDiscoveriesService,
                                 public Core::Scenes::IStartupInitializable,
                                 public engine::di::IDisposable {
public:
    DiscoveriesService(ClientApi::IDiscoveriesClientApi& client, engine::SignalBus& signalBus,
                       Models::DiscoveriesDataModel& model, DiscoveriesServiceSources sources);
    ~DiscoveriesService() override;
    DiscoveriesService(const DiscoveriesService&) = delete;
    DiscoveriesService& operator=(const DiscoveriesService&) = delete;

    bool ItemDiscovered(std::string_view itemId) const override;
    // Whether the design would be recorded now: not in the book, has design data, in a chain.
    bool IsDiscoverable(const std::string& designId) const;

    void Initialize() override;
    void Dispose() override;

private:
    void TryToDiscover(const Signals::Map::NewPlayableItemAddedOnFieldSignal& signal);
    void OnRewardCollected(const Signals::Discoveries::DiscoveryRewardCollectedSignal& signal);

    ClientApi::IDiscoveriesClientApi& client_;
    engine::SignalBus& signalBus_;
    Models::DiscoveriesDataModel& model_;
    DiscoveriesServiceSources sources_;
    bool subscribed_ = false;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"DiscoveriesService"};
};

}  // namespace Services::Discoveries

namespace engine::di {
class Container;
}

namespace Installers {
// The discoveries service (its start-up comes from FieldStartupServices, after the locations and
// before the field) and the read-only discoveries data provider, in the map scene.
void InstallDiscoveries(engine::di::Container& container);
}  // namespace Installers
