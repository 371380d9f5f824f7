/*
 * Shows animated arrows beside map items, scene objects and UI, and takes them down again. A
 * public Show call or a bus signal ends in the controller's ShowArrow, which builds a fresh arrow,
 * hands it the tween manager, lets it attach itself to its target and records a weak entry for it.
 * Callers get a handle that looks the arrow up on each use, so arrows may vanish at any time
 * through a fade, a removed item or a destroyed target. Tweens must be set before the arrow is
 * shown, and once Dispose has run no new arrow is made.
 */
#include "guidance/arrow/PointerArrowController.hpp"

#include "app/helpers/BoundsHelper.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/view/MapView.hpp"

#include <algorithm>
#include <cmath>

namespace Guidance::PointerArrow {

// ---- one arrow ----

int PointerArrow::LoopsFor(float duration) {
    // A negative duration means endless. Otherwise at least one loop runs: 3.0 s gives 3.75,
    // rounded to 4 loops (3.2 s), while 0.3 s rounds to 0 and is raised to 1.
    if (duration < 0.0f) return -1;
    return std::max(1, static_cast<int>(std::lround(duration / AnimationTime)));
}

// The template's body runs along +x from the tip, so the turn swings the body away from the
// target. Bounds from (0, 0) to (4, 2) with Top give the point (2, 2, 0) and 90 degrees, so the
// body stands upward from the top edge and the tip points down. The depth of the bounds is
// dropped.
engine::Vector3 PointerArrow::EdgePoint(const engine::Bounds& bounds, PointerArrowPosition side, float& turnDegrees) {
    const engine::Vector3 lo = bounds.Min(), hi = bounds.Max(), c = bounds.center;
    turnDegrees = 0.0f;
    switch (side) {
        case PointerArrowPosition::Top: turnDegrees = 90.0f; return {c.x, hi.y, 0.0f};
        case PointerArrowPosition::Bottom: turnDegrees = -90.0f; return {c.x, lo.y, 0.0f};
        case PointerArrowPosition::Left: turnDegrees = 180.0f; return {lo.x, c.y, 0.0f};
        case PointerArrowPosition::Right: return {hi.x, c.y, 0.0f};
    }
    return {0.0f, 0.0f, 0.0f};
}

engine::ViewObject* PointerArrow::GraphicObject(ArrowGraphic graphic) const {
    switch (graphic) {
        case ArrowGraphic::Scene: return _sceneArrowTransform;
        case ArrowGraphic::SceneUi: return _sceneUiArrowTransform;
        case ArrowGraphic::Ui: return _uiArrowTransform;
    }
    return nullptr;
}

float PointerArrow::OffsetOf(ArrowGraphic graphic) const {
    switch (graphic) {
        case ArrowGraphic::Scene: return _sceneAnimationOffset;
        case ArrowGraphic::SceneUi: return _sceneUiAnimationOffset;
        case ArrowGraphic::Ui: return _uiAnimationOffset;
    }
    return 0.0f;
}

void PointerArrow::ShowArrow(ArrowGraphic graphic, engine::ViewObject& target, PointerArrowPosition whereToShow,
                             const engine::Bounds& bounds, float duration, float startDelay) {
    // A missing graphic ends the call before any state changes, so target_ and activeArrow_ stay
    // empty.
    engine::ViewObject* arrow = GraphicObject(graphic);
    if (arrow == nullptr) return;
    graphic_ = graphic;
    side_ = whereToShow;
    duration_ = duration;
    arrow->SetActive(true);
    arrow->SetLocalRotation(0.0f);
    float turn = 0.0f;
    tip_ = EdgePoint(bounds, whereToShow, turn);
    arrow->SetLocalRotation(turn);
    // The graphic itself goes under the target, away from this component's object. The position is
    // set after the move because tip_ is a world point, and a change of parent afterwards could
    // shift it.
    arrow->SetParent(&target, false);
    arrow->SetPosition(tip_);
    activeArrow_ = arrow->Handle();

    const int loops = LoopsFor(duration);
    // Without a tween manager or a moving child the arrow stands still, and as the fade is started
    // by the bob, a positive duration then has no effect and the arrow stays until Hide.
    if (tweens_ != nullptr && arrow->ChildCount() > 0) {
        engine::ViewObject& moving = arrow->GetChild(0);
        const float offset = OffsetOf(graphic);
        // Only the child moves, so the tip's anchor stays put. The offset lies on the child's x
        // axis, which turns with the graphic, so one value serves all four sides.
        auto bob = engine::tweens::LocalMove(moving, {offset, 0.0f, 0.0f}, AnimationTime, engine::Ease::InOutQuad);
        bob->SetLoops(loops, engine::LoopType::Yoyo).SetDelay(startDelay);
        // The callback holds a bare this, which is why Hide and OnDestroyed both kill the tween
        // handles.
        if (duration > 0.0f) bob->OnComplete([this] { StartFade(); });
        animationTween_ = tweens_->Add(std::move(bob));
        auto squash = engine::tweens::Scale(moving, engine::Vector3{1.15f, 0.85f, 1.0f}, AnimationTime, engine::Ease::InOutQuad);
        // The squash has as many loops as the bob but starts one pass later, so in a timed arrow
        // it is still running when the bob completes. The fade takes 0.5 s, less than the 0.8 s
        // left, and the Hide at its end kills the squash.
        squash->SetLoops(loops, engine::LoopType::Yoyo).SetDelay(startDelay + AnimationTime);
        animationScaleTween_ = tweens_->Add(std::move(squash));
    }
    // The component's object joins the graphic under the target as its sibling. AlreadyPointed
    // depends on this, since it searches the target's children for a PointerArrow.
    Object().SetParent(&target, false);
    target_ = target.Handle();
}

// Runs when the bob of a timed arrow completes. If the graphic is gone or there is nothing to
// drive a fade, the arrow is removed at once.
void PointerArrow::StartFade() {
    engine::ViewObject* arrow = ActiveArrow();
    if (arrow == nullptr || tweens_ == nullptr) {
        Hide();
        return;
    }
    // Every picture of the graphic fades from its own alpha.
    struct Faded {
        engine::Color* color;
        float alpha;
    };
    // The list is shared with the tween's callback, which runs long after this method has
    // returned. The entries point straight at the colour fields of the components.
    auto faded = std::make_shared<std::vector<Faded>>();
    for (auto* image : arrow->GetComponentsInChildren<engine::ui::Image>(true)) faded->push_back({&image->color, image->color.a});
    for (auto* sprite : arrow->GetComponentsInChildren<engine::SpriteRenderer>(true)) faded->push_back({&sprite->color, sprite->color.a});
    if (faded->empty()) return;  // nothing to fade: the arrow stays until hidden
    auto fade = engine::tweens::Float(1.0f, 0.0f, FadeTime, [faded](float k) {
        // The stored start alpha is scaled, not the current one, so steps don't compound: a
        // picture that began at 0.8 has 0.4 when k is 0.5.
        for (auto& entry : *faded) entry.color->a = entry.alpha * k;
    }, engine::Ease::Linear);
    fade->SetTarget(arrow->Handle());
    fade->OnComplete([this] { Hide(); });
    fadeTween_ = tweens_->Add(std::move(fade));
}

// May be called repeatedly and also from the fade's own completion. The graphic is brought back
// under this object first, so that one Destroy takes both. Detaching from the target before the
// destruction means that AlreadyPointed no longer finds this arrow there, and a new one can be
// shown.
void PointerArrow::Hide() {
    if (Object().IsDestroyed()) return;
    animationTween_.Kill();
    animationScaleTween_.Kill();
    fadeTween_.Kill();
    if (engine::ViewObject* arrow = ActiveArrow()) arrow->SetParent(&Object(), false);
    Object().SetParent(nullptr, false);
    Object().Destroy();
}

void PointerArrow::OnDestroyed() {
    animationTween_.Kill();
    animationScaleTween_.Kill();
    fadeTween_.Kill();
    // After Hide the graphic is a child of this object and needs no extra step. When the object
    // ends in another way, the graphic may still hang beside it under the target, so it is
    // destroyed here.
    if (engine::ViewObject* arrow = ActiveArrow(); arrow != nullptr && !arrow->IsChildOf(Object())) arrow->Destroy();
}

// Switches the moving children and leaves the graphics' roots alone, so the choice of graphic made
// in ShowArrow survives being hidden and shown again.
void PointerArrow::SetPartsShown(bool shown) {
    partsShown_ = shown;
    for (engine::ViewObject* part : _arrowParts)
        if (engine::ViewObject::IsAlive(part)) part->SetActive(shown);
}

void PointerArrow::ShowInMidasMode(bool value, bool midasActive) {
    showInMidasMode_ = value;
    // The parts are hidden only when the arrow is not exempt and the mode is on. Taking the
    // exemption back during the mode therefore hides the arrow immediately.
    SetPartsShown(value || !midasActive);
}

void PointerArrow::OnMidasModeChanged(bool active) {
    // An exempt arrow ignores both the start and the end of the mode; its parts were already shown
    // when the exemption was granted.
    if (showInMidasMode_) return;
    SetPartsShown(!active);
}

// ---- the template ----

namespace {

// Rotation is in degrees and turns the bar about its centre. The shaft covers x from 0.15 to 0.95.
// An upper head bar is centred 0.17 from the tip along its own 40 degree direction, at about
// (0.130, 0.109), and with a half length of 0.2 it reaches 0.03 past the tip, where the two halves
// overlap.
struct Bar {
    engine::Vector2 center;
    engine::Vector2 size;
    float rotation;
};

// The arrow in units of its length: tip at the origin, the body along +x.
const Bar kBars[] = {
    {{0.55f, 0.0f}, {0.8f, 0.18f}, 0.0f},                                  // shaft
    {{0.17f * 0.766f, 0.17f * 0.643f}, {0.4f, 0.18f}, 40.0f},              // upper half of the head
    {{0.17f * 0.766f, -0.17f * 0.643f}, {0.4f, 0.18f}, -40.0f},            // lower half of the head
};
const engine::Color kFill{1.0f, 0.78f, 0.12f, 1.0f};
const engine::Color kRim{0.45f, 0.22f, 0.05f, 1.0f};

// One graphic of world sprites, `length` world units long.
engine::ViewObject& WorldGraphic(engine::ViewObject& parent, const char* name, float length, int order) {
    engine::ViewObject& root = parent.CreateChild(name);
    engine::ViewObject& moving = root.CreateChild("Moving");
    const float rim = length * 0.05f;
    // The first pass lays down enlarged dark bars, the second the coloured ones. With length 0.9
    // the rim is 0.045, so the shaft is 0.72 by 0.162 and its dark copy 0.81 by 0.252.
    for (int pass = 0; pass < 2; ++pass) {
        int i = 0;
        for (const Bar& bar : kBars) {
            engine::ViewObject& piece = moving.CreateChild((pass == 0 ? "Rim" : "Bar") + std::to_string(i++));
            piece.SetLocalPosition({bar.center.x * length, bar.center.y * length, 0.0f});
            piece.SetLocalRotation(bar.rotation);
            auto& sprite = piece.AddComponent<engine::SpriteRenderer>();
            const float grow = pass == 0 ? rim * 2.0f : 0.0f;
            sprite.size = {bar.size.x * length + grow, bar.size.y * length + grow};
            sprite.color = pass == 0 ? kRim : kFill;
            // All rims share one order and all fills the next, so the rim of one bar can't cut
            // across the fill of another where they overlap. A graphic thus takes up two orders,
            // order and order + 1.
            sprite.sortingOrder = order + pass;
        }
    }
    // Graphics start inactive; ShowArrow switches on just the one it uses.
    root.SetActive(false);
    return root;
}

// One graphic of UI images, `length` pixels long.
engine::ViewObject& UiGraphic(engine::ViewObject& parent, const char* name, float length) {
    engine::ViewObject& root = parent.CreateChild(name);
    root.EnsureRectTransform().sizeDelta = {0.0f, 0.0f};
    engine::ViewObject& moving = root.CreateChild("Moving");
    moving.EnsureRectTransform().sizeDelta = {0.0f, 0.0f};
    const float rim = length * 0.05f;
    // Images get no sorting order here, so the sequence of creation matters: every rim is made
    // before the first fill. With length 64 the rim is 3.2 pixels and the shaft 51.2 by 11.52
    // inside a dark copy of 57.6 by 17.92.
    for (int pass = 0; pass < 2; ++pass) {
        int i = 0;
        for (const Bar& bar : kBars) {
            engine::ViewObject& piece = moving.CreateChild((pass == 0 ? "Rim" : "Bar") + std::to_string(i++));
            auto& rect = piece.EnsureRectTransform();
            rect.anchoredPosition = {bar.center.x * length, bar.center.y * length};
            const float grow = pass == 0 ? rim * 2.0f : 0.0f;
            rect.sizeDelta = {bar.size.x * length + grow, bar.size.y * length + grow};
            piece.SetLocalRotation(bar.rotation);
            auto& image = piece.AddComponent<engine::ui::Image>();
            image.color = pass == 0 ? kRim : kFill;
            // Keeps the arrow from catching pointer input meant for the control it points at.
            image.raycastTarget = false;
        }
    }
    root.SetActive(false);
    return root;
}

}  // namespace

PointerArrow& BuildPointerArrow(engine::ViewObject& parent) {
    engine::ViewObject& root = parent.CreateChild("PointerArrow");
    auto& arrow = root.AddComponent<PointerArrow>();
    // Above the items (10), the location markers and their panels.
    arrow._sceneArrowTransform = &WorldGraphic(root, "SceneArrow", 0.9f, 200);
    arrow._sceneUiArrowTransform = &WorldGraphic(root, "SceneUiArrow", 0.7f, 210);
    arrow._uiArrowTransform = &UiGraphic(root, "UiArrow", 64.0f);
    // The first child is the same moving part that ShowArrow animates. Parts of all three graphics
    // are listed, so SetPartsShown needn't know which one is in use.
    for (engine::ViewObject* graphic : {arrow._sceneArrowTransform, arrow._sceneUiArrowTransform, arrow._uiArrowTransform})
        arrow._arrowParts.push_back(&graphic->GetChild(0));
    return arrow;
}

// ---- the controller ----

namespace {

// The handle a caller keeps: safe after the arrow is gone.
class ArrowRef final : public IPointerArrow {
public:
    ArrowRef(engine::ViewHandle arrow, std::function<bool()> midasActive)
        : arrow_(arrow), midasActive_(std::move(midasActive)) {}
    void Hide() override {
        if (auto* arrow = Get()) arrow->Hide();
    }
    engine::ViewObject* TargetObject() const override {
        auto* arrow = Get();
        return arrow ? arrow->TargetObject() : nullptr;
    }
    void SetUIMaskable(bool value) override {
        if (auto* arrow = Get()) arrow->SetUIMaskable(value);
    }
    void ShowInMidasMode(bool value) override {
        // The mode is asked at the time of the call, as it may have changed since the arrow was
        // shown.
        if (auto* arrow = Get()) arrow->ShowInMidasMode(value, midasActive_ && midasActive_());
    }

private:
    // Looks the component up anew each time and gives null once the object is gone, which turns
    // every call on an old handle into a no-op.
    PointerArrow* Get() const {
        engine::ViewObject* object = arrow_.Get();
        return object ? object->GetComponent<PointerArrow>() : nullptr;
    }
    engine::ViewHandle arrow_;
    std::function<bool()> midasActive_;
};

}  // namespace

PointerArrowController::PointerArrowController(engine::ViewObject& arrowsRoot, Services services)
    : arrowsRoot_(arrowsRoot), services_(std::move(services)) {
    // Callers may leave these two functions empty. The fallback for the mode reads the flag that
    // OnMidasModeChanged keeps up to date.
    if (!services_.StartDelay) services_.StartDelay = [] { return engine::Random::Shared().Range(0.0f, 0.4f); };
    if (!services_.MidasModeActive) services_.MidasModeActive = [this] { return midasActive_; };
    if (engine::SignalBus* bus = services_.SignalBus) {
        connections_.push_back(bus->Connect<Signals::Quests::HighlightMapItemSignal>(
            [this](const Signals::Quests::HighlightMapItemSignal& s) {
                ShowOnMapItem(s.ItemRuntimeId, s.WhereToShow, s.MoveCamera, s.HighlightDuration);
            }));
        connections_.push_back(bus->Connect<Signals::Quests::HighlightMapUISignal>(
            [this](const Signals::Quests::HighlightMapUISignal& s) {
                ShowOnMapUIObject(s.TargetUI, s.WhereToShow, s.MoveCamera, s.Duration, s.CameraMoveFinishCallback);
            }));
        connections_.push_back(bus->Connect<Signals::Quests::HighlightUIItemSignal>(
            [this](const Signals::Quests::HighlightUIItemSignal& s) {
                PointerArrowHandle arrow = ShowOnUIObject(s.TargetUI, s.WhereToShow, s.Duration);
                // A refused arrow is null and is not saved, so whatever already stands under that
                // id is left in place.
                if (!s.SaveAs.empty() && arrow) SaveArrow(arrow, s.SaveAs);
            }));
        connections_.push_back(bus->Connect<Signals::Map::RemoveMapItemFromCollectionSignal>(
            [this](const Signals::Map::RemoveMapItemFromCollectionSignal& s) { OnItemRemoved(s.RuntimeId); }));
    }
}

PointerArrowController::~PointerArrowController() { Dispose(); }

PointerArrowHandle PointerArrowController::ShowOnMapItem(const std::string& objectRuntimeId, PointerArrowPosition whereToShow,
                                                         bool moveCamera, float duration) {
    auto* presenter = services_.MapItems ? services_.MapItems->GetMapItem(objectRuntimeId) : nullptr;
    if (presenter == nullptr) {
        engine::log::Error("Can't show arrow, object with id {} was not found", objectRuntimeId);
        return nullptr;
    }
    // The camera goes to the item's field position here, and false is passed on below so that
    // ShowOnSceneObject doesn't start a second move.
    if (moveCamera && services_.Camera && services_.Field)
        services_.Camera->MoveToMapPosition(services_.Field->GetItemFieldPosition(objectRuntimeId), nullptr);
    return ShowOnSceneObject(&presenter->Object(), whereToShow, duration, false);
}

PointerArrowHandle PointerArrowController::ShowOnSceneObject(engine::ViewObject* targetObject, PointerArrowPosition whereToShow,
                                                             float duration, bool moveCamera) {
    if (!engine::ViewObject::IsAlive(targetObject)) return nullptr;
    // The camera moves before the check for an existing arrow, so a repeated request still brings
    // the target into view although it returns null.
    if (moveCamera && services_.Camera) services_.Camera->MoveToMapPosition(targetObject->Position(), nullptr);
    if (AlreadyPointed(*targetObject)) return nullptr;
    const engine::Bounds bounds = Helpers::BoundsHelper::CalculateSceneObjectTotalBounds(targetObject);
    return ShowArrow(ArrowGraphic::Scene, *targetObject, whereToShow, bounds, duration);
}

PointerArrowHandle PointerArrowController::ShowOnMapUIObject(engine::ViewObject* targetObject, PointerArrowPosition whereToShow,
                                                             bool moveCamera, float duration,
                                                             std::function<void()> cameraMoveFinished) {
    if (!engine::ViewObject::IsAlive(targetObject)) return nullptr;
    if (moveCamera && services_.Camera) services_.Camera->MoveToMapPosition(targetObject->Position(), std::move(cameraMoveFinished));
    if (AlreadyPointed(*targetObject)) return nullptr;
    // The first rectangle at or below the target; the map's own panels are world sprites and
    // have none, so they are measured by their sprites.
    engine::ViewObject* holder = targetObject;
    // The arrow will hang under the holder, which is the target or lies below it, so a later
    // AlreadyPointed on the same target still finds it.
    if (holder->Rect() == nullptr) {
        if (auto* image = targetObject->GetComponentInChildren<engine::ui::Image>(true)) holder = &image->Object();
    }
    engine::Bounds bounds = Helpers::BoundsHelper::CalculateUIObjectTotalBounds(holder);
    // The fallback needs both sides to be empty: a rectangle of 0 by 5 is still used. It measures
    // the whole target, not just the holder.
    if (bounds.size.x <= 0.0f && bounds.size.y <= 0.0f) bounds = Helpers::BoundsHelper::CalculateSceneObjectTotalBounds(targetObject);
    return ShowArrow(ArrowGraphic::SceneUi, *holder, whereToShow, bounds, duration);
}

PointerArrowHandle PointerArrowController::ShowOnUIObject(engine::ViewObject* targetObject, PointerArrowPosition whereToShow,
                                                          float duration) {
    if (!engine::ViewObject::IsAlive(targetObject)) return nullptr;
    if (AlreadyPointed(*targetObject)) return nullptr;
    const engine::Bounds bounds = Helpers::BoundsHelper::CalculateUIObjectTotalBounds(targetObject);
    return ShowArrow(ArrowGraphic::Ui, *targetObject, whereToShow, bounds, duration);
}

bool PointerArrowController::AlreadyPointed(const engine::ViewObject& target) const {
    // An arrow anywhere below the target counts, so a parent is refused while one of its children
    // is pointed at. Callers then get null, not a handle to the existing arrow.
    if (target.GetComponentInChildren<PointerArrow>(true) == nullptr) return false;
    engine::log::Debug("arrow already on the object, skipping");
    return true;
}

PointerArrowHandle PointerArrowController::ShowArrow(ArrowGraphic graphic, engine::ViewObject& target, PointerArrowPosition side,
                                                     const engine::Bounds& bounds, float duration) {
    if (disposed_) return nullptr;
    PointerArrow& arrow = BuildPointerArrow(arrowsRoot_);
    if (services_.Tweens) arrow.SetTweens(*services_.Tweens);
    const float delay = services_.StartDelay ? std::clamp(services_.StartDelay(), 0.0f, 0.4f) : 0.0f;
    arrow.ShowArrow(graphic, target, side, bounds, duration, delay);
    // A new arrow starts with its parts shown and hears only of later changes, so a mode that is
    // already on has to be applied here.
    if (services_.MidasModeActive && services_.MidasModeActive()) arrow.OnMidasModeChanged(true);
    Prune();
    Entry entry{arrow.Object().Handle(), {}};
    // The search goes up from the target, so an arrow on a panel inside an item's view is also
    // tied to that item and leaves with it.
    if (auto* presenter = target.GetComponentInParent<::Game::Map::MapItems::BaseMapItemPresenter>())
        entry.itemRuntimeId = presenter->RuntimeId();
    arrows_.push_back(std::move(entry));
    return std::make_shared<ArrowRef>(arrow.Object().Handle(), services_.MidasModeActive);
}

// An id holds one arrow. A different arrow under the same id is hidden, saving the same handle
// again keeps it, and a null handle just clears the id. The old entry is erased before Hide, so
// the map never lists an arrow that is being taken down.
void PointerArrowController::SaveArrow(PointerArrowHandle arrow, const std::string& arrowId) {
    if (auto it = _savedArrows.find(arrowId); it != _savedArrows.end()) {
        PointerArrowHandle previous = std::move(it->second);
        _savedArrows.erase(it);
        if (previous && previous != arrow) previous->Hide();
    }
    if (arrow) _savedArrows[arrowId] = std::move(arrow);
}

void PointerArrowController::HideSavedArrow(const std::string& arrowId) {
    const auto it = _savedArrows.find(arrowId);
    if (it == _savedArrows.end()) return;
    PointerArrowHandle arrow = std::move(it->second);
    _savedArrows.erase(it);
    if (arrow) arrow->Hide();
}

void PointerArrowController::OnItemRemoved(const std::string& runtimeId) {
    // Arrows that stand on no item have an empty id, so an empty argument would otherwise match
    // and hide all of them.
    if (runtimeId.empty()) return;
    // Works on a copy, so the loop stays valid even if arrows_ changes while an arrow is being
    // hidden.
    for (const Entry& entry : std::vector<Entry>(arrows_)) {
        if (entry.itemRuntimeId != runtimeId) continue;
        if (engine::ViewObject* object = entry.arrow.Get())
            if (auto* arrow = object->GetComponent<PointerArrow>()) arrow->Hide();
    }
    Prune();
}

void PointerArrowController::OnMidasModeChanged(bool active) {
    // The flag is stored first, so that the fallback query already gives the new state to anything
    // that asks during the loop.
    midasActive_ = active;
    for (PointerArrow* arrow : LiveArrows()) arrow->OnMidasModeChanged(active);
}

// Arrows remove themselves without telling the controller, so dead entries stay until the next
// arrow is shown or an item is removed. The order of the others is kept, which LiveArrows relies
// on.
void PointerArrowController::Prune() {
    std::erase_if(arrows_, [](const Entry& e) { return !e.arrow.IsAlive(); });
}

std::vector<PointerArrow*> PointerArrowController::LiveArrows() const {
    std::vector<PointerArrow*> out;
    for (const Entry& entry : arrows_) {
        if (engine::ViewObject* object = entry.arrow.Get())
            if (auto* arrow = object->GetComponent<PointerArrow>()) out.push_back(arrow);
    }
    return out;
}

std::string PointerArrowController::SavedIdOf(const PointerArrow& arrow) const {
    for (const auto& [id, saved] : _savedArrows) {
        // A handle doesn't reveal its arrow, so the two are matched by target, which works because
        // AlreadyPointed allows one arrow per target. Lost targets are skipped, or two arrows
        // without one would match. If an arrow is saved twice, the id that sorts first wins.
        if (saved && saved->TargetObject() != nullptr && saved->TargetObject() == arrow.TargetObject()) return id;
    }
    return {};
}

std::string PointerArrowController::ItemOf(const PointerArrow& arrow) const {
    for (const Entry& entry : arrows_)
        if (entry.arrow.Get() == &arrow.Object()) return entry.itemRuntimeId;
    return {};
}

void PointerArrowController::Dispose() {
    if (disposed_) return;
    // The flag goes up and the signals are cut before any arrow is hidden, so nothing can add an
    // arrow during the teardown. The destructor calls this too, and a second call does nothing.
    disposed_ = true;
    connections_.clear();
    // The handles are moved out first, so the member map is already empty while the arrows are
    // hidden. The clear is needed because a moved-from map has no guaranteed content.
    auto saved = std::move(_savedArrows);
    _savedArrows.clear();
    for (auto& [id, arrow] : saved)
        if (arrow) arrow->Hide();
    // Arrows on map objects end with the map; those on the screen UI (which outlives the map
    // scene) would stay behind, so every arrow of this scene is taken down.
    for (PointerArrow* arrow : LiveArrows()) arrow->Hide();
    arrows_.clear();
}

}  // namespace Guidance::PointerArrow
