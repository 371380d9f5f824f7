#include "shop/store/StoreDataInstaller.hpp"

#include "data/titledata/TitleDataProvider.hpp"
#include "shop/store/StoreDataProvider.hpp"
#include "shop/store/StoreDataWriter.hpp"
#include "shop/store/StoreModels.hpp"
#include "platform/store/StoreFront.hpp"
#include "shop/store/StoreService.hpp"
#include "backend/store/StoreClientApi.hpp"
#include "data/economy/EnergyService.hpp"
#include "data/economy/WalletService.hpp"
#include "backend/profile/ICurrencyClientApi.hpp"
#include "engine/signals/SignalBus.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/profile/UserProfileModel.hpp"

namespace Installers {

using engine::di::Container;
using namespace Models::Stores;

void BindStoreData(Container& container) {
    container.BindInterfacesAndSelfTo<EnergyStoreModel, IEnergyPacksModel>();
    container.BindInterfacesAndSelfTo<SoftStoreModel, ISoftPacksModel>();
    container.BindInterfacesAndSelfTo<HardStoreModel, IHardPacksModel>();
    container.BindInterfacesAndSelfTo<ItemsStoreModel, IItemsPacksModel>();
    container.BindInterfacesAndSelfTo<StoreModel, IStoreModel>().FromFactory([](Container& c) {
        return std::make_shared<StoreModel>(*c.Resolve<IEnergyPacksModel>(), *c.Resolve<ISoftPacksModel>(),
                                            *c.Resolve<IHardPacksModel>(), *c.Resolve<IItemsPacksModel>());
    });
    container.BindInterfacesAndSelfTo<Services::Store::StoreDataProvider, Services::Store::IStoreDataProvider>()
        .FromFactory([](Container& c) {
            return std::make_shared<Services::Store::StoreDataProvider>(*c.Resolve<IStoreModel>());
        });
    container.BindInterfacesAndSelfTo<Services::Store::StoreDataWriter, Services::Store::IStoreDataWriter>()
        .FromFactory([](Container& c) {
            return std::make_shared<Services::Store::StoreDataWriter>(*c.Resolve<TitleData::TitleDataProvider>(),
                                                                      *c.Resolve<IStoreModel>());
        });
    // The energy bonus wheel is unlocked once its hard tutorial has started or is complete.
    container.BindInterfacesAndSelfTo<Services::Store::EnergyBonusService, Services::Store::IEnergyBonusService>()
        .FromFactory([](Container& c) {
            auto profile = c.Resolve<Models::UserProfileModel>();
            auto unlocked = [profile] {
                using Type = Models::TutorialDataModel::HardTutorialType;
                const auto& tutorials = profile->TutorialModel;
                return tutorials.ActiveTutorialType() == Type::EnergyBonus ||
                       tutorials.IsHardTutorialStepComplete(Type::EnergyBonus);
            };
            return std::make_shared<Services::Store::EnergyBonusService>(
                unlocked, *c.Resolve<Services::Store::IStoreDataProvider>(),
                *c.Resolve<Core::Services::ITimeProvider>());
        });
    // Real-money packs are sold only through a store front, when the run has one, and granted on
    // the backend's redeemed receipt; without one they are refused. The ads facade, once bound,
    // pays the ad packs (without it they end as failures at once).
    container.Bind<Services::Store::IRealMoneyPurchases>().FromFactory(
        [](Container& c) -> std::shared_ptr<Services::Store::IRealMoneyPurchases> {
            if (auto storeFront = c.TryResolve<platform::store::IStoreFront>())
                return std::make_shared<Services::Store::ReceiptPurchases>(*c.Resolve<ClientApi::StoreClientApi>(),
                                                                          std::move(storeFront));
            return std::make_shared<Services::Store::NoRealMoneyPurchases>();
        });
    container.BindInterfacesAndSelfTo<Services::Store::StoreService, Services::Store::IStoreService>()
        .FromFactory([](Container& c) {
            auto store = std::make_shared<Services::Store::StoreService>(
                *c.Resolve<ClientApi::StoreClientApi>(), *c.Resolve<Services::Wallet::IWalletService>(),
                *c.Resolve<Services::Store::IStoreDataWriter>(), *c.Resolve<Services::Store::IStoreDataProvider>(),
                *c.Resolve<engine::SignalBus>(), c.TryResolve<Services::Store::IStoreAds>(),
                c.TryResolve<Services::Store::IRealMoneyPurchases>());
            // The extra worker's purchases go through the store front, when the run has one.
            store->SetStoreFront(c.TryResolve<platform::store::IStoreFront>());
            // A purchase's price and goods are kept in one write of the held reports. The services
            // are looked up when a purchase ends: made here, they would read their configurations
            // before the title data has arrived.
            Container* project = &c;
            Services::Store::StoreService::PurchaseRecording recording;
            recording.holdWrites = [project]() -> std::shared_ptr<void> {
                auto currency = project->TryResolve<ClientApi::ICurrencyClientApi>();
                return currency ? currency->HoldWrites() : nullptr;
            };
            recording.flushGoods = [project] {
                if (auto energy = project->TryResolve<Services::Energy::IEnergyService>()) energy->FlushNow();
            };
            store->SetPurchaseRecording(std::move(recording));
            return store;
        });
}

}  // namespace Installers
