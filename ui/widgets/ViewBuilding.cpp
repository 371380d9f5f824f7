/*
 * Builds view trees in code, from single objects up to a whole window frame. Child() makes and
 * places an object, Panel() and Label() give it a picture or a text, and BuildWindowFrame() joins
 * these into a full-size background, a panel with a title and an optional close button. The
 * references and pointers handed back lead to parts of the tree under the given parent, so they
 * are of use only while those objects exist.
 */
#include "ui/widgets/ViewBuilding.hpp"

#include "ui/handlers/ClickSignalDispatcher.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/widgets/SharedWidgets.hpp"

namespace UI::Widget::Build {

engine::ViewObject& Child(engine::ViewObject& parent, const std::string& name, engine::Vector2 position,
                          engine::Vector2 size) {
    engine::ViewObject& child = parent.CreateChild(name);
    engine::RectTransform& rect = child.EnsureRectTransform();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return child;
}

void FullSize(engine::ViewObject& object) {
    engine::RectTransform& rect = object.EnsureRectTransform();
    // With the anchors on opposite corners of the parent, sizeDelta counts as a difference from
    // the parent's size, so zero fills it exactly.
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    rect.anchoredPosition = {0.0f, 0.0f};
}

engine::ui::Image& Panel(engine::ViewObject& object, engine::Color color, const std::string& sprite) {
    auto& image = object.AddComponent<engine::ui::Image>();
    image.color = color;
    image.sprite = sprite;
    return image;
}

engine::ui::Text& Label(engine::ViewObject& parent, const std::string& name, engine::Vector2 position,
                        engine::Vector2 size, const std::string& key, bool localized, float fontSize) {
    engine::ViewObject& object = Child(parent, name, position, size);
    auto& text = object.AddComponent<engine::ui::Text>();
    text.SetFontSize(fontSize);
    if (localized) {
        // The component has no service yet, so the key is also written as the visible text. It
        // stays until InjectMembers() or LocalizeTexts() brings the translations.
        object.AddComponent<LocalizedText>().key = key;
        text.SetText(key);
    } else {
        text.SetText(key);
    }
    return text;
}

engine::ui::Button& ButtonChild(engine::ViewObject& parent, const std::string& name, engine::Vector2 position,
                                engine::Vector2 size, const std::string& labelKey, const std::string& sprite) {
    engine::ViewObject& object = Child(parent, name, position, size);
    Panel(object, engine::Color::White(), sprite);
    auto& button = object.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(button);  // the click sound
    // A label key wins over the "X". The length is tested first because size() - 6 would wrap
    // around for a shorter path; "Sprites/UI/Close" has 16 characters and is compared from index
    // 10.
    if (!labelKey.empty()) {
        Label(object, "Label", {0.0f, 0.0f}, size, labelKey, true, 28.0f);
    } else if (sprite.size() >= 6 && sprite.compare(sprite.size() - 6, 6, "/Close") == 0) {
        Label(object, "Label", {0.0f, 0.0f}, size, "X", false, 28.0f);  // reads as a close button without its picture
    }
    return button;
}

WindowFrameStyle TallWindowFrameStyle(float titleFontSize) {
    WindowFrameStyle style;
    style.dim = {0.0f, 0.0f, 0.0f, 0.55f};
    style.titleFromTop = 60.0f;
    style.titleSize = {520.0f, 70.0f};
    style.titleFontSize = titleFontSize;
    style.closeSize = 64.0f;
    style.closeFromCorner = {45.0f, 55.0f};
    return style;
}

WindowFrame BuildWindowFrame(engine::ViewObject& root, engine::Vector2 size, const std::string& titleKey,
                             const std::string& closeName, const WindowFrameStyle& style) {
    WindowFrame frame;
    FullSize(root);
    engine::ViewObject& background = Child(root, "Background", {}, {});
    FullSize(background);
    Panel(background, style.dim);
    // The background is a button without a handler or click sound; the caller gets it in the frame
    // and decides what a press does.
    frame.background = &background.AddComponent<engine::ui::Button>();
    engine::ViewObject& panel = Child(root, style.panelName, {}, size);
    if (style.panelPicture) Panel(panel, style.panelColor, style.panelSprite);
    // If either side of the style's title size is not positive, both are replaced: a panel 600
    // wide then gets a title of 460 by 60.
    const engine::Vector2 titleSize =
        style.titleSize.x > 0.0f && style.titleSize.y > 0.0f ? style.titleSize : engine::Vector2{size.x - 140.0f, 60.0f};
    // Offsets count from the panel's centre. For a 600 by 800 panel in the tall style the title
    // sits at y = 400 - 60 = 340 and the close button at (300 - 45, 400 - 55) = (255, 345).
    Label(panel, "Title", {0.0f, size.y / 2.0f - style.titleFromTop}, titleSize, titleKey, true, style.titleFontSize);
    frame.panel = &panel;
    // An empty name builds no close button and leaves frame.close as WindowFrame initialises it.
    if (!closeName.empty()) {
        frame.close = &ButtonChild(panel, closeName,
                                   {size.x / 2.0f - style.closeFromCorner.x, size.y / 2.0f - style.closeFromCorner.y},
                                   {style.closeSize, style.closeSize}, {}, "Sprites/UI/Close");
    }
    return frame;
}

}  // namespace UI::Widget::Build
