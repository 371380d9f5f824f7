#pragma once
// The 2D-vector form of backend documents: an object with the float members "x" and "y", in
// that order. The backend client's serializer uses it for every vector inside a document.

#include "engine/core/Vector.hpp"

#include <nlohmann/json.hpp>

#include <optional>

namespace Core {

class Vector2JsonConverter {
public:
    static nlohmann::ordered_json Write(const engine::Vector2& value);
    // The value must be an object; a member that is absent reads as 0, one that is not a number
    // makes the whole value unreadable (logged, none returned).
    static std::optional<engine::Vector2> Read(const nlohmann::json& value);
};

}  // namespace Core
