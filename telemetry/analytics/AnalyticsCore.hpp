#pragma once
// The analytics core: the event parameter map, the destination interface, the fan-out service's
// interface, the common-parameter source, placements, and the in-memory event buffer each
// buffering destination owns.
//
// A parameter map keeps its entries in insertion order (destinations write them in that order);
// setting a name that is present replaces its value in place.

#include "data/ItemType.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Torvane::Analytics::Core {

using ParameterValue =
    std::variant<std::string, std::int32_t, std::int64_t, float, double, Models::Locations::ItemType>;

class Parameters {
public:
    using Entry = std::pair<std::string, ParameterValue>;

    Parameters() = default;
    Parameters(std::initializer_list<Entry> entries);

    // Adds the entry, or replaces the value of the entry with that name.
    void Set(const std::string& name, ParameterValue value);
    const ParameterValue* Find(const std::string& name) const;
    bool Empty() const { return entries_.empty(); }
    std::size_t Size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

// The enumeration member's name ("Building"), for text conversions.
const char* ItemTypeName(Models::Locations::ItemType type);
// The value's own text form: numbers as decimal text, an enumeration as its member name.
std::string ValueText(const ParameterValue& value);

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void Initialize() = 0;
    void Track(const std::string& eventName) { Track(eventName, Parameters{}); }
    virtual void Track(const std::string& eventName, Parameters parameters) = 0;
    // The destination's name in logs.
    virtual const char* Name() const = 0;
};

class IAnalyticsService : public IAnalytics {};

class IParametersProvider {
public:
    virtual ~IParametersProvider() = default;
    virtual Parameters GetParameters(const std::string& eventName) = 0;
};

// Exact, case-sensitive membership of event names.
class AnalyticsPlacement {
public:
    explicit AnalyticsPlacement(std::vector<std::string> names) : names_(std::move(names)) {}
    bool Contain(const std::string& eventName) const;

private:
    std::vector<std::string> names_;
};

struct HolderItem {
    std::string EventName;
    Parameters Params;
};

// Events held by a destination until its service is ready. Bounded: beyond kMaxEvents the oldest
// is dropped (one warning per buffer), so a service that never comes up cannot grow memory.
class EventBuffer {
public:
    static constexpr std::size_t kMaxEvents = 1000;

    void Add(std::string eventName, Parameters parameters);
    void ClearBuffer() { buffer_.clear(); }
    std::size_t Size() const { return buffer_.size(); }
    // Re-tracks the held events on `destination` in their order; each leaves the buffer once it
    // has been delivered, so an event that throws stays (with those after it) and none is sent
    // twice.
    void FlushEvents(IAnalytics& destination);

private:
    std::deque<HolderItem> buffer_;
    bool warned_ = false;
};

}  // namespace Torvane::Analytics::Core
