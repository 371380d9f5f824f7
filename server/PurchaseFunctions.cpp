// "redeemPurchase": a gem pack or special offer bought for real money. The backend redeems the
// store's receipt once; the game grants the pack's reward only on this answer (never on the
// store front's word alone).
//
//   args    {"receipt": the store front's receipt text}
//   answer  {"productId": the pack's id, "transactionId": the store's transaction}
//
// The product must be a real-money pack of Configs/StoreData.json (an in-app or offer pack
// priced in real money). Refused (nothing stored, the receipt stays unredeemed): a receipt that
// does not check out for this player, or names a pack that is unknown or priced in game currency
// (400 "InvalidArgument"), a transaction this player has redeemed before (409
// "AlreadyCollected"). A repeat of a lost answer carries the same request id and gets the first
// answer again, so a purchase is redeemed once.

#include "server/Purchases.hpp"

#include "server/Log.hpp"
#include "server/ShopDesign.hpp"
#include "server/Types.hpp"

#include <algorithm>

namespace server {

using nlohmann::json;

ReceiptRedemption::ReceiptRedemption(FunctionContext& ctx, const std::function<bool(std::string_view)>& sold)
    : ctx_(ctx) {
    auto receiptArg = ctx.args.find("receipt");
    if (receiptArg == ctx.args.end() || !receiptArg->is_string()) {
        log::Warning("{}: player {} sent no receipt", ctx.name, ctx.playerId);
        refusal_ = ErrorAnswer(400, "InvalidArgument", "\"receipt\" must be the store's receipt text");
        return;
    }
    std::string why;
    auto receipt = CheckReceipt(ctx.options.receiptKey, receiptArg->get_ref<const std::string&>(), ctx.playerId, &why);
    if (receipt && !(sold && sold(receipt->productId))) {
        why = "the receipt is for a product not sold here";
        receipt.reset();
    }
    if (!receipt) {
        log::Warning("{}: player {} sent a receipt that was refused: {}", ctx.name, ctx.playerId, why);
        refusal_ = ErrorAnswer(400, "InvalidArgument", "The receipt is not valid");
        return;
    }
    purchases_ = ctx.documents.Get("purchases");
    if (!purchases_.is_object()) purchases_ = json{{"transactions", json::array()}};
    if (!purchases_["transactions"].is_array()) purchases_["transactions"] = json::array();
    const auto& redeemed = purchases_["transactions"];
    if (std::find(redeemed.begin(), redeemed.end(), json(receipt->transactionId)) != redeemed.end()) {
        log::Warning("{}: player {} sent a receipt redeemed before", ctx.name, ctx.playerId);
        refusal_ = ErrorAnswer(409, "AlreadyCollected", "The receipt was redeemed before");
        return;
    }
    receipt_ = std::move(receipt);
}

void ReceiptRedemption::Record() {
    if (!receipt_) return;
    purchases_["transactions"].push_back(receipt_->transactionId);
    ctx_.documents.Set("purchases", purchases_);
}

namespace {

json RedeemPurchase(FunctionContext& ctx) {
    ReceiptRedemption redemption(ctx, [&ctx](std::string_view productId) {
        return ctx.design.shop && ctx.design.shop->IsRealMoneyPack(productId);
    });
    if (!redemption.Valid()) return redemption.Refusal();
    redemption.Record();
    const CheckedReceipt& receipt = redemption.Receipt();
    log::Info("redeemPurchase: player {} bought pack {} (transaction {})", ctx.playerId, receipt.productId,
              receipt.transactionId);
    return json{{"productId", receipt.productId}, {"transactionId", receipt.transactionId}};
}

}  // namespace

void RegisterPurchaseFunctions(FunctionRegistry& registry) { registry.Add("redeemPurchase", RedeemPurchase); }

}  // namespace server
