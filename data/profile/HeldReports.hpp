#pragma once
// Balance reports whose answer was not seen, kept with the "requestId" of their first send. A held
// report becomes due at the next profile fill and then goes out again, once, under the same id, so
// that the backend applies it at most once even when it took the first send and only the answer
// was lost. Main thread only.

#include "backend/profile/ICurrencyClientApi.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Models {

struct HeldReport {
    int Amount = 0;  // signed: a negative amount was a subtraction
    std::string RequestId;
};

class HeldReports {
public:
    void Hold(HeldReport report) { held_.push_back(std::move(report)); }
    // The fill: every held report is due to be sent again with the next flush.
    void MakeDue() {
        for (auto& report : held_) due_.push_back(std::move(report));
        held_.clear();
    }
    bool HasDue() const { return !due_.empty(); }
    std::vector<HeldReport> TakeDue() {
        std::vector<HeldReport> due;
        due.swap(due_);
        return due;
    }
    // Held and due amounts together: none of them is known to be in the server's balance.
    int Total() const {
        long long total = 0;
        for (const auto& r : held_) total += r.Amount;
        for (const auto& r : due_) total += r.Amount;
        return static_cast<int>(total);
    }
    int DueTotal() const {
        long long total = 0;
        for (const auto& r : due_) total += r.Amount;
        return static_cast<int>(total);
    }

private:
    std::vector<HeldReport> held_;
    std::vector<HeldReport> due_;
};

// The callbacks of one report: held again (with its id) when no answer was seen, logged when the
// backend refused it.
ClientApi::CurrencyReportCallbacks HeldReportCallbacks(std::weak_ptr<char> alive, HeldReports& reports,
                                                       HeldReport report, std::string what);

}  // namespace Models
