#pragma once
// The discoveries backend client. The game changes its own discoveries book at once and tells the
// server in batches: new discoveries with "unlockDiscoveries", collected rewards with
// "collectDiscoveries", {"discoveries": [design ids]}, each kind sent at most once every
// RequestWaitTime (10 s) of real time.
//
// Per frame (Tick), first for the unlocks, then for the collections: when requests wait and the
// kind's next send time has come, all of them leave as one batch and the next send time becomes
// now + 10 s. So the first request of a quiet period leaves on the next frame, and what arrives
// within the following 10 s leaves together when they have passed. An id queued twice before its
// batch leaves is sent once; both requests are answered.
//
// Answers: only the error is read. An error answer calls every request's Fail with that one
// error, a transport failure calls every Fail with the converted failure, anything else calls
// every Success; in batch order, empty callbacks skipped. A batch handed to the queue is no longer
// pending and is never sent again: a lost unlock is found again from the field at the next load,
// a lost collection only leaves the reward collectable again (it is paid on the answer).
//
// A collection batch asks the backend to pay the gifts ("pay": true): a gift of wallet currency
// only is paid in the same write that marks it collected, and the answer's "paid" names what each
// design paid (a request made with CollectAndPay gets its design's amounts; empty: the game
// grants the gift). A run that ends after the backend took the batch loses nothing: the next
// start's profile has the gift collected and paid; a repeat under the same request id is paid once.

#include "backend/ClientApi.hpp"

#include "engine/di/Lifecycle.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ClientApi {

class IDiscoveriesClientApi {
public:
    using SuccessCallback = std::function<void()>;
    virtual ~IDiscoveriesClientApi() = default;
    // Queue the design id for the next unlock batch; nothing is sent now. An empty id is logged
    // and refused.
    virtual void UnlockDiscovery(const std::string& id, SuccessCallback success = {}, RequestErrorCallback fail = {}) = 0;
    // Queue the design id for the next collection batch; nothing is sent now. An empty id is
    // logged and refused.
    virtual void CollectDiscoveryReward(const std::string& id, SuccessCallback success = {},
                                        RequestErrorCallback fail = {}) = 0;
    // What the backend paid for one design's gift: currency code ("SC", "HC", "LC") -> amount.
    using Paid = std::map<std::string, int>;
    using PaidCallback = std::function<void(const Paid& paid)>;
    // The same collection, answered with what the backend paid for this design with it.
    virtual void CollectAndPay(const std::string& id, PaidCallback paid, RequestErrorCallback fail) {
        CollectDiscoveryReward(
            id, [paid = std::move(paid)] { if (paid) paid({}); }, std::move(fail));
    }
};

struct DiscoveryRequest {
    std::string Id;                        // design id
    std::function<void()> Success;         // may be empty
    RequestErrorCallback Fail;             // may be empty
    IDiscoveriesClientApi::PaidCallback Paid;  // may be empty; called instead of Success
};

class DiscoveriesClientApi final : public ClientApi, public IDiscoveriesClientApi, public engine::di::ITickable {
public:
    static constexpr double RequestWaitTime = 10.0;

    // `realtimeSinceStartup`: real (unscaled) seconds since the application started.
    DiscoveriesClientApi(::ClientApi::ApiRequestQueue& queue, std::function<double()> realtimeSinceStartup);

    void UnlockDiscovery(const std::string& id, SuccessCallback success = {}, RequestErrorCallback fail = {}) override;
    void CollectDiscoveryReward(const std::string& id, SuccessCallback success = {},
                                RequestErrorCallback fail = {}) override;
    void CollectAndPay(const std::string& id, PaidCallback paid, RequestErrorCallback fail) override;

    // The amounts a collection's answer says one design's gift was paid: only whole amounts from 1
    // to 10^9 per currency code are taken (others are logged); none when the answer names none.
    static Paid PaidOf(const nlohmann::json& answer, const std::string& id);

    void Tick() override;
    // Sends what waits of both kinds now, whatever the spacing (a focus loss, a quit).
    void FlushNow();

    const std::vector<DiscoveryRequest>& PendingUnlocks() const { return unlocks_.pending; }
    const std::vector<DiscoveryRequest>& PendingCollections() const { return collections_.pending; }

private:
    struct BatchKind {
        const char* function;
        const char* label;
        std::vector<DiscoveryRequest> pending;
        double nextSendTime = 0.0;
    };

    void Enqueue(BatchKind& kind, const std::string& id, SuccessCallback success, RequestErrorCallback fail);
    void TickKind(BatchKind& kind, double now);
    void Send(const BatchKind& kind, std::vector<DiscoveryRequest> batch);

    std::function<double()> realtime_;
    BatchKind unlocks_{"unlockDiscoveries", "Unlock discoveries", {}};
    BatchKind collections_{"collectDiscoveries", "Collect discoveries", {}};
};

}  // namespace ClientApi
