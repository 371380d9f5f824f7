/*
 * Builds item models of the right kind from design ids, for new items and for saved ones.
 * CreateItemModel finds the kind by testing the record's class and assigns a fresh runtime id,
 * while the kind-specific methods pass the saved state on to Rebuild. InitializeSavedModel binds
 * existing models to the current records. These paths share RecordAs with its exact or subclass
 * test, and the choice for a kind must agree between them, or an item that can be created could
 * not be loaded again.
 */
#include "field/MapModelConstructor.hpp"

#include "app/localdata/GuidGenerator.hpp"
#include "engine/core/Log.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/ChestItemModel.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "field/MapItems/PlaceholderItemModel.hpp"
#include "field/MapItems/SimpleItemModels.hpp"

#include <typeinfo>

namespace Game::Map {

using namespace MapItems;
using ConfigsData::BaseFieldObjectData;

namespace {

// The record as the kind's record class: exactly that class, or also a subclass.
template <typename Data>
std::shared_ptr<const Data> RecordAs(const std::shared_ptr<const BaseFieldObjectData>& record, bool exact) {
    if (!record) return nullptr;
    // typeid gives the object's real class, so a subclass of Data is refused; an equal type makes
    // the static cast valid.
    if (exact) return typeid(*record) == typeid(Data) ? std::static_pointer_cast<const Data>(record) : nullptr;
    return std::dynamic_pointer_cast<const Data>(record);
}

// Binds after construction because SetObjectData calls the virtual OnSetObjectData, which a base
// constructor could not dispatch to Model.
template <typename Model>
std::shared_ptr<Model> Bound(std::shared_ptr<Model> model, std::shared_ptr<const typename Model::DataType> record) {
    model->SetObjectData(std::move(record));
    return model;
}

}  // namespace

MapModelConstructor::ItemPtr MapModelConstructor::CreateItemModel(const std::string& designId) {
    const auto record = configs_.GetObjectDataById(designId);
    // An unknown design id gives null without a log entry here; a record of no kind is logged
    // below.
    if (!record) return nullptr;

    ItemPtr model;
    // Each call tries one kind and does nothing once a model exists; the type_identity argument
    // only carries the Model type.
    auto make = [&]<typename Model>(std::type_identity<Model>, bool exact) {
        if (model) return;
        if (auto data = RecordAs<typename Model::DataType>(record, exact))
            model = Bound(std::make_shared<Model>(signalBus_, timeProvider_), std::move(data));
    };
    // The table's order: the first class that matches picks the kind.
    make(std::type_identity<BuildingItemModel>{}, true);
    // Accepts subclasses too: a record derived from QuestElementData stops here and never reaches
    // the later tests.
    make(std::type_identity<QuestElementItemModel>{}, false);
    make(std::type_identity<ObstacleItemModel>{}, true);
    make(std::type_identity<ChestItemModel>{}, true);
    make(std::type_identity<CharacterItemModel>{}, true);
    make(std::type_identity<CollectableItemModel>{}, true);
    make(std::type_identity<SpecialWorkerItemModel>{}, false);
    make(std::type_identity<BoosterMirrorItemModel>{}, true);
    make(std::type_identity<MineItemModel>{}, false);
    make(std::type_identity<HouseItemModel>{}, false);
    if (!model) {
        engine::log::Error("MapModelConstructor: the record of {} is of no item kind", designId);
        return nullptr;
    }
    // Assigned only after a kind was found, so a failed creation uses up no id.
    model->SetRuntimeId(guidGenerator_.Generate());
    return model;
}

// Recreates a saved item under its old runtime id and never returns null. The state comes in
// twice: the trailing arguments feed the Model constructor, and savedState holds the same values
// as JSON in case no fitting record exists. Both must agree, or a placeholder would carry other
// state than the model.
template <typename Model, typename... State>
MapModelConstructor::ItemPtr MapModelConstructor::Rebuild(const std::string& designId, const std::string& runtimeId,
                                                          const char* savedKind, nlohmann::json savedState,
                                                          bool exactRecord, State... state) {
    // Null both for an unknown design id and for a record of another kind.
    auto record = RecordAs<typename Model::DataType>(configs_.GetObjectDataById(designId), exactRecord);
    if (!record) {
        engine::log::Error("MapModelConstructor: saved item {} ({}) has no {} record; kept as an inert placeholder",
                           runtimeId, designId, savedKind);
        // The 1 by 1 size is provisional, until SetSize gives the footprint of the saved cells.
        auto placeholder = std::make_shared<PlaceholderItemModel>(signalBus_, timeProvider_, designId,
                                                                  engine::Vector2Int{1, 1}, savedKind,
                                                                  std::move(savedState));
        placeholder->SetRuntimeId(runtimeId);
        return placeholder;
    }
    // State goes in before the record is bound: a chest with seed 4200 and 2 items left keeps
    // them, because its OnSetObjectData fills only when the seed is 0.
    auto model = std::make_shared<Model>(signalBus_, timeProvider_, state...);
    model->SetObjectData(std::move(record));
    model->SetRuntimeId(runtimeId);
    return model;
}

MapModelConstructor::ItemPtr MapModelConstructor::CreateBuildingModel(const std::string& designId,
                                                                      const std::string& runtimeId,
                                                                      Core::DateTime lastGenerationTime,
                                                                      bool buildComplete) {
    // The nested pairs form a JSON object, as each begins with a string; the time is stored as ISO
    // text.
    return Rebuild<BuildingItemModel>(designId, runtimeId, "buildings",
                                      {{"lgt", lastGenerationTime.ToIsoString()}, {"cmt", buildComplete}}, true,
                                      lastGenerationTime, buildComplete);
}

MapModelConstructor::ItemPtr MapModelConstructor::CreateCharacterModel(const std::string& designId,
                                                                       const std::string& runtimeId) {
    // This kind has no state of its own, so a placeholder keeps an empty object.
    return Rebuild<CharacterItemModel>(designId, runtimeId, "characters", nlohmann::json::object(), true);
}

MapModelConstructor::ItemPtr MapModelConstructor::CreateChestModel(const std::string& designId,
                                                                   const std::string& runtimeId, int generationSeed,
                                                                   int itemsLeftForGeneration) {
    // The trailing arguments follow the ChestItemModel constructor, seed first; obstacle and mine
    // take the seed last.
    return Rebuild<ChestItemModel>(designId, runtimeId, "chests", {{"gs", generationSeed}, {"il", itemsLeftForGeneration}},
                                   true, generationSeed, itemsLeftForGeneration);
}

MapModelConstructor::ItemPtr MapModelConstructor::CreateCollectableModel(const std::string& designId,
                                                                         const std::string& runtimeId) {
    return Rebuild<CollectableItemModel>(designId, runtimeId, "collectables", nlohmann::json::object(), true);
}

MapModelConstructor::ItemPtr MapModelConstructor::CreateObstacleModel(const std::string& designId,
                                                                      const std::string& runtimeId,
                                                                      int currentStateIndex,
                                                                      int itemsLeftForGeneration, int generationSeed) {
    // State index, items left and seed are all int, so only their order keeps them apart.
    return Rebuild<ObstacleItemModel>(designId, runtimeId, "obstacles",
                                      {{"s", currentStateIndex}, {"il", itemsLeftForGeneration}, {"gs", generationSeed}},
                                      true, currentStateIndex, itemsLeftForGeneration, generationSeed);
}

MapModelConstructor::ItemPtr MapModelConstructor::CreateQuestElementModel(const std::string& designId,
                                                                          const std::string& runtimeId) {
    return Rebuild<QuestElementItemModel>(designId, runtimeId, "elements", nlohmann::json::object(), false);
}

MapModelConstructor::ItemPtr MapModelConstructor::CreateSpecialWorkerModel(const std::string& designId,
                                                                           const std::string& runtimeId) {
    return Rebuild<SpecialWorkerItemModel>(designId, runtimeId, "specialWorkers", nlohmann::json::object(), false);
}

MapModelConstructor::ItemPtr MapModelConstructor::CreateBoosterModel(const std::string& designId,
                                                                     const std::string& runtimeId) {
    return Rebuild<BoosterMirrorItemModel>(designId, runtimeId, "boostersMirror", nlohmann::json::object(), true);
}

MapModelConstructor::ItemPtr MapModelConstructor::CreateMineModel(const std::string& designId,
                                                                  const std::string& runtimeId, int currentStateIndex,
                                                                  int itemsLeftForGeneration, int generationSeed) {
    // Same state as an obstacle, but subclass records are accepted; index -1 brings back a mine
    // that waits for its destroy work.
    return Rebuild<MineItemModel>(designId, runtimeId, "mines",
                                  {{"s", currentStateIndex}, {"il", itemsLeftForGeneration}, {"gs", generationSeed}},
                                  false, currentStateIndex, itemsLeftForGeneration, generationSeed);
}

MapModelConstructor::ItemPtr MapModelConstructor::CreateHouseModel(const std::string& designId,
                                                                   const std::string& runtimeId, int restoreStateIndex,
                                                                   Core::DateTime nextGenerationTime,
                                                                   bool prepareGeneration, int itemsLeftForGeneration,
                                                                   int generationSeed, int generationStateIndex) {
    // The keys stand in the order of the constructor arguments below, so the two lists can be
    // compared one by one.
    return Rebuild<HouseItemModel>(designId, runtimeId, "houses",
                                   {{"rsi", restoreStateIndex},
                                    {"ngt", nextGenerationTime.ToIsoString()},
                                    {"pg", prepareGeneration},
                                    {"il", itemsLeftForGeneration},
                                    {"gs", generationSeed},
                                    {"gsi", generationStateIndex}},
                                   false, restoreStateIndex, nextGenerationTime, prepareGeneration,
                                   itemsLeftForGeneration, generationSeed, generationStateIndex);
}

// Binds a model that already exists to the record now found under its design id, which renews
// footprint and permissions while saved progress stays.
void MapModelConstructor::InitializeSavedModel(BaseMapItemModel& itemModel) {
    const auto record = configs_.GetObjectDataById(itemModel.DesignId());
    auto rebind = [&]<typename Model>(std::type_identity<Model>, bool exact) {
        auto* model = dynamic_cast<Model*>(&itemModel);
        if (model == nullptr) return false;
        // With no fitting record the model keeps the one bound before.
        if (auto data = RecordAs<typename Model::DataType>(record, exact))
            model->SetObjectData(std::move(data));
        else
            engine::log::Error("MapModelConstructor: no current record for saved item {} ({})", itemModel.RuntimeId(),
                               itemModel.DesignId());
        // True means the kind was found, even if no record fits, so the search below stops and the
        // error is logged once.
        return true;
    };
    // The chain stops at the first kind that matches; a placeholder matches none and passes
    // through unchanged.
    rebind(std::type_identity<BuildingItemModel>{}, true) || rebind(std::type_identity<QuestElementItemModel>{}, false) ||
        rebind(std::type_identity<SpecialWorkerItemModel>{}, false) ||
        rebind(std::type_identity<BoosterMirrorItemModel>{}, true) ||
        rebind(std::type_identity<ObstacleItemModel>{}, true) || rebind(std::type_identity<ChestItemModel>{}, true) ||
        rebind(std::type_identity<CharacterItemModel>{}, true) || rebind(std::type_identity<CollectableItemModel>{}, true);
}

}  // namespace Game::Map
