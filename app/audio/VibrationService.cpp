/*
 * Plays haptics on game signals. VibrationHandler::Initialize connects the signals; a fired signal
 * calls Haptic on the service, which asks the player's switch at that moment and maps the kind to
 * a device pattern. The two item spawn signals go through OnItemGeneration, which thins them out
 * by time.
 */
#include "app/audio/VibrationService.hpp"

#include "app/signals/Signals.hpp"
#include "engine/core/Log.hpp"

namespace Services::Vibration {

using platform::haptics::HapticPattern;

void VibrationService::Haptic(HapticKind kind) {
    if (!IsActive()) return;
    switch (kind) {
        case HapticKind::Selection: haptics_.Play(HapticPattern::Selection); return;
        case HapticKind::Success: haptics_.Play(HapticPattern::Success); return;
        case HapticKind::Warning: haptics_.Play(HapticPattern::Warning); return;
        case HapticKind::Failure: haptics_.Play(HapticPattern::Failure); return;
        case HapticKind::LightImpact: haptics_.Play(HapticPattern::LightImpact); return;
        case HapticKind::MediumImpact: haptics_.Play(HapticPattern::MediumImpact); return;
        case HapticKind::HeavyImpact: haptics_.Play(HapticPattern::HeavyImpact); return;
        case HapticKind::None: return;
    }
    // Reached only by a value outside the enum, such as a cast integer, since each named kind
    // returns from the switch.
    engine::log::Error("VibrationService: unknown haptic kind {}", static_cast<int>(kind));
}

VibrationHandler::VibrationHandler(engine::SignalBus& signalBus, IVibrationService& vibration, RealtimeSource realtime)
    : signalBus_(signalBus), vibration_(vibration), realtime_(std::move(realtime)) {
    // The clock starts at construction, so a spawn within the first 0.2 seconds gives no haptic.
    lastGenerationTime_ = realtime_ ? realtime_() : 0.0;
}

// The slot captures `this`, so the connection must not outlive the handler; connections_ owns it.
template <typename S>
void VibrationHandler::On(HapticKind kind) {
    connections_.push_back(signalBus_.Connect<S>([this, kind] { vibration_.Haptic(kind); }));
}

void VibrationHandler::OnItemGeneration() {
    const double now = realtime_ ? realtime_() : 0.0;
    // After a haptic at 10.0, a spawn at 10.1 is silent and leaves the time alone, and one at 10.3
    // plays again. Both spawn signals share this time.
    if (now > lastGenerationTime_ + TimeBetweenGeneration) {
        vibration_.Haptic(HapticKind::MediumImpact);
        lastGenerationTime_ = now;
    }
}

void VibrationHandler::Initialize() {
    using namespace Signals;
    // Without this, a second Initialize would connect each signal twice and double the haptics.
    connections_.clear();
    On<Discoveries::DiscoveryRewardCollectedSignal>(HapticKind::LightImpact);
    On<EasterEggs::GullClickSignal>(HapticKind::Selection);
    On<MapItems::ChestOpenedSignal>(HapticKind::LightImpact);
    connections_.push_back(signalBus_.Connect<Map::SpawnItemsSignal>([this] { OnItemGeneration(); }));
    connections_.push_back(signalBus_.Connect<Map::SpawnSingleItemSignal>([this] { OnItemGeneration(); }));
    On<Quests::CharacterQuestsReadyToCompleteSignal>(HapticKind::Selection);
    On<Location::LockedLocationClickedSignal>(HapticKind::Selection);
    On<MapItems::StartBuildSignal>(HapticKind::Selection);
    On<Signals::Fireflies::FireflyTappedSignal>(HapticKind::LightImpact);
    On<Signals::Fireflies::FireflyFellSignal>(HapticKind::MediumImpact);
    On<Map::NotEnoughSpaceSignal>(HapticKind::Failure);
    On<MapItems::ItemDragStartedSignal>(HapticKind::LightImpact);
    On<Map::MapItemGeneratedOnMergeSuccessSignal>(HapticKind::MediumImpact);
    On<MapItems::ItemCollectedSignal>(HapticKind::LightImpact);
    On<MapItems::EndBuildSignal>(HapticKind::Success);
    On<MapItems::MapItemDegradeSignal>(HapticKind::Success);
    On<Store::NotEnoughCurrencyInStoreSignal>(HapticKind::Failure);
    On<Store::StorePurchaseSuccessSignal>(HapticKind::Success);
    On<Store::StorePurchaseFailureSignal>(HapticKind::Failure);
}

}  // namespace Services::Vibration
