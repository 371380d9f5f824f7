#pragma once
// What the player's consent lets the analytics destinations record. Until the consent decision
// of this start is known, covered records wait here (at most kMaxPending, oldest dropped); once
// it is known they are written or dropped by their kind, and later ones pass or are dropped at
// once. Sharing is granted only by an agree with the share flags set, or by a real region answer
// that no dialog is needed; a failed lookup shares nothing.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace Torvane::Analytics {

enum class ConsentKind { AnalyticsAndSupport, Advertisement };

class AnalyticsConsent {
public:
    static constexpr std::size_t kMaxPending = 1000;

    // The decision of this start; may be called again when the player changes the flags.
    void SetDecision(bool shareAdvertisement, bool shareAnalytics);
    bool Decided() const { return decided_; }
    bool Allows(ConsentKind kind) const;

    // Runs `write` now when allowed, keeps it while undecided, drops it when refused.
    void Submit(ConsentKind kind, std::function<void()> write);

    std::size_t Pending() const { return pending_.size(); }
    std::size_t Dropped() const { return dropped_; }

private:
    struct Held {
        ConsentKind kind;
        std::function<void()> write;
    };
    bool decided_ = false;
    bool shareAdvertisement_ = false;
    bool shareAnalytics_ = false;
    std::deque<Held> pending_;
    std::size_t dropped_ = 0;
};

const char* ConsentKindName(ConsentKind kind);

}  // namespace Torvane::Analytics
