// "redeemPurchase": a gem pack or special offer bought for real money. The backend redeems the
// store's receipt once; the game grants the pack's reward only on this answer (never on the
// store front's word alone).
//
//   args    {"receipt": the store front's receipt text, "pay": optional bool}
//   answer  {"productId": the pack's id, "transactionId": the store's transaction}
//           with "pay": also "paid" {code: amount} and "balances" {code: balance}
//
// With "pay" true the backend also pays the pack's reward, when that reward is wallet currency
// only, in the same write as the redemption: a game that ends after the redemption cannot lose
// the reward, and cannot be paid twice (a redeemed receipt is refused with "AlreadyCollected").
// A pack whose reward pays anything else is redeemed without payment ("paid" is empty); the game
// then grants it itself.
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
    const auto pay = ctx.args.find("pay");
    if (pay != ctx.args.end() && !pay->is_boolean()) return ErrorAnswer(400, "InvalidArgument", "\"pay\" must be true or false");
    redemption.Record();
    const CheckedReceipt& receipt = redemption.Receipt();
    log::Info("redeemPurchase: player {} bought pack {} (transaction {})", ctx.playerId, receipt.productId,
              receipt.transactionId);
    json answer{{"productId", receipt.productId}, {"transactionId", receipt.transactionId}};
    if (pay == ctx.args.end() || !pay->get<bool>()) return answer;
    std::map<std::string, std::int64_t> amounts;
    if (ctx.design.shop) {
        const auto reward = ctx.design.shop->realMoneyRewards.find(receipt.productId);
        if (reward != ctx.design.shop->realMoneyRewards.end()) {
            const auto paid = ctx.design.walletRewards.find(reward->second);
            if (paid != ctx.design.walletRewards.end()) amounts = paid->second;
        }
    }
    json balances = json::object();
    if (!amounts.empty()) {
        auto added = AddToBalances(ctx, amounts);
        if (!added) return ErrorAnswer(400, "InvalidArgument", "the balance would overflow");
        balances = std::move(*added);
    }
    answer["paid"] = amounts;
    answer["balances"] = std::move(balances);
    return answer;
}

}  // namespace

void RegisterPurchaseFunctions(FunctionRegistry& registry) { registry.Add("redeemPurchase", RedeemPurchase); }

}  // namespace server
