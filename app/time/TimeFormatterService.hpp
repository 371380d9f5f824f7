#pragma once
// Durations as text for countdowns.
//
// TimeFormatterService::BiggerTwoTimeFormat writes the two largest units with the localized unit
// suffixes ("02d 05h", "05h 30m", "30m 10s", "10s"; zero and negative give ""). The suffixes are
// read again whenever the language changes.
//
// TimeFormatHelper::TimeFormat writes a clock-style countdown: "hh:mm:ss" from one hour on, else
// "mm:ss". A day or more keeps counting hours ("25:00:00"); a negative duration shows "00:00".

#include "app/localization/LocalizationService.hpp"
#include "app/time/DateTime.hpp"
#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"

#include <memory>
#include <string>

namespace Signals::Localization {
struct LocalizationChangedSignal;
}

namespace Core::Services {

class ITimeFormatterService {
public:
    virtual ~ITimeFormatterService() = default;
    virtual std::string BiggerTwoTimeFormat(Core::TimeSpan duration) = 0;
};

class TimeFormatterService final : public ITimeFormatterService,
                                   public engine::di::IInitializable,
                                   public engine::di::IDisposable {
public:
    static constexpr const char* DaySuffixKey = "UI/TIME_SUFFIX_DAY";
    static constexpr const char* HourSuffixKey = "UI/TIME_SUFFIX_HOUR";
    static constexpr const char* MinuteSuffixKey = "UI/TIME_SUFFIX_MINUTE";
    static constexpr const char* SecondSuffixKey = "UI/TIME_SUFFIX_SECOND";

    TimeFormatterService(std::shared_ptr<::Services::Localization::ILocalizationService> localization,
                         engine::SignalBus& signalBus);
    ~TimeFormatterService() override;

    void Initialize() override;
    void Dispose() override;

    // The result is valid until the next call (one reusable buffer).
    std::string BiggerTwoTimeFormat(Core::TimeSpan duration) override;

private:
    void OnLocalizationChanged();
    void ReadSuffixes();
    // Writes one unit unless nothing was written yet and the value is 0 or less.
    bool Offer(long long value, const std::string& suffix);

    std::shared_ptr<::Services::Localization::ILocalizationService> localization_;
    engine::SignalBus& signalBus_;
    std::string daySuffix_;
    std::string hourSuffix_;
    std::string minuteSuffix_;
    std::string secondSuffix_;
    std::string stringBuilder_;
    bool subscribed_ = false;
    engine::Event<>::Id relocalizedSubscription_ = 0;
};

class TimeFormatHelper {
public:
    static std::string TimeFormat(Core::TimeSpan duration);
};

}  // namespace Core::Services
