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
// How a frame looks; the defaults are the settings window's.
struct WindowFrameStyle {
    engine::Color dim{0.0f, 0.0f, 0.0f, 0.5f};
    engine::Color panelColor{0.96f, 0.92f, 0.84f, 1.0f};
    std::string panelSprite = "Sprites/UI/WindowPanel";
    bool panelPicture = true;  // false: the panel is a bare object holding the title (and close button)
    std::string panelName = "Panel";
    float titleFromTop = 50.0f;   // the title's centre below the panel's top edge
    engine::Vector2 titleSize{};  // zero: the panel's width less 140, 60 high
    float titleFontSize = 40.0f;
    float closeSize = 50.0f;
    engine::Vector2 closeFromCorner{30.0f, 30.0f};  // the close button's centre from the panel's top right corner
};
// The frame of the tall list windows (daily tasks, characters' quests): a darker dim, a larger
// title and close button.
WindowFrameStyle TallWindowFrameStyle(float titleFontSize);
// Builds the frame under `root` (stretched over its parent). `closeName` names the close button's
// object; an empty name builds none.
WindowFrame BuildWindowFrame(engine::ViewObject& root, engine::Vector2 size, const std::string& titleKey,
                             const std::string& closeName = "CloseButton", const WindowFrameStyle& style = {});

}  // namespace UI::Widget::Build
