#pragma once
// The base of every window presenter: it announces its window on the signal bus, with its own
// class as the type: WindowOpenSignal after the open animation, CloseWindowSignal after the close
// animation and before the view object is destroyed. The bus is injected as a member when the
// presenter factory builds the presenter. Windows override OnWindowOpened / OnWindowClosed.

#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "ui/presenters/BasePresenter.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <memory>
#include <typeindex>
#include <typeinfo>

namespace UI::Windows {

template <typename TView, typename TModel = ::Core::Ui::Models::IModel>
class BaseWindowPresenter : public ::Core::Ui::Presenters::BasePresenter<TView, TModel>,
                            public ::Core::Ui::IMemberInjected {
    using Base = ::Core::Ui::Presenters::BasePresenter<TView, TModel>;

public:
    using Base::Base;

    void InjectMembers(engine::di::Container& container) override {
        _signalBus = container.TryResolve<engine::SignalBus>();
        if (!_signalBus) engine::log::Error("BaseWindowPresenter: no signal bus for {}", this->PresenterName());
    }

    engine::SignalBus* SignalBus() const { return _signalBus.get(); }

protected:
    void OnViewOpened() override {
        Base::OnViewOpened();
        if (_signalBus) _signalBus->Fire(Signals::UI::WindowOpenSignal{std::type_index(typeid(*this))});
        OnWindowOpened();
    }

    void OnViewClosed() override {
        Base::OnViewClosed();
        if (_signalBus) _signalBus->Fire(Signals::UI::CloseWindowSignal{std::type_index(typeid(*this))});
        OnWindowClosed();
    }

    virtual void OnWindowClosed() {}
    virtual void OnWindowOpened() {}

private:
    std::shared_ptr<engine::SignalBus> _signalBus;
};

}  // namespace UI::Windows
