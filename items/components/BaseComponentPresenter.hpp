#pragma once
// The behaviour of a map item beyond dragging and merging. A component is bound to one item model
// at a time: Initialize binds it (and throws std::invalid_argument for a model of another kind),
// Reset undoes every subscription Initialize made, so a component bound again holds each exactly
// once. A component reacts to the selection of its item and, for the workable ones, to the end or
// stop of the item's work timer.
//
// The work timer lives here: it runs to the work's end on server time (Update, every frame), moves
// with a timer skip and ends at once for a whole skip. At its end the component shows the saving
// marker, asks the worker service to finish the work and shows its result only once that end is
// saved. A work that ended while the item was not shown (or the game was closed) is finished as
// soon as its timer is first shown. Once the free time is left (and no special worker's quick
// phase runs) the timer offers its free-skip button, which ends the work at once, unpaid.
//
// What each component shows (panels, markers, bubbles, timers) is kept as plain state that the
// item views draw and the headless dump lists (State()).

#include "app/time/DateTime.hpp"
#include "engine/core/Event.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Core::Services {
class ITimeProvider;
}
namespace Services::Wallet {
class IWalletService;
}
namespace Services::Energy {
class IEnergyService;
}
namespace ConfigsData {
class ChestsConfig;
}
namespace Game::Workers {
class IWorkerDataProvider;
class IWorkerService;
}  // namespace Game::Workers
namespace Game::Map {
class IFieldDataProvider;
class IItemGeneratorService;
namespace MapItems {
class BaseMapItemModel;
class IWorkableItemModel;
}  // namespace MapItems
}  // namespace Game::Map

namespace Game::Items::Components {

class ITimerSkipService;

// What every component reaches; owned by the components service of the map.
struct ComponentServices {
    engine::SignalBus& SignalBus;
    const Workers::IWorkerDataProvider& WorkerData;
    Workers::IWorkerService& Workers;
    const Core::Services::ITimeProvider& Time;
    const Map::IFieldDataProvider& Field;
    Map::IItemGeneratorService& Generator;
    ::Services::Wallet::IWalletService& Wallet;
    ::Services::Energy::IEnergyService& Energy;
    // Seconds left at or below which a work's skip is free.
    int FreeSkipTime = 60;
    // The chests configuration, to put a chest of a batch last; may give null.
    std::function<std::shared_ptr<const ConfigsData::ChestsConfig>()> Chests;
    // The hard-currency price of skipping a wait with this much left (0 within the free time).
    std::function<int(Core::TimeSpan)> SkipPrice;
    // Opens the timer-skip window for a work with more than the free time left; may be empty.
    std::function<void(const std::string& designId, const std::string& runtimeId, Core::DateTime endTime)> ShowSkipWindow;
};

class BaseComponentPresenter {
public:
    explicit BaseComponentPresenter(ComponentServices& services) : S(services) {}
    virtual ~BaseComponentPresenter();
    BaseComponentPresenter(const BaseComponentPresenter&) = delete;
    BaseComponentPresenter& operator=(const BaseComponentPresenter&) = delete;

    void Initialize(std::shared_ptr<Map::MapItems::BaseMapItemModel> model);
    void Reset();

    virtual const char* Name() const = 0;
    virtual nlohmann::ordered_json State() const = 0;
    // Every frame with the current time.
    virtual void Update(Core::DateTime) {}
    // The start button of the component's open panel (with the special worker's button when
    // `specialWorker`); false when no panel is open.
    virtual bool PressStart(bool /*specialWorker*/) { return false; }
    // The collect bubble's button; false when no bubble is shown.
    virtual bool PressCollect() { return false; }
    // The timer's free-skip button; false when it is not shown.
    virtual bool PressFreeSkip() { return false; }
    // A skip or stop of this item's timer (the timer-skip window, or a free skip).
    virtual void OnTimerSkipSignal(float /*seconds*/) {}
    virtual void OnTimerStopSignal() {}

    const std::shared_ptr<Map::MapItems::BaseMapItemModel>& Model() const { return model_; }

protected:
    virtual bool Accepts(const Map::MapItems::BaseMapItemModel& model) const = 0;
    virtual void OnInitialize() {}
    virtual void OnReset() {}
    virtual void OnSelectionChanged(bool) {}
    // Subscriptions of the component to other events, dropped by Reset.
    void Keep(std::function<void()> release) { releases_.push_back(std::move(release)); }
    // A tap on an item whose work runs: free within the free time, else the timer-skip window.
    void TimerSkip();
    Core::DateTime Now() const;

    ComponentServices& S;
    std::shared_ptr<Map::MapItems::BaseMapItemModel> model_;

private:
    std::vector<std::function<void()>> releases_;
    std::uint64_t selectionId_ = 0;
};

class WorkableBaseComponentPresenter : public BaseComponentPresenter {
public:
    using BaseComponentPresenter::BaseComponentPresenter;
    ~WorkableBaseComponentPresenter() override;

    void Update(Core::DateTime now) override;
    void OnTimerSkipSignal(float seconds) override;
    void OnTimerStopSignal() override;
    bool PressFreeSkip() override;

    bool TimerShown() const { return timerRunning_; }
    bool FreeSkipShown() const { return timerRunning_ && freeSkip_; }
    Core::DateTime TimerEnd() const { return timerEnd_; }
    bool SandClockShown() const { return sandClock_; }

protected:
    Map::MapItems::IWorkableItemModel* WorkableModel() const;
    bool WorkInProgress() const;
    bool Interactable() const;
    virtual bool Workable() const;
    // The work's end was saved.
    virtual void OnTimerEnd();
    virtual void OnTimerStop() {}
    void ShowTimer(int currentStateIndex);
    void HideTimer() { timerRunning_ = freeSkip_ = false; }
    void OnReset() override;
    // The timer, its saving marker and the work's end, as the dump shows them.
    void AddTimerState(nlohmann::ordered_json& state) const;

private:
    void OnMapItemTimerEnd();
    void OnMapItemTimerStop();

    bool timerRunning_ = false;
    bool freeSkip_ = false;
    bool sandClock_ = false;
    Core::DateTime timerEnd_;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"WorkableBaseComponentPresenter"};
};

}  // namespace Game::Items::Components
