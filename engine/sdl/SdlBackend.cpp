#include "engine/sdl/SdlBackend.hpp"

#include "engine/sdl/DevConsoleOverlay.hpp"

#include "engine/backend/Camera2D.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextSpriteAsset.hpp"
#include "engine/sdl/PngImage.hpp"
#include "engine/view/Grayscale.hpp"
#include "engine/view/ImageDecoder.hpp"
#include "engine/view/Texture.hpp"
#include "engine/view/DrawList.hpp"
#include "engine/view/ViewObject.hpp"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <limits>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace engine::sdl {

namespace {

constexpr int kPlaceholderSize = 96;
constexpr std::uint64_t kTextCacheFrames = 300;  // a text piece unused this long is dropped
constexpr std::uint64_t kTextureCacheFrames = 300;  // so is an uploaded texture or a grayed copy
// The software renderer's scaled copies of pictures are kept up to this many bytes, the least
// recently drawn given up first.
constexpr std::size_t kScaledCopyBytes = std::size_t{48} << 20;
constexpr int kGraySteps = 20;  // grayed copies are made per 1/20 of power and of saturation

// Power and saturation as whole steps; (0, any) draws the source unchanged.
struct GraySteps {
    int power = 0;
    int saturation = 0;
    bool IsIdentity() const { return power == 0; }
};

GraySteps StepsOf(const std::optional<GrayscaleEffect>& effect) {
    if (!effect) return {};
    const int power = static_cast<int>(std::lround(effect->power * kGraySteps));
    const int saturation = static_cast<int>(std::lround(effect->saturation * kGraySteps));
    return {std::clamp(power, 0, kGraySteps), power == 0 ? 0 : std::clamp(saturation, 0, kGraySteps)};
}

std::string GrayKey(const GraySteps& steps) {
    return steps.IsIdentity() ? std::string() : "|g" + std::to_string(steps.power) + "/" + std::to_string(steps.saturation);
}

// Desaturates a 32-bit surface in place (any 8-bit-per-channel RGBA layout SDL describes).
void DesaturateSurface(SDL_Surface* surface, const GraySteps& steps) {
    if (surface == nullptr || steps.IsIdentity()) return;
    const float power = static_cast<float>(steps.power) / kGraySteps;
    const float saturation = static_cast<float>(steps.saturation) / kGraySteps;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
            DesaturatePixel(r, g, b, power, saturation);
            row[x] = SDL_MapRGBA(surface->format, r, g, b, a);
        }
    }
    SDL_UnlockSurface(surface);
}

Uint8 Channel(float value) {
    if (!(value > 0.0f)) return 0;  // also NaN
    if (value >= 1.0f) return 255;
    return static_cast<Uint8>(std::lround(value * 255.0f));
}

SDL_Color ToSdl(const Color& color) { return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)}; }

std::uint32_t Fnv1a(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

Color FromHsv(float hue, float saturation, float value) {
    const float c = value * saturation;
    const float h = std::fmod(hue, 360.0f) / 60.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    if (h < 1) { r = c; g = x; }
    else if (h < 2) { r = x; g = c; }
    else if (h < 3) { g = c; b = x; }
    else if (h < 4) { g = x; b = c; }
    else if (h < 5) { r = x; b = c; }
    else { r = c; b = x; }
    const float m = value - c;
    return {r + m, g + m, b + m, 1.0f};
}

// One piece of laid-out text: a word, a space or an inline sprite.
struct Piece {
    std::string text;          // empty for a sprite
    std::string sprite;        // inline sprite key
    const Sprite* spriteAsset = nullptr;  // the text sprite asset's picture for it, when it has one
    int fontSize = 0;          // pixels
    int style = TTF_STYLE_NORMAL;
    SDL_Color color{255, 255, 255, 255};
    float width = 0;
    float height = 0;          // line height it needs
    float raise = 0;           // superscript lift
    bool space = false;
    bool newline = false;
};

struct Line {
    std::vector<Piece> pieces;
    float width = 0;
    float height = 0;
};

}  // namespace

struct SdlBackend::Impl {
    BackendKind kind = BackendKind::Offscreen;
    bool running = false;
    bool ownsVideo = false;
    bool ownsTtf = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;   // offscreen: what the software renderer draws into
    SDL_Texture* frame = nullptr;     // window: the frame is drawn here, then shown
    Vector2Int drawable{0, 0};
    std::filesystem::path fontPath;
    bool fontFailed = false;
    std::map<int, TTF_Font*> fonts;   // by pixel size
    // A texture as drawn, with the pixels it was made from (kept on the software renderer, which
    // makes scaled copies of them; null otherwise) and a number that names those pixels.
    struct Picture {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        std::uint64_t serial = 0;
        int width = 0;
        int height = 0;
    };
    std::uint64_t nextSerial = 0;
    // SDL's own software renderer draws here: a scaled blit costs it a resampling on every draw.
    bool software = false;
    std::unordered_map<std::string, Picture> sprites;  // placeholders, by key (+ gray steps)
    // One white pixel: plain quads are drawn with it, so that their alpha blends on every renderer
    // (untextured geometry ignores the vertex alpha on some).
    SDL_Texture* white = nullptr;
    struct UploadedTexture {
        Picture picture;
        std::uint64_t revision = 0;
        std::uint64_t lastUsed = 0;
    };
    // Copies of engine textures, by texture id and gray steps.
    std::map<std::tuple<std::uint64_t, int, int>, UploadedTexture> uploaded;
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, TextTexture> texts;
    // The software renderer's copies of picture regions scaled to the size they are drawn at (and
    // mirrored as drawn), each made once: a camera that pans draws every one as a plain blit.
    struct ScaledKey {
        std::uint64_t serial = 0;
        int x = 0, y = 0, w = 0, h = 0;
        int width = 0, height = 0;
        int flip = 0;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& k) const {
            std::uint64_t h = k.serial * 0x9E3779B97F4A7C15ull;
            for (const int v : {k.x, k.y, k.w, k.h, k.width, k.height, k.flip}) h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    struct ScaledCopy {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash> scaled;
    std::size_t scaledBytes = 0;
    std::size_t scaledMadeThisFrame = 0;  // pixels scaled in the frame being drawn
    std::uint64_t scaledMadeFrame = 0;
    std::uint64_t frameNumber = 0;
    // What the window shows: the digest of the frame last drawn, and whether the window has to be
    // drawn again whatever the digest says (shown, exposed, resized, the console open).
    std::uint64_t shownFingerprint = 0;
    bool redrawNeeded = true;
    std::uint64_t skippedFrames = 0;

    ~Impl() { Release(); }

    void ClearCaches() {
        for (auto& [key, picture] : sprites) FreePicture(picture);
        sprites.clear();
        if (white != nullptr) SDL_DestroyTexture(white);
        white = nullptr;
        for (auto& [key, entry] : uploaded) FreePicture(entry.picture);
        uploaded.clear();
        for (auto& [key, copy] : scaled) SDL_DestroyTexture(copy.texture);
        scaled.clear();
        scaledBytes = 0;
        for (auto& [key, entry] : texts) SDL_DestroyTexture(entry.texture);
        texts.clear();
    }

    static void FreePicture(Picture& picture) {
        if (picture.texture != nullptr) SDL_DestroyTexture(picture.texture);
        if (picture.pixels != nullptr) SDL_FreeSurface(picture.pixels);
        picture = {};
    }

    // A picture of the surface's pixels; the surface is kept with it on the software renderer and
    // freed otherwise. Null texture (surface freed) when the renderer refuses it.
    Picture MakePicture(SDL_Surface* canvas) {
        Picture picture;
        picture.texture = SDL_CreateTextureFromSurface(renderer, canvas);
        picture.width = canvas->w;
        picture.height = canvas->h;
        if (picture.texture == nullptr || !software) {
            SDL_FreeSurface(canvas);
        } else {
            picture.pixels = canvas;
        }
        if (picture.texture == nullptr) return {};
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
        picture.serial = ++nextSerial;
        return picture;
    }

    void Release() {
        ClearCaches();
        for (auto& [size, font] : fonts) TTF_CloseFont(font);
        fonts.clear();
        if (frame != nullptr) SDL_DestroyTexture(frame);
        frame = nullptr;
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (surface != nullptr) SDL_FreeSurface(surface);
        surface = nullptr;
        if (window != nullptr) SDL_DestroyWindow(window);
        window = nullptr;
        if (ownsTtf) TTF_Quit();
        ownsTtf = false;
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ownsVideo = false;
        running = false;
    }

    // --- set-up ---------------------------------------------------------------------------------

    bool CreateOffscreenTarget(int width, int height) {
        SDL_Surface* newSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (newSurface == nullptr) {
            log::Error("Backend: cannot make an offscreen surface of {}x{}: {}", width, height, SDL_GetError());
            return false;
        }
        SDL_Renderer* newRenderer = SDL_CreateSoftwareRenderer(newSurface);
        if (newRenderer == nullptr) {
            log::Error("Backend: cannot make the software renderer: {}", SDL_GetError());
            SDL_FreeSurface(newSurface);
            return false;
        }
        // Textures belong to a renderer: the old ones go with it, and so does the picture held.
        ClearCaches();
        redrawNeeded = true;
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
        surface = newSurface;
        renderer = newRenderer;
        software = true;
        drawable = {width, height};
        return true;
    }

    bool CreateFrameTexture() {
        redrawNeeded = true;
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w < 1 || h < 1) {
            log::Error("Backend: cannot read the window's drawable size: {}", SDL_GetError());
            return false;
        }
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (texture == nullptr) {
            log::Error("Backend: cannot make a {}x{} frame texture: {}", w, h, SDL_GetError());
            return false;
        }
        if (frame != nullptr) SDL_DestroyTexture(frame);
        frame = texture;
        drawable = {w, h};
        return true;
    }

    TTF_Font* Font(int pixelSize) {
        pixelSize = std::clamp(pixelSize, 4, 512);
        if (auto it = fonts.find(pixelSize); it != fonts.end()) return it->second;
        if (fontFailed) return nullptr;
        TTF_Font* font = TTF_OpenFont(fontPath.string().c_str(), pixelSize);
        if (font == nullptr) {
            log::Error("Backend: cannot open the font {}: {}; texts are not drawn", fontPath.string(), TTF_GetError());
            fontFailed = true;
            return nullptr;
        }
        fonts.emplace(pixelSize, font);
        return font;
    }

    // --- drawing --------------------------------------------------------------------------------

    SDL_FPoint ToRenderer(Vector2 screen) const {
        return {screen.x, static_cast<float>(drawable.y) - screen.y};
    }

    // Texture coordinates of the whole texture for the corners below.
    static constexpr std::array<SDL_FPoint, 4> kWholeUv{{{0, 1}, {0, 0}, {1, 0}, {1, 1}}};

    // Any quad, turned or slanted too, through the geometry rasteriser.
    void DrawQuad(const std::array<Vector2, 4>& corners, SDL_Color color, SDL_Texture* texture,
                  const std::array<SDL_FPoint, 4>& uv = kWholeUv) {
        // Corners: bottom-left, top-left, top-right, bottom-right (screen space, y up).
        if (texture == nullptr) texture = WhiteTexture();
        // The vertex colours tint it; a modulation left on the texture by a blit would tint twice.
        if (texture != nullptr) {
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
        SDL_Vertex vertices[4];
        for (std::size_t i = 0; i < 4; ++i) vertices[i] = {ToRenderer(corners[i]), color, uv[i]};
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        if (SDL_RenderGeometry(renderer, texture, vertices, 4, kIndices, 6) != 0) {
            log::Debug("Backend: a quad was not drawn: {}", SDL_GetError());
        }
    }

    // The pixels an upright quad covers (its edges parallel to the screen's), in renderer space
    // (y down), and how it is mirrored; none for a turned or slanted quad.
    struct Upright {
        SDL_Rect rect{};
        int flip = SDL_FLIP_NONE;
    };
    std::optional<Upright> UprightRect(const std::array<Vector2, 4>& c) const {
        constexpr float kSlack = 0.01f;  // a hundredth of a pixel off is still upright
        constexpr float kFar = 1 << 24;
        for (const Vector2& corner : c) {
            if (!(std::fabs(corner.x) < kFar) || !(std::fabs(corner.y) < kFar)) return std::nullopt;
        }
        if (std::fabs(c[0].x - c[1].x) > kSlack || std::fabs(c[3].x - c[2].x) > kSlack ||
            std::fabs(c[0].y - c[3].y) > kSlack || std::fabs(c[1].y - c[2].y) > kSlack) {
            return std::nullopt;
        }
        const float left = std::min(c[0].x, c[3].x), right = std::max(c[0].x, c[3].x);
        const float low = std::min(c[0].y, c[1].y), high = std::max(c[0].y, c[1].y);
        // Each edge on its nearest pixel line: neighbouring quads meet without a gap or overlap.
        const int x0 = static_cast<int>(std::lround(left)), x1 = static_cast<int>(std::lround(right));
        const int y0 = drawable.y - static_cast<int>(std::lround(high)), y1 = drawable.y - static_cast<int>(std::lround(low));
        Upright upright;
        upright.rect = {x0, y0, x1 - x0, y1 - y0};
        upright.flip = (c[0].x > c[3].x ? SDL_FLIP_HORIZONTAL : 0) | (c[1].y < c[0].y ? SDL_FLIP_VERTICAL : 0);
        return upright;
    }

    bool WithinDrawable(const SDL_Rect& rect) const {
        return rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= drawable.x && rect.y + rect.h <= drawable.y;
    }

    // The picture's region scaled to width x height (mirrored by `flip`), made once and kept;
    // null when it is too large to keep or this frame has made its share of copies already (a
    // zoom in progress asks for new sizes every frame).
    SDL_Texture* ScaledCopyOf(const Picture& picture, const SDL_Rect& region, int width, int height, int flip) {
        if (picture.pixels == nullptr || width <= 0 || height <= 0 || region.w <= 0 || region.h <= 0) return nullptr;
        const ScaledKey key{picture.serial, region.x, region.y, region.w, region.h, width, height, flip};
        if (auto it = scaled.find(key); it != scaled.end()) {
            it->second.lastUsed = frameNumber;
            return it->second.texture;
        }
        const std::size_t screenPixels = static_cast<std::size_t>(drawable.x) * static_cast<std::size_t>(drawable.y);
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (scaledMadeFrame != frameNumber) {
            scaledMadeFrame = frameNumber;
            scaledMadeThisFrame = 0;
        }
        if (pixels > 2 * screenPixels || scaledMadeThisFrame + pixels > 2 * screenPixels) return nullptr;
        SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (copy == nullptr) return nullptr;
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceBlendMode(picture.pixels, &mode);
        SDL_SetSurfaceBlendMode(picture.pixels, SDL_BLENDMODE_NONE);
        SDL_Rect from = region;
        const int scaledOk = SDL_BlitScaled(picture.pixels, &from, copy, nullptr);  // nearest pixel: no blur
        SDL_SetSurfaceBlendMode(picture.pixels, mode);
        if (scaledOk != 0) {
            SDL_FreeSurface(copy);
            return nullptr;
        }
        if (flip != SDL_FLIP_NONE) MirrorSurface(copy, flip);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, copy);
        SDL_FreeSurface(copy);
        if (texture == nullptr) return nullptr;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        scaledMadeThisFrame += pixels;
        const std::size_t bytes = pixels * 4;
        scaledBytes += bytes;
        scaled.emplace(key, ScaledCopy{texture, bytes, frameNumber});
        while (scaledBytes > kScaledCopyBytes && scaled.size() > 1) DropOldestScaledCopy(key);
        return texture;
    }

    static void MirrorSurface(SDL_Surface* surface, int flip) {
        SDL_LockSurface(surface);
        auto row = [surface](int y) {
            return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch);
        };
        if ((flip & SDL_FLIP_HORIZONTAL) != 0) {
            for (int y = 0; y < surface->h; ++y) std::reverse(row(y), row(y) + surface->w);
        }
        if ((flip & SDL_FLIP_VERTICAL) != 0) {
            for (int y = 0; y < surface->h / 2; ++y) std::swap_ranges(row(y), row(y) + surface->w, row(surface->h - 1 - y));
        }
        SDL_UnlockSurface(surface);
    }

    void DropOldestScaledCopy(const ScaledKey& keep) {
        auto oldest = scaled.end();
        for (auto it = scaled.begin(); it != scaled.end(); ++it) {
            if (it->first == keep) continue;
            if (oldest == scaled.end() || it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        if (oldest == scaled.end()) return;
        SDL_DestroyTexture(oldest->second.texture);
        scaledBytes -= oldest->second.bytes;
        scaled.erase(oldest);
    }

    void EvictUnusedScaledCopies() {
        for (auto it = scaled.begin(); it != scaled.end();) {
            if (frameNumber - it->second.lastUsed > kTextureCacheFrames) {
                SDL_DestroyTexture(it->second.texture);
                scaledBytes -= it->second.bytes;
                it = scaled.erase(it);
            } else {
                ++it;
            }
        }
    }

    // An upright quad of the picture's region: a blit tinted by colour and alpha modulation. On
    // the software renderer a quad drawn at another size than the region's, or mirrored, blits
    // the kept scaled copy; without one it is scaled as it is drawn.
    void DrawUpright(const Upright& upright, const std::array<Vector2, 4>& corners, SDL_Color color, const Picture& picture,
                     const SDL_Rect& region, const std::array<SDL_FPoint, 4>& uv) {
        const SDL_Rect& place = upright.rect;
        SDL_Texture* texture = picture.texture;
        const SDL_Rect* from = &region;
        int flip = upright.flip;
        if (software && (place.w != region.w || place.h != region.h || flip != SDL_FLIP_NONE)) {
            if (SDL_Texture* copy = ScaledCopyOf(picture, region, place.w, place.h, flip)) {
                texture = copy;
                from = nullptr;
                flip = SDL_FLIP_NONE;
            } else if (flip != SDL_FLIP_NONE || !WithinDrawable(place)) {
                // SDL would scale a clipped blit through a temporary surface of the whole size.
                DrawQuad(corners, color, picture.texture, uv);
                return;
            }
        }
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        const int drawn = flip == SDL_FLIP_NONE
                              ? SDL_RenderCopy(renderer, texture, from, &place)
                              : SDL_RenderCopyEx(renderer, texture, from, &place, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        if (drawn != 0) log::Debug("Backend: a quad was not drawn: {}", SDL_GetError());
    }

    // A plain quad of one colour.
    void DrawPlain(const std::array<Vector2, 4>& corners, const std::optional<Upright>& upright, SDL_Color color) {
        if (!upright) {
            DrawQuad(corners, color, nullptr);
            return;
        }
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        // Opaque, blending changes nothing: a plain fill (the software renderer's blended fill
        // works pixel by pixel).
        if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer, &upright->rect);
        if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }

    // A whole picture over the quad (a placeholder), or a plain quad without one.
    void DrawPicture(const std::array<Vector2, 4>& corners, const std::optional<Upright>& upright, SDL_Color color,
                     const Picture* picture) {
        if (picture == nullptr) {
            DrawPlain(corners, upright, color);
            return;
        }
        if (upright) {
            DrawUpright(*upright, corners, color, *picture, SDL_Rect{0, 0, picture->width, picture->height}, kWholeUv);
        } else {
            DrawQuad(corners, color, picture->texture);
        }
    }

    SDL_Texture* WhiteTexture() {
        if (white != nullptr || renderer == nullptr) return white;
        white = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (white == nullptr) return nullptr;
        const std::uint32_t pixel = 0xFFFFFFFFu;
        SDL_UpdateTexture(white, nullptr, &pixel, sizeof(pixel));
        SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
        return white;
    }

    // `labelled`: the placeholder carries the initials of its name. Interface images go without
    // them: stretched over a button or a panel, the letters turn into blocks behind its own text.
    const Picture* SpriteTexture(const std::string& key, const GraySteps& steps = {}, bool labelled = true) {
        const std::string cacheKey = key + GrayKey(steps) + (labelled ? "" : "#plain");
        if (auto it = sprites.find(cacheKey); it != sprites.end()) return &it->second;
        SDL_Surface* canvas = PlaceholderSurface(key, labelled);
        if (canvas == nullptr) return nullptr;
        DesaturateSurface(canvas, steps);
        Picture picture = MakePicture(canvas);
        if (picture.texture == nullptr) {
            log::Warning("Backend: cannot make the placeholder for '{}': {}", key, SDL_GetError());
            return nullptr;
        }
        return &sprites.emplace(cacheKey, picture).first->second;
    }

    // The drawing copy of an engine texture (grayed by the steps), made again when its pixels
    // changed; null for an empty texture.
    const Picture* UploadedTextureOf(const Texture& source, const GraySteps& steps) {
        const auto key = std::make_tuple(source.Id(), steps.power, steps.saturation);
        auto it = uploaded.find(key);
        if (it != uploaded.end() && it->second.revision == source.Revision()) {
            it->second.lastUsed = frameNumber;
            return &it->second.picture;
        }
        if (source.Width() <= 0 || source.Height() <= 0) return nullptr;
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, source.Width(), source.Height(), 32, SDL_PIXELFORMAT_RGBA32);
        if (canvas == nullptr) return nullptr;
        SDL_LockSurface(canvas);
        const auto pixels = source.Pixels();
        for (int y = 0; y < source.Height(); ++y) {
            // Engine rows count from the bottom, surface rows from the top.
            auto* row = static_cast<Uint8*>(canvas->pixels) + static_cast<std::ptrdiff_t>(source.Height() - 1 - y) * canvas->pitch;
            for (int x = 0; x < source.Width(); ++x) {
                const Color32 p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(source.Width()) + static_cast<std::size_t>(x)];
                row[x * 4 + 0] = p.r;
                row[x * 4 + 1] = p.g;
                row[x * 4 + 2] = p.b;
                row[x * 4 + 3] = p.a;
            }
        }
        SDL_UnlockSurface(canvas);
        DesaturateSurface(canvas, steps);
        Picture picture = MakePicture(canvas);
        if (picture.texture == nullptr) {
            log::Warning("Backend: cannot upload the texture '{}': {}", source.Name(), SDL_GetError());
            return nullptr;
        }
        if (it != uploaded.end()) {
            FreePicture(it->second.picture);
            it->second = {picture, source.Revision(), frameNumber};
        } else {
            it = uploaded.emplace(key, UploadedTexture{picture, source.Revision(), frameNumber}).first;
        }
        return &it->second.picture;
    }

    // The texture coordinates of a sprite's rectangle for the quad corners.
    static std::array<SDL_FPoint, 4> SpriteUv(const Sprite& sprite) {
        const float w = static_cast<float>(sprite.texture->Width()), h = static_cast<float>(sprite.texture->Height());
        const float u0 = sprite.rect.x / w, u1 = (sprite.rect.x + sprite.rect.width) / w;
        const float top = (h - sprite.rect.y - sprite.rect.height) / h, bottom = (h - sprite.rect.y) / h;
        return {{{u0, bottom}, {u0, top}, {u1, top}, {u1, bottom}}};
    }

    // A sprite's rectangle in its texture's pixels (rows from the top).
    static SDL_Rect SpriteRegion(const Sprite& sprite) {
        const int x0 = static_cast<int>(std::lround(sprite.rect.x));
        const int x1 = static_cast<int>(std::lround(sprite.rect.x + sprite.rect.width));
        const int bottom = static_cast<int>(std::lround(sprite.rect.y));
        const int top = static_cast<int>(std::lround(sprite.rect.y + sprite.rect.height));
        return {x0, sprite.texture->Height() - top, x1 - x0, top - bottom};
    }

    // A sprite with a usable rectangle draws its region; any other draws the placeholder of its
    // name, so that a missing picture shows rather than vanishes.
    void DrawSprite(const std::array<Vector2, 4>& corners, const std::optional<Upright>& upright, SDL_Color color,
                    const Sprite& sprite, const GraySteps& steps, bool labelled) {
        if (sprite.HasValidRect()) {
            if (const Picture* picture = UploadedTextureOf(*sprite.texture, steps)) {
                if (upright) {
                    DrawUpright(*upright, corners, color, *picture, SpriteRegion(sprite), SpriteUv(sprite));
                } else {
                    DrawQuad(corners, color, picture->texture, SpriteUv(sprite));
                }
                return;
            }
        }
        DrawPicture(corners, upright, color, SpriteTexture(sprite.name.empty() ? std::string("?") : sprite.name, steps, labelled));
    }

    SDL_Surface* PlaceholderSurface(const std::string& key, bool labelled) {
        SDL_Surface* canvas =
            SDL_CreateRGBSurfaceWithFormat(0, kPlaceholderSize, kPlaceholderSize, 32, SDL_PIXELFORMAT_ARGB8888);
        if (canvas == nullptr) return nullptr;
        const SDL_Color fill = ToSdl(PlaceholderColor(key));
        const SDL_Color edge{static_cast<Uint8>(fill.r * 3 / 5), static_cast<Uint8>(fill.g * 3 / 5),
                             static_cast<Uint8>(fill.b * 3 / 5), 255};
        // A rounded square with a darker rim; coverage is smoothed over one pixel at the edge.
        const float size = kPlaceholderSize, radius = size * 0.22f, rim = 4.0f;
        SDL_LockSurface(canvas);
        for (int y = 0; y < kPlaceholderSize; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(canvas->pixels) + static_cast<std::ptrdiff_t>(y) * canvas->pitch);
            for (int x = 0; x < kPlaceholderSize; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                const float cx = std::clamp(px, radius, size - radius), cy = std::clamp(py, radius, size - radius);
                const float inside = radius - std::hypot(px - cx, py - cy);  // distance inside the edge
                const float coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f);
                const SDL_Color c = inside < rim ? edge : fill;
                const auto a = static_cast<Uint32>(std::lround(coverage * 255.0f));
                row[x] = (a << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
            }
        }
        SDL_UnlockSurface(canvas);
        const std::string label = labelled ? PlaceholderLabel(key) : std::string();
        if (TTF_Font* font = Font(kPlaceholderSize * 2 / 5); font != nullptr && !label.empty()) {
            TTF_SetFontStyle(font, TTF_STYLE_BOLD);
            if (SDL_Surface* text = TTF_RenderUTF8_Blended(font, label.c_str(), {255, 255, 255, 255})) {
                SDL_Rect place{(kPlaceholderSize - text->w) / 2, (kPlaceholderSize - text->h) / 2, text->w, text->h};
                SDL_BlitSurface(text, nullptr, canvas, &place);
                SDL_FreeSurface(text);
            }
            TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        }
        return canvas;
    }

    TextTexture* TextPiece(const Piece& piece) {
        const std::string key = std::to_string(piece.fontSize) + '/' + std::to_string(piece.style) + '/' + piece.text;
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastUsed = frameNumber;
            return &it->second;
        }
        TTF_Font* font = Font(piece.fontSize);
        if (font == nullptr) return nullptr;
        TTF_SetFontStyle(font, piece.style);
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, piece.text.c_str(), {255, 255, 255, 255});
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        if (rendered == nullptr) return nullptr;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, rendered);
        TextTexture entry{texture, rendered->w, rendered->h, frameNumber};
        SDL_FreeSurface(rendered);
        if (texture == nullptr) return nullptr;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return &texts.emplace(key, entry).first->second;
    }

    void EvictUnusedTextures() {
        for (auto it = uploaded.begin(); it != uploaded.end();) {
            if (frameNumber - it->second.lastUsed > kTextureCacheFrames) {
                FreePicture(it->second.picture);
                it = uploaded.erase(it);
            } else {
                ++it;
            }
        }
    }

    void EvictUnusedText() {
        for (auto it = texts.begin(); it != texts.end();) {
            if (frameNumber - it->second.lastUsed > kTextCacheFrames) {
                SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    float Measure(const Piece& piece, float* height) {
        TTF_Font* font = Font(piece.fontSize);
        if (font == nullptr) return 0;
        TTF_SetFontStyle(font, piece.style);
        int w = 0, h = 0;
        TTF_SizeUTF8(font, piece.text.c_str(), &w, &h);
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        *height = static_cast<float>(std::max(TTF_FontLineSkip(font), h));
        return static_cast<float>(w);
    }

    // One word of a warped text, character by character: each is lifted by the curve at its middle
    // and turned to the curve's slope about the middle of its baseline.
    void DrawWarpedWord(const Piece& word, float x, float top, const ui::TextWarp& warp, float minX, float maxX) {
        TTF_Font* font = Font(word.fontSize);
        if (font == nullptr) return;
        const float ascent = static_cast<float>(TTF_FontAscent(font));
        std::size_t i = 0;
        while (i < word.text.size()) {
            std::size_t next = i + 1;
            while (next < word.text.size() && (static_cast<unsigned char>(word.text[next]) & 0xC0) == 0x80) ++next;
            Piece prefix = word;
            prefix.text = word.text.substr(0, i);
            float ignored = 0.0f;
            const float offset = i == 0 ? 0.0f : Measure(prefix, &ignored);
            Piece character = word;
            character.text = word.text.substr(i, next - i);
            i = next;
            TextTexture* texture = TextPiece(character);
            if (texture == nullptr) continue;
            const float width = static_cast<float>(texture->width);
            const ui::CharacterWarp bend = ui::WarpCharacter(warp, minX, maxX, x + offset + width * 0.5f);
            SDL_SetTextureColorMod(texture->texture, word.color.r, word.color.g, word.color.b);
            SDL_SetTextureAlphaMod(texture->texture, word.color.a);
            const SDL_FRect place{x + offset, top - bend.lift, width, static_cast<float>(texture->height)};
            const SDL_FPoint pivot{width * 0.5f, ascent};
            // Screen y grows downwards: a counter-clockwise turn is a negative angle here.
            SDL_RenderCopyExF(renderer, texture->texture, nullptr, &place, -bend.angleDegrees, &pivot, SDL_FLIP_NONE);
        }
    }

    void DrawText(const DrawCommand& command) {
        const ui::Text& text = *command.text;
        const RectTransform* rect = text.Object().Rect();
        if (rect == nullptr) return;
        // Screen box of the rectangle (texts are drawn upright) and the UI-to-pixel scale.
        const Bounds box = BoundsOfCorners(command.corners);
        const float localHeight = rect->Size().y;
        const float scale = localHeight > 0.0f ? box.size.y / localHeight : 1.0f;
        const float groupAlpha = text.color.a > 0.0f ? command.color.a / text.color.a : 0.0f;
        if (!(scale > 0.0f) || groupAlpha <= 0.0f) return;

        std::vector<Piece> pieces;
        for (const ui::TextRun& run : text.Runs()) {
            const float runSize = (run.size > 0.0f ? run.size : text.FontSize()) * (run.superscript ? 0.6f : 1.0f);
            Color color = run.color.value_or(text.color);
            color.a = (run.alpha ? *run.alpha : color.a) * groupAlpha;
            if (command.grayscale) color = ApplyGrayscale(color, *command.grayscale);
            Piece base;
            base.fontSize = std::max(1, static_cast<int>(std::lround(runSize * scale)));
            base.style = (run.bold ? TTF_STYLE_BOLD : 0) | (run.italic ? TTF_STYLE_ITALIC : 0) |
                         (run.underline ? TTF_STYLE_UNDERLINE : 0);
            base.color = ToSdl(color);
            base.raise = run.superscript ? runSize * scale * 0.5f : 0.0f;
            if (run.IsSprite()) {
                Piece icon = base;
                icon.sprite = !run.sprite.empty() ? run.sprite : "#" + std::to_string(run.spriteIndex);
                if (text.spriteAsset) {
                    const ui::TextSpriteInfo* info =
                        !run.sprite.empty() ? text.spriteAsset->FindSprite(run.sprite) : text.spriteAsset->SpriteAt(run.spriteIndex);
                    if (info != nullptr && info->sprite && info->sprite->HasValidRect()) icon.spriteAsset = info->sprite.get();
                }
                icon.width = icon.height = static_cast<float>(base.fontSize);
                icon.color = {255, 255, 255, base.color.a};
                pieces.push_back(std::move(icon));
                continue;
            }
            // Words, runs of spaces and line breaks.
            std::size_t i = 0;
            const std::string& s = run.text;
            while (i < s.size()) {
                Piece piece = base;
                if (s[i] == '\n') {
                    piece.newline = true;
                    ++i;
                } else {
                    const bool space = s[i] == ' ';
                    std::size_t j = i;
                    while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
                    piece.text = s.substr(i, j - i);
                    piece.space = space;
                    i = j;
                }
                piece.width = piece.newline ? 0.0f : Measure(piece, &piece.height);
                if (piece.newline) Measure(piece, &piece.height);
                pieces.push_back(std::move(piece));
            }
        }

        // Greedy wrapping into the rectangle's width.
        const float maxWidth = box.size.x;
        std::vector<Line> lines(1);
        for (Piece& piece : pieces) {
            Line* line = &lines.back();
            if (piece.newline) {
                line->height = std::max(line->height, piece.height);
                lines.emplace_back();
                continue;
            }
            if (!line->pieces.empty() && !piece.space && line->width + piece.width > maxWidth + 0.5f) {
                while (!line->pieces.empty() && line->pieces.back().space) {
                    line->width -= line->pieces.back().width;
                    line->pieces.pop_back();
                }
                lines.emplace_back();
                line = &lines.back();
            }
            if (piece.space && line->pieces.empty() && lines.size() > 1) continue;  // no leading space after a wrap
            line->width += piece.width;
            line->height = std::max(line->height, piece.height);
            line->pieces.push_back(std::move(piece));
        }
        float total = 0;
        for (const Line& line : lines) total += line.height;

        const int align = static_cast<int>(text.alignment);
        const int column = align % 3, row = align / 3;  // 0 left/top, 1 centre, 2 right/bottom
        const float left = box.Min().x, top = static_cast<float>(drawable.y) - box.Max().y;
        // A warped text: the curve runs across the laid-out text, in pixels.
        std::optional<ui::TextWarp> warp;
        float warpMinX = 0.0f, warpMaxX = 0.0f;
        if (text.warp) {
            warp = *text.warp;
            warp->scale *= scale;
            warpMinX = std::numeric_limits<float>::max();
            warpMaxX = std::numeric_limits<float>::lowest();
            for (const Line& line : lines) {
                if (line.pieces.empty()) continue;
                const float start = left + (maxWidth - line.width) * static_cast<float>(column) * 0.5f;
                warpMinX = std::min(warpMinX, start);
                warpMaxX = std::max(warpMaxX, start + line.width);
            }
        }
        float y = top + (box.size.y - total) * static_cast<float>(row) * 0.5f;
        for (const Line& line : lines) {
            float x = left + (maxWidth - line.width) * static_cast<float>(column) * 0.5f;
            for (const Piece& piece : line.pieces) {
                const float baseline = y + line.height - piece.height - piece.raise;
                if (piece.spriteAsset != nullptr) {
                    const Sprite& sprite = *piece.spriteAsset;
                    if (const Picture* sheet = UploadedTextureOf(*sprite.texture, StepsOf(command.grayscale))) {
                        const float bottom = static_cast<float>(drawable.y) - (y + (line.height - piece.height));
                        const std::array<Vector2, 4> corners{{{x, bottom - piece.height}, {x, bottom},
                                                              {x + piece.width, bottom}, {x + piece.width, bottom - piece.height}}};
                        const SDL_Color tint{255, 255, 255, piece.color.a};
                        if (const auto upright = UprightRect(corners); upright && upright->rect.w > 0 && upright->rect.h > 0)
                            DrawUpright(*upright, corners, tint, *sheet, SpriteRegion(sprite), SpriteUv(sprite));
                    }
                } else if (!piece.sprite.empty()) {
                    if (const Picture* icon = SpriteTexture(piece.sprite, StepsOf(command.grayscale))) {
                        const float inset = piece.height * 0.1f;
                        const float left = x + inset, right = x + piece.width - inset;
                        const float top = static_cast<float>(drawable.y) - (y + (line.height - piece.height) + inset);
                        const float bottom = top - (piece.height - 2 * inset);
                        const std::array<Vector2, 4> corners{{{left, bottom}, {left, top}, {right, top}, {right, bottom}}};
                        const SDL_Color tint{255, 255, 255, piece.color.a};
                        if (const auto upright = UprightRect(corners); upright && upright->rect.w > 0 && upright->rect.h > 0)
                            DrawUpright(*upright, corners, tint, *icon, SDL_Rect{0, 0, icon->width, icon->height}, kWholeUv);
                    }
                } else if (!piece.space && warp) {
                    DrawWarpedWord(piece, x, baseline, *warp, warpMinX, warpMaxX);
                } else if (!piece.space) {
                    if (TextTexture* texture = TextPiece(piece)) {
                        SDL_SetTextureColorMod(texture->texture, piece.color.r, piece.color.g, piece.color.b);
                        SDL_SetTextureAlphaMod(texture->texture, piece.color.a);
                        const SDL_FRect place{x, baseline, static_cast<float>(texture->width),
                                              static_cast<float>(texture->height)};
                        SDL_RenderCopyF(renderer, texture->texture, nullptr, &place);
                    }
                }
                x += piece.width;
            }
            y += line.height;
        }
    }

    // True when the quad lies wholly outside the drawable area.
    static bool OffScreen(const std::array<Vector2, 4>& corners, Vector2 screen) {
        float left = corners[0].x, right = corners[0].x, low = corners[0].y, high = corners[0].y;
        for (const Vector2& corner : corners) {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            low = std::min(low, corner.y);
            high = std::max(high, corner.y);
        }
        return right < 0.0f || high < 0.0f || left > screen.x || low > screen.y;
    }

    // Whole pixels covering the quad, in renderer space (y down), a pixel wider on each side for
    // smoothing; null for a text (its glyphs may spill out of its rectangle).
    std::optional<SDL_Rect> PixelBox(const DrawCommand& command) const {
        if (command.kind == DrawKind::Text) return std::nullopt;
        float left = command.corners[0].x, right = left, low = command.corners[0].y, high = low;
        for (const Vector2& corner : command.corners) {
            if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) return std::nullopt;
            left = std::min(left, corner.x), right = std::max(right, corner.x);
            low = std::min(low, corner.y), high = std::max(high, corner.y);
        }
        const float x0 = std::clamp(std::floor(left) - 1.0f, -1.0f, static_cast<float>(drawable.x) + 1.0f);
        const float x1 = std::clamp(std::ceil(right) + 1.0f, -1.0f, static_cast<float>(drawable.x) + 1.0f);
        const float y0 = std::clamp(static_cast<float>(drawable.y) - std::ceil(high) - 1.0f, -1.0f,
                                    static_cast<float>(drawable.y) + 1.0f);
        const float y1 = std::clamp(static_cast<float>(drawable.y) - std::floor(low) + 1.0f, -1.0f,
                                    static_cast<float>(drawable.y) + 1.0f);
        return SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    }

    // What the kept frame shows, command by command.
    struct ShownQuad {
        std::uint64_t digest = 0;
        std::optional<SDL_Rect> box;
    };
    std::vector<ShownQuad> shown;
    std::vector<std::uint64_t> digests;  // the frame at hand, command by command
    std::vector<DrawCommand> commands;   // the frame at hand (its storage serves the next)
    std::uint64_t partialFrames = 0;

    // Digests the commands one by one; the frame's digest is made of theirs and the screen size.
    std::uint64_t DigestCommands(std::span<const DrawCommand> commands) {
        digests.resize(commands.size());
        std::uint64_t frame = 14695981039346656037ull;
        const auto mix = [&frame](std::uint64_t value) {
            for (int i = 0; i < 8; ++i) {
                frame ^= (value >> (8 * i)) & 0xFFu;
                frame *= 1099511628211ull;
            }
        };
        mix(static_cast<std::uint64_t>(drawable.x));
        mix(static_cast<std::uint64_t>(drawable.y));
        for (std::size_t i = 0; i < commands.size(); ++i) {
            digests[i] = DrawListFingerprint(std::span<const DrawCommand>(&commands[i], 1));
            mix(digests[i]);
        }
        return frame;
    }

    void RememberShown(std::span<const DrawCommand> commands) {
        shown.resize(commands.size());
        for (std::size_t i = 0; i < commands.size(); ++i) shown[i] = {digests[i], PixelBox(commands[i])};
    }

    // What has to be drawn again in the kept frame: nothing, when no changed quad touches the
    // screen; the rectangle the changed quads cover in it and in the new one; or all of it, when
    // that is better (another number of quads, a text changed, or most of the screen changed).
    enum class Change { None, Part, Whole };
    Change ChangedArea(std::span<const DrawCommand> commands, SDL_Rect& changed) const {
        if (commands.size() != shown.size()) return Change::Whole;
        SDL_Rect area{0, 0, 0, 0};
        bool any = false;
        const auto add = [&](const SDL_Rect& box) {
            if (box.w <= 0 || box.h <= 0) return;
            if (!any) {
                area = box;
                any = true;
            } else {
                SDL_UnionRect(&area, &box, &area);
            }
        };
        for (std::size_t i = 0; i < commands.size(); ++i) {
            if (digests[i] == shown[i].digest) continue;
            const auto now = PixelBox(commands[i]);
            if (!now || !shown[i].box) return Change::Whole;
            add(*now);
            add(*shown[i].box);
        }
        const SDL_Rect whole{0, 0, drawable.x, drawable.y};
        if (!any || !SDL_IntersectRect(&area, &whole, &changed)) return Change::None;
        if (static_cast<long>(changed.w) * changed.h * 2 > static_cast<long>(drawable.x) * drawable.y) return Change::Whole;
        return Change::Part;
    }

    // SDL's software rasteriser takes a vertex at the whole pixel its coordinates truncate to:
    // corners moved there draw the very same pixels, and a turn or a glide too small to move one
    // of them leaves the quad's digest, so it draws no frame.
    void SnapToRasterGrid(std::array<Vector2, 4>& corners) const {
        constexpr float kFar = 1 << 24;
        for (const Vector2& corner : corners) {
            if (!(std::fabs(corner.x) < kFar) || !(std::fabs(corner.y) < kFar)) return;
        }
        for (Vector2& corner : corners) {
            const SDL_FPoint at = ToRenderer(corner);
            corner = {std::trunc(at.x), static_cast<float>(drawable.y) - std::trunc(at.y)};
        }
    }

    // Puts the commands on the screen: world corners through the camera to screen pixels, upright
    // quads on the pixel lines they are drawn to (a motion too small to show is no change), and
    // what cannot show (off the screen, or wholly transparent) left out, so that it neither draws
    // nor counts as a change.
    // Returns how many commands show: they come first, in their order (the rest keep their storage
    // for the next frame's list).
    std::size_t PlaceOnScreen(std::vector<DrawCommand>& commands, const Camera2D* camera) const {
        const Vector2 screen{static_cast<float>(drawable.x), static_cast<float>(drawable.y)};
        for (DrawCommand& command : commands) {
            if (command.layer == DrawLayer::World && camera != nullptr) {
                for (Vector2& corner : command.corners) corner = camera->WorldToScreen(corner, screen);
            }
            if (command.kind == DrawKind::Text) continue;
            const std::optional<Upright> upright = UprightRect(command.corners);
            if (!upright) {
                if (software) SnapToRasterGrid(command.corners);
                continue;
            }
            const float x0 = static_cast<float>(upright->rect.x), x1 = static_cast<float>(upright->rect.x + upright->rect.w);
            const float low = static_cast<float>(drawable.y - upright->rect.y - upright->rect.h);
            const float high = static_cast<float>(drawable.y - upright->rect.y);
            const bool flipX = (upright->flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (upright->flip & SDL_FLIP_VERTICAL) != 0;
            const float left = flipX ? x1 : x0, right = flipX ? x0 : x1;
            const float bottom = flipY ? high : low, top = flipY ? low : high;
            command.corners = {Vector2{left, bottom}, Vector2{left, top}, Vector2{right, top}, Vector2{right, bottom}};
        }
        std::size_t shows = 0;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const DrawCommand& command = commands[i];
            if (command.kind != DrawKind::Text && (command.color.a <= 0.0f || OffScreen(command.corners, screen))) continue;
            if (i != shows) std::swap(commands[shows], commands[i]);
            ++shows;
        }
        return shows;
    }

    void DrawCommandList(std::span<const DrawCommand> commands, const Camera2D* camera, const SDL_Rect* area = nullptr) {
        const Vector2 screen{static_cast<float>(drawable.x), static_cast<float>(drawable.y)};
        for (const DrawCommand& command : commands) {
            if (command.color.a <= 0.0f && command.kind != DrawKind::Text) continue;
            std::array<Vector2, 4> corners = command.corners;
            if (command.layer == DrawLayer::World && camera != nullptr) {
                for (Vector2& corner : corners) corner = camera->WorldToScreen(corner, screen);
            }
            if (command.kind != DrawKind::Text && OffScreen(corners, screen)) continue;  // culled
            if (area != nullptr) {
                const auto box = PixelBox(command);
                SDL_Rect overlap{};
                if (box && !SDL_IntersectRect(&*box, area, &overlap)) continue;  // outside the redrawn area
            }
            switch (command.kind) {
                case DrawKind::Text:
                    if (command.text != nullptr) DrawText(command);
                    break;
                case DrawKind::Image:
                case DrawKind::Sprite: {
                    const GraySteps steps = StepsOf(command.grayscale);
                    const bool labelled = command.kind == DrawKind::Sprite;  // world sprites keep their initials
                    const Color color = command.grayscale ? ApplyGrayscale(command.color, *command.grayscale) : command.color;
                    // Upright quads are blits; only a turned or slanted one goes through the rasteriser.
                    const std::optional<Upright> upright = UprightRect(corners);
                    if (upright && (upright->rect.w <= 0 || upright->rect.h <= 0)) break;  // covers no pixel
                    if (command.spriteAsset != nullptr) {
                        DrawSprite(corners, upright, ToSdl(color), *command.spriteAsset, steps, labelled);
                        break;
                    }
                    DrawPicture(corners, upright, ToSdl(color),
                                command.sprite.empty() ? nullptr : SpriteTexture(command.sprite, steps, labelled));
                    break;
                }
            }
        }
    }
};

namespace {

// True when the renderer draws through an OpenGL driver that rasterises on the CPU.
bool OnSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    if (text == nullptr) return false;
    std::string rasteriser(reinterpret_cast<const char*>(text));
    std::transform(rasteriser.begin(), rasteriser.end(), rasteriser.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (rasteriser.find(software) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

SdlBackend::SdlBackend(BackendKind kind, BackendOptions options)
    : BackendBase(std::move(options)), kind_(kind), impl_(std::make_unique<Impl>()) {}

SdlBackend::~SdlBackend() { Shutdown(); }

std::unique_ptr<SdlBackend> SdlBackend::Create(BackendKind kind, BackendOptions options) {
    if (kind == BackendKind::Headless) {
        log::Error("Backend: the SDL back end makes windows and offscreen frames, not headless runs");
        return nullptr;
    }
    std::unique_ptr<SdlBackend> backend(new SdlBackend(kind, std::move(options)));
    Impl& impl = *backend->impl_;
    const BackendOptions& checked = backend->Options();
    impl.kind = kind;
    impl.fontPath = checked.fontPath;
    SDL_SetMainReady();

    if (TTF_Init() != 0) {
        log::Error("Backend: cannot start SDL_ttf: {}", TTF_GetError());
        return nullptr;
    }
    impl.ownsTtf = true;
    IMG_Init(IMG_INIT_PNG);
    // Sprite atlases are decoded by libpng from here on.
    SetPngDecoder(&sdl::DecodePngPixels);

    if (kind == BackendKind::Offscreen) {
        if (!impl.CreateOffscreenTarget(checked.width, checked.height)) return nullptr;
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log::Error("Backend: cannot start SDL's video (no display?): {}", SDL_GetError());
            return nullptr;
        }
        impl.ownsVideo = true;
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (checked.resizable ? static_cast<Uint32>(SDL_WINDOW_RESIZABLE) : 0u);
        impl.window = SDL_CreateWindow(checked.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       checked.width, checked.height, flags);
        if (impl.window == nullptr) {
            log::Error("Backend: cannot open a {}x{} window: {}", checked.width, checked.height, SDL_GetError());
            return nullptr;
        }
        Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                               (checked.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
        impl.renderer = SDL_CreateRenderer(impl.window, -1, rendererFlags);
        bool softwareGl = false;
        if (impl.renderer != nullptr && OnSoftwareGl(impl.renderer)) {
            softwareGl = true;
            // GL drawn by the CPU (a virtual display, no GPU driver): SDL's own software renderer
            // draws the same quads without a rasteriser's thread pool, and keeping a frame and
            // showing it cost a copy instead of a textured pass.
            log::Info("Backend: the GL driver draws in software; using SDL's software renderer");
            SDL_DestroyRenderer(impl.renderer);
            impl.renderer = nullptr;
        }
        if (impl.renderer == nullptr) {
            if (!softwareGl) log::Warning("Backend: no accelerated renderer ({}); drawing in software", SDL_GetError());
            // The window's pixels go to the display as they are, not through GL again.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            impl.renderer = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (impl.renderer == nullptr) {
            log::Error("Backend: cannot make a renderer: {}", SDL_GetError());
            return nullptr;
        }
        SDL_RendererInfo info{};
        impl.software = SDL_GetRendererInfo(impl.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        if (!impl.CreateFrameTexture()) return nullptr;
        int w = 0, h = 0;
        SDL_GetWindowSize(impl.window, &w, &h);
        backend->Mapper().SetSizes({w, h}, impl.drawable);
    }
    SDL_SetRenderDrawBlendMode(impl.renderer, SDL_BLENDMODE_BLEND);
    impl.running = true;
    return backend;
}

bool SdlBackend::IsRunning() const { return impl_ && impl_->running; }

void SdlBackend::Shutdown() {
    if (impl_ && impl_->running && kind_ == BackendKind::Window) {
        log::Info("Backend: {} window frames drawn ({} in part), {} kept as they were; {} scaled copies kept",
                  impl_->frameNumber, impl_->partialFrames, impl_->skippedFrames, impl_->scaled.size());
    }
    devconsole::Detach();
    if (impl_) impl_->Release();
}

void SdlBackend::SetDevConsole(DevConsole* console) {
    if (kind_ == BackendKind::Window && impl_->running) devconsole::Attach(impl_->window, impl_->renderer, console);
}

std::size_t SdlBackend::CachedSpriteCount() const { return impl_->sprites.size(); }
std::size_t SdlBackend::CachedTextCount() const { return impl_->texts.size(); }
std::size_t SdlBackend::CachedTextureCount() const { return impl_->uploaded.size(); }
std::size_t SdlBackend::CachedScaledCount() const { return impl_->scaled.size(); }
std::size_t SdlBackend::CachedScaledBytes() const { return impl_->scaledBytes; }
std::size_t SdlBackend::ScaledCopyBudget() { return kScaledCopyBytes; }

std::vector<std::pair<std::string, std::uint64_t>> SdlBackend::DrawCounters() const {
    if (!impl_->running) return {};
    return {{"framesDrawn", impl_->frameNumber},
            {"framesInPart", impl_->partialFrames},
            {"framesKept", impl_->skippedFrames},
            {"placeholders", impl_->sprites.size()},
            {"textures", impl_->uploaded.size()},
            {"texts", impl_->texts.size()},
            {"scaledCopies", impl_->scaled.size()},
            {"scaledCopyBytes", impl_->scaledBytes}};
}

Vector2Int SdlBackend::ApplyResize(Vector2Int windowSize) {
    Impl& impl = *impl_;
    if (!impl.running) return {0, 0};
    if (kind_ == BackendKind::Offscreen) {
        if (windowSize.x > 16384 || windowSize.y > 16384 || !impl.CreateOffscreenTarget(windowSize.x, windowSize.y)) {
            log::Warning("Backend: kept the offscreen size {}x{}", impl.drawable.x, impl.drawable.y);
            return {0, 0};
        }
        SDL_SetRenderDrawBlendMode(impl.renderer, SDL_BLENDMODE_BLEND);
        return impl.drawable;
    }
    if (!impl.CreateFrameTexture()) return {0, 0};
    return impl.drawable;
}

void SdlBackend::CollectPlatformEvents(std::vector<RawEvent>& events) {
    if (kind_ != BackendKind::Window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (devconsole::ProcessEvent(event)) continue;
        switch (event.type) {
            case SDL_QUIT: events.push_back(RawEvent::QuitRequest()); break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) events.push_back(RawEvent::Focus(true));
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) events.push_back(RawEvent::Focus(false));
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    events.push_back(RawEvent::Resize(event.window.data1, event.window.data2));
                }
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                    event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    impl_->redrawNeeded = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (event.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
                MouseButton button = MouseButton::Left;
                if (event.button.button == SDL_BUTTON_RIGHT) button = MouseButton::Right;
                else if (event.button.button == SDL_BUTTON_MIDDLE) button = MouseButton::Middle;
                else if (event.button.button != SDL_BUTTON_LEFT) break;
                const Vector2 p{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
                events.push_back(event.type == SDL_MOUSEBUTTONDOWN ? RawEvent::MouseDown(p, button)
                                                                   : RawEvent::MouseUp(p, button));
                break;
            }
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                events.push_back(RawEvent::MouseMove({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
                break;
            case SDL_MOUSEWHEEL: {
                if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
                const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                events.push_back(RawEvent::MouseWheel(
                    {static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)},
                    {event.wheel.preciseX * flip, event.wheel.preciseY * flip}));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                const RawEventType type = event.type == SDL_FINGERDOWN ? RawEventType::FingerDown
                                          : event.type == SDL_FINGERUP ? RawEventType::FingerUp
                                                                       : RawEventType::FingerMove;
                events.push_back(RawEvent::Finger(type, static_cast<std::int64_t>(event.tfinger.fingerId),
                                                  {event.tfinger.x, event.tfinger.y}));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (event.key.repeat != 0) break;
                const SDL_Keycode code = event.key.keysym.sym;
                const RawKey key = code == SDLK_ESCAPE ? RawKey::Escape : code == SDLK_AC_BACK ? RawKey::Back : RawKey::Other;
                if (key != RawKey::Other) events.push_back(RawEvent::Key(key, event.type == SDL_KEYDOWN));
                break;
            }
            default: break;
        }
    }
}

void SdlBackend::Draw(std::span<ViewTree* const> trees) {
    Impl& impl = *impl_;
    // The frame's list in the storage of the last one's; world sprites outside the view left out.
    const Camera2D* camera = Camera();
    std::optional<WorldView> view;
    if (camera != nullptr) {
        const Vector2 screen{static_cast<float>(impl.drawable.x), static_cast<float>(impl.drawable.y)};
        const Vector2 a = camera->ScreenToWorld({0.0f, 0.0f}, screen), b = camera->ScreenToWorld(screen, screen);
        view = WorldView{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    BuildDrawList(trees, impl.commands, view ? &*view : nullptr);
    const std::span<const DrawCommand> commands(impl.commands.data(), impl.PlaceOnScreen(impl.commands, camera));
    // A picture that would not change is kept as it is shown (a window) or held (offscreen): an
    // idle screen costs the walk over the trees, not a redraw and a present. Where only some
    // quads changed (a gull gliding, a drone bobbing) only the rectangle they cover, before and
    // after, is drawn again into the kept frame; where none that changed is on the screen (the
    // gull flown off it), nothing is.
    const std::uint64_t fingerprint = impl.DigestCommands(commands);
    const bool console = devconsole::Visible();
    const bool keeps = kind_ == BackendKind::Offscreen || impl.frame != nullptr;
    if (keeps && !impl.redrawNeeded && !console && fingerprint == impl.shownFingerprint) {
        ++impl.skippedFrames;
        return;
    }
    SDL_Rect area{};
    Impl::Change change = Impl::Change::Whole;
    if (keeps && !impl.redrawNeeded && !console) change = impl.ChangedArea(commands, area);
    impl.RememberShown(commands);
    impl.shownFingerprint = fingerprint;
    if (change == Impl::Change::None) {
        ++impl.skippedFrames;
        return;
    }
    impl.redrawNeeded = console;  // the console animates by itself; once closed, one more frame clears it
    ++impl.frameNumber;
    const std::optional<SDL_Rect> dirty = change == Impl::Change::Part ? std::optional<SDL_Rect>(area) : std::nullopt;
    if (dirty) ++impl.partialFrames;
    if (impl.frame != nullptr) SDL_SetRenderTarget(impl.renderer, impl.frame);
    const SDL_Color clear = ToSdl(Options().clearColor);
    SDL_SetRenderDrawColor(impl.renderer, clear.r, clear.g, clear.b, 255);
    if (dirty) {
        SDL_RenderSetClipRect(impl.renderer, &*dirty);
        SDL_SetRenderDrawBlendMode(impl.renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(impl.renderer, &*dirty);
        SDL_SetRenderDrawBlendMode(impl.renderer, SDL_BLENDMODE_BLEND);
        impl.DrawCommandList(commands, nullptr, &*dirty);
        SDL_RenderSetClipRect(impl.renderer, nullptr);
    } else {
        SDL_RenderClear(impl.renderer);
        impl.DrawCommandList(commands, nullptr);
    }
    if (impl.frame != nullptr) {
        SDL_SetRenderTarget(impl.renderer, nullptr);
        // The software renderer's window surface keeps what it was given: a part drawn again is
        // all that has to go there (an accelerated back buffer is undefined after a present).
        const SDL_Rect* part = dirty && impl.software ? &*dirty : nullptr;
        SDL_RenderCopy(impl.renderer, impl.frame, part, part);
        devconsole::Render();
        // That part is also all that goes to the display: the whole window's pixels for a
        // gull's few would cost a full-window image transfer each time.
        if (part == nullptr || SDL_RenderFlush(impl.renderer) != 0 || SDL_UpdateWindowSurfaceRects(impl.window, part, 1) != 0)
            SDL_RenderPresent(impl.renderer);
    } else {
        devconsole::Render();
        SDL_RenderPresent(impl.renderer);
    }
    if (impl.frameNumber % 60 == 0) {
        impl.EvictUnusedText();
        impl.EvictUnusedTextures();
        impl.EvictUnusedScaledCopies();
    }
}

std::uint64_t SdlBackend::SkippedFrames() const { return impl_->skippedFrames; }

bool SdlBackend::CaptureFrame(const std::filesystem::path& path) {
    Impl& impl = *impl_;
    if (!impl.running) {
        log::Error("Backend: shut down; no frame to write to {}", path.string());
        return false;
    }
    if (FramesRendered() == 0) {
        log::Error("Backend: nothing rendered yet; no frame to write to {}", path.string());
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, impl.drawable.x, impl.drawable.y, 32, SDL_PIXELFORMAT_RGBA32);
    if (shot == nullptr) {
        log::Error("Backend: cannot capture the frame: {}", SDL_GetError());
        return false;
    }
    if (impl.frame != nullptr) SDL_SetRenderTarget(impl.renderer, impl.frame);
    const int read = SDL_RenderReadPixels(impl.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    if (impl.frame != nullptr) SDL_SetRenderTarget(impl.renderer, nullptr);
    // Every pixel opaque: the PNG shows what the screen showed.
    if (read == 0) {
        SDL_LockSurface(shot);
        for (int y = 0; y < shot->h; ++y) {
            auto* row = static_cast<Uint8*>(shot->pixels) + static_cast<std::ptrdiff_t>(y) * shot->pitch;
            for (int x = 0; x < shot->w; ++x) row[x * 4 + 3] = 255;
        }
        SDL_UnlockSurface(shot);
    }
    // The file is closed here, not by the encoder, so that a failed final write (a full disk)
    // is seen: a frame counts as written only when all of it reached the file.
    bool ok = false;
    if (read == 0) {
        if (SDL_RWops* file = SDL_RWFromFile(path.string().c_str(), "wb")) {
            const bool encoded = IMG_SavePNG_RW(shot, file, 0) == 0;
            const bool closed = SDL_RWclose(file) == 0;
            ok = encoded && closed;
        }
    }
    if (!ok) log::Error("Backend: cannot write the frame to {}: {}", path.string(), SDL_GetError());
    SDL_FreeSurface(shot);
    if (ok) log::Info("Backend: wrote the frame to {}", path.string());
    return ok;
}

std::string SdlBackend::PlaceholderLabel(const std::string& spriteKey) {
    std::string name = spriteKey;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    // Initials of the words (split at '_', '-', ' ' and before capitals), digits kept whole.
    std::string initials, digits;
    bool wordStart = true;
    int words = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (std::isdigit(c)) {
            digits += static_cast<char>(c);
            wordStart = true;
            continue;
        }
        if (!std::isalpha(c)) {
            wordStart = true;
            continue;
        }
        const bool capital = std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
        if ((wordStart || capital) && words < 3) {
            initials += static_cast<char>(std::toupper(c));
            ++words;
        }
        wordStart = false;
    }
    if (words == 1) {
        // One word: its first two letters read better than one.
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (std::isalpha(static_cast<unsigned char>(name[i])) && i + 1 < name.size() &&
                std::isalpha(static_cast<unsigned char>(name[i + 1]))) {
                initials = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])))) +
                           static_cast<char>(std::tolower(static_cast<unsigned char>(name[i + 1])));
                break;
            }
        }
    }
    std::string label = initials + digits.substr(0, 3);
    return label.empty() ? std::string("?") : label;
}

Color SdlBackend::PlaceholderColor(const std::string& spriteKey) {
    const std::uint32_t hash = Fnv1a(spriteKey);
    return FromHsv(static_cast<float>(hash % 360u), 0.55f, 0.85f);
}

}  // namespace engine::sdl
