#pragma once
// The daily tasks window: today's tasks with their progress, a search button on a task in
// progress (it closes the window and points at a place on the map where the task advances) and a
// collect button on a finished one; the week's day-reward track, whose day reward can be taken
// once the day is done and no finished task waits for its reward; and the countdown to the next
// set of tasks.
//
// Opening sorts the rows: finished tasks first, then tasks in progress in list order, then the
// collected ones; refreshes after a collection keep the rows where they are. A task reward the
// backend confirms is granted (RewardCollectedSignal) and flies to the HUD; a refused or failed
// claim gives the button back. A day reward is granted once the backend confirms it (until then
// its day shows the collected look, and a failure restores the day): its map items are loaded onto
// the drone that hangs in the window, the rest is granted at once. When the window closes the
// drone flies out onto the map as a field drone (the window closes a moment later), where a tap
// unloads its items onto free cells.

#include "app/graphics/GraphicsProvider.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/time/ITimeProvider.hpp"
#include "app/time/ITimer.hpp"
#include "data/economy/RewardService.hpp"
#include "engine/core/Event.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Color.hpp"
#include "engine/view/Component.hpp"
#include "features/drones/UiDroneView.hpp"
#include "goals/dailytasks/DailyTasksSearch.hpp"
#include "goals/dailytasks/DailyTasksService.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "ui/widgets/QuestWidgets.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class TemplateRegistry;
namespace di {
class Container;
}
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace UI::SharedUI {
class SpinnerButton;
}

namespace Timers {
class TimerFactory;
}

namespace UI::Windows::DailyTasks {

class DailyTasksWindowModel final : public ::Core::Ui::Models::IModel {};

// One task row.
class DailyTaskView final : public engine::Component {
public:
    struct Colors {
        engine::Color TaskNameActiveColor{0.20f, 0.20f, 0.25f, 1.0f};
        engine::Color TaskNameCompleteColor{0.10f, 0.45f, 0.15f, 1.0f};
        engine::Color TaskNameCollectedColor{0.45f, 0.45f, 0.45f, 1.0f};
        engine::Color CompleteCounterTextColor{0.10f, 0.55f, 0.20f, 1.0f};
        engine::Color IncompleteCounterTextColor{0.80f, 0.30f, 0.10f, 1.0f};
    };

    engine::ui::Image* _taskImage = nullptr;
    engine::ui::Image* _rewardImage = nullptr;
    engine::ui::Text* _rewardCount = nullptr;
    engine::ui::Text* _description = nullptr;
    engine::ui::Text* _progressText = nullptr;
    engine::ui::Button* _searchButton = nullptr;
    UI::SharedUI::SpinnerButton* _collectButton = nullptr;
    engine::ViewObject* _taskCompleteCheckbox = nullptr;
    engine::ViewObject* _taskActiveContainer = nullptr;
    engine::ViewObject* _taskCompleteContainer = nullptr;
    engine::ViewObject* _taskCollectedContainer = nullptr;
    Colors _viewColors;

    engine::Event<DailyTaskView&> SearchButtonClick;
    engine::Event<DailyTaskView&> CollectButtonClick;

    void Show(::Services::Graphics::SpritePtr taskIcon, ::Services::Graphics::SpritePtr rewardIcon, int rewardCount,
              const std::string& description, int progress, int required, bool collected);
    // The progress as the row writes it: the count in colour, never above the required value.
    static std::string ProgressText(const Colors& colors, int progress, int required);
    void SetCollectWaiting(bool waiting);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    ::UI::Widget::Quests::ButtonLink search_, collect_;
};

// One day of the week's track.
class DailyRewardView final : public engine::Component {
public:
    engine::ui::Image* _rewardIcon = nullptr;
    engine::ViewObject* _completedContainer = nullptr;
    engine::ViewObject* _nextDayContainer = nullptr;
    engine::ui::Text* _nextDayText = nullptr;
    engine::ui::Button* _collectButton = nullptr;
    engine::ui::Button* _todayButton = nullptr;
    engine::Color _collectedRewardColor{0.55f, 0.55f, 0.55f, 1.0f};
    std::shared_ptr<::Services::Localization::ILocalizationService> _localization;

    engine::Event<int> CollectEvent;
    engine::Event<> TodayClickEvent;

    void Show(int dayIndex, ::Services::Graphics::SpritePtr rewardIcon, bool completed, bool collected, bool canBeCollected,
              bool today);
    // The look of a day whose reward is being taken.
    void ShowCollecting();
    int DayIndex() const { return dayIndex_; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    int dayIndex_ = 0;
    ::UI::Widget::Quests::ButtonLink collect_, today_;
};

class DailyTasksWindowView final : public ::Core::Ui::Views::BaseView {
public:
    std::function<DailyRewardView&(engine::ViewObject& parent)> _dayViewTemplate;
    std::function<DailyTaskView&(engine::ViewObject& parent)> _taskViewTemplate;
    engine::ViewObject* _dailyViewsParent = nullptr;
    engine::ViewObject* _taskViewsParent = nullptr;
    engine::ViewObject* _droneParent = nullptr;
    engine::ui::Button* _closeButton = nullptr;
    engine::ui::Button* _fullCloseButton = nullptr;
    engine::ui::Text* _leftForNextUpdateText = nullptr;

    engine::Event<> CloseEvent;

    // Lays the rows and days out again after a change of their order.
    void Relayout();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void SetViewInteractable(bool isInteractable) override;

private:
    ::UI::Widget::Quests::ButtonLink close_, fullClose_;
};

struct DailyTasksWindowServices {
    std::shared_ptr<const ::Services::DailyTask::IDailyTasksDataProvider> provider;
    std::shared_ptr<::Services::DailyTask::IDailyTasksService> service;
    std::shared_ptr<::Services::DailyTask::IDailyTasksSearchHandler> search;
    std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics;  // may be null: rows without pictures
    std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards;
    std::shared_ptr<::Services::Localization::ILocalizationService> localization;
    std::shared_ptr<Timers::TimerFactory> timers;
    std::shared_ptr<::Core::Services::ITimeProvider> time;
    // Weak: the window manager owns the open presenters.
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager;
    // The map scene's drones (a day reward's map items go onto the window's drone); without them
    // the whole day reward is granted at once.
    std::function<::Game::Drones::IDroneService*()> drones;
    engine::TweenManager* tweens = nullptr;
    ::Game::Drones::UiDroneView::SpriteOf droneSprites;
    // The bus of the rows' button clicks (their click sound): rows are made after the window's
    // own members were injected.
    std::shared_ptr<engine::SignalBus> clickBus;
};

class DailyTasksWindowPresenter final : public BaseWindowPresenter<DailyTasksWindowView, ::Core::Ui::Models::IModel> {
public:
    // How long the window stays after its drone set off.
    static constexpr float DroneLeaveSeconds = 0.175f;

    DailyTasksWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, DailyTasksWindowServices services)
        : BaseWindowPresenter(view, std::move(model)), s_(std::move(services)) {}
    ~DailyTasksWindowPresenter() override;

    // The rows in their order on screen (tests, the state dump).
    std::vector<std::string> RowTaskIds() const;
    DailyTaskView* RowOf(const std::string& taskId) const;
    DailyRewardView* DayView(int dayIndex) const;
    // The drone in the window, once a day reward put items on it.
    const ::Game::Drones::UiDroneView* Drone() const { return drone_.get(); }

protected:
    engine::Task<void> OnInitialize() override;
    void OnWindowClosed() override;

private:
    engine::Task<void> ShowDailyTasksAsync(bool sortTasks);
    void StartCountdown();
    void ShowTasksViews(const std::vector<::Services::Graphics::SpritePtr>& taskIcons,
                        const std::vector<::Services::Graphics::SpritePtr>& rewardIcons, bool sortTasks);
    void ShowWeeklyProgress(const std::vector<::Services::Graphics::SpritePtr>& dayIcons);
    void OnCollectTask(DailyTaskView& row);
    void OnSearchTask(DailyTaskView& row);
    void OnCollectDay(int dayIndex);
    void OnTodayClick();
    void CloseWindow();
    void Detach();
    int FirstRewardAmount(const std::string& rewardId) const;
    // Grants a confirmed day reward: map items onto the window's drone, the rest at once.
    void GrantDayReward(const std::string& rewardId);
    // The drone, if it holds anything, flies out as a field drone; true when it did.
    bool ReleaseDrone();

    DailyTasksWindowServices s_;
    std::vector<DailyRewardView*> dayViews_;
    std::vector<DailyTaskView*> taskViews_;
    std::map<DailyTaskView*, std::string> shownTasks_;  // row -> task id
    std::vector<std::pair<engine::Event<DailyTaskView&>*, engine::Event<DailyTaskView&>::Id>> rowSubscriptions_;
    std::vector<std::pair<DailyRewardView*, std::pair<engine::Event<int>::Id, engine::Event<>::Id>>> daySubscriptions_;
    std::shared_ptr<Timers::ITimer> countdown_;
    engine::Event<>::Id countdownTick_ = 0;
    engine::Event<Timers::ITimer&>::Id countdownEnd_ = 0;
    bool countdownEnded_ = false;
    engine::CancellationSource lifetime_;
    engine::TaskScope refreshes_{"DailyTasksWindow"};
    engine::Event<>::Id closeId_ = 0;
    bool readyToCollectTasksPresent_ = false;
    bool closing_ = false;
    std::unique_ptr<::Game::Drones::UiDroneView> drone_;
    engine::TweenHandle closeDelay_;
    // Its token tells the callbacks and loads this window started that it is gone.
    engine::TaskScope scope_{"DailyTasksWindowPresenter"};
};

}  // namespace UI::Windows::DailyTasks

namespace Installers {
// The daily tasks window's template and presenter, bound in the map scene.
void InstallDailyTasksWindow(engine::di::Container& container, engine::TemplateRegistry& templates);
}  // namespace Installers
