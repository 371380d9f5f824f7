#pragma once
// The wire models of the store: what "getStoreModel", "buyEnergyPack", "claimEnergyBonus",
// "buyMarketPack" and "resetMarket" answer. Every pack names a pack record of the store
// configuration by its "id"; the other members are the live values the backend keeps.
//
// Reading (Data::Json rules): the answer's section member ("storeModel", "energyStore",
// "marketStore") and the four sections inside "storeModel" are required, as are every pack's "id"
// and the values a pack exists to carry (a last-money pack's "count" and "price", a wheel's
// "nextReset" and "stopSector", an ad pack's "nextAvailable", a market pack's "amount", the
// market's "nextReset" and "resetPrice", which must not be negative). The three optional energy
// packs may be absent; absent lists read as empty. A member of the wrong kind makes the whole
// answer unreadable, so a caller never receives half a store.

#include "app/time/DateTime.hpp"
#include "backend/BackendErrors.hpp"
#include "data/json/JsonReader.hpp"

#include <optional>
#include <map>
#include <string>
#include <vector>

namespace ClientApi::Models::Store {

// A pack on sale: the id of its record in the store configuration.
struct StorePack {
    std::string Id;  // "id"
    void Describe(Data::Json::JsonReader& r);
};

// The energy bonus wheel.
struct EnergyBonusPack : StorePack {
    Core::DateTime NextResetDate;      // "nextReset": when the wheel may be spun again
    std::vector<std::string> Rewards;  // "rewards": reward ids of the sectors, in sector order
    int StopSector = 0;                // "stopSector": the sector the next spin stops on
    void Describe(Data::Json::JsonReader& r);
};

// The energy pack the backend prices.
struct LastMoneyEnergyPack : StorePack {
    int Count = 0;  // "count": energy granted
    int Price = 0;  // "price"
    void Describe(Data::Json::JsonReader& r);
};

// The energy pack paid by a rewarded ad.
struct AdsEnergyPack : StorePack {
    Core::DateTime NextAvailable;  // "nextAvailable"
    void Describe(Data::Json::JsonReader& r);
};

struct EnergyStoreClientModel {
    Core::DateTime NextResetTime;                      // "nextReset" (not used by the game)
    std::optional<EnergyBonusPack> EnergyBonus;        // "energyBonusPack"
    std::optional<LastMoneyEnergyPack> LastMoneyPack;  // "lastMoneyPack"
    std::optional<AdsEnergyPack> AdsPack;              // "adsPack"
    std::vector<StorePack> DefaultPacks;               // "defaultPacks"
    void Describe(Data::Json::JsonReader& r);
};

struct SoftStoreClientModel {
    std::vector<StorePack> DefaultPacks;  // "defaultPacks"
    void Describe(Data::Json::JsonReader& r);
};

struct HardStoreClientModel {
    std::vector<StorePack> DefaultPacks;  // "defaultPacks"
    void Describe(Data::Json::JsonReader& r);
};

struct MarketStoreClientModel {
    // A market pack and how many more times it can be bought.
    struct MarketStorePack : StorePack {
        int LeftCount = 0;  // "amount"
        void Describe(Data::Json::JsonReader& r);
    };

    Core::DateTime NextResetTime;                 // "nextReset": when the market restocks by itself
    int ResetPrice = 0;                           // "resetPrice": price of an immediate restock
    std::vector<MarketStorePack> SpecialsPacks;   // "specials"
    std::vector<MarketStorePack> BuildingsPacks;  // "buildings"
    void Describe(Data::Json::JsonReader& r);
};

struct StoreClientModel {
    EnergyStoreClientModel EnergyStoreModel;  // "energyStore"
    SoftStoreClientModel SoftStoreModel;      // "softStore"
    HardStoreClientModel HardStoreModel;      // "hardStore"
    MarketStoreClientModel MarketStoreModel;  // "marketStore"
    void Describe(Data::Json::JsonReader& r);
};

struct GetStoreModelResponse : BackendResponse {
    Models::Store::StoreClientModel StoreClientModel;  // "storeModel"
    void Describe(Data::Json::JsonReader& r);
};

// Also the answer of "claimEnergyBonus".
struct BuyEnergyPackResponse : BackendResponse {
    EnergyStoreClientModel EnergyStoreModel;  // "energyStore"
    void Describe(Data::Json::JsonReader& r);
};

struct BuyMarketPackResponse : BackendResponse {
    MarketStoreClientModel MarketStoreModel;  // "marketStore"
    void Describe(Data::Json::JsonReader& r);
};

// "buyExtraWorker"'s answer: the hire's end as the backend set it.
struct BuyExtraWorkerResponse : BackendResponse {
    Core::DateTime ExtraWorkerExpirationDate;  // "extraWorkerExpirationDate"
    void Describe(Data::Json::JsonReader& r);
};

// "redeemPurchase": the pack and transaction of the receipt the backend redeemed.
struct RedeemPurchaseResponse : BackendResponse {
    std::string ProductId;      // "productId"
    std::string TransactionId;  // "transactionId"
    // Asked with payment: what the backend paid with the redemption, per currency code ("paid"),
    // and the new balances of those codes ("balances"); empty otherwise.
    std::map<std::string, int> Paid;
    std::map<std::string, int> Balances;
    bool PaidByBackend = false;  // the answer holds "paid"
    void Describe(Data::Json::JsonReader& r);
};

struct ResetMarketResponse : BackendResponse {
    MarketStoreClientModel MarketStoreModel;  // "marketStore"
    void Describe(Data::Json::JsonReader& r);
};

}  // namespace ClientApi::Models::Store
