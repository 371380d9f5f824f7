#include "engine/core/TypeName.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace engine {

const std::string& DemangledNameOf(const char* mangled) {
    // Demangling costs thousands of instructions; each type is demangled once per process. Keyed
    // by the raw name's text: a type seen through another library's type_info finds the same name.
    static std::mutex mutex;
    static std::map<std::string, std::string, std::less<>> names;  // nodes stay put: references last
    std::lock_guard lock(mutex);
    const std::string_view raw = mangled;
    if (auto known = names.find(raw); known != names.end()) return known->second;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string readable = status == 0 && name ? std::string(name.get()) : std::string(raw);
    return names.emplace(std::string(raw), std::move(readable)).first->second;
}

const std::string& DemangledNameOf(const std::type_info& type) { return DemangledNameOf(type.name()); }

std::string DemangledName(const std::type_info& type) { return DemangledNameOf(type.name()); }

}  // namespace engine
