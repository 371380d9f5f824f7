/*
 * Converts points through the UI camera, forwards camera requests from the proxy to the living UI
 * root, and lifts the hint objects above their siblings. Injection hands the root to the proxy,
 * which keeps a raw pointer with a handle and tests the handle before it gives the pointer out.
 */
#include "ui/views/ViewContainer.hpp"

#include "engine/backend/Camera2D.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/view/ViewObject.hpp"

namespace UI::ViewContainer {
namespace {

engine::Task<void> RaiseOnNextFrame(ViewContainer* container, engine::CancellationToken alive) {
    co_await engine::NextFrame(alive);
    container->RaiseHintTransforms();
}

}  // namespace

engine::Vector3 OrthographicUiCamera::WorldToScreenPoint(engine::Vector3 world) const {
    // An empty size function is replaced by a default size, because calling an empty std::function
    // throws.
    const engine::Vector2 screen = camera_.WorldToScreen({world.x, world.y}, screenSize_ ? screenSize_() : engine::Vector2{});
    return {screen.x, screen.y, world.z};
}

engine::Vector3 OrthographicUiCamera::ScreenToWorldPoint(engine::Vector3 screen) const {
    const engine::Vector2 world = camera_.ScreenToWorld({screen.x, screen.y}, screenSize_ ? screenSize_() : engine::Vector2{});
    return {world.x, world.y, screen.z};
}

void ViewContainerProxy::Initialize(ViewContainer* viewContainer) {
    _viewContainer = viewContainer;
    // Pointer and handle are replaced together, so the handle tested in Target belongs to the
    // stored root.
    handle_ = viewContainer != nullptr ? viewContainer->Object().Handle() : engine::ViewHandle{};
}

ViewContainer* ViewContainerProxy::Target() const { return handle_.IsAlive() ? _viewContainer : nullptr; }

const IUiCamera* ViewContainerProxy::UICamera() const {
    ViewContainer* target = Target();
    return target != nullptr ? target->UICamera() : nullptr;
}

void ViewContainer::InjectMembers(engine::di::Container& container) {
    auto proxy = container.TryResolve<ViewContainerProxy>();
    if (!proxy) {
        engine::log::Error("ViewContainer: no ViewContainerProxy is bound; the UI camera is not offered.");
        return;
    }
    Construct(*proxy);
}

void ViewContainer::OnCreated() {
    // The window manager adds the layers and the waiting screen right after creating the root.
    if (engine::Scheduler::Current() == nullptr) {
        // Without a scheduler no frame can be awaited, so the hints are raised at once.
        RaiseHintTransforms();
        return;
    }
    scope_.Spawn(RaiseOnNextFrame(this, scope_.Token()));
}

void ViewContainer::RaiseHintTransforms() {
    // Order counts: with hints A and B under one parent, A moves last and then B behind it, so B
    // ends on top. Hints whose object is gone are skipped.
    for (const engine::ViewHandle& hint : _hintTransforms) {
        if (engine::ViewObject* object = hint.Get()) object->SetAsLastSibling();
    }
}

}  // namespace UI::ViewContainer
