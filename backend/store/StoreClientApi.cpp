/*
 * Each method pairs a server function name with the response class its answer is read into, and
 * hands both to the inherited Call, which sends, reads and reports. The lambda given to Call picks
 * out the part of the response the caller asked for. Methods that take an id or a receipt check it
 * first and send nothing when it is empty.
 */
#include "backend/store/StoreClientApi.hpp"

namespace ClientApi {

using nlohmann::json;
namespace Store = Models::Store;

void StoreClientApi::GetStoreModel(StoreCallback success, RequestErrorCallback fail) {
    Call<Store::GetStoreModelResponse>(
        "Get store model", MakeRequest("getStoreModel"),
        [success = std::move(success)](const Store::GetStoreModelResponse& response) {
            // Call tests only the lambda it was given, which is never empty here, so an empty
            // `success` has to be caught at this point; invoking it would throw
            // std::bad_function_call. The model is part of a response that lives only until the
            // completion returns, so a caller that wants to keep it must copy it.
            if (success) success(response.StoreClientModel);
        },
        std::move(fail));
}

void StoreClientApi::BuyEnergyPack(const std::string& packId, EnergyStoreCallback success, RequestErrorCallback fail) {
    const std::string label = "Buy energy pack";
    // The return matters as much as the refusal: without it the request would still go out and
    // `fail` could be followed by a second outcome.
    if (packId.empty()) {
        RefuseArgument(label, "an empty pack id", fail);
        return;
    }
    // The double braces around the arguments build an object from one key and value, so the id
    // "p1" is sent as {"packId":"p1"}. With single braces the JSON library would build the array
    // ["packId","p1"].
    Call<Store::BuyEnergyPackResponse>(
        label, MakeRequest("buyEnergyPack", json{{"packId", packId}}),
        [success = std::move(success)](const Store::BuyEnergyPackResponse& response) {
            if (success) success(response.EnergyStoreModel);
        },
        std::move(fail));
}

void StoreClientApi::BuyMarketPack(const std::string& packId, MarketStoreCallback success, RequestErrorCallback fail) {
    const std::string label = "Buy market pack";
    if (packId.empty()) {
        RefuseArgument(label, "an empty pack id", fail);
        return;
    }
    Call<Store::BuyMarketPackResponse>(
        label, MakeRequest("buyMarketPack", json{{"packId", packId}}),
        [success = std::move(success)](const Store::BuyMarketPackResponse& response) {
            if (success) success(response.MarketStoreModel);
        },
        std::move(fail));
}

void StoreClientApi::ClaimEnergyBonus(EnergyStoreCallback success, RequestErrorCallback fail) {
    Call<Store::BuyEnergyPackResponse>(
        "Claim energy bonus", MakeRequest("claimEnergyBonus"),
        [success = std::move(success)](const Store::BuyEnergyPackResponse& response) {
            if (success) success(response.EnergyStoreModel);
        },
        std::move(fail));
}

void StoreClientApi::BuyExtraWorker(const std::string& receipt, std::function<void(Core::DateTime)> success,
                                    RequestErrorCallback fail) {
    const std::string label = "Buy extra worker";
    if (receipt.empty()) {
        RefuseArgument(label, "an empty receipt", fail);
        return;
    }
    Call<Store::BuyExtraWorkerResponse>(
        label, MakeRequest("buyExtraWorker", json{{"receipt", receipt}}),
        [success = std::move(success)](const Store::BuyExtraWorkerResponse& response) {
            // The date is handed over by value, so unlike the store models it can be kept after
            // the callback returns.
            if (success) success(response.ExtraWorkerExpirationDate);
        },
        std::move(fail));
}

void StoreClientApi::RedeemPurchase(const std::string& receipt,
                                    std::function<void(const Store::RedeemPurchaseResponse&)> success,
                                    RequestErrorCallback fail, bool pay) {
    const std::string label = "Redeem purchase";
    if (receipt.empty()) {
        RefuseArgument(label, "an empty receipt", fail);
        return;
    }
    // "pay" is added only when it is asked for: the receipt "r1" gives {"receipt":"r1"} without
    // payment and {"receipt":"r1","pay":true} with it. A call without payment leaves the key out
    // and does not send false.
    Call<Store::RedeemPurchaseResponse>(
        label, MakeRequest("redeemPurchase", pay ? json{{"receipt", receipt}, {"pay", true}} : json{{"receipt", receipt}}),
        [success = std::move(success)](const Store::RedeemPurchaseResponse& response) {
            // The whole response is passed on, because the caller needs PaidByBackend beside the
            // two maps to tell whether the backend paid.
            if (success) success(response);
        },
        std::move(fail));
}

void StoreClientApi::ResetMarket(MarketStoreCallback success, RequestErrorCallback fail) {
    Call<Store::ResetMarketResponse>(
        "Reset market", MakeRequest("resetMarket"),
        [success = std::move(success)](const Store::ResetMarketResponse& response) {
            if (success) success(response.MarketStoreModel);
        },
        std::move(fail));
}

}  // namespace ClientApi
