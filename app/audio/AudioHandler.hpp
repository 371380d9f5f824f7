#pragma once
// Game events as sounds: the background music on the music channel (always looping) and a fixed
// sound per event on the sound channel (never looping). Applied rewards sound by their exact
// class (one id drawn at random from its list; other classes, derived ones included, are
// silent); a request to show a congratulation window plays "congratulation" at the request.
// Changes no game state.

#include "app/audio/AudioManager.hpp"
#include "engine/core/Random.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/signals/SignalBus.hpp"

#include <map>
#include <string>
#include <typeindex>
#include <vector>

namespace Services::Audio {

class AudioHandler final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr const char* kMainTheme = "main_theme";

    // `congratulationWindows`: the window types whose request plays "congratulation".
    AudioHandler(engine::SignalBus& signalBus, Torvane::Audio::IAudioManager& audioManager,
                 std::vector<std::type_index> congratulationWindows, engine::Random& random);

    void Initialize() override;
    void Dispose() override { connections_.clear(); }

    const std::string& CurrentMusicId() const { return currentMusicId_; }

private:
    template <typename S>
    void PlaySound(const char* soundId);
    void PlayMusic();
    void OnMusicStateChange(bool state);
    void OnRewardApply(std::type_index rewardType);
    void OnShowWindow(std::type_index windowType);
    void Play(const std::string& soundId);

    engine::SignalBus& signalBus_;
    Torvane::Audio::IAudioManager& audioManager_;
    engine::Random& random_;
    std::vector<std::type_index> congratulationSource_;
    std::string currentMusicId_;
    std::map<std::type_index, std::vector<std::string>> rewardSounds_;
    std::vector<std::type_index> congratulationWindows_;
    std::vector<engine::ScopedConnection> connections_;
};

}  // namespace Services::Audio
