/*
 * Moves batches of icons to HUD counters and decides which game signals start such a batch. The
 * handler turns a signal into a kind, a screen point, an amount and a counter, and passes them to
 * the service, which runs each batch as a coroutine. That coroutine creates the icons, scatters
 * them, waits, starts the flights and then watches for cancellation, while the tween callbacks do
 * the landing. Callbacks and coroutine share a count of icons still to land; it decides when the
 * batch is over.
 */
#include "items/flyitems/UIFlyItems.hpp"

#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/economy/RewardService.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/ViewObject.hpp"
#include "guidance/hud/HudCounters.hpp"
#include "guidance/hud/HudPresenter.hpp"
#include "items/flyitems/FlyItemColour.hpp"

#include <algorithm>
#include <cmath>

namespace Game::FlyItems {

using ::Guidance::Hud::IAnimatedCounter;
using namespace ::Services::Rewards::RewardTypes;

// Tests the concrete reward type, and the first match wins. Any other reward gets the default
// FlyKind, whose None type makes the handlers skip it. XP is not found here: the merge and degrade
// handlers name it themselves.
FlyKind KindOf(const IRewardItem& item) {
    using ::Game::Vfx::VfxType;
    if (dynamic_cast<const SoftCurrencyReward*>(&item)) return {FlyItemType::SoftCurrency, VfxType::SoftMerge};
    if (dynamic_cast<const HardCurrencyReward*>(&item)) return {FlyItemType::HardCurrency, VfxType::HardMerge};
    if (dynamic_cast<const LocationCurrencyReward*>(&item)) return {FlyItemType::LocationCurrency, VfxType::LocationMerge};
    if (dynamic_cast<const EnergyCurrencyReward*>(&item)) return {FlyItemType::Energy, VfxType::EnergyMerge};
    return {};
}

// ---- service ----

UIFlyItemService::UIFlyItemService(engine::TweenManager& tweens, std::function<engine::ViewObject*()> parent,
                                   Settings settings, std::function<float()> random)
    : tweens_(tweens), parent_(std::move(parent)), settings_(settings), random_(std::move(random)) {}

UIFlyItemService::~UIFlyItemService() { Dispose(); }

// Cancels the token of the landing callbacks first, then disposes the scope that holds the flight
// coroutines.
void UIFlyItemService::Dispose() {
    scope_.Dispose();
    tasks_.Dispose();
}

// Time is proportional to distance, so all icons of a batch have the same average speed. maxSpeed
// is a time in seconds: with the farthest at 600 and maxSpeed 1, an icon at 300 takes 0.5 s.
float UIFlyItemService::FlightTime(float distance, float largest, float maxSpeed) {
    // Icons that all start on the counter would divide by nothing: each takes the full time.
    if (largest < 0.001f) return maxSpeed;
    return distance / largest * maxSpeed;
}

// Does nothing without a counter, for an amount of 0 or less, or when already cancelled. Otherwise
// the flight goes to the service's own scope and a completed task is returned, so awaiting it does
// not wait for the landings.
engine::Task<void> UIFlyItemService::LaunchUICollectableFlyItemsAsync(FlyItemType flyItemType, engine::Vector3 screenPosition,
                                                                      int amount, IAnimatedCounter* targetCounter,
                                                                      engine::CancellationToken cancellationToken) {
    if (targetCounter == nullptr || amount <= 0 || cancellationToken.IsCancellationRequested()) return engine::CompletedTask();
    tasks_.Spawn(Fly(this, flyItemType, screenPosition, amount, targetCounter, std::move(cancellationToken)));
    return engine::CompletedTask();
}

// The parameters are taken by value because the coroutine outlives the call that started it. The
// counter is a plain pointer used up to the last landing, so it must stay valid until then.
engine::Task<void> UIFlyItemService::Fly(UIFlyItemService* self, FlyItemType type, engine::Vector3 start, int amount,
                                         IAnimatedCounter* counter, engine::CancellationToken token) {
    engine::ViewObject* parent = self->parent_ ? self->parent_() : nullptr;
    if (parent == nullptr) co_return;
    const engine::Vector3 destination = counter->IconPosition();
    // One icon per unit up to the limit: with the default of 5, an amount of 3 shows three icons
    // and 100 shows five.
    const int count = std::min(self->settings_.FlyItemAmount, amount);
    // Only a ResourceCounter is told about the flight; for other counters this is null and those
    // calls are skipped. BeginFlight is paired with an EndFlight after the last landing, on
    // cancellation, or when no icon is left to fly.
    auto* resource = dynamic_cast<::Guidance::Hud::ResourceCounter*>(counter);
    if (resource) resource->BeginFlight();
    std::vector<engine::ViewHandle> icons;
    for (int i = 0; i < count; ++i) {
        engine::ViewObject& icon = parent->CreateChild("FlyItem");
        icon.EnsureRectTransform().sizeDelta = {44.0f, 44.0f};
        auto& image = icon.AddComponent<engine::ui::Image>();
        image.color = FlyItemColour(type);
        image.raycastTarget = false;
        icon.SetPosition({start.x, start.y, 0.0f});
        icons.push_back(icon.Handle());
    }
    auto disposeAll = [&icons] {
        for (const auto& handle : icons)
            if (auto* icon = handle.Get()) icon->Destroy();
    };
    // Scatter around the start, then fly, the farthest in FlyItemMaxSpeed seconds.
    for (const auto& handle : icons) {
        // No null check is needed: the icons were created just above and the coroutine has not
        // been suspended since.
        auto* icon = handle.Get();
        // With random values in [-1, 1] this shifts an icon by up to 150 px on each axis. Without
        // a random source the icons stay on the start point.
        const float dx = self->random_ ? self->random_() * 150.0f : 0.0f;
        const float dy = self->random_ ? self->random_() * 150.0f : 0.0f;
        engine::tweens::Move(self->tweens_, *icon, {start.x + dx, start.y + dy, 0.0f}, 0.25f);
        engine::tweens::Scale(self->tweens_, *icon, 0.75f, 0.25f);
    }
    // As long as the scatter tweens, so the flights start from the scattered positions.
    co_await engine::Delay(0.25);
    if (token.IsCancellationRequested()) {  // cancelled while scattering: nothing lands
        disposeAll();
        if (resource) resource->EndFlight();
        co_return;
    }
    std::vector<std::pair<float, engine::ViewHandle>> byDistance;
    for (const auto& handle : icons) {
        auto* icon = handle.Get();
        // An icon may have been destroyed during the wait; it is left out of the flight and of the
        // count of landings to expect.
        if (icon == nullptr) continue;
        const engine::Vector3 at = icon->Position();
        byDistance.emplace_back(std::hypot(destination.x - at.x, destination.y - at.y), handle);
    }
    // Nearest first, which puts the largest distance at the back. Only the distance is compared,
    // so the handles need no ordering.
    std::sort(byDistance.begin(), byDistance.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const float largest = byDistance.empty() ? 0.0f : byDistance.back().first;
    const engine::CancellationToken alive = self->scope_.Token();
    // Shared ownership, because both the callbacks and this coroutine change the count and either
    // may be the last to need it.
    auto remaining = std::make_shared<int>(static_cast<int>(byDistance.size()));
    for (const auto& [distance, handle] : byDistance) {
        // Dead handles were filtered out above and there was no suspension in between, so this is
        // not null.
        auto* icon = handle.Get();
        const float time = FlightTime(distance, largest, self->settings_.FlyItemMaxSpeed);
        ++self->inFlight_;
        auto move = engine::tweens::Move(self->tweens_, *icon, {destination.x, destination.y, 0.0f}, time, engine::Ease::InOutQuad);
        engine::tweens::Scale(self->tweens_, *icon, 1.0f, time, engine::Ease::InOutQuad);
        if (auto* tween = move.Get()) {
            const engine::ViewHandle target = handle;
            tween->OnComplete([self, alive, target, counter, resource, remaining] {
                // Checked before self is used, since the callback may run after the service was
                // disposed.
                if (alive.IsCancellationRequested()) return;
                --self->inFlight_;
                ++self->landed_;
                if (auto* landed = target.Get()) landed->Destroy();
                counter->PlayCounterUpdateAnimation(true);
                // The landing that brings the count to 0 ends the flight; it also lets the waiting
                // loop below finish.
                if (--*remaining == 0 && resource) resource->EndFlight();
            });
        }
    }
    // With no icons there is no landing to call EndFlight, and the loop below is not entered
    // because the count is 0.
    if (byDistance.empty() && resource) resource->EndFlight();
    // A cancelled flight takes its icons away where they are.
    while (*remaining > 0) {
        if (token.IsCancellationRequested()) {
            disposeAll();
            // Landed icons have already been subtracted, so only the rest is: if 3 of 5 have
            // landed, this takes off 2.
            self->inFlight_ -= *remaining;
            *remaining = 0;
            if (resource) resource->EndFlight();
            co_return;
        }
        // Looks at the token once per frame while icons are in the air.
        co_await engine::NextFrame();
    }
}

// ---- handler ----

UIFlyItemsHandler::UIFlyItemsHandler(engine::SignalBus& signalBus, IUIFlyItemService& service,
                                     ::Guidance::Hud::IHudPresenter& hud,
                                     std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards)
    : signalBus_(signalBus), service_(service), hud_(hud), rewards_(std::move(rewards)) {}

void UIFlyItemsHandler::Initialize() {
    // A second call must not subscribe again, or one signal would launch its icons twice. Dispose
    // empties the list, so connecting again after it works.
    if (!connections_.empty()) return;
    connections_.push_back(signalBus_.Connect<Signals::FlyItems::FlyRewardSignal>([this](const Signals::FlyItems::FlyRewardSignal& s) {
        const auto* reward = rewards_ ? rewards_->GetRewardData(s.RewardId) : nullptr;
        if (reward == nullptr) {
            engine::log::Error("UIFlyItemsHandler: no reward '{}' to fly", s.RewardId);
            return;
        }
        Signals::FlyItems::MapCellScreenQuery where{s.CellCoordinates, {}, std::nullopt, std::nullopt};
        // The query is passed by reference and read right after Fire, so a listener must fill it
        // before it returns. Without a screen point the whole reward is skipped, including effects
        // and signs.
        signalBus_.Fire(where);
        if (!where.Screen) return;
        const auto screen = where.Screen;
        for (const auto& item : reward->RewardItems) {
            if (!item) continue;
            const FlyKind kind = KindOf(*item);
            if (kind.Type == FlyItemType::None) continue;
            // The effect plays on the map, at the cell's world point; the icons start from its
            // screen point.
            if (where.World)
                signalBus_.Fire(Signals::PlayVfxSignal(kind.Vfx, ::Game::Vfx::VfxCategory::Game, *where.World, nullptr));
            if (s.IsCollectingSignNeed) signalBus_.Fire(Signals::FlyItems::CollectingSignSignal(kind.Type, *screen, item->Amount));
            // A missing counter stops just the icons, inside Launch; the effect and the sign have
            // already been sent.
            Launch(kind.Type, *screen, item->Amount, hud_.GetAnimatedCounter(kind.Type), s.FxCancellationToken);
        }
    }));
    connections_.push_back(signalBus_.Connect<Signals::FlyItems::UIFlyItemSignal>([this](const Signals::FlyItems::UIFlyItemSignal& s) {
        const auto* reward = rewards_ ? rewards_->GetRewardData(s.RewardId) : nullptr;
        if (reward == nullptr) {
            engine::log::Error("UIFlyItemsHandler: no reward '{}' to fly", s.RewardId);
            return;
        }
        for (const auto& item : reward->RewardItems) {
            if (!item) continue;
            const FlyKind kind = KindOf(*item);
            if (kind.Type == FlyItemType::None) continue;
            // An override takes the icons of all items in the reward, whatever their kind. Unlike
            // the cell case above, an item without a counter gets no sign either.
            IAnimatedCounter* counter = s.OverrideTargetCounter ? s.OverrideTargetCounter.get() : hud_.GetAnimatedCounter(kind.Type);
            if (counter == nullptr) continue;
            // Window points are in the UI's world space, which is the screen's.
            if (s.CollectingSignNeeded) signalBus_.Fire(Signals::FlyItems::CollectingSignSignal(kind.Type, s.WorldPosition, item->Amount));
            Launch(kind.Type, s.WorldPosition, item->Amount, counter, s.FxCancellationToken);
        }
    }));
    connections_.push_back(
        signalBus_.Connect<Signals::Merge::MergeResponseSuccessSignal>([this](const Signals::Merge::MergeResponseSuccessSignal& s) {
            // Without XP or a created item there is nothing to fly or no cell to fly from. When a
            // merge creates several items, the icons start from the first one's cell.
            if (s.MergeRewardXpAmount == 0 || s.ItemsToCreate.empty()) return;
            const auto screen = CellScreen(s.ItemsToCreate.front().first, {});
            if (screen) Launch(FlyItemType::XP, *screen, s.MergeRewardXpAmount, hud_.GetAnimatedCounter(FlyItemType::XP), {});
        }));
    connections_.push_back(signalBus_.Connect<Signals::MapItems::MapItemDegradeSignal>([this](const Signals::MapItems::MapItemDegradeSignal& s) {
        // The item is found by its id, so the cell is left at its default. The amount is not
        // tested here; the service ignores 0 and less.
        const auto screen = CellScreen({}, s.RuntimeId);
        if (screen) Launch(FlyItemType::XP, *screen, s.XpReward, hud_.GetAnimatedCounter(FlyItemType::XP), {});
    }));
}

// Disconnects before disposing the tasks, so that no signal can launch into a scope that is
// already closed.
void UIFlyItemsHandler::Dispose() {
    connections_.clear();
    tasks_.Dispose();
}

// Asks for the point with a signal, so this class needs no reference to the map. The result is
// empty when nobody answers. A non-empty runtimeId selects the item's pivot cell instead of the
// given cell.
std::optional<engine::Vector3> UIFlyItemsHandler::CellScreen(const ::Game::Map::CellCoordinates& cell, const std::string& runtimeId) {
    Signals::FlyItems::MapCellScreenQuery query{cell, runtimeId, std::nullopt, std::nullopt};
    signalBus_.Fire(query);
    return query.Screen;
}

// The one place where the handlers start a flight. The returned task is kept in tasks_, which ties
// it to this handler's life.
void UIFlyItemsHandler::Launch(FlyItemType type, engine::Vector3 screen, int amount, IAnimatedCounter* counter,
                               engine::CancellationToken token) {
    if (counter == nullptr) return;
    tasks_.Spawn(service_.LaunchUICollectableFlyItemsAsync(type, screen, amount, counter, std::move(token)));
}

}  // namespace Game::FlyItems
