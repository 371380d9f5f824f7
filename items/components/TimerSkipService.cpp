#include "items/components/TimerSkipService.hpp"

#include "app/signals/MapItemSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "items/workers/WorkerDataProvider.hpp"
#include "items/workers/WorkerService.hpp"

namespace Game::Items {

std::string TimerSkipService::DesignIdOf(const std::string& runtimeId) const {
    const auto item = items_.GetItem(runtimeId);
    return item ? item->DesignId() : std::string();
}

Core::TimeSpan TimerSkipService::TimeLeft(const std::string& runtimeId) const {
    return data_.GetEndTime(runtimeId) - time_.CurrentTime();
}

int TimerSkipService::GetSkipPrice(const std::string& runtimeId) const {
    if (!data_.IsWorkInProgress(runtimeId)) return -1;
    const Core::TimeSpan left = TimeLeft(runtimeId);
    if (left <= std::chrono::seconds(freeSkipTime_ ? freeSkipTime_() : 0)) return 0;
    return skipPrice_ ? skipPrice_(left) : 0;
}

bool TimerSkipService::FreeSkip(const std::string& runtimeId) {
    if (GetSkipPrice(runtimeId) != 0 || workers_.SkipPending(runtimeId)) return false;
    bus_.Fire(Signals::TimerSkip::TimerSkipSignal(DesignIdOf(runtimeId), runtimeId, 0, 0.0f));
    return true;
}

bool TimerSkipService::PaidSkip(const std::string& runtimeId, std::function<void(bool)> done) {
    const int price = GetSkipPrice(runtimeId);
    if (price < 0) return false;
    if (price == 0) return FreeSkip(runtimeId);
    const std::string designId = DesignIdOf(runtimeId);
    return workers_.SkipPaid(runtimeId, price, [this, runtimeId, designId, price, done](bool ok) {
        if (ok) {
            engine::log::Info("TimerSkipService: the work on {} was skipped for {} hard currency", runtimeId, price);
            bus_.Fire(Signals::TimerSkip::TimerSkipSignal(designId, runtimeId, price, 0.0f));
        }
        if (done) done(ok);
    });
}

bool TimerSkipService::SkipSeconds(const std::string& runtimeId, float seconds) {
    if (!data_.IsWorkInProgress(runtimeId) || seconds <= 0 || workers_.SkipPending(runtimeId)) return false;
    bus_.Fire(Signals::TimerSkip::TimerSkipSignal(DesignIdOf(runtimeId), runtimeId, 0, seconds));
    return true;
}

bool TimerSkipService::StopWork(const std::string& runtimeId) {
    if (!data_.IsWorkInProgress(runtimeId) || workers_.SkipPending(runtimeId)) return false;
    bus_.Fire(Signals::TimerSkip::TimerStopSignal{runtimeId});
    return true;
}

}  // namespace Game::Items
