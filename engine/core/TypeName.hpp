#pragma once
// Readable type names for messages ("app::SceneLoader" rather than "N3app11SceneLoaderE").

#include <cstdint>
#include <cstring>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

// The demangled name of a type; the raw name if demangling fails.
std::string DemangledName(const std::type_info& type);
// The same, kept for the rest of the process; also from a type's mangled name (`type_info::name`).
const std::string& DemangledNameOf(const std::type_info& type);
const std::string& DemangledNameOf(const char* mangled);

// A hash of a type for the tables keyed by it. `std::hash<std::type_index>` hashes every byte of
// the mangled name; this takes its length and sixteen-odd bytes from its start, middle and end.
// Equal types have equal names, in the program and in a library it opens alike, so they hash
// alike; names that differ only elsewhere share a bucket and are told apart by comparison.
struct TypeIndexHash {
    std::size_t operator()(std::type_index type) const noexcept {
        const char* name = type.name();
        const std::size_t length = std::strlen(name);
        const std::size_t take = length < 8 ? length : 8;
        std::uint64_t head = 0, middle = 0, tail = 0;
        std::memcpy(&head, name, take);
        std::memcpy(&middle, name + (length - take) / 2, take);
        std::memcpy(&tail, name + length - take, take);
        std::uint64_t mixed = head * 0x9e3779b97f4a7c15ull ^ middle * 0xc2b2ae3d27d4eb4full ^ tail ^ length;
        mixed ^= mixed >> 31;
        mixed *= 0xbf58476d1ce4e5b9ull;
        return static_cast<std::size_t>(mixed ^ (mixed >> 29));
    }
};

template <typename T>
std::string TypeName() {
    return DemangledName(typeid(T));
}

}  // namespace engine
