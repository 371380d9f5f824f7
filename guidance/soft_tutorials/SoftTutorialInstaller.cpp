/*
 * Wires the soft tutorials into a scene's container and lets a running tutorial be inspected and
 * followed from outside. A factory gathers the game services into one bundle, picks real pointer
 * arrows or a bookkeeping registry, and builds the controller on top. The ticker holds that bundle
 * and passes the frame tick and the disposal on to the controller. The dump and the follow
 * function reach the same bundle by resolving the ticker, so they see the live controller, and
 * they return an empty result where no ticker can be resolved.
 */
#include "guidance/soft_tutorials/SoftTutorialInstaller.hpp"

#include "backend/profile/ProfileClientApis.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Button.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "features/drones/DroneService.hpp"
#include "features/fireflies/FirefliesService.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/view/FieldDrones.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/locations/LocationService.hpp"
#include "field/view/LocationsOverlay.hpp"
#include "field/view/MapView.hpp"
#include "goals/requirements/RequirementTrackers.hpp"
#include "guidance/arrow/PointerArrow.hpp"
#include "guidance/soft_tutorials/SoftTutorialController.hpp"
#include "items/workers/WorkerDataProvider.hpp"
#include "shop/window/ShopWindow.hpp"
#include "ui/windows/quests/CharactersQuestsWindow.hpp"

#include <typeindex>

namespace Tutorial::SoftTutorial {
namespace {

using engine::di::Container;

// The first object of that name (depth first), active in the hierarchy.
engine::ViewObject* FindActiveByName(engine::ViewObject& object, std::string_view name) {
    // An inactive object ends the search of its whole branch, since nothing below it can be active
    // in the hierarchy. An inactive namesake therefore does not hide an active one in a later
    // branch.
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return nullptr;
    if (object.Name() == name) return &object;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (auto* found = FindActiveByName(object.GetChild(i), name)) return found;
    return nullptr;
}

// A slash-separated path is looked up from a scene root; a plain name anywhere in the scenes.
engine::ViewObject* FindActiveObject(engine::SceneManager* scenes, const std::string& path) {
    // An empty path is refused here, otherwise it would be compared with object names as a plain
    // name.
    if (scenes == nullptr || path.empty()) return nullptr;
    for (engine::Scene* scene : scenes->LoadedScenes()) {
        engine::ViewTree& tree = scene->Views();
        // "Panel/Buy" goes to the tree's own path lookup, while "Buy" is searched for below every
        // root. A path whose object is inactive in one scene is still tried in the next loaded
        // scene.
        if (path.find('/') != std::string::npos) {
            engine::ViewObject* found = tree.Find(path);
            if (found != nullptr && found->ActiveInHierarchy() && !found->IsDestroyed()) return found;
            continue;
        }
        for (std::size_t i = 0; i < tree.RootCount(); ++i)
            if (auto* found = FindActiveByName(tree.GetRoot(i), path)) return found;
    }
    return nullptr;
}

// The soft tutorials' arrows through the map scene's pointer-arrow controller.
class PointerArrows final : public IArrowService {
public:
    // Keeps only a weak reference, so the arrows do not prolong the life of the scene's
    // controller; once it is gone, Show returns null.
    explicit PointerArrows(std::weak_ptr<Guidance::PointerArrow::IPointerArrowController> controller)
        : controller_(std::move(controller)) {}
    std::shared_ptr<IArrow> Show(engine::ViewObject* target, ArrowTargetKind kind, PointerArrowPosition side, float duration,
                                 bool moveCamera) override {
        auto controller = controller_.lock();
        if (!controller || target == nullptr) return nullptr;
        Guidance::PointerArrow::PointerArrowHandle arrow;
        // The three calls take their arguments in different orders. A screen UI target has no
        // camera move, so moveCamera is dropped for that kind.
        switch (kind) {
            case ArrowTargetKind::SceneObject: arrow = controller->ShowOnSceneObject(target, side, duration, moveCamera); break;
            case ArrowTargetKind::MapUi: arrow = controller->ShowOnMapUIObject(target, side, moveCamera, duration, {}); break;
            case ArrowTargetKind::ScreenUi: arrow = controller->ShowOnUIObject(target, side, duration); break;
        }
        // An empty handle becomes a null arrow, so an Arrow is only ever built around a real
        // handle and its methods can use it without a check.
        return arrow ? std::make_shared<Arrow>(std::move(arrow)) : nullptr;
    }

private:
    class Arrow final : public IArrow {
    public:
        explicit Arrow(Guidance::PointerArrow::PointerArrowHandle arrow) : arrow_(std::move(arrow)) {}
        void Hide() override { arrow_->Hide(); }
        engine::ViewObject* TargetObject() const override { return arrow_->TargetObject(); }
        void ShowInMidasMode(bool show) override { arrow_->ShowInMidasMode(show); }

    private:
        Guidance::PointerArrow::PointerArrowHandle arrow_;
    };
    std::weak_ptr<Guidance::PointerArrow::IPointerArrowController> controller_;
};

// The controller, its services and the arrows, kept together. Without the scene's pointer-arrow
// controller the arrows are only booked (the driver still sees them).
struct SoftTutorialsBundle {
    // Set only when the scene has no pointer-arrow controller; then Arrows points to this same
    // object. The ticker and the dump test it for null to tell the two setups apart.
    std::shared_ptr<ArrowRegistry> Registry;
    std::shared_ptr<IArrowService> Arrows;
    // Owns what the controller is built on, and the services hold a raw pointer to Arrows. Members
    // are destroyed in reverse order, so if the bundle is the last owner the controller goes
    // first, then the services, then the arrows; keep this declaration order.
    std::shared_ptr<SoftTutorialServices> Services;
    std::shared_ptr<SoftTutorialController> Controller;
};

// Connects the bundle to the container's life cycle. The registry is updated before the
// controller, so the controller's tick sees booked arrows already brought up to the current frame.
class SoftTutorialsTicker final : public engine::di::ITickable, public engine::di::IDisposable {
public:
    explicit SoftTutorialsTicker(std::shared_ptr<SoftTutorialsBundle> bundle) : bundle_(std::move(bundle)) {}
    void Tick() override {
        if (bundle_->Registry) bundle_->Registry->Update();
        bundle_->Controller->Tick();
    }
    void Dispose() override { bundle_->Controller->Dispose(); }
    const SoftTutorialsBundle& Bundle() const { return *bundle_; }

private:
    std::shared_ptr<SoftTutorialsBundle> bundle_;
};

// Describes a step as JSON, for example {"kind": ..., "arrows": [{"target": ..., "on": ...,
// "runtimeId": "a7", "cell": [3, 5]}]}. A target that is no map item has neither runtimeId nor
// cell, and the cell is also left out without a field data provider.
nlohmann::ordered_json Step(const SoftTutorialStepHandler& handler, const SoftTutorialServices& services) {
    nlohmann::ordered_json out;
    out["kind"] = handler.Kind();
    nlohmann::ordered_json targets = nlohmann::ordered_json::array();
    for (const auto& target : handler.Targets()) {
        nlohmann::ordered_json entry{{"target", target.Name}, {"on", ToString(target.Kind)}};
        if (!target.RuntimeId.empty()) {
            entry["runtimeId"] = target.RuntimeId;
            if (services.FieldDataProvider) {
                const auto cell = services.FieldDataProvider->GetItemFieldPosition(target.RuntimeId).GridCoordinates;
                entry["cell"] = nlohmann::ordered_json::array({cell.x, cell.y});
            }
        }
        targets.push_back(std::move(entry));
    }
    out["arrows"] = std::move(targets);
    return out;
}

}  // namespace

void InstallSoftTutorials(engine::SceneBuildContext& scene) {
    Container& container = scene.container;
    container.Bind<SoftTutorialsBundle>().FromFactory([](Container& c) {
        auto bundle = std::make_shared<SoftTutorialsBundle>();
        // Optional collaborators come from TryResolve and may be null; the signal bus and the
        // profile below come from Resolve, as the tutorials cannot work without them.
        auto loop = c.TryResolve<engine::FrameLoop>();
        auto camera = c.TryResolve<::Game::Map::Camera::ICameraMovement>();
        if (auto pointer = c.TryResolve<Guidance::PointerArrow::IPointerArrowController>()) {
            bundle->Arrows = std::make_shared<PointerArrows>(pointer);
        } else {
            // The registry gets its clock and camera as callbacks that share ownership of the loop
            // and the camera. Without a loop the time stays at 0, and without a camera a requested
            // move does nothing.
            bundle->Registry = std::make_shared<ArrowRegistry>(
                [loop] { return loop ? loop->Time().time : 0.0; },
                [camera](engine::ViewObject& target) {
                    if (camera) camera->MoveToMapPosition(target.Position(), {});
                });
            bundle->Arrows = bundle->Registry;
        }
        auto services = std::make_shared<SoftTutorialServices>();
        auto profile = c.Resolve<::Models::UserProfileModel>();
        services->SignalBus = c.Resolve<engine::SignalBus>().get();
        // Points into the profile object, which this factory does not keep alive: the profile must
        // outlive the bundle. The same holds for the plain pointers taken with get() below.
        services->TutorialModel = &profile->TutorialModel;
        auto api = c.TryResolve<ClientApi::TutorialClientApi>();
        ::Models::TutorialDataModel* model = services->TutorialModel;
        // Set even without a client API, so callers can invoke it unconditionally; it then does
        // nothing.
        services->UploadTutorials = [api, model] {
            if (api) api->UpdateTutorials(*model);
        };
        auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
        // The configuration is looked up at each call rather than captured once, so the result
        // follows what the provider holds at that moment.
        services->ItemTypes = [configs]() -> const ConfigsData::ItemTypesConfig* {
            return configs ? configs->GetConfiguration<ConfigsData::ItemTypesConfig>().get() : nullptr;
        };
        services->Requirements = c.TryResolve<::Requirements::Service::IRequirementsService>().get();
        services->ItemsModelsCollection = c.TryResolve<::Game::Map::IItemsModelsCollection>().get();
        services->MapItemsCollection = c.TryResolve<::Game::Map::View::IMapItemsCollectionService>().get();
        services->FieldDataProvider = c.TryResolve<::Game::Map::IFieldDataProvider>().get();
        services->LocationDataProvider = c.TryResolve<::Game::Map::Locations::ILocationDataProvider>().get();
        services->WorkerDataProvider = c.TryResolve<::Game::Workers::IWorkerDataProvider>().get();
        services->Arrows = bundle->Arrows.get();
        auto scenes = c.TryResolve<engine::SceneManager>();
        services->FindActiveObject = [scenes](const std::string& path) { return FindActiveObject(scenes.get(), path); };
        // Held weakly so that the callback does not keep the overlay alive; after the overlay is
        // gone the button is reported as null, the same as when its panel is not shown. The drone
        // presenter below is treated the same way.
        std::weak_ptr<::Game::Map::View::LocationsOverlay> overlay = c.TryResolve<::Game::Map::View::LocationsOverlay>();
        services->PurchaseButton = [overlay](const std::string& locationId) -> engine::ViewObject* {
            auto alive = overlay.lock();
            return alive ? alive->BuyButtonObject(locationId) : nullptr;
        };
        // Compares exact types: a class derived from this presenter would not match.
        services->IsQuestsWindow = [](std::type_index type) {
            return type == std::type_index(typeid(::UI::Windows::Quests::CharactersQuestsWindowPresenter));
        };
        services->Fireflies = c.TryResolve<::Game::Fireflies::IFirefliesService>().get();
        services->Drones = c.TryResolve<::Game::Drones::IDroneService>().get();
        std::weak_ptr<::Game::Map::View::FieldDronesPresenter> drones = c.TryResolve<::Game::Map::View::FieldDronesPresenter>();
        services->DroneView = [drones](const ::Models::DroneModel& drone) -> engine::ViewObject* {
            auto alive = drones.lock();
            return alive ? alive->DroneObject(drone) : nullptr;
        };
        services->IsShopWindow = [](std::type_index type) { return type == std::type_index(typeid(::Shop::ShopWindowPresenter)); };
        // HardTutorialRunning is left unset on purpose of its default: the question then goes to
        // the signal bus.
        bundle->Services = services;
        // The controller receives the services by reference, so the bundle has to hold them as
        // well. The tutorial configuration is passed as a getter that yields null without a
        // provider.
        bundle->Controller = std::make_shared<SoftTutorialController>(*services, [configs] {
            return configs ? std::const_pointer_cast<const ConfigsData::Tutorial::SoftTutorialConfig>(
                                 configs->GetConfiguration<ConfigsData::Tutorial::SoftTutorialConfig>())
                           : nullptr;
        });
        return bundle;
    });
    // Bound to itself as well as to its interfaces, because the dump and the follow function
    // resolve the concrete type. NonLazy creates it, and through it the bundle, without anyone
    // asking for it.
    container.BindInterfacesAndSelfTo<SoftTutorialsTicker>()
        .FromFactory([](Container& c) { return std::make_shared<SoftTutorialsTicker>(c.Resolve<SoftTutorialsBundle>()); })
        .NonLazy();
}

nlohmann::ordered_json DumpSoftTutorials(Container& map) {
    auto ticker = map.TryResolve<SoftTutorialsTicker>();
    // Becomes a JSON null, which differs from an object whose lists are empty because no tutorial
    // is active.
    if (!ticker) return nullptr;
    const SoftTutorialsBundle& bundle = ticker->Bundle();
    const SoftTutorialController& controller = *bundle.Controller;
    nlohmann::ordered_json out;
    out["started"] = controller.Started();
    nlohmann::ordered_json active = nlohmann::ordered_json::array();
    for (const auto& info : controller.ActiveTutorials()) {
        nlohmann::ordered_json entry;
        entry["id"] = info.TutorialData->Id;
        entry["step"] = info.TutorialStep;
        entry["steps"] = info.TutorialData->TutorialSteps.size();
        const auto* model = bundle.Services->TutorialModel;
        entry["progress"] = model ? model->GetSoftTutorialProgress(info.TutorialData->Id) : 0;
        if (const auto* handler = controller.StepHandler(info.TutorialData->Id)) {
            entry["handler"] = Step(*handler, *bundle.Services);
        } else {
            // The key stays present as null while the tutorial has no step handler, so a reader
            // can tell that from a step without arrows.
            entry["handler"] = nullptr;
        }
        active.push_back(std::move(entry));
    }
    out["active"] = std::move(active);
    nlohmann::ordered_json completed = nlohmann::ordered_json::array();
    if (const auto* model = bundle.Services->TutorialModel) {
        for (const auto& info : model->SoftTutorialSteps())
            if (info.Complete) completed.push_back(info.Id);
    }
    out["completed"] = std::move(completed);
    out["waiting"] = controller.WaitingUnlockCount();
    // Booked arrows, when the scene has no pointer-arrow controller (it dumps its own).
    if (bundle.Registry) {
        nlohmann::ordered_json arrows = nlohmann::ordered_json::array();
        for (const auto& arrow : bundle.Registry->Arrows()) {
            nlohmann::ordered_json entry{{"target", arrow.TargetName}, {"on", ToString(arrow.Kind)},
                                         {"side", static_cast<int>(arrow.Side)}, {"duration", arrow.Duration}};
            if (arrow.InMidasMode) entry["inMidasMode"] = true;
            arrows.push_back(std::move(entry));
        }
        out["bookedArrows"] = std::move(arrows);
    }
    return out;
}

std::optional<SoftTutorialFollow> FollowSoftTutorial(Container& map, const std::string& tutorialId) {
    auto ticker = map.TryResolve<SoftTutorialsTicker>();
    if (!ticker) return std::nullopt;
    const SoftTutorialsBundle& bundle = ticker->Bundle();
    SoftTutorialStepHandler* handler = bundle.Controller->StepHandler(tutorialId);
    if (handler == nullptr) return std::nullopt;
    // A held button that cannot be clicked now is not a dead end: the targets below are tried
    // instead.
    if (engine::ui::Button* button = handler->HeldButton(); button != nullptr && button->IsInteractable()) {
        // The click can complete the step, and the controller may then release the handler inside
        // this call. Return at once and do not touch the handler or the button afterwards.
        button->Click();
        return SoftTutorialFollow{true, std::nullopt, std::nullopt};
    }
    // The first target that yields a place wins, in the order of Targets(). A map item gives its
    // grid cell; an object of the map UI gives its position without z, so (4, 2, -1) becomes (4,
    // 2). Other targets are passed over, and if none fits the result is nullopt.
    for (const auto& target : handler->Targets()) {
        if (!target.RuntimeId.empty() && bundle.Services->FieldDataProvider) {
            const auto cell = bundle.Services->FieldDataProvider->GetItemFieldPosition(target.RuntimeId).GridCoordinates;
            return SoftTutorialFollow{false, engine::Vector2Int{cell.x, cell.y}, std::nullopt};
        }
        if (target.Kind == ArrowTargetKind::MapUi && target.Object != nullptr) {
            const engine::Vector3 p = target.Object->Position();
            return SoftTutorialFollow{false, std::nullopt, engine::Vector2{p.x, p.y}};
        }
    }
    return std::nullopt;
}

}  // namespace Tutorial::SoftTutorial
