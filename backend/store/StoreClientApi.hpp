#pragma once
// The store's backend client: the whole store state at loading ("getStoreModel"), then the
// energy part after a bought energy pack or a claimed energy bonus, and the market after a bought
// market pack or a restock. The server owns the state; this client keeps none.

#include "backend/store/ReadingClientApi.hpp"
#include "backend/store/StoreClientModels.hpp"

#include <functional>
#include <string>

namespace ClientApi {

class StoreClientApi final : public ReadingClientApi {
public:
    explicit StoreClientApi(::ClientApi::ApiRequestQueue& queue) : ReadingClientApi(queue, LogStyle::Plain) {}

    using StoreCallback = std::function<void(const Models::Store::StoreClientModel&)>;
    using EnergyStoreCallback = std::function<void(const Models::Store::EnergyStoreClientModel&)>;
    using MarketStoreCallback = std::function<void(const Models::Store::MarketStoreClientModel&)>;

    // "getStoreModel": the "storeModel" member.
    void GetStoreModel(StoreCallback success, RequestErrorCallback fail);
    // "buyEnergyPack" {"packId"}: the "energyStore" member. An empty id is refused.
    void BuyEnergyPack(const std::string& packId, EnergyStoreCallback success, RequestErrorCallback fail);
    // "buyMarketPack" {"packId"}: the "marketStore" member. An empty id is refused.
    void BuyMarketPack(const std::string& packId, MarketStoreCallback success, RequestErrorCallback fail);
    // "claimEnergyBonus": the "energyStore" member (read as a bought energy pack's answer).
    void ClaimEnergyBonus(EnergyStoreCallback success, RequestErrorCallback fail);
    // "buyExtraWorker" {"receipt"}: the extra worker's end the backend set. An empty receipt is
    // refused.
    void BuyExtraWorker(const std::string& receipt, std::function<void(Core::DateTime)> success,
                        RequestErrorCallback fail);
    // "redeemPurchase" {"receipt"}: the product (a real-money pack's id) and transaction of the
    // receipt the backend redeemed. An empty receipt is refused.
    // With `pay`, the backend also pays the pack's wallet reward in the same write ("paid").
    void RedeemPurchase(const std::string& receipt, std::function<void(const Models::Store::RedeemPurchaseResponse&)> success,
                        RequestErrorCallback fail, bool pay = false);
    // "resetMarket": the "marketStore" member.
    void ResetMarket(MarketStoreCallback success, RequestErrorCallback fail);
};

}  // namespace ClientApi
