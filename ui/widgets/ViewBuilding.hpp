#pragma once
// Helpers for view templates built in code: a child with a rectangle at a position and size (in
// the parent's rectangle, centred anchors), a panel image, a text that shows a localization key
// (through LocalizedText) or a plain text, and a button over an image, with an optional label key;
// and the frame every window shares (dimmed background, panel, title, close button).

#include "engine/core/Vector.hpp"
#include "engine/view/Color.hpp"

#include <string>

namespace engine {
class ViewObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace UI::Widget::Build {

engine::ViewObject& Child(engine::ViewObject& parent, const std::string& name, engine::Vector2 position,
                          engine::Vector2 size);
// Stretches the object over its parent's rectangle.
void FullSize(engine::ViewObject& object);
engine::ui::Image& Panel(engine::ViewObject& object, engine::Color color, const std::string& sprite = {});
// A text child; `key` is a localization key when `localized`, else the text itself.
engine::ui::Text& Label(engine::ViewObject& parent, const std::string& name, engine::Vector2 position,
                        engine::Vector2 size, const std::string& key, bool localized = true, float fontSize = 32.0f);
engine::ui::Button& ButtonChild(engine::ViewObject& parent, const std::string& name, engine::Vector2 position,
                                engine::Vector2 size, const std::string& labelKey = {},
                                const std::string& sprite = "Sprites/UI/Button");

// A window's frame: the dimmed full-screen background (a button, so a tap beside the panel can
// close), the panel of `size` at the centre with its title, and a close button in the panel's
// top right corner.
struct WindowFrame {
    engine::ui::Button* background = nullptr;
    engine::ViewObject* panel = nullptr;
    engine::ui::Button* close = nullptr;  // null when built without one
};
// Builds the frame under `root` (stretched over its parent). `closeName` names the close button's
// object; an empty name builds none.
WindowFrame BuildWindowFrame(engine::ViewObject& root, engine::Vector2 size, const std::string& titleKey,
                             const std::string& closeName = "CloseButton");

}  // namespace UI::Widget::Build
