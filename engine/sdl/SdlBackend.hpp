#pragma once
// The SDL2 back end: a resizable window (Window) or the software renderer on a memory surface
// (Offscreen: no display needed). Draws the draw list back to front: images as coloured quads,
// sprite assets as their texture region (the engine texture uploaded once per revision), sprites
// known only by key as generated placeholders (a rounded shape in a colour derived from the key,
// with a short label from it; made once per key; a sprite asset without a usable texture shows
// the placeholder of its name), texts with SDL2_ttf following their rich-text runs (bold, italic,
// underline through the font styles; colour, alpha and size per run; inline sprites from the
// text's sprite asset, or small placeholder squares), with the canvas groups' alpha. World
// objects are drawn through the camera. Frames are written as PNG files with SDL2_image.
//
// Upright quads (edges parallel to the screen's) are blits, tinted by colour and alpha modulation,
// and plain rectangles are fills; only turned or slanted quads go through the geometry
// rasteriser. SDL's software renderer would resample a scaled blit on every draw, so there a
// picture region drawn at another size (or mirrored) is scaled once and the copy kept, per size.
//
// The grayscale shader: vertex colours go through its formula; textures are desaturated on the
// CPU into a cached copy per 1/20 step of power and saturation.
//
// SDL headers stay inside engine/sdl's sources: this header names no SDL type.

#include "engine/backend/BackendBase.hpp"

#include <memory>
#include <string>

namespace engine {
class DevConsole;
}

namespace engine::sdl {

class SdlBackend final : public BackendBase {
public:
    // Null, with the reason logged, when SDL cannot give a window or a renderer.
    static std::unique_ptr<SdlBackend> Create(BackendKind kind, BackendOptions options);
    ~SdlBackend() override;

    BackendKind Kind() const override { return kind_; }
    bool CaptureFrame(const std::filesystem::path& path) override;
    void Shutdown() override;

    // Shows the developer console over the window (development builds; none: no console).
    void SetDevConsole(DevConsole* console);

    // The short label a placeholder sprite shows for a key ("Icons/EnergyIcon" -> "EI").
    static std::string PlaceholderLabel(const std::string& spriteKey);
    // The colour a placeholder sprite has for a key (stable across runs).
    static Color PlaceholderColor(const std::string& spriteKey);

    // Generated textures held (sprites and text pieces); for tests of the caches.
    std::size_t CachedSpriteCount() const;
    std::size_t CachedTextureCount() const;  // uploaded engine textures and their grayed copies
    std::size_t CachedTextCount() const;
    // The software renderer's pictures scaled once to the size they are drawn at: how many, and
    // their bytes (bounded).
    std::size_t CachedScaledCount() const;
    std::size_t CachedScaledBytes() const;
    static std::size_t ScaledCopyBudget();
    // Frames not drawn again because they would have looked like the one kept.
    std::uint64_t SkippedFrames() const;
    std::vector<std::pair<std::string, std::uint64_t>> DrawCounters() const override;

    struct Impl;

protected:
    Vector2Int ApplyResize(Vector2Int windowSize) override;
    void Draw(std::span<ViewTree* const> trees) override;
    void CollectPlatformEvents(std::vector<RawEvent>& events) override;
    bool IsRunning() const override;

private:
    SdlBackend(BackendKind kind, BackendOptions options);

    BackendKind kind_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
