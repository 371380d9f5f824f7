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
    std::unordered_map<std::string, SDL_Texture*> sprites;  // placeholders, by key (+ gray steps)
    // One white pixel: plain quads are drawn with it, so that their alpha blends on every renderer
    // (untextured geometry ignores the vertex alpha on some).
    SDL_Texture* white = nullptr;
    struct UploadedTexture {
        SDL_Texture* texture = nullptr;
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
    std::uint64_t frameNumber = 0;
    // What the window shows: the digest of the frame last drawn, and whether the window has to be
    // drawn again whatever the digest says (shown, exposed, resized, the console open).
    std::uint64_t shownFingerprint = 0;
    bool redrawNeeded = true;
    std::uint64_t skippedFrames = 0;

    ~Impl() { Release(); }

    void ClearCaches() {
        for (auto& [key, texture] : sprites) SDL_DestroyTexture(texture);
        sprites.clear();
        if (white != nullptr) SDL_DestroyTexture(white);
        white = nullptr;
        for (auto& [key, entry] : uploaded) SDL_DestroyTexture(entry.texture);
        uploaded.clear();
        for (auto& [key, entry] : texts) SDL_DestroyTexture(entry.texture);
        texts.clear();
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
        // Textures belong to a renderer: the old ones go with it.
        ClearCaches();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
        surface = newSurface;
        renderer = newRenderer;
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

    void DrawQuad(const std::array<Vector2, 4>& corners, SDL_Color color, SDL_Texture* texture,
                  const std::array<SDL_FPoint, 4>& uv = kWholeUv) {
        // Corners: bottom-left, top-left, top-right, bottom-right (screen space, y up).
        if (texture == nullptr) texture = WhiteTexture();
        SDL_Vertex vertices[4];
        for (std::size_t i = 0; i < 4; ++i) vertices[i] = {ToRenderer(corners[i]), color, uv[i]};
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        if (SDL_RenderGeometry(renderer, texture, vertices, 4, kIndices, 6) != 0) {
            log::Debug("Backend: a quad was not drawn: {}", SDL_GetError());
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
    SDL_Texture* SpriteTexture(const std::string& key, const GraySteps& steps = {}, bool labelled = true) {
        const std::string cacheKey = key + GrayKey(steps) + (labelled ? "" : "#plain");
        if (auto it = sprites.find(cacheKey); it != sprites.end()) return it->second;
        SDL_Surface* canvas = PlaceholderSurface(key, labelled);
        if (canvas == nullptr) return nullptr;
        DesaturateSurface(canvas, steps);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, canvas);
        SDL_FreeSurface(canvas);
        if (texture == nullptr) {
            log::Warning("Backend: cannot make the placeholder for '{}': {}", key, SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        sprites.emplace(cacheKey, texture);
        return texture;
    }

    // The drawing copy of an engine texture (grayed by the steps), made again when its pixels
    // changed; null for an empty texture.
    SDL_Texture* UploadedTextureOf(const Texture& source, const GraySteps& steps) {
        const auto key = std::make_tuple(source.Id(), steps.power, steps.saturation);
        auto it = uploaded.find(key);
        if (it != uploaded.end() && it->second.revision == source.Revision()) {
            it->second.lastUsed = frameNumber;
            return it->second.texture;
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
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, canvas);
        SDL_FreeSurface(canvas);
        if (texture == nullptr) {
            log::Warning("Backend: cannot upload the texture '{}': {}", source.Name(), SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        if (it != uploaded.end()) {
            SDL_DestroyTexture(it->second.texture);
            it->second = {texture, source.Revision(), frameNumber};
        } else {
            uploaded.emplace(key, UploadedTexture{texture, source.Revision(), frameNumber});
        }
        return texture;
    }

    // The texture coordinates of a sprite's rectangle for the quad corners.
    static std::array<SDL_FPoint, 4> SpriteUv(const Sprite& sprite) {
        const float w = static_cast<float>(sprite.texture->Width()), h = static_cast<float>(sprite.texture->Height());
        const float u0 = sprite.rect.x / w, u1 = (sprite.rect.x + sprite.rect.width) / w;
        const float top = (h - sprite.rect.y - sprite.rect.height) / h, bottom = (h - sprite.rect.y) / h;
        return {{{u0, bottom}, {u0, top}, {u1, top}, {u1, bottom}}};
    }

    // A sprite with a usable rectangle draws its region; any other draws the placeholder of its
    // name, so that a missing picture shows rather than vanishes.
    void DrawSprite(const std::array<Vector2, 4>& corners, SDL_Color color, const Sprite& sprite, const GraySteps& steps,
                    bool labelled) {
        if (sprite.HasValidRect()) {
            if (SDL_Texture* texture = UploadedTextureOf(*sprite.texture, steps)) {
                DrawQuad(corners, color, texture, SpriteUv(sprite));
                return;
            }
        }
        DrawQuad(corners, color, SpriteTexture(sprite.name.empty() ? std::string("?") : sprite.name, steps, labelled));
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
                SDL_DestroyTexture(it->second.texture);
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
                    if (SDL_Texture* sheet = UploadedTextureOf(*sprite.texture, StepsOf(command.grayscale))) {
                        SDL_SetTextureAlphaMod(sheet, piece.color.a);
                        const SDL_Rect source{static_cast<int>(sprite.rect.x),
                                              sprite.texture->Height() - static_cast<int>(sprite.rect.y + sprite.rect.height),
                                              static_cast<int>(sprite.rect.width), static_cast<int>(sprite.rect.height)};
                        const SDL_FRect place{x, y + (line.height - piece.height), piece.width, piece.height};
                        SDL_RenderCopyF(renderer, sheet, &source, &place);
                        SDL_SetTextureAlphaMod(sheet, 255);
                    }
                } else if (!piece.sprite.empty()) {
                    if (SDL_Texture* icon = SpriteTexture(piece.sprite, StepsOf(command.grayscale))) {
                        SDL_SetTextureAlphaMod(icon, piece.color.a);
                        SDL_SetTextureColorMod(icon, 255, 255, 255);
                        const float inset = piece.height * 0.1f;
                        const SDL_FRect place{x + inset, y + (line.height - piece.height) + inset, piece.width - 2 * inset,
                                              piece.height - 2 * inset};
                        SDL_RenderCopyF(renderer, icon, nullptr, &place);
                        SDL_SetTextureAlphaMod(icon, 255);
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
    std::uint64_t partialFrames = 0;

    void RememberShown(const std::vector<DrawCommand>& commands) {
        shown.resize(commands.size());
        for (std::size_t i = 0; i < commands.size(); ++i) {
            shown[i] = {DrawListFingerprint(std::span<const DrawCommand>(&commands[i], 1)), PixelBox(commands[i])};
        }
    }

    // The rectangle the changed quads cover in the kept frame and in the new one; none when the
    // whole frame is better drawn again (another number of quads, a text changed, or most of the
    // screen changed).
    std::optional<SDL_Rect> ChangedArea(const std::vector<DrawCommand>& commands) const {
        if (commands.size() != shown.size()) return std::nullopt;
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
            if (DrawListFingerprint(std::span<const DrawCommand>(&commands[i], 1)) == shown[i].digest) continue;
            const auto now = PixelBox(commands[i]);
            if (!now || !shown[i].box) return std::nullopt;
            add(*now);
            add(*shown[i].box);
        }
        const SDL_Rect whole{0, 0, drawable.x, drawable.y};
        SDL_Rect clipped{};
        if (!any || !SDL_IntersectRect(&area, &whole, &clipped)) return std::nullopt;
        if (static_cast<long>(clipped.w) * clipped.h * 2 > static_cast<long>(drawable.x) * drawable.y) return std::nullopt;
        return clipped;
    }

    void DrawCommandList(const std::vector<DrawCommand>& commands, const Camera2D* camera, const SDL_Rect* area = nullptr) {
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
                    if (command.spriteAsset != nullptr) {
                        DrawSprite(corners, ToSdl(color), *command.spriteAsset, steps, labelled);
                        break;
                    }
                    SDL_Texture* texture = command.sprite.empty() ? nullptr : SpriteTexture(command.sprite, steps, labelled);
                    DrawQuad(corners, ToSdl(color), texture);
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
        log::Info("Backend: {} window frames drawn ({} in part), {} kept as they were", impl_->frameNumber,
                  impl_->partialFrames, impl_->skippedFrames);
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
    std::vector<DrawCommand> commands = BuildDrawList(trees);
    // World corners to screen pixels once, for the digest and the drawing alike.
    const Vector2 screen{static_cast<float>(impl.drawable.x), static_cast<float>(impl.drawable.y)};
    if (const Camera2D* camera = Camera()) {
        for (DrawCommand& command : commands) {
            if (command.layer != DrawLayer::World) continue;
            for (Vector2& corner : command.corners) corner = camera->WorldToScreen(corner, screen);
        }
    }
    // A window whose picture would not change keeps the one it shows: an idle screen costs the
    // walk over the trees, not a redraw and a present. Where only some quads changed (a gull
    // gliding, a drone bobbing) only the rectangle they cover, before and after, is drawn again
    // into the kept frame. Offscreen frames are always drawn whole.
    const std::array<float, 2> view{screen.x, screen.y};
    const std::uint64_t fingerprint = DrawListFingerprint(commands, view);
    const bool console = devconsole::Visible();
    const bool window = kind_ == BackendKind::Window;
    if (window && !impl.redrawNeeded && !console && fingerprint == impl.shownFingerprint) {
        ++impl.skippedFrames;
        return;
    }
    std::optional<SDL_Rect> dirty;
    if (window && impl.frame != nullptr && !impl.redrawNeeded && !console) dirty = impl.ChangedArea(commands);
    impl.RememberShown(commands);
    impl.redrawNeeded = console;  // the console animates by itself; once closed, one more frame clears it
    impl.shownFingerprint = fingerprint;
    ++impl.frameNumber;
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
        SDL_RenderCopy(impl.renderer, impl.frame, nullptr, nullptr);
        devconsole::Render();
        SDL_RenderPresent(impl.renderer);
    } else {
        devconsole::Render();
        SDL_RenderPresent(impl.renderer);
    }
    if (impl.frameNumber % 60 == 0) {
        impl.EvictUnusedText();
        impl.EvictUnusedTextures();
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
