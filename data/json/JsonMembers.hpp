#pragma once
// Lenient member reads for backend documents that are matched by exact member name: an absent
// or null member keeps the value it had; a member of the wrong kind throws (nlohmann's
// exception, or std::runtime_error for a value that is not an object or a bad date).

#include "app/time/DateTime.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace Data::Json::Members {

// The member, or null when absent or null.
inline const nlohmann::json* Find(const nlohmann::json& j, const char* name) {
    if (!j.is_object()) throw std::runtime_error("expected a JSON object");
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return nullptr;
    return &*it;
}

template <typename T>
void Read(const nlohmann::json& j, const char* name, T& value) {
    if (const nlohmann::json* member = Find(j, name)) value = member->get<T>();
}

inline Core::DateTime ParseDate(const nlohmann::json& text) {
    auto parsed = Core::DateTime::Parse(text.get<std::string>());
    if (!parsed) throw std::runtime_error("not an ISO 8601 date-time: " + text.get<std::string>());
    return *parsed;
}

inline void ReadDate(const nlohmann::json& j, const char* name, Core::DateTime& value) {
    if (const nlohmann::json* member = Find(j, name)) value = ParseDate(*member);
}

inline void ReadDate(const nlohmann::json& j, const char* name, std::optional<Core::DateTime>& value) {
    if (const nlohmann::json* member = Find(j, name)) value = ParseDate(*member);
}

}  // namespace Data::Json::Members
