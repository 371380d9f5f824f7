#pragma once
// The analytics bookkeeping kept on the device: when the game was installed, the current
// analytics session (its number and when it began), the merges so far and the one-time events
// already recorded. Times are Unix milliseconds, UTC.

#include "app/localdata/SaveFormat.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace Torvane::Analytics {

class AnalyticsDataModel {
public:
    static constexpr std::string_view SaveTypeName = "Torvane.Analytics.AnalyticsDataModel";

    std::int64_t InstallTime = 0;
    std::int64_t LastSessionTime = 0;
    std::int32_t SessionId = 0;
    std::int32_t MergeCount = 0;
    std::map<std::string, bool> TrackedOneTimeEvents;

    void WriteSave(::Core::Data::SaveWriter& writer) const;
    void ReadSave(::Core::Data::SaveReader& reader);
};

}  // namespace Torvane::Analytics
