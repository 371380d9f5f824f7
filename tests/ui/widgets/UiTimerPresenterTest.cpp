/*
 * Checks the countdown widget with a clock that moves only when a test tells it to. TimerView
 * builds the widget, a timer service and the localized unit suffixes around one shared
 * MovableTime. Pass advances that clock and ticks the service, and the tests read the label, the
 * content's active state and the service's timer count. StartTimer takes an end date rather than a
 * duration, so the expected texts are differences from the current fake time.
 */
#include "ui/widgets/UiTimerPresenter.hpp"

#include "app/time/ITimeProvider.hpp"
#include "app/time/TimerFactory.hpp"
#include "app/time/TimerService.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "support/FakeLocalization.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

class MovableTime final : public Core::Services::ITimeProvider {
public:
    Core::DateTime CurrentTime() const override { return now; }
    Core::DateTime now = Core::DateTime::FromUnixMilliseconds(1'700'000'000'000);
};

// The members are initialized in the order they are declared, before the constructor body runs:
// the service needs time, root needs views, and content and timer need root. Reordering them would
// use objects that do not exist yet.
struct TimerView {
    TimerView(bool suffixes, bool hideOnEnd) {
        root.EnsureRectTransform();
        timer._timerText = &root.CreateChild("Time").AddComponent<engine::ui::Text>();
        timer._content = &content;
        timer._useTimeSuffixes = suffixes;
        timer._hideOnEnd = hideOnEnd;
        // Starts hidden, so that finding it active later shows that StartTimer switched it on.
        content.SetActive(false);
        localization->texts = {{"UI/TIME_SUFFIX_DAY", "d"}, {"UI/TIME_SUFFIX_HOUR", "h"},
                               {"UI/TIME_SUFFIX_MINUTE", "m"}, {"UI/TIME_SUFFIX_SECOND", "s"}};
        timer.Construct(Timers::TimerFactory(service).Create(), time, localization);
        service->Tick();  // the service's clock starts now
    }
    // Goes in steps of one second, clock first and tick second, so the service sees the new time
    // at once and no second is skipped.
    void Pass(std::chrono::seconds seconds) {
        for (int i = 0; i < seconds.count(); ++i) {
            time->now = time->now + std::chrono::seconds(1);
            service->Tick();
        }
    }
    std::string Text() const { return timer._timerText->GetText(); }

    std::shared_ptr<MovableTime> time = std::make_shared<MovableTime>();
    std::shared_ptr<Timers::TimerService> service = std::make_shared<Timers::TimerService>(time);
    std::shared_ptr<test::FakeLocalization> localization = std::make_shared<test::FakeLocalization>();
    engine::ViewTree views{"Ui"};
    engine::ViewObject& root = views.CreateRoot("Offer");
    engine::ViewObject& content = root.CreateChild("Content");
    UI::Widget::UiTimerPresenter& timer = root.AddComponent<UI::Widget::UiTimerPresenter>();
};

TEST(UiTimerPresenterTest, CountsDownToTheEndDateAndAnnouncesTheEnd) {
    TimerView view(false, true);
    int ends = 0;
    view.timer.TimerEndEvent.Subscribe([&] { ++ends; });
    view.timer.StartTimer(view.time->now + std::chrono::minutes(5) + std::chrono::seconds(9));
    EXPECT_TRUE(view.content.ActiveSelf());
    EXPECT_EQ(view.Text(), "05:09");
    view.Pass(std::chrono::seconds(9));
    EXPECT_EQ(view.Text(), "05:00");
    // 9 + 300 seconds is exactly the 5:09 set above, so the end falls on the last tick and must be
    // announced once.
    view.Pass(std::chrono::seconds(300));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(view.Text(), "00:00");
    view.timer.Dispose();
    EXPECT_FALSE(view.content.ActiveSelf());  // hidden at the end
    // Dispose also has to take the timer out of the service, or the service would go on ticking
    // it.
    EXPECT_EQ(view.service->Count(), 0u);
}

TEST(UiTimerPresenterTest, SuffixedTextShowsTheTwoOrThreeLargestUnitsAndDisposeKeepsTheContent) {
    TimerView view(true, false);
    view.timer.StartTimer(view.time->now + std::chrono::hours(2) + std::chrono::minutes(5) + std::chrono::seconds(9));
    EXPECT_EQ(view.Text(), "2h : 5m : 9s");
    // Starts again without a Dispose in between. 49 h is 2 d and 1 h, and with days present the
    // text stops at minutes.
    view.timer.StartTimer(view.time->now + std::chrono::hours(49) + std::chrono::minutes(3));
    EXPECT_EQ(view.Text(), "2d : 1h : 3m");
    view.timer.Dispose();
    // Dispose resets the text to zeros, while the content stays visible because hideOnEnd is
    // false.
    EXPECT_EQ(view.Text(), "0h : 0m : 0s");
    EXPECT_TRUE(view.content.ActiveSelf());
}

}  // namespace
