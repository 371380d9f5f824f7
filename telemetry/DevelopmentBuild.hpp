#pragma once
// Whether this is a development build (the MERGE_DEVELOPMENT CMake option). Only development
// builds carry the developer console, its actions and the debug analytics log. Only the sources
// that read the flag are compiled with it; the constant has internal linkage for that reason.

namespace Telemetry {

#ifdef MERGE_DEVELOPMENT_BUILD
constexpr bool kDevelopmentBuild = true;
#else
constexpr bool kDevelopmentBuild = false;
#endif

}  // namespace Telemetry
