#pragma once
// The root container's bindings for sprites: the atlas files on the asset loader with the atlas
// provider, the graphics provider, and the text sprite assets service. Each is one installer,
// run in its place among the root installers (container.Install(AtlasProviderInstaller{})).

#include "engine/di/Container.hpp"

namespace Installers {

// The atlas provider (single, with its initialize hook: the preload) under IAtlasProvider and its
// own class; making it registers the atlas and sprite providers on the asset loader.
class AtlasProviderInstaller {
public:
    void InstallBindings(engine::di::Container& container);
};

// The graphics provider, single, under IGraphicsProvider and its own class.
class GraphicsLoadingServiceInstaller {
public:
    void InstallBindings(engine::di::Container& container);
};

// The text sprite assets service, single, under ITextSpriteAssetsService and its own class.
class TextSpriteAssetServiceInstaller {
public:
    void InstallBindings(engine::di::Container& container);
};

}  // namespace Installers
