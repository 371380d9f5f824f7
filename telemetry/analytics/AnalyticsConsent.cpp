/*
 * Gates record writes behind the consent decision: Submit runs, queues or counts out a write, and
 * SetDecision settles the queue in arrival order.
 */
#include "telemetry/analytics/AnalyticsConsent.hpp"

#include "engine/core/Log.hpp"

namespace Torvane::Analytics {

const char* ConsentKindName(ConsentKind kind) {
    return kind == ConsentKind::Advertisement ? "advertisement" : "analyticsAndSupport";
}

void AnalyticsConsent::SetDecision(bool shareAdvertisement, bool shareAnalytics) {
    decided_ = true;
    shareAdvertisement_ = shareAdvertisement;
    shareAnalytics_ = shareAnalytics;
    // The queue is moved out first, so a write that calls Submit again cannot change the container
    // being walked.
    auto held = std::move(pending_);
    pending_.clear();
    for (auto& item : held) {
        if (Allows(item.kind)) item.write();
        else ++dropped_;
    }
}

bool AnalyticsConsent::Allows(ConsentKind kind) const {
    if (!decided_) return false;
    return kind == ConsentKind::Advertisement ? shareAdvertisement_ : shareAnalytics_;
}

void AnalyticsConsent::Submit(ConsentKind kind, std::function<void()> write) {
    if (decided_) {
        if (Allows(kind)) write();
        else ++dropped_;
        return;
    }
    // At the limit the oldest gives way, so Pending stays at kMaxPending while Dropped grows.
    if (pending_.size() >= kMaxPending) {
        pending_.pop_front();
        ++dropped_;
    }
    pending_.push_back(Held{kind, std::move(write)});
}

}  // namespace Torvane::Analytics
