#pragma once
// The fireflies counters the fireflies service keeps.

#include "app/time/DateTime.hpp"
#include "data/profile/IDataModel.hpp"

namespace Models {

class FirefliesDataModel final : public IDataModel<FirefliesDataModel> {
public:
    Core::DateTime NextResetDate;
    int CatchFirefliesInDay = 0;
    int CatchFirefliesInSession = 0;

    void Initialize(const FirefliesDataModel& other) override {
        NextResetDate = other.NextResetDate;
        CatchFirefliesInDay = other.CatchFirefliesInDay;
        CatchFirefliesInSession = other.CatchFirefliesInSession;
    }
    // The next reset becomes the latest date-time, both counters 0.
    void Reset() override {
        NextResetDate = Core::DateTime::MaxValue();
        CatchFirefliesInDay = 0;
        CatchFirefliesInSession = 0;
    }
};

}  // namespace Models
