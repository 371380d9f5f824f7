/*
 * Draws the mode's bubbles and its two hints as sprites under one world root, and the hints' item
 * names on a separate canvas placed through screenOf_. Bubbles move between active_ and parked_,
 * and a generation number tells a late icon load whether the view still belongs to the reward it
 * was loading for. Pictures are looked up again on each LateTick until they arrive, and the names
 * are placed anew there as well. Taps are matched by distance in world units, hints before
 * bubbles, and go out as events.
 */
#include "features/midas/MidasTouchViews.hpp"

#include "engine/core/Log.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "ui/widgets/ViewBuilding.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <algorithm>
#include <cmath>

namespace Game::MidasTouch {

namespace {
constexpr int kBubbleSortingOrder = 85;  // over the items, under the gull
constexpr int kHintSortingOrder = 95;
constexpr float kBubbleHitRadius = 0.45f;
constexpr int kNamesSortingOrder = -5;
constexpr engine::Vector2 kNameSize{230.0f, 40.0f};

// A size at which the name stays inside its label.
float NameFontSize(const std::string& name) {
    // The length is in bytes: 14 or fewer give 24, 15 to 18 give 21, and longer names give 18 with
    // no smaller step. Letters that take several bytes in UTF-8 reach the smaller sizes sooner.
    const std::size_t length = name.size();
    return length <= 14 ? 24.0f : length <= 18 ? 21.0f : 18.0f;
}
}  // namespace

MidasMapViews::MidasMapViews(engine::ViewTree& views, engine::TweenManager& tweens,
                             std::function<engine::Vector3(const Map::CellCoordinates&)> cellToWorld, SpriteOf sprites,
                             RewardIcon rewardIcon, ScreenOf screenOf)
    : tweens_(tweens),
      cellToWorld_(std::move(cellToWorld)),
      sprites_(std::move(sprites)),
      rewardIcon_(std::move(rewardIcon)),
      screenOf_(std::move(screenOf)) {
    root_ = &views.CreateRoot("MidasTouch");
    if (screenOf_) {
        // Above the map, below the HUD and the windows.
        namesRoot_ = &views.CreateRoot("MidasTouchHintNames");
        namesRoot_->AddComponent<engine::ui::Canvas>().sortingOrder = kNamesSortingOrder;
        UI::Widget::Build::FullSize(*namesRoot_);
    }
    // The hints come after namesRoot_, because BuildHint adds a name label only if that root
    // already exists.
    sellView_ = BuildHint("MidasTouchSellView", "Midas_Sell");
    undoView_ = BuildHint("MidasTouchUndoView", "Midas_Undo");
    LateTick();
}

MidasMapViews::~MidasMapViews() { Dispose(); }

// Icon loads run in scope_ and start from a raw pointer to this object, so the scope is ended
// first. The bobs loop without end in the shared tween manager and would go on moving the contents
// if they were not killed. The destructor calls this too, so it can run twice.
void MidasMapViews::Dispose() {
    scope_.Dispose();
    for (auto& bubble : active_) bubble->_tween.Kill();
    for (auto& bubble : parked_) bubble->_tween.Kill();
}

MidasMapViews::HintView MidasMapViews::BuildHint(const std::string& name, const std::string& buttonSprite) {
    HintView view;
    view.root = &root_->CreateChild(name);
    view.panel = &view.root->AddComponent<engine::SpriteRenderer>();
    view.panel->sprite = "Panel_Back";
    view.panel->size = {1.0f, 1.0f};
    view.panel->sortingOrder = kHintSortingOrder;
    engine::ViewObject& button = view.root->CreateChild("Button");
    view.button = &button.AddComponent<engine::SpriteRenderer>();
    view.button->sprite = buttonSprite;
    view.button->size = {HintButtonSize, HintButtonSize};
    view.button->sortingOrder = kHintSortingOrder + 1;
    // Kept so that LateTick can ask for the picture again until it is there.
    view.buttonSprite = buttonSprite;
    view.root->SetActive(false);
    if (namesRoot_ != nullptr) {
        view.nameRoot = &UI::Widget::Build::Child(*namesRoot_, name + "Name", {}, kNameSize);
        // Neither the panel nor the label catches the pointer, so a name lying over the map does
        // not block taps on what is under it.
        UI::Widget::Build::Panel(*view.nameRoot, {0.12f, 0.08f, 0.06f, 0.7f}).raycastTarget = false;
        view.name = &UI::Widget::Build::Label(*view.nameRoot, "ItemName", {}, {kNameSize.x - 12.0f, kNameSize.y}, "", false, 24.0f);
        view.name->raycastTarget = false;
        view.nameRoot->SetActive(false);
    }
    return view;
}

void MidasMapViews::LateTick() {
    // The names follow their hints as the camera moves.
    PlaceName(sellView_, sell_);
    PlaceName(undoView_, undo_);
    if (!sprites_) return;
    // Only an empty spriteAsset is filled, so the lookup stops for a renderer once it has its
    // picture.
    for (HintView* view : {&sellView_, &undoView_}) {
        if (view->panel != nullptr && !view->panel->spriteAsset) view->panel->spriteAsset = sprites_("Panel_Back");
        if (view->button != nullptr && !view->button->spriteAsset) view->button->spriteAsset = sprites_(view->buttonSprite);
    }
    for (auto& bubble : active_) {
        // The search has to meet the backing on Content before the icon beneath it, or an icon
        // still loading would be given the bubble's picture.
        if (auto* back = bubble->root->GetComponentInChildren<engine::SpriteRenderer>(true); back && !back->spriteAsset)
            back->spriteAsset = sprites_("Midas_Bubble");
    }
}

void MidasMapViews::StartBob(MidasTouchBubbleView& bubble) {
    bubble._tween.Kill();
    // The move starts from where the content is, so a reused view is first put back to 0; the bob
    // then swings between 0 and 0.12.
    bubble._content->SetLocalPosition({0.0f, 0.0f, 0.0f});
    auto bob = engine::tweens::LocalMove(*bubble._content, {0.0f, BobHeight, 0.0f}, BobDuration, engine::Ease::InOutQuad);
    bob->SetLoops(-1, engine::LoopType::Yoyo);
    bubble._tween = tweens_.Add(std::move(bob));
}

std::shared_ptr<IMidasBubble> MidasMapViews::CreateBubble(const std::string& rewardId, const Map::CellCoordinates& cell) {
    std::shared_ptr<MidasTouchBubbleView> bubble;
    if (!parked_.empty()) {
        bubble = parked_.back();
        parked_.pop_back();
    } else {
        bubble = std::make_shared<MidasTouchBubbleView>();
        bubble->root = &root_->CreateChild("MidasTouchBubble");
        bubble->_content = &bubble->root->CreateChild("Content");
        auto& back = bubble->_content->AddComponent<engine::SpriteRenderer>();
        back.sprite = "Midas_Bubble";
        back.size = {BubbleSize, BubbleSize};
        back.sortingOrder = kBubbleSortingOrder;
        engine::ViewObject& icon = bubble->_content->CreateChild("ItemSprite");
        bubble->_itemSprite = &icon.AddComponent<engine::SpriteRenderer>();
        bubble->_itemSprite->size = {BubbleSize * 0.6f, BubbleSize * 0.6f};
        bubble->_itemSprite->sortingOrder = kBubbleSortingOrder + 1;
    }
    // A new number for each use, so a load begun for an earlier use no longer matches.
    bubble->generation = ++nextGeneration_;
    // A reused view would otherwise show its former reward until the new icon has loaded.
    bubble->_itemSprite->spriteAsset.reset();
    bubble->_itemSprite->sprite.clear();
    const engine::Vector3 world = cellToWorld_ ? cellToWorld_(cell) : engine::Vector3{};
    bubble->root->SetPosition(world);
    bubble->root->SetActive(true);
    StartBob(*bubble);
    // Has to come before LateTick, which fills in pictures only for bubbles in active_.
    active_.push_back(bubble);
    LateTick();
    if (rewardIcon_) scope_.Spawn(LoadIcon(this, bubble, bubble->generation, rewardId));
    return bubble;
}

// The arguments are taken by value because the coroutine outlives the CreateBubble call whose
// references it was given. The shared pointer keeps the bubble's view alive during the wait, and
// self is not touched after it.
engine::Task<void> MidasMapViews::LoadIcon(MidasMapViews* self, std::shared_ptr<MidasTouchBubbleView> bubble,
                                           std::uint64_t generation, std::string rewardId) {
    engine::Task<std::shared_ptr<const engine::Sprite>> load = self->rewardIcon_(rewardId);
    std::shared_ptr<const engine::Sprite> icon = co_await std::move(load);
    // A bubble given back (or handed out again) meanwhile keeps what it shows now.
    if (bubble->generation != generation || !engine::ViewObject::IsAlive(bubble->root)) co_return;
    bubble->_itemSprite->spriteAsset = std::move(icon);
}

void MidasMapViews::ReturnBubble(const std::shared_ptr<IMidasBubble>& bubble) {
    const auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& b) { return b == bubble; });
    // A null bubble, a foreign one or one already returned is not in active_ and is ignored, so a
    // view is never parked twice.
    if (it == active_.end()) return;
    std::shared_ptr<MidasTouchBubbleView> view = *it;
    active_.erase(it);
    // Parked: the bob stops with the content back at its place.
    view->_tween.Kill();
    view->_content->SetLocalPosition({0.0f, 0.0f, 0.0f});
    // Makes a load still under way drop its result: handed out as 5 and returned as 6, the view no
    // longer matches the 5 that LoadIcon holds.
    view->generation = ++nextGeneration_;
    view->root->SetActive(false);
    parked_.push_back(std::move(view));
}

void MidasMapViews::Place(HintView& view, HintState& state, const std::string& runtimeId, engine::Vector3 world,
                          const std::string& itemName) {
    state.shown = true;
    state.runtimeId = runtimeId;
    state.itemName = itemName;
    // For an item at (2, 3) the hint stands at (2, 3.95), and PlaceName puts the name's centre at
    // y 4.63 before turning it into a screen point.
    state.position = {world.x, world.y + HintOffset, 0.0f};
    view.root->SetPosition(state.position);
    view.root->SetActive(true);
    // The text has to be set before PlaceName, which reads it back from the label into shownName.
    if (view.name != nullptr) {
        view.name->SetFontSize(NameFontSize(itemName));
        view.name->SetText(itemName);
    }
    PlaceName(view, state);
}

// Both shows and hides the label, so Place, Hide and LateTick can all call it whatever the state.
// A hint with an empty item name stays up without a label.
void MidasMapViews::PlaceName(HintView& view, HintState& state) {
    if (view.nameRoot == nullptr || !engine::ViewObject::IsAlive(view.nameRoot)) return;
    const bool shown = state.shown && !state.itemName.empty();
    state.shownName = shown ? view.name->GetText() : std::string();
    if (!shown) {
        view.nameRoot->SetActive(false);
        return;
    }
    engine::Vector3 at = screenOf_({state.position.x, state.position.y + NameOffset});
    // Kept whole on the screen beside an item at its edge.
    const engine::Vector2 screen = namesRoot_->Rect()->Size();
    // On a screen 1000 wide the centre stays between 115 and 885. The check skips screens no wider
    // than the label, where the lower bound could pass the upper one, which std::clamp does not
    // allow.
    if (screen.x > kNameSize.x) at.x = std::clamp(at.x, kNameSize.x / 2.0f, screen.x - kNameSize.x / 2.0f);
    view.nameRoot->SetPosition(at);
    view.nameRoot->SetActive(true);
}

void MidasMapViews::Hide(HintView& view, HintState& state) {
    state.shown = false;
    if (engine::ViewObject::IsAlive(view.root)) view.root->SetActive(false);
    PlaceName(view, state);
}

void MidasMapViews::ShowSell(const std::string& runtimeId, engine::Vector3 world, const std::string& itemName) {
    Hide(undoView_, undo_);
    Place(sellView_, sell_, runtimeId, world, itemName);
}

void MidasMapViews::ShowUndo(const std::string& runtimeId, engine::Vector3 world, const std::string& itemName) {
    Hide(sellView_, sell_);
    Place(undoView_, undo_, runtimeId, world, itemName);
}

void MidasMapViews::HideSell() { Hide(sellView_, sell_); }
void MidasMapViews::HideUndo() { Hide(undoView_, undo_); }

// Uses the same radii as Tap, and the two must change together, so that a point reported as hit is
// also one Tap takes. A hint counts as a circle of radius 0.5, which leaves out the corners of its
// 1 by 1 panel.
bool MidasMapViews::Hits(engine::Vector2 world) const {
    const auto near = [&](engine::Vector3 at, float radius) { return std::hypot(world.x - at.x, world.y - at.y) <= radius; };
    for (const HintState* state : {&sell_, &undo_})
        if (state->shown && near(state->position, 0.5f)) return true;
    for (const auto& bubble : active_)
        if (engine::ViewObject::IsAlive(bubble->root) && near(bubble->root->Position(), kBubbleHitRadius)) return true;
    return false;
}

bool MidasMapViews::Tap(engine::Vector2 world) {
    const auto near = [&](engine::Vector3 at, float radius) { return std::hypot(world.x - at.x, world.y - at.y) <= radius; };
    // The hint's panel takes the tap; its button presses.
    for (auto [state, sell] : {std::pair{&sell_, true}, std::pair{&undo_, false}}) {
        if (!state->shown || !near(state->position, 0.5f)) continue;
        // Copied because a handler may hide the hint or show it for another item, which rewrites
        // the state during the call.
        const std::string id = state->runtimeId;
        // The button reaches 0.35 from the centre. A tap at 0.4 presses nothing but is still
        // taken, so it does not fall through to the item behind.
        if (near(state->position, HintButtonSize * 0.5f)) (sell ? SellPressed : UndoPressed).Raise(id);
        return true;
    }
    // Goes over a copy because a handler may return the bubble and so change active_; the copy
    // keeps the tapped bubble valid until Raise is done. Where bubbles overlap, the one earliest
    // in the list wins.
    for (const auto& bubble : std::vector(active_)) {
        if (!engine::ViewObject::IsAlive(bubble->root)) continue;
        if (near(bubble->root->Position(), kBubbleHitRadius)) {
            bubble->Selected.Raise();
            return true;
        }
    }
    return false;
}

}  // namespace Game::MidasTouch
