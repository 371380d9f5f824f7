/*
 * Carries out cancellation over one shared state, held strongly by sources and tokens and weakly
 * by registrations. Register appends a callback under a fresh id, Cancel sets the flag and runs
 * the callbacks in order, and disposing a registration withdraws its callback by that id. Entries
 * are first marked removed and then erased by Compact, which waits until no delivery is running.
 * Nothing here locks, so a state must be used from one thread at a time.
 */
#include "engine/tasks/Cancellation.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>

namespace engine {

namespace tasks_detail {

void CancellationState::Remove(std::uint64_t id) {
    for (auto& callback : callbacks) {
        if (callback.id == id && !callback.removed) {
            // The function object may be running right now (a callback that unregisters
            // itself): it is destroyed only once no delivery is in progress.
            callback.removed = true;
            break;
        }
    }
    Compact();
}

// Erasing during a delivery would shift the entries under Cancel's index and skip some, so Cancel
// calls this again when its loop ends.
void CancellationState::Compact() {
    if (delivering > 0) return;
    std::erase_if(callbacks, [](const Callback& c) { return c.removed; });
}

}  // namespace tasks_detail

void CancellationRegistration::Dispose() {
    // Ids start at 1, so 0 marks an empty or already disposed registration.
    if (id_ == 0) return;
    if (auto state = state_.lock()) state->Remove(id_);
    state_.reset();
    id_ = 0;
}

bool CancellationRegistration::IsRegistered() const {
    if (id_ == 0) return false;
    auto state = state_.lock();
    if (!state || state->cancelled) return false;
    return std::any_of(state->callbacks.begin(), state->callbacks.end(),
                       [this](const auto& c) { return c.id == id_ && !c.removed; });
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!callback) {
        log::Error("Cancellation: an empty callback cannot be registered.");
        return {};
    }
    if (!state_) return {};
    // Tested before disposed, so a token cancelled before its source was disposed still runs the
    // callback at once. An exception from it reaches the caller here, whereas Cancel logs it.
    if (state_->cancelled) {
        callback();
        return {};
    }
    if (state_->disposed) return {};
    const std::uint64_t id = state_->nextId++;
    state_->callbacks.push_back({id, std::move(callback), false});
    return CancellationRegistration(state_, id);
}

CancellationSource::CancellationSource()
    : state_(std::make_shared<tasks_detail::CancellationState>()) {}

void CancellationSource::Cancel() {
    if (!state_) {
        log::Warning("CancellationSource: Cancel on a moved-from source ignored.");
        return;
    }
    if (state_->disposed) {
        log::Warning("CancellationSource: Cancel after Dispose ignored.");
        return;
    }
    if (state_->cancelled) return;
    // Set before any callback runs: a nested Cancel then returns early, and a nested Register
    // calls its callback directly instead of appending it.
    state_->cancelled = true;
    // Keep the state alive even if a callback destroys this source.
    auto state = state_;
    ++state->delivering;
    // Index-based: callbacks may register or unregister others while this runs.
    for (std::size_t i = 0; i < state->callbacks.size(); ++i) {
        if (state->callbacks[i].removed) continue;
        state->callbacks[i].removed = true;  // each runs once
        auto fn = std::move(state->callbacks[i].fn);
        try {
            fn();
        } catch (const std::exception& e) {
            log::Error("CancellationSource: a cancellation callback failed: {}", e.what());
        } catch (...) {
            log::Error("CancellationSource: a cancellation callback failed.");
        }
    }
    --state->delivering;
    state->Compact();
}

void CancellationSource::Dispose() {
    if (!state_ || state_->disposed) return;
    state_->disposed = true;
    // When a callback disposes the source in mid-delivery, these marks make Cancel's loop skip the
    // callbacks that are left.
    for (auto& callback : state_->callbacks) callback.removed = true;
    state_->Compact();
}

}  // namespace engine
