#pragma once
// The view templates of the system windows and the bindings of their presenters.
//
// RegisterSystemWindowTemplates: registers the five templates under their view-table paths
// (skipping any path the registry holds already, so a reloaded UI scene may call it again).
// Each is a dimmed full-screen root holding the window's view, a panel with a title and a
// message (texts by localization key) and the window's buttons.
//
// BindSystemWindowPresenters: binds the makers of the five presenters in a scene's container.
// Needs bound: IUiManager, Core::Scenes::SceneLoader, engine::FrameLoop; optional:
// Core::Services::NetworkStatus. The views take, by member injection: engine::TweenManager
// (retry animation, loading bar), ConfigsData::ConfigurationProvider and
// engine::device::ILinkOpener (store page), Services::Localization::ILocalizationService (texts;
// without it the templates' English texts show).
//
// The Build...Window functions are the templates' builders: each fills an existing object (its
// root) and opens its own build scope, so the loading screen can build its copies with them.

namespace engine {
class TemplateRegistry;
class ViewObject;
namespace di {
class Container;
}
}  // namespace engine

namespace UI::Windows {

inline constexpr const char* kNoInternetWindowTemplate = "Prefabs/Windows/NoInternetWindow/NoInternetWindow";
inline constexpr const char* kNetworkErrorWindowTemplate = "Prefabs/Windows/NetworkErrorWindow/NetworkErrorWindow";
inline constexpr const char* kUpdateRequiredWindowTemplate =
    "Prefabs/Windows/UpdateRequiredWindow/UpdateRequiredWindow";
inline constexpr const char* kQuitGameWindowTemplate = "Prefabs/Windows/QuitGameWindow/QuitGameWindow";
inline constexpr const char* kInGameLoadingWindowTemplate = "Prefabs/Windows/InGameLoadingWindow/InGameLoadingWindow";

void BuildNoInternetWindow(engine::ViewObject& root);
void BuildNetworkErrorWindow(engine::ViewObject& root);
void BuildUpdateRequiredWindow(engine::ViewObject& root);
void BuildQuitGameWindow(engine::ViewObject& root);
void BuildInGameLoadingWindow(engine::ViewObject& root);

void RegisterSystemWindowTemplates(engine::TemplateRegistry& templates);
void BindSystemWindowPresenters(engine::di::Container& container);

}  // namespace UI::Windows
