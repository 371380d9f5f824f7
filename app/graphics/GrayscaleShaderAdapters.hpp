#pragma once
// Components that read and write the grayscale shader's four properties ("_Color", "_Power",
// "_Saturation", "_Alpha") on one target, so that a caller grays a picture without knowing whether
// it is a UI graphic, a renderer or a sprite renderer. Floats written are clamped to 0..1; colours
// are stored as given.
//
//   GraphicGrayscaleShaderAdapter   writes into the graphic's material. A graphic without a
//                                   grayscale material gets a new one of its own at the first
//                                   write, so that the change reaches the picture and no other.
//   RendererGrayscaleShaderAdapter  writes its own property block over the renderer (replacing
//                                   any overrides set elsewhere); reads the renderer's overrides,
//                                   fetched again after each write.
//   SpriteGrayscaleShaderAdapter    the same for sprite renderers, but writes on top of the
//                                   renderer's current overrides, which stay in effect.
// A renderer without a material is given the shared grayscale material (its values come from the
// overrides, so sharing is safe). A property that neither the overrides nor the material hold
// reads as the shader's default (white, 0, 0, 1).

#include "engine/ui/Graphic.hpp"
#include "engine/view/Color.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/Material.hpp"
#include "engine/view/SpriteRenderer.hpp"

#include <memory>

namespace Torvane::SpriteShaders::Adapters {

class GrayscaleShaderAdapter : public engine::Component {
public:
    GrayscaleShaderAdapter();

    virtual engine::Color Color() const = 0;
    virtual void Color(engine::Color value) = 0;
    virtual float Power() const = 0;
    virtual void Power(float value) { SetFloat(_powerId, value); }
    virtual float Saturation() const = 0;
    virtual void Saturation(float value) { SetFloat(_saturationId, value); }
    virtual float Alpha() const = 0;
    virtual void Alpha(float value) { SetFloat(_alphaId, value); }
    virtual void SetFloat(int nameId, float value) = 0;

    // The shared material of the grayscale shader, with its default values.
    static std::shared_ptr<engine::Material> SharedGrayscaleMaterial();

protected:
    // The default of a property the target does not hold.
    float DefaultFloat(int nameId) const;

    int _colorId;
    int _powerId;
    int _saturationId;
    int _alphaId;
};

class GraphicGrayscaleShaderAdapter final : public GrayscaleShaderAdapter {
public:
    // No graphic: the graphic on the same object, found when first needed.
    explicit GraphicGrayscaleShaderAdapter(engine::ui::Graphic* graphic = nullptr) : _graphic(graphic) {}

    engine::Color Color() const override;
    void Color(engine::Color value) override;
    float Power() const override { return Read(_powerId); }
    float Saturation() const override { return Read(_saturationId); }
    float Alpha() const override { return Read(_alphaId); }
    using GrayscaleShaderAdapter::Alpha;
    using GrayscaleShaderAdapter::Power;
    using GrayscaleShaderAdapter::Saturation;
    void SetFloat(int nameId, float value) override;

    engine::ui::Graphic* Target() const;

private:
    float Read(int nameId) const;
    // The graphic's grayscale material, made for it when it has none; null without a graphic.
    engine::Material* WritableMaterial();

    mutable engine::ui::Graphic* _graphic;
};

class RendererGrayscaleShaderAdapter final : public GrayscaleShaderAdapter {
public:
    explicit RendererGrayscaleShaderAdapter(engine::Renderer* renderer = nullptr) : _renderer(renderer) {}

    engine::Color Color() const override;
    void Color(engine::Color value) override;
    float Power() const override { return Read(_powerId); }
    float Saturation() const override { return Read(_saturationId); }
    float Alpha() const override { return Read(_alphaId); }
    using GrayscaleShaderAdapter::Alpha;
    using GrayscaleShaderAdapter::Power;
    using GrayscaleShaderAdapter::Saturation;
    void SetFloat(int nameId, float value) override;

    engine::Renderer* Target() const;

protected:
    void OnCreated() override { Target(); }

private:
    float Read(int nameId) const;
    void Refresh() const;
    void Write();

    mutable engine::Renderer* _renderer;
    mutable engine::MaterialPropertyBlock _readProps;
    engine::MaterialPropertyBlock _writeProps;
    mutable bool _areReadPropsUpdated = false;
};

class SpriteGrayscaleShaderAdapter final : public GrayscaleShaderAdapter {
public:
    // No renderer: the first sprite renderer on the object or among its children.
    explicit SpriteGrayscaleShaderAdapter(engine::SpriteRenderer* renderer = nullptr) : _renderer(renderer) {}

    engine::Color Color() const override;
    void Color(engine::Color value) override;
    float Power() const override { return Read(_powerId); }
    float Saturation() const override { return Read(_saturationId); }
    float Alpha() const override { return Read(_alphaId); }
    using GrayscaleShaderAdapter::Alpha;
    using GrayscaleShaderAdapter::Power;
    using GrayscaleShaderAdapter::Saturation;
    void SetFloat(int nameId, float value) override;

    engine::SpriteRenderer* Target() const;

protected:
    void OnCreated() override { Target(); }

private:
    float Read(int nameId) const;
    void Refresh() const;

    mutable engine::SpriteRenderer* _renderer;
    mutable engine::MaterialPropertyBlock _props;
    mutable bool _areReadPropsUpdated = false;
};

}  // namespace Torvane::SpriteShaders::Adapters
