/*
 * Registers fallback templates and binds the window manager together with its factories, view
 * container, camera utility and signal handler. InstallUiManager is the full route: it provides
 * both configurations first and then calls InstallUiCore, which binds nothing unless it can
 * resolve them. Most bindings are factories that run after the installer has returned, so what
 * they capture must live at least that long.
 */
#include "ui/installers/UiInstaller.hpp"

#include "data/config/ConfigurationProvider.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "ui/configuration/ViewConfiguration.hpp"
#include "ui/handlers/UISignalsHandler.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/manager/UiManager.hpp"
#include "ui/manager/ViewManagerConfiguration.hpp"
#include "ui/views/UICameraUtility.hpp"
#include "ui/views/ViewContainer.hpp"

#include <memory>

namespace Installers {
namespace {

using engine::di::Container;
namespace Configurations = Core::Ui::Configurations;
namespace Factories = Core::Ui::Factories;

// Stretches the object over its parent. The anchors sit on the parent's opposite corners, so a
// size delta of zero means no difference in size: under a 1920 by 1080 parent the object is 1920
// by 1080 too.
void FullSize(engine::ViewObject& object) {
    engine::RectTransform& rect = object.EnsureRectTransform();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    rect.anchoredPosition = {0.0f, 0.0f};
}

void RegisterIfMissing(engine::TemplateRegistry& templates, const char* path, engine::ViewTemplate::Builder builder) {
    // A template already registered under the path stays and the builder is dropped. A custom
    // template registered earlier therefore wins, and calling the registration twice changes
    // nothing.
    if (!templates.Contains(path)) templates.Register(path, std::move(builder));
}

}  // namespace

void RegisterViewManagerTemplates(engine::TemplateRegistry& templates) {
    RegisterIfMissing(templates, kViewContainerTemplate, [](engine::ViewObject& root) {
        root.AddComponent<engine::ui::Canvas>();
        FullSize(root);
        root.AddComponent<UI::ViewContainer::ViewContainer>();
    });
    RegisterIfMissing(templates, kViewLayerTemplate, [](engine::ViewObject& root) { FullSize(root); });
    RegisterIfMissing(templates, kWaitingScreenTemplate, [](engine::ViewObject& root) {
        FullSize(root);
        auto& dim = root.AddComponent<engine::ui::Image>();
        // Black at an alpha of 0.35 leaves 65 percent of what lies behind: a white pixel of 1.0
        // shows as 0.65.
        dim.color = engine::Color{0.0f, 0.0f, 0.0f, 0.35f};
        dim.raycastTarget = true;
    });
}

void InstallUiCore(Container& container, engine::ViewTree& sceneViews) {
    // Resolved only as a check; the factories below resolve their configuration again when they
    // run. Both checks stand before the first Bind, so a failed one leaves no half-made set of
    // bindings.
    const auto managerConfiguration = container.TryResolve<Configurations::IViewManagerConfiguration>();
    if (!managerConfiguration) {
        engine::log::Error("Could not find binding for IViewManagerConfiguration.");
        return;
    }
    const auto viewConfiguration = container.TryResolve<Configurations::IViewConfiguration>();
    if (!viewConfiguration) {
        engine::log::Error("Could not find binding for IViewConfiguration.");
        return;
    }
    // The lambdas keep this address, so the scene's tree must still exist whenever one of the
    // factories is first resolved.
    engine::ViewTree* views = &sceneViews;
    container.Bind<Factories::IPresenterFactory>().To<Factories::ContainerPresenterFactory>().FromFactory(
        [](Container& c) { return std::make_shared<Factories::ContainerPresenterFactory>(c); });
    container.Bind<Factories::IViewManagerFactory>().To<Factories::ContainerViewManagerFactory>().FromFactory(
        [views](Container& c) {
            return std::make_shared<Factories::ContainerViewManagerFactory>(
                c, *c.Resolve<Configurations::IViewManagerConfiguration>(), *views);
        });
    container.Bind<Factories::IViewFactory>().To<Factories::ContainerViewFactory>().FromFactory([views](Container& c) {
        return std::make_shared<Factories::ContainerViewFactory>(c, *c.Resolve<Configurations::IViewConfiguration>(),
                                                                 *views);
    });
    // Creating the manager resolves the three factories bound above and hands them over as
    // pointers, not as references like the configurations.
    container.BindInterfacesAndSelfTo<Core::Ui::Manager::UiManager, Core::Ui::Manager::IUiManager>().FromFactory(
        [](Container& c) {
            return std::make_shared<Core::Ui::Manager::UiManager>(c.Resolve<Factories::IPresenterFactory>(),
                                                                  c.Resolve<Factories::IViewManagerFactory>(),
                                                                  c.Resolve<Factories::IViewFactory>());
        });
}

void InstallUiManager(Container& container, engine::ViewTree& sceneViews) {
    // A configuration bound beforehand is kept as it is, and in that case the default templates
    // are not registered either.
    if (!container.TryResolve<Configurations::IViewManagerConfiguration>()) {
        auto templates = container.Resolve<engine::TemplateRegistry>();
        RegisterViewManagerTemplates(*templates);
        // The three templates are looked up now and not on first use, so the registration above
        // has to be finished by this point.
        container.Bind<Configurations::IViewManagerConfiguration>().FromInstance(
            std::make_shared<Configurations::ViewManagerConfiguration>(templates->Find(kViewContainerTemplate),
                                                                        templates->Find(kViewLayerTemplate),
                                                                        templates->Find(kWaitingScreenTemplate)));
    }
    // Has to be bound before InstallUiCore, which gives up without it. Unlike the manager
    // configuration, it is bound without asking whether one exists.
    container.Bind<Configurations::IViewConfiguration>().To<UI::ViewConfiguration>().FromFactory([](Container& c) {
        return std::make_shared<UI::ViewConfiguration>(*c.Resolve<engine::TemplateRegistry>());
    });
    container.BindInterfacesAndSelfTo<UI::ViewContainer::ViewContainerProxy, UI::ViewContainer::IViewContainer>();
    container.Bind<UI::CameraUtility::IUiCameraUtility>().To<UI::CameraUtility::UICameraUtility>().FromFactory(
        [](Container& c) {
            // Built on the proxy's concrete type, so it depends on the self binding above and not
            // just on the one for IViewContainer.
            return std::make_shared<UI::CameraUtility::UICameraUtility>(
                *c.Resolve<UI::ViewContainer::ViewContainerProxy>());
        });
    InstallUiCore(container, sceneViews);
    container.BindInterfacesTo<UI::UISignalsHandler>()
        .FromFactory([](Container& c) {
            // The handler stores plain references to all five objects and owns none of them, so
            // they have to outlive it.
            return std::make_shared<UI::UISignalsHandler>(
                *c.Resolve<Core::Ui::Manager::IUiManager>(), *c.Resolve<engine::SignalBus>(),
                *c.Resolve<ConfigsData::ConfigurationProvider>(), *c.Resolve<Game::Map::IItemsModelsCollection>(),
                *c.Resolve<Models::TutorialDataModel>());
        })
        .NonLazy();
}

}  // namespace Installers
