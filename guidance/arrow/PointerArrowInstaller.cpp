/*
 * Wires the pointer arrows into a scene and reports their state as JSON. The install step creates
 * the holder for new arrows, then binds the controller and a small follower that passes mode
 * changes on to it, both created without waiting for a first request. The dump reads the live
 * arrows back through the controller and changes nothing.
 */
#include "guidance/arrow/PointerArrowInstaller.hpp"

#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "features/midas/MidasTouch.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/view/MapView.hpp"
#include "guidance/arrow/PointerArrowController.hpp"

namespace Guidance::PointerArrow {
namespace {

// Follows the Midas Touch mode's state for the controller's arrows (the event's argument is the
// new state: the mode's own flag changes only after its listeners ran).
class MidasModeFollower final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    MidasModeFollower(std::shared_ptr<::Game::MidasTouch::IMidasModeState> state, std::shared_ptr<PointerArrowController> controller)
        : state_(std::move(state)), controller_(std::move(controller)) {}
    ~MidasModeFollower() override { Dispose(); }
    void Initialize() override {
        // Without a mode state there is nothing to follow. The flag prevents a second
        // subscription, whose id would overwrite the first and leave that one impossible to
        // remove.
        if (!state_ || subscribed_) return;
        id_ = state_->StateChanged.Subscribe([this](bool active) { controller_->OnMidasModeChanged(active); });
        subscribed_ = true;
    }
    void Dispose() override {
        // The flag is set only after a subscription on a non-null state, so state_ needs no check
        // here. The callback holds a bare this, which is why the destructor also comes through
        // this method.
        if (!subscribed_) return;
        state_->StateChanged.Unsubscribe(id_);
        subscribed_ = false;
    }

private:
    std::shared_ptr<::Game::MidasTouch::IMidasModeState> state_;
    std::shared_ptr<PointerArrowController> controller_;
    engine::Event<bool>::Id id_ = 0;
    bool subscribed_ = false;
};

const char* SideName(PointerArrowPosition side) {
    switch (side) {
        case PointerArrowPosition::Top: return "Top";
        case PointerArrowPosition::Bottom: return "Bottom";
        case PointerArrowPosition::Left: return "Left";
        case PointerArrowPosition::Right: return "Right";
    }
    return "?";
}

}  // namespace

void InstallPointerArrows(engine::SceneBuildContext& scene) {
    engine::di::Container& container = scene.container;
    // The hidden holder where new arrows are built before they move under their targets.
    engine::ViewObject& root = scene.views.CreateRoot("PointerArrows");
    // Being inactive, the holder keeps a half-built arrow from being seen until it moves to its
    // target.
    root.SetActive(false);
    // The factory may run after this function has returned, so it captures a pointer by value and
    // not the local reference.
    engine::ViewObject* rootPtr = &root;
    container.BindInterfacesAndSelfTo<PointerArrowController, IPointerArrowController>()
        .FromFactory([rootPtr](engine::di::Container& c) {
            PointerArrowController::Services services;
            // The bus is resolved as a requirement, the others as options that may come back null.
            // The controller checks each before use: without map items ShowOnMapItem logs an error
            // and returns null, and without a camera or field data that call shows its arrow but
            // moves no camera. The pointers are raw, so these services must outlive the
            // controller.
            services.SignalBus = c.Resolve<engine::SignalBus>().get();
            services.Tweens = c.TryResolve<engine::TweenManager>().get();
            services.MapItems = c.TryResolve<::Game::Map::View::IMapItemsCollectionService>().get();
            services.Camera = c.TryResolve<::Game::Map::Camera::ICameraMovement>().get();
            services.Field = c.TryResolve<::Game::Map::IFieldDataProvider>().get();
            return std::make_shared<PointerArrowController>(*rootPtr, std::move(services));
        })
        .NonLazy();
    container.BindInterfacesTo<MidasModeFollower>()
        .FromFactory([](engine::di::Container& c) {
            return std::make_shared<MidasModeFollower>(c.TryResolve<::Game::MidasTouch::IMidasModeState>(),
                                                       c.Resolve<PointerArrowController>());
        })
        .NonLazy();
}

nlohmann::ordered_json DumpPointerArrows(engine::di::Container& map) {
    auto controller = map.TryResolve<PointerArrowController>();
    // Gives JSON null when no controller is bound, as distinct from an empty array when there are
    // simply no arrows.
    if (!controller) return nullptr;
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (PointerArrow* arrow : controller->LiveArrows()) {
        nlohmann::ordered_json entry;
        const std::string item = controller->ItemOf(*arrow);
        switch (arrow->Graphic()) {
            // World arrows on map items and on other scene objects share one graphic, so the
            // recorded item id tells them apart.
            case ArrowGraphic::Scene: entry["kind"] = item.empty() ? "scene" : "mapItem"; break;
            case ArrowGraphic::SceneUi: entry["kind"] = "mapUI"; break;
            case ArrowGraphic::Ui: entry["kind"] = "ui"; break;
        }
        engine::ViewObject* target = arrow->TargetObject();
        // The target may already be gone while the arrow is still listed; its name is then an
        // empty string.
        entry["target"] = target ? target->Name() : std::string();
        if (!item.empty()) entry["item"] = item;
        entry["side"] = SideName(arrow->Side());
        entry["duration"] = arrow->Duration();
        engine::ViewObject* graphic = arrow->ActiveArrow();
        // The mode hides only the graphic's moving child, so the graphic can be active while
        // nothing is drawn. PartsShown covers that case.
        entry["visible"] = graphic != nullptr && graphic->ActiveInHierarchy() && arrow->PartsShown();
        if (graphic != nullptr) {
            const engine::Vector3 world = graphic->Position();
            engine::Vector3 screen = world;
            // Arrows drawn with world sprites need the camera to turn their position into screen
            // coordinates, while a UI arrow's position is written as it stands. Without a camera
            // the world position is written unchanged.
            if (arrow->Graphic() != ArrowGraphic::Ui && controller->Camera() != nullptr)
                screen = controller->Camera()->WorldPositionToScreen({world.x, world.y});
            entry["screen"] = nlohmann::ordered_json::array({screen.x, screen.y});
        }
        if (const std::string saved = controller->SavedIdOf(*arrow); !saved.empty()) entry["savedAs"] = saved;
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace Guidance::PointerArrow
