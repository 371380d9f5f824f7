#pragma once
// A multicast event: listeners are called in the order they subscribed. A listener may subscribe
// or unsubscribe others (or itself) while the event is being raised: removed listeners whose turn
// has not come are skipped, added ones wait for the next raise. A listener that throws is logged
// and the raise goes on with the next one, so one faulty listener never silences the others.

#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// Logs a listener's exception (what() of a std::exception, else a note that it was something else).
void LogListenerFailure(std::string_view what) noexcept;
}  // namespace detail

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Subscribe(Handler handler) {
        const Id id = nextId_++;
        if (raising_ > 0) {
            pending_.push_back({id, std::move(handler)});
        } else {
            handlers_.push_back({id, std::move(handler)});
        }
        return id;
    }

    // Returns false when no listener has this id.
    bool Unsubscribe(Id id) {
        for (auto* list : {&handlers_, &pending_}) {
            for (auto& entry : *list) {
                if (entry.id == id) {
                    entry.id = 0;
                    dirty_ = true;
                    if (raising_ == 0) Compact();
                    return true;
                }
            }
        }
        return false;
    }

    bool Empty() const {
        for (const auto& entry : handlers_) {
            if (entry.id != 0) return false;
        }
        for (const auto& entry : pending_) {
            if (entry.id != 0) return false;
        }
        return true;
    }

    void Raise(Args... args) {
        ++raising_;
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            if (handlers_[i].id == 0) continue;
            try {
                handlers_[i].handler(args...);
            } catch (const std::exception& e) {
                detail::LogListenerFailure(e.what());
            } catch (...) {
                detail::LogListenerFailure({});
            }
        }
        --raising_;
        if (raising_ == 0) Compact();
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };

    void Compact() {
        if (!dirty_ && pending_.empty()) return;
        std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
        for (auto& entry : pending_) {
            if (entry.id != 0) handlers_.push_back(std::move(entry));
        }
        pending_.clear();
        dirty_ = false;
    }

    std::vector<Entry> handlers_;
    std::vector<Entry> pending_;
    Id nextId_ = 1;
    int raising_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
