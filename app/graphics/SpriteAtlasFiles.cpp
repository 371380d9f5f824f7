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
    if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".png") != 0) return false;
    return IsPlainName(std::string_view(file).substr(0, file.size() - 4));
}

std::optional<int> IntMember(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number_integer()) return std::nullopt;
    const auto value = it->get<std::int64_t>();
    if (value < 0 || value > 1 << 20) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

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

std::shared_ptr<engine::Sprite> SpriteAtlasFiles::LoadSpriteAt(const std::string& address) {
    if (address.empty() || address.back() != ']') return nullptr;
    const auto open = address.rfind('[');
    if (open == std::string::npos) return nullptr;
    auto atlas = LoadAtlasAt(address.substr(0, open));
    if (!atlas) return nullptr;
    return atlas->GetSprite(std::string_view(address).substr(open + 1, address.size() - open - 2));
}

std::shared_ptr<engine::SpriteAtlas> SpriteAtlasFiles::LoadAtlas(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    auto atlas = IsPlainName(name) ? Read(name, root_ / kFolder) : nullptr;
    loaded_.emplace(name, atlas);
    return atlas;
}

std::shared_ptr<engine::SpriteAtlas> SpriteAtlasFiles::Read(const std::string& name, const std::filesystem::path& folder) {
    const std::filesystem::path descriptionPath = folder / (name + ".json");
    std::ifstream file(descriptionPath);
    if (!file) {
        engine::log::Error("SpriteAtlasFiles: no atlas description {}", descriptionPath.string());
        return nullptr;
    }
    std::stringstream text;
    text << file.rdbuf();
    nlohmann::json json = engine::json::ParseOrDiscarded(text.str());
    if (json.is_discarded() || !json.is_object()) {
        engine::log::Error("SpriteAtlasFiles: {} is not a JSON object; the atlas '{}' is skipped", descriptionPath.string(), name);
        return nullptr;
    }
    auto textureMember = json.find("texture");
    auto spritesMember = json.find("sprites");
    if (textureMember == json.end() || !textureMember->is_string() || spritesMember == json.end() ||
        !spritesMember->is_array()) {
        engine::log::Error("SpriteAtlasFiles: {} needs a \"texture\" file name and a \"sprites\" array; the atlas '{}' is skipped",
                           descriptionPath.string(), name);
        return nullptr;
    }
    const std::string textureFile = textureMember->get<std::string>();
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
    std::size_t index = 0;
    for (const nlohmann::json& entry : *spritesMember) {
        const std::size_t at = index++;
        auto skip = [&](const std::string& why) {
            engine::log::Error("SpriteAtlasFiles: {}: sprite entry {} skipped: {}", descriptionPath.string(), at, why);
        };
        if (!entry.is_object()) {
            skip("not an object");
            continue;
        }
        auto nameMember = entry.find("name");
        if (nameMember == entry.end() || !nameMember->is_string() || nameMember->get<std::string>().empty()) {
            skip("no name");
            continue;
        }
        const auto x = IntMember(entry, "x"), y = IntMember(entry, "y"), w = IntMember(entry, "w"), h = IntMember(entry, "h");
        if (!x || !y || !w || !h || *w == 0 || *h == 0) {
            skip("\"x\", \"y\", \"w\" and \"h\" must be whole pixel numbers (sizes above 0)");
            continue;
        }
        if (*x + *w > width || *y + *h > height) {
            skip("its rectangle leaves the " + std::to_string(width) + "x" + std::to_string(height) + " texture");
            continue;
        }
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = nameMember->get<std::string>();
        sprite->texture = *texture;
        // The description counts from the top edge, sprites from the bottom.
        sprite->rect = {static_cast<float>(*x), static_cast<float>(height - *y - *h), static_cast<float>(*w),
                        static_cast<float>(*h)};
        if (auto pivot = entry.find("pivot"); pivot != entry.end()) {
            if (pivot->is_array() && pivot->size() == 2 && (*pivot)[0].is_number() && (*pivot)[1].is_number()) {
                sprite->pivot = {(*pivot)[0].get<float>(), (*pivot)[1].get<float>()};
            } else {
                skip("\"pivot\" must be two numbers");
                continue;
            }
        }
        if (!atlas->Add(sprite)) skip("the name '" + sprite->name + "' is taken already");
    }
    engine::log::Debug("SpriteAtlasFiles: atlas '{}' with {} sprites", name, atlas->SpriteCount());
    return atlas;
}

void RegisterSpriteAtlasProviders(engine::AssetLoader& loader, std::shared_ptr<SpriteAtlasFiles> files) {
    loader.RegisterProvider<engine::SpriteAtlas>([files](const std::string& address) { return files->LoadAtlasAt(address); });
    loader.RegisterProvider<engine::Sprite>([files](const std::string& address) { return files->LoadSpriteAt(address); });
}

}  // namespace Services::Graphics
