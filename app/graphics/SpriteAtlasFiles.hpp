#pragma once
// The sprite atlases on disk and the asset loader's providers for them. An atlas named N is the
// pair Sprites/N.json + the PNG it names, in the assets folder:
//
//   { "texture": "N.png",
//     "sprites": [ { "name": "Icon_60001", "x": 0, "y": 0, "w": 64, "h": 64,
//                    "pivot": [0.5, 0.5] }, ... ] }          (x, y: the top-left corner in the
//                                                             PNG, in pixels; pivot optional)
//
// Atlas addresses are "<any folder>/N.spriteatlas" (the folder is the configuration's atlas
// path); a sprite of an atlas is addressed "<atlas address>[sprite name]". A file that cannot be
// read (bad JSON, no texture, a texture that is not a readable PNG) is refused with one error
// line and that atlas stays missing; a bad sprite entry is logged and skipped, the rest of the
// atlas still loads. Each atlas is read once; the result (also a refusal) is kept for the run.

#include "engine/view/SpriteAtlas.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetLoader;
}

namespace Services::Graphics {

class SpriteAtlasFiles {
public:
    static constexpr const char* kFolder = "Sprites";
    static constexpr const char* kAtlasExtension = ".spriteatlas";

    // `assetsRoot` holds the Sprites folder.
    explicit SpriteAtlasFiles(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}

    // The atlas for an atlas address, or null (logged once per atlas).
    std::shared_ptr<engine::SpriteAtlas> LoadAtlasAt(const std::string& address);
    // The sprite for a sprite address "<atlas address>[name]", or null.
    std::shared_ptr<engine::Sprite> LoadSpriteAt(const std::string& address);
    // The atlas named N (Sprites/N.json), or null.
    std::shared_ptr<engine::SpriteAtlas> LoadAtlas(const std::string& name);

    // The atlas name of an atlas address ("Assets/Arts/Atlases/UI.spriteatlas" -> "UI"); none for
    // anything else, or a name with characters other than letters, digits, '_' and '-'.
    static std::optional<std::string> AtlasNameOf(std::string_view address);

    // Reads one atlas description; null after an error line. `texture` is read from the PNG file
    // the description names, in `folder`.
    static std::shared_ptr<engine::SpriteAtlas> Read(const std::string& name, const std::filesystem::path& folder);

private:
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> loaded_;  // null: refused
};

// An atlas description of the plain shape our sprite tools write, read without building a
// document: one object of a "texture" text and a "sprites" list, each sprite an object of a
// "name" text and "x", "y", "w" and "h" whole numbers from 0 to 2^20, members in any order. None
// for any other text (another or a repeated member, an escape or a character outside printable
// ASCII in a text, a sign, a fraction, ...): the description is then read the usual way, which
// takes every valid one and names what is wrong with the rest.
struct PlainSprite {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};
struct PlainAtlasDescription {
    std::string texture;
    std::vector<PlainSprite> sprites;
};
std::optional<PlainAtlasDescription> ReadPlainAtlasDescription(std::string_view text);

// Registers the providers of engine::SpriteAtlas and engine::Sprite on the loader.
void RegisterSpriteAtlasProviders(engine::AssetLoader& loader, std::shared_ptr<SpriteAtlasFiles> files);

}  // namespace Services::Graphics
