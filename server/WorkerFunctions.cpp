// "buyExtraWorker": the extra worker, sold for real money. The backend redeems the store's
// receipt and decides the hire's end itself; the game only reads it back.
//
//   args    {"receipt": the store front's receipt text}
//   answer  {"extraWorkerExpirationDate": date}
//
// Refused (nothing stored, the receipt stays unredeemed): a receipt that does not check out for
// this player or is not the extra worker's (400 "InvalidArgument"), a transaction this player has
// redeemed before (409 "AlreadyCollected"), a hire still running or no hire on sale (409
// "InvalidState"). A repeat of a lost answer carries the same request id and gets the first
// answer again, so a purchase is redeemed once. The redeemed transactions are the player's
// server-only document "purchases" {"transactions":[ids]} (Purchases.hpp, shared with
// "redeemPurchase").

#include "server/Functions.hpp"
#include "server/Log.hpp"
#include "server/Purchases.hpp"
#include "server/Types.hpp"

#include <chrono>

namespace server {
namespace {

using nlohmann::json;

json BuyExtraWorker(FunctionContext& ctx) {
    ReceiptRedemption redemption(ctx, [](std::string_view productId) { return productId == kExtraWorkerProductId; });
    if (!redemption.Valid()) return redemption.Refusal();
    static const json kNoTerms;
    const json* found = ctx.design.titleData.Find("extraWorkersConfiguration");
    const json& terms = found ? *found : kNoTerms;
    const std::int64_t lifetime =
        terms.is_object() && terms.contains("extraWorkersLifetime") && terms["extraWorkersLifetime"].is_number_integer()
            ? terms["extraWorkersLifetime"].get<std::int64_t>()
            : 0;
    if (lifetime <= 0) {
        log::Error("buyExtraWorker: the extra worker has no lifetime in the title data");
        return ErrorAnswer(409, "InvalidState", "The extra worker is not for sale");
    }
    json workers = ctx.documents.Get("workers");
    if (!workers.is_object()) workers = json{{"works", json::array()}, {"specialWorkers", json::array()}};
    if (auto it = workers.find("extraWorkerExpirationDate"); it != workers.end() && it->is_string()) {
        if (auto expiry = ParseDate(it->get_ref<const std::string&>()); expiry && *expiry > ctx.now) {
            log::Warning("buyExtraWorker: player {} already has an extra worker until {}", ctx.playerId, FormatDate(*expiry));
            return ErrorAnswer(409, "InvalidState", "An extra worker is hired already");
        }
    }
    const TimePoint expiry = ctx.now + std::chrono::seconds(lifetime);
    workers["extraWorkerExpirationDate"] = FormatDate(expiry);
    ctx.documents.Set("workers", std::move(workers));
    redemption.Record();
    log::Info("buyExtraWorker: player {} hired the extra worker until {}", ctx.playerId, FormatDate(expiry));
    return json{{"extraWorkerExpirationDate", FormatDate(expiry)}};
}

}  // namespace

void RegisterWorkerFunctions(FunctionRegistry& registry) { registry.Add("buyExtraWorker", BuyExtraWorker); }

}  // namespace server
