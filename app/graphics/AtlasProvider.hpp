#pragma once
// The loaded sprite atlases by name. The atlases the atlas configuration lists as preloaded are
// requested together as soon as that configuration exists; a request for one that is still
// loading waits for it, frame by frame. The atlases listed as loaded on demand are not kept here.

#include "app/assets/AssetLoadService.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/SpriteAtlas.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Services::AtlasLoader {

using AtlasesConfigGetter = std::function<std::shared_ptr<const ConfigsData::AtlasesConfig>()>;

class IAtlasProvider {
public:
    virtual ~IAtlasProvider() = default;
    // The atlas, or null after an error line (unknown name) or when its preload failed.
    virtual engine::Task<std::shared_ptr<engine::SpriteAtlas>> AsyncGetAtlas(std::string atlasName) = 0;
    // The names of the atlases loaded on demand (the configuration's LoadedAtlases).
    virtual std::vector<std::string> GetLoadedAtlases() const = 0;
};

class AtlasProvider final : public IAtlasProvider, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    AtlasProvider(AtlasesConfigGetter configuration, AssetLoad::AssetLoadService& assetLoadService);

    // Starts the preload (owned by this provider, awaited by nobody).
    void Initialize() override;
    void Dispose() override;

    engine::Task<std::shared_ptr<engine::SpriteAtlas>> AsyncGetAtlas(std::string atlasName) override;
    std::vector<std::string> GetLoadedAtlases() const override;

    // The address of the atlas named so: the configured atlas folder + name + ".spriteatlas".
    static std::string AtlasAddress(const ConfigsData::AtlasesConfig& config, const std::string& name);

private:
    // The atlas table, shared with the waits so that a wait never touches a destroyed provider.
    struct State {
        // None until the preload has the configuration; an entry holding null is still loading.
        std::optional<std::map<std::string, std::shared_ptr<engine::SpriteAtlas>>> atlases;
        bool preloading = false;
    };

    static engine::Task<void> ASyncPreloadAtlases(std::shared_ptr<State> state, AtlasesConfigGetter configuration,
                                                  AssetLoad::AssetLoadService* assets, engine::CancellationToken token);
    static engine::Task<std::shared_ptr<engine::SpriteAtlas>> Wait(std::shared_ptr<State> state, std::string atlasName);

    AtlasesConfigGetter _configurationProvider;
    AssetLoad::AssetLoadService& _assetLoadService;
    std::shared_ptr<State> _atlases = std::make_shared<State>();
    engine::TaskScope scope_{"AtlasProvider"};
};

}  // namespace Services::AtlasLoader
