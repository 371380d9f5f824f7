/*
 * Holds the shared pieces that events are made of and pass through. Parameters is a small list
 * searched linearly by name, ValueText turns one of its values into text, and EventBuffer keeps
 * whole events until FlushEvents hands them to a destination.
 */
#include "telemetry/analytics/AnalyticsCore.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace Torvane::Analytics::Core {

Parameters::Parameters(std::initializer_list<Entry> entries) {
    // Going through Set means a repeated name keeps its first position and takes the last value.
    for (const auto& [name, value] : entries) Set(name, value);
}

void Parameters::Set(const std::string& name, ParameterValue value) {
    for (auto& entry : entries_) {
        if (entry.first == name) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(name, std::move(value));
}

// The pointer refers into the vector, so a later Set that adds an entry can invalidate it.
const ParameterValue* Parameters::Find(const std::string& name) const {
    for (const auto& entry : entries_) {
        if (entry.first == name) return &entry.second;
    }
    return nullptr;
}

const char* ItemTypeName(Models::Locations::ItemType type) {
    using Models::Locations::ItemType;
    switch (type) {
        case ItemType::Building: return "Building";
        case ItemType::Chest: return "Chest";
        case ItemType::Character: return "Character";
        case ItemType::Obstacle: return "Obstacle";
        case ItemType::Quest: return "Quest";
        case ItemType::Collectable: return "Collectable";
        case ItemType::Progression: return "Progression";
        case ItemType::Default: return "Default";
    }
    // Reached just for a number cast to the enumeration that matches no member.
    return "Default";
}

std::string ValueText(const ParameterValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) return v;
            else if constexpr (std::is_same_v<V, Models::Locations::ItemType>) return ItemTypeName(v);
            else return fmt::format("{}", v);
        },
        value);
}

bool AnalyticsPlacement::Contain(const std::string& eventName) const {
    return std::find(names_.begin(), names_.end(), eventName) != names_.end();
}

void EventBuffer::Add(std::string eventName, Parameters parameters) {
    if (buffer_.size() >= kMaxEvents) {
        buffer_.pop_front();
        // The flag is not reset by a flush or ClearBuffer, so a buffer warns once in its lifetime.
        if (!warned_) {
            warned_ = true;
            engine::log::Warning("EventBuffer: more than {} events held; the oldest are dropped", kMaxEvents);
        }
    }
    buffer_.push_back(HolderItem{std::move(eventName), std::move(parameters)});
}

void EventBuffer::FlushEvents(IAnalytics& destination) {
    // The destination must be ready beforehand: if its Track put the event back into this buffer,
    // the loop would not end.
    while (!buffer_.empty()) {
        HolderItem item = buffer_.front();
        destination.Track(item.EventName, item.Params);
        buffer_.pop_front();
    }
}

}  // namespace Torvane::Analytics::Core
