/*
 * Darkens the screen around chosen field cells, animates a pointing hand and fills the hint and
 * full-screen popups, then builds the view objects that carry them. Map positions are kept in
 * world space and projected again as the frames go by, so the guidance follows a moving camera;
 * Initialize must supply that projection before the foreshadow or the hand is shown. The
 * foreshadow takes two per-frame calls: Advance moves the fade, while Refresh recuts the darkness.
 * The hand runs on a single Update, which restarts its loop after an interruption. The popups stay
 * idle between Show and Hide and react to their continue button through a click subscription held
 * from OnCreated to OnDestroyed.
 */
#include "guidance/hard_tutorials/TutorialPresentation.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include "engine/ui/CanvasGroup.hpp"
#include "app/graphics/GraphicsProvider.hpp"
#include "engine/di/Container.hpp"
#include "engine/tasks/Cancellation.hpp"

#include <algorithm>
#include <cmath>

namespace Tutorial::HardTutorial {

// ---- foreshadow ----

const std::vector<engine::Vector2Int>& ForeshadowFieldTutorialUtility::AreaCells(int index) {
    // The cells each area covers, from the cell it is placed at.
    static const std::vector<std::vector<engine::Vector2Int>> kAreas = {
        {{0, 0}},                              // 0: the first item
        {{0, 0}, {1, 0}},                      // 1: the two items to merge with
        {{0, 0}},                              // 2: the first merge's result
        {{0, 0}, {0, -1}},                     // 3: the two new items
        {{0, 0}},                              // 4: the second merge's result
        {{0, 0}, {1, -2}, {2, -2}},            // 5: the three building parts
        {{0, 0}, {2, 4}},                      // 6: the part made and the two new ones
        {{0, 0}, {0, -1}},                     // 7: the building and the cell below it
        {{0, 0}, {1, 0}, {1, 1}, {1, -1}, {2, 0}},  // 8: the five items of the merge of five
        {{0, 0}, {1, 0}},                      // 9: two results side by side
        {{0, 0}, {0, 1}},                      // 10: two results one above the other
    };
    static const std::vector<engine::Vector2Int> kNone;
    // An index outside the table yields the shared empty list instead of failing. Both lists are
    // static, so the returned reference stays valid after the call.
    return index >= 0 && index < static_cast<int>(kAreas.size()) ? kAreas[static_cast<std::size_t>(index)] : kNone;
}

void ForeshadowFieldTutorialUtility::Initialize(WorldToScreen worldToScreen, float cellSize) {
    worldToScreen_ = std::move(worldToScreen);
    // A zero or negative size falls back to 1, so a highlighted cell keeps a real area on the map.
    cellSize_ = cellSize > 0.0f ? cellSize : 1.0f;
    HideHighlight();
}

// Areas add up until HideHighlight clears them, and an area shown twice is stored twice. If the
// overlay is already lit, its alpha is left alone, so adding an area does not make the darkness
// blink.
void ForeshadowFieldTutorialUtility::ShowArea(int areaIndex, engine::Vector3 areaPosition) {
    if (fadingOut_) {
        // The fade out ends at once: the overlay starts again from dark-free.
        fadingOut_ = false;
        alpha_ = 0.0f;
        if (_overlay) _overlay->SetActive(false);
    }
    areas_.push_back({areaIndex, areaPosition});
    shown_ = true;
    if (_overlay) _overlay->SetActive(true);
    ApplyAlpha();
    // Cuts the darkness now, so the overlay does not spend a frame with the pieces of an earlier
    // highlight. It has to come after shown_ is set, because Refresh returns at once while that is
    // false.
    Refresh();
}

void ForeshadowFieldTutorialUtility::HideHighlight() {
    areas_.clear();
    const bool wasShown = shown_;
    // Clearing shown_ turns Refresh into a no-op, which is what freezes the pieces during the fade
    // out; otherwise the emptied area list would close the holes while the overlay is still
    // visible. A second call during the fade finds shown_ already false and switches the overlay
    // off at once.
    shown_ = false;
    // The pieces stay as they were while the overlay fades out.
    fadingOut_ = wasShown && alpha_ > 0.0f && _overlay != nullptr && _overlay->ActiveSelf();
    if (!fadingOut_) {
        alpha_ = 0.0f;
        if (_overlay) _overlay->SetActive(false);
    }
}

void ForeshadowFieldTutorialUtility::Advance(float deltaTime) {
    // The step is the share of a full fade that this frame covers: 0.03 s of 0.3 s gives 0.1, so a
    // fade takes about ten such frames. A zero or negative frame time leaves the alpha where it
    // is.
    const float step = deltaTime > 0.0f ? deltaTime / FadeSeconds : 0.0f;
    if (fadingOut_) {
        alpha_ = std::max(0.0f, alpha_ - step);
        ApplyAlpha();
        if (alpha_ <= 0.0f) {
            fadingOut_ = false;
            if (_overlay) _overlay->SetActive(false);
        }
        return;
    }
    if (shown_ && alpha_ < 1.0f) {
        alpha_ = std::min(1.0f, alpha_ + step);
        ApplyAlpha();
    }
}

void ForeshadowFieldTutorialUtility::ApplyAlpha() {
    if (_overlay == nullptr) return;
    // The group scales the whole overlay, so the pieces keep their own colour and need no update
    // during a fade. It is added on first use when the overlay has none.
    auto* group = _overlay->GetComponent<engine::ui::CanvasGroup>();
    if (group == nullptr) group = &_overlay->AddComponent<engine::ui::CanvasGroup>();
    group->alpha = alpha_;
}

std::vector<ScreenRect> ForeshadowFieldTutorialUtility::ClearRectangles() const {
    std::vector<ScreenRect> rects;
    CollectClearRectangles(rects);
    return rects;
}

// Each area gives one bounding rectangle around its cells, so cells lying between them are cleared
// too: area 6, with cells (0,0) and (2,4), opens a block of 3 by 5 cells. Positions are cell
// centres, hence the half cell on each side. With cell size 1, area 3 placed at (3,4) spans 2.5 to
// 3.5 in x and 2.5 to 4.5 in y before projection.
void ForeshadowFieldTutorialUtility::CollectClearRectangles(std::vector<ScreenRect>& rects) const {
    rects.clear();
    if (!worldToScreen_) return;
    const float half = cellSize_ * 0.5f;
    for (const Area& area : areas_) {
        const auto& cells = AreaCells(area.Index);
        if (cells.empty()) continue;  // an unknown area shows nothing but the overlay
        // Starts inside out, so the first projected corner sets all four edges. Taking the minimum
        // and maximum of both corners also copes with a projection that flips an axis.
        ScreenRect rect{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& cell : cells) {
            const float cx = area.Position.x + static_cast<float>(cell.x) * cellSize_;
            const float cy = area.Position.y + static_cast<float>(cell.y) * cellSize_;
            for (const engine::Vector2 corner : {engine::Vector2{cx - half, cy - half}, engine::Vector2{cx + half, cy + half}}) {
                const engine::Vector3 screen = worldToScreen_(corner);
                rect.MinX = std::min(rect.MinX, screen.x);
                rect.MinY = std::min(rect.MinY, screen.y);
                rect.MaxX = std::max(rect.MaxX, screen.x);
                rect.MaxY = std::max(rect.MaxY, screen.y);
            }
        }
        rects.push_back(rect);
    }
}

void ForeshadowFieldTutorialUtility::Refresh() {
    if (!shown_ || _overlay == nullptr) return;
    // The darkness is cut into horizontal bands at every clear rectangle's edge; within a band
    // the parts outside every clear rectangle are dark.
    CollectClearRectangles(clear_);
    const std::vector<ScreenRect>& clear = clear_;
    // Far enough past any screen edge, small enough to draw.
    const float kFar = 6000.0f;
    // One clear rectangle from (100,200) to (300,400) gives the edges -6000, 200, 400 and 6000, so
    // three bands. The outer two are one dark piece each, and the middle one splits into -6000 to
    // 100 and 300 to 6000, which makes four pieces.
    std::vector<float>& ys = bands_;
    ys.clear();
    ys.push_back(-kFar);
    ys.push_back(kFar);
    for (const auto& r : clear) {
        ys.push_back(r.MinY);
        ys.push_back(r.MaxY);
    }
    std::sort(ys.begin(), ys.end());
    // Rectangles that share an edge would otherwise produce a band of no height. unique removes
    // neighbouring duplicates, so the sort has to come first.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<ScreenRect>& dark = dark_;
    dark.clear();
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const float y0 = ys[i], y1 = ys[i + 1];
        // No rectangle starts or ends inside a band, since their edges are the band borders.
        // Testing the middle therefore decides for the whole height of the band.
        const float mid = (y0 + y1) * 0.5f;
        std::vector<std::pair<float, float>>& holes = holes_;
        holes.clear();
        for (const auto& r : clear)
            if (mid >= r.MinY && mid < r.MaxY) holes.emplace_back(r.MinX, r.MaxX);
        std::sort(holes.begin(), holes.end());
        // x is the right end of what has been dealt with so far. With holes 100 to 300 and 200 to
        // 500, the first adds darkness up to 100 and moves x to 300, the second starts before x
        // and adds none, and the rest is dark from 500 on.
        float x = -kFar;
        for (const auto& [a, b] : holes) {
            if (a > x) dark.push_back({x, y0, a, y1});
            // The maximum keeps a hole that lies inside an earlier, wider one from pulling x back
            // and darkening part of the clear area.
            x = std::max(x, b);
        }
        dark.push_back({x, y0, kFar, y1});
    }
    // The pool grows to the largest number of pieces needed so far and does not shrink; the loop
    // below switches the surplus off for reuse. The pieces are children of the overlay, and
    // pieces_ just points at them.
    while (pieces_.size() < dark.size()) {
        engine::ViewObject& piece = _overlay->CreateChild("Dark");
        auto& image = piece.AddComponent<engine::ui::Image>();
        image.color = engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
        image.raycastTarget = false;
        pieces_.push_back(&piece);
    }
    // The overlay stays where it is while its pieces move: screen to overlay once for them all.
    const engine::Matrix2D toOverlay = _overlay->WorldMatrix().Inverse();
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        engine::ViewObject& piece = *pieces_[i];
        if (i >= dark.size()) {
            piece.SetActive(false);
            continue;
        }
        piece.SetActive(true);
        const ScreenRect& r = dark[i];
        // The overlay has scale 1 in screen space: its local units are pixels.
        const engine::Vector2 centre = toOverlay.Apply({(r.MinX + r.MaxX) * 0.5f, (r.MinY + r.MaxY) * 0.5f});
        const engine::Vector2 corner = toOverlay.Apply({r.MaxX, r.MaxY});
        auto& rect = piece.EnsureRectTransform();
        // Size is twice the distance from centre to corner, made absolute in case the conversion
        // flips an axis. A piece from (-6000,200) to (100,400) has its centre at (-2950,300) and
        // so measures 6100 by 200.
        rect.sizeDelta = {std::abs(corner.x - centre.x) * 2.0f, std::abs(corner.y - centre.y) * 2.0f};
        piece.SetLocalPosition({centre.x, centre.y, 0.0f});
    }
}

// ---- pointer hand ----

void ActionPointerTutorialUtility::Initialize(WorldToScreen worldToScreen, std::function<bool()> primaryHeld) {
    worldToScreen_ = std::move(worldToScreen);
    primaryHeld_ = std::move(primaryHeld);
    HidePointer();
}

// Without a projection the point passes through unchanged, so world coordinates are then taken as
// pixels.
engine::Vector3 ActionPointerTutorialUtility::ScreenPoint(engine::Vector3 world) const {
    return worldToScreen_ ? worldToScreen_({world.x, world.y}) : world;
}

void ActionPointerTutorialUtility::ShowMove(engine::Vector3 fromPosition, engine::Vector3 toPosition, const std::string& itemId,
                                            engine::Vector3 silhouettePosition) {
    kind_ = Kind::Move;
    from_ = fromPosition;
    to_ = toPosition;
    itemId_ = itemId;
    // Kept as a world offset from the start cell rather than as a position, so Place can project
    // it anew and carry it along with the hand.
    silhouetteOffset_ = {silhouettePosition.x - fromPosition.x, silhouettePosition.y - fromPosition.y, 0.0f};
    time_ = 0.0f;
    wasVisible_ = false;
    // The silhouette carries the dragged item's icon once it has loaded.
    if (graphics_ && !itemId.empty() && itemId != silhouetteIcon_) icons_.Spawn(LoadIcon(this, ++iconRequest_, itemId));
    // A step of zero puts the hand on the start cell now rather than at the next frame. If the
    // player is touching the screen or the network is down, it hides the hand instead.
    Update(0.0f);
}

void ActionPointerTutorialUtility::InjectMembers(engine::di::Container& container) {
    // The provider may be absent; ShowMove checks for it before asking for an icon, and the drag
    // is then shown without loading one.
    SetGraphics(container.TryResolve<::Services::Graphics::IGraphicsProvider>());
}

// itemId is taken by value because the coroutine goes on after its caller has returned, and its
// frame needs its own copy. The request number is compared after the wait: if drags for two items
// take numbers 1 and 2 and the first icon arrives last, 1 no longer matches and that icon is
// dropped.
engine::Task<void> ActionPointerTutorialUtility::LoadIcon(ActionPointerTutorialUtility* self, std::uint64_t request,
                                                          std::string itemId) {
    ::Services::Graphics::SpritePtr sprite;
    try {
        engine::Task<::Services::Graphics::SpritePtr> icon = self->graphics_->GetItemIconAsync(itemId);
        sprite = co_await icon;
    } catch (const engine::OperationCanceledError&) {
        // Cancellation is passed on to the task's owner instead of being logged as a failed icon.
        throw;
    } catch (const std::exception& e) {
        engine::log::Error("ActionPointerTutorialUtility: no icon of {}: {}", itemId, e.what());
        co_return;
    }
    // A later drag asked for another item meanwhile: its icon wins.
    if (request != self->iconRequest_ || !sprite || self->_silhouette == nullptr) co_return;
    if (auto* image = self->_silhouette->GetComponent<engine::ui::Image>()) {
        image->spriteAsset = sprite;
        image->preserveAspect = true;
    }
    // Recorded at the very end, so an icon that failed or was dropped does not count as loaded and
    // the next ShowMove for that item asks again.
    self->silhouetteIcon_ = itemId;
}

void ActionPointerTutorialUtility::ShowTap(engine::Vector3 position) {
    kind_ = Kind::Tap;
    from_ = to_ = position;
    itemId_.clear();
    time_ = 0.0f;
    wasVisible_ = false;
    Update(0.0f);
}

void ActionPointerTutorialUtility::HidePointer() {
    // Kind::None makes Update return early, so a later frame cannot switch the hand back on.
    kind_ = Kind::None;
    itemId_.clear();
    if (_hand) _hand->SetActive(false);
    if (_silhouette) _silhouette->SetActive(false);
}

bool ActionPointerTutorialUtility::HandVisible() const { return _hand && _hand->ActiveSelf(); }

void ActionPointerTutorialUtility::Update(float deltaTime) {
    if (kind_ == Kind::None || _hand == nullptr) return;
    // The hand steps aside while the player touches the screen or the network is down, and
    // starts over when it comes back.
    const bool visible = networkStatus_ && !(primaryHeld_ && primaryHeld_());
    _hand->SetActive(visible);
    if (!visible) {
        if (_silhouette) _silhouette->SetActive(false);
        wasVisible_ = false;
        return;
    }
    // Coming back from hidden restarts the loop, so the player sees the drag from its start cell
    // and not from somewhere along the way.
    if (!wasVisible_) time_ = 0.0f;
    wasVisible_ = true;
    time_ += deltaTime;
    Place(time_);
}

// Both ends are projected on each call, so the hand stays on its cells while the camera moves or
// zooms. A drag rests on the start for TapPause, travels to the target and jumps back to repeat.
void ActionPointerTutorialUtility::Place(float time) {
    const engine::Vector3 from = ScreenPoint(from_);
    const engine::Vector3 to = ScreenPoint(to_);
    engine::Vector3 at = from;
    bool carrying = false;
    if (kind_ == Kind::Move) {
        const float distance = std::hypot(to.x - from.x, to.y - from.y);
        // Speed is in pixels, so a drag of 250 pixels takes 0.5 s and its loop 1.2 s. The lower
        // limit of 0.1 s avoids a division by zero when both ends fall on the same pixel.
        const float moveTime = std::max(distance / PointerMoveSpeed, 0.1f);
        const float loop = TapPause + moveTime;
        float t = std::fmod(time, loop);
        if (t > TapPause) {
            // Progress of the travel part from 0 to 1, then eased. In the 250 pixel drag, time
            // 0.825 gives p = 0.25, which eases to 0.0625, about 16 pixels along; time 0.95 gives
            // 0.5, exactly halfway.
            float p = (t - TapPause) / moveTime;
            p = p < 0.5f ? 4.0f * p * p * p : 1.0f - std::pow(-2.0f * p + 2.0f, 3.0f) / 2.0f;  // in-out cubic
            at = {from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p, 0.0f};
            carrying = true;
        }
    } else {
        // A tap: the hand pulses where it points.
        const float pulse = 0.8f + 0.2f * std::abs(std::cos(time * 3.14159f));
        // The scale swings between 1.0 and 0.8 once a second: full size at 0 s, smallest at 0.5 s
        // and full size again at 1 s.
        _hand->SetLocalScale({pulse, pulse, 1.0f});
    }
    _hand->SetPosition({at.x, at.y, 0.0f});
    // The hand shares its parent with the silhouette and the popups, so it is moved to the end to
    // be drawn over them.
    _hand->SetAsLastSibling();
    if (_silhouette) {
        _silhouette->SetActive(carrying);
        if (carrying) {
            const engine::Vector3 offset = ScreenPoint({from_.x + silhouetteOffset_.x, from_.y + silhouetteOffset_.y, 0.0f});
            // Adds the projected offset to the hand's position. If the start is at x 100 and the
            // silhouette's start at 130, a hand at 200 puts the silhouette at 230.
            _silhouette->SetPosition({at.x + offset.x - from.x, at.y + offset.y - from.y, 0.0f});
        }
    }
}

// ---- hint popup ----

void TutorialHintPopup::OnCreated() {
    // The button has to be assigned before this runs, because Show does not subscribe later. The
    // one subscription serves successive hints; what a click does depends on listeners_ at that
    // moment.
    if (_nextButton) {
        clickId_ = _nextButton->onClick.Subscribe([this] {
            const auto listeners = listeners_;  // a listener may hide the popup
            for (const auto& listener : listeners)
                if (listener) listener();
        });
    }
}

void TutorialHintPopup::OnDestroyed() {
    // An id of 0 stands for no subscription, so a popup created without a button has nothing to
    // undo here.
    if (_nextButton && clickId_) _nextButton->onClick.Unsubscribe(clickId_);
    clickId_ = 0;
}

void TutorialHintPopup::Show(const std::string& hint1, const std::optional<std::string>& hint2,
                             const std::optional<std::string>& fieldHint, std::function<void()> continueButtonClickCallback,
                             TutorialHintPopupPosition position) {
    if (_hint1Text) _hint1Text->SetText(hint1);
    if (_hint2Text) {
        // Presence decides, not content: a hint that is present but empty keeps its label switched
        // on, while a missing one switches it off.
        _hint2Text->Object().SetActive(hint2.has_value());
        _hint2Text->SetText(hint2.value_or(""));
    }
    if (_nextButton) _nextButton->Object().SetActive(static_cast<bool>(continueButtonClickCallback));
    // A hint without a continue button only tells: a finger on it reaches what lies below (the
    // element the step waits for may stand there).
    if (_popupTransform != nullptr)
        if (auto* panel = _popupTransform->GetComponent<engine::ui::Image>())
            panel->raycastTarget = static_cast<bool>(continueButtonClickCallback);
    // Moving the callback empties the parameter, so this must follow the checks above that ask
    // whether there is one. Listeners collect until Hide clears them, so two calls with a callback
    // and no Hide between them both run on one click.
    if (continueButtonClickCallback) listeners_.push_back(std::move(continueButtonClickCallback));
    if (_fieldTextParent) _fieldTextParent->SetActive(fieldHint.has_value());
    if (_fieldText) _fieldText->SetText(fieldHint.value_or(""));
    // Done before the popup is switched on, so it appears in its place. A position of None keeps
    // the one used before.
    SetPosition(position);
    Object().SetActive(true);
}

void TutorialHintPopup::Hide() {
    listeners_.clear();
    Object().SetActive(false);
}

bool TutorialHintPopup::IsShown() const { return Object().ActiveSelf(); }

void TutorialHintPopup::SetPosition(TutorialHintPopupPosition position) {
    if (position == TutorialHintPopupPosition::None || _popupTransform == nullptr) return;
    position_ = position;
    auto& rect = _popupTransform->EnsureRectTransform();
    switch (position) {
        case TutorialHintPopupPosition::BottomRight:
            // Anchor and pivot share the same corner, so the offset is the gap between the panel's
            // corner and its parent's: 20 units in from the side and 700 up from the bottom.
            rect.anchorMin = rect.anchorMax = rect.pivot = {1.0f, 0.0f};
            rect.anchoredPosition = {-20.0f, 700.0f};
            break;
        case TutorialHintPopupPosition::BottomLeft:
            rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
            rect.anchoredPosition = {20.0f, 700.0f};
            break;
        case TutorialHintPopupPosition::Center:
            rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.5f};
            rect.anchoredPosition = {0.0f, 0.0f};
            break;
        case TutorialHintPopupPosition::None: break;
    }
}

// ---- full-screen popup ----

void FulscreenTutorialPopup::OnCreated() {
    if (_nextButton) clickId_ = _nextButton->onClick.Subscribe([this] { Hide(); });
}

void FulscreenTutorialPopup::OnDestroyed() {
    if (_nextButton && clickId_) _nextButton->onClick.Unsubscribe(clickId_);
    clickId_ = 0;
}

void FulscreenTutorialPopup::Show(std::function<void()> continueButtonClickCallback) {
    // Has to be read before the move below empties the parameter. A popup shown without a callback
    // has no button and stays until code calls Hide.
    if (_nextButton) _nextButton->Object().SetActive(static_cast<bool>(continueButtonClickCallback));
    _continueButtonClickCallback = std::move(continueButtonClickCallback);
    Object().SetActive(true);
}

void FulscreenTutorialPopup::Hide() {
    // The callback is taken out and the popup closed before it runs, so it may call Show again;
    // run earlier, the new popup would be switched off straight after. It runs for a Hide from
    // code as well as for a click, and at most once per Show, since a second Hide finds it empty.
    auto callback = std::move(_continueButtonClickCallback);
    _continueButtonClickCallback = nullptr;
    Object().SetActive(false);
    if (callback) callback();
}

bool FulscreenTutorialPopup::IsShown() const { return Object().ActiveSelf(); }

// ---- the overlay's template ----

namespace {

using namespace UI::Widget::Build;

FulscreenTutorialPopup& FullscreenPopup(engine::ViewObject& parent, const char* name, const char* titleKey,
                                        const char* textKey) {
    engine::ViewObject& root = Child(parent, name, {}, {});
    FullSize(root);
    Panel(root, engine::Color{0.05f, 0.08f, 0.16f, 0.92f});
    Label(root, "Title", {0.0f, 260.0f}, {640.0f, 80.0f}, titleKey, true, 48.0f);
    Label(root, "Text", {0.0f, 60.0f}, {620.0f, 300.0f}, textKey, true, 32.0f);
    auto& popup = root.AddComponent<FulscreenTutorialPopup>();
    popup._nextButton = &ButtonChild(root, "ContinueButton", {0.0f, -300.0f}, {300.0f, 90.0f}, "TXT_TUTORIAL_CONTINUE");
    root.SetActive(false);
    return popup;
}

}  // namespace

// The component sits on the root while the fade and visibility act on the DarkOverlay child, so
// the root stays active when the darkness is off. The caller still has to run Initialize: without
// a projection no rectangle is cleared and the whole screen goes dark.
ForeshadowFieldTutorialUtility& BuildForeshadow(engine::ViewObject& parent) {
    engine::ViewObject& root = Child(parent, "TutorialForeshadow", {}, {});
    FullSize(root);
    root.SetAsFirstSibling();
    engine::ViewObject& dark = Child(root, "DarkOverlay", {}, {});
    FullSize(dark);
    auto& foreshadow = root.AddComponent<ForeshadowFieldTutorialUtility>();
    foreshadow._overlay = &dark;
    dark.SetActive(false);
    return foreshadow;
}

// The returned pointers do not own anything; the objects belong to the view tree and the pointers
// are good as long as its two roots exist. The hand, the silhouette and the popups start hidden,
// as does the darkness.
TutorialOverlay BuildTutorialOverlay(engine::ViewTree& views) {
    TutorialOverlay overlay;
    engine::ViewBuildScope scope;
    // The darkness around the highlighted cells, for a map without a HUD (the HUD has its own,
    // drawn below its elements).
    engine::ViewObject& shadowRoot = views.CreateRoot("TutorialForeshadow");
    shadowRoot.AddComponent<engine::ui::Canvas>().sortingOrder = -10;
    FullSize(shadowRoot);
    overlay.Foreshadow = &BuildForeshadow(shadowRoot);

    // Above the HUD: the hand, the hint popup and the full-screen popups.
    engine::ViewObject& top = views.CreateRoot("TutorialPointer");
    top.AddComponent<engine::ui::Canvas>().sortingOrder = 40;
    FullSize(top);
    auto& pointer = top.AddComponent<ActionPointerTutorialUtility>();
    engine::ViewObject& silhouette = Child(top, "ItemSilhouette", {}, {70.0f, 70.0f});
    auto& silhouetteImage = Panel(silhouette, engine::Color{1.0f, 1.0f, 1.0f, 0.6f});
    silhouetteImage.raycastTarget = false;
    engine::ViewObject& hand = Child(top, "PointerHand", {}, {56.0f, 56.0f});
    auto& handImage = Panel(hand, engine::Color{1.0f, 0.85f, 0.65f, 1.0f});
    // The hand stands right on the cell the player should touch, so its images must let the touch
    // through.
    handImage.raycastTarget = false;
    engine::ViewObject& tip = Child(hand, "Tip", {-18.0f, 18.0f}, {20.0f, 20.0f});
    Panel(tip, engine::Color{0.9f, 0.3f, 0.2f, 1.0f}).raycastTarget = false;
    pointer._hand = &hand;
    pointer._silhouette = &silhouette;
    hand.SetActive(false);
    silhouette.SetActive(false);
    overlay.Pointer = &pointer;

    engine::ViewObject& hintRoot = Child(top, "TutorialHintPopup", {}, {});
    FullSize(hintRoot);
    engine::ViewObject& panel = Child(hintRoot, "Panel", {}, {440.0f, 260.0f});
    Panel(panel, engine::Color{0.98f, 0.95f, 0.86f, 0.97f});
    auto& hint = hintRoot.AddComponent<TutorialHintPopup>();
    // The panel, not the full-size root, is what SetPosition moves and whose image Show opens or
    // closes to touches.
    hint._popupTransform = &panel;
    hint._hint1Text = &Label(panel, "Hint1", {0.0f, 80.0f}, {420.0f, 70.0f}, "", false, 26.0f);
    hint._hint2Text = &Label(panel, "Hint2", {0.0f, 10.0f}, {420.0f, 70.0f}, "", false, 24.0f);
    const engine::Color ink{0.16f, 0.12f, 0.10f, 1.0f};
    hint._hint1Text->color = ink;
    hint._hint2Text->color = ink;
    engine::ViewObject& fieldFrame = Child(panel, "FieldHint", {0.0f, -50.0f}, {420.0f, 44.0f});
    Panel(fieldFrame, engine::Color{0.85f, 0.78f, 0.6f, 1.0f});
    // The frame is switched rather than the text alone, so a hint without a field text leaves no
    // empty box.
    hint._fieldTextParent = &fieldFrame;
    hint._fieldText = &Label(fieldFrame, "Text", {}, {410.0f, 40.0f}, "", false, 22.0f);
    hint._fieldText->color = ink;
    hint._nextButton = &ButtonChild(panel, "ContinueButton", {0.0f, -100.0f}, {220.0f, 56.0f}, "TXT_TUTORIAL_CONTINUE");
    // Only the panel of a hint with a continue button catches touches; the rest of the screen
    // stays the field's.
    hintRoot.SetActive(false);
    overlay.HintPopup = &hint;

    // Created after the hint popup under the same parent, so the full-screen popups are drawn over
    // it.
    overlay.Merge3Popup = &FullscreenPopup(top, "TutorialMerge3HintPopup", "TXT_TUTORIAL_MERGE3_TITLE", "TXT_TUTORIAL_MERGE3_TEXT");
    overlay.Merge5Popup = &FullscreenPopup(top, "TutorialMerge5HintPopup", "TXT_TUTORIAL_MERGE5_TITLE", "TXT_TUTORIAL_MERGE5_TEXT");
    return overlay;
}

}  // namespace Tutorial::HardTutorial
