#pragma once
// Materials: a shader name with named float and colour properties, as the back ends read them
// when they draw. Property names are interned once into ids (ShaderPropertyId("_Power")).
//
// A material can be shared by many graphics or renderers; a renderer's property block overrides
// single properties for that renderer alone, leaving the shared material untouched.

#include "engine/view/Color.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The same id for the same name, for the whole process.
int ShaderPropertyId(std::string_view name);
// The name of an id; empty for an id never handed out.
std::string ShaderPropertyName(int id);

// Float and colour properties by id. A read of a property that was never set gives none.
class ShaderProperties {
public:
    void SetFloat(int id, float value) { floats_[id] = value; }
    void SetColor(int id, Color value) { colors_[id] = value; }
    std::optional<float> FindFloat(int id) const;
    std::optional<Color> FindColor(int id) const;
    bool HasProperty(int id) const { return floats_.count(id) != 0 || colors_.count(id) != 0; }
    bool IsEmpty() const { return floats_.empty() && colors_.empty(); }
    void Clear() {
        floats_.clear();
        colors_.clear();
    }
    // Copies every property of `other` over these.
    void Merge(const ShaderProperties& other);

    friend bool operator==(const ShaderProperties&, const ShaderProperties&) = default;

private:
    std::map<int, float> floats_;
    std::map<int, Color> colors_;
};

class Material {
public:
    explicit Material(std::string shaderName = {}) : shader(std::move(shaderName)) {}

    std::string shader;
    ShaderProperties properties;

    void SetFloat(int id, float value) { properties.SetFloat(id, value); }
    void SetColor(int id, Color value) { properties.SetColor(id, value); }
    // 0 / white when the material does not have the property.
    float GetFloat(int id) const { return properties.FindFloat(id).value_or(0.0f); }
    Color GetColor(int id) const { return properties.FindColor(id).value_or(Color::White()); }
};

// Per-renderer overrides (see SpriteRenderer's property block).
class MaterialPropertyBlock : public ShaderProperties {};

}  // namespace engine
