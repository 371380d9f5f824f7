#pragma once
// Cooperative cancellation. A CancellationSource owns the "cancel" switch; the tokens it hands out
// observe it. A default-constructed token belongs to no source and is never cancelled. Callbacks
// registered on a token run once, on the thread that cancels (the main thread), in registration
// order; a registration is an RAII object, so an owner that goes away is never called.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Thrown into a coroutine whose wait was cancelled.
class OperationCanceledError : public std::exception {
public:
    const char* what() const noexcept override { return "operation canceled"; }
};

namespace tasks_detail {

struct CancellationState {
    struct Callback {
        std::uint64_t id = 0;
        std::function<void()> fn;
        bool removed = false;
    };

    bool cancelled = false;
    bool disposed = false;
    int delivering = 0;  // > 0 while callbacks run
    std::uint64_t nextId = 1;
    std::vector<Callback> callbacks;

    void Remove(std::uint64_t id);
    void Compact();
};

}  // namespace tasks_detail

// Keeps a callback registered on a token; ending it (destruction or Dispose) unregisters it.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    ~CancellationRegistration() { Dispose(); }

    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    CancellationRegistration(CancellationRegistration&& other) noexcept
        : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept {
        if (this != &other) {
            Dispose();
            state_ = std::move(other.state_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }

    // Unregisters the callback (it is skipped if a cancellation is delivering right now).
    void Dispose();
    bool IsRegistered() const;

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<tasks_detail::CancellationState> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}

    std::weak_ptr<tasks_detail::CancellationState> state_;
    std::uint64_t id_ = 0;
};

class CancellationToken {
public:
    // The token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return state_ && state_->cancelled; }
    // False for the default token (and for a token whose source was disposed uncancelled).
    bool CanBeCanceled() const { return state_ && (state_->cancelled || !state_->disposed); }
    // Throws OperationCanceledError when cancellation was requested.
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceledError();
    }

    // Runs `callback` when the token is cancelled; at once (and an empty registration comes back)
    // when it already is. A token that can never be cancelled keeps nothing.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

    friend bool operator==(const CancellationToken& a, const CancellationToken& b) {
        return a.state_ == b.state_;
    }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<tasks_detail::CancellationState> state)
        : state_(std::move(state)) {}

    std::shared_ptr<tasks_detail::CancellationState> state_;
};

class CancellationSource {
public:
    CancellationSource();
    ~CancellationSource() = default;  // dropping a source does not cancel its tokens

    CancellationSource(const CancellationSource&) = delete;
    CancellationSource& operator=(const CancellationSource&) = delete;
    CancellationSource(CancellationSource&&) noexcept = default;
    CancellationSource& operator=(CancellationSource&&) noexcept = default;

    // Marks every token cancelled and runs the registered callbacks once, in registration order.
    // A second call does nothing; a call after Dispose is refused with a warning.
    void Cancel();
    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_ && state_->cancelled; }

    // Drops the registered callbacks; tokens keep their current state for good.
    void Dispose();
    bool IsDisposed() const { return !state_ || state_->disposed; }

private:
    std::shared_ptr<tasks_detail::CancellationState> state_;
};

}  // namespace engine
