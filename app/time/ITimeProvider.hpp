#pragma once
// The one source of game time: the backend's clock, extrapolated on the device.

#include "app/time/DateTime.hpp"

namespace Core::Services {

class ITimeProvider {
public:
    virtual ~ITimeProvider() = default;
    // The current server-corrected UTC date-time.
    virtual DateTime CurrentTime() const = 0;
};

}  // namespace Core::Services
