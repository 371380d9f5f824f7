#pragma once
// The view side of a window as the window manager and the presenters see it: the view object it
// sits on, and showing and hiding it (animations included).

#include "engine/tasks/Task.hpp"

namespace engine {
class ViewObject;
}

namespace Core::Ui::Views {

class IView {
public:
    virtual ~IView() = default;

    // The object the view sits on; null once that object is gone or being destroyed.
    virtual engine::ViewObject* GameObject() const = 0;
    virtual engine::Task<void> Open() = 0;
    virtual engine::Task<void> Close() = 0;
};

}  // namespace Core::Ui::Views
