/*
 * Binds three sprite services in the container, each as a single object. The atlas and graphics
 * providers are built by factories that hand them configuration getters instead of configuration
 * objects, so both can be made before the configuration has loaded. Resolving the graphics
 * provider also resolves the atlas provider, whose factory first registers the sprite atlas files
 * on the asset loader.
 */
#include "app/graphics/GraphicsInstaller.hpp"

#include "app/assets/AssetLoadService.hpp"
#include "app/graphics/AtlasProvider.hpp"
#include "app/graphics/GraphicsProvider.hpp"
#include "app/graphics/SpriteAtlasFiles.hpp"
#include "app/graphics/TextSpriteAssetsService.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "engine/assets/AssetLoader.hpp"

namespace Installers {

namespace {

// The provider is resolved once and held by the returned function; the configuration itself is
// asked for on each call, so a getter made early returns what is loaded at the time of the call.
template <typename T>
std::function<std::shared_ptr<const T>()> ConfigGetter(engine::di::Container& c) {
    std::shared_ptr<ConfigsData::ConfigurationProvider> configs = c.Resolve<ConfigsData::ConfigurationProvider>();
    return [configs]() -> std::shared_ptr<const T> { return configs->GetConfiguration<T>(); };
}

}  // namespace

void AtlasProviderInstaller::InstallBindings(engine::di::Container& container) {
    container.BindInterfacesAndSelfTo<Services::AtlasLoader::AtlasProvider, Services::AtlasLoader::IAtlasProvider>()
        .FromFactory([](engine::di::Container& c) {
            // Registration comes before the provider is made, so that the atlas files are known to
            // the loader by the time the preload asks for them.
            std::shared_ptr<engine::AssetLoader> loader = c.Resolve<engine::AssetLoader>();
            Services::Graphics::RegisterSpriteAtlasProviders(
                *loader, std::make_shared<Services::Graphics::SpriteAtlasFiles>(loader->Root()));
            // The provider keeps a reference to the asset load service, not a share in it, so the
            // service must outlive the provider.
            return std::make_shared<Services::AtlasLoader::AtlasProvider>(ConfigGetter<ConfigsData::AtlasesConfig>(c),
                                                                          *c.Resolve<Services::AssetLoad::AssetLoadService>());
        })
        .AsSingle();
}

void GraphicsLoadingServiceInstaller::InstallBindings(engine::di::Container& container) {
    container.BindInterfacesAndSelfTo<Services::Graphics::GraphicsProvider, Services::Graphics::IGraphicsProvider>()
        .FromFactory([](engine::di::Container& c) {
            // The getters fill the struct by position and must follow the field order of
            // GraphicsConfigs.
            Services::Graphics::GraphicsConfigs configs{ConfigGetter<ConfigsData::GraphicResourceConfig>(c),
                                                        ConfigGetter<ConfigsData::UIPrefabsConfig>(c),
                                                        ConfigGetter<ConfigsData::AtlasesConfig>(c),
                                                        ConfigGetter<ConfigsData::ItemTypesConfig>(c)};
            return std::make_shared<Services::Graphics::GraphicsProvider>(
                *c.Resolve<Services::AssetLoad::AssetLoadService>(), std::move(configs),
                c.Resolve<Services::AtlasLoader::IAtlasProvider>(), c.Resolve<Models::ICharactersQuestsProgressDataModel>());
        })
        .AsSingle();
}

void TextSpriteAssetServiceInstaller::InstallBindings(engine::di::Container& container) {
    container
        .BindInterfacesAndSelfTo<Services::TextSpriteAssets::TextSpriteAssetsService,
                                 Services::TextSpriteAssets::ITextSpriteAssetsService>()
        .AsSingle();
}

}  // namespace Installers
