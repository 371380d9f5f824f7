#include "app/scenes/SceneInstallers.hpp"

#include "app/scenes/LoadingScene.hpp"
#include "app/scenes/SceneInitializers.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/view/ViewObject.hpp"
#include "telemetry/att/AttPopup.hpp"
#include "telemetry/gdpr/GdprWindowView.hpp"

namespace Installers {
namespace {

using engine::di::Container;

// A component that stands in the scene, offered unchanged (the scene owns it).
template <typename T>
std::shared_ptr<T> SceneComponent(T& component) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &component);
}

}  // namespace

void AppTrackingTransparencyInstaller::InstallBindings(engine::SceneBuildContext& scene) {
    scene.container.Install(AppTrackingTransparency::AttPopupInstaller{});
    scene.container.BindInterfacesAndSelfTo<Core::Scenes::AppTrackingTransparencyInitializer>()
        .FromFactory([](Container& c) {
            return std::make_shared<Core::Scenes::AppTrackingTransparencyInitializer>(
                *c.Resolve<Core::Scenes::SceneLoader>(), *c.Resolve<AppTrackingTransparency::IAttPopup>(),
                *c.Resolve<engine::IPreferences>());
        })
        .NonLazy();
}

void SplashSceneInstaller::InstallBindings(engine::SceneBuildContext& scene) {
    auto& window = scene.views.CreateRoot("GdprWindow");
    auto& view = window.AddComponent<Handlers::Gdpr::GdprWindowView>();
    scene.container.Bind<Handlers::Gdpr::GdprWindowView>().FromInstance(SceneComponent(view));
    scene.container.BindInterfacesTo<Core::Scenes::SplashSceneInitializer>()
        .FromFactory([](Container& c) {
            return std::make_shared<Core::Scenes::SplashSceneInitializer>(
                *c.Resolve<Core::Scenes::SceneLoader>(), *c.Resolve<Handlers::Gdpr::GdprWindowView>());
        })
        .NonLazy();
}

void LoadingSceneInstaller::InstallBindings(engine::SceneBuildContext& scene) {
    // The loading steps and their runner join here, before the bar and the initializer.
    auto& bar = Core::Loading::BuildLoadingScreen(scene.views, *scene.container.Resolve<engine::TweenManager>());
    scene.container.Bind<Core::Loading::LoadingBarWidget>().FromInstance(SceneComponent(bar));
    scene.container.BindInterfacesTo<Core::Loading::LoadingSceneInitializer>()
        .FromFactory([](Container& c) {
            return std::make_shared<Core::Loading::LoadingSceneInitializer>(
                *c.Resolve<Core::Loading::LoadingBarWidget>(), *c.Resolve<engine::SignalBus>(),
                *c.Resolve<Core::Scenes::SceneLoader>());
        })
        .NonLazy();
}

void RegisterGameScenes(engine::SceneManager& scenes) {
    scenes.Register(Core::Scenes::kAppTrackingTransparencySceneName,
                    [](engine::SceneBuildContext& scene) { AppTrackingTransparencyInstaller{}.InstallBindings(scene); });
    scenes.Register(Core::Scenes::kSplashSceneName,
                    [](engine::SceneBuildContext& scene) { SplashSceneInstaller{}.InstallBindings(scene); });
    scenes.Register(Core::Scenes::SceneLoader::GetSceneNameByType(Core::Scenes::SceneType::Loading),
                    [](engine::SceneBuildContext& scene) { LoadingSceneInstaller{}.InstallBindings(scene); });
}

}  // namespace Installers
