/*
 * Keeps one view per drone of the drone service and turns gestures on those views into unloading
 * or moving. Sync runs in the late tick and compares the service's list with views_: a missing
 * view is built, a stale one is refreshed, and one whose drone is gone is destroyed. Views are
 * matched to drones by model pointer, so a drone keeps its view as long as the service hands out
 * the same object. A tap packs what fits, fires the spawn signal and either redraws the rest or
 * starts the shrink. During that shrink the hiding flag keeps the view out of both gestures and
 * Sync's clean-up.
 */
#include "field/view/FieldDrones.hpp"

#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/profile/DronesDataModel.hpp"
#include "engine/core/Random.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "features/drones/DroneService.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/view/GridCoordinatesConverter.hpp"

#include <algorithm>
#include <cmath>

namespace Game::Map::View {

// The service pointer may be null: Sync then returns at once, so no views are built and gestures
// find nothing to hit.
FieldDronesPresenter::FieldDronesPresenter(engine::ViewTree& views, engine::SignalBus& signalBus,
                                           engine::TweenManager& tweens, const IGridCoordinatesConverter& grid,
                                           const IFieldDataProvider& field, const IFieldConfiguration& configs,
                                           Drones::DroneService* service, SpriteOf sprites)
    : viewTree_(views),
      signalBus_(signalBus),
      tweens_(tweens),
      grid_(grid),
      field_(field),
      configs_(configs),
      service_(service),
      sprites_(std::move(sprites)) {}

FieldDronesPresenter::~FieldDronesPresenter() { Dispose(); }

// The tween callbacks capture this and raw view pointers, so the tweens are killed before the
// views go. The destructor calls this too, so it can run twice.
void FieldDronesPresenter::Dispose() {
    for (auto& view : views_) {
        view->show.Kill();
        view->idle.Kill();
    }
    dragged_ = nullptr;
}

std::size_t FieldDronesPresenter::Stamp(const Models::DroneModel& drone) {
    std::size_t stamp = drone.RewardList.size() * 1000003u;
    for (const auto& entry : drone.RewardList) stamp = stamp * 31u + static_cast<std::size_t>(entry.Amount) + entry.MapItemId.size();
    return stamp;
}

void FieldDronesPresenter::LateTick() { Sync(); }

void FieldDronesPresenter::Sync() {
    if (service_ == nullptr) return;
    const auto& drones = service_->FieldDrones();
    // Views of drones the service dropped go; new drones get one. Nothing changes on a quiet frame.
    for (auto it = views_.begin(); it != views_.end();) {
        // Compares shared pointers, so it asks for the same model object, not for equal contents.
        const bool kept = std::find(drones.begin(), drones.end(), (*it)->model) != drones.end();
        // A hiding view stays even if the service has already dropped its drone, so that the
        // shrink can finish. Its completion clears the flag, and a later pass removes the view
        // here.
        if (kept || (*it)->hiding) {
            ++it;
            continue;
        }
        // dragged_ is a raw pointer into views_ and would dangle after the erase below.
        if (dragged_ == it->get()) dragged_ = nullptr;
        if (engine::ViewObject::IsAlive((*it)->root)) (*it)->root->Destroy();
        it = views_.erase(it);
    }
    for (const auto& drone : drones) {
        // A null entry in the service's list gets no view and falls through both branches.
        DroneView* view = drone ? Find(*drone) : nullptr;
        if (drone && view == nullptr) {
            Build(drone);
        } else if (view != nullptr && view->contentStamp != Stamp(*drone)) {
            UpdateView(*view);
        }
    }
}

FieldDronesPresenter::DroneView* FieldDronesPresenter::Find(const Models::DroneModel& drone) {
    for (auto& view : views_) {
        if (view->model.get() == &drone) return view.get();
    }
    return nullptr;
}

void FieldDronesPresenter::Build(const std::shared_ptr<Models::DroneModel>& drone) {
    // The shared parent is made with the first drone, so a map without drones has no such root.
    if (root_ == nullptr) root_ = &viewTree_.CreateRoot("FieldDrones");
    auto view = std::make_unique<DroneView>();
    view->model = drone;
    view->root = &root_->CreateChild("FieldDrone");
    view->root->SetPosition({drone->Position.x, drone->Position.y, 0.0f});
    auto& backObject = view->root->CreateChild("Back");
    view->body = &backObject.AddComponent<engine::SpriteRenderer>();
    view->body->spriteAsset = sprites_ ? sprites_("Drone_Body") : nullptr;
    view->body->size = {0.8f, 0.8f};
    view->body->sortingOrder = SortingLayer;
    // With the body at 50, the slots get orders 55 down to 51, so they lie over the body and over
    // one another in list order. They hang under the same object as the body and bob along with
    // it.
    for (int i = 0; i < MaxSprites; ++i) {
        auto& slot = backObject.CreateChild("Slot");
        auto& renderer = slot.AddComponent<engine::SpriteRenderer>();
        // The first slot is drawn on top.
        renderer.sortingOrder = SortingLayer + MaxSprites - i;
        renderer.SetEnabled(false);
        view->slots.push_back(&renderer);
    }
    UpdateView(*view);
    // Show: grow to the target scale, then bob gently.
    view->root->SetLocalScale({0.0f, 0.0f, 0.0f});
    // The pointer stays good after the move into views_ below, because the unique_ptr moves but
    // the DroneView on the heap does not.
    DroneView* raw = view.get();
    auto grow = engine::tweens::Scale(*view->root, TargetScale, AnimationDuration);
    grow->OnComplete([this, raw] {
        // The random factor stretches the period, so drones that appear together need not bob in
        // step.
        const float r = 1.0f + 0.25f * engine::Random::Shared().Value();
        // The offset is divided by the root's scale to come out in world units: -0.3 / 1.5 = -0.2
        // local, which the root scales back to 0.3. The tween moves the inner object and not the
        // root, so the position used by dragging and hit tests stays steady.
        auto bob = engine::tweens::LocalMove(raw->body->Object(), {0.0f, -0.3f / TargetScale, 0.0f}, IdleDuration * r,
                                             engine::Ease::InOutQuad);
        bob->SetLoops(-1, engine::LoopType::Yoyo);
        raw->idle = tweens_.Add(std::move(bob));
    });
    view->show = tweens_.Add(std::move(grow));
    views_.push_back(std::move(view));
}

void FieldDronesPresenter::UpdateView(DroneView& view) {
    view.contentStamp = Stamp(*view.model);
    // Slots are switched off first, so a list that became shorter leaves no old icons behind.
    for (auto* slot : view.slots) slot->SetEnabled(false);
    const auto& rewards = view.model->RewardList;
    Drones::DroneSettings::LayOut(rewards.size(), [&](std::size_t i, engine::Vector3 at, float layoutScale) {
        auto sprite = sprites_ ? sprites_("Icon_" + rewards[i].MapItemId) : nullptr;
        if (!sprite) return;  // a missing icon leaves its slot empty
        auto& slot = *view.slots[i];
        const float w = sprite->rect.width, h = sprite->rect.height;
        // Icons are shrunk to fit but never enlarged by this factor, and the smaller ratio keeps
        // their proportions. A sprite twice as wide as MaxSize.x and within the height limit gets
        // 0.5 on both axes.
        const float factor = (w > Drones::DroneSettings::MaxSize.x || h > Drones::DroneSettings::MaxSize.y)
                                 ? std::min(Drones::DroneSettings::MaxSize.x / w, Drones::DroneSettings::MaxSize.y / h)
                                 : 1.0f;
        const float scale = factor * layoutScale;
        slot.spriteAsset = sprite;
        // At 200 pixels per unit, a sprite 100 pixels wide with scale 1 becomes 0.5 units wide,
        // before the root's own scale.
        slot.size = {w / PixelsPerUnit * scale, h / PixelsPerUnit * scale};
        slot.Object().SetLocalPosition({at.x / PixelsPerUnit * 2.0f, at.y / PixelsPerUnit * 2.0f, 0.0f});
        slot.SetEnabled(true);
    });
}

int FieldDronesPresenter::ShownItems(const Models::DroneModel& drone) const {
    for (const auto& view : views_) {
        if (view->model.get() != &drone) continue;
        // Counts enabled slots rather than rewards, so an entry whose icon is missing is not
        // included.
        return static_cast<int>(std::count_if(view->slots.begin(), view->slots.end(),
                                              [](auto* slot) { return slot->Enabled(); }));
    }
    return 0;
}

// A shrinking drone counts as having no view here, while DronePosition still reports where it is.
engine::ViewObject* FieldDronesPresenter::DroneObject(const Models::DroneModel& drone) const {
    for (const auto& view : views_)
        if (view->model.get() == &drone && !view->hiding && engine::ViewObject::IsAlive(view->root)) return view->root;
    return nullptr;
}

std::optional<engine::Vector2> FieldDronesPresenter::DronePosition(const Models::DroneModel& drone) const {
    for (const auto& view : views_) {
        if (view->model.get() == &drone && engine::ViewObject::IsAlive(view->root)) {
            const engine::Vector3 p = view->root->Position();
            return engine::Vector2{p.x, p.y};
        }
    }
    return std::nullopt;
}

FieldDronesPresenter::DroneView* FieldDronesPresenter::Hit(engine::Vector2 world) {
    // The last drawn (newest) drone is on top.
    for (auto it = views_.rbegin(); it != views_.rend(); ++it) {
        DroneView& view = **it;
        if (view.hiding || !engine::ViewObject::IsAlive(view.root)) continue;
        const engine::Vector3 p = view.root->Position();
        // Follows the current scale, so the target grows and shrinks with the animations. At full
        // scale, half is 0.45 * 1.5 = 0.675: the area reaches 0.675 to both sides and upwards, and
        // 1.485 downwards.
        const float half = 0.45f * view.root->LocalScale().x;
        // The body and the items hanging below it.
        if (std::fabs(world.x - p.x) <= half && world.y <= p.y + half && world.y >= p.y - 2.2f * half) return &view;
    }
    return nullptr;
}

bool FieldDronesPresenter::Tap(engine::Vector2 world) {
    DroneView* view = Hit(world);
    if (view == nullptr) return false;
    // During a drag the tap is still taken, so it does not reach what lies below, but the drone is
    // not opened.
    if (dragged_ == nullptr) OpenDrone(view->model);
    return true;
}

bool FieldDronesPresenter::BeginDrag(engine::Vector2 world) {
    DroneView* view = Hit(world);
    if (view == nullptr) return false;
    dragged_ = view;
    view->body->sortingOrder = MovingLayer;
    signalBus_.Fire(Signals::MapItems::ItemDragStartedSignal{std::string()});
    return true;
}

void FieldDronesPresenter::Drag(engine::Vector2 world) {
    if (dragged_ == nullptr) return;
    dragged_->root->SetPosition({world.x, world.y, 0.0f});
    // The model follows the view during the drag; the service hears of the move once, in EndDrag.
    dragged_->model->Position = world;
}

void FieldDronesPresenter::EndDrag(engine::Vector2 world) {
    DroneView* view = dragged_;
    if (view == nullptr) return;
    // Must come before dragged_ is cleared, since Drag does nothing without a dragged view.
    Drag(world);
    dragged_ = nullptr;
    view->body->sortingOrder = SortingLayer;
    signalBus_.Fire(Signals::MapItems::ItemDragEndedSignal{});
    if (service_ != nullptr) service_->OnDroneMoved(view->model, world);
}

// Takes items in list order and stops at the first that does not fit, even if a smaller one
// follows. With 5 free cells, two A of 1x1 and three B of 2x1, it returns A, A, B: one cell is
// left, and the drone keeps two B.
std::vector<std::string> FieldDronesPresenter::FormItemsPack(Models::DroneModel& drone) const {
    int freeCells = std::max(0, field_.FreeCellsCount());
    std::vector<std::string> result;
    auto& list = drone.RewardList;
    for (std::size_t k = 0; k < list.size(); ++k) {
        // An id without data, or with an empty footprint, counts as one cell.
        const auto data = configs_.GetObjectDataById(list[k].MapItemId);
        // An item takes the cells of its footprint.
        const int cells = data ? std::max(1, data->ObjectSize.X * data->ObjectSize.Y) : 1;
        for (int taken = 0; taken < list[k].Amount; ++taken) {
            if (freeCells < cells) {
                // Entries before k were taken whole. Once they are erased, entry k is at the front
                // and loses just the units already packed, so at least one remains.
                list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(k));
                list.front().Amount -= taken;
                return result;
            }
            result.push_back(list[k].MapItemId);
            freeCells -= cells;
        }
    }
    list.clear();
    return result;
}

void FieldDronesPresenter::OpenDrone(const std::shared_ptr<Models::DroneModel>& drone) {
    DroneView* view = Find(*drone);
    // A hiding drone is already emptied; opening it again would start a second shrink.
    if (view == nullptr || view->hiding) return;
    auto items = FormItemsPack(*drone);
    const engine::Vector3 p = view->root->Position();
    Signals::Map::SpawnItemsSignal spawn;
    spawn.SpawnCoordinates = grid_.WorldToCellCoordinates({p.x, p.y - 2.0f, 0.0f});
    // Has to be read before the move below, which leaves the vector's contents unspecified.
    const bool someTaken = !items.empty();
    spawn.ItemsIds = std::move(items);
    spawn.Placement = SpawnItemPlacement::Drone;
    signalBus_.Fire(spawn);
    if (drone->RewardList.empty()) {
        Hide(*view);
        return;
    }
    signalBus_.Fire(Signals::Map::NotEnoughSpaceSignal{true});
    // Redraws at once and renews the stamp, so the next Sync finds nothing changed.
    UpdateView(*view);
    // With no free cell for the first item the drone's list is untouched, so there is nothing to
    // report.
    if (someTaken && service_ != nullptr) service_->OnDroneContentUpdated(drone);
}

void FieldDronesPresenter::Hide(DroneView& view) {
    // Set before the tween starts: from here Hit and OpenDrone ignore the view, and Sync leaves it
    // in place.
    view.hiding = true;
    view.idle.Kill();
    view.show.Kill();
    auto shrink = engine::tweens::Scale(*view.root, 0.0f, AnimationDuration);
    // The callback holds the model and looks the view up again, so it does not depend on the view
    // still being there.
    auto model = view.model;
    shrink->OnComplete([this, model] {
        if (service_ != nullptr) service_->OnDroneDestroyed(model);
        if (DroneView* v = Find(*model)) v->hiding = false;  // the next sync drops it
    });
    view.show = tweens_.Add(std::move(shrink));
}

}  // namespace Game::Map::View
