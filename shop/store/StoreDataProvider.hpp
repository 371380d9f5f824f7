#pragma once
// Read access to the runtime store model: the live pack lists (the model's own lists, so a
// caller sees later rewrites), the market timer and single packs by id.

#include "shop/store/StoreModels.hpp"

#include <string>

namespace Services::Store {

class IStoreDataProvider {
public:
    virtual ~IStoreDataProvider() = default;
    virtual const Models::Stores::StorePackList& GetEnergyPacksData() const = 0;
    virtual const Models::Stores::StorePackList& GetSoftCurrencyPacksData() const = 0;
    virtual const Models::Stores::StorePackList& GetHardCurrencyPacksData() const = 0;
    virtual const Models::Stores::StorePackList& GetMarketPacksData() const = 0;
    virtual const Models::Stores::StorePackList& GetMarketBuildingsPacksData() const = 0;
    // The market's next reset time and its reset price.
    virtual void GetMarketTimerData(Core::DateTime& endTime, int& skipPrice) const = 0;
    // The first pack with that id (exact), searching energy, soft, hard, market specials, then
    // market buildings; null with an error line when no list has it.
    virtual Models::Stores::StorePackPtr GetPackData(const std::string& packId) const = 0;
};

class StoreDataProvider final : public IStoreDataProvider {
public:
    explicit StoreDataProvider(const Models::Stores::IStoreModel& model) : model_(model) {}

    const Models::Stores::StorePackList& GetEnergyPacksData() const override;
    const Models::Stores::StorePackList& GetSoftCurrencyPacksData() const override;
    const Models::Stores::StorePackList& GetHardCurrencyPacksData() const override;
    const Models::Stores::StorePackList& GetMarketPacksData() const override;
    const Models::Stores::StorePackList& GetMarketBuildingsPacksData() const override;
    void GetMarketTimerData(Core::DateTime& endTime, int& skipPrice) const override;
    Models::Stores::StorePackPtr GetPackData(const std::string& packId) const override;

private:
    const Models::Stores::IStoreModel& model_;
};

}  // namespace Services::Store
