#pragma once
// Skipping the timer of a work on a map item: the free skip (the work's time left is within the
// free skip time), the paid skip (hard currency by the time left, charged once and only after the
// backend took the new end: a second request while one is on the way is refused, a failed answer
// changes neither the wallet nor the work), a skip of some seconds (a rewarded ad) and the stop.
// The timer-skip window calls these; a tap on a working item uses the free skip by itself and asks
// for the window ("TimerSkipWindowPresenter", with a TimerSkipWindowModel) otherwise.

#include "app/time/DateTime.hpp"
#include "ui/presenters/IModel.hpp"

#include <functional>
#include <string>
#include <utility>

namespace engine {
class SignalBus;
}
namespace Core::Services {
class ITimeProvider;
}
namespace Models {
class IItemsCollectionDataModel;
}
namespace Models::Timers {
class TimerConfiguration;
}
namespace Game::Workers {
class IWorkerDataProvider;
class IWorkerService;
}  // namespace Game::Workers

namespace Game::Items {

// What the timer-skip window is opened with.
class TimerSkipWindowModel final : public Core::Ui::Models::IModel {
public:
    TimerSkipWindowModel() = default;
    TimerSkipWindowModel(std::string designId, std::string runtimeId, Core::DateTime timerEndTime)
        : DesignId(std::move(designId)), RuntimeId(std::move(runtimeId)), TimerEndTime(timerEndTime) {}
    std::string DesignId;
    std::string RuntimeId;
    Core::DateTime TimerEndTime;
};

class ITimerSkipService {
public:
    virtual ~ITimerSkipService() = default;
    // The hard currency skipping the item's work costs now: 0 within the free skip time, -1 when
    // no work runs on it.
    virtual int GetSkipPrice(const std::string& runtimeId) const = 0;
    // Ends the work at once for nothing; false (nothing changes) unless its time left is within
    // the free skip time.
    virtual bool FreeSkip(const std::string& runtimeId) = 0;
    // Pays GetSkipPrice and ends the work once the backend has taken the new end; `done` gets the
    // outcome. False at once (nothing sent) without a work, without the currency, or while a paid
    // skip of the same work is on the way.
    virtual bool PaidSkip(const std::string& runtimeId, std::function<void(bool)> done = {}) = 0;
    // Moves the work's end this many seconds earlier for nothing (a rewarded ad).
    virtual bool SkipSeconds(const std::string& runtimeId, float seconds) = 0;
    // Cancels the work; nothing paid to start it is given back.
    virtual bool StopWork(const std::string& runtimeId) = 0;
};

class TimerSkipService final : public ITimerSkipService {
public:
    TimerSkipService(engine::SignalBus& signalBus, Workers::IWorkerService& workers,
                     const Workers::IWorkerDataProvider& data, const Core::Services::ITimeProvider& time,
                     const Models::IItemsCollectionDataModel& items, std::function<int()> freeSkipTime,
                     std::function<int(Core::TimeSpan)> skipPrice)
        : bus_(signalBus), workers_(workers), data_(data), time_(time), items_(items),
          freeSkipTime_(std::move(freeSkipTime)), skipPrice_(std::move(skipPrice)) {}

    int GetSkipPrice(const std::string& runtimeId) const override;
    bool FreeSkip(const std::string& runtimeId) override;
    bool PaidSkip(const std::string& runtimeId, std::function<void(bool)> done = {}) override;
    bool SkipSeconds(const std::string& runtimeId, float seconds) override;
    bool StopWork(const std::string& runtimeId) override;

private:
    std::string DesignIdOf(const std::string& runtimeId) const;
    Core::TimeSpan TimeLeft(const std::string& runtimeId) const;

    engine::SignalBus& bus_;
    Workers::IWorkerService& workers_;
    const Workers::IWorkerDataProvider& data_;
    const Core::Services::ITimeProvider& time_;
    const Models::IItemsCollectionDataModel& items_;
    std::function<int()> freeSkipTime_;
    std::function<int(Core::TimeSpan)> skipPrice_;
};

}  // namespace Game::Items
