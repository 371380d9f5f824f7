#pragma once
// The presenter side of a window as the window manager drives it: Initialize, Open and Close,
// each called once and in that order for one showing of the window.

#include "engine/tasks/Task.hpp"

#include <memory>

namespace Core::Ui::Presenters {

class IPresenter {
public:
    virtual ~IPresenter() = default;

    // Prepares the window's content before it is shown.
    virtual engine::Task<void> Initialize() = 0;
    // Shows the view.
    virtual engine::Task<void> Open() = 0;
    // Hides the view and discards it.
    virtual engine::Task<void> Close() = 0;
};

using PresenterPtr = std::shared_ptr<IPresenter>;

}  // namespace Core::Ui::Presenters
