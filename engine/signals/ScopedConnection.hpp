#pragma once
// An RAII subscription to one signal type: destroying (or disconnecting) it removes the handler,
// so a service that owns its connections can never be called after it is gone. A connection that
// outlives its bus does nothing when it ends.

#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace signals_detail {
class ChannelBase;
}

class ScopedConnection {
public:
    ScopedConnection() = default;
    ~ScopedConnection() { Disconnect(); }

    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    ScopedConnection(ScopedConnection&& other) noexcept
        : channel_(std::move(other.channel_)), id_(std::exchange(other.id_, 0)) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            channel_ = std::move(other.channel_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }

    // Removes the handler now. Safe to call more than once and during a delivery (the handler is
    // then skipped if its turn has not come yet).
    void Disconnect();

    // True while the handler is subscribed and its bus is alive.
    bool Connected() const;

private:
    friend class SignalBus;
    ScopedConnection(std::weak_ptr<signals_detail::ChannelBase> channel, std::uint64_t id)
        : channel_(std::move(channel)), id_(id) {}

    std::weak_ptr<signals_detail::ChannelBase> channel_;
    std::uint64_t id_ = 0;
};

}  // namespace engine
