#pragma once
// The HUD in the interface scene: its template, the presenter's bindings, the proxy under
// IHudPresenter, opening it on the HUD layer, and its section of the headless state dump.

#include "guidance/hud/HudView.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {
class TemplateRegistry;
namespace di {
class Container;
}
}  // namespace engine

namespace Guidance::Hud {

inline constexpr const char* kHudViewTemplate = "Prefabs/UI/HudView";

// Registers the HUD template (unless one is registered) and binds the presenter, the proxy
// (HudPresenterProxy as itself and IHudPresenter) and the HUD's requirement gates.
// `storyQuestsPanel` builds the story quests panel inside the HUD (none: an empty place).
void InstallHud(engine::di::Container& container, engine::TemplateRegistry& templates,
                StoryQuestsPanelBuilder storyQuestsPanel = {});
// Opens the HUD on its layer through the window manager.
void OpenHud(engine::di::Container& container);
// Fires a window request for the presenter named `name` or `name` + "Presenter"; false when the
// game has no such presenter.
bool OpenWindowByName(engine::di::Container& container, const std::string& name);

// The HUD's visible elements and its counters' values; null without a HUD.
nlohmann::ordered_json DumpHud(engine::di::Container& container);

}  // namespace Guidance::Hud
