/*
 * Turns durations into countdown text, either as two localized units or as a clock. The service
 * caches the four unit suffixes and refreshes them from two sources, the language signal and the
 * localization's own event. Split feeds both formats and cuts partial seconds, so anything under
 * one second counts as zero.
 */
#include "app/time/TimeFormatterService.hpp"

#include "app/signals/AppSignals.hpp"

#include <fmt/format.h>

#include <chrono>

namespace Core::Services {

namespace {

struct Components {
    long long days = 0;
    long long hours = 0;    // 0..23
    long long minutes = 0;  // 0..59
    long long seconds = 0;  // 0..59
    long long totalSeconds = 0;
};

Components Split(Core::TimeSpan duration) {
    Components c;
    c.totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();  // toward zero
    const long long total = c.totalSeconds;
    c.days = total / 86'400;
    // The remainders drop what larger units already cover: 90,000 seconds is 25 hours, giving 1
    // day and 1 hour.
    c.hours = total / 3'600 % 24;
    c.minutes = total / 60 % 60;
    c.seconds = total % 60;
    return c;
}

}  // namespace

TimeFormatterService::TimeFormatterService(std::shared_ptr<::Services::Localization::ILocalizationService> localization,
                                           engine::SignalBus& signalBus)
    : localization_(std::move(localization)), signalBus_(signalBus) {}

TimeFormatterService::~TimeFormatterService() { Dispose(); }

void TimeFormatterService::Initialize() {
    // The flag and the stored id let Initialize run again without subscribing twice.
    if (!subscribed_) {
        signalBus_.Subscribe<Signals::Localization::LocalizationChangedSignal>(
            this, &TimeFormatterService::OnLocalizationChanged);
        subscribed_ = true;
    }
    // The language choice is announced before the texts switch; the re-localized event comes
    // after, so the suffixes are read again then as well.
    if (relocalizedSubscription_ == 0 && localization_) {
        // The lambda holds a bare `this`, so the subscription has to be removed before the object
        // goes; the destructor sees to that through Dispose.
        relocalizedSubscription_ = localization_->ChangeLocalize().Subscribe([this] { ReadSuffixes(); });
    }
    ReadSuffixes();
}

void TimeFormatterService::Dispose() {
    if (subscribed_) {
        signalBus_.TryUnsubscribe<Signals::Localization::LocalizationChangedSignal>(
            this, &TimeFormatterService::OnLocalizationChanged);
        subscribed_ = false;
    }
    if (relocalizedSubscription_ != 0) {
        // A non-zero id is stored only when localization_ is set, so no null check is needed here.
        localization_->ChangeLocalize().Unsubscribe(relocalizedSubscription_);
        relocalizedSubscription_ = 0;
    }
}

void TimeFormatterService::OnLocalizationChanged() { ReadSuffixes(); }

void TimeFormatterService::ReadSuffixes() {
    if (!localization_) return;
    daySuffix_ = localization_->GetTranslation(DaySuffixKey);
    hourSuffix_ = localization_->GetTranslation(HourSuffixKey);
    minuteSuffix_ = localization_->GetTranslation(MinuteSuffixKey);
    secondSuffix_ = localization_->GetTranslation(SecondSuffixKey);
}

bool TimeFormatterService::Offer(long long value, const std::string& suffix) {
    // Skips leading zero units only; once something is written, a zero is kept, so one day exactly
    // reads as "01" and "00" with their suffixes.
    if (stringBuilder_.empty() && value <= 0) return false;
    if (!stringBuilder_.empty()) stringBuilder_.push_back(' ');
    fmt::format_to(std::back_inserter(stringBuilder_), "{:02}{}", value, suffix);
    return true;
}

std::string TimeFormatterService::BiggerTwoTimeFormat(Core::TimeSpan duration) {
    stringBuilder_.clear();
    const Components c = Split(duration);
    if (c.totalSeconds <= 0) return stringBuilder_;
    int written = 0;
    if (Offer(c.days, daySuffix_)) ++written;
    if (Offer(c.hours, hourSuffix_)) ++written;
    // Days and hours together fill both places. With 5 h 30 m 10 s, hours and minutes count to two
    // and the seconds are left out; with 30 m 10 s, minutes count one and seconds follow.
    if (written <= 1) {
        if (Offer(c.minutes, minuteSuffix_)) ++written;
        if (written <= 1) Offer(c.seconds, secondSuffix_);
    }
    return stringBuilder_;
}

std::string TimeFormatHelper::TimeFormat(Core::TimeSpan duration) {
    const Components c = Split(duration);
    if (c.totalSeconds <= 0) return "00:00";
    const long long totalHours = c.totalSeconds / 3'600;
    // Uses the total hours, not c.hours, which wraps at 24 and would show 25 hours as 01.
    if (totalHours > 0) return fmt::format("{:02}:{:02}:{:02}", totalHours, c.minutes, c.seconds);
    return fmt::format("{:02}:{:02}", c.minutes, c.seconds);
}

}  // namespace Core::Services
