#pragma once
// A stale-safe reference to a view object: an index into the process-wide slot table and the
// generation of the object that held the slot. Once the object is destroyed (or its destruction
// has been requested) Get() yields null, also when the slot has been reused. Main thread only.

#include <cstdint>

namespace engine {

class ViewObject;

class ViewHandle {
public:
    ViewHandle() = default;

    // The object, or null when it is gone or being destroyed.
    ViewObject* Get() const;
    bool IsAlive() const { return Get() != nullptr; }
    bool IsNull() const { return generation_ == 0; }

    friend bool operator==(const ViewHandle&, const ViewHandle&) = default;

private:
    friend class ViewObject;
    ViewHandle(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}

    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;  // 0: the null handle
};

}  // namespace engine
