#pragma once
// Start-up, loading and application signals.

#include "app/signals/SignalFieldTypes.hpp"

#include <string>

namespace Signals {

// The loading pipeline began; the player models were just reset.
struct StartLoadingSignal {};

// Login created a new player.
struct CreateUserSignal {};

// Developer action: save the field at once and refresh the profile, as on a return to the game.
struct SimulateFocusRegainSignal {};

// The device back key was pressed.
struct ExitButtonPressSignal {};

}  // namespace Signals

namespace Signals::LocalData {

// The loading scene started.
struct GameLoadingStartedSignal {};

// The loading scene finished and unloaded itself.
struct GameLoadingCompletedSignal {};

// The map scene is active and all loaded data is in place; features start their work.
struct InitialLoadingFinishedSignal {};

}  // namespace Signals::LocalData

namespace Signals::Tutorial {

// Every saved map item has been placed on the field and shown.
struct SavedItemsGenerationDoneSignal {};

}  // namespace Signals::Tutorial

namespace Signals::Localization {

// The current language changed.
struct LocalizationChangedSignal {
    std::string Language;
};

}  // namespace Signals::Localization

namespace Signals::Audio {

// Music was switched on or off.
struct MusicStateChangeSignal {
    bool State = false;
};

// Starts the main theme, as the end of the first loading does.
struct PlayMusicSignal {};

}  // namespace Signals::Audio
