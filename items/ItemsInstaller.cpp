/*
 * Registers the services behind workers, timer skips, item components, status views and flying
 * items in a dependency container. The real work sits in the factories, which run when a service
 * is built, so what they resolve must be bound by then rather than earlier in the source. Services
 * reach much of the rest of the game through small lambdas, many of which read configuration,
 * title data or level at call time, so later changes there are seen. The worker service bound
 * first is needed by the timer skip and item components factories, and the status views in turn
 * pull in the item components. Windows are opened by firing a signal on the shared bus.
 */
#include "items/ItemsInstaller.hpp"

#include "app/time/ITimeProvider.hpp"
#include "app/signals/UiSignals.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/economy/EnergyService.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/profile/WorkersDataModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/FieldService.hpp"
#include "goals/requirements/FeatureRequirements.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "items/workers/SpecialWorkerDrop.hpp"
#include "items/workers/WorkerHintHandler.hpp"
#include "engine/core/Log.hpp"
#include "items/components/ItemComponentsService.hpp"
#include "items/components/TimerSkipService.hpp"
#include "items/workers/WorkerDataProvider.hpp"
#include "items/workers/WorkerService.hpp"
#include "items/views/ItemStatusViews.hpp"
#include "items/flyitems/MapFlyItems.hpp"
#include "items/flyitems/CharacterQuestFlyItems.hpp"
#include "items/flyitems/QuestFlyItems.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "goals/quests/StoryQuests.hpp"
#include "goals/quests/CharacterQuests.hpp"
#include "goals/quests/CharacterWindowOpener.hpp"
#include "goals/quests/QuestWindowModels.hpp"
#include "engine/ui/Graphic.hpp"
#include "ui/panels/quests/StoryQuestsPanel.hpp"
#include "engine/tween/TweenManager.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "engine/core/FrameLoop.hpp"
#include "field/view/GullView.hpp"
#include "field/view/MapView.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "ui/manager/Factories.hpp"

namespace Installers {

using engine::di::Container;

namespace {

// The result can be null when the configuration is not there, so callers test it and fall back to
// a value of their own: 60 for the free skip time and 0 for the skip price.
std::shared_ptr<const Models::Timers::TimerConfiguration> Timers(const ConfigsData::ConfigurationProvider& configs) {
    return configs.GetConfiguration<Models::Timers::TimerConfiguration>();
}

}  // namespace

// Both factories resolve their collaborators from the container they are given. TimerSkipService
// asks for IWorkerService, which is the interface of the first binding, so the two belong
// together.
void BindWorkerServices(Container& container) {
    container.BindInterfacesAndSelfTo<Game::Workers::WorkerService, Game::Workers::IWorkerService>()
        .FromFactory([](Container& c) {
            auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
            auto titleData = c.Resolve<TitleData::TitleDataProvider>();
            auto api = c.Resolve<ClientApi::WorkerClientApi>();
            auto progress = c.Resolve<Services::Progression::IUserProgressionService>();
            auto wallet = c.Resolve<Services::Wallet::IWalletService>();
            auto field = c.Resolve<Game::Map::IFieldDataProvider>();
            auto time = c.Resolve<Core::Services::ITimeProvider>();
            // The initialisers are matched to the members by position, not by name. A new entry
            // has to go at the same place here as in the struct, or a lambda of a similar
            // signature could land in the wrong slot unnoticed.
            Game::Workers::WorkerService::Services s{
                *c.Resolve<engine::SignalBus>(),
                *c.Resolve<Models::Workers::WorkersDataModel>(),
                *c.Resolve<Game::Workers::IWorkerDataProvider>(),
                *time,
                *c.Resolve<Models::IItemsCollectionDataModel>(),
                [api](const Models::Workers::WorkersDataModel& model, std::function<void()> success,
                      std::function<void()> fail) {
                    // The details of the request error are dropped here: the worker service only
                    // learns that the update failed. The fail callback is moved into the wrapper
                    // because the request can finish after this lambda has returned.
                    api->UpdateWorkers(model, std::move(success),
                                       [fail = std::move(fail)](const ClientApi::RequestError&) { fail(); });
                },
                [configs, progress] {
                    // The level is read on each call, so the worker count follows the player's
                    // progress without rebuilding the service. With no level configuration, or no
                    // entry for the current level, the count is 0.
                    const auto levels = configs->GetConfiguration<Models::Designs::Levels::LevelConfiguration>();
                    const auto* info = levels ? levels->GetLevelInfo(progress->Level()) : nullptr;
                    return info != nullptr ? info->WorkerCount : 0;
                },
                [titleData] {
                    // Without title data or its extra workers section the terms go back with their
                    // default values.
                    Game::Workers::WorkerService::ExtraWorkerTerms terms;
                    const auto& model = titleData->Model();
                    if (model && model->ExtraWorkersConfiguration) {
                        terms.Count = model->ExtraWorkersConfiguration->ExtraWorkersCount;
                        // The cast to whole seconds cuts off any fraction: a lifetime of 90.9
                        // seconds would become 90. The result is then narrowed to int.
                        terms.LifetimeSeconds = static_cast<int>(
                            std::chrono::duration_cast<std::chrono::seconds>(
                                model->ExtraWorkersConfiguration->ExtraWorkersLifetime)
                                .count());
                    }
                    return terms;
                },
                [titleData, bus = c.Resolve<engine::SignalBus>(), progress] {
                    // Every buy requirement of the title data holds (an empty list holds).
                    const auto& model = titleData->Model();
                    // A missing configuration allows the purchase, while a broken entry inside an
                    // existing one forbids it. For a list with a satisfied requirement followed by
                    // a null entry, the loop passes the first and returns false on the second.
                    if (!model || !model->FeatureAvailabilityConfiguration) return true;
                    // The context lives only for this call. Requirements are created from it,
                    // asked once and discarded, so the answer reflects the level at the moment of
                    // asking.
                    Game::RequirementSystem::FeatureRequirementContext context{*bus, [progress] { return progress->Level(); }};
                    for (const auto& data : model->FeatureAvailabilityConfiguration->BuyExtraWorkerRequirements) {
                        if (!data) return false;
                        // A requirement that cannot be created counts as not met, so an
                        // unsupported kind in the title data blocks the purchase instead of being
                        // skipped.
                        const auto requirement = Game::RequirementSystem::CreateRequirement(*data, context);
                        if (!requirement || !requirement->IsSatisfied()) return false;
                    }
                    return true;
                },
                [configs] { return configs->GetConfiguration<ConfigsData::SpecialWorkersConfig>(); },
                [field](const std::string& runtimeId) -> std::optional<Game::Map::CellCoordinates> {
                    return field->GetItemFieldPosition(runtimeId);
                },
                [time] {
                    // Both numbers are converted to double before the division, which keeps
                    // fractions of a second. Ticks worth one and a half seconds give 1.5, where an
                    // integer division would give 1.
                    return static_cast<double>(time->CurrentTime().Ticks()) / static_cast<double>(Core::kTicksPerSecond);
                },
                [wallet](int price) { return wallet->IsEnoughCurrency(Models::CurrencyType::Hard, price); },
                [wallet](int price) { wallet->UseCurrency(Models::CurrencyType::Hard, price); }};
            return std::make_shared<Game::Workers::WorkerService>(std::move(s));
        });
    // The free skip time and the price are passed as functions, so this service looks the timer
    // configuration up again whenever it needs them.
    container.BindInterfacesAndSelfTo<Game::Items::TimerSkipService, Game::Items::ITimerSkipService>()
        .FromFactory([](Container& c) {
            auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
            return std::make_shared<Game::Items::TimerSkipService>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<Game::Workers::IWorkerService>(),
                *c.Resolve<Game::Workers::IWorkerDataProvider>(), *c.Resolve<Core::Services::ITimeProvider>(),
                *c.Resolve<Models::IItemsCollectionDataModel>(),
                [configs] {
                    const auto timers = Timers(*configs);
                    return timers ? timers->FreeSkipTime : 60;
                },
                [configs](Core::TimeSpan left) {
                    const auto timers = Timers(*configs);
                    // The price depends on the time left, so it is worked out on demand from the
                    // remaining span. Without timer configuration it is 0.
                    return timers ? timers->GetTimerSkipPrice(left) : 0;
                });
        });
}

// The factories here need the worker interfaces in the container by the time they run. The call
// ends by installing the status views, so a caller of this function does not have to bind them
// separately.
void InstallItemComponents(Container& container) {
    container.BindInterfacesAndSelfTo<Game::Workers::WorkerHintHandler>().FromFactory([](Container& c) {
        return std::make_shared<Game::Workers::WorkerHintHandler>(*c.Resolve<engine::SignalBus>(),
                                                                  *c.Resolve<Game::Workers::IWorkerDataProvider>());
    });
    container.BindInterfacesAndSelfTo<Game::Items::Components::ItemComponentsService>().FromFactory([](Container& c) {
        auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
        auto titleData = c.Resolve<TitleData::TitleDataProvider>();
        auto bus = c.Resolve<engine::SignalBus>();
        // This copy serves only the free skip time, which is fixed when the components service is
        // built. The price lambda further down fetches the configuration again on each call.
        const auto timers = Timers(*configs);
        Game::Items::Components::ComponentServices s{
            *bus,
            *c.Resolve<Game::Workers::IWorkerDataProvider>(),
            *c.Resolve<Game::Workers::IWorkerService>(),
            *c.Resolve<Core::Services::ITimeProvider>(),
            *c.Resolve<Game::Map::IFieldDataProvider>(),
            *c.Resolve<Game::Map::IItemGeneratorService>(),
            *c.Resolve<Services::Wallet::IWalletService>(),
            *c.Resolve<Services::Energy::IEnergyService>(),
            timers ? timers->FreeSkipTime : 60,
            [titleData, configs]() -> std::shared_ptr<const ConfigsData::ChestsConfig> {
                // Chests from the title data take precedence, and the bundled configuration is
                // used only when the title data has none. The choice is made on each call, so
                // chests that arrive later in the title data are picked up.
                if (auto chests = titleData->GetChestsConfig()) return chests;
                return configs->GetConfiguration<ConfigsData::ChestsConfig>();
            },
            [configs](Core::TimeSpan left) {
                const auto t = Timers(*configs);
                return t ? t->GetTimerSkipPrice(left) : 0;
            },
            [bus](const std::string& designId, const std::string& runtimeId, Core::DateTime end) {
                // The window is found by the name of its presenter, so this code needs no
                // dependency on the window's class. If no such presenter is registered, the
                // request ends with a log line and no signal is fired.
                const auto type = Core::Ui::Factories::FindPresenterType("TimerSkipWindowPresenter");
                if (!type) {
                    engine::log::Info("Timer skip of {}: the timer-skip window is not available", runtimeId);
                    return;
                }
                // The model carries the end time, not the time left, so the window can work out
                // the remainder for itself while it is open. It must be filled before it is moved
                // into the signal.
                auto model = std::make_shared<Game::Items::TimerSkipWindowModel>();
                model->DesignId = designId;
                model->RuntimeId = runtimeId;
                model->TimerEndTime = end;
                Signals::UI::ShowWindowSignal signal;
                signal.WindowType = *type;
                signal.LayerType = Core::Ui::Manager::LayerType::Window;
                signal.WindowModel = std::move(model);
                bus->Fire(signal);
            }};
        // The field hands special workers dropped on an item that needs one to the worker service.
        if (auto* field = dynamic_cast<Game::Map::FieldService*>(c.TryResolve<Game::Map::IFieldService>().get())) {
            // This block runs only when the bound field service really is a FieldService. The
            // handler is set as a side effect of building the components service, so until then
            // the field has none from here.
            Game::Workers::SpecialWorkerDropServices drop{*bus, *c.Resolve<Game::Map::IFieldDataProvider>(),
                                                          *c.Resolve<Game::Workers::IWorkerDataProvider>(),
                                                          *c.Resolve<Game::Workers::IWorkerService>(),
                                                          *c.Resolve<Services::Energy::IEnergyService>()};
            // The lambda captures the service bundle by copy, because the local one goes out of
            // scope when the factory returns while the field keeps the handler. The handler's
            // result is passed straight back to the field.
            field->SetSpecialWorkerDrop([drop](const std::string& worker, const Game::Map::CellCoordinates& cell) {
                return Game::Workers::TryDropSpecialWorker(drop, worker, cell);
            });
        }
        return std::make_shared<Game::Items::Components::ItemComponentsService>(
            std::move(s), *c.Resolve<Models::IItemsCollectionDataModel>());
    });
    InstallItemStatusViews(container);
}

// Building the status views resolves ItemComponentsService, which is not marked non-lazy itself.
// This binding is therefore also what gets the components, and the special worker drop set in
// their factory, going without another request for them.
void InstallItemStatusViews(Container& container) {
    using Game::Items::Views::ItemStatusViewsService;
    container.BindInterfacesAndSelfTo<ItemStatusViewsService>()
        .FromFactory([](Container& c) {
            auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
            const auto special = configs->GetConfiguration<ConfigsData::SpecialWorkersConfig>();
            // The workers model is optional: when it is not bound, a null pointer is handed on in
            // the services below.
            auto workers = c.TryResolve<Models::Workers::WorkersDataModel>();
            // Unlike the quest lookups below, the two special worker times are read once here and
            // stay fixed for the life of the service. Both are 0 without that configuration.
            ItemStatusViewsService::Services s{*c.Resolve<engine::SignalBus>(),
                                               *c.Resolve<Game::Items::Components::ItemComponentsService>(),
                                               *c.Resolve<Game::Map::View::IMapItemsCollectionService>(),
                                               *c.Resolve<Game::Map::View::MapItemsManager>(),
                                               *c.Resolve<Game::Workers::IWorkerDataProvider>(),
                                               *c.Resolve<Game::Map::IFieldDataProvider>(),
                                               *c.Resolve<Core::Services::ITimeProvider>(),
                                               *c.Resolve<engine::FrameLoop>(),
                                               workers.get(),
                                               special ? special->WorkerLifeTime : 0,
                                               special ? special->QuickBuildTime : 0};
            // The quest marks ask the character quests, found when first needed.
            auto quests = std::make_shared<std::shared_ptr<::Quests::ICharactersQuestsDataProvider>>();
            // The lambdas keep a plain pointer to the container for their later lookup, so the
            // container must outlive the status views service.
            Container* scene = &c;
            // The outer shared pointer is one cache used by the three quest mark lambdas and their
            // copies. While the quests are not found, each call tries again; once found, the
            // provider is kept and the container is not asked any more.
            auto provider = [quests, scene]() -> const ::Quests::ICharactersQuestsDataProvider* {
                if (!*quests) *quests = scene->TryResolve<::Quests::ICharactersQuestsDataProvider>();
                return quests->get();
            };
            // As with the two lambdas after it, a missing quest provider simply means no mark.
            s.QuestMarks.Ready = [provider](const std::string& id) {
                const auto* p = provider();
                return p != nullptr && p->CharacterHasQuestsReadyForCompletion(id);
            };
            s.QuestMarks.Active = [provider](const std::string& id) {
                const auto* p = provider();
                return p != nullptr && p->CharacterHasActiveQuest(id);
            };
            s.QuestMarks.Required = [provider](const std::string& id) {
                const auto* p = provider();
                return p != nullptr && p->ItemRequiredForQuest(id);
            };
            // The service has to exist before the next step, which registers its address with the
            // hover pickers. Those are optional, and without them the service is still built and
            // returned.
            auto service = std::make_shared<ItemStatusViewsService>(s);
            // A tap on a bubble is asked before the items under it.
            if (auto pickers = c.TryResolve<Game::Map::View::MapHoverPickers>()) pickers->Add(service.get());
            return service;
        })
        .NonLazy();
    // New items jump from the cell that made them to their own.
    container.BindInterfacesAndSelfTo<Game::FlyItems::MapFlyItemService>()
        .FromFactory([](Container& c) {
            return std::make_shared<Game::FlyItems::MapFlyItemService>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<engine::TweenManager>(),
                *c.Resolve<Game::Map::IGridCoordinatesConverter>(), *c.Resolve<Game::Map::View::IMapItemsCollectionService>());
        })
        .NonLazy();
}

// The three bindings are non-lazy. Most of what they need from the map is looked up with
// TryResolve and may be missing, in which case the hooks return neutral values.
void InstallQuestFlyItems(engine::SceneBuildContext& scene) {
    // A received story quest's card flies over the quest panel into the quest's place in it.
    scene.container.BindInterfacesAndSelfTo<Game::FlyItems::QuestFlyItemService>()
        .FromFactory([](Container& c) {
            // The panel stands in the HUD.
            engine::SignalBus* bus = c.Resolve<engine::SignalBus>().get();
            // The panel is searched for on each call instead of being stored, so the hooks cope
            // with a panel that appears later or is replaced. Null means there is none at the
            // moment.
            auto panelRoot = [bus]() -> engine::ViewObject* {
                auto* panel = UI::Panels::Quests::FindStoryQuestsPanel(*bus);
                return panel != nullptr ? &panel->Object() : nullptr;
            };
            Game::FlyItems::QuestFlyItemService::Hooks hooks;
            hooks.Parent = panelRoot;
            auto quests = c.TryResolve<::Quests::IStoryQuestDataProvider>();
            // Progress is left unset when story quests are not bound, so the service must test the
            // hook before calling it.
            if (quests) hooks.Progress = [quests](const std::string& id) { return quests->GetQuestProgress(id); };
            // A position is given only when the panel exists, holds a view for this quest and that
            // view is active in the hierarchy. The icon placeholder is the preferred landing
            // point, with the quest view's own position as the substitute.
            hooks.Target = [panelRoot](const std::string& id) -> std::optional<engine::Vector3> {
                auto* root = panelRoot();
                auto* panel = root != nullptr ? root->GetComponentInChildren<UI::Panels::Quests::StoryQuestsPanel>(true) : nullptr;
                auto* item = panel != nullptr ? panel->GetQuestView(id) : nullptr;
                if (item == nullptr || !item->Object().ActiveInHierarchy()) return std::nullopt;
                auto* icon = item->_questIconPlaceholder;
                return icon != nullptr ? icon->Object().Position() : item->Object().Position();
            };
            hooks.ShowPanel = [panelRoot] {
                auto* root = panelRoot();
                if (auto* panel = root != nullptr ? root->GetComponentInChildren<UI::Panels::Quests::StoryQuestsPanel>(true) : nullptr)
                    panel->RequestShowQuestPanel();
            };
            return std::make_shared<Game::FlyItems::QuestFlyItemService>(*c.Resolve<engine::SignalBus>(),
                                                                         *c.Resolve<engine::TweenManager>(), std::move(hooks));
        })
        .NonLazy();
    // A completed character quest's items glide into the character, which then pays the reward.
    scene.container.BindInterfacesAndSelfTo<Game::FlyItems::CharacterQuestFlyItemService>()
        .FromFactory([](Container& c) {
            Game::FlyItems::CharacterQuestFlyItemService::Hooks hooks;
            // The hooks hold weak pointers, so they do not prolong the life of the map services.
            // Each call locks the pointer first and uses a neutral result if the service is gone:
            // array cell 0, 0 for this one.
            std::weak_ptr<Game::Map::IFieldDataProvider> field = c.TryResolve<Game::Map::IFieldDataProvider>();
            hooks.CellOf = [field](const std::string& runtimeId) {
                auto alive = field.lock();
                return alive ? alive->GetItemFieldPosition(runtimeId) : Game::Map::CellCoordinates::FromArrayIndices(0, 0);
            };
            std::weak_ptr<Game::Map::IGridCoordinatesConverter> grid = c.TryResolve<Game::Map::IGridCoordinatesConverter>();
            hooks.CellToWorld = [grid](const Game::Map::CellCoordinates& cell) {
                auto alive = grid.lock();
                return alive ? alive->CellToWorldPosition(cell.GridCoordinates) : engine::Vector3{};
            };
            std::weak_ptr<Game::Map::Camera::ICameraMovement> camera = c.TryResolve<Game::Map::Camera::ICameraMovement>();
            // Without a camera the callback is called at once. Whatever waits for the arrival
            // would otherwise never continue.
            hooks.MoveCamera = [camera](const Game::Map::CellCoordinates& cell, std::function<void()> arrived) {
                if (auto alive = camera.lock())
                    alive->MoveToMapPosition(cell, std::move(arrived));
                else
                    arrived();
            };
            std::weak_ptr<Game::Map::View::IMapItemsCollectionService> views =
                c.TryResolve<Game::Map::View::IMapItemsCollectionService>();
            // One lookup serves the three hooks below. It returns a raw pointer, null when the
            // collection is gone or has no such item, and the hooks fetch it anew on each call
            // instead of keeping it, as map items can disappear between calls.
            auto presenter = [views](const std::string& runtimeId) -> Game::Map::MapItems::BaseMapItemPresenter* {
                auto alive = views.lock();
                return alive ? alive->GetMapItem(runtimeId) : nullptr;
            };
            hooks.ViewOf = [presenter](const std::string& runtimeId) -> engine::ViewObject* {
                auto* item = presenter(runtimeId);
                return item != nullptr ? &item->Object() : nullptr;
            };
            hooks.SetViewInteractable = [presenter](const std::string& runtimeId, bool value) {
                if (auto* item = presenter(runtimeId)) item->SetInteractable(value);
            };
            hooks.Touch = [presenter](const std::string& runtimeId) {
                if (auto* item = presenter(runtimeId)) item->TouchMapItem();
            };
            return std::make_shared<Game::FlyItems::CharacterQuestFlyItemService>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<engine::TweenManager>(), *c.Resolve<Game::Map::IItemsModelsCollection>(),
                std::move(hooks));
        })
        .NonLazy();
    // A tap on a character whose quest is active opens the characters window on it.
    scene.container.BindInterfacesAndSelfTo<::Quests::CharacterWindowOpener>()
        .FromFactory([](Container& c) {
            auto bus = c.Resolve<engine::SignalBus>();
            // The callback tells the opener whether a window was requested: false when the
            // presenter is not registered, true once the signal has been fired. The quest provider
            // passed beside it may be null.
            return std::make_shared<::Quests::CharacterWindowOpener>(
                *bus, c.TryResolve<::Quests::ICharactersQuestsDataProvider>(), [bus](const std::string& runtimeId) {
                    const auto type = Core::Ui::Factories::FindPresenterType("CharactersQuestsWindowPresenter");
                    if (!type) return false;
                    Signals::UI::ShowWindowSignal signal;
                    signal.WindowType = *type;
                    signal.LayerType = Core::Ui::Manager::LayerType::Window;
                    signal.WindowModel = std::make_shared<::Quests::Windows::CharactersQuestsWindowModel>(runtimeId, false);
                    bus->Fire(signal);
                    return true;
                });
        })
        .NonLazy();
}

}  // namespace Installers
