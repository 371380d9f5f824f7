/*
 * Connects the fireflies to the map scene. Finger input reaches a firefly's view through the
 * picker, which searches the service's live list on each call. The bindings build the service from
 * a struct of raw pointers and closures, so it needs no container of its own. Dependencies fetched
 * with TryResolve may be missing and then turn into null pointers or neutral answers, while those
 * fetched with Resolve are required. The closure that creates fireflies joins a pooled view, the
 * item atlas and a controller.
 */
#include "features/fireflies/FirefliesInstaller.hpp"

#include "app/scenes/SceneLookup.hpp"
#include "app/scenes/SceneType.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "backend/ads/FirefliesClientApi.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/economy/RewardService.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Random.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/view/SpriteAtlas.hpp"
#include "features/drones/DroneService.hpp"
#include "features/fireflies/FireflyAdRewardWindow.hpp"
#include "features/fireflies/FirefliesService.hpp"
#include "features/midas/MidasTouch.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/FieldDataWriter.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "field/view/GullView.hpp"
#include "field/view/MapView.hpp"
#include "platform/ads/AdsService.hpp"
#include "shop/ads/AdsFacade.hpp"
#include "ui/manager/IUiManager.hpp"

#include <algorithm>
#include <cmath>

namespace Game::Fireflies {

namespace {

// Of the fireflies under the finger, the one nearest to it (the newest of equally near ones): a
// flock that has just set off overlaps.
FireflyPtr NearestHit(const std::vector<FireflyPtr>& fireflies, engine::Vector2 world, bool skipPaused) {
    FireflyPtr best;
    float bestDistance = 0.0f;
    // Walking from the newest back with a strict comparison settles ties: of two fireflies 3 units
    // away the newer is met first, and 3 < 3 does not replace it.
    for (auto it = fireflies.rbegin(); it != fireflies.rend(); ++it) {
        FireflyView* view = (*it)->View();
        if (view == nullptr || !view->HitTest(world) || (skipPaused && view->Paused())) continue;
        const engine::Vector3 p = view->Position();
        const float distance = std::hypot(world.x - p.x, world.y - p.y);
        if (!best || distance < bestDistance) {
            best = *it;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

// Paused fireflies count here as they do in Tap, so both agree on what lies under the finger.
bool FirefliesMapPicker::Hits(engine::Vector2 world) const { return NearestHit(service_.Fireflies(), world, false) != nullptr; }

bool FirefliesMapPicker::Tap(engine::Vector2 world) {
    const FireflyPtr hit = NearestHit(service_.Fireflies(), world, false);  // kept: the tap may end its life
    if (!hit) return false;
    hit->View()->Tap();
    return true;
}

// Unlike a tap, a drag passes over paused fireflies and may pick up a moving one beneath. The old
// pointer is cleared first, so a failed start leaves nothing dragged.
bool FirefliesMapPicker::BeginDrag(engine::Vector2 world) {
    dragged_ = nullptr;
    const FireflyPtr hit = NearestHit(service_.Fireflies(), world, true);
    if (!hit) return false;
    dragged_ = hit->View();
    dragged_->BeginDrag();
    return true;
}

void FirefliesMapPicker::Drag(engine::Vector2 world) {
    if (dragged_ == nullptr) return;
    // A firefly whose life ended meanwhile is no longer dragged.
    const auto& fireflies = service_.Fireflies();
    // The picker does not own the view. It compares the address with the views of the live
    // fireflies before it calls anything on it.
    if (std::none_of(fireflies.begin(), fireflies.end(), [this](const FireflyPtr& f) { return f->View() == dragged_; })) {
        dragged_ = nullptr;
        return;
    }
    dragged_->Drag({world.x, world.y, 0.0f});
}

void FirefliesMapPicker::EndDrag(engine::Vector2) {
    if (dragged_ != nullptr) dragged_->EndDrag();
    dragged_ = nullptr;
}

}  // namespace Game::Fireflies

namespace Installers {

namespace {

using engine::di::Container;
namespace FF = Game::Fireflies;

// Adapts the client API to what the service expects. Without an API a collect call does nothing,
// and a rewards request reports failure at once, so the caller still gets an answer.
class FirefliesBackend final : public FF::IFirefliesBackend {
public:
    explicit FirefliesBackend(std::shared_ptr<ClientApi::FirefliesClientApi> api) : api_(std::move(api)) {}
    void CollectFireflies() override {
        if (api_) api_->CollectFireflies();
    }
    void GetAdsFirefliesRewards(std::function<void(const std::vector<std::string>&)> success, std::function<void()> fail) override {
        if (!api_) {
            if (fail) fail();
            return;
        }
        // The error's details are dropped here; the service learns just that the request failed.
        api_->GetAdsFirefliesRewards(std::move(success), [fail](const ClientApi::RequestError&) {
            if (fail) fail();
        });
    }

private:
    std::shared_ptr<ClientApi::FirefliesClientApi> api_;
};

}  // namespace

// The factories run when the container builds the objects, after this function may have returned.
// That is why they capture a pointer to the scene's view tree and not the local references.
void InstallFireflies(engine::SceneBuildContext& scene) {
    auto& container = scene.container;
    engine::ViewTree* views = &scene.views;
    container.BindInterfacesAndSelfTo<FF::FireflyViewPool, FF::IFireflyViewPool>()
        .FromFactory([views](Container& c) {
            // The ad prefab path is read once, as the pool is made; a later configuration does not
            // change the pool's path.
            auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
            const auto config = configs ? configs->GetConfiguration<ConfigsData::FirefliesConfig>() : nullptr;
            return std::make_shared<FF::FireflyViewPool>(*views, config ? config->FirefliesSettings.AdFireflyPrefabsPath : "");
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<FF::FirefliesService, FF::IFirefliesService>()
        .FromFactory([](Container& c) {
            FF::FirefliesService::Services s;
            auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
            // The configuration is fetched anew at each call, so the service also sees one that
            // arrives after it was built.
            s.Config = [configs]() -> std::shared_ptr<const ConfigsData::FirefliesConfig> {
                return configs ? configs->GetConfiguration<ConfigsData::FirefliesConfig>() : nullptr;
            };
            // The struct keeps bare pointers from here on, so the container has to hold these
            // services for as long as the fireflies service uses them.
            s.Generator = c.TryResolve<Game::Map::IItemGeneratorService>().get();
            auto field = c.Resolve<Game::Map::IFieldDataProvider>();
            s.Field = field.get();
            auto bus = c.Resolve<engine::SignalBus>();
            s.SignalBus = bus.get();
            auto profile = c.Resolve<Models::UserProfileModel>();
            Models::UserProfileModel* player = profile.get();
            s.PlayerLevel = [player] { return player->LevelModel.Level(); };
            // This points into the profile itself: counting a firefly changes the profile's own
            // data, with no copy to write back.
            s.Counters = &profile->FirefliesDataModel;
            auto camera = c.TryResolve<Game::Map::Camera::ICameraMovement>();
            s.CameraPosition = [camera] { return camera ? camera->GetCameraPosition() : engine::Vector3{}; };
            s.Time = c.Resolve<Core::Services::ITimeProvider>().get();
            s.Drones = c.TryResolve<Game::Drones::IDroneService>().get();
            // The adapter is made even without an API, so the service's backend is not null here
            // and a missing API shows as a failed request.
            s.Backend = std::make_shared<FirefliesBackend>(c.TryResolve<ClientApi::FirefliesClientApi>());
            s.Midas = c.TryResolve<Game::MidasTouch::IMidasModeState>().get();
            s.Ads = c.TryResolve<Ads::IAdsFacade>().get();
            // The pointer leads to an event inside the mediation service. Without that service it
            // stays null, and closed ads are not listened to.
            if (auto mediation = c.TryResolve<Torvane::Ads::Service::MediationAdsService>()) s.AdClosed = &mediation->RewardedVideoAdClosed;
            auto rewards = c.TryResolve<Services::Rewards::IRewardDataProvider>();
            // Without a provider each id looks unknown, and the service leaves unknown rewards out
            // of the offer.
            s.RewardData = [rewards](const std::string& id) { return rewards ? rewards->GetRewardData(id) : nullptr; };
            engine::SignalBus* rawBus = bus.get();
            s.ShowRewardWindow = [rawBus](std::vector<FF::RewardItemPtr> items) {
                Signals::UI::ShowWindowSignal signal;
                signal.WindowType = typeid(FF::FireflyAdRewardWindowPresenter);
                signal.LayerType = Core::Ui::Manager::LayerType::Window;
                signal.WindowModel = std::make_shared<FF::FireflyAdRewardWindowModel>(std::move(items));
                rawBus->Fire(signal);
            };
            Container* self = &c;
            s.CloseRewardWindow = [self] {
                // The window manager belongs to the UI scene's container and is looked up at each
                // call; if either is absent there is nothing to close.
                Container* ui = Core::Scenes::SceneContainer(*self, Core::Scenes::SceneType::Ui);
                auto manager = ui != nullptr ? ui->TryResolve<Core::Ui::Manager::IUiManager>() : nullptr;
                if (!manager) return;
                // The closing is not awaited, so the service goes on to the ad, or to letting the
                // fireflies fly on, without waiting for the window.
                engine::Task<bool> closing = manager->Close<FF::FireflyAdRewardWindowPresenter>();
                (void)closing;
            };
            auto pool = c.Resolve<FF::FireflyViewPool>();
            auto writer = c.Resolve<Game::Map::IFieldDataWriter>();
            auto grid = c.Resolve<Game::Map::IGridCoordinatesConverter>();
            auto manager = c.Resolve<Game::Map::View::MapItemsManager>();
            Game::Map::View::MapItemsManager* items = manager.get();
            // The controller receives bare pointers, so the closure holds shared pointers to the
            // field, writer, grid, pool and bus and keeps them alive as long as the service has
            // it.
            s.CreateFirefly = [configs, pool, writer, grid, field, bus, items](FF::FireflyModel model) -> FF::FireflyPtr {
                const auto config = configs ? configs->GetConfiguration<ConfigsData::FirefliesConfig>() : nullptr;
                if (!config) return nullptr;
                // The prefab path serves as the model's id and as the key the pool is asked with.
                model.Id = model.UseAd ? config->FirefliesSettings.AdFireflyPrefabsPath : config->FirefliesSettings.PrefabsPath;
                auto view = pool->GetFirefly(model.Id);
                view->TakeSprites([items](const std::string& name) -> std::shared_ptr<const engine::Sprite> {
                    return items->Atlas() ? items->Atlas()->GetSprite(name) : nullptr;
                });
                FF::FireflyController::Services services{field.get(), writer.get(), grid.get(), pool.get(), bus.get()};
                return std::make_shared<FF::FireflyController>(std::move(view), std::move(model), services);
            };
            s.Random = &engine::Random::Shared();
            auto loop = c.TryResolve<engine::FrameLoop>();
            // Without a frame loop the delta is 0, so no flight time passes.
            s.FrameDelta = [loop] { return loop ? loop->Time().deltaTime : 0.0f; };
            return std::make_shared<FF::FirefliesService>(std::move(s));
        })
        .AsSingle()
        .NonLazy();
    container.Bind<FF::FirefliesMapPicker>()
        .FromFactory([](Container& c) {
            auto picker = std::make_shared<FF::FirefliesMapPicker>(*c.Resolve<FF::FirefliesService>());
            // The registry is given a bare pointer; the container's single binding keeps the
            // picker itself alive.
            if (auto pickers = c.TryResolve<Game::Map::View::MapHoverPickers>()) pickers->Add(picker.get());
            return picker;
        })
        .AsSingle()
        .NonLazy();
}

}  // namespace Installers
