#pragma once
// The UI root: the component on the window manager's view container. It provides the camera that
// draws the UI, and keeps its hint transforms above everything the window manager creates under
// the same root (on its first frame it moves each to the end of its parent's children).
//
// Services take IViewContainer through ViewContainerProxy (a single of the UI scene); the root
// registers itself in the proxy when the container instantiates it. The proxy watches the root's
// object, so once the root is gone it answers no camera instead of dangling.

#include "engine/core/Vector.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/ViewHandle.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Camera2D;
class ViewObject;
}  // namespace engine

namespace UI::ViewContainer {

// The camera that draws the UI: conversions between the UI's world space and screen pixels.
class IUiCamera {
public:
    virtual ~IUiCamera() = default;
    virtual engine::Vector3 WorldToScreenPoint(engine::Vector3 world) const = 0;
    // `screen.z` is the distance from the camera; it is kept as the world z.
    virtual engine::Vector3 ScreenToWorldPoint(engine::Vector3 screen) const = 0;
};

// A screen-space UI: its world space is the screen in pixels.
class ScreenSpaceUiCamera final : public IUiCamera {
public:
    engine::Vector3 WorldToScreenPoint(engine::Vector3 world) const override { return world; }
    engine::Vector3 ScreenToWorldPoint(engine::Vector3 screen) const override { return screen; }
};

// A UI drawn through an orthographic camera; `screenSize` gives the screen's size in pixels.
class OrthographicUiCamera final : public IUiCamera {
public:
    OrthographicUiCamera(const engine::Camera2D& camera, std::function<engine::Vector2()> screenSize)
        : camera_(camera), screenSize_(std::move(screenSize)) {}
    engine::Vector3 WorldToScreenPoint(engine::Vector3 world) const override;
    engine::Vector3 ScreenToWorldPoint(engine::Vector3 screen) const override;

private:
    const engine::Camera2D& camera_;
    std::function<engine::Vector2()> screenSize_;
};

class IViewContainer {
public:
    virtual ~IViewContainer() = default;
    // The UI camera; null when there is none yet (or any more).
    virtual const IUiCamera* UICamera() const = 0;
};

class ViewContainer;

class ViewContainerProxy final : public IViewContainer {
public:
    const IUiCamera* UICamera() const override;
    // Stores the root it forwards to.
    void Initialize(ViewContainer* viewContainer);
    ViewContainer* Target() const;

private:
    ViewContainer* _viewContainer = nullptr;
    engine::ViewHandle handle_;
};

class ViewContainer final : public engine::Component, public IViewContainer, public ::Core::Ui::IMemberInjected {
public:
    // Set by the template (a screen-space camera by default).
    std::shared_ptr<const IUiCamera> _uiCamera = std::make_shared<ScreenSpaceUiCamera>();
    // Objects that must lie above everything the window manager creates (set by the template).
    std::vector<engine::ViewHandle> _hintTransforms;

    const IUiCamera* UICamera() const override { return _uiCamera.get(); }

    // Resolves ViewContainerProxy and registers itself there.
    void InjectMembers(engine::di::Container& container) override;
    void Construct(ViewContainerProxy& proxy) { proxy.Initialize(this); }

    // Moves each hint transform, in order, to the end of its parent's children.
    void RaiseHintTransforms();

protected:
    void OnCreated() override;

private:
    engine::TaskScope scope_{"ViewContainer"};
};

}  // namespace UI::ViewContainer
