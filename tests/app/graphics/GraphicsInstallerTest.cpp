// The sprite services as the root container binds them, over the shipped configuration and the
// generated atlases: ids turn into sprites of the right atlases, preloaded and on demand.

#include "app/graphics/GraphicsInstaller.hpp"

#include "app/assets/AssetLoadService.hpp"
#include "app/graphics/AtlasProvider.hpp"
#include "app/graphics/GraphicsProvider.hpp"
#include "app/graphics/TextSpriteAssetsService.hpp"
#include "data/config/ConfigSource.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Services::Graphics::SpritePtr;

// Stores the finished lookup in an optional so the test can tell a lookup still running (empty)
// from one that ended with a null sprite (set, but null). `out` is a raw pointer held across the
// co_await, so its target must outlive the task.
engine::Task<void> Into(engine::Task<SpritePtr> lookup, std::optional<SpritePtr>* out) {
    SpritePtr sprite = co_await lookup;
    *out = sprite;
}

// `loaded` stays false both while the load is running and when it reports failure. Both pointers
// are used by a suspended coroutine, so their targets must outlive it.
engine::Task<void> LoadConfigs(ConfigsData::ConfigurationProvider* configs, bool* loaded) {
    auto load = configs->LoadConfigs();
    *loaded = co_await load;
}

TEST(GraphicsInstallerTest, TheBoundServicesServeTheShippedArt) {
    engine::ManualClock clock;
    engine::FrameLoop loop(clock);
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current(scheduler);
    testsupport::TempDir data;
    auto loader = std::make_shared<engine::AssetLoader>(testsupport::SourceDir() / "assets");
    ConfigsData::FolderConfigSource source(testsupport::SourceDir() / "assets/Configs");
    auto configs = std::make_shared<ConfigsData::ConfigurationProvider>(source, data.Path(), nullptr, 0.0);
    // Loader and scheduler are driven from the loop's phases, so spawned work needs stepped frames
    // to move on.
    loop.Add(engine::FramePhase::Update, [&](const engine::FrameTime&) { loader->Update(); });
    loop.Add(engine::FramePhase::Coroutines, [&](const engine::FrameTime& f) { scheduler.RunFrame(f); });
    // Time is simulated: each step advances the manual clock by 1/60 s, so frames(30) covers half
    // a second without waiting for it.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1.0 / 60.0);
            loop.Step();
        }
    };

    engine::di::Container container;
    // The container must share this very loader, since it is the one the Update phase pumps.
    container.Bind<engine::AssetLoader>().FromInstance(loader);
    container.Bind<Services::AssetLoad::AssetLoadService>().FromFactory([](engine::di::Container& c) {
        return std::make_shared<Services::AssetLoad::AssetLoadService>(*c.Resolve<engine::AssetLoader>());
    });
    container.Bind<ConfigsData::ConfigurationProvider>().FromInstance(configs);
    container.BindInterfacesAndSelfTo<Models::CharactersQuestsProgressDataModel, Models::ICharactersQuestsProgressDataModel>();
    container.Install(Installers::AtlasProviderInstaller{});
    container.Install(Installers::GraphicsLoadingServiceInstaller{});
    container.Install(Installers::TextSpriteAssetServiceInstaller{});
    container.Build();

    engine::log::LogCapture capture;
    engine::TaskScope scope("GraphicsInstallerTest");
    bool loaded = false;
    // Configuration comes first, and the ASSERT ends the test here if it did not arrive within 30
    // frames.
    scope.Spawn(LoadConfigs(configs.get(), &loaded));
    frames(30);
    ASSERT_TRUE(loaded);

    auto graphics = container.Resolve<Services::Graphics::IGraphicsProvider>();
    std::optional<SpritePtr> coin, shop, portrait, item;
    // The four lookups are spawned together and share the same 20 frames, so none waits for
    // another to finish.
    scope.Spawn(Into(graphics->GetCurrencyIconAsync(Models::CurrencyType::Soft), &coin));
    scope.Spawn(Into(graphics->GetShopIconAsync("10101"), &shop));          // an on-demand atlas
    scope.Spawn(Into(graphics->GetCharacterPortraitAsync("30001"), &portrait));
    scope.Spawn(Into(graphics->GetItemIconAsync("60001"), &item));
    frames(20);
    for (const auto* result : {&coin, &shop, &portrait, &item}) {
        // The order matters: finished, then non-null, then dereferenced. `result` points to an
        // optional holding a pointer, hence the double star.
        ASSERT_TRUE(result->has_value());
        ASSERT_NE(**result, nullptr);
        EXPECT_TRUE((**result)->HasValidRect()) << (**result)->name;
    }
    EXPECT_EQ((*coin)->name, "Reward_SoftCurrencyReward");
    EXPECT_EQ((*shop)->name, "Shop_10101");
    EXPECT_EQ((*item)->name, "Icon_60001");
    // A logged error fails the test even when every lookup returned a usable sprite.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "GetSprite():: Error"), 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "PreloadAtlases() Error."), 0);

    // Inline icons for a text, built from what the lookups gave.
    auto texts = container.Resolve<Services::TextSpriteAssets::ITextSpriteAssetsService>();
    // Dereferencing the optionals here relies on the ASSERT checks in the loop above.
    auto asset = texts->GetSpriteAsset({*coin, *item}, 36.0f);
    ASSERT_NE(asset->FindSprite("Icon_60001"), nullptr);
    EXPECT_EQ(asset->spriteSheet->Width(), 64);

    // The task scope goes before the container, while the services its tasks use are still there.
    scope.Dispose();
    container.Dispose();
}

}  // namespace
