#pragma once
// Readable type names for messages ("app::SceneLoader" rather than "N3app11SceneLoaderE").

#include <string>
#include <typeinfo>

namespace engine {

// The demangled name of a type; the raw name if demangling fails.
std::string DemangledName(const std::type_info& type);
// The same, kept for the rest of the process; also from a type's mangled name (`type_info::name`).
const std::string& DemangledNameOf(const std::type_info& type);
const std::string& DemangledNameOf(const char* mangled);

template <typename T>
std::string TypeName() {
    return DemangledName(typeid(T));
}

}  // namespace engine
