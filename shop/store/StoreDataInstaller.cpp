#include "shop/store/StoreDataInstaller.hpp"

#include "data/titledata/TitleDataProvider.hpp"
#include "shop/store/StoreDataProvider.hpp"
#include "shop/store/StoreDataWriter.hpp"
#include "shop/store/StoreModels.hpp"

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
}

}  // namespace Installers
