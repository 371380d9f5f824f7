/*
 * Loads sprite atlases from a JSON description and the PNG beside it, and serves them and their
 * sprites to the asset loader by address. An address is reduced to a plain atlas name, looked up
 * among the atlases already tried, and read from disk only the first time. A strict one-pass
 * reader takes descriptions of the expected shape; others go through the general JSON parser, and
 * both ways meet in the same checks of texture and rectangles. A fault in the description or
 * texture drops the whole atlas, while a fault in one entry drops that sprite alone.
 */
#include "app/graphics/SpriteAtlasFiles.hpp"

#include "app/graphics/PngReader.hpp"
#include "engine/assets/AssetLoader.hpp"
#include "engine/core/FastJson.hpp"
#include "engine/core/Log.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace Services::Graphics {

namespace {

// Names become file names, so only ASCII letters, digits, '_' and '-' pass: "icons-2" does,
// "../icons" fails at its first dot. Without dots or slashes a name cannot lead out of the folder
// it is joined to.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// A plain file name ending in ".png": no folders, so a description cannot reach outside its own.
bool IsPngFileName(const std::string& file) {
    // The size test refuses a bare ".png". The stem may hold no further dot, so "a.b.png" is
    // refused too, and the ending must be in lower case.
    if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".png") != 0) return false;
    return IsPlainName(std::string_view(file).substr(0, file.size() - 4));
}

// A missing member, a wrong type and a number out of range all give no value, which the caller
// reports as one fault. A number written 3.0 is no integer here. The ceiling of 2^20 lets two such
// values be added without overflowing an int.
std::optional<int> IntMember(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number_integer()) return std::nullopt;
    const auto value = it->get<std::int64_t>();
    if (value < 0 || value > 1 << 20) return std::nullopt;
    return static_cast<int>(value);
}

// One pass over a description of the plain shape (see ReadPlainAtlasDescription).
class PlainReader {
public:
    // Only pointers into the text are kept, so the text must outlive the reader.
    explicit PlainReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    // Succeeds only if both members were read and nothing but white space follows. After a failure
    // the result may be partly filled, so the caller must drop it.
    bool Description(PlainAtlasDescription& into) {
        bool texture = false, sprites = false;
        const bool read = Object([&](std::string_view key) {
            // The assignment records success and returns it. A second "texture" finds the flag
            // set, falls through and fails the whole read; the two members may come in either
            // order.
            if (key == "texture" && !texture) return texture = Text(into.texture);
            if (key == "sprites" && !sprites) return sprites = Sprites(into.sprites);
            return false;
        });
        Space();
        return read && texture && sprites && at_ == end_;
    }

private:
    // The same ceiling as in IntMember, so both ways of reading accept the same range.
    static constexpr int kMaxCoordinate = 1 << 20;

    void Space() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }
    // On a mismatch only white space has been passed, so a caller can try one character and then
    // another at the same place.
    bool Take(char c) {
        Space();
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    // A text of printable ASCII without escapes.
    bool Text(std::string& out) {
        if (!Take('"')) return false;
        const char* start = at_;
        while (at_ != end_ && *at_ != '"') {
            const auto c = static_cast<unsigned char>(*at_);
            // With backslashes refused, the bytes between the quotes are the value itself and can
            // be copied without decoding.
            if (c < 0x20 || c > 0x7E || c == '\\') return false;
            ++at_;
        }
        if (at_ == end_) return false;
        out.assign(start, static_cast<std::size_t>(at_ - start));
        ++at_;
        return true;
    }
    // A whole number from 0 to 2^20, without a sign, a leading zero, a fraction or an exponent.
    bool Number(int& out) {
        Space();
        const char* start = at_;
        std::int64_t value = 0;
        while (at_ != end_ && *at_ >= '0' && *at_ <= '9' && at_ - start < 8) value = value * 10 + (*at_++ - '0');
        // The largest allowed value, 1048576, has seven digits, so stopping after eight is enough
        // to see that a number is too big and keeps the sum small. "-3" yields no digits and
        // fails; "12.5" stops at the dot and fails below.
        const std::ptrdiff_t digits = at_ - start;
        if (digits == 0 || (digits > 1 && *start == '0') || value > kMaxCoordinate) return false;
        if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E' || (*at_ >= '0' && *at_ <= '9'))) return false;
        out = static_cast<int>(value);
        return true;
    }
    // An object, each member's value read by `member(key)`.
    template <typename Member>
    bool Object(Member&& member) {
        if (!Take('{')) return false;
        // An empty object is accepted here; the callers refuse it because their required members
        // were not seen.
        if (Take('}')) return true;
        std::string key;
        // A comma commits to another member, so a trailing comma before the brace fails.
        do {
            if (!Text(key) || !Take(':') || !member(std::string_view(key))) return false;
        } while (Take(','));
        return Take('}');
    }
    bool Sprites(std::vector<PlainSprite>& out) {
        if (!Take('[')) return false;
        if (Take(']')) return true;
        do {
            PlainSprite sprite;
            unsigned seen = 0;
            // Marks a member as seen and is false the second time, so a repeated key fails the
            // read before its value is touched.
            auto once = [&seen](unsigned bit) { return (seen & bit) == 0 && (seen |= bit, true); };
            const bool read = Object([&](std::string_view key) {
                if (key == "name") return once(1) && Text(sprite.name);
                if (key == "x") return once(2) && Number(sprite.x);
                if (key == "y") return once(4) && Number(sprite.y);
                if (key == "w") return once(8) && Number(sprite.w);
                if (key == "h") return once(16) && Number(sprite.h);
                // Any other key, "pivot" among them, sends the whole description to the general
                // parser.
                return false;
            });
            // 31 is 1 + 2 + 4 + 8 + 16: all five members were present.
            if (!read || seen != 31) return false;
            out.push_back(std::move(sprite));
        } while (Take(','));
        return Take(']');
    }

    const char* at_;
    const char* end_;
};

}  // namespace

// No result means only that the text is not of the plain shape; it may still be valid JSON, so the
// caller parses it again before it reports a fault.
std::optional<PlainAtlasDescription> ReadPlainAtlasDescription(std::string_view text) {
    PlainAtlasDescription description;
    if (!PlainReader(text).Description(description)) return std::nullopt;
    return description;
}

// Folders in the address are dropped: "ui/icons" and "hud/icons", each with the extension, both
// name the atlas "icons". An address that is nothing but the extension has no name.
std::optional<std::string> SpriteAtlasFiles::AtlasNameOf(std::string_view address) {
    const std::string_view extension = kAtlasExtension;
    if (address.size() <= extension.size() || address.substr(address.size() - extension.size()) != extension) {
        return std::nullopt;
    }
    std::string_view stem = address.substr(0, address.size() - extension.size());
    if (const auto slash = stem.find_last_of('/'); slash != std::string_view::npos) stem = stem.substr(slash + 1);
    if (!IsPlainName(stem)) return std::nullopt;
    return std::string(stem);
}

std::shared_ptr<engine::SpriteAtlas> SpriteAtlasFiles::LoadAtlasAt(const std::string& address) {
    const auto name = AtlasNameOf(address);
    if (!name) return nullptr;  // not an atlas address: the loader reports the miss
    return LoadAtlas(*name);
}

// Expects an atlas address followed by the sprite's name in brackets. In "A[b]" the bracket is at
// 1 and the size is 4, so the name starts at 2 and is 4 - 1 - 2 = 1 character long. The last '['
// counts, so a sprite name cannot contain one.
std::shared_ptr<engine::Sprite> SpriteAtlasFiles::LoadSpriteAt(const std::string& address) {
    if (address.empty() || address.back() != ']') return nullptr;
    const auto open = address.rfind('[');
    if (open == std::string::npos) return nullptr;
    auto atlas = LoadAtlasAt(address.substr(0, open));
    if (!atlas) return nullptr;
    return atlas->GetSprite(std::string_view(address).substr(open + 1, address.size() - open - 2));
}

// Failures are remembered as null too, so a broken atlas is read and logged once and not tried
// again by this object. Later calls share the same atlas.
std::shared_ptr<engine::SpriteAtlas> SpriteAtlasFiles::LoadAtlas(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    auto atlas = IsPlainName(name) ? Read(name, root_ / kFolder) : nullptr;
    loaded_.emplace(name, atlas);
    return atlas;
}

std::shared_ptr<engine::SpriteAtlas> SpriteAtlasFiles::Read(const std::string& name, const std::filesystem::path& folder) {
    const std::filesystem::path descriptionPath = folder / (name + ".json");
    std::ifstream file(descriptionPath, std::ios::binary);
    if (!file) {
        engine::log::Error("SpriteAtlasFiles: no atlas description {}", descriptionPath.string());
        return nullptr;
    }
    std::stringstream stream;
    stream << file.rdbuf();
    const std::string text = stream.str();
    // The shape our tools write is read straight; any other the usual way, which names its faults.
    const std::optional<PlainAtlasDescription> plain = ReadPlainAtlasDescription(text);
    // Declared outside the branch because spritesMember, and later the sprite names, point into it
    // until the last entry is placed.
    nlohmann::json json;
    const nlohmann::json* spritesMember = nullptr;
    std::string textureFile;
    if (plain) {
        textureFile = plain->texture;
    } else {
        json = engine::json::ParseOrDiscarded(text);
        if (json.is_discarded() || !json.is_object()) {
            engine::log::Error("SpriteAtlasFiles: {} is not a JSON object; the atlas '{}' is skipped", descriptionPath.string(), name);
            return nullptr;
        }
        auto textureMember = json.find("texture");
        auto sprites = json.find("sprites");
        if (textureMember == json.end() || !textureMember->is_string() || sprites == json.end() || !sprites->is_array()) {
            engine::log::Error("SpriteAtlasFiles: {} needs a \"texture\" file name and a \"sprites\" array; the atlas '{}' is skipped",
                               descriptionPath.string(), name);
            return nullptr;
        }
        textureFile = textureMember->get<std::string>();
        spritesMember = &*sprites;
    }
    // Both ways of reading meet here. The name comes from the file's content, so it is checked
    // before it is joined to the folder.
    if (!IsPngFileName(textureFile)) {
        engine::log::Error("SpriteAtlasFiles: {} names the texture '{}', not a PNG file beside it; the atlas '{}' is skipped",
                           descriptionPath.string(), textureFile, name);
        return nullptr;
    }
    auto texture = ReadPngFile(folder / textureFile);
    if (!texture) {
        engine::log::Error("SpriteAtlasFiles: cannot read the texture of the atlas '{}': {}; the atlas is skipped", name,
                           texture.error());
        return nullptr;
    }
    auto atlas = std::make_shared<engine::SpriteAtlas>(name, *texture);
    const int width = (*texture)->Width(), height = (*texture)->Height();
    // Counts skipped entries as well, so the number in an error line is the entry's position in
    // the array, from 0.
    std::size_t index = 0;
    // One entry's sprite, whichever way it was read; none after its error line.
    const auto place = [&](std::size_t at, const std::string* spriteName, std::optional<int> x, std::optional<int> y,
                           std::optional<int> w, std::optional<int> h) -> std::shared_ptr<engine::Sprite> {
        auto skip = [&](const std::string& why) {
            engine::log::Error("SpriteAtlasFiles: {}: sprite entry {} skipped: {}", descriptionPath.string(), at, why);
            return nullptr;
        };
        if (spriteName == nullptr || spriteName->empty()) return skip("no name");
        // The plain reader always supplies four values but lets a size of 0 through, so the zero
        // test matters for both ways.
        if (!x || !y || !w || !h || *w == 0 || *h == 0) {
            return skip("\"x\", \"y\", \"w\" and \"h\" must be whole pixel numbers (sizes above 0)");
        }
        // The values are never negative, so only the right and bottom edges need a test. In a
        // texture 64 wide, x=60 with w=4 fits and w=5 does not.
        if (*x + *w > width || *y + *h > height) {
            return skip("its rectangle leaves the " + std::to_string(width) + "x" + std::to_string(height) + " texture");
        }
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = *spriteName;
        sprite->texture = *texture;
        // The description counts from the top edge, sprites from the bottom.
        sprite->rect = {static_cast<float>(*x), static_cast<float>(height - *y - *h), static_cast<float>(*w),
                        static_cast<float>(*h)};
        return sprite;
    };
    const auto add = [&](std::size_t at, const std::shared_ptr<engine::Sprite>& sprite) {
        // When two entries share a name, the one added first stays.
        if (!atlas->Add(sprite)) {
            engine::log::Error("SpriteAtlasFiles: {}: sprite entry {} skipped: the name '{}' is taken already",
                               descriptionPath.string(), at, sprite->name);
        }
    };
    if (plain) {
        for (const PlainSprite& entry : plain->sprites) {
            const std::size_t at = index++;
            if (auto sprite = place(at, &entry.name, entry.x, entry.y, entry.w, entry.h)) add(at, sprite);
        }
    } else {
        for (const nlohmann::json& entry : *spritesMember) {
            const std::size_t at = index++;
            if (!entry.is_object()) {
                engine::log::Error("SpriteAtlasFiles: {}: sprite entry {} skipped: not an object", descriptionPath.string(), at);
                continue;
            }
            auto nameMember = entry.find("name");
            // Points at the text inside the parsed JSON and copies nothing; a missing name or one
            // that is not a string becomes null, which is reported as "no name".
            const std::string* spriteName =
                nameMember != entry.end() && nameMember->is_string() ? &nameMember->get_ref<const std::string&>() : nullptr;
            auto sprite = place(at, spriteName, IntMember(entry, "x"), IntMember(entry, "y"), IntMember(entry, "w"),
                                IntMember(entry, "h"));
            if (!sprite) continue;
            // Without this member the sprite keeps its default pivot. A malformed one drops the
            // sprite, so a mistake shows up in the log and not as a picture slightly out of place.
            if (auto pivot = entry.find("pivot"); pivot != entry.end()) {
                if (pivot->is_array() && pivot->size() == 2 && (*pivot)[0].is_number() && (*pivot)[1].is_number()) {
                    sprite->pivot = {(*pivot)[0].get<float>(), (*pivot)[1].get<float>()};
                } else {
                    engine::log::Error("SpriteAtlasFiles: {}: sprite entry {} skipped: \"pivot\" must be two numbers",
                                       descriptionPath.string(), at);
                    continue;
                }
            }
            add(at, sprite);
        }
    }
    engine::log::Debug("SpriteAtlasFiles: atlas '{}' with {} sprites", name, atlas->SpriteCount());
    return atlas;
}

// Both providers hold the same files object, which keeps it alive as long as they are registered.
// A sprite asked for by address therefore comes from the same cached atlas that a request for the
// atlas returns.
void RegisterSpriteAtlasProviders(engine::AssetLoader& loader, std::shared_ptr<SpriteAtlasFiles> files) {
    loader.RegisterProvider<engine::SpriteAtlas>([files](const std::string& address) { return files->LoadAtlasAt(address); });
    loader.RegisterProvider<engine::Sprite>([files](const std::string& address) { return files->LoadSpriteAt(address); });
}

}  // namespace Services::Graphics
