#pragma once
// The presenter base: one presenter serves one showing of its window. It keeps its view (as
// TView) and its model (as TModel); a view or model of another type is kept as empty, and the
// first step that needs it then fails and is logged. None of Initialize, Open and Close lets a
// failure out: each logs it with its prefix and ends normally.
//
//   Initialize: OnInitialize()
//   Open:       view Open (animation included), then OnViewOpened()
//   Close:      view Close (animation included), OnViewClosed(), then the view object is destroyed;
//               a failing step skips the rest, so the object then stays.
//
// The view is watched through its object's handle: once the object is destroyed from elsewhere
// View() is null and is never dereferenced.

#include "engine/core/Log.hpp"
#include "engine/core/TypeName.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/view/ViewHandle.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/presenters/IModel.hpp"
#include "ui/presenters/IPresenter.hpp"
#include "ui/presenters/IView.hpp"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace Core::Ui::Presenters {

namespace presenter_detail {
// "message\n at Type" for a failure caught in a presenter.
inline void LogFailure(const char* prefix, const std::exception_ptr& error, const std::string& where) {
    std::string message = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    engine::log::Error("{}{}\n at {}", prefix, message, where);
}
}  // namespace presenter_detail

template <typename TView, typename TModel = Models::IModel>
class BasePresenter : public IPresenter {
public:
    BasePresenter(Views::IView* view, Models::ModelPtr model)
        : view_(dynamic_cast<TView*>(view)), model_(std::dynamic_pointer_cast<TModel>(std::move(model))) {
        if (view_ != nullptr) {
            if (engine::ViewObject* object = view_->GameObject()) viewHandle_ = object->Handle();
        }
    }

    // The view, or null when it had another type or its object is gone.
    TView* View() const { return viewHandle_.IsAlive() ? view_ : nullptr; }
    // The model, or null when there was none or it had another type.
    const std::shared_ptr<TModel>& Model() const { return model_; }

    engine::Task<void> Initialize() override {
        std::exception_ptr failure;
        try {
            engine::Task<void> prepare = OnInitialize();
            co_await prepare;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) presenter_detail::LogFailure("BasePresenter.Initialize: Could not initialize ", failure, PresenterName());
    }

    engine::Task<void> Open() override {
        std::exception_ptr failure;
        try {
            TView* view = RequireView();
            engine::Task<void> open = view->Open();
            co_await open;
            OnViewOpened();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) presenter_detail::LogFailure("BasePresenter.Open: Could not open ", failure, PresenterName());
    }

    engine::Task<void> Close() override {
        std::exception_ptr failure;
        try {
            TView* view = RequireView();
            engine::Task<void> close = view->Close();
            co_await close;
            OnViewClosed();
            if (TView* still = View()) {
                if (engine::ViewObject* object = still->GameObject()) object->Destroy();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) presenter_detail::LogFailure("BasePresenter.Close: Could not close ", failure, PresenterName());
    }

protected:
    virtual void OnViewOpened() {}
    virtual void OnViewClosed() {}
    virtual engine::Task<void> OnInitialize() { return engine::CompletedTask(); }

    std::string PresenterName() const { return engine::DemangledName(typeid(*this)); }

private:
    TView* RequireView() const {
        TView* view = View();
        if (view == nullptr) throw std::runtime_error("the presenter has no view of its type");
        return view;
    }

    TView* view_;
    std::shared_ptr<TModel> model_;
    engine::ViewHandle viewHandle_;
};

}  // namespace Core::Ui::Presenters
