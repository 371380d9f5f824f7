#pragma once
// The typed signal bus: one event type per signal, delivered synchronously on the calling thread
// to the handlers in the order they subscribed.
//
//   bus.DeclareSignal<LocationPurchasedSignal>();                     // required: warns when unheard
//   bus.DeclareSignal<ButtonClickSignal>().OptionalSubscriber();      // optional: silent when unheard
//
//   bus.Subscribe<MapCellClickSignal>(this, &Service::OnCellClick);   // handler takes the signal...
//   bus.Subscribe<StartLoadingSignal>(this, &Service::OnStartLoading);// ...or takes nothing
//   bus.TryUnsubscribe<MapCellClickSignal>(this, &Service::OnCellClick);
//
//   engine::ScopedConnection c = bus.Connect<ButtonClickSignal>([&] { ++clicks; });
//
//   bus.Fire(MapCellClickSignal{cell});
//
// Rules:
// - A subscription is identified by the subscribing object together with its member function;
//   subscribing the same pair twice is an error, and the same pair unsubscribes it. `Connect`
//   makes an anonymous subscription owned by the returned connection.
// - A handler takes `S&`, `const S&`, `S`, or nothing.
// - Class signals: every handler of one firing gets the same instance, so a change made by one
//   handler is seen by the later ones (and by the firer, when it fired a non-const lvalue). A signal
//   with `static constexpr bool IsValueSignal = true;` is a value record: each handler gets a copy.
// - A firing delivers to the handlers subscribed when it began: a handler removed meanwhile whose
//   turn has not come is not called, one added meanwhile waits for the next firing. Handlers may
//   fire further signals; those are delivered at once, inside the outer delivery.
// - A handler's exception leaves Fire; the handlers after it are not called for that firing.
// - Firing a declared signal that nobody subscribes to is a no-op; for a signal declared without
//   the optional-subscriber flag it also logs one warning
//   ("SignalBus: fired <type> with no subscriber").
// - Using a type that was never declared, declaring one twice, subscribing a pair twice and
//   `Unsubscribe` of a pair that is not subscribed throw `engine::SignalError` naming the type.
// - Main thread only; nothing is locked. A firing does not allocate.

#include "engine/signals/ScopedConnection.hpp"
#include "engine/signals/SignalChannel.hpp"
#include "engine/signals/SignalError.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// One declared signal type, as the bus reports it.
struct SignalDeclarationInfo {
    std::type_index Type;
    std::string Name;
    bool OptionalSubscriber = false;
};

class SignalBus {
public:
    // Returned by DeclareSignal to set the declaration's flag.
    class Declaration {
    public:
        // Firing with no subscriber stays silent (no warning).
        Declaration& OptionalSubscriber(bool optional = true) {
            channel_->SetOptionalSubscriber(optional);
            return *this;
        }

    private:
        friend class SignalBus;
        explicit Declaration(signals_detail::ChannelBase* channel) : channel_(channel) {}
        signals_detail::ChannelBase* channel_;
    };

    SignalBus() = default;
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;

    // --- declarations ---------------------------------------------------------------------------

    template <typename S>
    Declaration DeclareSignal() {
        static_assert(std::is_same_v<S, std::remove_cvref_t<S>>, "declare the plain signal type");
        const std::size_t index = signals_detail::SignalTypeIndex<S>();
        if (index < channels_.size() && channels_[index]) {
            throw SignalError("SignalBus: " + channels_[index]->Name() + " is declared twice");
        }
        if (index >= channels_.size()) channels_.resize(index + 1);
        channels_[index] =
            std::make_shared<signals_detail::Channel<S>>(typeid(S));
        order_.push_back(index);
        return Declaration(channels_[index].get());
    }

    template <typename S>
    bool IsDeclared() const {
        return FindChannel<S>() != nullptr;
    }

    // Throws SignalError when S is not declared.
    template <typename S>
    bool IsOptionalSubscriber() const {
        return Require<S>("inspect").OptionalSubscriber();
    }

    // Every declaration, in declaration order.
    std::vector<SignalDeclarationInfo> Declarations() const;

    // --- firing ---------------------------------------------------------------------------------

    // The handlers share (and may change) the firer's instance.
    template <typename S>
    void Fire(S& signal) {
        using Plain = std::remove_const_t<S>;
        if constexpr (std::is_const_v<S>) {
            Plain copy = signal;
            Deliver(copy);
        } else {
            Deliver(signal);
        }
    }
    template <typename S>
    void Fire(const S& signal) {
        S copy = signal;
        Deliver(copy);
    }
    template <typename S>
        requires(!std::is_reference_v<S>)
    void Fire(S&& signal) {
        S local = std::move(signal);
        Deliver(local);
    }

    // --- subscriptions --------------------------------------------------------------------------

    template <typename S, typename Owner, typename Method>
    void Subscribe(Owner* owner, Method method) {
        auto& channel = Require<S>("subscribe to");
        const auto key = signals_detail::MakeKey(owner, method);
        if (channel.Contains(key)) {
            throw SignalError("SignalBus: the handler is already subscribed to " + channel.Name());
        }
        channel.Add(&key, Bind<S>(owner, method));
    }

    // Throws SignalError when the pair is not subscribed.
    template <typename S, typename Owner, typename Method>
    void Unsubscribe(Owner* owner, Method method) {
        auto& channel = Require<S>("unsubscribe from");
        if (!channel.RemoveByKey(signals_detail::MakeKey(owner, method))) {
            throw SignalError("SignalBus: the handler is not subscribed to " + channel.Name());
        }
    }

    // Lenient form: returns false when the pair is not subscribed (or S is not declared).
    template <typename S, typename Owner, typename Method>
    bool TryUnsubscribe(Owner* owner, Method method) {
        auto* channel = FindChannel<S>();
        return channel != nullptr && channel->RemoveByKey(signals_detail::MakeKey(owner, method));
    }

    // An anonymous subscription owned by the returned connection. `handler` takes the signal
    // (`S&`, `const S&`, `S`) or nothing.
    template <typename S, typename F>
    [[nodiscard]] ScopedConnection Connect(F&& handler) {
        auto& channel = Require<S>("connect to");
        const std::uint64_t id = channel.Add(nullptr, Wrap<S>(std::forward<F>(handler)));
        return ScopedConnection(channels_[signals_detail::SignalTypeIndex<S>()], id);
    }

    // Handlers currently subscribed to S (0 when S is not declared).
    template <typename S>
    std::size_t SubscriberCount() const {
        const auto* channel = FindChannel<S>();
        return channel == nullptr ? 0 : channel->SubscriberCount();
    }

private:
    template <typename S>
    void Deliver(S& signal) {
        auto& channel = Require<S>("fire");
        if (channel.SubscriberCount() == 0) {
            if (!channel.OptionalSubscriber()) WarnNoSubscriber(channel.Name());
            return;
        }
        channel.Deliver(signal);
    }

    template <typename S>
    signals_detail::Channel<S>* FindChannel() const {
        const std::size_t index = signals_detail::SignalTypeIndex<S>();
        if (index >= channels_.size() || !channels_[index]) return nullptr;
        return static_cast<signals_detail::Channel<S>*>(channels_[index].get());
    }

    template <typename S>
    signals_detail::Channel<S>& Require(const char* operation) const {
        auto* channel = FindChannel<S>();
        if (channel == nullptr) ThrowUndeclared(operation, typeid(S));
        return *channel;
    }

    template <typename S, typename F>
    static typename signals_detail::Channel<S>::Handler Wrap(F&& handler) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_invocable_v<Fn&, S&>) {
            return [fn = Fn(std::forward<F>(handler))](S& signal) mutable { std::invoke(fn, signal); };
        } else {
            static_assert(std::is_invocable_v<Fn&>, "a signal handler takes the signal or nothing");
            return [fn = Fn(std::forward<F>(handler))](S&) mutable { std::invoke(fn); };
        }
    }

    template <typename S, typename Owner, typename Method>
    static typename signals_detail::Channel<S>::Handler Bind(Owner* owner, Method method) {
        if constexpr (std::is_invocable_v<Method, Owner*, S&>) {
            return [owner, method](S& signal) { std::invoke(method, owner, signal); };
        } else {
            static_assert(std::is_invocable_v<Method, Owner*>, "a signal handler takes the signal or nothing");
            return [owner, method](S&) { std::invoke(method, owner); };
        }
    }

    [[noreturn]] static void ThrowUndeclared(const char* operation, const std::type_info& type);
    static void WarnNoSubscriber(const std::string& name);

    std::vector<std::shared_ptr<signals_detail::ChannelBase>> channels_;  // by signal type index
    std::vector<std::size_t> order_;                                      // declaration order
};

}  // namespace engine
