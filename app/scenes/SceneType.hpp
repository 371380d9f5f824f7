#pragma once
#include <string>

namespace Core::Scenes {

// The scenes the system loads by type; a scene's name is the value's name.
enum class SceneType { Loading = 0, Game = 1, Map = 2, Ui = 3 };

// The two scenes before the loading scene are addressed by name only.
inline constexpr const char* kAppTrackingTransparencySceneName = "AppTrackingTransparency";
inline constexpr const char* kSplashSceneName = "Splash";

}  // namespace Core::Scenes
