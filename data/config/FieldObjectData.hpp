/*
 * Declares the records as public values filled by their Describe methods, and the configs that own
 * them in vectors. Some records also implement IItemsGenerator, so code can ask them for their id
 * and whether they yield an item without knowing the family. Config getters hand out raw pointers
 * into those vectors, which stay valid only while the config lives and its list is not changed.
 * Members that nothing is read into keep the defaults given here.
 */
#pragma once
// The design records of map items, one kind per item family, and the configuration classes of
// the item files (Buildings.json, Obstacles.json, ...). Every lookup answers the record or null
// and logs nothing; the object lookup across families is the configuration provider's.

#include "data/config/BaseConfig.hpp"
#include "data/config/IdIndex.hpp"
#include "data/config/ItemsGenerationRules.hpp"
#include "engine/core/Vector.hpp"

#include <optional>
#include <string>
#include <vector>

namespace ConfigsData {

// Cells covered by an item; absent, both are 0.
struct FieldObjectSize {
    int X = 0;
    int Y = 0;
    void Describe(Data::Json::JsonReader& r);
};

// Common part of the item records. The configs hold records by value in vectors of their exact
// type; copying one into a variable of this base type would cut off the family's own members.
class BaseFieldObjectData {
public:
    virtual ~BaseFieldObjectData() = default;

    std::string PrefabPath;
    std::string ID;
    std::string Name;
    std::string Description;
    bool Movable = false;
    bool Mergeable = false;
    std::string MergeResultId;
    FieldObjectSize ObjectSize;

    virtual void Describe(Data::Json::JsonReader& r);
};

// Design records that generate items.
class IItemsGenerator {
public:
    // Generating records have two bases. The virtual destructor here lets one be deleted through
    // an IItemsGenerator pointer and still be destroyed whole.
    virtual ~IItemsGenerator() = default;
    // The interface does not derive from BaseFieldObjectData, so it needs its own way to the id.
    // The records here return a reference to their ID member, valid as long as the record itself.
    virtual const std::string& Id() const = 0;
    virtual bool CanGenerateItem(std::string_view itemDesignId) const = 0;
};

// One degrade state of an obstacle or mine.
class DegradeStateInfo {
public:
    int DestroyTime = 0;
    int EnergyToDestroy = 0;
    int XpForDestroy = 0;
    // Empty when the state has no rules. GetGenerateItemsCount gives 0 for that and also for rules
    // whose Count is 0, so code that must tell the two apart has to test the optional.
    std::optional<::ConfigsData::ItemsGenerationRules> GeneratedItems;

    int GetGenerateItemsCount() const { return GeneratedItems ? GeneratedItems->Count : 0; }
    void Describe(Data::Json::JsonReader& r);
};

class RestoreStageInfo {
public:
    int RestoreTime = 0;
    int Price = 0;
    void Describe(Data::Json::JsonReader& r);
};

class GenerationStageInfo {
public:
    int Price = 0;
    // The member has the same name as its type, so the type is written with its full path. C++
    // does not allow a plain name to mean the type here and then the member in the same class.
    std::optional<::ConfigsData::ItemsGenerationRules> ItemsGenerationRules;
    void Describe(Data::Json::JsonReader& r);
};

// One set of rules covers the whole building, while an obstacle has a set per state and a house a
// set per generation stage.
class BuildingData : public BaseFieldObjectData, public IItemsGenerator {
public:
    int Xp = 0;
    int BuildTime = 0;
    std::optional<::ConfigsData::ItemsGenerationRules> ItemsGenerationRules;
    int GenerationPrice = 0;

    const std::string& Id() const override { return ID; }
    bool CanGenerateItem(std::string_view itemDesignId) const override;
    void Describe(Data::Json::JsonReader& r) override;
};

class ObstacleData : public BaseFieldObjectData, public IItemsGenerator {
public:
    std::vector<DegradeStateInfo> ObstacleStates;

    const std::string& Id() const override { return ID; }
    bool CanGenerateItem(std::string_view itemDesignId) const override;
    void Describe(Data::Json::JsonReader& r) override;
};

class ChestData : public BaseFieldObjectData, public IItemsGenerator {
public:
    bool Destructible = false;
    int Xp = 0;
    std::optional<::ConfigsData::ItemsGenerationRules> ItemsGenerationRules;

    const std::string& Id() const override { return ID; }
    bool CanGenerateItem(std::string_view itemDesignId) const override;
    void Describe(Data::Json::JsonReader& r) override;
};

class CollectableData : public BaseFieldObjectData {
public:
    int Xp = 0;
    bool Collectable = false;
    std::string RewardId;
    void Describe(Data::Json::JsonReader& r) override;
};

class QuestElementData : public BaseFieldObjectData {
public:
    int Xp = 0;
    int BuildTime = 0;
    void Describe(Data::Json::JsonReader& r) override;
};

class CharacterData : public BaseFieldObjectData {
public:
    int Xp = 0;
    std::string ConvertItemId;
    void Describe(Data::Json::JsonReader& r) override;
};

// Its states can carry GeneratedItems, but the class does not implement IItemsGenerator, so a mine
// cannot stand in a list of generators. Code that wants its items reads them from the states.
class MineData : public BaseFieldObjectData {
public:
    std::vector<DegradeStateInfo> States;
    // Held by value, so it exists even if nothing was read into it; its numbers are then 0 and it
    // yields no items.
    DegradeStateInfo DestroyState;
    void Describe(Data::Json::JsonReader& r) override;
};

class HouseData : public BaseFieldObjectData, public IItemsGenerator {
public:
    int RefreshTime = 0;
    // The two stage lists are independent and nothing here makes their lengths equal, so check a
    // stage number against each list before using it on both.
    std::vector<RestoreStageInfo> RestoreStages;
    std::vector<GenerationStageInfo> GenerationStages;

    const std::string& Id() const override { return ID; }
    bool CanGenerateItem(std::string_view itemDesignId) const override;
    void Describe(Data::Json::JsonReader& r) override;
};

// Adds no members, but as a type of its own it keeps a booster record from being passed where a
// worker record is expected.
class BoosterMirrorData : public BaseFieldObjectData {};
class SpecialWorkersData : public BaseFieldObjectData {};

// Not a BaseFieldObjectData and without an ID, so the shared index helpers do not fit it;
// CharacterId is the key it is found by.
class CharacterAvatarData {
public:
    std::string CharacterId;
    float OffsetX = 0.0F;
    float OffsetY = 0.0F;
    void Describe(Data::Json::JsonReader& r);
};

// ---- the item configurations ---------------------------------------------------------------------

class BuildingsConfig : public BaseConfig {
public:
    // The list is public, but the index does not notice changes to it. After records are added,
    // removed, reordered or given new ids, the index must be rebuilt, or a lookup can miss a
    // record or return another one.
    std::vector<BuildingData> Buildings;
    const BuildingData* GetBuildingData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    // Mutable because a const getter builds it on first use. That first lookup is a write, so the
    // index should be built before several threads read the config.
    mutable IdIndex index_;
};

class ObstaclesConfig : public BaseConfig {
public:
    std::vector<ObstacleData> Obstacles;
    const ObstacleData* GetObstacleData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

class ChestsConfig : public BaseConfig {
public:
    std::vector<ChestData> Chests;
    const ChestData* GetChestData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

class CollectablesConfig : public BaseConfig {
public:
    std::vector<CollectableData> Collectables;
    const CollectableData* GetCollectableData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

class QuestElementsConfig : public BaseConfig {
public:
    // The file writes the member as "questElements".
    std::vector<QuestElementData> QuestElements;
    const QuestElementData* GetQuestElementData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

class CharactersConfig : public BaseConfig {
public:
    std::vector<CharacterData> Characters;
    const CharacterData* GetCharacterData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

class MinesConfig : public BaseConfig {
public:
    std::vector<MineData> Mines;
    const MineData* GetMineData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

class HousesConfig : public BaseConfig {
public:
    std::vector<HouseData> Houses;
    const HouseData* GetHouseData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

class BoostersMirrorConfig : public BaseConfig {
public:
    std::string BoosterMirrorId;
    std::vector<BoosterMirrorData> Boosters;
    const BoosterMirrorData* GetBoosterMirrorData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

class SpecialWorkersConfig : public BaseConfig {
public:
    std::string SpecialWorkerId;
    std::string GenerateItemId;
    int WorkerLifeTime = 0;
    int QuickBuildTime = 0;
    std::vector<SpecialWorkersData> Workers;
    const SpecialWorkersData* GetSpecialWorkersData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

// Has no index and no OnInitialize override: each lookup scans the list, so changed entries take
// effect at once with nothing to rebuild.
class CharactersAvatarConfig : public BaseConfig {
public:
    std::vector<CharacterAvatarData> Avatars;
    // The offset of the first entry for the character; (0, 0) when none.
    engine::Vector2 GetCharacterAvatarOffset(std::string_view characterId) const;
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace ConfigsData
