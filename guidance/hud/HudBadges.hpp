#pragma once
// The HUD buttons' badges: what tells the player that something waits behind a button.
// - DailyTasksHudButton: "{done}/{active}" on the daily-tasks button (done = tasks completed and
//   not collected plus collected ones) and a badge while a completed task waits for collection.
// - CharactersQuestsHudButton: the number of character quests ready to be completed, with the
//   badge and a glow while there is one; counted anew on each quest signal, not at creation.
// - PinataNotification: the shop button's badge while the pinata is available, checked every
//   second for as long as the HUD lives.
// The services live with the map scene; each component finds them when it counts (through its
// lookup), so a HUD built before the map simply counts at the first signal.

#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
namespace ui {
class Text;
}
}  // namespace engine
namespace Models {
class DailyTaskInfo;
}
namespace Services::DailyTask {
class IDailyTasksDataProvider;
}
namespace Quests {
class ICharactersQuestsDataProvider;
}
namespace Services::Store {
class IStoreService;
class IEnergyBonusService;
}

namespace Guidance::Hud {

// The daily-tasks button's text and badge for a task list.
struct DailyTasksBadgeState {
    std::string Text;
    bool Badge = false;
};
DailyTasksBadgeState DailyTasksBadge(const std::vector<::Models::DailyTaskInfo>& activeTasks);

class DailyTasksHudButton final : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    engine::ui::Text* _activeTasksCountText = nullptr;
    engine::ViewObject* _notificationBadge = nullptr;

    void InjectMembers(engine::di::Container& container) override;
    void SetServices(engine::SignalBus* signalBus, std::function<const ::Services::DailyTask::IDailyTasksDataProvider*()> provider);
    void Refresh();
    bool BadgeShown() const;
    std::string CountText() const;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Subscribe();
    engine::SignalBus* signalBus_ = nullptr;
    std::function<const ::Services::DailyTask::IDailyTasksDataProvider*()> provider_;
    engine::ScopedConnection updated_;
};

class CharactersQuestsHudButton final : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    engine::ViewObject* _notificationsContainer = nullptr;
    engine::ui::Text* _notificationsCountText = nullptr;
    engine::ViewObject* _glowVfx = nullptr;

    void InjectMembers(engine::di::Container& container) override;
    void SetServices(engine::SignalBus* signalBus, std::function<const ::Quests::ICharactersQuestsDataProvider*()> provider);
    void Refresh();
    bool BadgeShown() const;
    int ShownCount() const { return shown_; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Subscribe();
    engine::SignalBus* signalBus_ = nullptr;
    std::function<const ::Quests::ICharactersQuestsDataProvider*()> provider_;
    std::vector<engine::ScopedConnection> connections_;
    int shown_ = 0;
};

// A badge that asks every second whether it is due, for as long as its button lives.
class PolledBadge : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    static constexpr double kCheckIntervalSeconds = 1.0;
    engine::ViewObject* _badge = nullptr;

    // Sets the badge from its source now (the loop does it every second).
    void Check();
    bool BadgeShown() const;

protected:
    explicit PolledBadge(const char* name) : tasks_(name) {}
    virtual bool Due() const = 0;
    void OnCreated() override;
    void OnDestroyed() override;

private:
    static engine::Task<void> Loop(PolledBadge* self);
    engine::TaskScope tasks_;
    bool started_ = false;
};

class PinataNotification final : public PolledBadge {
public:
    PinataNotification() : PolledBadge("PinataNotification") {}
    void InjectMembers(engine::di::Container& container) override;
    void SetStore(std::function<const ::Services::Store::IStoreService*()> store);

protected:
    bool Due() const override;

private:
    std::function<const ::Services::Store::IStoreService*()> store_;
};

// Adds the badges to the HUD's daily-tasks, characters-quests and shop buttons.
void BuildHudBadges(engine::ViewObject& dailyTasksButton, engine::ViewObject& charactersButton, engine::ViewObject& shopButton);

// The energy bonus wheel's badge: shown while the bonus is due (unlocked and ready), checked every
// second for as long as the HUD lives.
class EnergyBonusNotification final : public PolledBadge {
public:
    EnergyBonusNotification() : PolledBadge("EnergyBonusNotification") {}
    void InjectMembers(engine::di::Container& container) override;
    void SetEnergyBonus(std::function<const ::Services::Store::IEnergyBonusService*()> energyBonus);

protected:
    bool Due() const override;

private:
    std::function<const ::Services::Store::IEnergyBonusService*()> energyBonus_;
};

// Puts the energy bonus badge on the button that opens the wheel.
void BuildEnergyBonusBadge(engine::ViewObject& wheelButton);
// The badges as the dump shows them ("dailyTasks", "charactersQuests", "pinata").
nlohmann::ordered_json DumpHudBadges(const engine::ViewObject& hud);

}  // namespace Guidance::Hud
