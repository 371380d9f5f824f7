#pragma once
// Bindings of the economy services.
//
// BindEconomyServices (the user-profile installer, after the player models): the experience call
// over ClientApi::UserProfileClientApi, then WalletService, EnergyService and UserProgressService
// as single instances under their interfaces. Needs bound: engine::SignalBus, engine::FrameLoop,
// Core::GameStateProvider, Core::Services::ITimeProvider, ConfigsData::ConfigurationProvider,
// TitleData::TitleDataProvider, ClientApi::UserProfileClientApi, ClientApi::ICurrencyClientApi,
// Models::IWalletModel, Models::IEnergyModel and Models::ILevelModel.
//
// BindRewardServices (the map scene's installer): RewardDataProvider and RewardService as single
// instances under their interfaces; needs the above and Models::ICharactersQuestsProgressDataModel.

#include "engine/di/Container.hpp"

namespace Installers {

void BindEconomyServices(engine::di::Container& container);
// The reward records alone (read-only, over the title data): for scenes whose windows show rewards.
void BindRewardDataProvider(engine::di::Container& container);
void BindRewardServices(engine::di::Container& container);

}  // namespace Installers
