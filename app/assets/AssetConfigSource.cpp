/*
 * Asks the asset service for the whole labelled group in one awaited request, then hands on each
 * text's name and bytes; a load that throws becomes an error value, not an exception.
 */
#include "app/assets/AssetConfigSource.hpp"

namespace Services::AssetLoad {

engine::Task<ConfigsData::ConfigAssetsResult> AssetConfigSource::LoadConfigAssets() {
    std::vector<std::shared_ptr<engine::TextAsset>> texts;
    std::string error;
    try {
        auto group = assets_.LoadAssetGroup<engine::TextAsset>(kLabel);
        texts = co_await group;
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) co_return tl::unexpected(error);
    std::vector<ConfigsData::ConfigAsset> assets;
    assets.reserve(texts.size());
    for (const auto& text : texts) assets.push_back({text->name, text->bytes});
    co_return assets;
}

}  // namespace Services::AssetLoad
