/*
 * Wires the hard tutorials into the map scene's container and lets outside code read their state
 * and press their Continue button. InstallHardTutorials builds the overlay at once, then binds a
 * TutorialServices bundle of pointers and callbacks, the HardTutorialsService that runs on it and
 * a ticker that drives the service. The service's factory resolves the bundle, prepares the
 * overlay and puts the tutorial list together in start order; the ticker's factory resolves the
 * service in turn. The functions at the end find the service through the container and answer
 * null, false or an empty optional when it is not there.
 */
#include "guidance/hard_tutorials/HardTutorialInstaller.hpp"

#include "app/localization/LocalizationService.hpp"
#include "app/network/NetworkStatus.hpp"
#include "app/signals/UiSignals.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/FieldDataModel.hpp"
#include "field/FieldDataWriter.hpp"
#include "field/FieldSaveService.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/locations/LocationService.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "guidance/hard_tutorials/MergeFiveTutorial.hpp"
#include "guidance/hard_tutorials/StartupTutorial.hpp"
#include "guidance/hard_tutorials/FeatureTutorials.hpp"
#include "guidance/arrow/PointerArrow.hpp"
#include "guidance/hud/HudPresenter.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"
#include "ui/manager/SceneServices.hpp"
#include "ui/panels/quests/StoryQuestsPanel.hpp"
#include "goals/quests/StoryQuests.hpp"
#include "engine/view/ViewTree.hpp"
#include "ui/presenters/IMemberInjected.hpp"
#include "field/FieldDataProvider.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "items/flyitems/UIFlyItems.hpp"

namespace Tutorial::HardTutorial {
namespace {

using engine::di::Container;

// Ticks the service: the hand's animation and the foreshadow follow the camera each frame.
class HardTutorialsTicker final : public engine::di::ITickable, public engine::di::IDisposable {
public:
    // The service and the bus are required. The other pointers may be null, and each missing one
    // switches off what needs it: the network reports, the cell query, the lookup by runtime id or
    // the frame time.
    HardTutorialsTicker(std::shared_ptr<HardTutorialsService> service, engine::FrameLoop* loop,
                        Core::Services::NetworkStatus* network, engine::SignalBus& bus,
                        ::Game::Map::Camera::ICameraMovement* camera, ::Game::Map::IGridCoordinatesConverter* grid,
                        ::Game::Map::IFieldDataProvider* field)
        : service_(std::move(service)), loop_(loop), network_(network) {
        if (network_) {
            // The id is kept because the callback captures `this` and has to be removed before the
            // ticker goes.
            networkId_ = network_->NetworkStatusChange().Subscribe([this](bool online) { service_->OnNetworkStatusChange(online); });
        }
        // The map answers where a field cell is on the screen (rewards fly from there to the HUD).
        if (camera && grid) {
            // A query signal: the handler takes it by non-const reference and writes the answer
            // into it, for the sender to read after Fire.
            cellQuery_ = bus.Connect<Signals::FlyItems::MapCellScreenQuery>([camera, grid, field](Signals::FlyItems::MapCellScreenQuery& q) {
                auto cell = q.Cell;
                // A runtime id takes precedence over the cell in the query. Without field data
                // such a query goes unanswered, and World and Screen stay as the sender set them.
                if (!q.RuntimeId.empty()) {
                    if (field == nullptr) return;
                    cell = field->GetItemFieldPosition(q.RuntimeId);
                }
                const engine::Vector3 world = grid->CellToWorldPosition(cell.GridCoordinates);
                q.World = world;
                q.Screen = camera->WorldPositionToScreen({world.x, world.y});
            });
        }
    }
    ~HardTutorialsTicker() override { Dispose(); }
    // Without a frame loop the service still ticks, but with a time step of zero.
    void Tick() override { service_->Tick(loop_ ? loop_->Time().deltaTime : 0.0f); }
    void Dispose() override {
        // Can run twice, once through IDisposable and once from the destructor. Setting the id
        // back to 0, which stands for no subscription, makes the second run do nothing.
        if (network_ && networkId_) network_->NetworkStatusChange().Unsubscribe(networkId_);
        networkId_ = 0;
    }

private:
    std::shared_ptr<HardTutorialsService> service_;
    engine::FrameLoop* loop_;
    Core::Services::NetworkStatus* network_;
    engine::Event<bool>::Id networkId_ = 0;
    engine::ScopedConnection cellQuery_;
};

// An absent cell becomes JSON null. A present one loses its z: (3, 4, 0) gives [3, 4].
nlohmann::ordered_json Cell(const std::optional<engine::Vector3Int>& cell) {
    if (!cell) return nullptr;
    return nlohmann::ordered_json::array({cell->x, cell->y});
}

nlohmann::ordered_json Point(engine::Vector3 point) { return nlohmann::ordered_json::array({point.x, point.y}); }

// The callbacks check at call time what is there, because they are used long after this function
// returns. Arrows, quests and field data are held weakly, so the callbacks do not keep them alive.
std::shared_ptr<FeatureTutorialServices> MakeFeatureTutorialServices(Container& c) {
    auto feature = std::make_shared<FeatureTutorialServices>();
    auto scenes = c.TryResolve<engine::SceneManager>();
    // Searches the loaded scenes on each call, so a HUD that is loaded later is still found. The
    // caller gets a bare pointer for use at once, not for keeping.
    feature->Hud = [scenes]() -> ::Guidance::Hud::IHudPresenter* {
        return ::Core::Ui::FromLoadedScenes<::Guidance::Hud::IHudPresenter>(scenes.get()).get();
    };
    std::weak_ptr<::Guidance::PointerArrow::IPointerArrowController> arrows =
        c.TryResolve<::Guidance::PointerArrow::IPointerArrowController>();
    // The locked pointer is released as the lambda returns, so the caller gets no ownership;
    // FeatureStep asks again each time it needs the arrows.
    feature->Arrows = [arrows]() { return arrows.lock().get(); };
    auto profile = c.Resolve<::Models::UserProfileModel>();
    // Reads the profile at call time, so an item discovered during play counts on the next call.
    feature->ItemDiscovered = [profile](const std::string& designId) { return profile->DiscoveriesModel.GetInfo(designId) != nullptr; };
    std::weak_ptr<::Quests::IStoryQuestDataProvider> quests = c.TryResolve<::Quests::IStoryQuestDataProvider>();
    feature->StoryQuestActive = [quests](const std::string& questId) {
        auto alive = quests.lock();
        if (!alive) return false;
        // Null entries are passed over. A list without the quest means not active, the same as a
        // missing provider.
        for (const auto& quest : alive->ActiveQuests())
            if (quest && quest->QuestId == questId) return true;
        return false;
    };
    engine::SignalBus* bus = c.Resolve<engine::SignalBus>().get();
    // A missing panel and a panel without that quest both give null, on which UseStoryQuestStep1
    // fails its step.
    feature->StoryQuestIcon = [bus](const std::string& questId) -> engine::ViewObject* {
        auto* panel = ::UI::Panels::Quests::FindStoryQuestsPanel(*bus);
        auto* item = panel ? panel->GetQuestView(questId) : nullptr;
        return item ? &item->Object() : nullptr;
    };
    std::weak_ptr<::Game::Map::IFieldDataProvider> field = c.TryResolve<::Game::Map::IFieldDataProvider>();
    // Once the field data is gone each cell reads as empty, which the Midas step takes as nothing
    // to sell.
    feature->ItemAtCell = [field](const ::Game::Map::CellCoordinates& cell) {
        auto alive = field.lock();
        return alive ? alive->GetItemRuntimeIdAtCell(cell) : std::string();
    };
    auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
    // The configuration is fetched on each call. Without it no design sells, so MidasStep3 finds
    // nothing to point at and ends in its throw.
    feature->MidasSellable = [configs](const std::string& designId) {
        auto midas = configs ? configs->GetConfiguration<ConfigsData::MidasTouchConfig>() : nullptr;
        return midas != nullptr && midas->MapItemCanBeSold(designId);
    };
    return feature;
}

}  // namespace

void InstallHardTutorials(engine::SceneBuildContext& scene) {
    Container& container = scene.container;
    // Built here and not in a factory, because it needs the scene's views. The service's factory
    // below captures the result by value.
    const TutorialOverlay overlay = BuildTutorialOverlay(scene.views);
    container.Bind<TutorialServices>().FromFactory([](Container& c) {
        auto services = std::make_shared<TutorialServices>();
        auto profile = c.Resolve<::Models::UserProfileModel>();
        services->SignalBus = c.Resolve<engine::SignalBus>().get();
        // Points into the profile model, so the profile has to live as long as the bundle.
        services->TutorialModel = &profile->TutorialModel;
        auto api = c.TryResolve<ClientApi::TutorialClientApi>();
        ::Models::TutorialDataModel* model = services->TutorialModel;
        // Sends the model as it stands at the time of the call, not as it was at install. Without
        // the API the call does nothing.
        services->UploadTutorials = [api, model] {
            if (api) api->UpdateTutorials(*model);
        };
        auto localization = c.TryResolve<::Services::Localization::ILocalizationService>();
        // Without a localization service the key itself comes back, for example
        // TXT_TUTORIAL_MARKET_OPEN.
        services->Translate = [localization](const std::string& key) {
            return localization ? localization->GetTranslation(key) : key;
        };
        // The bundle does not own the objects behind these pointers. Each is null when the
        // container has no such binding, so readers have to test them.
        services->FieldDataModel = c.TryResolve<::Game::Map::FieldDataModel>().get();
        services->FieldDataWriter = c.TryResolve<::Game::Map::IFieldDataWriter>().get();
        services->GridCoordinatesConverter = c.TryResolve<::Game::Map::IGridCoordinatesConverter>().get();
        services->LocationDataProvider = c.TryResolve<::Game::Map::Locations::ILocationDataProvider>().get();
        services->LocationService = c.TryResolve<::Game::Map::Locations::ILocationService>().get();
        services->ItemsModelsCollection = c.TryResolve<::Game::Map::IItemsModelsCollection>().get();
        services->CameraMovement = c.TryResolve<::Game::Map::Camera::ICameraMovement>().get();
        // SaveFieldForced stays unset when there is no save service. If the service has gone by
        // the time of the call, a finished task is returned, so a caller that awaits it simply
        // goes on.
        if (auto save = c.TryResolve<::Game::Map::FieldSaveService>()) {
            std::weak_ptr<::Game::Map::FieldSaveService> weak = save;
            services->SaveFieldForced = [weak]() -> engine::Task<void> {
                if (auto alive = weak.lock()) return alive->SaveForcedAsync();
                return engine::CompletedTask();
            };
        }
        auto bus = c.Resolve<engine::SignalBus>();
        // Asks over the bus: a listener that has a foreshadow writes it into the query. With no
        // listener the query's initial value comes back.
        services->FindForeshadow = [bus]() -> ForeshadowFieldTutorialUtility* {
            Signals::Tutorial::TutorialForeshadowQuery query;
            bus->Fire(query);
            return query.Foreshadow;
        };
        // Set only with a camera, because the foreshadow is given the camera's world-to-screen
        // conversion.
        if (auto* camera = services->CameraMovement) {
            services->InitializeForeshadow = [camera](ForeshadowFieldTutorialUtility& foreshadow) {
                foreshadow.Initialize([camera](engine::Vector2 world) { return camera->WorldPositionToScreen(world); }, 1.0f);
            };
        }
        services->SetHudShown = [bus](bool shown) {
            Signals::Tutorial::HudShownRequest request;
            request.Shown = shown;
            bus->Fire(request);
        };
        // Reads the answer from the object it has just fired, so it relies on the listeners having
        // run before Fire returns.
        services->NoWindowOpen = [bus] {
            Signals::UI::WindowLayersEmptyQuery query;
            bus->Fire(query);
            return query.Empty;
        };
        return services;
    });
    container.BindInterfacesAndSelfTo<HardTutorialsService>()
        .FromFactory([overlay](Container& c) {
            // The overlay's texts and buttons take their services (translations, the click sound).
            for (engine::ViewObject* root : {&overlay.Pointer->Object(), &overlay.Foreshadow->Object()}) {
                // Injection comes before the steps and tutorials are made, so the overlay's
                // components have their services by the time a step shows them.
                for (auto* component : root->GetComponentsInChildren<::Core::Ui::IMemberInjected>(true)) component->InjectMembers(c);
            }
            auto services = c.Resolve<TutorialServices>();
            auto bus = c.Resolve<engine::SignalBus>();
            // Without a camera the foreshadow and the hand are not initialised, as both are given
            // its world-to-screen conversion.
            if (auto* camera = services->CameraMovement) {
                overlay.Foreshadow->Initialize([camera](engine::Vector2 world) { return camera->WorldPositionToScreen(world); },
                                               1.0f);
                // The primary pointer: the left mouse button or the first finger.
                auto router = c.TryResolve<engine::InputRouter>();
                // The router is captured as a shared pointer that may be null, and null reads as
                // not pressed.
                overlay.Pointer->Initialize([camera](engine::Vector2 world) { return camera->WorldPositionToScreen(world); },
                                            [router] { return router && (router->IsPointerDown(-1) || router->IsPointerDown(0)); });
            }
            // These two lists are separate from the one AddFeatureTutorials builds: each goes to a
            // single tutorial.
            auto steps = MakeStartupTutorialSteps(*services, overlay.Merge3Popup);
            auto mergeFiveSteps = MakeMergeFiveTutorialSteps(*services, overlay.Merge5Popup);
            // Registration order decides which ready tutorial starts first.
            std::vector<std::shared_ptr<IHardTutorial>> tutorials{std::make_shared<StartupTutorial>(*bus, steps),
                                                                  std::make_shared<MergeFiveTutorial>(*bus, mergeFiveSteps, *services)};
            // Has to come after the list above is filled: the feature tutorials find their places
            // around the start-up tutorial in it.
            AddFeatureTutorials(tutorials, *services, MakeFeatureTutorialServices(c));
            auto service = std::make_shared<HardTutorialsService>(*services, std::move(tutorials), overlay);
            // The service keeps the steps' services alive for as long as it lives.
            return std::shared_ptr<HardTutorialsService>(service.get(), [service, services](HardTutorialsService*) mutable {
                // The service is released first because its tutorials hold references into the
                // bundle; the other order would leave them dangling while they are destroyed. The
                // captured pointers are the real owners here, and the lambda is mutable so that it
                // can reset them.
                service.reset();
                services.reset();
            });
        })
        .NonLazy();
    container.BindInterfacesTo<HardTutorialsTicker>()
        .FromFactory([](Container& c) {
            // The camera and the grid come from the bundle, while the loop, the network status and
            // the field data are looked up here and are null when not bound.
            auto services = c.Resolve<TutorialServices>();
            return std::make_shared<HardTutorialsTicker>(
                c.Resolve<HardTutorialsService>(), c.TryResolve<engine::FrameLoop>().get(),
                c.TryResolve<Core::Services::NetworkStatus>().get(), *c.Resolve<engine::SignalBus>(), services->CameraMovement,
                services->GridCoordinatesConverter, c.TryResolve<::Game::Map::IFieldDataProvider>().get());
        })
        .NonLazy();
}

// Changes nothing; it reports the state at the moment of the call. Keys such as "text2", "item"
// and "screen" are written only when there is a value for them, so a reader has to test for their
// presence.
nlohmann::ordered_json DumpHardTutorials(Container& map) {
    auto service = map.TryResolve<HardTutorialsService>();
    if (!service) return nullptr;
    auto services = map.TryResolve<TutorialServices>();
    nlohmann::ordered_json out;
    IHardTutorial* active = service->ActiveTutorial();
    out["active"] = active ? nlohmann::ordered_json(std::string(ToString(active->GetHardTutorialType()))) : nullptr;
    out["step"] = service->ActiveStepId();
    nlohmann::ordered_json completed = nlohmann::ordered_json::array();
    if (services && services->TutorialModel) {
        for (auto type : services->TutorialModel->CompletedHardTutorials()) completed.push_back(std::string(ToString(type)));
    }
    out["completed"] = std::move(completed);
    const TutorialOverlay& overlay = service->Overlay();
    // Gives an empty optional without the grid converter, which Cell writes as null, so the rest
    // of the dump still comes out.
    auto toCell = [&services](engine::Vector3 world) -> std::optional<engine::Vector3Int> {
        if (!services || !services->GridCoordinatesConverter) return std::nullopt;
        return services->GridCoordinatesConverter->WorldToCellPosition(world);
    };
    if (const auto* hint = overlay.HintPopup) {
        nlohmann::ordered_json popup;
        popup["shown"] = hint->IsShown();
        // A hidden popup reports only that it is not shown, so texts left over from an earlier
        // hint do not appear.
        if (hint->IsShown()) {
            popup["text"] = hint->_hint1Text ? hint->_hint1Text->GetText() : "";
            if (hint->_hint2Text && hint->_hint2Text->Object().ActiveSelf()) popup["text2"] = hint->_hint2Text->GetText();
            if (hint->_fieldTextParent && hint->_fieldTextParent->ActiveSelf()) popup["fieldHint"] = hint->_fieldText->GetText();
            const bool button = hint->_nextButton && hint->_nextButton->Object().ActiveSelf();
            popup["continue"] = button;
            if (button) popup["continueButton"] = Point(hint->_nextButton->Object().Position());
        }
        out["hint"] = std::move(popup);
    }
    nlohmann::ordered_json popups = nlohmann::ordered_json::array();
    // Names just the popups that are up, so an empty array means that neither is shown.
    for (const auto* popup : {overlay.Merge3Popup, overlay.Merge5Popup})
        if (popup && popup->IsShown()) popups.push_back(popup->Object().Name());
    out["fullscreenPopups"] = std::move(popups);
    nlohmann::ordered_json hands = nlohmann::ordered_json::array();
    // The overlay has one hand, so this array gets one entry or none. It goes out under the key
    // "arrows" all the same.
    if (const auto* pointer = overlay.Pointer; pointer && pointer->Shown() != ActionPointerTutorialUtility::Kind::None) {
        nlohmann::ordered_json hand;
        const bool tap = pointer->Shown() == ActionPointerTutorialUtility::Kind::Tap;
        hand["kind"] = tap ? "tap" : "move";
        hand["fromCell"] = Cell(toCell(pointer->From()));
        hand["toCell"] = Cell(toCell(pointer->To()));
        hand["from"] = Point(pointer->ScreenPoint(pointer->From()));
        hand["to"] = Point(pointer->ScreenPoint(pointer->To()));
        if (!pointer->ItemId().empty()) hand["item"] = pointer->ItemId();
        if (!pointer->SilhouetteIcon().empty()) hand["silhouetteIcon"] = pointer->SilhouetteIcon();
        hand["visible"] = pointer->HandVisible();
        hands.push_back(std::move(hand));
    }
    out["arrows"] = std::move(hands);
    nlohmann::ordered_json foreshadow;
    foreshadow["shown"] = overlay.Foreshadow && overlay.Foreshadow->IsShown();
    nlohmann::ordered_json areas = nlohmann::ordered_json::array();
    if (overlay.Foreshadow) {
        const auto rects = overlay.Foreshadow->ClearRectangles();
        std::size_t i = 0;
        for (const auto& area : overlay.Foreshadow->Areas()) {
            nlohmann::ordered_json entry{{"index", area.Index}, {"cell", Cell(toCell(area.Position))}};
            // Rectangles are matched to areas by their place in the two lists. With 3 areas and 2
            // rectangles the third entry has an index and a cell but no "screen".
            if (i < rects.size()) {
                entry["screen"] = nlohmann::ordered_json::array({rects[i].MinX, rects[i].MinY, rects[i].MaxX, rects[i].MaxY});
            }
            ++i;
            areas.push_back(std::move(entry));
        }
    }
    foreshadow["areas"] = std::move(areas);
    out["foreshadow"] = std::move(foreshadow);
    return out;
}

// Clicks one button at most per call, trying the fullscreen popups before the hint, and tells
// whether it clicked one.
bool PressTutorialContinue(Container& map) {
    auto service = map.TryResolve<HardTutorialsService>();
    if (!service) return false;
    const TutorialOverlay& overlay = service->Overlay();
    for (auto* popup : {overlay.Merge3Popup, overlay.Merge5Popup}) {
        // A popup that is up without an active Continue button is passed over, and the search goes
        // on to the next one and then to the hint.
        if (popup && popup->IsShown() && popup->_nextButton && popup->_nextButton->Object().ActiveInHierarchy()) {
            popup->_nextButton->Click();
            return true;
        }
    }
    auto* hint = overlay.HintPopup;
    if (hint && hint->IsShown() && hint->_nextButton && hint->_nextButton->Object().ActiveInHierarchy()) {
        hint->_nextButton->Click();
        return true;
    }
    return false;
}

// Answers {from x, from y, to x, to y} in grid cells: a hand going from cell (3, 4) to cell (5, 4)
// gives {3, 4, 5, 4}. Empty when no hand is shown or when there is no converter to turn its world
// points into cells.
std::optional<std::array<int, 4>> TutorialHandCells(Container& map) {
    auto service = map.TryResolve<HardTutorialsService>();
    auto services = map.TryResolve<TutorialServices>();
    if (!service || !services || !services->GridCoordinatesConverter) return std::nullopt;
    const auto* pointer = service->Overlay().Pointer;
    if (pointer == nullptr || pointer->Shown() == ActionPointerTutorialUtility::Kind::None) return std::nullopt;
    const auto a = services->GridCoordinatesConverter->WorldToCellPosition(pointer->From());
    const auto b = services->GridCoordinatesConverter->WorldToCellPosition(pointer->To());
    return std::array<int, 4>{a.x, a.y, b.x, b.y};
}

}  // namespace Tutorial::HardTutorial
