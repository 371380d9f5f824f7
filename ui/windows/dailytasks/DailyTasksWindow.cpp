/*
 * Shows the daily tasks and the track of day rewards, and lets the player collect both. The views
 * turn button clicks into events; the presenter listens to them, asks the daily tasks service to
 * collect, and announces the results on the signal bus. A refresh hides the task rows, loads the
 * icons, then fills reused rows and days, tasks first because the days depend on whether a task
 * reward is still waiting. Closing sets closing_, detaches the presenter from its views and sends
 * off a loaded drone before the window goes. The last part builds the view trees and binds the
 * presenter with its services.
 */
#include "ui/windows/dailytasks/DailyTasksWindow.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/TimeFormatterService.hpp"
#include "app/time/TimerFactory.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "ui/manager/SceneServices.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/SpriteAtlas.hpp"
#include "engine/view/ViewObject.hpp"
#include "features/drones/DroneService.hpp"
#include "field/view/MapView.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/SharedWidgets.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace UI::Windows::DailyTasks {
namespace {

using ::Services::Graphics::SpritePtr;

// Six hex digits for a rich text colour tag; alpha is dropped. Each channel is clamped to 0..1 and
// rounded to the nearest step: 0.5 gives 0.5 * 255 + 0.5 = 128, written "80". The clamp keeps each
// channel at two digits, so the text and its terminator fit the buffer.
std::string Hex(engine::Color color) {
    auto channel = [](float value) {
        const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        return static_cast<unsigned>(clamped * 255.0f + 0.5f);
    };
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    return text;
}

// An image without a sprite is made fully transparent rather than deactivated. The tint is
// overwritten on each call, so a caller that wants its own colour has to set it afterwards, as
// DailyRewardView::Show does.
void SetSprite(engine::ui::Image* image, const SpritePtr& sprite) {
    if (image == nullptr) return;
    image->spriteAsset = sprite;
    image->preserveAspect = true;
    image->color = sprite ? engine::Color::White() : engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
}

void SetActive(engine::ViewObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

void SetActive(engine::ui::Button* button, bool active) {
    if (button != nullptr) button->Object().SetActive(active);
}

// Without a localization service the key itself is shown.
std::string Translate(::Services::Localization::ILocalizationService* localization, const std::string& key) {
    return localization != nullptr ? localization->GetTranslation(key) : key;
}

// "{0}" of a translation replaced by the value (appended when the text has no place for it).
std::string FormatFirst(std::string text, const std::string& value) {
    // Replaces the first place only: with the value 3, "Day {0}" becomes "Day 3", and "Day"
    // becomes "Day 3" as well.
    if (const auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, value);
    else
        text += " " + value;
    return text;
}

// The click sound of a row's buttons.
void WireClicks(engine::ViewObject& row, const std::shared_ptr<engine::SignalBus>& bus) {
    for (auto* dispatcher : row.GetComponentsInChildren<UI::ClickSignalDispatcher>(true)) dispatcher->Construct(bus);
}

}  // namespace

// ---- task row ----

void DailyTaskView::OnCreated() {
    search_.Connect(_searchButton, [this] { SearchButtonClick.Raise(*this); });
    collect_.Connect(_collectButton, [this] {
        // Waiting is set before the event goes out. The handler may refuse the click and put the
        // button back to normal straight away; in the other order the spinner would then stay on.
        SetCollectWaiting(true);
        CollectButtonClick.Raise(*this);
    });
}

void DailyTaskView::OnDestroyed() {
    search_.Disconnect();
    collect_.Disconnect();
}

// Below the goal only the progress number is coloured: 3 of 5 gives a coloured "3" followed by a
// plain "/5". From the goal on the whole text is coloured and the progress is capped, so 7 of 5
// reads "5/5".
std::string DailyTaskView::ProgressText(const Colors& colors, int progress, int required) {
    if (progress < required)
        return "<color=#" + Hex(colors.IncompleteCounterTextColor) + ">" + std::to_string(progress) + "</color>/" +
               std::to_string(required);
    return "<color=#" + Hex(colors.CompleteCounterTextColor) + ">" + std::to_string(required) + "/" + std::to_string(required) +
           "</color>";
}

void DailyTaskView::SetCollectWaiting(bool waiting) {
    if (_collectButton == nullptr) return;
    if (waiting)
        _collectButton->EnableWaitState();
    else
        _collectButton->EnableNormalState();
}

// Fills the row and puts it in one of three states: in progress, ready to collect, or collected.
// The row is reused between refreshes, so each part is set on each call, whether it is to be on or
// off.
void DailyTaskView::Show(SpritePtr taskIcon, SpritePtr rewardIcon, int rewardCount, const std::string& description, int progress,
                         int required, bool collected) {
    SetSprite(_taskImage, taskIcon);
    SetSprite(_rewardImage, rewardIcon);
    if (_rewardCount != nullptr) _rewardCount->SetText(std::to_string(rewardCount));
    if (_description != nullptr) _description->SetText(description);
    if (_progressText != nullptr) _progressText->SetText(ProgressText(_viewColors, progress, required));
    // Collected outranks the progress: a collected task at 2 of 5 still shows only the collected
    // look. Uncollected, 2 of 5 shows the search button and 5 of 5 the collect button with its
    // checkbox. A required value of 0 counts as reached.
    const bool inProgress = progress < required;
    const bool ready = !collected && !inProgress;
    SetActive(_searchButton, inProgress && !collected);
    SetActive(_taskActiveContainer, inProgress && !collected);
    SetActive(_collectButton, ready);
    SetActive(_taskCompleteCheckbox, ready);
    SetActive(_taskCompleteContainer, ready);
    SetActive(_taskCollectedContainer, collected);
    if (_description != nullptr)
        _description->color = collected ? _viewColors.TaskNameCollectedColor
                                        : (!inProgress ? _viewColors.TaskNameCompleteColor : _viewColors.TaskNameActiveColor);
    // Ends a wait left over from the click that led to this refresh.
    SetCollectWaiting(false);
    // The refresh deactivated the row before loading the icons; this brings it back.
    Object().SetActive(true);
}

// ---- day of the track ----

void DailyRewardView::OnCreated() {
    // The day takes on its collected look at the click, without waiting for the service. If the
    // service then refuses, the presenter calls Show again to undo it.
    collect_.Connect(_collectButton, [this] {
        ShowCollecting();
        CollectEvent.Raise(dayIndex_);
    });
    today_.Connect(_todayButton, [this] { TodayClickEvent.Raise(); });
}

void DailyRewardView::OnDestroyed() {
    collect_.Disconnect();
    today_.Disconnect();
}

// Leaves the same look as Show does for a collected day, so a successful collection needs no
// further update of the day.
void DailyRewardView::ShowCollecting() {
    SetActive(_completedContainer, true);
    SetActive(_collectButton, false);
    // Tinted only when there is a sprite: SetSprite made an empty image transparent, and a new
    // colour could make it visible again.
    if (_rewardIcon != nullptr && _rewardIcon->spriteAsset) _rewardIcon->color = _collectedRewardColor;
}

// At most one of the check mark, today button, day number and collect button is shown, provided
// canBeCollected is never passed as true for a collected day. The presenter's callers keep to
// that.
void DailyRewardView::Show(int dayIndex, SpritePtr rewardIcon, bool completed, bool collected, bool canBeCollected, bool today) {
    dayIndex_ = dayIndex;
    SetSprite(_rewardIcon, rewardIcon);
    SetActive(_completedContainer, completed && collected);
    SetActive(_todayButton, today && !collected && !canBeCollected);
    // Covers each uncompleted day other than today, whether it lies ahead or behind.
    const bool nextDay = !completed && !today;
    SetActive(_nextDayContainer, nextDay);
    if (nextDay && _nextDayText != nullptr) {
        // Day indexes start at 0 and the label at 1, so index 2 is shown as day 3.
        _nextDayText->SetText(FormatFirst(Translate(_localization.get(), "TXT_DAY"), std::to_string(dayIndex + 1)));
    }
    SetActive(_collectButton, completed && canBeCollected);
    // Has to follow SetSprite, which resets the tint to white.
    if (_rewardIcon != nullptr && rewardIcon) _rewardIcon->color = collected ? _collectedRewardColor : engine::Color::White();
    Object().SetActive(true);
}

// ---- window view ----

void DailyTasksWindowView::OnEnabled() {
    // Connected while the view is enabled and dropped in OnDisabled. Both buttons raise the same
    // event, so the presenter does not tell them apart.
    close_.Connect(_closeButton, [this] { CloseEvent.Raise(); });
    fullClose_.Connect(_fullCloseButton, [this] { CloseEvent.Raise(); });
}

void DailyTasksWindowView::OnDisabled() {
    close_.Disconnect();
    fullClose_.Disconnect();
}

void DailyTasksWindowView::SetViewInteractable(bool isInteractable) {
    if (_closeButton != nullptr) _closeButton->interactable = isInteractable;
    if (_fullCloseButton != nullptr) _fullCloseButton->interactable = isInteractable;
}

// Run after the rows and days have been filled and put in order, so that the grids place them by
// their new sibling positions.
void DailyTasksWindowView::Relayout() {
    for (engine::ViewObject* parent : {_taskViewsParent, _dailyViewsParent})
        if (parent != nullptr)
            if (auto* grid = parent->GetComponent<engine::ui::GridLayoutGroup>()) grid->SetLayout();
}

// ---- presenter ----

DailyTasksWindowPresenter::~DailyTasksWindowPresenter() {
    // The service's collect callbacks hold this scope's token and test it before they touch the
    // presenter. It is therefore ended before the rest is taken apart.
    scope_.Dispose();
    // A close still waiting on the drone's departure is not cancelled: the window closes anyway.
    Detach();
    lifetime_.Cancel();
    refreshes_.Dispose();
    // The timer's handlers capture this presenter, so they are removed here and not merely left on
    // a stopped timer.
    if (countdown_) {
        countdown_->Stop();
        countdown_->TickEvent().Unsubscribe(countdownTick_);
        countdown_->CompleteEvent().Unsubscribe(countdownEnd_);
    }
}

// The view, the task provider and the service are required, and without them opening fails with an
// exception. The first showing sorts the rows; the refresh after a collected task does not.
engine::Task<void> DailyTasksWindowPresenter::OnInitialize() {
    DailyTasksWindowView* view = View();
    if (view == nullptr || !s_.provider || !s_.service) throw std::runtime_error("the daily tasks window has no view or no daily tasks");
    closeId_ = view->CloseEvent.Subscribe([this] { CloseWindow(); });
    engine::Task<void> show = ShowDailyTasksAsync(true);
    co_await show;
}

// Only the first item of a reward is counted in a row. Unknown rewards, empty ones and a null
// first item give 0.
int DailyTasksWindowPresenter::FirstRewardAmount(const std::string& rewardId) const {
    const auto* reward = s_.rewards ? s_.rewards->GetRewardData(rewardId) : nullptr;
    if (reward == nullptr || reward->RewardItems.empty() || !reward->RewardItems.front()) return 0;
    return reward->RewardItems.front()->Amount;
}

void DailyTasksWindowPresenter::StartCountdown() {
    // Called on each refresh. A countdown that still runs is kept; one that has completed is
    // replaced, because the provider may by then have a new reset time. Without a timer factory or
    // a clock there is no countdown.
    if ((countdown_ && !countdownEnded_) || !s_.timers || !s_.time) return;
    if (countdown_) {
        countdown_->TickEvent().Unsubscribe(countdownTick_);
        countdown_->CompleteEvent().Unsubscribe(countdownEnd_);
    }
    // Cleared before Start, so that a timer completing at once can set it again and is not taken
    // for a running one.
    countdownEnded_ = false;
    countdown_ = s_.timers->Create();
    const Core::TimeSpan left = s_.provider->NextResetTime() - s_.time->CurrentTime();
    countdownTick_ = countdown_->TickEvent().Subscribe([this] {
        DailyTasksWindowView* view = View();
        if (view != nullptr && view->_leftForNextUpdateText != nullptr && countdown_)
            view->_leftForNextUpdateText->SetText(
                FormatFirst(Translate(s_.localization.get(), "TXT_DAILY_TASKS_RESET"),
                            Core::Services::TimeFormatHelper::TimeFormat(countdown_->TimeLeft())));
    });
    // Done at zero: the next refresh starts another.
    countdownEnd_ = countdown_->CompleteEvent().Subscribe([this](Timers::ITimer&) { countdownEnded_ = true; });
    // A reset time already in the past starts the timer at zero instead of a negative span. The
    // handlers are subscribed above, before the start, so they miss nothing.
    countdown_->Start(left > Core::TimeSpan::zero() ? left : Core::TimeSpan::zero(), std::chrono::seconds(1));
}

// One refresh: hide the rows, gather ids and rewards, wait for the icons, then fill the views. The
// presenter can be closed or destroyed during each wait, so nothing is shown until that has been
// checked.
engine::Task<void> DailyTasksWindowPresenter::ShowDailyTasksAsync(bool sortTasks) {
    StartCountdown();
    // Until the map is filled again no row stands for a task, so a click that arrives during the
    // loading finds no entry and is turned away. The row views themselves stay in taskViews_ for
    // reuse.
    shownTasks_.clear();
    for (DailyTaskView* row : taskViews_) row->Object().SetActive(false);

    std::vector<std::string> taskIds;
    std::vector<::Services::Graphics::RewardItemPtr> taskRewards;
    std::vector<::Services::Graphics::RewardItemPtr> dayRewards;
    auto firstItem = [this](const std::string& rewardId) -> ::Services::Graphics::RewardItemPtr {
        const auto* reward = s_.rewards ? s_.rewards->GetRewardData(rewardId) : nullptr;
        return reward != nullptr && !reward->RewardItems.empty() ? reward->RewardItems.front() : nullptr;
    };
    // Entries without data are skipped here and in ShowTasksViews alike, which keeps icons and
    // rows in step. With A, an empty entry and C, the ids are A and C, and C has index 1 in both
    // places. A change to one skip needs the same change in the other.
    for (const auto& info : s_.provider->ActiveTasks()) {
        if (!info.DailyTaskData) continue;
        taskIds.push_back(info.DailyTaskData->Id);
        taskRewards.push_back(firstItem(info.DailyTaskData->RewardId));
    }
    for (const auto& day : s_.provider->WeeklyProgress()) dayRewards.push_back(firstItem(day.RewardId));

    // Filled with nulls at full size, so without a graphics provider the rows and days still
    // appear, just with no icons.
    std::vector<SpritePtr> taskIcons(taskIds.size());
    std::vector<SpritePtr> rewardIcons(taskRewards.size());
    std::vector<SpritePtr> dayIcons(dayRewards.size());
    engine::CancellationToken token = lifetime_.Token();
    const engine::CancellationToken alive = scope_.Token();
    if (s_.graphics) {
        try {
            engine::Task<std::vector<SpritePtr>> tasksLoad = s_.graphics->GetDailyTasksIconsAsync(taskIds);
            engine::Task<std::vector<SpritePtr>> rewardsLoad = s_.graphics->GetRewardIconsAsync(taskRewards);
            engine::Task<std::vector<SpritePtr>> daysLoad = s_.graphics->GetRewardIconsAsync(dayRewards);
            taskIcons = co_await tasksLoad;
            rewardIcons = co_await rewardsLoad;
            dayIcons = co_await daysLoad;
        } catch (const std::exception& e) {
            // One failed load ends the whole refresh: the task rows stay hidden and unmapped. The
            // exception goes no further, so whoever awaits the refresh sees it finish normally.
            engine::log::Error("DailyTasksWindowPresenter: the icons could not be loaded: {}", e.what());
            co_return;
        }
    }
    // The two tokens are locals of the coroutine and are tested first. closing_ is a member and is
    // read only once the tokens say that the presenter is still there.
    if (alive.IsCancellationRequested() || token.IsCancellationRequested() || closing_) co_return;
    // The order matters: this call sets readyToCollectTasksPresent_, which ShowWeeklyProgress
    // reads to decide whether a day can be collected.
    ShowTasksViews(taskIcons, rewardIcons, sortTasks);
    ShowWeeklyProgress(dayIcons);
    if (DailyTasksWindowView* view = View()) view->Relayout();
}

// Fills one row per task that has data, making rows only when there are too few. Rows beyond the
// current number of tasks stay hidden from the start of the refresh.
void DailyTasksWindowPresenter::ShowTasksViews(const std::vector<SpritePtr>& taskIcons, const std::vector<SpritePtr>& rewardIcons,
                                               bool sortTasks) {
    DailyTasksWindowView* view = View();
    if (view == nullptr || !view->_taskViewTemplate || view->_taskViewsParent == nullptr) return;
    readyToCollectTasksPresent_ = false;
    std::size_t index = 0;
    int uncollectedPlaced = 0;
    std::vector<DailyTaskView*> order;
    for (const auto& info : s_.provider->ActiveTasks()) {
        if (!info.DailyTaskData) continue;
        // Counts tasks with data only, so it indexes rows and icons alike.
        const std::size_t i = index++;
        // A row is localized, wired and subscribed to once, when it is made. Doing so on each
        // refresh would handle a single click several times.
        if (i >= taskViews_.size()) {
            DailyTaskView& made = view->_taskViewTemplate(*view->_taskViewsParent);
            UI::Widget::LocalizeTexts(made.Object(), s_.localization);
            WireClicks(made.Object(), s_.clickBus);
            rowSubscriptions_.emplace_back(&made.SearchButtonClick,
                                           made.SearchButtonClick.Subscribe([this](DailyTaskView& row) { OnSearchTask(row); }));
            rowSubscriptions_.emplace_back(&made.CollectButtonClick,
                                           made.CollectButtonClick.Subscribe([this](DailyTaskView& row) { OnCollectTask(row); }));
            taskViews_.push_back(&made);
        }
        DailyTaskView* row = taskViews_[i];
        const auto& task = *info.DailyTaskData;
        // A task without requirement data gets 0 and is therefore ready as soon as it is shown,
        // unless it was collected.
        const int required = task.RequirementData ? task.RequirementData->RequiredValue : 0;
        row->Show(i < taskIcons.size() ? taskIcons[i] : nullptr, i < rewardIcons.size() ? rewardIcons[i] : nullptr,
                  FirstRewardAmount(task.RewardId), Translate(s_.localization.get(), task.Description), info.Progress, required,
                  info.Collected);
        shownTasks_[row] = task.Id;
        const bool ready = !info.Collected && info.Progress >= required;
        if (ready) readyToCollectTasksPresent_ = true;
        // Unsorted refreshes leave the sibling order alone, so a row just collected keeps its
        // place instead of jumping to the end under the player's finger.
        if (!sortTasks) continue;
        if (info.Collected) {
            order.push_back(row);
        } else if (ready) {
            // Ready rows go to the front, rows in progress behind the uncollected ones so far.
            // Take A in progress, B ready, C collected, D ready, E in progress: the list grows as
            // A; B A; B A C; D B A C; D B A E C. Ready rows thus end up in reverse order and rows
            // in progress in their own.
            order.insert(order.begin(), row);
            ++uncollectedPlaced;
        } else {
            order.insert(order.begin() + uncollectedPlaced, row);
            ++uncollectedPlaced;
        }
    }
    // Collected rows go last in the order they came; the rest keep the positions found above.
    if (sortTasks)
        for (std::size_t position = 0; position < order.size(); ++position) order[position]->Object().SetSiblingIndex(position);
}

// Fills one view per day of the week's progress. A view's position in dayViews_ is its day index,
// and DayView relies on that.
void DailyTasksWindowPresenter::ShowWeeklyProgress(const std::vector<SpritePtr>& dayIcons) {
    DailyTasksWindowView* view = View();
    if (view == nullptr || !view->_dayViewTemplate || view->_dailyViewsParent == nullptr) return;
    const auto& week = s_.provider->WeeklyProgress();
    for (std::size_t i = 0; i < week.size(); ++i) {
        if (i >= dayViews_.size()) {
            DailyRewardView& made = view->_dayViewTemplate(*view->_dailyViewsParent);
            UI::Widget::LocalizeTexts(made.Object(), s_.localization);
            WireClicks(made.Object(), s_.clickBus);
            made._localization = s_.localization;
            const auto collect = made.CollectEvent.Subscribe([this](int day) { OnCollectDay(day); });
            const auto today = made.TodayClickEvent.Subscribe([this] { OnTodayClick(); });
            daySubscriptions_.push_back({&made, {collect, today}});
            dayViews_.push_back(&made);
        }
        DailyRewardView* day = dayViews_[i];
        // Each day in turn moves to the front, so three days end up as 2, 1, 0. Repeating this on
        // each refresh gives the same order.
        day->Object().SetAsFirstSibling();  // the last day first
        // A completed day is held back while a task reward still waits to be collected.
        const bool canBeCollected = week[i].Completed && !week[i].Collected && !readyToCollectTasksPresent_;
        day->Show(static_cast<int>(i), i < dayIcons.size() ? dayIcons[i] : nullptr, week[i].Completed, week[i].Collected, canBeCollected,
                  static_cast<int>(i) == s_.provider->CurrentDay());
    }
}

// Collects the task the row stands for at the moment. The row can be given another task by a
// refresh before the service answers, so the callbacks work with copies of the ids and not with
// the row's entry.
void DailyTasksWindowPresenter::OnCollectTask(DailyTaskView& row) {
    const auto found = shownTasks_.find(&row);
    if (found == shownTasks_.end() || closing_) {
        // The click has already put the button in its waiting state, so a refused click has to end
        // it here.
        row.SetCollectWaiting(false);
        return;
    }
    const std::string taskId = found->second;
    std::string rewardId;
    // Looked up before the service is called, since the success callback needs the reward id and
    // the list of tasks may have changed by then.
    for (const auto& info : s_.provider->ActiveTasks())
        if (info.DailyTaskData && info.DailyTaskData->Id == taskId) rewardId = info.DailyTaskData->RewardId;
    const engine::CancellationToken alive = scope_.Token();
    DailyTaskView* rowPointer = &row;
    s_.service->CollectTaskReward(
        taskId,
        [this, alive, rewardId, rowPointer] {
            // Tested before any member is used: the service may answer after the presenter is
            // gone.
            if (alive.IsCancellationRequested()) return;
            if (auto* bus = SignalBus()) {
                // Fired even if the window began to close in the meantime, because the reward has
                // been collected all the same. Only the flying item and the refresh depend on the
                // window.
                bus->Fire(::Signals::RewardCollectedSignal{rewardId, std::nullopt});
                // The rows live as long as the view, which outlives the window's closing only briefly.
                const bool rowShown = !closing_ && View() != nullptr &&
                                      std::find(taskViews_.begin(), taskViews_.end(), rowPointer) != taskViews_.end();
                // The row is looked up by its pointer and touched only if the view still exists.
                // Its position is where the item starts to fly.
                if (rowShown) {
                    ::Signals::FlyItems::UIFlyItemSignal fly;
                    fly.RewardId = rewardId;
                    fly.WorldPosition = rowPointer->Object().Position();
                    bus->Fire(fly);
                }
            }
            if (closing_) return;
            // Unsorted, to keep the rows in place. refreshes_ owns the task, so a refresh still
            // running is ended when the window closes.
            refreshes_.Spawn(ShowDailyTasksAsync(false));
        },
        [this, alive, rowPointer] {
            if (alive.IsCancellationRequested() || closing_ || View() == nullptr) return;
            // After a failure the row keeps its look and only the waiting ends, so the player can
            // press again.
            if (std::find(taskViews_.begin(), taskViews_.end(), rowPointer) != taskViews_.end()) rowPointer->SetCollectWaiting(false);
        });
}

// Collects a day's reward; an index outside the week is ignored. The reward id is copied because
// the week is only a reference into the provider's data.
void DailyTasksWindowPresenter::OnCollectDay(int dayIndex) {
    const auto& week = s_.provider->WeeklyProgress();
    if (dayIndex < 0 || static_cast<std::size_t>(dayIndex) >= week.size()) return;
    const std::string rewardId = week[dayIndex].RewardId;
    const engine::CancellationToken alive = scope_.Token();
    s_.service->CollectDailyReward(
        dayIndex,
        [this, alive, rewardId, dayIndex] {
            if (alive.IsCancellationRequested()) return;
            if (auto* bus = SignalBus()) {
                // A day's reward goes through GrantDayReward and not straight to the bus, since
                // its map items may travel by drone.
                GrantDayReward(rewardId);
                ::Signals::FlyItems::UIFlyItemSignal fly;
                fly.RewardId = rewardId;
                // With the window closing or the day gone, the item still flies, from the signal's
                // default position.
                if (DailyRewardView* day = DayView(dayIndex); day != nullptr && !closing_ && View() != nullptr)
                    fly.WorldPosition = day->Object().Position();
                bus->Fire(fly);
            }
        },
        [this, alive, dayIndex] {
            // The day shows its collectable look again.
            if (alive.IsCancellationRequested() || closing_ || View() == nullptr) return;
            // Read afresh, as the progress may have changed since the click.
            const auto& days = s_.provider->WeeklyProgress();
            DailyRewardView* day = DayView(dayIndex);
            if (day == nullptr || static_cast<std::size_t>(dayIndex) >= days.size()) return;
            // Reuses the sprite already on the icon, so nothing has to be loaded. The cast is
            // needed because the image holds a pointer to a const sprite and Show takes a
            // non-const one.
            day->Show(dayIndex, day->_rewardIcon ? std::const_pointer_cast<engine::Sprite>(day->_rewardIcon->spriteAsset) : nullptr,
                      days[dayIndex].Completed, days[dayIndex].Collected,
                      days[dayIndex].Completed && !days[dayIndex].Collected && !readyToCollectTasksPresent_,
                      dayIndex == s_.provider->CurrentDay());
        });
}

// Splits a day's reward: map items are loaded onto the drone, and each other item is announced by
// its own signal. A reward of 50 coins and two kinds of map item gives one signal and a load of
// two entries.
void DailyTasksWindowPresenter::GrantDayReward(const std::string& rewardId) {
    auto* bus = SignalBus();
    if (bus == nullptr) return;
    const ConfigsData::RewardData* reward = s_.rewards ? s_.rewards->GetRewardData(rewardId) : nullptr;
    ::Game::Drones::IDroneService* drones = s_.drones ? s_.drones() : nullptr;
    // Without the reward's data or a drone service nothing can be split, so the reward is
    // announced as a whole, as it is for a task.
    if (reward == nullptr || drones == nullptr) {
        bus->Fire(::Signals::RewardCollectedSignal{rewardId, std::nullopt});
        return;
    }
    std::vector<::Models::DroneRewardItem> carried;
    // Copied: a granted item may fire signals that replace the configuration.
    const auto items = reward->RewardItems;
    for (const auto& item : items) {
        const auto* mapItem = dynamic_cast<const ::Services::Rewards::RewardTypes::MapItemReward*>(item.get());
        // A map item with an empty id or no amount is not loaded; it falls through to the signal
        // like any other item.
        if (mapItem != nullptr && !mapItem->MapItemId.empty() && mapItem->Amount > 0) {
            carried.push_back({mapItem->MapItemId, mapItem->Amount});
            continue;
        }
        bus->Fire(::Signals::RewardItemCollectedSignal(item));
    }
    if (carried.empty()) return;
    drones->SetItemsToUiDrone(carried);
    DailyTasksWindowView* view = View();
    if (closing_ || view == nullptr || view->_droneParent == nullptr || s_.tweens == nullptr) {
        // No window left to show it in: it sets off at once.
        drones->SwitchToFieldDrone();
        return;
    }
    // One drone view serves the window: a second day collected while it is open refreshes the
    // drone already shown.
    if (!drone_) {
        drone_ = std::make_unique<::Game::Drones::UiDroneView>(*view->_droneParent, *s_.tweens, *drones, s_.droneSprites);
        drone_->Show();
    } else {
        drone_->Refresh();
    }
}

// Sends off a loaded drone and tells whether there was one; CloseWindow uses the answer to decide
// if the window should wait. Where this window shows the drone, its view does the release;
// otherwise the service switches it directly.
bool DailyTasksWindowPresenter::ReleaseDrone() {
    ::Game::Drones::IDroneService* drones = s_.drones ? s_.drones() : nullptr;
    if (drones == nullptr || !drones->UiDrone()) return false;
    if (drone_) {
        drone_->Release();
    } else {
        drones->SwitchToFieldDrone();
    }
    return true;
}

void DailyTasksWindowPresenter::OnTodayClick() {
    if (auto* bus = SignalBus()) {
        ::Signals::UI::ShowHintSignal hint;
        hint.Text = "TXT_DAILY_TASKS_ALL_TASKS_COMPLETE";
        // The text above is a translation key, not the words to show.
        hint.NeedLocalization = true;
        hint.HintType = ::Guidance::Hints::HintType::Center;
        bus->Fire(hint);
    }
}

// Closes the window and starts the search for what the task requires. The task is found before
// closing, as its shared pointer keeps the data alive whatever becomes of the provider's list.
void DailyTasksWindowPresenter::OnSearchTask(DailyTaskView& row) {
    const auto found = shownTasks_.find(&row);
    if (found == shownTasks_.end() || closing_) return;
    std::shared_ptr<ConfigsData::DailyTasks::DailyTaskData> task;
    for (const auto& info : s_.provider->ActiveTasks())
        if (info.DailyTaskData && info.DailyTaskData->Id == found->second) task = info.DailyTaskData;
    // The close may end this presenter at once: what the search needs is held here.
    const auto search = s_.search;
    // From here on no member may be used; the next line works with locals alone.
    CloseWindow();
    if (task && task->RequirementData && search) search->Search(*task->RequirementData);
}

// Closes the window, after a short delay when a drone is leaving. Later calls return at once, so a
// second press during the delay does not start another close.
void DailyTasksWindowPresenter::CloseWindow() {
    if (closing_) return;
    closing_ = true;
    Detach();
    // The closing function captures only this weak pointer. It can therefore run after the
    // presenter has ended, and does nothing if the manager is gone too.
    std::weak_ptr<::Core::Ui::Manager::IUiManager> manager = s_.uiManager;
    auto close = [manager] {
        if (auto open = manager.lock()) (void)open->Close<DailyTasksWindowPresenter>();
    };
    if (ReleaseDrone() && s_.tweens != nullptr) {
        // The drone sets off first; the window follows a moment later. Nothing of this presenter
        // is used by then: the close may end it.
        closeDelay_ = s_.tweens->To(0.0f, 1.0f, DroneLeaveSeconds, [](float) {});
        if (engine::Tween* delay = closeDelay_.Get()) {
            delay->OnComplete(close);
            return;
        }
    }
    close();
}

void DailyTasksWindowPresenter::OnWindowClosed() {
    // The window can also be closed by other means than CloseWindow, so the flag is set here
    // again. It stops callbacks and refreshes still under way from touching the views.
    closing_ = true;
    // However the window closed, a loaded drone is not lost: it sets off as a field drone.
    ReleaseDrone();
    Detach();
    lifetime_.Cancel();
    refreshes_.Dispose();
    if (countdown_) countdown_->Stop();
}

// Drops the subscriptions on the view, its rows and its days. It runs on closing, after closing
// and on destruction; cleared lists and a zero closeId_ make the repeats harmless.
void DailyTasksWindowPresenter::Detach() {
    DailyTasksWindowView* view = View();
    if (view == nullptr) {
        // The rows went with the view: nothing is left to unsubscribe from.
        rowSubscriptions_.clear();
        daySubscriptions_.clear();
        closeId_ = 0;
        return;
    }
    if (closeId_ != 0) view->CloseEvent.Unsubscribe(closeId_);
    closeId_ = 0;
    // These are plain pointers to events inside the rows, valid only while the view lives, hence
    // the check above.
    for (auto& [event, id] : rowSubscriptions_) event->Unsubscribe(id);
    rowSubscriptions_.clear();
    for (auto& [day, ids] : daySubscriptions_) {
        day->CollectEvent.Unsubscribe(ids.first);
        day->TodayClickEvent.Unsubscribe(ids.second);
    }
    daySubscriptions_.clear();
}

// The ids of the shown tasks in screen order. The map is not ordered that way, so they are sorted
// by sibling index: c at 2, a at 0 and b at 1 give a, b, c.
std::vector<std::string> DailyTasksWindowPresenter::RowTaskIds() const {
    std::vector<std::pair<std::size_t, std::string>> rows;
    for (const auto& [row, id] : shownTasks_) rows.emplace_back(row->Object().GetSiblingIndex(), id);
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> ids;
    for (auto& [position, id] : rows) ids.push_back(std::move(id));
    return ids;
}

// Null for a task not shown, and for each task while a refresh is waiting for its icons.
DailyTaskView* DailyTasksWindowPresenter::RowOf(const std::string& taskId) const {
    for (const auto& [row, id] : shownTasks_)
        if (id == taskId) return row;
    return nullptr;
}

DailyRewardView* DailyTasksWindowPresenter::DayView(int dayIndex) const {
    return dayIndex >= 0 && static_cast<std::size_t>(dayIndex) < dayViews_.size() ? dayViews_[dayIndex] : nullptr;
}

}  // namespace UI::Windows::DailyTasks

namespace Installers {
namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;
namespace W = UI::Windows::DailyTasks;

const Color kRowActive{1.0f, 0.98f, 0.93f, 1.0f};
const Color kRowComplete{0.84f, 0.95f, 0.80f, 1.0f};
const Color kRowCollected{0.86f, 0.86f, 0.86f, 1.0f};
const Color kGreen{0.30f, 0.66f, 0.34f, 1.0f};
const Color kBlue{0.28f, 0.50f, 0.80f, 1.0f};
const Color kDay{0.90f, 0.84f, 0.70f, 1.0f};
const Color kText{0.22f, 0.20f, 0.24f, 1.0f};

// A panel that fills its parent. A task row has three of them over the same area, one per state,
// and DailyTaskView::Show leaves one active.
ViewObject& Container(ViewObject& parent, const char* name, Color color) {
    ViewObject& object = Child(parent, name, {}, {});
    FullSize(object);
    Panel(object, color);
    return object;
}

engine::ui::Button& ColouredButton(ViewObject& parent, const char* name, engine::Vector2 position, engine::Vector2 size,
                                   const char* labelKey, Color color) {
    ViewObject& object = Child(parent, name, position, size);
    Panel(object, color);
    auto& button = object.AddComponent<engine::ui::Button>();
    // The dispatcher is given its signal bus later, when the presenter calls WireClicks on the
    // finished row or day.
    UI::ClickSignalDispatcher::WireTo(button);
    Label(object, "Label", {}, size, labelKey, true, 26.0f);
    return button;
}

W::DailyTaskView& BuildTaskRow(ViewObject& parent) {
    engine::ViewBuildScope scope;  // the row's hooks run once it is whole
    // The same size as the cells of the task grid in BuildDailyTasksWindow; change the two
    // together, since the parts below are placed for this size.
    ViewObject& root = Child(parent, "DailyTaskView", {}, {620.0f, 150.0f});
    ViewObject& active = Container(root, "Active", kRowActive);
    ViewObject& complete = Container(root, "Complete", kRowComplete);
    ViewObject& collected = Container(root, "Collected", kRowCollected);
    ViewObject& taskIcon = Child(root, "TaskImage", {-245.0f, 0.0f}, {110.0f, 110.0f});
    auto& taskImage = Panel(taskIcon, Color::White());
    ViewObject& check = Child(root, "Checkbox", {-200.0f, -45.0f}, {40.0f, 40.0f});
    Panel(check, kGreen);
    Label(check, "Mark", {}, {40.0f, 40.0f}, "v", false, 26.0f);
    auto& description = Label(root, "Description", {-35.0f, 28.0f}, {290.0f, 80.0f}, "", false, 26.0f);
    description.alignment = engine::ui::TextAlignment::Left;
    auto& progress = Label(root, "Progress", {-35.0f, -40.0f}, {290.0f, 44.0f}, "", false, 28.0f);
    progress.alignment = engine::ui::TextAlignment::Left;
    progress.color = kText;
    ViewObject& rewardIcon = Child(root, "RewardImage", {150.0f, 18.0f}, {70.0f, 70.0f});
    auto& rewardImage = Panel(rewardIcon, Color::White());
    auto& rewardCount = Label(root, "RewardCount", {150.0f, -42.0f}, {90.0f, 40.0f}, "", false, 26.0f);
    rewardCount.color = kText;
    auto& search = ColouredButton(root, "SearchButton", {250.0f, 0.0f}, {100.0f, 70.0f}, "TXT_DAILY_TASKS_GO", kBlue);

    // Takes the same place as the search button. That works because Show never activates both.
    ViewObject& collectObject = Child(root, "CollectButton", {250.0f, 0.0f}, {100.0f, 70.0f});
    Panel(collectObject, kGreen);
    auto& collect = collectObject.AddComponent<UI::SharedUI::SpinnerButton>();
    UI::ClickSignalDispatcher::WireTo(collect);
    ViewObject& content = Child(collectObject, "Content", {}, {100.0f, 70.0f});
    Label(content, "Label", {}, {100.0f, 70.0f}, "TXT_DAILY_TASKS_COLLECT", true, 24.0f);
    ViewObject& spinner = Child(collectObject, "Spinner", {}, {100.0f, 70.0f});
    Label(spinner, "Label", {}, {100.0f, 70.0f}, "...", false, 30.0f);
    // Starts hidden, matching the button's normal state. SetCollectWaiting switches between this
    // and the content.
    spinner.SetActive(false);
    collect._content = &content;
    collect._spinner = &spinner;

    // The component is added before its fields are set. The build scope holds its OnCreated back
    // until the function ends; run at once, it would connect buttons that are still null.
    auto& view = root.AddComponent<W::DailyTaskView>();
    view._taskImage = &taskImage;
    view._rewardImage = &rewardImage;
    view._rewardCount = &rewardCount;
    view._description = &description;
    view._progressText = &progress;
    view._searchButton = &search;
    view._collectButton = &collect;
    view._taskCompleteCheckbox = &check;
    view._taskActiveContainer = &active;
    view._taskCompleteContainer = &complete;
    view._taskCollectedContainer = &collected;
    return view;
}

W::DailyRewardView& BuildDayView(ViewObject& parent) {
    engine::ViewBuildScope scope;
    ViewObject& root = Child(parent, "DailyRewardView", {}, {84.0f, 130.0f});
    Panel(root, kDay);
    ViewObject& icon = Child(root, "RewardIcon", {0.0f, 18.0f}, {64.0f, 64.0f});
    auto& image = Panel(icon, Color::White());
    // The check mark, the day number and the two buttons share one spot under the icon, and
    // DailyRewardView::Show picks which of them is seen.
    ViewObject& completed = Child(root, "Completed", {0.0f, -40.0f}, {70.0f, 36.0f});
    Panel(completed, kGreen);
    Label(completed, "Mark", {}, {70.0f, 36.0f}, "v", false, 24.0f);
    ViewObject& nextDay = Child(root, "NextDay", {0.0f, -40.0f}, {84.0f, 36.0f});
    auto& nextDayText = Label(nextDay, "Text", {}, {84.0f, 36.0f}, "", false, 22.0f);
    nextDayText.color = kText;
    auto& collect = ColouredButton(root, "CollectButton", {0.0f, -40.0f}, {80.0f, 40.0f}, "TXT_DAILY_TASKS_COLLECT", kGreen);
    auto& today = ColouredButton(root, "TodayButton", {0.0f, -40.0f}, {80.0f, 40.0f}, "TXT_DAILY_TASKS_TODAY", kBlue);
    auto& view = root.AddComponent<W::DailyRewardView>();
    view._rewardIcon = &image;
    view._completedContainer = &completed;
    view._nextDayContainer = &nextDay;
    view._nextDayText = &nextDayText;
    view._collectButton = &collect;
    view._todayButton = &today;
    return view;
}

void BuildDailyTasksWindow(ViewObject& root) {
    const WindowFrame frame = BuildWindowFrame(root, {660.0f, 1060.0f}, "TXT_DAILY_TASKS_TITLE", "CloseButton",
                                               TallWindowFrameStyle(44.0f));
    ViewObject& panel = *frame.panel;
    auto& view = root.AddComponent<W::DailyTasksWindowView>();
    // A press on the background beside the panel closes the window just like the close button.
    view._fullCloseButton = frame.background;
    view._closeButton = frame.close;
    view._leftForNextUpdateText = &Label(panel, "NextUpdate", {0.0f, 405.0f}, {520.0f, 44.0f}, "", false, 28.0f);

    ViewObject& days = Child(panel, "Days", {0.0f, 300.0f}, {620.0f, 140.0f});
    auto& dayGrid = days.AddComponent<engine::ui::GridLayoutGroup>();
    // Matches the size of a day view. Seven days take 7 * 84 + 6 * 4 = 612 of the 620 available in
    // width.
    dayGrid.cellSize = {84.0f, 130.0f};
    dayGrid.spacing = {4.0f, 0.0f};
    dayGrid.constraint = engine::ui::Constraint::FixedRowCount;
    dayGrid.constraintCount = 1;
    dayGrid.childAlignment = engine::ui::ChildAlignment::MiddleCenter;
    view._dailyViewsParent = &days;
    view._droneParent = &Child(panel, "Drone", {0.0f, 190.0f}, {120.0f, 80.0f});
    view._droneParent->SetLocalScale({0.5f, 0.5f, 1.0f});  // the drone and its load fit between the days and the tasks

    ViewObject& tasks = Child(panel, "Tasks", {0.0f, -165.0f}, {620.0f, 620.0f});
    auto& taskGrid = tasks.AddComponent<engine::ui::GridLayoutGroup>();
    taskGrid.cellSize = {620.0f, 150.0f};
    taskGrid.spacing = {0.0f, 14.0f};
    taskGrid.constraint = engine::ui::Constraint::FixedColumnCount;
    taskGrid.constraintCount = 1;
    taskGrid.childAlignment = engine::ui::ChildAlignment::UpperCenter;
    view._taskViewsParent = &tasks;
    // The functions are stored, not called: the presenter makes rows and days from them when it
    // has data to show.
    view._taskViewTemplate = BuildTaskRow;
    view._dayViewTemplate = BuildDayView;
}


}  // namespace

// Registers the window's view template and binds the presenter's factory. The services are looked
// up each time a presenter is made, not when this function runs.
void InstallDailyTasksWindow(engine::di::Container& container, engine::TemplateRegistry& templates) {
    using Core::Ui::Factories::BindPresenter;
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    using engine::di::Container;
    const char* path = "Prefabs/Windows/DailyTasksWindow/DailyTasksWindow";
    // The registry may already hold the template from an earlier installation, so it is added only
    // if absent.
    if (!templates.Contains(path)) templates.Register(path, BuildDailyTasksWindow);
    BindPresenter<W::DailyTasksWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        W::DailyTasksWindowServices services;
        // Of these the presenter insists on the provider and the service. Search, graphics,
        // rewards, timers and time may be null, and it tests them before use.
        services.provider = Core::Ui::FromLoadedScenes<Services::DailyTask::IDailyTasksDataProvider>(c);
        services.service = Core::Ui::FromLoadedScenes<Services::DailyTask::IDailyTasksService>(c);
        services.search = Core::Ui::FromLoadedScenes<Services::DailyTask::IDailyTasksSearchHandler>(c);
        services.graphics = c.TryResolve<Services::Graphics::IGraphicsProvider>();
        services.rewards = Core::Ui::FromLoadedScenes<Services::Rewards::IRewardDataProvider>(c);
        services.localization = c.TryResolve<Services::Localization::ILocalizationService>();
        services.timers = c.TryResolve<Timers::TimerFactory>();
        services.time = c.TryResolve<Core::Services::ITimeProvider>();
        services.uiManager = c.TryResolve<Core::Ui::Manager::IUiManager>();
        services.clickBus = c.TryResolve<engine::SignalBus>();
        std::weak_ptr<Game::Drones::IDroneService> drones = Core::Ui::FromLoadedScenes<Game::Drones::IDroneService>(c);
        // The service is held weakly and looked up on each call, so the presenter does not keep it
        // alive. The result is null once the service is gone and should not be stored.
        services.drones = [drones]() -> Game::Drones::IDroneService* { return drones.lock().get(); };
        // A plain pointer is passed on, so the tween manager has to outlive the presenter.
        if (auto tweens = c.TryResolve<engine::TweenManager>()) services.tweens = tweens.get();
        std::weak_ptr<Game::Map::View::MapItemsManager> items = Core::Ui::FromLoadedScenes<Game::Map::View::MapItemsManager>(c);
        // The drone's load is drawn with the map's own sprites. Without the map's manager or its
        // atlas the result is null.
        services.droneSprites = [items](const std::string& name) -> std::shared_ptr<const engine::Sprite> {
            auto manager = items.lock();
            return manager && manager->Atlas() ? manager->Atlas()->GetSprite(name) : nullptr;
        };
        return std::make_shared<W::DailyTasksWindowPresenter>(view, std::move(model), std::move(services));
    });
}

}  // namespace Installers
