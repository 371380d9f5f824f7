/*
 * Connects game signals to the audio manager. Initialize fills the signal connections and the
 * lookup tables; after that each signal either plays a fixed sound, picks one by reward or window
 * type, or drives the music. The connections hold this object's pointer, so they are dropped in
 * Dispose.
 */
#include "app/audio/AudioHandler.hpp"

#include "app/signals/Signals.hpp"
#include "data/config/RewardConfigs.hpp"

#include <algorithm>

namespace Services::Audio {

using Torvane::Audio::ChannelType;

AudioHandler::AudioHandler(engine::SignalBus& signalBus, Torvane::Audio::IAudioManager& audioManager,
                           std::vector<std::type_index> congratulationWindows, engine::Random& random)
    : signalBus_(signalBus),
      audioManager_(audioManager),
      random_(random),
      congratulationSource_(std::move(congratulationWindows)) {}

// The handler keeps the bare pointer, not a copy of the text, so the id must outlive the
// connection; the string literals passed below do.
template <typename S>
void AudioHandler::PlaySound(const char* soundId) {
    connections_.push_back(signalBus_.Connect<S>([this, soundId] { Play(soundId); }));
}

void AudioHandler::Initialize() {
    using namespace Signals;
    // Dropping earlier connections first keeps a second Initialize from playing each sound twice.
    connections_.clear();
    connections_.push_back(signalBus_.Connect<Signals::Audio::MusicStateChangeSignal>(
        [this](const Signals::Audio::MusicStateChangeSignal& s) { OnMusicStateChange(s.State); }));
    // Music can start from this signal or from the explicit request below. If both arrive, the
    // second start is refused while the track plays, since the music channel allows no second
    // copy.
    connections_.push_back(signalBus_.Connect<LocalData::InitialLoadingFinishedSignal>([this] { PlayMusic(); }));
    connections_.push_back(signalBus_.Connect<Signals::Audio::PlayMusicSignal>([this] { PlayMusic(); }));
    PlaySound<Merge::MergeResponseSuccessSignal>("items_merge");
    PlaySound<MapItems::ChestOpenedSignal>("chest_open");
    PlaySound<Dialogs::DialogueProgressSignal>("dialogue_popup_typing");
    PlaySound<UI::WindowOpenSignal>("popup_open");
    PlaySound<UI::CloseWindowSignal>("popup_close");
    PlaySound<UI::ButtonClickSignal>("button_click");
    connections_.push_back(signalBus_.Connect<RewardApplySignal>(
        [this](const RewardApplySignal& s) { OnRewardApply(s.RewardType); }));
    connections_.push_back(
        signalBus_.Connect<UI::ShowWindowSignal>([this](const UI::ShowWindowSignal& s) { OnShowWindow(s.WindowType); }));
    PlaySound<UserProfile::EnergySubtractedSignal>("energy_action");
    PlaySound<MapItems::GenerationReadySignal>("energy_action");
    PlaySound<MapItems::EndBuildSignal>("success");
    PlaySound<Map::SpawnItemsSignal>("item_generation");
    PlaySound<Map::SpawnSingleItemSignal>("item_generation");
    PlaySound<Store::StorePurchaseSuccessSignal>("success");

    using namespace Services::Rewards::RewardTypes;
    // Keyed by exact type; a reward with several ids gets one of them at random each time it is
    // applied.
    rewardSounds_ = {
        {typeid(EnergyCurrencyReward), {"energy_currency_collect"}},
        {typeid(SoftCurrencyReward), {"soft_currency_collect"}},
        {typeid(HardCurrencyReward), {"hard_currency_collect_1", "hard_currency_collect_2", "hard_currency_collect_3"}},
    };
    // The window list takes effect only from here on; before Initialize the lookup list is empty.
    congratulationWindows_ = congratulationSource_;
}

void AudioHandler::PlayMusic() {
    // The id is kept even when the music channel is switched off and ignores the play, so a later
    // switch-on signal has a track to start.
    currentMusicId_ = kMainTheme;
    audioManager_.Play(ChannelType::Music, currentMusicId_, true);
}

void AudioHandler::OnMusicStateChange(bool state) {
    // Switching off is the settings window's own work; before loading the id is empty.
    if (state && !currentMusicId_.empty()) audioManager_.Play(ChannelType::Music, currentMusicId_, true);
}

void AudioHandler::OnRewardApply(std::type_index rewardType) {
    const auto it = rewardSounds_.find(rewardType);
    if (it == rewardSounds_.end() || it->second.empty()) return;
    // The size is passed as the upper bound, so the index relies on Range leaving that bound out:
    // three ids give Range(0, 3) and an index of 0, 1 or 2. The empty list was turned away above,
    // as it has no valid index.
    const int index = random_.Range(0, static_cast<int>(it->second.size()));
    Play(it->second[static_cast<std::size_t>(index)]);
}

void AudioHandler::OnShowWindow(std::type_index windowType) {
    if (std::find(congratulationWindows_.begin(), congratulationWindows_.end(), windowType) !=
        congratulationWindows_.end()) {
        Play("congratulation");
    }
}

void AudioHandler::Play(const std::string& soundId) {
    audioManager_.Play(ChannelType::Sound, soundId, false);
}

}  // namespace Services::Audio
