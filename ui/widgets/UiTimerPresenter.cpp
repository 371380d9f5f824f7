/*
 * Ties a timer to a text: StartTimer() turns an end date into a time left by the provided clock,
 * and each tick of the timer writes what remains. A timer and a clock must have been supplied
 * before that, or the start only logs an error. The two stored subscription ids mark a countdown
 * that has not been disposed of, and Dispose() uses them to detach and to decide whether there is
 * an ending to show.
 */
#include "ui/widgets/UiTimerPresenter.hpp"

#include "app/localization/LocalizationService.hpp"
#include "app/time/ITimeProvider.hpp"
#include "app/time/ITimer.hpp"
#include "app/time/TimeFormatterService.hpp"
#include "app/time/TimerFactory.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"

#include <fmt/format.h>

#include <chrono>

namespace UI::Widget {

void UiTimerPresenter::InjectMembers(engine::di::Container& container) {
    auto factory = container.TryResolve<Timers::TimerFactory>();
    Construct(factory ? factory->Create() : nullptr, container.TryResolve<Core::Services::ITimeProvider>(),
              container.TryResolve<::Services::Localization::ILocalizationService>());
}

void UiTimerPresenter::Construct(std::shared_ptr<Timers::ITimer> timer, std::shared_ptr<Core::Services::ITimeProvider> time,
                                 std::shared_ptr<::Services::Localization::ILocalizationService> localization) {
    _timer = std::move(timer);
    _timeProvider = std::move(time);
    _localizationService = std::move(localization);
    // The suffixes are fetched only here, so _useTimeSuffixes must be set before injection.
    if (_useTimeSuffixes && _localizationService) {
        using Core::Services::TimeFormatterService;
        _daySuffix = _localizationService->GetTranslation(TimeFormatterService::DaySuffixKey);
        _hourSuffix = _localizationService->GetTranslation(TimeFormatterService::HourSuffixKey);
        _minuteSuffix = _localizationService->GetTranslation(TimeFormatterService::MinuteSuffixKey);
        _secondSuffix = _localizationService->GetTranslation(TimeFormatterService::SecondSuffixKey);
    }
}

void UiTimerPresenter::StartTimer(Core::DateTime endDate) {
    if (!_timer || !_timeProvider) {
        engine::log::Error("UiTimerPresenter: no timer or clock on '{}'; nothing counts down", Object().Name());
        return;
    }
    // Ends an earlier countdown first, or a restart would leave the old handlers subscribed and
    // write twice per tick. It may hide _content, which is shown again below.
    Dispose();
    // The handler captures a bare pointer because a shared one, stored in the timer's own event,
    // would keep the timer alive through itself.
    Timers::ITimer* timer = _timer.get();
    tickSubscription_ = timer->TickEvent().Subscribe([this, timer] { Write(timer->TimeLeft()); });
    // Completion only raises the event. The subscriptions stay, and _hideOnEnd takes effect, when
    // Dispose() is called.
    completeSubscription_ = timer->CompleteEvent().Subscribe([this](Timers::ITimer&) { TimerEndEvent.Raise(); });
    timer->Start(endDate - _timeProvider->CurrentTime(), std::chrono::seconds(1));
    if (_content != nullptr) _content->SetActive(true);
}

void UiTimerPresenter::Dispose() {
    if (!_timer) return;
    // Noted before the ids are cleared, so that a repeated call, or one before any start, neither
    // writes zero nor touches _content.
    const bool wasRunning = tickSubscription_.has_value();
    _timer->Stop();
    if (tickSubscription_) _timer->TickEvent().Unsubscribe(*tickSubscription_);
    if (completeSubscription_) _timer->CompleteEvent().Unsubscribe(*completeSubscription_);
    tickSubscription_.reset();
    completeSubscription_.reset();
    if (!wasRunning) return;
    Write(Core::TimeSpan::zero());
    if (_content != nullptr && engine::ViewObject::IsAlive(_content)) _content->SetActive(!_hideOnEnd);
}

std::string UiTimerPresenter::Format(Core::TimeSpan left) const {
    if (!_useTimeSuffixes) return Core::Services::TimeFormatHelper::TimeFormat(left);
    using namespace std::chrono;
    // Fractions of a second are cut off. 93784 seconds split into 1 day, 2 hours, 3 minutes and 4
    // seconds; as there is a whole day, the 4 seconds are not printed.
    const long long total = duration_cast<seconds>(left).count();
    const long long days = total / 86400, hours = total / 3600 % 24, minutes = total / 60 % 60, secs = total % 60;
    if (days <= 0) return fmt::format("{}{} : {}{} : {}{}", hours, _hourSuffix, minutes, _minuteSuffix, secs, _secondSuffix);
    return fmt::format("{}{} : {}{} : {}{}", days, _daySuffix, hours, _hourSuffix, minutes, _minuteSuffix);
}

void UiTimerPresenter::Write(Core::TimeSpan left) {
    if (_timerText != nullptr) _timerText->SetText(Format(left));
}

}  // namespace UI::Widget
