#pragma once
// UI graphics: drawn inside a canvas over the object's rect transform (added when a graphic is
// attached). A graphic with `raycastTarget` takes pointer input over its rectangle, hiding what
// lies behind it, whether or not anything handles the event.

#include "engine/view/Color.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/Material.hpp"
#include "engine/view/Texture.hpp"
#include "engine/view/ViewObject.hpp"

#include <memory>
#include <string>

namespace engine::ui {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // The material it draws with (none: the plain UI shader); may be shared between graphics.
    std::shared_ptr<Material> material;

    // The world point lies in the graphic's rectangle.
    bool ContainsWorldPoint(Vector2 world) const;

protected:
    void OnAttach() override { Object().EnsureRectTransform(); }
};

// A sprite (by asset key) stretched over the rectangle; an empty key draws a plain coloured
// rectangle. A `spriteAsset` (a region of a loaded texture) is drawn instead of the key when set.
class Image : public Graphic {
public:
    std::string sprite;
    std::shared_ptr<const Sprite> spriteAsset;
    bool preserveAspect = false;
};

}  // namespace engine::ui
