/*
 * Queues discovery unlocks and reward collections and sends each kind to the backend as a spaced
 * batch through the shared request queue. Both kinds run the same code on their own BatchKind:
 * Enqueue appends, TickKind decides when the waiting list leaves, and Send builds the call and
 * hands the answer back to the requests. Only collections ask for payment, and PaidOf reads the
 * amounts from the answer. Nothing leaves until Tick or FlushNow runs.
 */
#include "backend/discoveries/DiscoveriesClientApi.hpp"

#include "engine/core/Log.hpp"

#include <memory>
#include <unordered_set>

namespace ClientApi {

using nlohmann::json;

DiscoveriesClientApi::DiscoveriesClientApi(::ClientApi::ApiRequestQueue& queue,
                                           std::function<double()> realtimeSinceStartup)
    : ClientApi(queue), realtime_(std::move(realtimeSinceStartup)) {}

void DiscoveriesClientApi::UnlockDiscovery(const std::string& id, SuccessCallback success, RequestErrorCallback fail) {
    Enqueue(unlocks_, id, std::move(success), std::move(fail));
}

void DiscoveriesClientApi::CollectDiscoveryReward(const std::string& id, SuccessCallback success,
                                                  RequestErrorCallback fail) {
    Enqueue(collections_, id, std::move(success), std::move(fail));
}

void DiscoveriesClientApi::CollectAndPay(const std::string& id, PaidCallback paid, RequestErrorCallback fail) {
    Enqueue(collections_, id, {}, std::move(fail));
    // Enqueue appends nothing for an empty id, so without this test back() would reach another
    // request or an empty vector. Otherwise the last entry is the one just added.
    if (!id.empty()) collections_.pending.back().Paid = std::move(paid);
}

IDiscoveriesClientApi::Paid DiscoveriesClientApi::PaidOf(const json& answer, const std::string& id) {
    IDiscoveriesClientApi::Paid paid;
    if (!answer.is_object()) return paid;
    const auto all = answer.find("paid");
    if (all == answer.end() || !all->is_object()) return paid;
    const auto mine = all->find(id);
    if (mine == all->end() || !mine->is_object()) return paid;
    for (const auto& [code, amount] : mine->items()) {
        // The range is tested in 64 bits before get<int> narrows the amount, and the upper limit
        // fits a 32-bit int. A rejected amount drops only its own code: {"SC": 50, "HC": 0} gives
        // SC 50 and logs HC.
        if (!amount.is_number_integer() || amount.get<std::int64_t>() <= 0 || amount.get<std::int64_t>() > 1'000'000'000) {
            engine::log::Error("Collect discoveries Error: the gift of {} names an amount {} of {} that is not paid", id,
                               amount.dump(), code);
            continue;
        }
        paid[code] = amount.get<int>();
    }
    return paid;
}

void DiscoveriesClientApi::Enqueue(BatchKind& kind, const std::string& id, SuccessCallback success,
                                   RequestErrorCallback fail) {
    if (id.empty()) {
        engine::log::Error("{} Error: an empty design id is not queued", kind.label);
        return;
    }
    kind.pending.push_back(DiscoveryRequest{id, std::move(success), std::move(fail), {}});
}

void DiscoveriesClientApi::Tick() {
    const double now = realtime_ ? realtime_() : 0.0;
    TickKind(unlocks_, now);
    TickKind(collections_, now);
}

void DiscoveriesClientApi::FlushNow() {
    const double now = realtime_ ? realtime_() : 0.0;
    for (BatchKind* kind : {&unlocks_, &collections_}) {
        if (kind->pending.empty()) continue;
        // Zero lets the batch pass the spacing test, but TickKind still starts a new wait: a flush
        // at 42 s puts the next regular batch at 52 s.
        kind->nextSendTime = 0.0;
        TickKind(*kind, now);
    }
}

void DiscoveriesClientApi::TickKind(BatchKind& kind, double now) {
    if (kind.pending.empty()) return;
    if (kind.nextSendTime > now) return;
    // The list is emptied and the next time set before Send, so requests queued from then on
    // belong to the following batch.
    std::vector<DiscoveryRequest> batch = std::move(kind.pending);
    kind.pending.clear();
    kind.nextSendTime = now + RequestWaitTime;
    Send(kind, std::move(batch));
}

void DiscoveriesClientApi::Send(const BatchKind& kind, std::vector<DiscoveryRequest> batch) {
    json ids = json::array();
    // Requests for a, b, a send [a, b] in first-queued order, while the batch keeps all three for
    // answering.
    std::unordered_set<std::string> seen;
    for (const auto& request : batch)
        if (seen.insert(request.Id).second) ids.push_back(request.Id);

    // The answer and failure handlers run after this call has returned, so they share ownership of
    // the list.
    auto shared = std::make_shared<const std::vector<DiscoveryRequest>>(std::move(batch));
    const std::string label = kind.label;
    RequestErrorCallback failAll = [shared](const RequestError& error) {
        for (const auto& request : *shared)
            if (request.Fail) request.Fail(error);
    };
    RequestFailureCallback onFailure = FailureHandler(label, failAll, AliveToken());
    json arguments{{"discoveries", std::move(ids)}};
    // The kind is recognised by address, so callers must pass the member itself; a copy would
    // never ask for payment.
    const bool collect = &kind == &collections_;
    if (collect) arguments["pay"] = true;
    ApiRequestQueue().ExecuteCloudScript(
        MakeRequest(kind.function, std::move(arguments)),
        [alive = AliveToken(), label, shared, failAll](const platform::backend::ExecuteFunctionResult& result) {
            if (alive.expired()) return;
            if (auto error = GetError(result)) {
                engine::log::Error("{} Error: {} {}: {}", label, error->ServerError, error->Name, error->Message);
                failAll(*error);
                return;
            }
            LogAnswer(label + std::string(": "), result);
            const json* answer = result.FunctionResult ? &*result.FunctionResult : nullptr;
            // A design queued twice was paid once: only its first paying request hears of it.
            std::unordered_set<std::string> paidOut;
            for (const auto& request : *shared) {
                // Paid takes precedence over Success. A plain request for the same id does not use
                // up the payment: the later paying request still gets the amounts.
                if (request.Paid) {
                    if (paidOut.insert(request.Id).second)
                        request.Paid(answer != nullptr ? PaidOf(*answer, request.Id) : Paid{});
                } else if (request.Success) {
                    request.Success();
                }
            }
        },
        std::move(onFailure));
}

}  // namespace ClientApi
