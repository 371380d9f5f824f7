/*
 * Carries a firefly from its flight to its end. The view flies along a heading and reports taps,
 * drags and the end of its path through events; the controller listens to them and decides whether
 * the firefly lands, shows its tip or ends its life. A landing runs as a coroutine in the
 * controller's scope: it picks a cell, glides there, bursts, then raises the item event and after
 * it the life-end event. Views outlive their controllers in a pool keyed by template path, so a
 * controller must stop listening before it hands its view back. The flags landing_ and ended_ keep
 * the life end from being raised twice.
 */
#include "features/fireflies/Firefly.hpp"

#include "app/signals/MapSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/FieldDataWriter.hpp"
#include "field/view/GridCoordinatesConverter.hpp"

#include <algorithm>
#include <cmath>

namespace Game::Fireflies {

namespace {
constexpr int kFireflySortingOrder = 92;  // over the items and the gull

// Falls back to 0 when no scheduler is current, so callers must treat the result as meaningful
// only while one runs.
double SchedulerTime() {
    const engine::Scheduler* scheduler = engine::Scheduler::Current();
    return scheduler != nullptr ? scheduler->Now().time : 0.0;
}

engine::SpriteRenderer& Picture(engine::ViewObject& object, const std::string& sprite, float size, int order) {
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.size = {size, size};
    renderer.sortingOrder = order;
    return renderer;
}
}  // namespace

// ---- FireflyView ---------------------------------------------------------------------------------

FireflyView::FireflyView(engine::ViewObject& root, bool ad) : root_(&root) {
    trail_ = &root.CreateChild("Trail");
    renderers_.push_back(&Picture(*trail_, "Firefly_Trail", 0.7f, kFireflySortingOrder - 1));
    content_ = &root.CreateChild("Content");
    renderers_.push_back(&Picture(*content_, ad ? "Firefly_Ad" : "Firefly", ad ? 0.75f : 0.6f, kFireflySortingOrder));
    explosion_ = &root.CreateChild("Explosion");
    renderers_.push_back(&Picture(*explosion_, "Firefly_Burst", 1.0f, kFireflySortingOrder + 1));
    tip_ = &root.CreateChild("NoPlaceTip");
    tip_->SetLocalPosition({0.0f, 0.6f, 0.0f});
    renderers_.push_back(&Picture(*tip_, "Firefly_NoPlace", 0.55f, kFireflySortingOrder + 2));
    // Recorded in the order of renderers_, since SetSortingOrder and Reset pair the two lists by
    // index. The defaults are 91 for the trail, 92 for the content, 93 for the burst and 94 for
    // the tip.
    for (auto* renderer : renderers_) defaultOrders_.push_back(renderer->sortingOrder);
    tip_->SetActive(false);
    trail_->SetActive(false);
    explosion_->SetActive(false);
    content_->SetActive(true);
}

// Can be called again: a renderer that already has its asset keeps it, and one whose lookup gave
// nothing is asked for again.
void FireflyView::TakeSprites(const std::function<std::shared_ptr<const engine::Sprite>(const std::string&)>& sprites) {
    if (!sprites) return;
    for (auto* renderer : renderers_)
        if (!renderer->spriteAsset) renderer->spriteAsset = sprites(renderer->sprite);
}

void FireflyView::SetOnPath(float speed, engine::Vector3 start, engine::Vector3 finish, engine::Vector3 direction) {
    root_->SetPosition({start.x, start.y, 0.0f});
    // The direction is a point, not a vector. With start (0, 0, 0) and direction (3, 4, 0) the
    // length is 5 and the heading (0.6, 0.8). A length near zero or not finite would spoil the
    // division, so +x is used instead.
    const engine::Vector3 d{direction.x - start.x, direction.y - start.y, direction.z - start.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    heading_ = length > 1e-6f && std::isfinite(length) ? engine::Vector3{d.x / length, d.y / length, 0.0f}
                                                       : engine::Vector3{1.0f, 0.0f, 0.0f};
    speed_ = std::isfinite(speed) ? speed : 0.0f;
    finishX_ = finish.x;
    flown_ = 0.0f;
    flying_ = true;
    // Tested before the first move, so a start already at or beyond the finish x raises the
    // completion event from inside this call.
    CheckFinish();
}

void FireflyView::CheckFinish() {
    if (!flying_) return;
    if (root_->Position().x >= finishX_ || flown_ >= MaxFlightSeconds) {
        // Cleared before the event goes out, so one flight reports its end once, even if a
        // listener gets back here.
        flying_ = false;
        FireflyCompletePathEvent.Raise();
    }
}

void FireflyView::Advance(float deltaSeconds) {
    // Written as a negated comparison so that a NaN frame time is turned away as well as zero and
    // negative ones.
    if (!flying_ || !(deltaSeconds > 0.0f)) return;
    if (dragging_ || paused_) return;  // held: no move, no finish test
    const engine::Vector3 p = root_->Position();
    root_->SetPosition({p.x + heading_.x * speed_ * deltaSeconds, p.y + heading_.y * speed_ * deltaSeconds, p.z});
    // Counts only frames that moved the view, so time spent paused or dragged does not use up
    // MaxFlightSeconds.
    flown_ += deltaSeconds;
    CheckFinish();
}

// Hides the main picture only; the flight goes on unless it is paused too. HitTest looks at the
// same object, so a hidden firefly cannot be hit.
void FireflyView::Show(bool visible) {
    if (engine::ViewObject::IsAlive(content_)) content_->SetActive(visible);
}

void FireflyView::SetSortingOrder(int order) {
    // Shifts the pictures together and keeps their order among themselves: for order 16 the trail
    // gets 15, the content 16, the burst 17 and the tip 18.
    for (std::size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->sortingOrder = order + (defaultOrders_[i] - kFireflySortingOrder);
}

void FireflyView::Reset() {
    flying_ = false;
    for (std::size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->sortingOrder = defaultOrders_[i];
}

engine::Vector3 FireflyView::Position() const { return root_->Position(); }

void FireflyView::SetPosition(engine::Vector3 world) { root_->SetPosition(world); }

bool FireflyView::HitTest(engine::Vector2 world) const {
    if (!root_->ActiveInHierarchy() || !engine::ViewObject::IsAlive(content_) || !content_->ActiveSelf()) return false;
    const engine::Vector3 p = root_->Position();
    return std::hypot(world.x - p.x, world.y - p.y) <= HitRadius;
}

void FireflyView::Tap() {
    if (dragging_ || paused_) return;
    FireflyClickedEvent.Raise();
}

// Does not move the view itself. The controller's listener does that, so a drag has no effect on a
// view without a listening controller.
void FireflyView::Drag(engine::Vector3 world) {
    if (!dragging_) return;
    FireflyDraggingEvent.Raise(world);
}

// ---- FireflyViewPool -----------------------------------------------------------------------------

FireflyViewPool::FireflyViewPool(engine::ViewTree& views, std::string adPath)
    : root_(&views.CreateRoot("FirefliesItemsPoolRoot")), adPath_(std::move(adPath)) {}

// Takes the view parked last under this path. Whether a new view is an ad firefly is fixed here by
// its path, so a view must go back under the path it was taken with.
std::shared_ptr<FireflyView> FireflyViewPool::GetFirefly(const std::string& path) {
    auto& parked = parked_[path];
    if (!parked.empty()) {
        auto view = std::move(parked.back());
        parked.pop_back();
        view->Root().SetActive(true);
        return view;
    }
    engine::ViewObject& object = root_->CreateChild(path == adPath_ ? "AdFirefly" : "Firefly");
    return std::make_shared<FireflyView>(object, path == adPath_);
}

void FireflyViewPool::ReturnFireFly(const std::string& path, std::shared_ptr<FireflyView> view) {
    if (!view) return;
    // Done before parking, so the next user gets a view that is not flying and has its default
    // sorting orders.
    view->Reset();
    view->Root().SetActive(false);
    parked_[path].push_back(std::move(view));
}

std::size_t FireflyViewPool::Parked() const {
    std::size_t n = 0;
    for (const auto& [path, views] : parked_) n += views.size();
    return n;
}

// ---- FireflyController ---------------------------------------------------------------------------

FireflyController::FireflyController(std::shared_ptr<FireflyView> view, FireflyModel model, Services services)
    : view_(std::move(view)), model_(std::move(model)), services_(services) {}

// The coroutines hold a raw pointer to this controller, so the scope is ended first. The listeners
// capture it too, and the view may live on in the pool.
FireflyController::~FireflyController() {
    scope_.Dispose();
    Unlisten();
}

// The controller must already be owned by a shared_ptr: a path that is finished at its start
// reaches shared_from_this during this call. For the same reason the listeners are added before
// SetOnPath, or that event would be missed.
void FireflyController::Init() {
    if (!view_) return;
    listeners_ = {view_->FireflyClickedEvent.Subscribe([this] { OnFireflyClicked(); }),
                  view_->FireflyCompletePathEvent.Subscribe([this] { OnFireflyCompletePath(); }),
                  view_->FireflyDraggingEvent.Subscribe([this](engine::Vector3 world) {
                      view_->SetPosition({world.x, world.y, 0.0f});
                  })};
    view_->SetOnPath(model_.Speed, model_.StartPoint, model_.FinishPoint, model_.DirectionPoint);
}

void FireflyController::Unlisten() {
    // The ids are matched by position to the subscriptions in Init. After the list is cleared, a
    // second call does nothing.
    if (view_ && listeners_.size() == 3) {
        view_->FireflyClickedEvent.Unsubscribe(listeners_[0]);
        view_->FireflyCompletePathEvent.Unsubscribe(listeners_[1]);
        view_->FireflyDraggingEvent.Unsubscribe(listeners_[2]);
    }
    listeners_.clear();
}

void FireflyController::Dispose() {
    // A second return would park the same view twice, and the pool could then give it to two
    // fireflies.
    if (disposed_) return;
    disposed_ = true;
    Unlisten();
    if (view_ && services_.Pool != nullptr) services_.Pool->ReturnFireFly(model_.Id, view_);
}

void FireflyController::PauseMovement(bool pause) {
    if (view_) view_->PauseMovement(pause);
}

void FireflyController::Show(bool visible) {
    if (view_) view_->Show(visible);
}

bool FireflyController::TipShown() const {
    return view_ && engine::ViewObject::IsAlive(view_->NoPlaceTip()) && view_->NoPlaceTip()->ActiveSelf();
}

void FireflyController::OnFireflyCompletePath() {
    // A landing raises the life end itself once it is done, so an end of path during it is
    // ignored.
    if (ended_ || landing_) return;
    ended_ = true;
    FireflyLifeEndEvent.Raise(shared_from_this());
}

// The tapped signal goes out for ad and normal fireflies alike, before the outcome is known. An ad
// firefly then leaves the decision to its listener and does not look at free cells.
void FireflyController::OnFireflyClicked() {
    if (ended_ || landing_) return;
    if (services_.SignalBus != nullptr) services_.SignalBus->Fire(Signals::Fireflies::FireflyTappedSignal{shared_from_this()});
    if (model_.UseAd) {
        AdFireflyClickEvent.Raise(shared_from_this());
        return;
    }
    if (services_.Field != nullptr && services_.Field->FreeCellsCount() > 0) {
        FireflyLanding(true);
        return;
    }
    ActivateNoPlaceTip();
    if (services_.SignalBus != nullptr) services_.SignalBus->Fire(Signals::Map::NotEnoughSpaceSignal{false});
}

void FireflyController::ActivateNoPlaceTip() {
    // While the tip is up, more taps neither start a second timer nor lengthen the first.
    if (TipShown() || !view_) return;
    view_->NoPlaceTip()->SetActive(true);
    scope_.Spawn(TipFor(this));
}

engine::Task<void> FireflyController::TipFor(FireflyController* self) {
    co_await engine::Delay(NoPlaceTipShowDuration, self->scope_.Token());
    if (self->view_ && engine::ViewObject::IsAlive(self->view_->NoPlaceTip())) self->view_->NoPlaceTip()->SetActive(false);
}

void FireflyController::FireflyLanding(bool fallAnimation) {
    if (ended_ || landing_) return;
    // Never cleared, so a firefly lands at most once; later taps and path ends are turned away by
    // this flag.
    landing_ = true;
    scope_.Spawn(Land(this, fallAnimation));
}

// Raises both closing events even when there is no fall. Without the animation, the view, the
// field or the grid, the reported cell is empty and the listener has to cope with that.
engine::Task<void> FireflyController::Land(FireflyController* self, bool fall) {
    std::optional<Map::CellCoordinates> landed;
    FireflyView* view = self->view_.get();
    const auto* field = self->services_.Field;
    const auto* grid = self->services_.Grid;
    if (fall && view != nullptr && field != nullptr && grid != nullptr) {
        const engine::Vector3 at = view->Position();
        // Aims at the cell two world units under the firefly.
        const engine::Vector3Int below = grid->WorldToCellPosition({at.x, at.y - 2.0f, 0.0f});
        Map::CellCoordinates start = Map::CellCoordinates::FromGridCoordinates(below);
        // The cell below, moved onto the field when it lies beside it.
        const engine::Vector2Int size = field->FieldSize();
        // On a 10 by 10 field, indices (12, -1) become (9, 0). The inner max keeps the upper bound
        // at 0 for an empty field, as clamp needs bounds in order.
        const engine::Vector2Int indices{std::clamp(start.ArrayIndices.x, 0, std::max(0, size.x - 1)),
                                         std::clamp(start.ArrayIndices.y, 0, std::max(0, size.y - 1))};
        start = Map::CellCoordinates::FromArrayIndices(indices);
        const std::optional<engine::Vector2Int> free = field->FindFreePosition(indices, {1, 1}, "", {1, 1});
        // Only a free, playable cell on the field is locked; otherwise the item is placed from
        // the clamped cell as any spawn is.
        const Map::CellCoordinates target = free ? Map::CellCoordinates::FromArrayIndices(*free) : start;
        if (free && self->services_.FieldWriter != nullptr) self->services_.FieldWriter->SetCellInteractable(free->x, free->y, false);
        // Ends the flight before the glide, so that Advance does not move the view at the same
        // time.
        view->RemoveFromPath();
        if (engine::ViewObject::IsAlive(view->Trail())) view->Trail()->SetActive(true);
        const engine::Vector3 from = view->Position();
        const engine::Vector3 to = grid->CellToWorldPosition(target.GridCoordinates);
        // The fall: a straight glide onto the cell's centre, one step a frame.
        double elapsed = 0.0;
        const double started = SchedulerTime();
        while (elapsed < FallingDuration) {
            co_await engine::NextFrame(self->scope_.Token());
            // Measured from the start time rather than summed per frame. After 0.07 s of the 0.35
            // s t is 0.2, and a late frame is capped at 1, so the glide cannot overshoot. Without
            // a scheduler the loop ends after one step.
            elapsed = engine::Scheduler::Current() != nullptr ? SchedulerTime() - started : FallingDuration;
            const float t = static_cast<float>(std::min(1.0, elapsed / FallingDuration));
            view->SetPosition({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0.0f});
        }
        view->SetSortingOrder(DroppedFirefliesLayerOrder);
        if (engine::ViewObject::IsAlive(view->Explosion())) view->Explosion()->SetActive(true);
        co_await engine::Delay(ExplosionDuration, self->scope_.Token());
        if (engine::ViewObject::IsAlive(view->Explosion())) view->Explosion()->SetActive(false);
        if (engine::ViewObject::IsAlive(view->Trail())) view->Trail()->SetActive(false);
        // Unlocked before the item event below, so the cell is interactable again when the
        // listener puts the item there.
        if (free && self->services_.FieldWriter != nullptr) self->services_.FieldWriter->SetCellInteractable(free->x, free->y, true);
        landed = target;
    } else if (view != nullptr) {
        view->RemoveFromPath();
    }
    // Raised before the life end, so the item is handled while the firefly still counts as alive.
    self->FireflyGenerateItemEvent.Raise(landed);
    if (self->services_.SignalBus != nullptr) self->services_.SignalBus->Fire(Signals::Fireflies::FireflyFellSignal{});
    self->ended_ = true;
    self->FireflyLifeEndEvent.Raise(self->shared_from_this());
}

}  // namespace Game::Fireflies
