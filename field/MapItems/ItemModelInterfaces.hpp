#pragma once
// What the behaviour components and the worker service see of an item: an item a worker can work
// on, one worn down state by state, one removed whole by a final work, one restored stage by stage
// and a restored house that hands out items. Values that the records define only in some states
// answer safely outside them (a null state, zero times and prices) and log an error.

#include "app/time/DateTime.hpp"
#include "engine/core/Event.hpp"

namespace ConfigsData {
class DegradeStateInfo;
class ItemsGenerationRules;
}  // namespace ConfigsData

namespace Game::Map::MapItems {

class IWorkableItemModel {
public:
    virtual ~IWorkableItemModel() = default;
    // False while the end of a work is being saved; true from construction.
    virtual bool Interactable() const = 0;
    virtual void Interactable(bool value) = 0;
    virtual bool Workable() const = 0;
};

class IDegradeItemModel {
public:
    virtual ~IDegradeItemModel() = default;
    virtual int CurrentStateIndex() const = 0;
    virtual int StateCount() const = 0;
    // Null outside 0 .. StateCount - 1.
    virtual const ConfigsData::DegradeStateInfo* CurrentState() const = 0;
    virtual bool Degradable() const = 0;
    virtual bool ReadyToCollect() const = 0;
    virtual int GenerationSeed() const = 0;
    virtual int ItemsLeftForGeneration() const = 0;
    virtual void DecreaseState() = 0;
    virtual void SetReadyToCollect() = 0;
    virtual void UpdateGeneratedItemsCount(int generatedItemsCount) = 0;
};

class IDestroyItemModel {
public:
    virtual ~IDestroyItemModel() = default;
    virtual bool Destroyable() const = 0;
    virtual const ConfigsData::DegradeStateInfo* DestroyState() const = 0;
    virtual bool ReadyToCollect() const = 0;
    virtual int GenerationSeed() const = 0;
    virtual int ItemsLeftForGeneration() const = 0;
    virtual void Destroy() = 0;
    virtual void SetReadyToCollect() = 0;
    virtual void UpdateGeneratedItemsCount(int generatedItemsCount) = 0;
};

class IRestoreItemModel {
public:
    virtual ~IRestoreItemModel() = default;
    virtual bool RestoreActive() const = 0;
    virtual int RestoreTime() const = 0;
    virtual int RestorePrice() const = 0;
    virtual int CurrentRestoreStateIndex() const = 0;
    virtual int TotalRestoreStateCount() const = 0;
    virtual void CompleteRestore() = 0;
};

class IHouseItemsGenerationModel {
public:
    virtual ~IHouseItemsGenerationModel() = default;
    engine::Event<> ItemsGenerationBecameAvailable;
    virtual int CurrentGenerationStateIndex() const = 0;
    virtual int TotalGenerationStateCount() const = 0;
    virtual int GenerationPrice() const = 0;
    virtual Core::DateTime NextGenerationTime() const = 0;
    virtual bool IsGenerationActive() const = 0;
    virtual bool GenerationReady() const = 0;
    virtual int GenerationSeed() const = 0;
    virtual int ItemsLeftForGeneration() const = 0;
    // Null when the generation index is past the last stage.
    virtual const ConfigsData::ItemsGenerationRules* GenerationRules() const = 0;
    virtual void SetGenerationPrepare() = 0;
    virtual void UpdateSpawnedItemsCount(int spawnedItemsCount) = 0;
    virtual void UpdateRefreshEndTime(Core::DateTime time) = 0;
    virtual void CompleteRefresh() = 0;
};

}  // namespace Game::Map::MapItems
