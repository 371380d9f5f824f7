/*
 * Answers the field's design data questions by forwarding them to the configuration provider and
 * the map provider. Nothing is cached: each call looks its configuration up again. A configuration
 * that is not there gives null, an empty string or 0, so callers need no separate check for it.
 */
#include "field/FieldConfiguration.hpp"

#include "data/config/ConfigurationProvider.hpp"
#include "data/titledata/ConfigProviders.hpp"

namespace Game::Map {

std::shared_ptr<const ConfigsData::BaseFieldObjectData> FieldConfiguration::GetObjectDataById(std::string_view id) const {
    return configs_.GetObjectDataById(id);
}

std::shared_ptr<const ConfigsData::ItemsGenerationRules> FieldConfiguration::GetGenerationRulesById(std::string_view id,
                                                                                                  int stateIndex) const {
    return configs_.GetGenerationRulesById(id, stateIndex);
}

const ConfigsData::ItemTypesData* FieldConfiguration::GetObjectProgression(std::string_view designId) const {
    const auto itemTypes = configs_.GetConfiguration<ConfigsData::ItemTypesConfig>();
    // The plain pointer does not keep the configuration alive, so callers should use it at once
    // and not store it.
    return itemTypes ? itemTypes->GetObjectProgression(designId) : nullptr;
}

const ConfigsData::ItemTypesData* FieldConfiguration::GetItemTypesData(std::string_view chainId) const {
    const auto itemTypes = configs_.GetConfiguration<ConfigsData::ItemTypesConfig>();
    return itemTypes ? itemTypes->GetItemTypesData(chainId) : nullptr;
}

std::string FieldConfiguration::BoosterMirrorId() const {
    const auto boosters = configs_.GetConfiguration<ConfigsData::BoostersMirrorConfig>();
    return boosters ? boosters->BoosterMirrorId : std::string();
}

int FieldConfiguration::GetUnlockLevel(std::string_view designId) const {
    const auto generation = configs_.GetConfiguration<ConfigsData::ItemGenerationConfiguration>();
    // A missing configuration gives the same 0 as an entry without a rule, so the two cannot be
    // told apart.
    return generation ? generation->GetUnlockLevel(designId) : 0;
}

std::shared_ptr<const ConfigsData::MapData> FieldConfiguration::GetMapData() const {
    // Null means either no map provider or no map record yet.
    return mapData_ != nullptr ? mapData_->GetMapData() : nullptr;
}

}  // namespace Game::Map
