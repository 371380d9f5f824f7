#pragma once
// The configuration files as the loader takes them: every text asset labelled "Configs", asked
// for through the asset load service in one request.

#include "app/assets/AssetLoadService.hpp"
#include "data/config/ConfigSource.hpp"

namespace Services::AssetLoad {

class AssetConfigSource final : public ConfigsData::IConfigSource {
public:
    static constexpr const char* kLabel = "Configs";

    explicit AssetConfigSource(AssetLoadService& assets) : assets_(assets) {}

    engine::Task<ConfigsData::ConfigAssetsResult> LoadConfigAssets() override;

private:
    AssetLoadService& assets_;
};

}  // namespace Services::AssetLoad
