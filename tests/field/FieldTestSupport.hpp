#pragma once
// A small field with every service of the field wired over in-memory design records. Layouts
// are drawn as text, one string per row y, one character per column x:
//   '.' free playable cell   '#' unplayable cell   'L' locked (playable but locked) free cell
//   'A' 'B' 'C' a 1 x 1 item of design "A1", "B1", "C1"   'M' the mirror booster
//   'a' an "A1" item on a locked cell   'w' an "A1" item with a work in progress

#include "app/installers/SignalInstaller.hpp"
#include "app/localdata/GuidGenerator.hpp"
#include "app/time/ITimeProvider.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/FieldDataWriter.hpp"
#include "field/FieldSearchHelper.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapModelConstructor.hpp"
#include "field/MergeCalculationService.hpp"
#include "field/MergeService.hpp"
#include "items/workers/WorkerDataProvider.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fieldtest {

class FakeConfigs final : public Game::Map::IFieldConfiguration {
public:
    std::map<std::string, std::shared_ptr<const ConfigsData::BaseFieldObjectData>, std::less<>> records;
    std::vector<ConfigsData::ItemTypesData> chains;
    std::string mirrorId = "M1";
    std::map<std::string, int, std::less<>> unlockLevels;
    std::shared_ptr<ConfigsData::MapData> map;

    template <typename T>
    std::shared_ptr<T> Add(const std::string& id, int width = 1, int height = 1, std::string mergeResult = {}) {
        auto record = std::make_shared<T>();
        record->ID = id;
        record->ObjectSize = {width, height};
        record->Mergeable = true;
        record->Movable = true;
        record->MergeResultId = std::move(mergeResult);
        records[id] = record;
        return record;
    }

    std::shared_ptr<const ConfigsData::BaseFieldObjectData> GetObjectDataById(std::string_view id) const override {
        const auto it = records.find(id);
        return it == records.end() ? nullptr : it->second;
    }
    std::shared_ptr<const ConfigsData::ItemsGenerationRules> GetGenerationRulesById(std::string_view id,
                                                                                  int stateIndex) const override;
    const ConfigsData::ItemTypesData* GetObjectProgression(std::string_view designId) const override {
        for (const auto& chain : chains)
            for (const auto& id : chain.ItemIds)
                if (id == designId) return &chain;
        return nullptr;
    }
    const ConfigsData::ItemTypesData* GetItemTypesData(std::string_view chainId) const override {
        for (const auto& chain : chains)
            if (chain.Id == chainId) return &chain;
        return nullptr;
    }
    std::string BoosterMirrorId() const override { return mirrorId; }
    int GetUnlockLevel(std::string_view designId) const override {
        const auto it = unlockLevels.find(designId);
        return it == unlockLevels.end() ? 0 : it->second;
    }
    std::shared_ptr<const ConfigsData::MapData> GetMapData() const override { return map; }
};

class FakeTime final : public Core::Services::ITimeProvider {
public:
    Core::DateTime now = *Core::DateTime::FromParts(2024, 5, 1, 12, 0, 0);
    Core::DateTime CurrentTime() const override { return now; }
};

class CountingGuid final : public Core::Services::IGuidGenerator {
public:
    std::string Generate() override { return "item" + std::to_string(++next); }
    int next = 0;
};

// The records every field test uses: the chain A1 -> A2 -> A3 (1 x 1), B1 -> B2, C1 -> BIG (a
// 2 x 2 result), TALL1 -> TALL2 (1 x 2 result of 1 x 1 items), the mirror booster M1 and a 2 x 2
// "SQ1" that merges into "SQ2".
void AddStandardRecords(FakeConfigs& configs);

class Field {
public:
    Field();

    // Builds a grid of the drawn size, applies the cells' properties and places the drawn items.
    void Build(const std::vector<std::string>& rows);
    // Builds an empty playable grid.
    void BuildEmpty(int width, int height);

    std::shared_ptr<Game::Map::MapItems::BaseMapItemModel> Place(const std::string& designId, int x, int y);
    std::shared_ptr<Game::Map::MapItems::BaseMapItemModel> At(int x, int y) const {
        return provider.GetItemModelByFieldIndices(x, y);
    }
    // Puts a work on the item so that it is busy.
    void Busy(const std::string& runtimeId) { workers.AddWork(runtimeId, time.now + std::chrono::hours(1)); }

    engine::SignalBus bus;
    FakeConfigs configs;
    FakeTime time;
    CountingGuid guid;
    Game::Map::FieldDataModel grid;
    Models::ItemsCollectionDataModel data;
    Game::Map::ItemsModelsCollection items;
    Game::Map::FieldSearchHelper search;
    Models::Workers::WorkersDataModel workers;
    Game::Workers::WorkerDataProvider workerData;
    Game::Map::FieldDataProvider provider;
    Game::Map::FieldDataWriter writer;
    Game::Map::MapModelConstructor constructor;
    Game::Map::Merge::MergeCalculationService calculation;
    Game::Map::Merge::MergeService merge;
};

}  // namespace fieldtest
