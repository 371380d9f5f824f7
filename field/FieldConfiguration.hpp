#pragma once
// The design data the field reads, behind one narrow seam: item records, generation rules, merge
// chains, the mirror booster's id, unlock levels and the map's cell records. FieldConfiguration
// answers from the loaded configuration (ConfigurationProvider) and the title data's map; tests
// give their own records.

#include "data/config/FieldObjectData.hpp"
#include "data/config/ItemsGenerationRules.hpp"
#include "data/config/MapConfigs.hpp"
#include "data/config/PresentationConfigs.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace ConfigsData {
class ConfigurationProvider;
}
namespace TitleData {
class IMapDataConfigProvider;
}

namespace Game::Map {

class IFieldConfiguration {
public:
    virtual ~IFieldConfiguration() = default;
    // The design record of any map item; null (with the lookup's error line) when none has it.
    virtual std::shared_ptr<const ConfigsData::BaseFieldObjectData> GetObjectDataById(std::string_view id) const = 0;
    // A building's or chest's rules, an obstacle's degrade state or a house's generation stage.
    virtual std::shared_ptr<const ConfigsData::ItemsGenerationRules> GetGenerationRulesById(std::string_view id,
                                                                                          int stateIndex) const = 0;
    // The merge chain that holds the design id; null when none does.
    virtual const ConfigsData::ItemTypesData* GetObjectProgression(std::string_view designId) const = 0;
    // The merge chain with this chain id; null when none.
    virtual const ConfigsData::ItemTypesData* GetItemTypesData(std::string_view chainId) const = 0;
    // The mirror booster's design id; empty when not configured.
    virtual std::string BoosterMirrorId() const = 0;
    // The player level from which a generation entry is available; 0 without a rule.
    virtual int GetUnlockLevel(std::string_view designId) const = 0;
    // The title data's map record; null before it is loaded.
    virtual std::shared_ptr<const ConfigsData::MapData> GetMapData() const = 0;
};

class FieldConfiguration final : public IFieldConfiguration {
public:
    // `mapData` may be null (no map record then).
    FieldConfiguration(const ConfigsData::ConfigurationProvider& configs, const TitleData::IMapDataConfigProvider* mapData)
        : configs_(configs), mapData_(mapData) {}

    std::shared_ptr<const ConfigsData::BaseFieldObjectData> GetObjectDataById(std::string_view id) const override;
    std::shared_ptr<const ConfigsData::ItemsGenerationRules> GetGenerationRulesById(std::string_view id,
                                                                                  int stateIndex) const override;
    const ConfigsData::ItemTypesData* GetObjectProgression(std::string_view designId) const override;
    const ConfigsData::ItemTypesData* GetItemTypesData(std::string_view chainId) const override;
    std::string BoosterMirrorId() const override;
    int GetUnlockLevel(std::string_view designId) const override;
    std::shared_ptr<const ConfigsData::MapData> GetMapData() const override;

private:
    const ConfigsData::ConfigurationProvider& configs_;
    const TitleData::IMapDataConfigProvider* mapData_;
};

}  // namespace Game::Map
