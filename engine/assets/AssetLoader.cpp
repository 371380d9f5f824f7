/*
 * Completes queued asset loads in Update and reads text assets from a root folder. The constructor
 * registers the text readers as the providers that Load and LoadAll find by type. Both ReadText
 * and ReadHead turn an address into a path through Resolve, and ReadTextGroup reads its files
 * through ReadText.
 */
#include "engine/assets/AssetLoader.hpp"

#include "engine/assets/SharedFiles.hpp"

#include "engine/core/TypeName.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

std::string AssetTypeLabel(const std::type_info& type) {
    const std::string name = DemangledName(type);
    // In "engine::TextAsset" the last "::" is at 6, so the label starts at 8 and is "TextAsset"; a
    // name without one is used whole.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

AssetLoader::AssetLoader(std::filesystem::path root) : root_(std::move(root)) {
    RegisterProvider<TextAsset>([this](const std::string& address) { return ReadText(address); });
    RegisterGroupProvider<TextAsset>([this](const std::string& label) { return ReadTextGroup(label); });
}

void AssetLoader::Update() {
    // Loads requested by completions wait for the next frame.
    std::vector<std::function<void()>> work;
    // The queue is emptied before any completion runs, since a completion may call Load, and
    // growing pending_ would invalidate a loop over it.
    work.swap(pending_);
    for (auto& complete : work) complete();
}

std::filesystem::path AssetLoader::Resolve(const std::string& address) const {
    // Joining an absolute path with operator/ would discard root_, so a leading slash is refused.
    if (address.empty() || address.front() == '/') return {};
    // Addresses never climb out of the assets folder: no part of one may be "..".
    for (std::size_t start = 0; start <= address.size();) {
        // For the last part find gives npos, which min turns into the size. In "a/../b" the second
        // part spans 2 to 4 and is refused, while "a..b" is a single part and passes.
        const std::size_t end = std::min(address.find('/', start), address.size());
        if (address.compare(start, end - start, "..") == 0) return {};
        start = end + 1;
    }
    return root_ / address;
}

std::shared_ptr<TextAsset> AssetLoader::ReadText(const std::string& address) const {
    const auto path = Resolve(address);
    if (path.empty()) return nullptr;
    // Design files are read by the embedded backend too: the bytes are read once per process.
    // (Null for what is not a readable regular file.)
    const auto bytes = files::ReadSharedFile(path);
    if (!bytes) return nullptr;
    auto asset = std::make_shared<TextAsset>();
    asset->name = path.stem().string();
    asset->address = address;
    asset->bytes = bytes;
    return asset;
}

const std::string& TextAsset::Text() const { return files::TextOf(bytes); }

std::optional<std::string> AssetLoader::ReadHead(const std::string& address, std::size_t limit,
                                                 std::uint64_t* fileSize) const {
    const auto path = Resolve(address);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const auto end = in.tellg();
    if (end < 0) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(end);
    // The smaller value is chosen in 64 bits before narrowing: with a limit of 100, a 10-byte file
    // gives 10 bytes and a 500-byte file gives 100.
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, limit)), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    // Written only on success; the failing paths above leave the caller's value as it was.
    if (fileSize) *fileSize = size;
    return bytes;
}

std::vector<std::shared_ptr<TextAsset>> AssetLoader::ReadTextGroup(const std::string& label) const {
    std::vector<std::shared_ptr<TextAsset>> group;
    if (label != "Configs") return group;
    std::error_code ec;
    const auto folder = root_ / "Configs";
    if (!std::filesystem::is_directory(folder, ec)) return group;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory iteration has no specified order, so sorting is what keeps the group's order
    // stable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // ReadText gives each asset a loadable "Configs/" address and the shared bytes; a file it
        // cannot read is left out and the rest still load.
        if (auto asset = ReadText("Configs/" + file.filename().string())) group.push_back(std::move(asset));
    }
    return group;
}

}  // namespace engine
