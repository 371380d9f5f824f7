#pragma once
// A button: `onClick` is raised for a left-button or touch click (press and release on it, no
// drag between) while it is interactable, enabled and no canvas group above it switches input
// off. It needs a raycast-target graphic on its object or below it to be hit.

#include "engine/core/Event.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/view/Component.hpp"

namespace engine::ui {

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    Event<> onClick;
    bool interactable = true;

    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    // Clicks it as a tap would (tutorials, tests); does nothing when not interactable.
    void Click();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnDisabled() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace engine::ui
