/*
 * Writes a vector as an ordered object and reads one back member by member, ignoring members with
 * other names.
 */
#include "app/infrastructure/Vector2JsonConverter.hpp"

#include "engine/core/Log.hpp"

namespace Core {

nlohmann::ordered_json Vector2JsonConverter::Write(const engine::Vector2& value) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["x"] = value.x;
    out["y"] = value.y;
    return out;
}

std::optional<engine::Vector2> Vector2JsonConverter::Read(const nlohmann::json& value) {
    if (!value.is_object()) {
        engine::log::Error("Vector2JsonConverter: expected an object with \"x\" and \"y\", got {}",
                           value.type_name());
        return std::nullopt;
    }
    engine::Vector2 result;
    // Each name is paired with the component it fills, so both go through the same checks: {"y":
    // 2} gives (0, 2), while {"x": 1, "y": "2"} gives none, although x was already read. A null
    // member is not a number either.
    for (auto [name, target] : {std::pair{"x", &result.x}, std::pair{"y", &result.y}}) {
        const auto it = value.find(name);
        if (it == value.end()) continue;
        if (!it->is_number()) {
            engine::log::Error("Vector2JsonConverter: member \"{}\" is not a number", name);
            return std::nullopt;
        }
        *target = it->get<float>();
    }
    return result;
}

}  // namespace Core
