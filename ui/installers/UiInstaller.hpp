#pragma once
// Bindings of the window manager for the UI scene.
//
// InstallUiCore: takes IViewManagerConfiguration and IViewConfiguration from the container; when
// either is missing it logs "Could not find binding for IViewManagerConfiguration." (or
// "... IViewConfiguration.") and binds nothing. Otherwise it binds, each as a single and in this
// order: IPresenterFactory (ContainerPresenterFactory), IViewManagerFactory
// (ContainerViewManagerFactory), IViewFactory (ContainerViewFactory), and UiManager under its own
// type and IUiManager (initialized by the container when the scene starts).
//
// InstallUiManager: everything the UI scene needs around the manager, in this order:
// IViewManagerConfiguration (unless bound already: the default templates, registered in the
// template registry when missing), IViewConfiguration (UI::ViewConfiguration over the template
// registry), ViewContainerProxy (self and IViewContainer), IUiCameraUtility, InstallUiCore, then
// UISignalsHandler (non-lazy, under its hooks only).
// Needs from the container: engine::TemplateRegistry, engine::SignalBus,
// ConfigsData::ConfigurationProvider, Game::Map::IItemsModelsCollection, Models::TutorialDataModel.
// Presenters are bound with Core::Ui::Factories::BindPresenter<T>.

namespace engine {
class TemplateRegistry;
class ViewTree;
namespace di {
class Container;
}
}  // namespace engine

namespace Installers {

// The default template paths of the window manager's own objects.
inline constexpr const char* kViewContainerTemplate = "Prefabs/UI/ViewContainer";
inline constexpr const char* kViewLayerTemplate = "Prefabs/UI/ViewLayer";
inline constexpr const char* kWaitingScreenTemplate = "Prefabs/UI/WaitingScreen";

// Registers the three default templates that the registry does not hold yet: a screen-space
// canvas with the ViewContainer, a full-size layer, and a full-size dimming waiting screen that
// takes all pointer input.
void RegisterViewManagerTemplates(engine::TemplateRegistry& templates);

void InstallUiCore(engine::di::Container& container, engine::ViewTree& sceneViews);
void InstallUiManager(engine::di::Container& container, engine::ViewTree& sceneViews);

}  // namespace Installers
