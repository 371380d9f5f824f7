#pragma once
// The store's runtime models and their data services, all single instances: EnergyStoreModel,
// SoftStoreModel, HardStoreModel and ItemsStoreModel under their interfaces, StoreModel under
// IStoreModel, StoreDataProvider under IStoreDataProvider and StoreDataWriter under
// IStoreDataWriter (over the title data's store configuration), and the store service that
// carries out purchases (StoreService under IStoreService).

#include "engine/di/Container.hpp"

namespace Installers {

void BindStoreData(engine::di::Container& container);

}  // namespace Installers
