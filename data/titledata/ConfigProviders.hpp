/*
 * Splits access to the title data into narrow interfaces, one record each, so that a class depends
 * only on the record it reads. Each getter returns a shared pointer: the caller must test it for
 * null, and while holding it keeps that record alive. Asking again is the way to see a record that
 * has since been replaced.
 */
#pragma once
// Read-only access to one record of the current title data each; none while there is no model
// or the model lacks that record.

#include "data/titledata/TitleDataModel.hpp"

#include <memory>

namespace TitleData {

// Has no getter of its own; it gives the interfaces derived from it a common type and a virtual
// destructor. The inheritance is not virtual, so a class implementing several of them has several
// of these bases and does not convert to IConfigProvider without naming one.
class IConfigProvider {
public:
    virtual ~IConfigProvider() = default;
};

class ICharacterConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::CharactersConfig> GetCharactersConfig() const = 0;
};
class IStoryQuestsConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::StoryQuestsConfig> GetStoryQuestsConfig() const = 0;
};
class ICharacterQuestsConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::CharactersQuestsConfig> GetCharactersQuestsConfig() const = 0;
};
class IRewardsConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::RewardConfig> GetRewardsConfig() const = 0;
};
class ILocationsConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::LocationsConfig> GetLocationsConfig() const = 0;
};
class IMapDataConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::MapData> GetMapData() const = 0;
};
class IChestsConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::ChestsConfig> GetChestsConfig() const = 0;
};
class IObstaclesConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::ObstaclesConfig> GetObstaclesConfig() const = 0;
};
class IMinesConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::MinesConfig> GetMinesConfig() const = 0;
};
class IQuestElementsConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::QuestElementsConfig> GetQuestElementsConfig() const = 0;
};
class IBuildingsConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::BuildingsConfig> GetBuildingsConfig() const = 0;
};
class IShopPackPrefabsConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::ShopPackPrefabsConfig> GetShopPackPrefabsConfig() const = 0;
};
class IAppConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::AppConfig> GetAppConfig() const = 0;
};
class IOffersConfigProvider : public IConfigProvider {
public:
    virtual std::shared_ptr<const ConfigsData::Offers::OffersConfig> GetOffersConfig() const = 0;
};
// The shop writes the backend's live values into the packs, so this one is not read-only.
class IStoreConfigProvider {
public:
    virtual ~IStoreConfigProvider() = default;
    // The pointer is to a non-const object, so a write through it is seen by everyone who holds
    // the same configuration.
    virtual std::shared_ptr<ConfigsData::Store::StoreConfiguration> GetStoreConfig() const = 0;
};
// Stands outside IConfigProvider, as the store's interface does, and so declares its own virtual
// destructor; its record is still read-only.
class IHousesConfigProvider {
public:
    virtual ~IHousesConfigProvider() = default;
    virtual std::shared_ptr<const ConfigsData::HousesConfig> GetHousesConfig() const = 0;
};

}  // namespace TitleData
