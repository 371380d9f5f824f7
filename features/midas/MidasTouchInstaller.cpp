/*
 * Wires the mode's objects together from the map scene's services. The mode handler and the sale
 * service each read their configuration through a filtering getter, so an item is offered for sale
 * under the same rule by which it is later sold. The views object serves the service as both
 * bubble factory and hints, and is also offered to the map's hover pickers. Services fetched with
 * Resolve are required, while those fetched with TryResolve are optional and have a fallback where
 * they are used.
 */
#include "features/midas/MidasTouchInstaller.hpp"

#include "field/camera/CameraMovementPresenter.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/scenes/SceneLookup.hpp"
#include "app/scenes/SceneType.hpp"
#include "backend/ApiRequestQueue.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/economy/RewardService.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/SpriteAtlas.hpp"
#include "features/midas/MidasSaleClientApi.hpp"
#include "features/midas/MidasTouch.hpp"
#include "features/midas/MidasTouchViews.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/FieldDataWriter.hpp"
#include "field/FieldSaveService.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/locations/LocationService.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "field/view/GullView.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/view/MapView.hpp"
#include "guidance/hud/HudPresenter.hpp"

namespace Installers {

namespace {

using engine::di::Container;
namespace MT = Game::MidasTouch;

// The configuration as the mode uses it: only the conversions the backend's sale can pay. The
// sale is one write of the field and the wallet, so a conversion whose reward pays anything but
// wallet currency (map items, energy, experience) would have the whole sale refused: such a
// design is not offered at all (greyed and locked like any other), with one error line per
// configuration.
MT::ConfigGetter MidasConfig(Container& c) {
    // Both providers are optional: without configurations the getter returns null, and without
    // reward data it returns the configuration unfiltered, since no reward can then be judged.
    auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
    auto rewards = c.TryResolve<Services::Rewards::IRewardDataProvider>();
    struct Cache {
        std::shared_ptr<const ConfigsData::MidasTouchConfig> source;
        std::shared_ptr<const ConfigsData::MidasTouchConfig> sellable;
    };
    // Held through a shared pointer so that copies of the returned getter use one cache. Each call
    // of MidasConfig makes a cache of its own, so the handler and the service filter separately.
    auto cache = std::make_shared<Cache>();
    return [configs, rewards, cache]() -> std::shared_ptr<const ConfigsData::MidasTouchConfig> {
        auto source = configs ? configs->GetConfiguration<ConfigsData::MidasTouchConfig>() : nullptr;
        if (!source || !rewards) return source;
        // Compared by address: the filter runs again only when the provider hands out another
        // configuration object. The cache keeps the old source alive, so its address cannot be
        // reused by a new one.
        if (source == cache->source) return cache->sellable;
        // Works on a copy, because the source is shared with every other user of the configuration
        // and has to keep its full list.
        auto sellable = std::make_shared<ConfigsData::MidasTouchConfig>(*source);
        sellable->ConversionsData.clear();
        for (const auto& conversion : source->ConversionsData) {
            // The verdict follows the reward that GetRewardId answers for the design, not the
            // row's own. If a design has two rows, R1 and R2, and the lookup answers R1, both rows
            // are kept when R1 pays wallet currency only; otherwise both are dropped, and only the
            // R1 row is logged.
            const std::string* rewardId = source->GetRewardId(conversion.MapItemId);
            if (rewardId != nullptr && MT::WalletOnlyReward(rewards->GetRewardData(*rewardId))) {
                sellable->ConversionsData.push_back(conversion);
            } else if (rewardId != nullptr && *rewardId == conversion.RewardId) {
                engine::log::Error("MidasTouch: {} cannot be sold: its reward \"{}\" pays more than wallet currency",
                                   conversion.MapItemId, conversion.RewardId);
            }
        }
        // Has to come after the loop, so that anything derived from ConversionsData reflects the
        // filtered rows.
        sellable->Initialize();
        cache->source = source;
        cache->sellable = sellable;
        return sellable;
    };
}

}  // namespace

void InstallMidasTouch(engine::SceneBuildContext& scene) {
    auto& container = scene.container;
    // The factory below may run after this function has returned, so it captures this pointer by
    // value and not the local variable or the scene reference.
    engine::ViewTree* views = &scene.views;
    container.BindInterfacesAndSelfTo<MT::MidasSaleClientApi>()
        .FromFactory([](Container& c) { return std::make_shared<MT::MidasSaleClientApi>(*c.Resolve<ClientApi::ApiRequestQueue>()); })
        .AsSingle();
    container.BindInterfacesAndSelfTo<MT::MidasMapViews>()
        .FromFactory([views](Container& c) {
            auto manager = c.Resolve<Game::Map::View::MapItemsManager>();
            // The sprite lookup below captures this raw pointer, which does not keep the manager
            // alive: the manager has to outlive the views. The grid converter is captured as a
            // shared pointer instead.
            Game::Map::View::MapItemsManager* items = manager.get();
            auto grid = c.Resolve<Game::Map::IGridCoordinatesConverter>();
            auto rewards = c.TryResolve<Services::Rewards::IRewardDataProvider>();
            auto graphics = c.TryResolve<Services::Graphics::IGraphicsProvider>();
            MT::MidasMapViews::RewardIcon icon;
            // Needs both services; if either is missing, the icon function stays empty.
            if (graphics && rewards) {
                icon = [graphics, rewards](std::string rewardId) {
                    // The inner lambda is a coroutine and a temporary. Its captures would be gone
                    // once it first suspends, whereas parameters are copied into the coroutine
                    // frame, so the services and the id are passed as arguments.
                    return [](std::shared_ptr<Services::Graphics::IGraphicsProvider> g,
                              std::shared_ptr<Services::Rewards::IRewardDataProvider> r,
                              std::string id) -> engine::Task<std::shared_ptr<const engine::Sprite>> {
                        const ConfigsData::RewardData* reward = r->GetRewardData(id);
                        // An unknown or empty reward gives a null sprite. For a reward with
                        // several items, only the first one supplies the icon.
                        if (reward == nullptr || reward->RewardItems.empty()) co_return nullptr;
                        engine::Task<Services::Graphics::SpritePtr> loading = g->GetRewardIconAsync(reward->RewardItems.front());
                        Services::Graphics::SpritePtr sprite = co_await std::move(loading);
                        co_return sprite;
                    }(graphics, rewards, std::move(rewardId));
                };
            }
            // The hints' names stand on the interface over the map, where the camera shows the hint.
            MT::MidasMapViews::ScreenOf screenOf;
            if (auto camera = c.TryResolve<Game::Map::Camera::ICameraMovement>())
                screenOf = [camera](engine::Vector2 world) { return camera->WorldPositionToScreen(world); };
            auto views2 = std::make_shared<MT::MidasMapViews>(
                *views, *c.Resolve<engine::TweenManager>(),
                [grid](const Game::Map::CellCoordinates& cell) { return grid->CellToWorldPosition(cell.GridCoordinates); },
                [items](const std::string& name) -> std::shared_ptr<const engine::Sprite> {
                    // Null until the manager has an atlas; the atlas is asked for on every call,
                    // so one that arrives later is picked up.
                    return items->Atlas() ? items->Atlas()->GetSprite(name) : nullptr;
                },
                std::move(icon), std::move(screenOf));
            // Taps reach the bubbles and hints before the items.
            if (auto pickers = c.TryResolve<Game::Map::View::MapHoverPickers>()) pickers->Add(views2.get());
            return views2;
        })
        .AsSingle();
    // NonLazy creates the handler without waiting for someone to resolve it, which matters because
    // it is driven by signals and not by direct calls.
    container.BindInterfacesAndSelfTo<MT::MidasModeHandler, MT::IMidasModeState>()
        .FromFactory([](Container& c) {
            MT::MidasModeHandler::Services s;
            // These are plain pointers and the shared pointers from Resolve end with each
            // statement, so the services have to be kept alive elsewhere for as long as the
            // handler uses them.
            s.SignalBus = c.Resolve<engine::SignalBus>().get();
            s.Config = MidasConfig(c);
            s.FieldWriter = c.Resolve<Game::Map::IFieldDataWriter>().get();
            s.Field = c.Resolve<Game::Map::IFieldDataProvider>().get();
            s.Locations = c.Resolve<Game::Map::Locations::ILocationDataProvider>().get();
            s.Items = c.Resolve<Game::Map::IItemsModelsCollection>().get();
            auto presenters = c.TryResolve<Game::Map::View::IMapItemsCollectionService>();
            // The presenter is looked up by id on each call, so an item without a presenter, or no
            // collection at all, gives null.
            s.ItemView = [presenters](const std::string& id) -> engine::ViewObject* {
                auto* presenter = presenters ? presenters->GetMapItem(id) : nullptr;
                return presenter != nullptr ? &presenter->Object() : nullptr;
            };
            Container* container = &c;
            s.ShowMidasHud = [container](bool show) {
                // The HUD belongs to the Ui scene, not this one, so it is resolved at each switch
                // and not once here. If it cannot be found, the switch does nothing.
                if (auto hud = Core::Scenes::ResolveInScene<Guidance::Hud::HudPresenterProxy>(*container, Core::Scenes::SceneType::Ui)) hud->ShowMidasMode(show);
            };
            s.RequiresBuilding = [](const Game::Map::MapItems::BaseMapItemModel& model) {
                // Items that are not buildings fail the cast and never count as waiting to be
                // built.
                const auto* building = dynamic_cast<const Game::Map::MapItems::BuildingItemModel*>(&model);
                return building != nullptr && building->BuildRequired();
            };
            return std::make_shared<MT::MidasModeHandler>(std::move(s));
        })
        .AsSingle()
        .NonLazy();
    container.BindInterfacesAndSelfTo<MT::MidasTouchService, MT::IMidasTouchService>()
        .FromFactory([](Container& c) {
            MT::MidasTouchService::Services s;
            s.SignalBus = c.Resolve<engine::SignalBus>().get();
            s.Config = MidasConfig(c);
            s.Field = c.Resolve<Game::Map::IFieldDataProvider>().get();
            s.Items = c.Resolve<Game::Map::IItemsModelsCollection>().get();
            auto grid = c.Resolve<Game::Map::IGridCoordinatesConverter>();
            s.CellToWorld = [grid](const Game::Map::CellCoordinates& cell) { return grid->CellToWorldPosition(cell.GridCoordinates); };
            auto fieldConfigs = c.TryResolve<Game::Map::IFieldConfiguration>();
            auto localization = c.TryResolve<Services::Localization::ILocalizationService>();
            // Falls back step by step: the design id itself when the field configuration has no
            // entry for it, then the untranslated name when there is no localization service.
            s.DisplayName = [fieldConfigs, localization](const std::string& designId) {
                const auto data = fieldConfigs ? fieldConfigs->GetObjectDataById(designId) : nullptr;
                if (data == nullptr) return designId;
                return localization ? localization->GetTranslation(data->Name) : data->Name;
            };
            auto views = c.Resolve<MT::MidasMapViews>();
            s.Bubbles = views.get();
            s.Hints = views.get();
            s.Backend = c.Resolve<MT::MidasSaleClientApi>().get();
            // Points into the user profile, so the profile has to outlive the service.
            s.Wallet = &c.Resolve<Models::UserProfileModel>()->WalletModel;
            auto save = c.TryResolve<Game::Map::FieldSaveService>();
            // Without a save service SyncField stays empty. The capture shares ownership, so the
            // save service stays alive as long as this function does.
            if (save) s.SyncField = [save] { return save->SaveForcedAsync(); };
            return std::make_shared<MT::MidasTouchService>(std::move(s));
        })
        .AsSingle()
        .NonLazy();
}

}  // namespace Installers
