/*
 * Each Describe ties the JSON member names of one model to its fields, and the reader follows them
 * downwards: a response names its section, the section its packs, and a pack its id and live
 * values. Required makes a missing member an error, while Member lets it be absent. Checks on a
 * value follow the line that reads it.
 */
#include "backend/store/StoreClientModels.hpp"

namespace ClientApi::Models::Store {

void StorePack::Describe(Data::Json::JsonReader& r) {
    r.Required("id", Id);
    // Presence alone is not enough, since "id": "" would pass Required. Packs of every kind come
    // through here, so the rule holds for all of them.
    if (Id.empty()) r.Fail(r.MemberPath("id"), "a pack id must not be empty");
}

void EnergyBonusPack::Describe(Data::Json::JsonReader& r) {
    // Describe is not virtual and this one hides the base version, so the base must be called by
    // name; without the call the id would be neither read nor checked. The other derived packs do
    // the same.
    StorePack::Describe(r);
    r.Required("nextReset", NextResetDate);
    r.Member("rewards", Rewards);
    r.Required("stopSector", StopSector);
}

void LastMoneyEnergyPack::Describe(Data::Json::JsonReader& r) {
    StorePack::Describe(r);
    r.Required("count", Count);
    r.Required("price", Price);
}

void AdsEnergyPack::Describe(Data::Json::JsonReader& r) {
    StorePack::Describe(r);
    r.Required("nextAvailable", NextAvailable);
}

void EnergyStoreClientModel::Describe(Data::Json::JsonReader& r) {
    // Optional here, while the market's member of the same name is required.
    r.Member("nextReset", NextResetTime);
    r.Member("energyBonusPack", EnergyBonus);
    r.Member("lastMoneyPack", LastMoneyPack);
    r.Member("adsPack", AdsPack);
    r.Member("defaultPacks", DefaultPacks);
}

void SoftStoreClientModel::Describe(Data::Json::JsonReader& r) { r.Member("defaultPacks", DefaultPacks); }

void HardStoreClientModel::Describe(Data::Json::JsonReader& r) { r.Member("defaultPacks", DefaultPacks); }

void MarketStoreClientModel::MarketStorePack::Describe(Data::Json::JsonReader& r) {
    StorePack::Describe(r);
    r.Required("amount", LeftCount);
}

void MarketStoreClientModel::Describe(Data::Json::JsonReader& r) {
    r.Required("nextReset", NextResetTime);
    r.Required("resetPrice", ResetPrice);
    // Zero is accepted as a price; -1 makes the answer unreadable.
    if (ResetPrice < 0) r.Fail(r.MemberPath("resetPrice"), "a reset price must not be negative");
    r.Member("specials", SpecialsPacks);
    r.Member("buildings", BuildingsPacks);
}

void StoreClientModel::Describe(Data::Json::JsonReader& r) {
    r.Required("energyStore", EnergyStoreModel);
    r.Required("softStore", SoftStoreModel);
    r.Required("hardStore", HardStoreModel);
    r.Required("marketStore", MarketStoreModel);
}

void GetStoreModelResponse::Describe(Data::Json::JsonReader& r) { r.Required("storeModel", StoreClientModel); }

void BuyEnergyPackResponse::Describe(Data::Json::JsonReader& r) { r.Required("energyStore", EnergyStoreModel); }

void BuyExtraWorkerResponse::Describe(Data::Json::JsonReader& r) {
    r.Required("extraWorkerExpirationDate", ExtraWorkerExpirationDate);
}
void BuyMarketPackResponse::Describe(Data::Json::JsonReader& r) { r.Required("marketStore", MarketStoreModel); }

void RedeemPurchaseResponse::Describe(Data::Json::JsonReader& r) {
    r.Required("productId", ProductId);
    r.Required("transactionId", TransactionId);
    // The result of Member is kept because the map cannot tell the two cases apart: {"paid":{}}
    // and an answer without "paid" both leave Paid empty, but only the first sets the flag.
    PaidByBackend = r.Member("paid", Paid);
    r.Member("balances", Balances);
}

void ResetMarketResponse::Describe(Data::Json::JsonReader& r) { r.Required("marketStore", MarketStoreModel); }

}  // namespace ClientApi::Models::Store
