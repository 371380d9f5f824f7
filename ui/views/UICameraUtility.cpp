/*
 * Both conversions ask the container for its camera on each call and keep no copy, so a camera
 * that appears or goes away later needs no notice here.
 */
#include "ui/views/UICameraUtility.hpp"

#include "engine/core/Log.hpp"

namespace UI::CameraUtility {

engine::Vector3 UICameraUtility::UIWorldPositionToScreen(engine::Vector3 uiWorldPosition) const {
    const ViewContainer::IUiCamera* camera = _viewContainer.UICamera();
    if (camera == nullptr) {
        engine::log::Error("UICameraUtility: there is no UI camera yet.");
        return uiWorldPosition;
    }
    return camera->WorldToScreenPoint(uiWorldPosition);
}

engine::Vector3 UICameraUtility::ScreenToWorldPointUI(engine::Vector3 screenPoint) const {
    const ViewContainer::IUiCamera* camera = _viewContainer.UICamera();
    // The fallback is still a screen point, and only the log tells it from a converted one.
    if (camera == nullptr) {
        engine::log::Error("UICameraUtility: there is no UI camera yet.");
        return screenPoint;
    }
    return camera->ScreenToWorldPoint(screenPoint);
}

}  // namespace UI::CameraUtility
