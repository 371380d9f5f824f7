#pragma once
// The runtime store models the shop reads: what each store offers right now. Every list holds
// the store configuration's own pack records (not copies), into which the store data writer has
// copied the backend's live values; the lists are empty until the store loading step has run,
// and each later write replaces a whole list.

#include "app/time/DateTime.hpp"
#include "data/config/StoreConfigs.hpp"

#include <memory>
#include <vector>

namespace Models::Stores {

using StorePackPtr = std::shared_ptr<ConfigsData::Store::StorePack>;
using StorePackList = std::vector<StorePackPtr>;

class IStorePacksModel {
public:
    virtual ~IStorePacksModel() = default;
    virtual StorePackList& Packs() = 0;
    virtual const StorePackList& Packs() const = 0;
};

class IEnergyPacksModel : public IStorePacksModel {};
class ISoftPacksModel : public IStorePacksModel {};
class IHardPacksModel : public IStorePacksModel {};

// The market: Packs are its specials, BuildingsPack its buildings.
class IItemsPacksModel : public IStorePacksModel {
public:
    virtual Core::DateTime NextResetTime() const = 0;
    virtual void SetNextResetTime(Core::DateTime time) = 0;
    virtual int ResetPrice() const = 0;
    virtual void SetResetPrice(int price) = 0;
    virtual StorePackList& BuildingsPack() = 0;
    virtual const StorePackList& BuildingsPack() const = 0;
};

class IStoreModel {
public:
    virtual ~IStoreModel() = default;
    virtual IEnergyPacksModel& EnergyStoreModel() = 0;
    virtual ISoftPacksModel& SoftStoreModel() = 0;
    virtual IHardPacksModel& HardStoreModel() = 0;
    virtual IItemsPacksModel& ItemsStoreModel() = 0;
    virtual const IEnergyPacksModel& EnergyStoreModel() const = 0;
    virtual const ISoftPacksModel& SoftStoreModel() const = 0;
    virtual const IHardPacksModel& HardStoreModel() const = 0;
    virtual const IItemsPacksModel& ItemsStoreModel() const = 0;
};

namespace Detail {
// One list of packs, created empty.
template <typename Interface>
class PacksModel : public Interface {
public:
    StorePackList& Packs() override { return packs_; }
    const StorePackList& Packs() const override { return packs_; }

private:
    StorePackList packs_;
};
}  // namespace Detail

class EnergyStoreModel final : public Detail::PacksModel<IEnergyPacksModel> {};
class SoftStoreModel final : public Detail::PacksModel<ISoftPacksModel> {};
class HardStoreModel final : public Detail::PacksModel<IHardPacksModel> {};

class ItemsStoreModel final : public Detail::PacksModel<IItemsPacksModel> {
public:
    Core::DateTime NextResetTime() const override { return nextResetTime_; }
    void SetNextResetTime(Core::DateTime time) override { nextResetTime_ = time; }
    int ResetPrice() const override { return resetPrice_; }
    void SetResetPrice(int price) override { resetPrice_ = price; }
    StorePackList& BuildingsPack() override { return buildings_; }
    const StorePackList& BuildingsPack() const override { return buildings_; }

private:
    Core::DateTime nextResetTime_;
    int resetPrice_ = 0;
    StorePackList buildings_;
};

// The four parts, received at construction; they must outlive this model (all are single
// instances of the project container).
class StoreModel final : public IStoreModel {
public:
    StoreModel(IEnergyPacksModel& energy, ISoftPacksModel& soft, IHardPacksModel& hard, IItemsPacksModel& items)
        : energy_(energy), soft_(soft), hard_(hard), items_(items) {}

    IEnergyPacksModel& EnergyStoreModel() override { return energy_; }
    ISoftPacksModel& SoftStoreModel() override { return soft_; }
    IHardPacksModel& HardStoreModel() override { return hard_; }
    IItemsPacksModel& ItemsStoreModel() override { return items_; }
    const IEnergyPacksModel& EnergyStoreModel() const override { return energy_; }
    const ISoftPacksModel& SoftStoreModel() const override { return soft_; }
    const IHardPacksModel& HardStoreModel() const override { return hard_; }
    const IItemsPacksModel& ItemsStoreModel() const override { return items_; }

private:
    IEnergyPacksModel& energy_;
    ISoftPacksModel& soft_;
    IHardPacksModel& hard_;
    IItemsPacksModel& items_;
};

}  // namespace Models::Stores
