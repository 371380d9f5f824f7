#pragma once
// Helpers for view templates built in code: a child with a rectangle at a position and size (in
// the parent's rectangle, centred anchors), a panel image, a text that shows a localization key
// (through LocalizedText) or a plain text, and a button over an image, with an optional label key.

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

}  // namespace UI::Widget::Build
