// The ads SDK's impression JSON: read into a record or refused with a log line, never a crash; a
// record read back from its own JSON is the same record.
#include "telemetry/ads/AdImpressionListener.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = Torvane::Ads::AdImpressionData::Parse(text);
    if (record) {
        const auto again = Torvane::Ads::AdImpressionData::Parse(record->ToJson());
        if (!again || again->ToJson() != record->ToJson()) __builtin_trap();
    }
    return 0;
}
