/*
 * Carries the player through the two scenes that come before loading. The first shows the tracking
 * request and moves on to the splash scene from the answer's callback; the second moves on to the
 * loading scene when the consent view raises its event. Neither scene polls or times out here, so
 * each stays up until its callback arrives.
 */
#include "app/scenes/SceneInitializers.hpp"

#include "engine/core/Log.hpp"

namespace Core::Scenes {

using AppTrackingTransparency::AuthorizationStatus;

AppTrackingTransparencyInitializer::AppTrackingTransparencyInitializer(SceneLoader& sceneLoader,
                                                                       AppTrackingTransparency::IAttPopup& attPopup,
                                                                       engine::IPreferences& preferences)
    : BaseSceneInitializer(sceneLoader), attPopup_(attPopup), preferences_(preferences) {}

int AppTrackingTransparencyInitializer::ResultValue(AuthorizationStatus status) {
    switch (status) {
        case AuthorizationStatus::AUTHORIZED: return 1;
        case AuthorizationStatus::RESTRICTED:
        case AuthorizationStatus::DENIED: return 0;
        // Any status that is neither a grant nor a refusal is stored as -1, which keeps it apart
        // from the 0 of a refusal.
        default: return -1;
    }
}

void AppTrackingTransparencyInitializer::OnInitialize() {
    // The answer may come inside Show; both values are written either way.
    const bool shown = attPopup_.Show([this](AuthorizationStatus status, const std::string&) {
        preferences_.SetInt(kResultKey, ResultValue(status));
        engine::log::Info("App Tracking Transparency Status: {}", AppTrackingTransparency::AuthorizationStatusName(status));
        _sceneLoader.LoadScene(kSplashSceneName);
    });
    // Written only after Show has returned. If the answer came inside Show, the result is already
    // stored and the splash scene already requested by now.
    preferences_.SetInt(kShowKey, shown ? 1 : 0);
}

SplashSceneInitializer::SplashSceneInitializer(SceneLoader& sceneLoader, Handlers::Gdpr::GdprWindowView& gdprWindowView)
    : BaseSceneInitializer(sceneLoader), gdprWindowView_(gdprWindowView) {}

void SplashSceneInitializer::OnInitialize() {
    // Not unsubscribed: the splash scene is replaced right after the event.
    gdprWindowView_.GdprWindowShown().Subscribe([this] { OnGdprWindowShown(); });
}

void SplashSceneInitializer::OnGdprWindowShown() {
    _sceneLoader.LoadScene(SceneLoader::GetSceneNameByType(SceneType::Loading));
}

}  // namespace Core::Scenes
