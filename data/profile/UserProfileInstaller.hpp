#pragma once
// Bindings of the player's profile, for the installers that own them.
//
// InstallUserProfile (the user-profile installer), all single, in this order: UserProfileModel;
// the field's data bindings (FieldDataModel, ItemsCollectionDataModel, the workers model and the
// field services over them, through BindFieldData); LevelDataModel, WalletDataModel,
// EnergyDataModel, LocationsDataModel, TutorialDataModel, StoryQuestsProgressDataModel,
// CharactersQuestsProgressDataModel, DiscoveriesDataModel, FirefliesDataModel,
// LanguageDataModel, VibrationDataModel, AudioDataModel, DronesDataModel, OffersDataModel (each
// under its interfaces and itself); IDataProvider as LocalDataProvider over `dataDir`. The
// economy services (UserProgressService, WalletService, EnergyService) and the daily-task and
// worker services are bound by their own functions, at the places marked in the source.
// Needs: ClientApi::ICurrencyClientApi (BindProfileClients), and what BindFieldData needs.
//
// BindProfileClients (the backend-client installer): UserProfileClientApi, CurrencyClientApi
// (also as ICurrencyClientApi), TutorialClientApi, LocationsClientApi, OffersClientApi,
// WorkerClientApi, DronesClientApi, each single over the bound ApiRequestQueue.

#include "engine/di/Container.hpp"

#include <filesystem>

namespace Installers {

void InstallUserProfile(engine::di::Container& container, std::filesystem::path dataDir);
void BindProfileClients(engine::di::Container& container);

}  // namespace Installers
