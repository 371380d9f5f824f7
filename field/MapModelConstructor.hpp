#pragma once
// The item model factory: makes a model from a design id (the kind chosen by the class of the
// design record), rebuilds saved models at load and reattaches the current design records to
// saved models when the map starts. A saved item whose design record is gone, or is of another
// kind's class, is rebuilt as an inert placeholder that keeps its saved design id, runtime id
// and state, so the rest of the field loads and the item is saved back unchanged.

#include "app/time/DateTime.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace engine {
class SignalBus;
}
namespace Core::Services {
class IGuidGenerator;
class ITimeProvider;
}  // namespace Core::Services

namespace Game::Map {

class MapModelConstructor {
public:
    using ItemPtr = std::shared_ptr<MapItems::BaseMapItemModel>;

    MapModelConstructor(const IFieldConfiguration& configs, const Core::Services::ITimeProvider* timeProvider,
                        Core::Services::IGuidGenerator& guidGenerator, engine::SignalBus* signalBus)
        : configs_(configs), timeProvider_(timeProvider), guidGenerator_(guidGenerator), signalBus_(signalBus) {}

    // A new model with a new runtime id; null when no record has the id or its class is no kind's.
    ItemPtr CreateItemModel(const std::string& designId);

    // Rebuilding saved items. Each gives the kind's model, or a placeholder (see above).
    ItemPtr CreateBuildingModel(const std::string& designId, const std::string& runtimeId,
                                Core::DateTime lastGenerationTime, bool buildComplete);
    ItemPtr CreateCharacterModel(const std::string& designId, const std::string& runtimeId);
    ItemPtr CreateChestModel(const std::string& designId, const std::string& runtimeId, int generationSeed,
                             int itemsLeftForGeneration);
    ItemPtr CreateCollectableModel(const std::string& designId, const std::string& runtimeId);
    ItemPtr CreateObstacleModel(const std::string& designId, const std::string& runtimeId, int currentStateIndex,
                                int itemsLeftForGeneration, int generationSeed);
    ItemPtr CreateQuestElementModel(const std::string& designId, const std::string& runtimeId);
    ItemPtr CreateSpecialWorkerModel(const std::string& designId, const std::string& runtimeId);
    ItemPtr CreateBoosterModel(const std::string& designId, const std::string& runtimeId);
    ItemPtr CreateMineModel(const std::string& designId, const std::string& runtimeId, int currentStateIndex,
                            int itemsLeftForGeneration, int generationSeed);
    ItemPtr CreateHouseModel(const std::string& designId, const std::string& runtimeId, int restoreStateIndex,
                             Core::DateTime nextGenerationTime, bool prepareGeneration, int itemsLeftForGeneration,
                             int generationSeed, int generationStateIndex);

    // Binds the current record again (every kind but mines, houses and placeholders).
    void InitializeSavedModel(MapItems::BaseMapItemModel& itemModel);

private:
    template <typename Model, typename... State>
    ItemPtr Rebuild(const std::string& designId, const std::string& runtimeId, const char* savedKind,
                    nlohmann::json savedState, bool exactRecord, State... state);

    const IFieldConfiguration& configs_;
    const Core::Services::ITimeProvider* timeProvider_;
    Core::Services::IGuidGenerator& guidGenerator_;
    engine::SignalBus* signalBus_;
};

}  // namespace Game::Map
