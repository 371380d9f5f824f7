#pragma once
// A button for sprites in the game world (an object with a hit area on the map): pressed, it shows
// its pressed sprite instead of the normal one; released, the normal one again, and then the click
// is announced, first on m_event and then on OnClick() with the pointer event. A release counts as
// a click wherever the pointer was let go.

#include "engine/core/Event.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/view/Component.hpp"

namespace engine {
class SpriteRenderer;
}

namespace Helpers {

class ColliderButtonPresenter : public engine::Component,
                                public engine::IPointerDownHandler,
                                public engine::IPointerUpHandler {
public:
    engine::SpriteRenderer* m_normalSprite = nullptr;
    engine::SpriteRenderer* m_pressedSprite = nullptr;
    engine::Event<> m_event;

    // Every click, with its pointer event.
    engine::Event<const engine::PointerEventData&>& OnClick() { return m_onClick; }

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

private:
    static void Show(engine::SpriteRenderer* sprite, bool shown);

    engine::Event<const engine::PointerEventData&> m_onClick;
};

}  // namespace Helpers
