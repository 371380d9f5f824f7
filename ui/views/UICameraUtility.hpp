#pragma once
// Converts between screen points and the UI's world space through the UI camera (for the effects
// that fly rewards to the HUD). Without a camera yet, a point comes back unchanged after an error.

#include "engine/core/Vector.hpp"
#include "ui/views/ViewContainer.hpp"

namespace UI::CameraUtility {

class IUiCameraUtility {
public:
    virtual ~IUiCameraUtility() = default;
    virtual engine::Vector3 UIWorldPositionToScreen(engine::Vector3 uiWorldPosition) const = 0;
    virtual engine::Vector3 ScreenToWorldPointUI(engine::Vector3 screenPoint) const = 0;
};

class UICameraUtility final : public IUiCameraUtility {
public:
    explicit UICameraUtility(const ViewContainer::IViewContainer& viewContainer) : _viewContainer(viewContainer) {}

    engine::Vector3 UIWorldPositionToScreen(engine::Vector3 uiWorldPosition) const override;
    engine::Vector3 ScreenToWorldPointUI(engine::Vector3 screenPoint) const override;

private:
    const ViewContainer::IViewContainer& _viewContainer;
};

}  // namespace UI::CameraUtility
