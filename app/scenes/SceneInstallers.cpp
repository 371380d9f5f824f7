/*
 * Wires up the game's five scenes: each installer fills its scene's container, creates the views
 * that must stand from the start, and is registered as a builder under the scene's name. Bindings
 * with a factory resolve their services when the object is made, whereas views and window
 * templates are created during installation itself. Each installer ends with a NonLazy scene
 * initializer, whose factory resolves what the scene needs to start. Anything resolved directly in
 * an installer's body must therefore be bound before that installer runs.
 */
#include "app/scenes/SceneInstallers.hpp"

#include "app/handlers/ProfileHandlers.hpp"
#include "app/infrastructure/GameStateProvider.hpp"
#include "app/loading/LoadingController.hpp"
#include "app/loading/ProfileSteps.hpp"
#include "app/loading/SceneSteps.hpp"
#include "app/loading/ServerStateSteps.hpp"
#include "backend/dailytasks/DailyTasksClientApi.hpp"
#include "backend/quests/QuestsClientApi.hpp"
#include "backend/store/StoreClientApi.hpp"
#include "features/fireflies/FireflyAdRewardWindow.hpp"
#include "features/fireflies/FirefliesInstaller.hpp"
#include "features/midas/MidasTouchInstaller.hpp"
#include "features/midas/MidasTouchRulesWindow.hpp"
#include "goals/GoalsInstaller.hpp"
#include "guidance/arrow/PointerArrowInstaller.hpp"
#include "guidance/hard_tutorials/HardTutorialInstaller.hpp"
#include "guidance/hints/HintsInstaller.hpp"
#include "guidance/hud/HudInstaller.hpp"
#include "guidance/soft_tutorials/SoftTutorialInstaller.hpp"
#include "shop/offers/OffersInstaller.hpp"
#include "shop/ads/AdsInstaller.hpp"
#include "shop/wheel/WheelInstaller.hpp"
#include "shop/timerskip/TimerSkipWindow.hpp"
#include "goals/dailytasks/DailyTasksDataWriter.hpp"
#include "shop/store/StoreDataWriter.hpp"
#include "app/loading/StartupSteps.hpp"
#include "app/localdata/GuidGenerator.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/network/NetworkStatus.hpp"
#include "app/scenes/GameScenes.hpp"
#include "app/scenes/LoadingScene.hpp"
#include "app/time/ServerTimeProvider.hpp"
#include "backend/ApiRequestQueue.hpp"
#include "backend/LoginClientApi.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/economy/EconomyInstaller.hpp"
#include "shop/window/ShopWindow.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/FieldServicesInstaller.hpp"
#include "features/discoveries/DiscoveriesService.hpp"
#include "field/view/MapViewInstaller.hpp"
#include "items/ItemsInstaller.hpp"
#include "items/windows/BuyExtraWorkerWindow.hpp"
#include "ui/windows/controller/WindowsController.hpp"
#include "shop/ads/NoAdsWindow.hpp"
#include "ui/installers/UiInstaller.hpp"
#include "ui/windows/discoveries/DiscoveriesWindow.hpp"
#include "ui/panels/quests/StoryQuestsPanel.hpp"
#include "ui/windows/settings/SettingsWindowsInstaller.hpp"
#include "ui/windows/chest/ChestWindowPresenter.hpp"
#include "ui/windows/system/SystemWindowTemplates.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "app/scenes/SceneInitializers.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/view/ViewObject.hpp"
#include "telemetry/att/AttPopup.hpp"
#include "telemetry/gdpr/GdprInstaller.hpp"
#include "ui/devconsole/CheatsService.hpp"
#include "telemetry/gdpr/GdprWindowView.hpp"

namespace Installers {
namespace {

using engine::di::Container;

// A component that stands in the scene, offered unchanged (the scene owns it).
template <typename T>
std::shared_ptr<T> SceneComponent(T& component) {
    // The resulting pointer does not keep the component alive, so nobody who resolves it may hold
    // it beyond the life of the scene's view.
    return engine::di::Unowned(&component);
}

}  // namespace

void AppTrackingTransparencyInstaller::InstallBindings(engine::SceneBuildContext& scene) {
    scene.container.Install(AppTrackingTransparency::AttPopupInstaller{});
    // Nothing in this scene asks for the initializer, so without NonLazy it would not be created
    // and the permission request would not appear.
    scene.container.BindInterfacesAndSelfTo<Core::Scenes::AppTrackingTransparencyInitializer>()
        .FromFactory([](Container& c) {
            // The initializer stores plain references. The shared pointers resolved here are gone
            // once the factory returns, so the popup and the preferences must be kept alive by
            // their own bindings.
            return std::make_shared<Core::Scenes::AppTrackingTransparencyInitializer>(
                *c.Resolve<Core::Scenes::SceneLoader>(), *c.Resolve<AppTrackingTransparency::IAttPopup>(),
                *c.Resolve<engine::IPreferences>());
        })
        .NonLazy();
}

void SplashSceneInstaller::InstallBindings(engine::SceneBuildContext& scene) {
    // The window is created before anything is bound, because both the consent installation and
    // the initializer's factory need this one view. The initializer then subscribes to the same
    // object that the consent code was given.
    auto& window = scene.views.CreateRoot("GdprWindow");
    auto& view = window.AddComponent<Handlers::Gdpr::GdprWindowView>();
    scene.container.Bind<Handlers::Gdpr::GdprWindowView>().FromInstance(SceneComponent(view));
    Installers::InstallConsent(scene.container, view);
    scene.container.BindInterfacesTo<Core::Scenes::SplashSceneInitializer>()
        .FromFactory([](Container& c) {
            return std::make_shared<Core::Scenes::SplashSceneInitializer>(
                *c.Resolve<Core::Scenes::SceneLoader>(), *c.Resolve<Handlers::Gdpr::GdprWindowView>());
        })
        .NonLazy();
}

// Each step is bound under its own type and under ILoadingStep. The controller's factory collects
// them through ResolveAll, so a step added here reaches the controller without a change there. The
// blocks stand in the order of rising progress values, from 0.30 to 0.99; give a new step a value
// between those of its neighbours, or the bar would move backwards.
void LoadingSceneInstaller::BindLoadingSteps(Container& container) {
    using namespace Core::Loading;
    // Bundles the references a profile request works with. The lambda captures nothing and
    // resolves from the container passed to it, so defining it here does not yet require any of
    // these services to be available.
    auto profileServices = [](Container& c) {
        return ProfileRequestStep::Services{*c.Resolve<ClientApi::ApiRequestQueue>(),
                                            *c.Resolve<ClientApi::UserProfileClientApi>(),
                                            *c.Resolve<Models::UserProfileModel>(),
                                            *c.Resolve<ConfigsData::ConfigurationProvider>(),
                                            *c.Resolve<TitleData::TitleDataProvider>(),
                                            *c.Resolve<Core::Services::ITimeProvider>(),
                                            *c.Resolve<engine::SignalBus>()};
    };
    // Transient means that each resolve makes a new step. Resolving PrewarmStep by its own type
    // therefore gives a different object from the one the controller holds, so don't use that to
    // look at the running step's state. The same goes for the steps below.
    container.BindInterfacesAndSelfTo<PrewarmStep, ILoadingStep>()
        .FromFactory([](Container& c) {
            return std::make_shared<PrewarmStep>(*c.Resolve<engine::SignalBus>(), *c.Resolve<Models::UserProfileModel>(),
                                                 PrewarmProgress);
        })
        .AsTransient();
    container.BindInterfacesAndSelfTo<LoadConfigurationsStep, ILoadingStep>()
        .FromFactory([](Container& c) {
            return std::make_shared<LoadConfigurationsStep>(*c.Resolve<ConfigsData::ConfigurationProvider>(),
                                                            *c.Resolve<engine::SignalBus>(),
                                                            LoadConfigurationsProgress);
        })
        .AsTransient();
    container.BindInterfacesAndSelfTo<LoginStep, ILoadingStep>()
        .FromFactory([](Container& c) {
            // Login asks for the concrete ServerTimeProvider, while the profile services ask for
            // ITimeProvider. The time service must therefore be bound under both types, or one of
            // the two steps cannot be made.
            return std::make_shared<LoginStep>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<ClientApi::LoginClientApi>(),
                *c.Resolve<Core::Services::ServerTimeProvider>(), *c.Resolve<Core::Services::IGuidGenerator>(),
                *c.Resolve<Handlers::CreateUserHandler>(), *c.Resolve<Core::GameStateProvider>(),
                *c.Resolve<engine::IPreferences>(), LoginProgress);
        })
        .AsTransient();
    // The helper is captured by copy because the factory runs after this function has returned; a
    // captured reference to the local lambda would dangle by then.
    container.BindInterfacesAndSelfTo<LoadUserProfileStep, ILoadingStep>()
        .FromFactory([profileServices](Container& c) {
            return std::make_shared<LoadUserProfileStep>(
                profileServices(c), *c.Resolve<Services::Localization::ILocalizationService>(),
                *c.Resolve<Handlers::LocalLoadHandler>(), *c.Resolve<Game::Map::IFieldConfiguration>(),
                *c.Resolve<Core::Services::IGuidGenerator>(), LoadUserProfileProgress);
        })
        .AsTransient();
    container.BindInterfacesAndSelfTo<LoadQuestsStep, ILoadingStep>()
        .FromFactory([](Container& c) {
            return std::make_shared<LoadQuestsStep>(*c.Resolve<ClientApi::QuestsClientApi>(),
                                                    *c.Resolve<Models::UserProfileModel>(), LoadQuestsProgress);
        })
        .AsTransient();
    // The store and daily tasks steps receive only the writer interface of their data, so
    // replacing the service behind it needs no change here as long as the interface stays bound.
    container.BindInterfacesAndSelfTo<LoadStoreStep, ILoadingStep>()
        .FromFactory([](Container& c) {
            return std::make_shared<LoadStoreStep>(*c.Resolve<ClientApi::StoreClientApi>(),
                                                   *c.Resolve<Services::Store::IStoreDataWriter>(), LoadStoreProgress);
        })
        .AsTransient();
    container.BindInterfacesAndSelfTo<LoadDailyTasksStep, ILoadingStep>()
        .FromFactory([](Container& c) {
            return std::make_shared<LoadDailyTasksStep>(*c.Resolve<ClientApi::DailyTasksClientApi>(),
                                                        *c.Resolve<Services::DailyTask::IDailyTasksDataWriter>(),
                                                        LoadDailyTasksProgress);
        })
        .AsTransient();
    container.BindInterfacesAndSelfTo<LoadScenesStep, ILoadingStep>()
        .FromFactory([](Container& c) {
            return std::make_shared<LoadScenesStep>(*c.Resolve<Core::Scenes::SceneLoader>(), LoadScenesProgress);
        })
        .AsTransient();
    // Loading the scenes and activating the map are two steps, with values 0.80 and 0.99. No step
    // reaches 1.0: the full bar is left to LoadingSceneInitializer, which shows it once the steps
    // are complete.
    container.BindInterfacesAndSelfTo<ActivateMapSceneStep, ILoadingStep>()
        .FromFactory([](Container& c) {
            return std::make_shared<ActivateMapSceneStep>(*c.Resolve<Core::Scenes::SceneLoader>(),
                                                          *c.Resolve<engine::SignalBus>(), ActivateMapSceneProgress);
        })
        .AsTransient();
}

void LoadingSceneInstaller::InstallBindings(engine::SceneBuildContext& scene) {
    BindLoadingSteps(scene.container);
    // The tween manager is resolved on the spot, not in a factory, because the bar needs it at
    // construction. It must already be available to this container when the installer runs.
    auto screen = Core::Loading::BuildLoadingScreen(scene.views, *scene.container.Resolve<engine::TweenManager>());
    // The decorator is created by the view code and bound as a finished instance, so its members
    // are handed over by hand here. This comes before the binding so that whoever resolves the
    // decorator gets it with its signal bus and scene loader set.
    screen.Windows.InjectMembers(scene.container);
    scene.container.BindInterfacesAndSelfTo<Core::Loading::LoadingScreenWindowsDecorator>().FromInstance(
        SceneComponent(screen.Windows));
    // A single instance matters here: the initializer must subscribe to the same controller that
    // runs the steps, and a second controller would also bring a second set of transient steps.
    scene.container.BindInterfacesAndSelfTo<Core::Loading::LoadingController>()
        .FromFactory([](Container& c) {
            // The controller gets raw pointers that own nothing. The decorator lives in the scene,
            // and NetworkStatus is optional: where it isn't bound, TryResolve gives an empty
            // pointer and the controller receives null.
            return std::make_shared<Core::Loading::LoadingController>(
                c.ResolveAll<Core::Loading::ILoadingStep>(), c.Resolve<Core::Loading::LoadingScreenWindowsDecorator>().get(),
                c.TryResolve<Core::Services::NetworkStatus>().get());
        })
        .AsSingle();
    scene.container.Bind<Core::Loading::LoadingBarWidget>().FromInstance(SceneComponent(screen.Bar));
    // Creating this object starts the whole chain: it resolves the controller, whose factory in
    // turn creates the nine loading steps. All their services must be resolvable at that moment,
    // although the bindings above were made without checking them.
    scene.container.BindInterfacesTo<Core::Loading::LoadingSceneInitializer>()
        .FromFactory([](Container& c) {
            return std::make_shared<Core::Loading::LoadingSceneInitializer>(
                *c.Resolve<Core::Loading::LoadingBarWidget>(), *c.Resolve<Core::Loading::LoadingController>(),
                *c.Resolve<engine::SignalBus>(), *c.Resolve<Core::Scenes::SceneLoader>());
        })
        .NonLazy();
}

void UiSceneInstaller::InstallBindings(engine::SceneBuildContext& scene) {
    // The window manager with its layers and the window requests; the interface's factories and
    // the HUD join here.
    auto templates = scene.container.Resolve<engine::TemplateRegistry>();
    // The registry is resolved once and held for the whole function, so the reference passed to
    // the calls below stays valid throughout.
    UI::Windows::RegisterSystemWindowTemplates(*templates);
    RegisterSettingsWindowTemplates(*templates);
    UI::Windows::Chest::RegisterChestWindowTemplate(*templates);
    InstallUiManager(scene.container, scene.views);
    // This call takes the whole scene rather than the container alone, and it works alongside the
    // manager installed just above; the scene carries both window systems.
    UI::Windows::WindowsController::InstallWindowsSystem(scene);  // the older window controller
    UI::Windows::NoAds::InstallNoAdsWindow(scene.container);
    UI::Windows::BindSystemWindowPresenters(scene.container);
    // The windows of this scene show rewards (a new level's, a quest's).
    BindRewardDataProvider(scene.container);
    // For the system, settings and chest windows the template and the presenter are registered by
    // separate calls, the templates at the top and the presenters here. A window added in that
    // style needs both halves.
    BindSettingsWindowPresenters(scene.container);
    UI::Windows::Chest::BindChestWindowPresenter(scene.container);
    // From here on, a window's installation takes the container and the registry in one call, so
    // there is no separate presenter line to keep in step.
    InstallBuyExtraWorkerWindow(scene.container, *templates);
    InstallGoalsWindows(scene.container, *templates);
    Shop::InstallShopWindow(scene.container, *templates);
    // The HUD holds the story quests panel (the map scene starts it with its quests).
    Guidance::Hud::InstallHud(scene.container, *templates, UI::Panels::Quests::BuildStoryQuestsPanel);
    InstallBonusWheelWindow(scene.container, *templates);
    InstallTimerSkipWindow(scene.container, *templates);
    InstallDiscoveriesWindow(scene.container, *templates);
    InstallMidasTouchRulesWindow(scene.container, *templates);
    InstallFireflyAdRewardWindow(scene.container, *templates);
    scene.container.BindInterfacesAndSelfTo<Core::Scenes::UISceneInitializer>()
        .FromFactory([](Container& c) {
            // The callback is kept by the initializer and runs after this factory has returned, so
            // it holds the container's address. The container must outlive the initializer.
            // Opening the HUD is left to this callback, so it doesn't happen while bindings are
            // still being made.
            Container* container = &c;
            return std::make_shared<Core::Scenes::UISceneInitializer>(
                *c.Resolve<Core::Scenes::SceneLoader>(), [container] { Guidance::Hud::OpenHud(*container); });
        })
        .NonLazy();
}

void MapSceneInstaller::InstallBindings(engine::SceneBuildContext& scene) {
    // The camera, the map's views and input, and the map's feature services join here.
    scene.views.CreateRoot("Map");
    // Calls that take the scene can add views as well as bindings, while those that take only the
    // container are limited to bindings and what they resolve from it.
    InstallMapViews(scene);
    BindRewardServices(scene.container);
    InstallDeveloperConsole(scene.container);
    BindMapSceneFieldServices(scene.container);
    InstallDiscoveries(scene.container);
    InstallItemComponents(scene.container);
    InstallGoals(scene.container);
    // The panel's view comes from the interface scene, where the HUD is given its builder; this
    // call covers the map's side of it.
    InstallStoryQuestsPanel(scene);
    InstallQuestFlyItems(scene);
    Tutorial::HardTutorial::InstallHardTutorials(scene);
    Tutorial::SoftTutorial::InstallSoftTutorials(scene);
    Guidance::PointerArrow::InstallPointerArrows(scene);
    InstallMapAds(scene.container);
    Guidance::Hints::InstallHints(scene);
    InstallMidasTouch(scene);
    InstallFireflies(scene);
    Services::Offers::InstallOffers(scene);
    scene.container.BindInterfacesTo<Core::Scenes::MapSceneInitializer>()
        .FromFactory([](Container& c) {
            auto services = FieldStartupServices(c);
            // The flag has to be read before the list is moved into the initializer, since a
            // moved-from list may look empty. With two startup services it is true; with none it
            // is false, and the initializer is told that no saved items are placed.
            const bool placesSavedItems = !services.empty();
            return std::make_shared<Core::Scenes::MapSceneInitializer>(
                *c.Resolve<Core::Scenes::SceneLoader>(), *c.Resolve<engine::SignalBus>(), std::move(services),
                placesSavedItems);
        })
        .NonLazy();
}

// Only builders are stored here; no scene is built yet. The installers have no state, so each
// build uses a fresh temporary one.
void RegisterGameScenes(engine::SceneManager& scenes) {
    scenes.Register(Core::Scenes::kAppTrackingTransparencySceneName,
                    [](engine::SceneBuildContext& scene) { AppTrackingTransparencyInstaller{}.InstallBindings(scene); });
    scenes.Register(Core::Scenes::kSplashSceneName,
                    [](engine::SceneBuildContext& scene) { SplashSceneInstaller{}.InstallBindings(scene); });
    // The name comes from the same function that SceneLoader uses when loading by type, so the two
    // cannot drift apart. The first two scenes have no SceneType in that function and use shared
    // name constants instead.
    scenes.Register(Core::Scenes::SceneLoader::GetSceneNameByType(Core::Scenes::SceneType::Loading),
                    [](engine::SceneBuildContext& scene) { LoadingSceneInstaller{}.InstallBindings(scene); });
    scenes.Register(Core::Scenes::SceneLoader::GetSceneNameByType(Core::Scenes::SceneType::Ui),
                    [](engine::SceneBuildContext& scene) { UiSceneInstaller{}.InstallBindings(scene); });
    scenes.Register(Core::Scenes::SceneLoader::GetSceneNameByType(Core::Scenes::SceneType::Map),
                    [](engine::SceneBuildContext& scene) { MapSceneInstaller{}.InstallBindings(scene); });
}

}  // namespace Installers
