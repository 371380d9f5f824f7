/*
 * Turns each backend store answer into sorted lists of configuration records and puts them into
 * the runtime model. Every update takes the same path: fetch the configuration, convert the packs
 * into local lists, sort, then assign. The records are shared with the configuration and with
 * lists already in the model, so their live values change during conversion, before the new list
 * is in place.
 */
#include "shop/store/StoreDataWriter.hpp"

#include "engine/core/Log.hpp"
#include "shop/store/PackConverters.hpp"

#include <algorithm>
#include <vector>

namespace Services::Store {

namespace Wire = ClientApi::Models::Store;
using ConfigsData::Store::StoreConfiguration;
using Models::Stores::StorePackList;
using Models::Stores::StorePackPtr;

namespace {

// The caller keeps the returned shared pointer for the whole update, which keeps the configuration
// alive while its records are looked up.
std::shared_ptr<StoreConfiguration> StoreConfigFor(const TitleData::IStoreConfigProvider& configs,
                                                   const char* section) {
    auto config = configs.GetStoreConfig();
    if (!config) engine::log::Error("StoreDataWriter: no store configuration; the {} is left unchanged", section);
    return config;
}

// Converts one wire pack and appends its record; an id without a fitting record is logged.
template <typename WirePack>
void Append(StorePackList& list, const WirePack& pack, const StoreConfiguration& config, const char* section) {
    StorePackPtr record = PackConverters::Convert(pack, config);
    if (!record) {
        engine::log::Warning("StoreDataWriter: {} pack '{}' has no record of the needed kind; left out", section,
                             pack.Id);
        return;
    }
    list.push_back(std::move(record));
}

// An empty wire list gives an empty result, which then clears that section of the model.
template <typename WirePack>
StorePackList Build(const std::vector<WirePack>& packs, const StoreConfiguration& config, const char* section) {
    StorePackList list;
    list.reserve(packs.size());
    for (const WirePack& pack : packs) Append(list, pack, config, section);
    return list;
}

// Reads Order without a null check, relying on Append never adding a null record. Packs A, B, C
// with Orders 2, 1, 2 end up as B, A, C.
void SortByOrder(StorePackList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const StorePackPtr& a, const StorePackPtr& b) { return a->Order < b->Order; });
}

}  // namespace

void StoreDataWriter::UpdateEnergyStore(const Wire::EnergyStoreClientModel& model) {
    const auto config = StoreConfigFor(configs_, "energy store");
    if (!config) return;
    StorePackList packs = Build(model.DefaultPacks, *config, "energy store");
    // The optional packs are added after the default ones, so the stable sort places them behind
    // default packs of equal Order. Adding them after SortByOrder would leave them at the end
    // whatever their Order.
    if (model.LastMoneyPack) Append(packs, *model.LastMoneyPack, *config, "energy store");
    if (model.EnergyBonus) Append(packs, *model.EnergyBonus, *config, "energy store");
    if (model.AdsPack) Append(packs, *model.AdsPack, *config, "energy store");
    SortByOrder(packs);
    // Assigns into the model's existing vector, so list references handed out by StoreDataProvider
    // now show the new packs.
    model_.EnergyStoreModel().Packs() = std::move(packs);
}

void StoreDataWriter::UpdateSoftStore(const Wire::SoftStoreClientModel& model) {
    const auto config = StoreConfigFor(configs_, "soft store");
    if (!config) return;
    StorePackList packs = Build(model.DefaultPacks, *config, "soft store");
    SortByOrder(packs);
    model_.SoftStoreModel().Packs() = std::move(packs);
}

void StoreDataWriter::UpdateHardStore(const Wire::HardStoreClientModel& model) {
    const auto config = StoreConfigFor(configs_, "hard store");
    if (!config) return;
    StorePackList packs = Build(model.DefaultPacks, *config, "hard store");
    SortByOrder(packs);
    model_.HardStoreModel().Packs() = std::move(packs);
}

void StoreDataWriter::UpdateMarket(const Wire::MarketStoreClientModel& model) {
    const auto config = StoreConfigFor(configs_, "market");
    if (!config) return;
    StorePackList specials = Build(model.SpecialsPacks, *config, "market specials");
    StorePackList buildings = Build(model.BuildingsPacks, *config, "market buildings");
    SortByOrder(specials);
    SortByOrder(buildings);
    // The model is touched only once both lists are complete, so the timer, the price and the
    // packs change together from one answer.
    auto& market = model_.ItemsStoreModel();
    market.SetResetPrice(model.ResetPrice);
    market.SetNextResetTime(model.NextResetTime);
    market.Packs() = std::move(specials);
    market.BuildingsPack() = std::move(buildings);
}

}  // namespace Services::Store
