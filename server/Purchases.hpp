#pragma once
// Store receipts redeemed by the backend's real-money functions ("buyExtraWorker",
// "redeemPurchase"). A receipt is redeemed at most once per player: its transaction goes into the
// player's server-only document "purchases" {"transactions":[ids]} in the same write as what it
// buys, so a refused call (whose changes are all dropped) leaves it unredeemed.

#include "server/Functions.hpp"
#include "server/Receipts.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class ReceiptRedemption {
public:
    // Checks the call's "receipt" argument: a receipt text that checks out for this player
    // (Receipts.hpp), for a product `sold` accepts, whose transaction this player has not
    // redeemed before. Refusals are logged under the call's name.
    ReceiptRedemption(FunctionContext& ctx, const std::function<bool(std::string_view productId)>& sold);

    // Whether the receipt may be redeemed; otherwise Refusal() is the call's answer:
    // 400 "InvalidArgument" (no receipt, not valid, another product) or 409 "AlreadyCollected".
    bool Valid() const { return receipt_.has_value(); }
    const nlohmann::json& Refusal() const { return refusal_; }
    const CheckedReceipt& Receipt() const { return *receipt_; }

    // Marks the transaction redeemed ("purchases", written with the call's other changes).
    void Record();

private:
    FunctionContext& ctx_;
    std::optional<CheckedReceipt> receipt_;
    nlohmann::json refusal_;
    nlohmann::json purchases_;
};

// Adds the amounts (currency code -> amount > 0) to the player's balances in the call's write and
// returns the new balances of those codes; none when a balance would overflow (nothing changed).
std::optional<nlohmann::json> AddToBalances(FunctionContext& ctx, const std::map<std::string, std::int64_t>& amounts);

}  // namespace server
