#pragma once
// The view base: a component on the root of a window's view object. When its object is created
// from the template it deactivates the object, looks up the IViewAnimation on the same object
// and calls OnAwake. Open activates the object and plays the open animation with input off,
// switching input on once the animation ran to completion (a failed or cancelled animation leaves
// the view without input). Close plays the close animation with input off; the presenter destroys
// the object afterwards. Views override SetViewInteractable to switch their buttons.

#include "engine/tasks/Task.hpp"
#include "engine/view/Component.hpp"
#include "ui/presenters/IView.hpp"
#include "ui/presenters/ViewAnimation.hpp"

namespace Core::Ui::Views {

class BaseView : public engine::Component, public IView {
public:
    engine::ViewObject* GameObject() const override;
    engine::Task<void> Open() override;
    engine::Task<void> Close() override;

    Animations::IViewAnimation* Animation() const { return _animation; }

protected:
    void OnCreated() override;
    virtual void OnAwake() {}
    virtual void SetViewInteractable(bool isInteractable) { (void)isInteractable; }

private:
    Animations::IViewAnimation* _animation = nullptr;
};

}  // namespace Core::Ui::Views
