#pragma once
// A countdown on a view: StartTimer(endDate) shows _content and counts down to a server date-time,
// writing the time left into _timerText on every tick (each second) and once more at the end,
// when TimerEndEvent is raised. Dispose() (also at destruction) stops it, writes zero and leaves
// _content shown unless _hideOnEnd. The text is the clock form ("05:09", "25:00:00") or, with
// _useTimeSuffixes, "2h : 5m : 9s" with the translated suffixes (days, hours and minutes from a
// day on), read once at injection.

#include "app/time/DateTime.hpp"
#include "engine/core/Event.hpp"
#include "engine/view/Component.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <memory>
#include <cstdint>
#include <optional>
#include <string>

namespace engine::ui {
class Text;
}
namespace engine {
class ViewObject;
}
namespace Timers {
class ITimer;
}
namespace Core::Services {
class ITimeProvider;
}  // namespace Core::Services
namespace Services::Localization {
class ILocalizationService;
}

namespace UI::Widget {

class UiTimerPresenter : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    engine::ui::Text* _timerText = nullptr;
    engine::ViewObject* _content = nullptr;
    bool _useTimeSuffixes = false;
    bool _hideOnEnd = false;

    engine::Event<> TimerEndEvent;

    void InjectMembers(engine::di::Container& container) override;
    // Without a container: the timer, the clock and (for suffixes) the translations.
    void Construct(std::shared_ptr<Timers::ITimer> timer, std::shared_ptr<Core::Services::ITimeProvider> time,
                   std::shared_ptr<::Services::Localization::ILocalizationService> localization);

    void StartTimer(Core::DateTime endDate);
    void Dispose();

    // The text for a time left.
    std::string Format(Core::TimeSpan left) const;

protected:
    void OnDestroyed() override { Dispose(); }

private:
    void Write(Core::TimeSpan left);

    std::shared_ptr<Timers::ITimer> _timer;
    std::shared_ptr<Core::Services::ITimeProvider> _timeProvider;
    std::shared_ptr<::Services::Localization::ILocalizationService> _localizationService;
    std::string _daySuffix, _hourSuffix, _minuteSuffix, _secondSuffix;
    std::optional<engine::Event<>::Id> tickSubscription_;
    std::optional<std::uint64_t> completeSubscription_;
};

}  // namespace UI::Widget
