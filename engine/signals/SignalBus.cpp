/*
 * Holds the non-template parts of the signal bus: numbering signal types, ending connections,
 * listing declarations and reporting misuse.
 */
#include "engine/signals/SignalBus.hpp"

#include "engine/core/Log.hpp"

#include <atomic>
#include <cstdlib>

namespace engine {

namespace signals_detail {

std::size_t NextSignalTypeIndex() {
    // Relaxed order is enough, as only the uniqueness of each number matters.
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace signals_detail

void ScopedConnection::Disconnect() {
    if (id_ == 0) return;
    // The id is cleared first, so a second Disconnect reached while RemoveById destroys the
    // handler's captures returns at once.
    const std::uint64_t id = std::exchange(id_, 0);
    if (auto channel = channel_.lock()) channel->RemoveById(id);
    channel_.reset();
}

bool ScopedConnection::Connected() const {
    if (id_ == 0) return false;
    auto channel = channel_.lock();
    return channel && channel->ContainsId(id_);
}

std::vector<SignalDeclarationInfo> SignalBus::Declarations() const {
    std::vector<SignalDeclarationInfo> result;
    result.reserve(order_.size());
    // channels_ is indexed by a process-wide type number and can have empty slots; order_ names
    // only declared ones.
    for (const std::size_t index : order_) {
        const auto& channel = *channels_[index];
        result.push_back({std::type_index(channel.Type()), channel.Name(), channel.OptionalSubscriber()});
    }
    return result;
}

void SignalBus::ThrowUndeclared(const char* operation, const std::type_info& type) {
    throw SignalError(std::string("SignalBus: cannot ") + operation + " " + signals_detail::TypeName(type) +
                      ": the signal is not declared");
}

void SignalBus::WarnNoSubscriber(const std::string& name) {
    log::Warning("SignalBus: fired {} with no subscriber", name);
}

}  // namespace engine
