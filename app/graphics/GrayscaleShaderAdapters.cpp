/*
 * Reads and sets the grayscale shader's colour and float values on UI graphics, on renderers and
 * on sprite renderers. A UI graphic is changed through its material, while the two renderer
 * adapters leave the common material alone and put their values in the renderer's property block.
 * Their reads try the block, then the grayscale material, then a default. The block is cached
 * behind a flag that each write clears, so the next read fetches it again. Targets are looked up
 * on first use and remembered.
 */
#include "app/graphics/GrayscaleShaderAdapters.hpp"

#include "engine/core/Log.hpp"
#include "engine/view/Grayscale.hpp"
#include "engine/view/ViewObject.hpp"

#include <algorithm>
#include <cmath>

namespace Torvane::SpriteShaders::Adapters {

namespace {

// NaN needs its own case because std::clamp would pass it through: every comparison with it is
// false. So 1.7 becomes 1, -0.2 becomes 0 and NaN becomes 0.
float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

bool IsGrayscale(const engine::Material* material) {
    return material != nullptr && material->shader == engine::kGrayscaleShaderName;
}

// The renderer draws with the grayscale shader once an adapter drives it.
void EnsureGrayscaleMaterial(engine::Renderer& renderer) {
    // Only an empty material slot is filled. A renderer that draws with another shader keeps it
    // and just gets a warning, so its look is not replaced behind its back.
    if (!renderer.sharedMaterial) {
        renderer.sharedMaterial = GrayscaleShaderAdapter::SharedGrayscaleMaterial();
    } else if (!IsGrayscale(renderer.sharedMaterial.get())) {
        engine::log::Warning("GrayscaleShaderAdapter: the renderer of '{}' draws with '{}', not the grayscale shader",
                             renderer.Object().Name(), renderer.sharedMaterial->shader);
    }
}

}  // namespace

GrayscaleShaderAdapter::GrayscaleShaderAdapter()
    : _colorId(engine::GrayscaleIds().color),
      _powerId(engine::GrayscaleIds().power),
      _saturationId(engine::GrayscaleIds().saturation),
      _alphaId(engine::GrayscaleIds().alpha) {}

std::shared_ptr<engine::Material> GrayscaleShaderAdapter::SharedGrayscaleMaterial() {
    // Made on first use and then handed to each renderer that had no material. Values for a single
    // object must not be set on it, as they would show on all renderers that have no value of
    // their own in their block.
    static const std::shared_ptr<engine::Material> shared = std::make_shared<engine::Material>(engine::MakeGrayscaleMaterial());
    return shared;
}

// What an object without any stored value reads as: alpha 1, and 0 for the other floats.
float GrayscaleShaderAdapter::DefaultFloat(int nameId) const { return nameId == _alphaId ? 1.0f : 0.0f; }

// --- UI graphics -----------------------------------------------------------------------------

engine::ui::Graphic* GraphicGrayscaleShaderAdapter::Target() const {
    // Only a found graphic is remembered. While there is none the search is repeated on each call,
    // so one added later is still picked up.
    if (_graphic == nullptr) _graphic = Object().GetComponent<engine::ui::Graphic>();
    return _graphic;
}

engine::Material* GraphicGrayscaleShaderAdapter::WritableMaterial() {
    engine::ui::Graphic* graphic = Target();
    if (graphic == nullptr) {
        engine::log::Error("GraphicGrayscaleShaderAdapter: '{}' has no graphic to gray", Object().Name());
        return nullptr;
    }
    // The first write gives the graphic a grayscale material of its own, replacing a missing one
    // or one with another shader. A material that is already grayscale is written in place, so
    // graphics that share it change together.
    if (!IsGrayscale(graphic->material.get())) {
        graphic->material = std::make_shared<engine::Material>(engine::MakeGrayscaleMaterial());
    }
    return graphic->material.get();
}

// Reading never creates or swaps the material: a graphic that is not gray yet answers with the
// defaults and stays as it is.
float GraphicGrayscaleShaderAdapter::Read(int nameId) const {
    engine::ui::Graphic* graphic = Target();
    if (graphic == nullptr || !IsGrayscale(graphic->material.get())) return DefaultFloat(nameId);
    return graphic->material->properties.FindFloat(nameId).value_or(DefaultFloat(nameId));
}

engine::Color GraphicGrayscaleShaderAdapter::Color() const {
    engine::ui::Graphic* graphic = Target();
    if (graphic == nullptr || !IsGrayscale(graphic->material.get())) return engine::Color::White();
    return graphic->material->properties.FindColor(_colorId).value_or(engine::Color::White());
}

void GraphicGrayscaleShaderAdapter::Color(engine::Color value) {
    if (engine::Material* material = WritableMaterial()) material->SetColor(_colorId, value);
}

void GraphicGrayscaleShaderAdapter::SetFloat(int nameId, float value) {
    // Floats are limited to 0..1 before they are stored, so setting 1.5 reads back as 1; colours
    // are stored as given.
    if (engine::Material* material = WritableMaterial()) material->SetFloat(nameId, Clamp01(value));
}

// --- any renderer ----------------------------------------------------------------------------

engine::Renderer* RendererGrayscaleShaderAdapter::Target() const {
    if (_renderer == nullptr) {
        _renderer = Object().GetComponent<engine::Renderer>();
        // Done as soon as the renderer is found, so even a first read can put the shared grayscale
        // material into an empty slot.
        if (_renderer != nullptr) EnsureGrayscaleMaterial(*_renderer);
    }
    return _renderer;
}

// Copies the renderer's block once and reuses the copy until Write clears the flag. Changes made
// to the block by other code in between are not seen by reads.
void RendererGrayscaleShaderAdapter::Refresh() const {
    if (_areReadPropsUpdated) return;
    if (engine::Renderer* renderer = Target()) renderer->GetPropertyBlock(_readProps);
    _areReadPropsUpdated = true;
}

float RendererGrayscaleShaderAdapter::Read(int nameId) const {
    Refresh();
    // A value in the block overrides the material's. With 0.3 in the block and 0.5 in the material
    // the result is 0.3; without the block value it is 0.5; with neither it is the default.
    if (auto value = _readProps.FindFloat(nameId)) return *value;
    engine::Renderer* renderer = Target();
    if (renderer != nullptr && IsGrayscale(renderer->sharedMaterial.get())) {
        if (auto value = renderer->sharedMaterial->properties.FindFloat(nameId)) return *value;
    }
    return DefaultFloat(nameId);
}

engine::Color RendererGrayscaleShaderAdapter::Color() const {
    Refresh();
    if (auto value = _readProps.FindColor(_colorId)) return *value;
    engine::Renderer* renderer = Target();
    if (renderer != nullptr && IsGrayscale(renderer->sharedMaterial.get())) {
        if (auto value = renderer->sharedMaterial->properties.FindColor(_colorId)) return *value;
    }
    return engine::Color::White();
}

void RendererGrayscaleShaderAdapter::Write() {
    engine::Renderer* renderer = Target();
    if (renderer == nullptr) {
        engine::log::Error("RendererGrayscaleShaderAdapter: '{}' has no renderer to gray", Object().Name());
        return;
    }
    // Checked on each write and not just at the first find, because the material slot may have
    // been emptied or changed since then.
    EnsureGrayscaleMaterial(*renderer);
    renderer->SetPropertyBlock(_writeProps);
    // The block just sent makes the read copy stale; without this a getter would go on returning
    // the old value.
    _areReadPropsUpdated = false;
}

void RendererGrayscaleShaderAdapter::Color(engine::Color value) {
    // Values gather in _writeProps, apart from the read copy, so each write sends the earlier ones
    // along. A value set while there is no renderer is kept and goes out with the next write that
    // finds one.
    _writeProps.SetColor(_colorId, value);
    Write();
}

void RendererGrayscaleShaderAdapter::SetFloat(int nameId, float value) {
    _writeProps.SetFloat(nameId, Clamp01(value));
    Write();
}

// --- sprite renderers ------------------------------------------------------------------------

engine::SpriteRenderer* SpriteGrayscaleShaderAdapter::Target() const {
    if (_renderer == nullptr) {
        _renderer = Object().GetComponentInChildren<engine::SpriteRenderer>(true);
        // Here the material is checked only when the renderer is first found; the setters below do
        // not repeat it.
        if (_renderer != nullptr) EnsureGrayscaleMaterial(*_renderer);
    }
    return _renderer;
}

void SpriteGrayscaleShaderAdapter::Refresh() const {
    if (_areReadPropsUpdated) return;
    if (engine::SpriteRenderer* renderer = Target()) renderer->GetPropertyBlock(_props);
    _areReadPropsUpdated = true;
}

float SpriteGrayscaleShaderAdapter::Read(int nameId) const {
    Refresh();
    if (auto value = _props.FindFloat(nameId)) return *value;
    engine::SpriteRenderer* renderer = Target();
    if (renderer != nullptr && IsGrayscale(renderer->sharedMaterial.get())) {
        if (auto value = renderer->sharedMaterial->properties.FindFloat(nameId)) return *value;
    }
    return DefaultFloat(nameId);
}

engine::Color SpriteGrayscaleShaderAdapter::Color() const {
    Refresh();
    if (auto value = _props.FindColor(_colorId)) return *value;
    engine::SpriteRenderer* renderer = Target();
    if (renderer != nullptr && IsGrayscale(renderer->sharedMaterial.get())) {
        if (auto value = renderer->sharedMaterial->properties.FindColor(_colorId)) return *value;
    }
    return engine::Color::White();
}

void SpriteGrayscaleShaderAdapter::Color(engine::Color value) {
    engine::SpriteRenderer* renderer = Target();
    if (renderer == nullptr) {
        engine::log::Error("SpriteGrayscaleShaderAdapter: '{}' has no sprite renderer to gray", Object().Name());
        return;
    }
    // This adapter has one block for reading and writing, so it must be filled from the renderer
    // before a value is changed. Otherwise the first write would send a block holding only the new
    // value. Setting one float and then alpha, for example, reads the first back and sends both.
    Refresh();
    _props.SetColor(_colorId, value);
    renderer->SetPropertyBlock(_props);
    _areReadPropsUpdated = false;
}

void SpriteGrayscaleShaderAdapter::SetFloat(int nameId, float value) {
    // The renderer is checked before the block is touched, so without one the value is dropped
    // after the error line rather than kept for later.
    engine::SpriteRenderer* renderer = Target();
    if (renderer == nullptr) {
        engine::log::Error("SpriteGrayscaleShaderAdapter: '{}' has no sprite renderer to gray", Object().Name());
        return;
    }
    Refresh();
    _props.SetFloat(nameId, Clamp01(value));
    renderer->SetPropertyBlock(_props);
    _areReadPropsUpdated = false;
}

}  // namespace Torvane::SpriteShaders::Adapters
