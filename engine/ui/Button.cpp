/*
 * Turns left-button pointer events into a pressed flag and, through Click, into `onClick`, testing
 * interactability afresh at the press and again at the click.
 */
#include "engine/ui/Button.hpp"

#include "engine/ui/CanvasGroup.hpp"
#include "engine/view/ViewObject.hpp"

namespace engine::ui {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableInHierarchy(Object());
}

void Button::Click() {
    if (IsInteractable()) onClick.Raise();
}

void Button::OnPointerDown(PointerEventData& data) {
    if (data.button == MouseButton::Left && IsInteractable()) pressed_ = true;
}

// Clears the flag without testing IsInteractable, so a button switched off during a press does not
// stay pressed.
void Button::OnPointerUp(PointerEventData& data) {
    if (data.button == MouseButton::Left) pressed_ = false;
}

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != MouseButton::Left) return;
    Click();
}

}  // namespace engine::ui
