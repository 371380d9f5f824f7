#pragma once
// Internals of the signal bus: the subscriber list of one signal type. Not for direct use.
//
// Delivery never copies the list. Entries are heap nodes that stay in place while any delivery of
// the type runs: a delivery walks only the entries that existed when it began (later ones are
// appended behind them), skips entries marked removed, and the list drops removed entries once
// the outermost delivery has finished. So a firing allocates nothing, handlers may subscribe and
// unsubscribe (themselves or others) while it runs, and nested firings are safe.

#include "engine/core/TypeName.hpp"

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine::signals_detail {

// A signal type marks itself as a value record with `static constexpr bool IsValueSignal = true;`:
// each handler then receives its own copy. Any other signal is a shared instance for one firing.
template <typename S>
concept ValueSignal = requires {
    { S::IsValueSignal } -> std::convertible_to<bool>;
} && static_cast<bool>(S::IsValueSignal);

// Who subscribed: the subscribing object together with its handler operation (a member-function
// pointer, kept as its bytes and its type so that any member pointer can be compared).
struct HandlerKey {
    const void* owner = nullptr;
    const std::type_info* methodType = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};

    bool operator==(const HandlerKey& other) const {
        return owner == other.owner && methodType != nullptr && other.methodType != nullptr &&
               *methodType == *other.methodType && method == other.method;
    }
};

template <typename Owner, typename Method>
HandlerKey MakeKey(const Owner* owner, Method method) {
    static_assert(std::is_member_function_pointer_v<Method>, "a handler operation is a member function");
    static_assert(sizeof(Method) <= sizeof(HandlerKey::method), "unexpected member-function pointer size");
    HandlerKey key;
    key.owner = static_cast<const void*>(owner);
    key.methodType = &typeid(Method);
    std::memcpy(key.method.data(), &method, sizeof(Method));
    return key;
}

std::size_t NextSignalTypeIndex();

// A small dense number per signal type, the same for every bus.
template <typename S>
std::size_t SignalTypeIndex() {
    static const std::size_t index = NextSignalTypeIndex();
    return index;
}

class ChannelBase {
public:
    explicit ChannelBase(const std::type_info& type) : type_(&type) {}
    virtual ~ChannelBase() = default;
    ChannelBase(const ChannelBase&) = delete;
    ChannelBase& operator=(const ChannelBase&) = delete;

    // The signal type's readable name, worked out when a message first needs it.
    const std::string& Name() const { return DemangledNameOf(*type_); }
    const std::type_info& Type() const { return *type_; }
    bool OptionalSubscriber() const { return optional_; }
    void SetOptionalSubscriber(bool optional) { optional_ = optional; }
    std::size_t SubscriberCount() const { return alive_; }

    virtual bool RemoveById(std::uint64_t id) = 0;
    virtual bool ContainsId(std::uint64_t id) const = 0;

protected:
    std::size_t alive_ = 0;

private:
    const std::type_info* type_;
    bool optional_ = false;
};

template <typename S>
class Channel final : public ChannelBase {
public:
    using Handler = std::function<void(S&)>;

    using ChannelBase::ChannelBase;

    bool Contains(const HandlerKey& key) const { return Find(key) != nullptr; }

    std::uint64_t Add(const HandlerKey* key, Handler handler) {
        auto entry = std::make_unique<Entry>();
        entry->id = nextId_++;
        entry->hasKey = key != nullptr;
        if (key != nullptr) entry->key = *key;
        entry->handler = std::move(handler);
        const std::uint64_t id = entry->id;
        entries_.push_back(std::move(entry));
        ++alive_;
        return id;
    }

    bool RemoveByKey(const HandlerKey& key) { return Remove(Find(key)); }

    bool RemoveById(std::uint64_t id) override {
        for (auto& entry : entries_) {
            if (entry->alive && entry->id == id) return Remove(entry.get());
        }
        return false;
    }

    bool ContainsId(std::uint64_t id) const override {
        for (const auto& entry : entries_) {
            if (entry->alive && entry->id == id) return true;
        }
        return false;
    }

    void Deliver(S& signal) {
        const std::size_t count = entries_.size();
        DeliveryScope scope(*this);
        for (std::size_t i = 0; i < count; ++i) {
            Entry* entry = entries_[i].get();
            if (!entry->alive) continue;
            if constexpr (ValueSignal<S>) {
                S copy = signal;
                entry->handler(copy);
            } else {
                entry->handler(signal);
            }
        }
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        bool alive = true;
        bool hasKey = false;
        HandlerKey key;
        Handler handler;
    };

    // Counts nested deliveries; the last one to end drops the removed entries (also when a
    // handler's exception leaves the delivery).
    class DeliveryScope {
    public:
        explicit DeliveryScope(Channel& channel) : channel_(channel) { ++channel_.depth_; }
        ~DeliveryScope() {
            if (--channel_.depth_ == 0) channel_.Compact();
        }
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;

    private:
        Channel& channel_;
    };

    Entry* Find(const HandlerKey& key) const {
        for (const auto& entry : entries_) {
            if (entry->alive && entry->hasKey && entry->key == key) return entry.get();
        }
        return nullptr;
    }

    bool Remove(Entry* entry) {
        if (entry == nullptr) return false;
        entry->alive = false;
        --alive_;
        dirty_ = true;
        if (depth_ == 0) Compact();
        return true;
    }

    // Removed entries are destroyed only after the list is consistent again: a handler's captures
    // may themselves unsubscribe from this channel when they are destroyed.
    void Compact() {
        if (!dirty_) return;
        std::vector<std::unique_ptr<Entry>> removed;
        auto kept = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->alive) {
                if (kept != it) *kept = std::move(*it);
                ++kept;
            } else {
                removed.push_back(std::move(*it));
            }
        }
        entries_.erase(kept, entries_.end());
        dirty_ = false;
    }

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine::signals_detail
