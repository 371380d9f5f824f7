#pragma once
// The fireflies: small flying bonuses. At most one group per SpawnIntervalInSeconds (the first
// 1 s after the map starts) sets off from the configured spawn point across the camera's view,
// while the Midas Touch mode is off, the player has the level, the play session's and the day's
// catches are below their allowance and the field has a free cell. A tapped firefly lands on a
// free cell and leaves a map item drawn from the configured generation rules; every catch is
// reported ("collectFireflies") and counted. After each group one ad firefly joins when the ad
// placement "fireflies" can show and the backend's ad rewards have arrived: its tap pauses every
// firefly and opens the reward window; a chosen reward is paid after the ad, on the cell below the
// ad firefly, or by field drone when the field is full. The choice belongs to the ad firefly: an
// ad that fails or is closed early resumes the fireflies and forgets it.
//
// Counters: the day's count is reset at a start or in-game refresh after NextResetDate (to the
// next midnight); the play session's count starts at 0 at each. The Midas Touch mode pauses and
// hides the fireflies in the air, and shows them again when it ends.

#include "data/config/RewardConfigs.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "features/fireflies/Firefly.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Random;
class SignalBus;
}  // namespace engine
namespace ConfigsData {
class FirefliesConfig;
class RewardData;
}  // namespace ConfigsData
namespace Core::Services {
class ITimeProvider;
}
namespace Models {
class FirefliesDataModel;
}
namespace Ads {
class IAdsFacade;
}
namespace Game::Map {
class IFieldDataProvider;
class IItemGeneratorService;
}  // namespace Game::Map
namespace Game::Drones {
class IDroneService;
}
namespace Game::MidasTouch {
class IMidasModeState;
}
namespace Signals::LocalData {
struct InitialLoadingFinishedSignal;
}
namespace Services::Fireflies {
struct FireflyAdRewardSelectedSignal;
}

namespace Game::Fireflies {

using FireflyPtr = std::shared_ptr<FireflyController>;
using RewardItemPtr = std::shared_ptr<::Services::Rewards::RewardTypes::IRewardItem>;

// The fireflies' backend calls.
class IFirefliesBackend {
public:
    virtual ~IFirefliesBackend() = default;
    virtual void CollectFireflies() = 0;
    virtual void GetAdsFirefliesRewards(std::function<void(const std::vector<std::string>&)> success,
                                        std::function<void()> fail) = 0;
};

class IFirefliesService {
public:
    virtual ~IFirefliesService() = default;
    engine::Event<FireflyPtr> NewFireflyCreateEvent;
    engine::Event<FireflyPtr> FireflyLifeEndEvent;
    virtual const std::vector<FireflyPtr>& Fireflies() const = 0;
};

class FirefliesService final : public IFirefliesService,
                               public engine::di::IInitializable,
                               public engine::di::ITickable,
                               public engine::di::IDisposable {
public:
    static constexpr double StartupDelayInSecond = 1.0;
    static constexpr const char* kPlacement = FireflyModel::AdPlacement;

    struct Services {
        std::function<std::shared_ptr<const ConfigsData::FirefliesConfig>()> Config;
        Map::IItemGeneratorService* Generator = nullptr;
        const Map::IFieldDataProvider* Field = nullptr;
        engine::SignalBus* SignalBus = nullptr;
        std::function<int()> PlayerLevel;
        ::Models::FirefliesDataModel* Counters = nullptr;
        std::function<engine::Vector3()> CameraPosition;
        const Core::Services::ITimeProvider* Time = nullptr;
        Drones::IDroneService* Drones = nullptr;
        std::shared_ptr<IFirefliesBackend> Backend;
        MidasTouch::IMidasModeState* Midas = nullptr;
        Ads::IAdsFacade* Ads = nullptr;
        // The ads service's close of a rewarded ad (placement, rewarded); may be null.
        engine::Event<std::string, bool>* AdClosed = nullptr;
        std::function<const ConfigsData::RewardData*(const std::string&)> RewardData;
        // Opens the ad reward window with these rewards, and closes it.
        std::function<void(std::vector<RewardItemPtr>)> ShowRewardWindow;
        std::function<void()> CloseRewardWindow;
        // Makes a firefly (its view from the pool), not yet flying.
        std::function<FireflyPtr(FireflyModel)> CreateFirefly;
        engine::Random* Random = nullptr;
        std::function<float()> FrameDelta;
    };

    explicit FirefliesService(Services services);
    ~FirefliesService() override;

    void Initialize() override;
    void Tick() override;
    void Dispose() override;

    const std::vector<FireflyPtr>& Fireflies() const override { return fireflies_; }

    bool CanGenerateFireflies() const;
    // The day reset (a start or an in-game refresh).
    void OnInitialLoadingFinished();
    Core::DateTime NextGenerationTime() const { return nextGeneration_; }
    const std::optional<std::vector<std::string>>& AdRewardIds() const { return adRewardIds_; }
    const FireflyController* RewardedAdFirefly() const { return adFirefly_.get(); }
    const std::shared_ptr<::Services::Rewards::RewardTypes::MapItemReward>& ChosenAdReward() const { return chosenReward_; }
    int GroupsGenerated() const { return groups_; }

    // The window's answer (also FireflyAdRewardSelectedSignal): a reward, or none (declined).
    void OnFireflyAdRewardSelected(const ::Services::Fireflies::FireflyAdRewardSelectedSignal& signal);

private:
    void GenerateFirefliesGroup();
    void CreateFirefly(engine::Vector3 start, engine::Vector3 finish, float scatter, bool ad);
    void OnGenerateReward(FireflyController* firefly, std::optional<Map::CellCoordinates> cell);
    void OnFireflyLifeEnd(const FireflyPtr& firefly);
    void OnAdFireflyClick(const FireflyPtr& firefly);
    void OnAdRewardReceived(const std::string& placement);
    void OnAdNotRewarded(const std::string& placement);
    void OnMidasModeStateChanged(bool active);
    void RequestAdRewards();
    void PauseAll(bool pause);
    Core::DateTime Now() const;
    float Draw(float min, float max);

    struct Listening {
        std::uint64_t generate = 0, end = 0, ad = 0;
    };

    Services services_;
    std::vector<FireflyPtr> fireflies_;
    std::vector<std::pair<FireflyPtr, Listening>> listening_;
    std::vector<FireflyPtr> ended_;  // released on the next frame
    Core::DateTime nextGeneration_;
    FireflyPtr adFirefly_;
    std::shared_ptr<::Services::Rewards::RewardTypes::MapItemReward> chosenReward_;
    RewardItemPtr chosenItem_;  // the chosen card as offered; paid as it is when it is no map item
    std::optional<std::vector<std::string>> adRewardIds_;
    bool initialized_ = false;
    int groups_ = 0;
    std::uint64_t midasId_ = 0, rewardId_ = 0, failedId_ = 0, closedId_ = 0;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"FirefliesService"};
};

}  // namespace Game::Fireflies
