#pragma once
// Readable type names for messages ("app::SceneLoader" rather than "N3app11SceneLoaderE").

#include <string>
#include <typeinfo>

namespace engine {

// The demangled name of a type; the raw name if demangling fails.
std::string DemangledName(const std::type_info& type);

template <typename T>
std::string TypeName() {
    return DemangledName(typeid(T));
}

}  // namespace engine
