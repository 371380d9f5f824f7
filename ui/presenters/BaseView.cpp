/*
 * Shows and hides a window's view around the animation looked up at creation. A failed open
 * animation is absorbed by ContinueWithCurrentContext, so Open still ends normally, while a
 * failing close animation throws on to whoever awaits Close.
 */
#include "ui/presenters/BaseView.hpp"

#include "engine/view/ViewObject.hpp"
#include "ui/presenters/TaskExtension.hpp"

#include <stdexcept>
#include <utility>

namespace Core::Ui::Views {

engine::ViewObject* BaseView::GameObject() const {
    engine::ViewObject& object = Object();
    return object.IsDestroyed() ? nullptr : &object;
}

void BaseView::OnCreated() {
    Object().SetActive(false);
    _animation = Object().GetComponent<Animations::IViewAnimation>();
    OnAwake();
}

engine::Task<void> BaseView::Open() {
    engine::ViewObject* object = GameObject();
    if (object == nullptr) throw std::runtime_error("the view object is gone");
    object->SetActive(true);
    // With no animation the view is open at once and SetViewInteractable is not called, so input
    // stays as the view left it.
    if (_animation == nullptr) co_return;

    SetViewInteractable(false);
    const engine::ViewHandle handle = object->Handle();
    BaseView* self = this;
    engine::Task<void> animation = _animation->OpenAnimation();
    engine::Task<void> continued = Extensions::TaskExtension::ContinueWithCurrentContext(
        std::move(animation), [handle, self] {
            // This may run a frame after the animation, when the view can already be destroyed, so
            // the handle is tested before self is touched.
            if (handle.IsAlive()) self->SetViewInteractable(true);
        });
    co_await continued;
}

engine::Task<void> BaseView::Close() {
    if (GameObject() == nullptr || _animation == nullptr) co_return;
    SetViewInteractable(false);
    engine::Task<void> animation = _animation->CloseAnimation();
    co_await animation;
}

}  // namespace Core::Ui::Views
