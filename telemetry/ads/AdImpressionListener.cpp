/*
 * Turns the SDK's impression callback into a typed event. Initialize subscribes to the SDK,
 * OnImpression parses the text it receives, and listeners of ImpressionTrackedEvent get only
 * records that parsed. Parse and ToJson both walk the member list in ForEachMember, so the names
 * they read and write agree.
 */
#include "telemetry/ads/AdImpressionListener.hpp"

#include "engine/core/Log.hpp"
#include "platform/ads/AdsSdk.hpp"

#include <nlohmann/json.hpp>

namespace Torvane::Ads {

namespace {

constexpr int kMaxDepth = 16;

// Refuses documents nested deeper than kMaxDepth before they are built.
bool ShallowEnough(std::string_view json) {
    // Brackets inside strings must not count, hence the small string scanner: {"a":"[["} has depth
    // 1.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : json) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            // Sixteen open levels pass; the seventeenth is refused.
            if (++depth > kMaxDepth) return false;
        } else if (c == '}' || c == ']') {
            // Unbalanced closers can take this below zero; such text passes here and is then
            // discarded by the parser.
            --depth;
        }
    }
    return true;
}

// A member added to the struct has to be listed here too, or it is neither read nor written.
template <typename F>
void ForEachMember(F&& f, AdImpressionData& d) {
    f("adunit_id", d.adunit_id);
    f("adunit_name", d.adunit_name);
    f("adunit_format", d.adunit_format);
    f("app_version", d.app_version);
    f("id", d.id);
    f("currency", d.currency);
    f("publisher_revenue", d.publisher_revenue);
    f("network_name", d.network_name);
    f("network_placement_id", d.network_placement_id);
    f("adgroup_id", d.adgroup_id);
    f("adgroup_name", d.adgroup_name);
    f("adgroup_type", d.adgroup_type);
    f("adgroup_priority", d.adgroup_priority);
    f("country", d.country);
    f("precision", d.precision);
}

}  // namespace

std::optional<AdImpressionData> AdImpressionData::Parse(std::string_view json) {
    if (!ShallowEnough(json)) {
        engine::log::Error("AdImpressionListener: the impression data is nested too deeply; dropped");
        return std::nullopt;
    }
    // The false argument turns exceptions off; bad syntax comes back as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log::Error("AdImpressionListener: the impression data is not a JSON object; dropped");
        return std::nullopt;
    }
    AdImpressionData data;
    bool ok = true;
    ForEachMember(
        [&](const char* name, std::string& member) {
            const auto found = doc.find(name);
            if (found == doc.end() || found->is_null()) return;
            if (!found->is_string()) {
                engine::log::Error("AdImpressionListener: \"{}\" is not a text; the impression is dropped", name);
                // The return leaves just the lambda, so the walk goes on and logs further bad
                // members before the record is refused.
                ok = false;
                return;
            }
            member = found->get<std::string>();
        },
        data);
    if (!ok) return std::nullopt;
    return data;
}

std::string AdImpressionData::ToJson() const {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    AdImpressionData copy = *this;
    ForEachMember([&](const char* name, std::string& member) { doc[name] = member; }, copy);
    // Text that is not valid UTF-8 is written with replacement characters; the default handler
    // would throw.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AdImpressionListener::Initialize() {
    // A subscription_ of 0 means not subscribed, so a repeated call does not subscribe twice.
    if (!sdk_ || subscription_ != 0) return;
    subscription_ = sdk_->ImpressionTracked.Subscribe(
        [this](const std::string& unit, const std::string& json) { OnImpression(unit, json); });
}

// The callback captures this, so the destructor runs this as well; the reset to 0 makes a second
// call harmless.
void AdImpressionListener::Dispose() {
    if (sdk_ && subscription_ != 0) sdk_->ImpressionTracked.Unsubscribe(subscription_);
    subscription_ = 0;
}

void AdImpressionListener::OnImpression(const std::string&, const std::string& json) {
    if (auto data = AdImpressionData::Parse(json)) ImpressionTrackedEvent.Raise(*data);
}

}  // namespace Torvane::Ads
