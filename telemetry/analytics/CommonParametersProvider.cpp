/*
 * Supplies the parameters shared by most events and saves and restores the analytics model they
 * partly come from. Each request first brings the session up to date, then reads the clock, the
 * wallet, the energy and the model, so the values are those of the moment of tracking.
 */
#include "telemetry/analytics/CommonParametersProvider.hpp"

#include "data/profile/EnergyDataModel.hpp"
#include "data/profile/WalletDataModel.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace Torvane::Analytics {

void AnalyticsDataModel::WriteSave(::Core::Data::SaveWriter& writer) const {
    writer.Write("TrackedOneTimeEvents", TrackedOneTimeEvents);
    writer.Write("InstallTime", InstallTime);
    writer.Write("LastSessionTime", LastSessionTime);
    writer.Write("SessionId", SessionId);
    writer.Write("MergeCount", MergeCount);
}

// Uses the same names as WriteSave; a name changed in only one of the two would no longer find its
// saved value.
void AnalyticsDataModel::ReadSave(::Core::Data::SaveReader& reader) {
    reader.Read("TrackedOneTimeEvents", TrackedOneTimeEvents);
    reader.Read("InstallTime", InstallTime);
    reader.Read("LastSessionTime", LastSessionTime);
    reader.Read("SessionId", SessionId);
    reader.Read("MergeCount", MergeCount);
}

CommonParametersProvider::CommonParametersProvider(Models::IWalletModel& wallet, Models::IEnergyModel& energy,
                                                   AnalyticsDataModel& model, Clock clock)
    : wallet_(wallet), energy_(energy), model_(model), clock_(std::move(clock)) {}

bool CommonParametersProvider::EventShouldNotHaveCommonParameters(const std::string& eventName) {
    static constexpr std::array<std::string_view, 5> kExcluded = {"bi_install", "bi_install_aso", "day_1_retention",
                                                                  "gdpr_show", "ad_impression_show_mopub"};
    return std::find(kExcluded.begin(), kExcluded.end(), eventName) != kExcluded.end();
}

void CommonParametersProvider::UpdateSessionId() {
    const std::int64_t now = clock_();
    // Both sides are in milliseconds, and a gap exactly as long as the limit already opens a new
    // session. LastSessionTime moves only here, so the gap is counted from the session's start and
    // not from the latest event.
    if (now - model_.LastSessionTime >= MinutesBetweenSession * 60 * 1000) {
        model_.LastSessionTime = now;
        model_.SessionId += 1;
    }
}

Core::Parameters CommonParametersProvider::GetParameters(const std::string& eventName) {
    // Runs before the exclusion check, so an event without common parameters can open a session as
    // well, and session_id below already carries the new number.
    UpdateSessionId();
    Core::Parameters parameters;
    if (EventShouldNotHaveCommonParameters(eventName)) return parameters;
    const auto balance = [this](Models::CurrencyType type) -> std::int32_t {
        const auto& currency = wallet_.Currency();
        const auto it = currency.find(type);
        // A currency the wallet has no entry for is reported as 0, so the parameter is present
        // either way.
        return it == currency.end() ? 0 : it->second;
    };
    parameters.Set("event_timestamp", static_cast<std::int64_t>(clock_()));
    parameters.Set("session_id", model_.SessionId);
    parameters.Set("coins", balance(Models::CurrencyType::Soft));
    parameters.Set("diamonds", balance(Models::CurrencyType::Hard));
    parameters.Set("location_currency", balance(Models::CurrencyType::Location));
    parameters.Set("energy", static_cast<std::int32_t>(energy_.CurrentEnergy()));
    parameters.Set("n_merges", model_.MergeCount);
    return parameters;
}

}  // namespace Torvane::Analytics
