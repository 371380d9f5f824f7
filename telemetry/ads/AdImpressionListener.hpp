#pragma once
// Paid ad impressions as the ads SDK reports them: each impression's JSON text becomes an
// AdImpressionData record (fifteen text members; missing ones stay empty) and is raised as
// ImpressionTrackedEvent; the analytics handler reports it. Malformed JSON (not an object, too
// deep, a member of another type) is logged and dropped.

#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ads {
class AdsSdk;
}

namespace Torvane::Ads {

struct AdImpressionData {
    std::string adunit_id, adunit_name, adunit_format, app_version, id, currency, publisher_revenue, network_name,
        network_placement_id, adgroup_id, adgroup_name, adgroup_type, adgroup_priority, country, precision;

    // None (logged) for malformed input.
    static std::optional<AdImpressionData> Parse(std::string_view json);
    // Back to JSON, members in their order.
    std::string ToJson() const;
};

class AdImpressionListener final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    explicit AdImpressionListener(std::shared_ptr<platform::ads::AdsSdk> sdk) : sdk_(std::move(sdk)) {}
    ~AdImpressionListener() override { Dispose(); }
    void Initialize() override;
    void Dispose() override;
    void OnImpression(const std::string& adUnitId, const std::string& json);

    engine::Event<const AdImpressionData&> ImpressionTrackedEvent;

private:
    std::shared_ptr<platform::ads::AdsSdk> sdk_;
    std::uint64_t subscription_ = 0;
};

}  // namespace Torvane::Ads
