/*
 * Preloads the configured atlases in one background coroutine and lets callers wait for them by
 * name. The preload and the waits share a State held by shared pointer, so a wait can outlast the
 * provider. An entry in its table is null while loading and filled once loaded; a failed one is
 * removed, which ends its waits with null.
 */
#include "app/graphics/AtlasProvider.hpp"

#include "app/core/TaskExtensions.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"

namespace Services::AtlasLoader {

AtlasProvider::AtlasProvider(AtlasesConfigGetter configuration, AssetLoad::AssetLoadService& assetLoadService)
    : _configurationProvider(std::move(configuration)), _assetLoadService(assetLoadService) {}

void AtlasProvider::Initialize() {
    if (_atlases->preloading || _atlases->atlases) return;  // one preload per provider
    // Wait holds on for a missing table only while this flag is set; otherwise an early request
    // would be reported as not found.
    _atlases->preloading = true;
    scope_.Spawn(ASyncPreloadAtlases(_atlases, _configurationProvider, &_assetLoadService, scope_.Token()));
}

void AtlasProvider::Dispose() {
    // The stopped preload can no longer clear the flag, so it is cleared here to release requests
    // still waiting for the table.
    _atlases->preloading = false;
    scope_.Dispose();
}

std::string AtlasProvider::AtlasAddress(const ConfigsData::AtlasesConfig& config, const std::string& name) {
    // No separator is added, so AtlasPath must bring its own: "Atlases/" and "Ui" give
    // "Atlases/Ui.spriteatlas".
    return config.AtlasPath + name + ".spriteatlas";
}

engine::Task<void> AtlasProvider::ASyncPreloadAtlases(std::shared_ptr<State> state, AtlasesConfigGetter configuration,
                                                      AssetLoad::AssetLoadService* assets, engine::CancellationToken token) {
    std::shared_ptr<const ConfigsData::AtlasesConfig> config = configuration ? configuration() : nullptr;
    while (!config) {
        co_await engine::NextFrame(token);
        config = configuration();
    }
    // From here to the end of the loop nothing suspends, so a wait resumed on a later frame sees
    // every name listed, not a half-filled table.
    state->atlases.emplace();
    std::vector<std::string> names;
    std::vector<engine::Task<std::shared_ptr<engine::SpriteAtlas>>> loads;
    for (const std::string& name : config->PreloadedAtlases) {
        if (state->atlases->count(name) != 0) continue;  // listed twice: one load serves both
        loads.push_back(assets->LoadAsset<engine::SpriteAtlas>(AtlasAddress(*config, name)));
        names.push_back(name);
        state->atlases->emplace(name, nullptr);
    }
    std::vector<std::shared_ptr<engine::SpriteAtlas>> results;
    try {
        auto all = Helpers::TaskExtensions::AggregatedTask(std::move(loads));
        results = co_await all;
    } catch (const std::exception& e) {
        engine::log::Error("AtlasProvider:: PreloadAtlases() {}", e.what());
    }
    // Results match names by index. If any load fails, the group throws and results stays empty:
    // with two names and one failure, both are erased and logged, even the one that loaded.
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::shared_ptr<engine::SpriteAtlas> atlas = i < results.size() ? results[i] : nullptr;
        if (atlas) {
            // Kept under the name it was asked for, so that no wait for that name is left hanging.
            (*state->atlases)[names[i]] = std::move(atlas);
        } else {
            engine::log::Error("{}:: PreloadAtlases() Error.", "AtlasProvider");
            state->atlases->erase(names[i]);
        }
    }
    state->preloading = false;
}

engine::Task<std::shared_ptr<engine::SpriteAtlas>> AtlasProvider::AsyncGetAtlas(std::string atlasName) {
    return Wait(_atlases, std::move(atlasName));
}

engine::Task<std::shared_ptr<engine::SpriteAtlas>> AtlasProvider::Wait(std::shared_ptr<State> state, std::string atlasName) {
    // Asked for before the configuration arrived: the table is made once it has.
    while (!state->atlases && state->preloading) {
        co_await engine::NextFrame();
    }
    if (!state->atlases || state->atlases->count(atlasName) == 0) {
        engine::log::Error("AtlasProviderService:: GetPreloadedAtlas() Error. Atlas with name {} not found!", atlasName);
        co_return nullptr;
    }
    for (;;) {
        // Looked up afresh after each frame, because the preload may have erased the entry and
        // left an older iterator invalid.
        auto it = state->atlases->find(atlasName);
        if (it == state->atlases->end()) co_return nullptr;  // its preload failed meanwhile
        if (it->second) co_return it->second;
        co_await engine::NextFrame();
    }
}

std::vector<std::string> AtlasProvider::GetLoadedAtlases() const {
    auto config = _configurationProvider ? _configurationProvider() : nullptr;
    // Reports the configuration's own list, not the preload table, and is empty until the
    // configuration arrives.
    return config ? config->LoadedAtlases : std::vector<std::string>{};
}

}  // namespace Services::AtlasLoader
