/*
 * Answers shop reads straight from the store model, keeping no state of its own beyond the
 * reference to it. The list getters hand out the model's vectors, whose contents StoreDataWriter
 * replaces by assignment: a kept list reference stays valid across an update, but iterators and
 * references to its elements do not.
 */
#include "shop/store/StoreDataProvider.hpp"

#include "engine/core/Log.hpp"

#include <array>

namespace Services::Store {

using Models::Stores::StorePackList;
using Models::Stores::StorePackPtr;

const StorePackList& StoreDataProvider::GetEnergyPacksData() const { return model_.EnergyStoreModel().Packs(); }
const StorePackList& StoreDataProvider::GetSoftCurrencyPacksData() const { return model_.SoftStoreModel().Packs(); }
const StorePackList& StoreDataProvider::GetHardCurrencyPacksData() const { return model_.HardStoreModel().Packs(); }
const StorePackList& StoreDataProvider::GetMarketPacksData() const { return model_.ItemsStoreModel().Packs(); }
const StorePackList& StoreDataProvider::GetMarketBuildingsPacksData() const {
    return model_.ItemsStoreModel().BuildingsPack();
}

// Overwrites both arguments; before the first market update they receive a default DateTime and a
// price of 0.
void StoreDataProvider::GetMarketTimerData(Core::DateTime& endTime, int& skipPrice) const {
    endTime = model_.ItemsStoreModel().NextResetTime();
    skipPrice = model_.ItemsStoreModel().ResetPrice();
}

StorePackPtr StoreDataProvider::GetPackData(const std::string& packId) const {
    const std::array<const StorePackList*, 5> lists = {&GetEnergyPacksData(), &GetSoftCurrencyPacksData(),
                                                       &GetHardCurrencyPacksData(), &GetMarketPacksData(),
                                                       &GetMarketBuildingsPacksData()};
    for (const StorePackList* list : lists)
        for (const StorePackPtr& pack : *list)
            if (pack && pack->Id == packId) return pack;
    // Reached only after all five lists were searched, so a lookup made before the store is first
    // filled ends here too.
    engine::log::Error("Pack with id {} was not found in the shop config", packId);
    return nullptr;
}

}  // namespace Services::Store
