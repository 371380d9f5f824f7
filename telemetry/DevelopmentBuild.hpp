#pragma once
// Whether this is a development build (the MERGE_DEVELOPMENT CMake option). Only development
// builds carry the developer console, its actions and the debug analytics log.

namespace Telemetry {

#ifdef MERGE_DEVELOPMENT_BUILD
inline constexpr bool kDevelopmentBuild = true;
#else
inline constexpr bool kDevelopmentBuild = false;
#endif

}  // namespace Telemetry
