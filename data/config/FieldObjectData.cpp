/*
 * Maps design-file members onto the item records and answers lookups by id. Reading starts at a
 * config's Describe, which takes the record list, and goes on in the Describe of the records and
 * their nested parts. The configs keyed by ID share the helpers Find and Index, so one rule holds
 * for them: with ids a, b, a in the list, the index holds a at 2 and b at 1, and a lookup of a
 * gives the third record. Each Describe that reads such a list also rebuilds or clears the index,
 * because the index stores positions in that list.
 */
#include "data/config/FieldObjectData.hpp"

#include <algorithm>

namespace ConfigsData {

namespace {

// Taking the base class lets one function serve all the record types that derive from
// BaseFieldObjectData. It returns a reference into the record, so no string is copied here.
const std::string& IdOf(const BaseFieldObjectData& record) { return record.ID; }

// An index that is still unbuilt is filled during the lookup, so a getter marked const can write
// to its index_. The pointer returned leads into the list and dies when the list reallocates or
// its config is destroyed.
template <typename Record>
const Record* Find(const std::vector<Record>& list, IdIndex& index, std::string_view id) {
    return LookUp(list, index, id, [](const Record& r) -> const std::string& { return IdOf(r); });
}

// Build empties the index before filling it, so a second run on the same list gives the same
// result and a run after a change leaves no old positions behind.
template <typename Record>
void Index(const std::vector<Record>& list, IdIndex& index) {
    index.Build(list, [](const Record& r) -> const std::string& { return IdOf(r); });
}

// A record without rules generates nothing. The optional is tested first because reading through
// an empty one is undefined behavior.
bool RulesCanGenerate(const std::optional<ItemsGenerationRules>& rules, std::string_view id) {
    return rules && rules->CanGenerateItem(id);
}

}  // namespace

void FieldObjectSize::Describe(Data::Json::JsonReader& r) {
    r.Member("X", X);
    r.Member("Y", Y);
}

// Derived records that add members call this first and then read their own from the same reader,
// so the shared members are named in one place. The booster and special worker records have no
// override and are read by this method alone.
void BaseFieldObjectData::Describe(Data::Json::JsonReader& r) {
    r.Member("PrefabPath", PrefabPath);
    r.Member("ID", ID);
    r.Member("Name", Name);
    r.Member("Description", Description);
    r.Member("Movable", Movable);
    r.Member("Mergeable", Mergeable);
    r.Member("MergeResultId", MergeResultId);
    r.Member("ObjectSize", ObjectSize);
}

// Serves obstacle states as well as a mine's States and DestroyState, so a member added here is
// read in all three places.
void DegradeStateInfo::Describe(Data::Json::JsonReader& r) {
    r.Member("DestroyTime", DestroyTime);
    r.Member("EnergyToDestroy", EnergyToDestroy);
    r.Member("XpForDestroy", XpForDestroy);
    r.Member("GeneratedItems", GeneratedItems);
}

void RestoreStageInfo::Describe(Data::Json::JsonReader& r) {
    r.Member("RestoreTime", RestoreTime);
    r.Member("Price", Price);
}

void GenerationStageInfo::Describe(Data::Json::JsonReader& r) {
    r.Member("Price", Price);
    r.Member("ItemsGenerationRules", ItemsGenerationRules);
}

bool BuildingData::CanGenerateItem(std::string_view itemDesignId) const {
    return RulesCanGenerate(ItemsGenerationRules, itemDesignId);
}

void BuildingData::Describe(Data::Json::JsonReader& r) {
    BaseFieldObjectData::Describe(r);
    r.Member("Xp", Xp);
    r.Member("BuildTime", BuildTime);
    r.Member("ItemsGenerationRules", ItemsGenerationRules);
    r.Member("GenerationPrice", GenerationPrice);
}

// True as soon as one state can yield the item, whichever state an obstacle on the map is in; with
// no states the answer is false. If only the second of two states has rules, the first fails on
// its empty optional and the second decides.
bool ObstacleData::CanGenerateItem(std::string_view itemDesignId) const {
    return std::any_of(ObstacleStates.begin(), ObstacleStates.end(),
                       [&](const DegradeStateInfo& s) { return RulesCanGenerate(s.GeneratedItems, itemDesignId); });
}

void ObstacleData::Describe(Data::Json::JsonReader& r) {
    BaseFieldObjectData::Describe(r);
    r.Member("ObstacleStates", ObstacleStates);
}

bool ChestData::CanGenerateItem(std::string_view itemDesignId) const {
    return RulesCanGenerate(ItemsGenerationRules, itemDesignId);
}

void ChestData::Describe(Data::Json::JsonReader& r) {
    BaseFieldObjectData::Describe(r);
    r.Member("Destructible", Destructible);
    r.Member("Xp", Xp);
    r.Member("ItemsGenerationRules", ItemsGenerationRules);
}

void CollectableData::Describe(Data::Json::JsonReader& r) {
    BaseFieldObjectData::Describe(r);
    r.Member("Xp", Xp);
    r.Member("Collectable", Collectable);
    r.Member("RewardId", RewardId);
}

void QuestElementData::Describe(Data::Json::JsonReader& r) {
    BaseFieldObjectData::Describe(r);
    r.Member("Xp", Xp);
    r.Member("BuildTime", BuildTime);
}

void CharacterData::Describe(Data::Json::JsonReader& r) {
    BaseFieldObjectData::Describe(r);
    r.Member("Xp", Xp);
    r.Member("ConvertItemId", ConvertItemId);
}

void MineData::Describe(Data::Json::JsonReader& r) {
    BaseFieldObjectData::Describe(r);
    r.Member("States", States);
    r.Member("DestroyState", DestroyState);
}

// Asks all generation stages in turn, so the answer holds for the house as a whole and not for one
// stage. Restore stages carry no rules and take no part.
bool HouseData::CanGenerateItem(std::string_view itemDesignId) const {
    return std::any_of(GenerationStages.begin(), GenerationStages.end(), [&](const GenerationStageInfo& s) {
        return RulesCanGenerate(s.ItemsGenerationRules, itemDesignId);
    });
}

void HouseData::Describe(Data::Json::JsonReader& r) {
    BaseFieldObjectData::Describe(r);
    r.Member("RefreshTime", RefreshTime);
    r.Member("RestoreStages", RestoreStages);
    r.Member("GenerationStages", GenerationStages);
}

void CharacterAvatarData::Describe(Data::Json::JsonReader& r) {
    r.Member("CharacterId", CharacterId);
    r.Member("OffsetX", OffsetX);
    r.Member("OffsetY", OffsetY);
}

// Buildings, chests and quest elements index as soon as their list has been read, so title-data
// copies have it too; the other families index on initialization or on first lookup.

const BuildingData* BuildingsConfig::GetBuildingData(std::string_view id) const { return Find(Buildings, index_, id); }
// The index is built after the list is read; built before, it would hold the positions of the
// previous contents.
void BuildingsConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("Buildings", Buildings);
    Index(Buildings, index_);
}
// Builds again even when Describe has just done so, which costs one more pass but also covers a
// list that was filled by other means.
void BuildingsConfig::OnInitialize() { Index(Buildings, index_); }

const ObstacleData* ObstaclesConfig::GetObstacleData(std::string_view id) const { return Find(Obstacles, index_, id); }
// Clearing drops positions taken from an earlier list. LookUp checks only that a position lies
// within the list, so an old index over a new list could return a record with another id. After
// the clear, OnInitialize or the first lookup fills the index again.
void ObstaclesConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("Obstacles", Obstacles);
    index_.Clear();
}
void ObstaclesConfig::OnInitialize() { Index(Obstacles, index_); }

const ChestData* ChestsConfig::GetChestData(std::string_view id) const { return Find(Chests, index_, id); }
void ChestsConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("Chests", Chests);
    Index(Chests, index_);
}
void ChestsConfig::OnInitialize() { Index(Chests, index_); }

const CollectableData* CollectablesConfig::GetCollectableData(std::string_view id) const {
    return Find(Collectables, index_, id);
}
void CollectablesConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("Collectables", Collectables);
    index_.Clear();
}
void CollectablesConfig::OnInitialize() { Index(Collectables, index_); }

const QuestElementData* QuestElementsConfig::GetQuestElementData(std::string_view id) const {
    return Find(QuestElements, index_, id);
}
void QuestElementsConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("QuestElements", QuestElements);
    Index(QuestElements, index_);
}
void QuestElementsConfig::OnInitialize() { Index(QuestElements, index_); }

const CharacterData* CharactersConfig::GetCharacterData(std::string_view id) const {
    return Find(Characters, index_, id);
}
void CharactersConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("Characters", Characters);
    index_.Clear();
}
void CharactersConfig::OnInitialize() { Index(Characters, index_); }

const MineData* MinesConfig::GetMineData(std::string_view id) const { return Find(Mines, index_, id); }
void MinesConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("Mines", Mines);
    index_.Clear();
}
void MinesConfig::OnInitialize() { Index(Mines, index_); }

const HouseData* HousesConfig::GetHouseData(std::string_view id) const { return Find(Houses, index_, id); }
void HousesConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("Houses", Houses);
    index_.Clear();
}
void HousesConfig::OnInitialize() { Index(Houses, index_); }

const BoosterMirrorData* BoostersMirrorConfig::GetBoosterMirrorData(std::string_view id) const {
    return Find(Boosters, index_, id);
}
// The id is an ordinary member, while a file without the Boosters list fails to load.
void BoostersMirrorConfig::Describe(Data::Json::JsonReader& r) {
    r.Member("BoosterMirrorId", BoosterMirrorId);
    r.Required("Boosters", Boosters);
    index_.Clear();
}
void BoostersMirrorConfig::OnInitialize() { Index(Boosters, index_); }

const SpecialWorkersData* SpecialWorkersConfig::GetSpecialWorkersData(std::string_view id) const {
    return Find(Workers, index_, id);
}
// The four single values apply to the worker set as a whole; Workers holds the item records that
// ids are looked up in.
void SpecialWorkersConfig::Describe(Data::Json::JsonReader& r) {
    r.Member("SpecialWorkerId", SpecialWorkerId);
    r.Member("GenerateItemId", GenerateItemId);
    r.Member("WorkerLifeTime", WorkerLifeTime);
    r.Member("QuickBuildTime", QuickBuildTime);
    r.Required("Workers", Workers);
    index_.Clear();
}
void SpecialWorkersConfig::OnInitialize() { Index(Workers, index_); }

// A plain scan from the front, so the first entry for a character wins, where the id indexes above
// keep the last. Entries (1, 2) and then (3, 4) for the same character give (1, 2).
engine::Vector2 CharactersAvatarConfig::GetCharacterAvatarOffset(std::string_view characterId) const {
    for (const CharacterAvatarData& avatar : Avatars)
        if (avatar.CharacterId == characterId) return {avatar.OffsetX, avatar.OffsetY};
    return {};
}
void CharactersAvatarConfig::Describe(Data::Json::JsonReader& r) { r.Required("Avatars", Avatars); }

}  // namespace ConfigsData
