#pragma once
// Every player model and the profile over them, for tests that need a whole UserProfileModel.
// The energy model reports to a client that drops every report.

#include "backend/profile/ICurrencyClientApi.hpp"
#include "data/profile/UserProfileModel.hpp"

#include <string>
#include <vector>

namespace testsupport {

struct PlayerProfile {
    PlayerProfile() = default;
    // The language model starts with this language and these choices.
    PlayerProfile(std::string currentLanguage, std::vector<std::string> availableLanguages)
        : language(std::move(currentLanguage), std::move(availableLanguages)) {}

    struct NoClient final : ClientApi::ICurrencyClientApi {
        void AddCurrency(int, std::string, ClientApi::CurrencyReportCallbacks) override {}
        void SubtractCurrency(int, std::string, ClientApi::CurrencyReportCallbacks) override {}
    } client;
    Models::WalletDataModel wallet;
    Models::EnergyDataModel energy{client};
    Models::TutorialDataModel tutorial;
    Models::LevelDataModel level;
    Models::Workers::WorkersDataModel workers;
    Game::Map::FieldDataModel field;
    Models::ItemsCollectionDataModel items;
    Models::StoryQuestsProgressDataModel story;
    Models::CharactersQuestsProgressDataModel characters;
    Models::DiscoveriesDataModel discoveries;
    Models::FirefliesDataModel fireflies;
    Models::LocationsDataModel locations;
    Models::LanguageDataModel language;
    Models::VibrationDataModel vibration;
    Models::AudioDataModel audio;
    Models::DronesDataModel drones;
    Models::OffersDataModel offers;
    Models::UserProfileModel model{{wallet, energy, tutorial, level, workers, field, items, story, characters,
                                    discoveries, fireflies, locations, language, vibration, audio, drones, offers}};
};

}  // namespace testsupport
