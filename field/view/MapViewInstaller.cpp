/*
 * Wires the map's view side into the scene container: item views with their registry and
 * selection, pointer input, what flies over the map, the camera, and the link back to the field
 * service. The helpers before the installer measure the playable land, from which the camera's
 * start zoom and position are derived. The factories fetch their collaborators from the container
 * when they run and mostly pass them on as raw pointers or references, so the container must keep
 * those instances alive as long as their users. What may only be ready later, such as the atlas or
 * the playable land, is passed as a function and read at use.
 */
#include "field/view/MapViewInstaller.hpp"

#include <algorithm>

#include "app/graphics/AtlasProvider.hpp"
#include "app/helpers/GridCoordinatesConverter.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/backend/Camera2D.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "data/economy/UserProgressService.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/FieldService.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/input/MapInputHandler.hpp"
#include "field/input/PlayerInputHandler.hpp"
#include "features/drones/DroneService.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/view/FieldDrones.hpp"
#include "field/view/GullView.hpp"
#include "features/gull/GullEasterEggHandler.hpp"
#include "features/midas/MidasTouch.hpp"
#include "features/vfx/VfxService.hpp"
#include "app/signals/UiSignals.hpp"
#include "ui/windows/chest/ChestWindowPresenter.hpp"
#include "engine/core/Preferences.hpp"
#include "field/view/LocationsOverlay.hpp"
#include "field/view/MapView.hpp"
#include "data/profile/TutorialDataModel.hpp"

namespace Installers {

using engine::di::Container;
using namespace Game::Map;

namespace {

// Gives a function instead of a size, so that its users see the screen as it is at each call, also
// after a resize. Without a backend it answers a fixed 450 x 800, which keeps the aspect
// calculations below usable. The function holds a plain pointer and does not keep the backend
// alive.
std::function<engine::Vector2()> ScreenSizeOf(Container& c) {
    auto backend = c.TryResolve<engine::IBackend>();
    engine::IBackend* view = backend.get();
    return [view] { return view != nullptr ? view->ScreenSize() : engine::Vector2{450.0f, 800.0f}; };
}

// The middle of the playable cells (the whole field when none is playable), in world units,
// moved so that a view of `halfView` half extents stays over them (with a cell's margin, as the
// camera's own bounds) where they are larger than the view: the map opens over the player's own
// land, wherever the locked land around it reaches.
engine::Vector2 PlayableCentre(const IFieldDataProvider& field, const SceneGrid& grid, engine::Vector2 halfView = {}) {
    const engine::Vector2Int size = field.FieldSize();
    // The box starts inside out (minimum past the end, maximum at -1), so the first playable cell
    // sets all four sides. A maxX still at -1 after the loops means that no cell was playable.
    int minX = size.x, minY = size.y, maxX = -1, maxY = -1;
    for (int x = 0; x < size.x; ++x) {
        for (int y = 0; y < size.y; ++y) {
            if (!field.IsCellPlayable(x, y)) continue;
            minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        }
    }
    // The inner max keeps an empty field on cell 0 instead of ending at -1.
    if (maxX < 0) minX = 0, minY = 0, maxX = std::max(0, size.x - 1), maxY = std::max(0, size.y - 1);
    // The field counts its cells from 0, the scene grid from the start point, so the offset must
    // be added before asking for world positions.
    const engine::Vector2Int start = Helpers::GridCoordinatesConverter::FieldStartPoint();
    const engine::Vector3 low = grid.CellToWorld({start.x + minX, start.y + minY, 0});
    const engine::Vector3 high = grid.CellToWorld({start.x + maxX, start.y + maxY, 0});
    auto fit = [](float centre, float lower, float upper) { return std::max(lower, std::min(centre, upper)); };
    // With the default zero half view the limits lie one unit outside the land on both sides, so
    // the plain midpoint comes through unchanged. The gull's factory uses it that way.
    return {fit((low.x + high.x) * 0.5f, low.x - 1.0f + halfView.x, high.x + 1.0f - halfView.x),
            fit((low.y + high.y) * 0.5f, low.y - 1.0f + halfView.y, high.y + 1.0f - halfView.y)};
}

// The world size of the playable cells' bounding box (the whole field when none is playable).
engine::Vector2 PlayableExtent(const IFieldDataProvider& field, const SceneGrid& grid) {
    // Same scan as in PlayableCentre. The two must agree on which cells count, because the start
    // zoom comes from this size and the start position from that centre. Locked cells between
    // playable ones are inside the box too.
    const engine::Vector2Int size = field.FieldSize();
    int minX = size.x, minY = size.y, maxX = -1, maxY = -1;
    for (int x = 0; x < size.x; ++x)
        for (int y = 0; y < size.y; ++y) {
            if (!field.IsCellPlayable(x, y)) continue;
            minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        }
    if (maxX < 0) minX = 0, minY = 0, maxX = std::max(0, size.x - 1), maxY = std::max(0, size.y - 1);
    // Both end cells belong to the land, hence the + 1: playable columns 3 to 7 are 5 cells wide.
    // An empty field still measures one cell each way.
    return {static_cast<float>(maxX - minX + 1) * grid.CellSize, static_cast<float>(maxY - minY + 1) * grid.CellSize};
}

// The start zoom: at least the default, and wide enough that the player's land lies inside the
// screen-edge bands that scroll the map while an item is held (up to the farthest zoom).
float StartOrthographicSize(engine::Vector2 land, engine::Vector2 screen, const Camera::CameraSettings& settings) {
    // The same value is set on the camera in its factory below; keep the two equal, or the zoom
    // set there and the least zoom chosen here drift apart.
    constexpr float kDefault = 5.5f;
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
    // The bounds are percentages of the screen taken off at each side, so 10 leaves 0.8 of the
    // width free. The floor of 0.1 keeps the divisor positive when the bands would cover nearly
    // everything.
    const float inner = std::max(0.1f, 1.0f - 2.0f * settings.ItemsMovementBounds.x / 100.0f);
    const float innerY = std::max(0.1f, 1.0f - 2.0f * settings.ItemsMovementBounds.y / 100.0f);
    // A tenth of a cell between the land and the bands.
    const float wide = (land.x * 0.5f + 0.1f) / inner / aspect;
    // An orthographic size is half the view's height, so half the land is compared with it; the
    // width also has to be divided by the aspect. For land of 9 x 12 with 10 percent bands on a
    // 450 x 800 screen (aspect 0.5625), wide is 4.6 / 0.8 / 0.5625, about 10.2, and tall is 6.1 /
    // 0.8, about 7.6, so the width decides.
    const float tall = (land.y * 0.5f + 0.1f) / innerY;
    // The farthest zoom is applied last and wins over the other three, even over the default. Land
    // too big for it then reaches into the bands.
    return std::min(std::max({kDefault, wide, tall}), settings.ZoomLimits.y);
}

// Half the world size the camera shows at its current zoom, so the zoom has to be set before this
// is called. At 5.5 on a 450 x 800 screen it is about 3.1 x 5.5.
engine::Vector2 HalfView(const engine::Camera2D& camera, engine::Vector2 screen) {
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
    return {camera.OrthographicSize() * aspect, camera.OrthographicSize()};
}

}  // namespace

void InstallMapViews(engine::SceneBuildContext& scene) {
    auto& container = scene.container;
    // Kept as a pointer because the factories below run after this function may have returned. The
    // view tree has to outlive everything they build.
    engine::ViewTree* views = &scene.views;
    // One grid is copied into the map view, the gull's start point and the camera's bounds, so
    // that they all place a cell at the same world position.
    const SceneGrid grid{};
    container.Bind<View::MapItemsManager>()
        .FromFactory([views](Container& c) {
            View::MapItemsManager::Services services;
            services.SignalBus = c.Resolve<engine::SignalBus>().get();
            services.Tweens = c.Resolve<engine::TweenManager>().get();
            services.Grid = nullptr;  // the map view sets itself (it needs this manager)
            services.Field = c.Resolve<IFieldDataProvider>().get();
            // Chests need the item generator (the field services bind it).
            try {
                // A null result is passed on quietly. An exception while the generator is being
                // made is caught and logged, and the pointer stays null, so the map still comes up
                // without it.
                services.Generator = c.TryResolve<IItemGeneratorService>().get();
            } catch (const std::exception& e) {
                engine::log::Warning("MapItemsManager: no item generator ({}); chests do not open", e.what());
            }
            // A selected chest shows the chest window, whose open button opens it.
            engine::SignalBus* bus = services.SignalBus;
            // Hides the installer's own `scene` parameter: from here on the name means the
            // container. The chest callback keeps this pointer and must not be called once the
            // container is gone.
            Container* scene = &c;
            // Each call makes a new window model and asks for the window over the signal bus. The
            // answer is true every time; it does not tell whether anything reacted to the signal.
            services.ChestWindow = [bus, scene](const std::string& designId, const std::string& runtimeId,
                                                std::vector<std::string> contents, std::function<void()> open) {
                auto model = std::make_shared<UI::Windows::Chest::ChestWindowModel>();
                model->ItemGeneratorDesignId = designId;
                model->ItemGeneratorRuntimeId = runtimeId;
                // The contents as they were at the moment of selection; CurrentContents below is
                // the live counterpart.
                model->GeneratedIds = std::move(contents);
                model->ChestOpenPressedCallback = std::move(open);
                // While the window is open, what the chest's view says it may give now.
                std::weak_ptr<View::IMapItemsCollectionService> views = scene->TryResolve<View::IMapItemsCollectionService>();
                // The chest is looked up by its runtime id at each call instead of being held,
                // since its view can go away while the window is open. The weak pointer keeps the
                // window from prolonging the registry's life. A missing registry, an unknown id or
                // a view of another type all give an empty list.
                model->CurrentContents = [views, runtimeId]() -> std::vector<std::string> {
                    const auto registry = views.lock();
                    auto* chest = registry ? dynamic_cast<MapItems::MapItemPresenter*>(registry->GetMapItem(runtimeId)) : nullptr;
                    return chest != nullptr ? chest->ChestPossibleContents() : std::vector<std::string>{};
                };
                bus->Fire(Signals::UI::ShowWindowSignal{typeid(UI::Windows::Chest::ChestWindowPresenter),
                                                        Core::Ui::Manager::LayerType::Window, model, false});
                return true;
            };
            return std::make_shared<View::MapItemsManager>(*views, services);
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<View::MapView, IGridCoordinatesConverter>()
        .FromFactory([grid](Container& c) {
            // The shared pointers from Resolve end with this statement, so the view's references
            // stay valid only while the container holds those objects. The atlas provider may be
            // null.
            return std::make_shared<View::MapView>(grid, *c.Resolve<engine::SignalBus>(),
                                                   *c.Resolve<View::MapItemsManager>(),
                                                   c.TryResolve<Services::AtlasLoader::IAtlasProvider>().get(),
                                                   *c.Resolve<IItemsModelsCollection>());
        })
        .NonLazy();
    container.BindInterfacesAndSelfTo<View::MapItemsCollectionService, View::IMapItemsCollectionService>()
        .FromFactory([](Container& c) {
            return std::make_shared<View::MapItemsCollectionService>(*c.Resolve<engine::SignalBus>());
        });
    container.BindInterfacesAndSelfTo<View::MapItemSelectionService, View::IMapItemSelectionService>()
        .FromFactory([](Container& c) {
            return std::make_shared<View::MapItemSelectionService>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<IFieldDataProvider>(), *c.Resolve<IItemsModelsCollection>());
        });
    container.BindInterfacesAndSelfTo<Input::PlayerInputHandler, Input::IPointerPosition>()
        .FromFactory([](Container& c) {
            return std::make_shared<Input::PlayerInputHandler>(*c.Resolve<engine::SignalBus>(),
                                                               *c.Resolve<engine::InputRouter>(),
                                                               *c.Resolve<engine::Camera2D>(), ScreenSizeOf(c),
                                                               *c.Resolve<engine::FrameLoop>());
        });
    container.BindInterfacesAndSelfTo<View::FieldDronesPresenter>()
        .FromFactory([views](Container& c) {
            auto manager = c.Resolve<View::MapItemsManager>();
            View::MapItemsManager* items = manager.get();
            return std::make_shared<View::FieldDronesPresenter>(
                *views, *c.Resolve<engine::SignalBus>(), *c.Resolve<engine::TweenManager>(),
                *c.Resolve<IGridCoordinatesConverter>(), *c.Resolve<IFieldDataProvider>(),
                *c.Resolve<IFieldConfiguration>(), c.TryResolve<Game::Drones::DroneService>().get(),
                [items](const std::string& name) -> std::shared_ptr<const engine::Sprite> {
                    // Reads the atlas at each call, because it is set on the manager only after
                    // loading. Until then every name gives null.
                    return items->Atlas() ? items->Atlas()->GetSprite(name) : nullptr;
                });
        });
    // The gull over the map, and its easter egg.
    container.BindInterfacesAndSelfTo<View::GullView>()
        .FromFactory([views, grid](Container& c) {
            auto manager = c.Resolve<View::MapItemsManager>();
            View::MapItemsManager* items = manager.get();
            // The Midas Touch mode is asked at the tap (the mode's services need the map's views).
            Container* scene = &c;
            // Starts empty and is copied into the callback below, which fills its own copy; that
            // is why the lambda is mutable.
            std::shared_ptr<Game::MidasTouch::IMidasModeState> midas;
            return std::make_shared<View::GullView>(
                *views, *c.Resolve<engine::SignalBus>(), *c.Resolve<engine::TweenManager>(),
                PlayableCentre(*c.Resolve<IFieldDataProvider>(), grid),
                [items](const std::string& name) -> std::shared_ptr<const engine::Sprite> {
                    return items->Atlas() ? items->Atlas()->GetSprite(name) : nullptr;
                },
                [scene, midas]() mutable {
                    // Tries again at each call until the mode can be resolved, then keeps it.
                    // Before that the answer is simply that the mode is not active.
                    if (!midas) midas = scene->TryResolve<Game::MidasTouch::IMidasModeState>();
                    return midas != nullptr && midas->IsActive();
                });
        });
    container.BindInterfacesAndSelfTo<Game::EasterEggs::GullEasterEggHandler>()
        .FromFactory([](Container& c) {
            return std::make_shared<Game::EasterEggs::GullEasterEggHandler>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<engine::IPreferences>(), *c.Resolve<IFieldDataProvider>(),
                *c.Resolve<IGridCoordinatesConverter>());
        })
        .NonLazy();
    // What floats over the map takes a gesture before the items: the drones, then the gull.
    container.Bind<View::MapHoverPickers>()
        .FromFactory([](Container& c) {
            // The order of the Add calls is the order of precedence. Neither of the two bindings
            // is NonLazy; the input handler below is, and by asking for these pickers it brings
            // both into being.
            auto pickers = std::make_shared<View::MapHoverPickers>();
            pickers->Add(c.Resolve<View::FieldDronesPresenter>().get());
            pickers->Add(c.Resolve<View::GullView>().get());
            return pickers;
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<Input::MapInputHandler>()
        .FromFactory([](Container& c) {
            return std::make_shared<Input::MapInputHandler>(*c.Resolve<engine::SignalBus>(),
                                                            *c.Resolve<IGridCoordinatesConverter>(),
                                                            c.Resolve<View::MapItemsManager>()->ItemsRoot(),
                                                            c.Resolve<View::MapHoverPickers>().get());
        })
        .NonLazy();
    container.BindInterfacesAndSelfTo<Camera::CameraMovementPresenter, Camera::ICameraMovement>()
        .FromFactory([grid](Container& c) {
            auto field = c.Resolve<IFieldDataProvider>();
            auto camera = c.Resolve<engine::Camera2D>();
            Camera::CameraSettings settings;
            const engine::Vector2Int size = field->FieldSize();
            const engine::Vector2Int start = Helpers::GridCoordinatesConverter::FieldStartPoint();
            const engine::Vector3 low = grid.CellToWorld({start.x, start.y, 0});
            const engine::Vector3 high = grid.CellToWorld({start.x + size.x - 1, start.y + size.y - 1, 0});
            // The camera may travel over the whole field, locked land included, plus one unit at
            // each side. Only the opening view is limited to the playable part.
            settings.LowerBounds = {low.x - 1.0f, low.y - 1.0f};
            settings.UpperBounds = {high.x + 1.0f, high.y + 1.0f};
            // Has to come before the position, since HalfView reads the zoom from the camera.
            camera->SetOrthographicSize(5.5f);
            auto screen = ScreenSizeOf(c);
            camera->SetPosition(PlayableCentre(*field, grid, HalfView(*camera, screen())));
            auto presenter = std::make_shared<Camera::CameraMovementPresenter>(
                *camera, ScreenSizeOf(c), *c.Resolve<engine::SignalBus>(), *c.Resolve<IGridCoordinatesConverter>(),
                *c.Resolve<engine::TweenManager>(), *c.Resolve<engine::FrameLoop>(),
                c.Resolve<Input::IPointerPosition>().get(), settings);
            // The start callback holds plain pointers, so the field and the camera must live as
            // long as the presenter may call it.
            IFieldDataProvider* fieldData = field.get();
            engine::Camera2D* view = camera.get();
            // Once the field knows its land: the zoom that keeps the edge bands off it, then the
            // view over it.
            presenter->SetStartPosition([fieldData, grid, view, screen, settings] {
                // Zoom first, position second: the half view on the next line depends on the size
                // set here. Both are worked out afresh at each call from the playable cells and
                // screen of that moment, replacing the first values set above.
                view->SetOrthographicSize(StartOrthographicSize(PlayableExtent(*fieldData, grid), screen(), settings));
                return PlayableCentre(*fieldData, grid, HalfView(*view, screen()));
            });
            return presenter;
        });
    BindLocationsOverlay(scene);
    Game::Vfx::InstallVfx(container, *views);
    // The field service learns which saved item got its view, and which could get none.
    struct FieldViewLink {};
    // The type is empty and local to this function, so no other code can ask for it. Its factory
    // is bound for the connections it makes, and without NonLazy nothing would run it.
    container.Bind<FieldViewLink>()
        .FromFactory([](Container& c) {
            // The hooks are on the concrete service, not on its interface. If none is bound, or it
            // is another implementation, the cast gives null and the field side is left
            // unconnected.
            auto* field = dynamic_cast<FieldService*>(c.TryResolve<IFieldService>().get());
            auto view = c.Resolve<View::MapView>();
            if (field != nullptr) {
                field->SetPresenterRuntimeIdReader(
                    [](const MapItems::BaseMapItemPresenter& presenter) { return presenter.RuntimeId(); });
                // Captures the service as a plain pointer, so the map view must not report a
                // failure after the service is gone.
                view->SetFailureHandler([field](const std::string& runtimeId) { field->OnItemViewFailed(runtimeId); });
            }
            if (auto tutorials = c.TryResolve<Models::TutorialDataModel>()) {
                // Holds the tutorial data by shared pointer, which keeps it alive with the view.
                // The step is checked at each call, so finishing the tutorial takes effect for the
                // next building without any notice to the view.
                view->SetStartupTutorialDone([tutorials] {
                    return tutorials->IsHardTutorialStepComplete(Models::TutorialDataModel::HardTutorialType::Startup);
                });
            }
            return std::make_shared<FieldViewLink>();
        })
        .NonLazy();
}

}  // namespace Installers
