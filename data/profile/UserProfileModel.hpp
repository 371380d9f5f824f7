#pragma once
// The player's state in memory: one instance of each runtime player model, received at
// construction and held for the whole run. The loading steps fill them from the backend's
// profile and the device's files; the game's services read and change them.

#include "data/profile/DeviceSettingsModels.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"
#include "data/profile/DronesDataModel.hpp"
#include "data/profile/EnergyDataModel.hpp"
#include "data/profile/FirefliesDataModel.hpp"
#include "data/profile/LevelDataModel.hpp"
#include "data/profile/LocationsDataModel.hpp"
#include "data/profile/OffersDataModel.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "data/profile/WalletDataModel.hpp"
#include "data/profile/WorkersDataModel.hpp"
#include "field/FieldDataModel.hpp"
#include "field/ItemsCollectionDataModel.hpp"

namespace Models {

class UserProfileModel {
public:
    struct Members {
        WalletDataModel& Wallet;
        EnergyDataModel& Energy;
        TutorialDataModel& Tutorial;
        LevelDataModel& Level;
        Workers::WorkersDataModel& Workers;
        Game::Map::FieldDataModel& Field;
        ItemsCollectionDataModel& ItemsCollection;
        StoryQuestsProgressDataModel& StoryQuests;
        CharactersQuestsProgressDataModel& CharactersQuests;
        DiscoveriesDataModel& Discoveries;
        FirefliesDataModel& Fireflies;
        LocationsDataModel& Locations;
        LanguageDataModel& Language;
        VibrationDataModel& Vibration;
        AudioDataModel& Audio;
        DronesDataModel& Drones;
        OffersDataModel& Offers;
    };

    explicit UserProfileModel(Members m)
        : WalletModel(m.Wallet), EnergyModel(m.Energy), TutorialModel(m.Tutorial), LevelModel(m.Level),
          WorkersModel(m.Workers), FieldModel(m.Field), ItemsCollectionDataModel(m.ItemsCollection),
          StoryQuestsProgressDataModel(m.StoryQuests), CharactersQuestsProgressDataModel(m.CharactersQuests),
          DiscoveriesModel(m.Discoveries), FirefliesDataModel(m.Fireflies), LocationsDataModel(m.Locations),
          LanguageDataModel(m.Language), VibrationDataModel(m.Vibration), AudioDataModel(m.Audio),
          DronesModel(m.Drones), OffersDataModel(m.Offers) {}

    UserProfileModel(const UserProfileModel&) = delete;
    UserProfileModel& operator=(const UserProfileModel&) = delete;

    // What the prepare step of loading resets: discoveries, energy, field, workers, level,
    // tutorial, wallet, language, locations, vibration, audio, items collection, both quest
    // models and offers (drones and fireflies are not reset).
    void ResetForLoading();

    Models::WalletDataModel& WalletModel;
    Models::EnergyDataModel& EnergyModel;
    Models::TutorialDataModel& TutorialModel;
    Models::LevelDataModel& LevelModel;
    Models::Workers::WorkersDataModel& WorkersModel;
    Game::Map::FieldDataModel& FieldModel;
    Models::ItemsCollectionDataModel& ItemsCollectionDataModel;
    Models::StoryQuestsProgressDataModel& StoryQuestsProgressDataModel;
    Models::CharactersQuestsProgressDataModel& CharactersQuestsProgressDataModel;
    Models::DiscoveriesDataModel& DiscoveriesModel;
    Models::FirefliesDataModel& FirefliesDataModel;
    Models::LocationsDataModel& LocationsDataModel;
    Models::LanguageDataModel& LanguageDataModel;
    Models::VibrationDataModel& VibrationDataModel;
    Models::AudioDataModel& AudioDataModel;
    Models::DronesDataModel& DronesModel;
    Models::OffersDataModel& OffersDataModel;
};

}  // namespace Models
