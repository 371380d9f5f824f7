#pragma once
// The initializers of the scenes before the loading pipeline.

#include "app/scenes/SceneLoader.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/signals/SignalBus.hpp"
#include "telemetry/att/AttPopup.hpp"
#include "telemetry/gdpr/GdprWindowView.hpp"

namespace Core::Scenes {

// Asks for the tracking permission, stores the answer and goes on to the splash scene.
class AppTrackingTransparencyInitializer final : public BaseSceneInitializer {
public:
    static constexpr const char* kShowKey = "popup_idfa_show";
    static constexpr const char* kResultKey = "popup_idfa_result";

    AppTrackingTransparencyInitializer(SceneLoader& sceneLoader, AppTrackingTransparency::IAttPopup& attPopup,
                                       engine::IPreferences& preferences);

    // 1 authorized, 0 restricted or denied, -1 otherwise.
    static int ResultValue(AppTrackingTransparency::AuthorizationStatus status);

protected:
    void OnInitialize() override;

private:
    AppTrackingTransparency::IAttPopup& attPopup_;
    engine::IPreferences& preferences_;
};

// Waits for the consent gate, then loads the loading scene. (The ads service starts here once it
// exists.)
class SplashSceneInitializer final : public BaseSceneInitializer {
public:
    SplashSceneInitializer(SceneLoader& sceneLoader, Handlers::Gdpr::GdprWindowView& gdprWindowView);

protected:
    void OnInitialize() override;

private:
    void OnGdprWindowShown();

    Handlers::Gdpr::GdprWindowView& gdprWindowView_;
};

}  // namespace Core::Scenes
