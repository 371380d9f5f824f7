#pragma once
// Fills the runtime store model from the backend's store answers, one section at a time. Each
// update empties its lists and refills them with the store configuration's pack records named by
// the wire ids (PackConverters writes the live values into them), then sorts each list by the
// records' Order, ascending (equal Orders keep the backend's order). A wire id without a record
// of the needed kind is logged and left out. Each list is built apart and swapped in whole, so no
// reader sees half a list; without a loaded store configuration an update is logged and changes
// nothing.

#include "backend/store/StoreClientModels.hpp"
#include "data/titledata/ConfigProviders.hpp"
#include "shop/store/StoreModels.hpp"

namespace Services::Store {

class IStoreDataWriter {
public:
    virtual ~IStoreDataWriter() = default;
    virtual void UpdateEnergyStore(const ClientApi::Models::Store::EnergyStoreClientModel& model) = 0;
    virtual void UpdateSoftStore(const ClientApi::Models::Store::SoftStoreClientModel& model) = 0;
    virtual void UpdateHardStore(const ClientApi::Models::Store::HardStoreClientModel& model) = 0;
    virtual void UpdateMarket(const ClientApi::Models::Store::MarketStoreClientModel& model) = 0;
};

class StoreDataWriter final : public IStoreDataWriter {
public:
    StoreDataWriter(const TitleData::IStoreConfigProvider& configs, Models::Stores::IStoreModel& model)
        : configs_(configs), model_(model) {}

    void UpdateEnergyStore(const ClientApi::Models::Store::EnergyStoreClientModel& model) override;
    void UpdateSoftStore(const ClientApi::Models::Store::SoftStoreClientModel& model) override;
    void UpdateHardStore(const ClientApi::Models::Store::HardStoreClientModel& model) override;
    void UpdateMarket(const ClientApi::Models::Store::MarketStoreClientModel& model) override;

private:
    const TitleData::IStoreConfigProvider& configs_;
    Models::Stores::IStoreModel& model_;
};

}  // namespace Services::Store
