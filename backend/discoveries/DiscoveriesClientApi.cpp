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

void DiscoveriesClientApi::Enqueue(BatchKind& kind, const std::string& id, SuccessCallback success,
                                   RequestErrorCallback fail) {
    if (id.empty()) {
        engine::log::Error("{} Error: an empty design id is not queued", kind.label);
        return;
    }
    kind.pending.push_back(DiscoveryRequest{id, std::move(success), std::move(fail)});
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
        kind->nextSendTime = 0.0;
        TickKind(*kind, now);
    }
}

void DiscoveriesClientApi::TickKind(BatchKind& kind, double now) {
    if (kind.pending.empty()) return;
    if (kind.nextSendTime > now) return;
    std::vector<DiscoveryRequest> batch = std::move(kind.pending);
    kind.pending.clear();
    kind.nextSendTime = now + RequestWaitTime;
    Send(kind, std::move(batch));
}

void DiscoveriesClientApi::Send(const BatchKind& kind, std::vector<DiscoveryRequest> batch) {
    json ids = json::array();
    std::unordered_set<std::string> seen;
    for (const auto& request : batch)
        if (seen.insert(request.Id).second) ids.push_back(request.Id);

    auto shared = std::make_shared<const std::vector<DiscoveryRequest>>(std::move(batch));
    const std::string label = kind.label;
    RequestErrorCallback failAll = [shared](const RequestError& error) {
        for (const auto& request : *shared)
            if (request.Fail) request.Fail(error);
    };
    RequestFailureCallback onFailure = FailureHandler(label, failAll, AliveToken());
    ApiRequestQueue().ExecuteCloudScript(
        MakeRequest(kind.function, json{{"discoveries", std::move(ids)}}),
        [alive = AliveToken(), label, shared, failAll](const platform::backend::ExecuteFunctionResult& result) {
            if (alive.expired()) return;
            if (auto error = GetError(result)) {
                engine::log::Error("{} Error: {} {}: {}", label, error->ServerError, error->Name, error->Message);
                failAll(*error);
                return;
            }
            LogAnswer(label + std::string(": "), result);
            for (const auto& request : *shared)
                if (request.Success) request.Success();
        },
        std::move(onFailure));
}

}  // namespace ClientApi
