/*
 * Swaps two optional sprites by switching their view objects on and off, and raises both click
 * events after the swap, so a handler finds the button already in its normal look.
 */
#include "ui/widgets/WorldButton.hpp"

#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"

namespace Helpers {

void ColliderButtonPresenter::Show(engine::SpriteRenderer* sprite, bool shown) {
    if (sprite != nullptr) sprite->Object().SetActive(shown);
}

void ColliderButtonPresenter::OnPointerDown(engine::PointerEventData&) {
    Show(m_pressedSprite, true);
    Show(m_normalSprite, false);
}

void ColliderButtonPresenter::OnPointerUp(engine::PointerEventData& data) {
    Show(m_pressedSprite, false);
    Show(m_normalSprite, true);
    m_event.Raise();
    m_onClick.Raise(data);
}

}  // namespace Helpers
