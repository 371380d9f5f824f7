#pragma once
// A reusable base for a handler that shows a window for a signal type: it subscribes ShowWindow
// to TSignal when constructed, and Dispose unsubscribes it. OnDispose is a hook for derived
// handlers; Dispose does not call it.

#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/signals/SignalBus.hpp"

namespace UI::Windows {

template <typename TSignal>
class WindowShowSignalHandler : public engine::di::IDisposable {
public:
    explicit WindowShowSignalHandler(engine::SignalBus& signalBus)
        : SignalBus(signalBus),
          connection_(signalBus.Connect<TSignal>([this](const TSignal& signal) { ShowWindow(signal); })) {}

    void Dispose() override { connection_.Disconnect(); }

    bool IsSubscribed() const { return connection_.Connected(); }

protected:
    virtual void ShowWindow(const TSignal& signal) = 0;
    virtual void OnDispose() {}

    engine::SignalBus& SignalBus;

private:
    engine::ScopedConnection connection_;
};

}  // namespace UI::Windows
