#pragma once
// The game's sound and haptic feedback, for the project installer's "audio, vibration" places
// (right after InstallAudio): binds AudioHandler (interfaces+self), then VibrationService (as
// IVibrationService) and VibrationHandler (interfaces).
// Needs: the signal bus, Torvane::Audio::IAudioManager (InstallAudio), Models::UserProfileModel,
// engine::FrameLoop (real time since start); platform::haptics::IHaptics when one is bound (else
// the desktop stand-in, which only logs).

#include "engine/di/Container.hpp"

#include <typeindex>
#include <vector>

namespace Installers {

// congratulationWindows: the windows whose request plays "congratulation".
void InstallGameSounds(engine::di::Container& container, std::vector<std::type_index> congratulationWindows);

}  // namespace Installers
