#pragma once
// Lenient member reads for backend documents that are matched by exact member name: an absent
// or null member keeps the value it had; a member of the wrong kind throws (nlohmann's
// exception, or std::runtime_error for a value that is not an object, a bad date or a number
// the member cannot hold).

#include "app/time/DateTime.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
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

// A number read into T, refused when T cannot hold it (the library's own conversion would cast
// out of range, which is undefined).
template <typename T>
T Checked(const nlohmann::json& v) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (v.is_number_unsigned()) {
            if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                throw std::runtime_error("number out of range: " + v.dump());
        } else if (v.is_number_integer()) {
            const auto i = v.get<std::int64_t>();
            if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                throw std::runtime_error("number out of range: " + v.dump());
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) && d <= static_cast<double>(std::numeric_limits<T>::max())))
                throw std::runtime_error("number out of range: " + v.dump());
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (v.is_number()) {
            const double d = v.get<double>();
            if (!(d >= -static_cast<double>(std::numeric_limits<T>::max()) && d <= static_cast<double>(std::numeric_limits<T>::max())))
                throw std::runtime_error("number out of range: " + v.dump());
        }
    }
    return v.get<T>();
}

template <typename T>
concept NumberMap = requires { typename T::mapped_type; } && std::is_arithmetic_v<typename T::mapped_type>;
template <typename T>
concept NumberList = !NumberMap<T> && !std::is_same_v<T, std::string> && requires(T& list) {
    typename T::value_type;
    list.push_back(std::declval<typename T::value_type>());
} && std::is_arithmetic_v<typename T::value_type>;

template <typename T>
void Read(const nlohmann::json& j, const char* name, T& value) {
    const nlohmann::json* member = Find(j, name);
    if (!member) return;
    if constexpr (std::is_arithmetic_v<T>) {
        value = Checked<T>(*member);
    } else if constexpr (NumberList<T>) {
        if (!member->is_array()) throw std::runtime_error(std::string(name) + ": expected a list");
        T list;
        for (const auto& entry : *member) list.push_back(Checked<typename T::value_type>(entry));
        value = std::move(list);
    } else if constexpr (NumberMap<T>) {
        if (!member->is_object()) throw std::runtime_error(std::string(name) + ": expected an object");
        T map;
        for (const auto& [key, entry] : member->items()) map[key] = Checked<typename T::mapped_type>(entry);
        value = std::move(map);
    } else {
        value = member->get<T>();
    }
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
