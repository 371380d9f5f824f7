/*
 * Binds the economy and reward services to factories that assemble each one from what the
 * container resolves when the factory runs. Collaborators are mostly handed over dereferenced, so
 * the bindings behind them have to outlive the services. Values that change over time, such as
 * frame times and loaded configurations, go in as callbacks that read them at each call. The
 * wallet and energy factories also hook their new service to the frame loop's focus events. The
 * reward factory builds on the interfaces of the wallet, energy and progression services, so it
 * can only run in a container that can resolve those.
 */
#include "data/economy/EconomyInstaller.hpp"

#include "app/infrastructure/GameStateProvider.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/economy/EnergyService.hpp"
#include "data/economy/ProfileExperienceClient.hpp"
#include "data/economy/RewardService.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"

namespace Installers {

using engine::di::Container;

void BindEconomyServices(Container& container) {
    container.Bind<Services::Progression::IExperienceClientApi>()
        .To<Services::Progression::ProfileExperienceClient>()
        .FromFactory([](Container& c) {
            return std::make_shared<Services::Progression::ProfileExperienceClient>(
                *c.Resolve<ClientApi::UserProfileClientApi>());
        });
    container.BindInterfacesTo<Services::Wallet::WalletService, Services::Wallet::IWalletService>()
        .FromFactory([](Container& c) {
            // Kept as a shared pointer because the delta callback captures it: the loop stays
            // alive as long as the callback does, and each call reads the current frame's duration
            // instead of the one at construction.
            std::shared_ptr<engine::FrameLoop> loop = c.Resolve<engine::FrameLoop>();
            auto wallet = std::make_shared<Services::Wallet::WalletService>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<Core::GameStateProvider>(),
                *c.Resolve<ClientApi::ICurrencyClientApi>(), *c.Resolve<Models::IWalletModel>(),
                [loop] { return loop->Time().deltaTime; });
            // A focus loss (and a quit, which begins with one) sends what waits at once.
            loop->AddFocusListener([weak = std::weak_ptr<Services::Wallet::WalletService>(wallet)](bool focused) {
                // The listener holds the wallet weakly, so the frame loop does not keep it alive.
                // Once the wallet is gone, lock() returns null and the listener does nothing;
                // gaining focus does nothing either.
                if (auto living = weak.lock(); living && !focused) living->FlushNow();
            });
            return wallet;
        })
        .AsSingle();
    container.BindInterfacesTo<Services::Energy::EnergyService, Services::Energy::IEnergyService>()
        .FromFactory([](Container& c) {
            std::shared_ptr<engine::FrameLoop> loop = c.Resolve<engine::FrameLoop>();
            std::shared_ptr<ConfigsData::ConfigurationProvider> configs = c.Resolve<ConfigsData::ConfigurationProvider>();
            auto energy = std::make_shared<Services::Energy::EnergyService>(
                *c.Resolve<Core::Services::ITimeProvider>(), *c.Resolve<Core::GameStateProvider>(),
                [configs]() -> std::shared_ptr<const Models::Designs::EnergyConfiguration> {
                    // Looked up on each call, so the service sees a configuration that was loaded
                    // or replaced after it was built.
                    return configs->GetConfiguration<Models::Designs::EnergyConfiguration>();
                },
                *c.Resolve<Models::IEnergyModel>(), *c.Resolve<engine::SignalBus>(),
                [loop] { return loop->Time().deltaTime; }, [loop] { return loop->Time().unscaledTime; });
            // A strong capture here would form a cycle: the energy service stores callbacks that
            // own the loop, and the loop would own the service through this listener, so neither
            // could be freed.
            loop->AddFocusListener([weak = std::weak_ptr<Services::Energy::EnergyService>(energy)](bool focused) {
                if (auto living = weak.lock(); living && !focused) living->FlushNow();
            });
            return energy;
        })
        .AsSingle();
    container
        .BindInterfacesTo<Services::Progression::UserProgressService, Services::Progression::IUserProgressionService>()
        .FromFactory([](Container& c) {
            std::shared_ptr<TitleData::TitleDataProvider> titleData = c.Resolve<TitleData::TitleDataProvider>();
            // The one title data provider fills two parameters of the constructor, so both views
            // read the same data.
            return std::make_shared<Services::Progression::UserProgressService>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<Services::Progression::IExperienceClientApi>(),
                *titleData, *titleData, *c.Resolve<Models::ILevelModel>());
        })
        .AsSingle();
}

void BindRewardDataProvider(Container& container) {
    container.BindInterfacesTo<Services::Rewards::RewardDataProvider, Services::Rewards::IRewardDataProvider>()
        .FromFactory([](Container& c) {
            return std::make_shared<Services::Rewards::RewardDataProvider>(*c.Resolve<TitleData::TitleDataProvider>());
        })
        .AsSingle();
}

void BindRewardServices(Container& container) {
    // The reward service's factory resolves IRewardDataProvider, so its binding is made here too.
    // A container set up through this function needs no separate call to BindRewardDataProvider.
    BindRewardDataProvider(container);
    container.BindInterfacesTo<Services::Rewards::RewardService, Services::Rewards::IRewardService>()
        .FromFactory([](Container& c) {
            std::shared_ptr<ConfigsData::ConfigurationProvider> configs = c.Resolve<ConfigsData::ConfigurationProvider>();
            return std::make_shared<Services::Rewards::RewardService>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<Services::Wallet::IWalletService>(),
                *c.Resolve<Services::Energy::IEnergyService>(),
                *c.Resolve<Services::Progression::IUserProgressionService>(),
                *c.Resolve<Services::Rewards::IRewardDataProvider>(),
                [configs]() -> std::shared_ptr<const ConfigsData::ItemTypesConfig> {
                    return configs->GetConfiguration<ConfigsData::ItemTypesConfig>();
                },
                *c.Resolve<Models::ICharactersQuestsProgressDataModel>());
        })
        .AsSingle();
}

}  // namespace Installers
