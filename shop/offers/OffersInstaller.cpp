/*
 * Binds the offers' data provider, the special offers service and the balloon service into the
 * scene's container, each through a factory. The two services receive their surroundings as
 * callbacks, so the factories resolve what is needed once and capture the shared pointers. Windows
 * are opened by firing a ShowWindowSignal on the bus, which keeps the services free of the UI.
 * Both services are marked NonLazy, so they do not wait for a first request.
 */
#include "shop/offers/OffersInstaller.hpp"

#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/economy/EnergyService.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Random.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/view/SpriteAtlas.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "field/view/GullView.hpp"
#include "field/view/MapView.hpp"
#include "guidance/hard_tutorials/TutorialStepIds.hpp"
#include "shop/offers/ItemPromoOffers.hpp"
#include "shop/offers/SpecialOfferWindow.hpp"
#include "shop/offers/SpecialOffersService.hpp"
#include "shop/window/ItemPromoOfferWindow.hpp"

#include <cmath>

namespace Services::Offers {

using engine::di::Container;

namespace {

// Sends the "offers" document whole; a failed send is left to the request queue.
std::function<void()> Saver(Container& c) {
    // The captured shared pointers keep the API and the profile alive as long as the callback
    // exists. The offers are read from the profile at each call, so a save sends their state at
    // that moment.
    auto api = c.Resolve<ClientApi::OffersClientApi>();
    auto profile = c.Resolve<Models::UserProfileModel>();
    return [api, profile] { api->UpdateOffers(profile->OffersDataModel); };
}

}  // namespace

void InstallOffers(engine::SceneBuildContext& scene) {
    Container& container = scene.container;
    // The factory may run after the context parameter is gone, so it captures a pointer to the
    // tree. The tree itself has to outlive the balloon service.
    engine::ViewTree* views = &scene.views;
    container.BindInterfacesAndSelfTo<SpecialOffersDataProvider, ISpecialOffersDataProvider>()
        .FromFactory([](Container& c) {
            return std::make_shared<SpecialOffersDataProvider>(c.Resolve<Models::UserProfileModel>()->OffersDataModel);
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<SpecialOffersService, ISpecialOffersService>()
        .FromFactory([](Container& c) {
            auto profile = c.Resolve<Models::UserProfileModel>();
            auto titleData = c.Resolve<TitleData::TitleDataProvider>();
            // The services fetched with TryResolve may be absent. The callbacks below test for
            // that and answer with level 0, time 0, or false for currency and energy.
            auto progression = c.TryResolve<::Services::Progression::IUserProgressionService>();
            auto energy = c.TryResolve<::Services::Energy::IEnergyService>();
            auto wallet = c.TryResolve<::Services::Wallet::IWalletService>();
            auto loop = c.TryResolve<engine::FrameLoop>();
            auto bus = c.Resolve<engine::SignalBus>();
            Game::RequirementSystem::FeatureRequirementContext context{*bus};
            context.level = [progression] { return progression ? progression->Level() : 0; };
            // An address inside the progression service; the level callback above holds the shared
            // pointer that keeps it valid.
            context.progressionChanged = progression ? &progression->UserProgressionDataChanged : nullptr;
            // This and the other model addresses point into the profile, so the profile has to
            // outlive the context.
            context.storyQuests = &profile->StoryQuestsProgressDataModel;
            context.characterQuests = &profile->CharactersQuestsProgressDataModel;
            context.discoveries = &profile->DiscoveriesModel;
            context.tutorial = &profile->TutorialModel;
            context.stepOwner = [](const std::string& id) { return ::Tutorial::HardTutorial::StepOwner(id); };
            context.enoughCurrency = [wallet](::Models::CurrencyType type, int amount) {
                return wallet && wallet->IsEnoughCurrency(type, amount);
            };
            context.wallet = &profile->WalletModel;
            context.enoughEnergy = [energy](int amount) { return energy && energy->IsEnoughEnergy(amount); };
            context.energy = &profile->EnergyModel;
            // Filled by position, so the values must stay in the order of the members of
            // Dependencies.
            SpecialOffersService::Dependencies d{
                *bus,
                *c.Resolve<Core::Services::ITimeProvider>(),
                profile->OffersDataModel,
                [titleData] { return titleData->GetOffersConfig(); },
                &titleData->ModelUpdated(),
                Saver(c),
                context,
                [loop] { return loop ? loop->Time().unscaledTime : 0.0; },
                [bus](const std::string& offerId) {
                    auto model = std::make_shared<UI::Windows::OfferWindow::SpecialOffer::SpecialOfferWindowModel>();
                    // The presenter shows the offer named here; without a model it would pick one
                    // itself.
                    model->OfferId = offerId;
                    Signals::UI::ShowWindowSignal signal;
                    signal.WindowType = typeid(UI::Windows::OfferWindow::SpecialOffer::SpecialOfferWindowPresenter);
                    signal.LayerType = Core::Ui::Manager::LayerType::Window;
                    signal.WindowModel = std::move(model);
                    bus->Fire(signal);
                }};
            return std::make_shared<SpecialOffersService>(std::move(d));
        })
        .AsSingle()
        .NonLazy();

    container.BindInterfacesAndSelfTo<ItemPromoOffer::ItemPromoOffersService>()
        .FromFactory([views](Container& c) {
            auto profile = c.Resolve<Models::UserProfileModel>();
            auto titleData = c.Resolve<TitleData::TitleDataProvider>();
            // The grid is required, the items and the loop are not. Without items the sprites stay
            // null, and without a loop the frame time is 0, so a balloon never gets past its
            // delay.
            auto grid = c.Resolve<Game::Map::IGridCoordinatesConverter>();
            auto items = c.TryResolve<Game::Map::View::MapItemsManager>();
            auto loop = c.TryResolve<engine::FrameLoop>();
            auto bus = c.Resolve<engine::SignalBus>();
            // Filled by position as well: bus, views, model, config, save, cellToWorld, sprite,
            // deltaTime, randomInCircle, showWindow.
            ItemPromoOffer::ItemPromoOffersService::Dependencies d{
                *bus,
                *views,
                profile->OffersDataModel,
                [titleData] { return titleData->GetOffersConfig(); },
                Saver(c),
                [grid](int x, int y) { return grid->CellToWorldPosition({x, y, 0}); },
                [items](const std::string& name) -> std::shared_ptr<const engine::Sprite> {
                    // The atlas is looked up at each call because it can arrive after the service
                    // is built. A null answer makes Tick ask again in the next frame.
                    return items && items->Atlas() ? items->Atlas()->GetSprite(name) : nullptr;
                },
                [loop] { return loop ? loop->Time().deltaTime : 0.0f; },
                [] {
                    auto& random = engine::Random::Shared();
                    const float angle = random.Range(0.0f, 6.2831853f);
                    // The square root spreads the points evenly over the circle's area. A value of
                    // 0.25 gives radius 0.5, so a quarter of the points falls within half the
                    // radius, which is a quarter of the area; without the root half of them would
                    // crowd there.
                    const float radius = std::sqrt(random.Value());
                    return engine::Vector2{radius * std::cos(angle), radius * std::sin(angle)};
                },
                [bus](const std::string& designId, engine::Vector3 position) {
                    auto model = std::make_shared<UI::Windows::OfferWindow::MapItemOffer::ItemPromoOfferWindowModel>();
                    model->MapItemId = designId;
                    // The place of the balloon at the tap; the balloon can drift on while the
                    // window is open.
                    model->BalloonPosition = position;
                    Signals::UI::ShowWindowSignal signal;
                    signal.WindowType = typeid(UI::Windows::OfferWindow::MapItemOffer::ItemPromoOfferWindowPresenter);
                    signal.LayerType = Core::Ui::Manager::LayerType::Window;
                    signal.WindowModel = std::move(model);
                    bus->Fire(signal);
                }};
            // The pickers below get a plain pointer, so the instance returned to the container has
            // to stay alive while they use it.
            auto service = std::make_shared<ItemPromoOffer::ItemPromoOffersService>(std::move(d));
            // Balloons float over the map: they take a gesture before the items.
            if (auto pickers = c.TryResolve<Game::Map::View::MapHoverPickers>()) pickers->Add(service.get());
            return service;
        })
        .AsSingle()
        .NonLazy();
}

}  // namespace Services::Offers
