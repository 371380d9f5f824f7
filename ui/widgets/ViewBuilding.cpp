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
    if (!labelKey.empty()) Label(object, "Label", {0.0f, 0.0f}, size, labelKey, true, 28.0f);
    return button;
}

}  // namespace UI::Widget::Build
