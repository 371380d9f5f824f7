/*
 * Shows the active story quests as a scrolling column of cards, with a popup that describes one
 * quest and can point to what it asks for. Quest signals drive it: an unlock fades the column out
 * and rebuilds the list, a completion fades out one card and rebuilds, progress refreshes a card
 * and scrolls to it. Cards are pooled: SetupQuestsList adds views when quests outnumber them and
 * hides the spare ones. The starter finds the panel in the HUD and hands it the map's services;
 * Release takes them back, so that Initialize can run again on the same panel.
 */
#include "ui/panels/quests/StoryQuestsPanel.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "app/helpers/ScrollRectExtensions.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/economy/RewardService.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/view/RectTransform.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/locations/LocationService.hpp"
#include "field/view/LocationsOverlay.hpp"
#include "goals/quests/CharacterQuests.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"
#include "ui/widgets/SharedWidgets.hpp"
#include "ui/widgets/ViewBuilding.hpp"
#include "ui/windows/discoveries/DiscoveriesWindow.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace UI::Panels::Quests {
namespace {

// Vertical gap between neighbouring cards. PlaceEntries uses it for the content's height and for
// each card's offset, and the two must agree or the last card would not end at the content's edge.
constexpr float kEntrySpacing = 12.0f;


// The design ids a story quest asks for on the field.
std::vector<std::string> QuestItemIds(const ConfigsData::Quests::StoryQuestData& quest) {
    // Ids come in the order of the conditions, with repeats kept; other kinds of condition add
    // nothing, so the result can be empty.
    std::vector<std::string> ids;
    for (const auto& condition : quest.QuestCompletionConditions) {
        if (const auto* item = dynamic_cast<const ConfigsData::Quests::RequiredItemQuestCondition*>(condition.get()))
            ids.push_back(item->ItemId);
        else if (const auto* onField = dynamic_cast<const ConfigsData::Quests::RequiredItemsOnFieldQuestCondition*>(condition.get()))
            ids.push_back(onField->ItemDesignModelId);
    }
    return ids;
}

}  // namespace

// ---- entry ----

void StoryQuestsPanelItem::OnCreated() {
    if (_progressPopup != nullptr) _progressPopup->SetActive(false);
    if (_questCompleteVfx != nullptr) _questCompleteVfx->SetActive(false);
    // The handler captures this entry, so OnDestroyed has to disconnect it.
    click_.Connect(_button, [this] { QuestItemSelected.Raise(*this); });
}

// Disposing popup_ ends a pending hide timer, which would otherwise read this entry's members
// after its delay. The base class is torn down last.
void StoryQuestsPanelItem::OnDestroyed() {
    click_.Disconnect();
    popup_.Dispose();
    StoryQuestConditionView::OnDestroyed();
}

// Every update shows the badge anew and starts one more timer under a higher number; earlier
// timers are left to run out. A completed quest gets no badge.
void StoryQuestsPanelItem::OnProgressUpdated(bool completed) {
    if (completed || _progressPopup == nullptr) return;
    _progressPopup->SetActive(true);
    popup_.Spawn(HidePopupLater(++shownNumber_));
}

// Only the newest timer hides the badge, so quick updates prolong it. With two updates in a row,
// the first timer wakes holding 1 while shownNumber_ is 2 and does nothing; the second holds 2 and
// hides the badge.
engine::Task<void> StoryQuestsPanelItem::HidePopupLater(std::uint64_t shownNumber) {
    co_await engine::Delay(DisplayInterval, popup_.Token());
    if (shownNumber == shownNumber_ && _progressPopup != nullptr) _progressPopup->SetActive(false);
}

// ---- info popup ----

void StoryQuestInfoPopup::OnCreated() {
    find_.Connect(_findButton, [this] { OnFind(); });
    close_.Connect(_closeButton, [this] { Hide(); });
    info_.Connect(_infoButton, [this] { OnInfo(); });
}

void StoryQuestInfoPopup::OnDestroyed() {
    find_.Disconnect();
    close_.Disconnect();
    info_.Disconnect();
}

// The bus and the tutorial model are kept as raw pointers and must stay alive as long as the popup
// can be used; the item collection is shared.
void StoryQuestInfoPopup::Initialize(engine::SignalBus* bus, std::shared_ptr<Game::Map::IItemsModelsCollection> items,
                                     const ::Models::TutorialDataModel* tutorial) {
    bus_ = bus;
    items_ = std::move(items);
    tutorial_ = tutorial;
}

// Moves only the tail's height, and keeps it clear of the popup's corners. For a popup spanning
// 100 to 540 with offsets of 40, the tail stays between 140 and 500, so an aim of 600 ends at 500.
void StoryQuestInfoPopup::SnapTailYPositionTo(float worldY) {
    if (_tail == nullptr) return;
    const auto* rect = Object().Rect();
    if (rect == nullptr) return;
    const auto corners = rect->GetWorldCorners();
    float bottom = corners[0].y, top = corners[0].y;
    // Taking the extremes of all corners avoids relying on the order in which they are returned.
    for (const auto& corner : corners) {
        bottom = std::min(bottom, corner.y);
        top = std::max(top, corner.y);
    }
    const float low = bottom + _tailBorderOffsetBottom, high = top - _tailBorderOffsetTop;
    engine::Vector3 position = _tail->Position();
    // std::clamp is undefined when the lower bound exceeds the upper one, so a popup shorter than
    // its two offsets gets the tail halfway between them.
    position.y = low <= high ? std::clamp(worldY, low, high) : (low + high) * 0.5f;
    _tail->SetPosition(position);
}

void StoryQuestInfoPopup::ShowQuest(std::shared_ptr<ConfigsData::Quests::StoryQuestData> quest) {
    if (!quest) return;
    // Another press for the same quest goes on to its next item.
    if (quest->QuestId != questId_) next_ = 0;
    questId_ = quest->QuestId;
    // Targets are searched afresh at every showing, because the items on the map can change in
    // between; only next_ carries over for the same quest.
    targets_.clear();
    location_.clear();
    questItems_ = QuestItemIds(*quest);
    // With a tutorial model, the info button waits until the discoveries step is done; without
    // one, it is always shown.
    if (_infoButton != nullptr)
        _infoButton->Object().SetActive(tutorial_ == nullptr ||
                                        tutorial_->IsHardTutorialStepComplete(::Models::TutorialDataModel::HardTutorialType::OpenDiscoveries));
    // The find button looks at the first condition only: the items it names (any stage of their
    // chain, and what generates them), or the next location to buy.
    using namespace ConfigsData::Quests;
    // Null for an empty list. A dynamic_cast of null gives null, so this case falls through to the
    // last branch and hides the find button.
    const QuestCondition* first = quest->QuestCompletionConditions.empty() ? nullptr : quest->QuestCompletionConditions.front().get();
    std::vector<std::string> designs;
    // Depends on the kind of condition alone, not on whether the search below finds anything.
    bool findable = true;
    if (const auto* item = dynamic_cast<const RequiredItemQuestCondition*>(first)) {
        designs.push_back(item->ItemId);
    } else if (const auto* obstacles = dynamic_cast<const ObstacleDestroyQuestCondition*>(first)) {
        designs = obstacles->ObstacleIds;
    } else if (const auto* chest = dynamic_cast<const ChestOpenQuestCondition*>(first)) {
        designs.push_back(chest->ChestId);
    } else if (const auto* required = dynamic_cast<const RequiredQuestCompletionQuestCondition*>(first)) {
        // The quest to be completed belongs to a character, whose design id becomes the thing to
        // find. It is empty when that quest is not active or no lookup was given, and then nothing
        // is searched for.
        const std::string character =
            lookups_.activeCharacterQuestCharacter ? lookups_.activeCharacterQuestCharacter(required->RequiredQuestId) : std::string();
        if (!character.empty()) designs.push_back(character);
    } else if (dynamic_cast<const LocationUnlockedCountQuestCondition*>(first) != nullptr) {
        if (lookups_.nextUnlockableLocation)
            if (auto next = lookups_.nextUnlockableLocation()) location_ = *next;
    } else {
        findable = false;
    }
    if (items_) {
        std::vector<std::string> found;
        // Appends the hits to targets_ in the order found, skipping ids already there, since one
        // item can turn up under several designs or in both searches. Clearing found keeps the
        // next search from starting with old hits.
        const auto add = [this, &found] {
            for (const auto& id : found)
                if (std::find(targets_.begin(), targets_.end(), id) == targets_.end()) targets_.push_back(id);
            found.clear();
        };
        // For each design the direct hits go in before the generators, so successive presses of
        // the find button visit them in that order.
        for (const auto& design : designs) {
            items_->FindItemsOrProgression(design, found, true, std::numeric_limits<int>::max());
            add();
            items_->FindItemsOrProgressionInGenerators(design, found);
            add();
        }
    }
    if (_findButton != nullptr) _findButton->Object().SetActive(findable);
    if (_rewardsPanelView != nullptr) _rewardsPanelView->ShowRewardsIcons(quest->RewardsId);
    if (_questConditionView != nullptr) _questConditionView->ShowQuestCondition(quest);
    // Shown only after all its parts are filled in, and announced only once it is visible.
    Object().SetActive(true);
    if (bus_ != nullptr) bus_->Fire(::Signals::Quests::StoryQuestsShowPopupSignal{});
}

void StoryQuestInfoPopup::Hide() { Object().SetActive(false); }

void StoryQuestInfoPopup::OnFind() {
    if (bus_ == nullptr) return;
    // Successive presses (the popup opened again for the same quest) walk through the items; the
    // popup makes way for the arrow.
    if (!targets_.empty()) {
        // The list may have become shorter since next_ was stored, hence the modulo on reading as
        // well as on advancing. Three targets are visited as 0, 1, 2, 0; if only two are left when
        // next_ is 2, the press takes target 0.
        const std::string target = targets_[next_ % targets_.size()];
        next_ = (next_ + 1) % targets_.size();
        Hide();
        bus_->Fire(::Signals::Quests::HighlightMapItemSignal{target});
        return;
    }
    // Reached only when there are no item targets. location_ is set just for quests that count
    // unlocked locations, so for others the marker is null.
    engine::ViewObject* marker = !location_.empty() && lookups_.locationMarker ? lookups_.locationMarker(location_) : nullptr;
    // With nothing to point at, the popup stays open and no signal is sent.
    if (marker == nullptr) return;
    Hide();
    ::Signals::Quests::HighlightMapUISignal signal;
    signal.TargetUI = marker;
    signal.WhereToShow = ::Guidance::PointerArrow::PointerArrowPosition::Right;
    signal.MoveCamera = true;
    signal.Duration = 3.0f;
    bus_->Fire(signal);
}

void StoryQuestInfoPopup::OnInfo() {
    if (bus_ == nullptr) return;
    // A quest that names no item opens the book as it stands.
    auto model = std::make_shared<::UI::Windows::Discoveries::DiscoveriesWindowModel>();
    // These ids come from all of the quest's conditions, whereas the find button follows the first
    // one only.
    model->SearchedItems = questItems_;
    Hide();
    ::Signals::UI::ShowWindowSignal signal;
    // The window is requested by its presenter's type through the bus, so the popup needs no
    // reference to the window manager.
    signal.WindowType = typeid(::UI::Windows::Discoveries::DiscoveriesWindowPresenter);
    signal.LayerType = ::Core::Ui::Manager::LayerType::Window;
    signal.WindowModel = std::move(model);
    bus_->Fire(signal);
}

// ---- panel ----

void StoryQuestsPanel::Initialize(Services services) {
    // Comes first for two reasons: old signal connections would otherwise stay beside the new ones
    // and handle each signal twice, and Release empties s_, which would wipe services assigned
    // before it.
    Release();
    s_ = std::move(services);
    // Release has just disposed the scope, even on the very first call, and the sequences below
    // need a live one to run in.
    if (setups_->IsDisposed()) setups_ = std::make_unique<engine::TaskScope>("StoryQuestsPanel");
    // Entries kept from an earlier map take this map's quest line.
    for (StoryQuestsPanelItem* item : questViews_) item->Construct(s_.graphics, s_.storyQuests, s_.localization);
    if (_storyQuestPopup != nullptr) {
        _storyQuestPopup->Initialize(s_.bus, s_.items, s_.tutorial);
        _storyQuestPopup->SetFindLookups(s_.find);
        if (_storyQuestPopup->_rewardsPanelView != nullptr)
            _storyQuestPopup->_rewardsPanelView->Initialize(::UI::Widget::Quests::BuildRewardView, s_.rewards, s_.graphics);
        // The popup's own condition card is separate from the pooled entries and needs the same
        // services.
        if (_storyQuestPopup->_questConditionView != nullptr)
            _storyQuestPopup->_questConditionView->Construct(s_.graphics, s_.storyQuests, s_.localization);
        _storyQuestPopup->Hide();
    }
    // Subscribed once for the panel's whole life: Release leaves this connection in place, and a
    // non-zero scrolled_ stops a later Initialize from adding another.
    if (_scrollRect != nullptr && scrolled_ == 0) {
        // Kept as a handle so that OnDestroyed can tell whether the scroll view still exists.
        scrollObject_ = _scrollRect->Object().Handle();
        scrolled_ = _scrollRect->onValueChanged.Subscribe([this](engine::Vector2) { UpdateClip(); });
    }
    // Without a bus, no connection is made and no list is built.
    if (s_.bus == nullptr) return;
    connections_.push_back(s_.bus->Connect<::Signals::Quests::StoryQuestsInitializedSignal>([this] { SetupQuestsList(); }));
    connections_.push_back(s_.bus->Connect<::Signals::Quests::StoryQuestUnlockedSignal>(
        [this] { setups_->Spawn(UnlockSequence()); }));
    connections_.push_back(s_.bus->Connect<::Signals::Quests::StoryQuestCompletedSignal>(
        [this](const ::Signals::Quests::StoryQuestCompletedSignal& signal) {
            // The id is copied out of the signal, because the sequence goes on after the signal
            // object is gone.
            setups_->Spawn(CompletionSequence(signal.CompletedQuest ? signal.CompletedQuest->QuestId : std::string{}));
        }));
    connections_.push_back(s_.bus->Connect<::Signals::Quests::QuestProgressUpdatedSignal>(
        [this](const ::Signals::Quests::QuestProgressUpdatedSignal& signal) { OnProgress(signal.QuestId); }));
    // The quest line may have announced itself before this panel was connected, so the list is
    // also built right away.
    SetupQuestsList();
}

// Detaches the panel from its map but keeps the pooled entries, hidden, for the next Initialize.
// Connections go first, so that no signal can start a sequence while the tweens and tasks are
// being ended.
void StoryQuestsPanel::Release() {
    connections_.clear();
    scrollRectAnimation_.Kill();
    panelFade_.Kill();
    for (auto& fade : entryFades_) fade.Kill();
    entryFades_.clear();
    setups_->Dispose();
    if (_storyQuestPopup != nullptr) _storyQuestPopup->Hide();
    for (StoryQuestsPanelItem* item : questViews_) item->Object().SetActive(false);
    // Drops the shared services as well, so that a released panel does not keep the map's objects
    // alive. Methods called after this find null services and must check for them.
    s_ = {};
}

void StoryQuestsPanel::OnDestroyed() {
    connections_.clear();
    // The scroll view may go before the panel does, so its handle is checked before the pointer is
    // used.
    if (scrolled_ != 0 && scrollObject_.Get() != nullptr) _scrollRect->onValueChanged.Unsubscribe(scrolled_);
    scrolled_ = 0;
    scrollRectAnimation_.Kill();
    panelFade_.Kill();
    for (auto& fade : entryFades_) fade.Kill();
    setups_->Dispose();
}

// The wait uses the token of setups_, so Release ends it together with the sequence that is
// waiting.
engine::Task<void> StoryQuestsPanel::WaitForTween(engine::TweenHandle tween) {
    // Ends when the tween is gone, completed or killed: a fade cut short still lets the list be
    // rebuilt.
    engine::Task<void> gone = engine::WaitUntil([tween] { return !tween.IsValid(); }, setups_->Token());
    co_await gone;
}

// Fades the whole column and ends when the fade does. Without a tween manager the alpha jumps to
// its target, yet the call still takes a frame, so callers can rely on at least one wait.
engine::Task<void> StoryQuestsPanel::FadePanel(float alpha) {
    // Killing the running fade also ends the wait of the sequence that started it. When a second
    // unlock arrives during the first fade, the first sequence goes on to rebuild the list while
    // the second fades.
    panelFade_.Kill();
    if (_canvasGroup != nullptr && s_.tweens != nullptr) {
        panelFade_ = engine::tweens::Fade(*s_.tweens, *_canvasGroup, alpha, PanelAppearanceDuration);
        engine::Task<void> faded = WaitForTween(panelFade_);
        co_await faded;
        co_return;
    }
    if (_canvasGroup != nullptr) _canvasGroup->alpha = alpha;
    // The quest line changes its lists right after its signals.
    co_await engine::NextFrame(setups_->Token());
}

engine::Task<void> StoryQuestsPanel::ShowQuestPanel() {
    engine::Task<void> shown = FadePanel(1.0f);
    co_await shown;
}

// Runs the fade in the panel's own scope, so the caller has no task to hold or await, and Release
// can stop it.
void StoryQuestsPanel::RequestShowQuestPanel() { setups_->Spawn(ShowQuestPanel()); }

// A panel without a canvas group cannot fade and counts as fully visible.
float StoryQuestsPanel::Alpha() const { return _canvasGroup != nullptr ? _canvasGroup->alpha : 1.0f; }

// The column is hidden before the rebuild so that cards do not change in plain sight.
engine::Task<void> StoryQuestsPanel::UnlockSequence() {
    engine::Task<void> hidden = FadePanel(0.0f);
    co_await hidden;
    SetupQuestsList();
    if (_scrollRect != nullptr) _scrollRect->SetNormalizedPosition({1.0f, 1.0f});
    // SetupQuestsList worked out the clipping at the old scroll position, so it has to be redone
    // after the jump.
    UpdateClip();
    // Shown again when the received quests' cards have flown in (ShowQuestPanel).
}

// The id is taken by value: a coroutine keeps its own copy across awaits, while a reference could
// outlive what it refers to.
engine::Task<void> StoryQuestsPanel::CompletionSequence(std::string questId) {
    StoryQuestsPanelItem* entry = nullptr;
    // The card is looked up before any wait, because a later rebuild may give this view another
    // quest.
    for (StoryQuestsPanelItem* item : questViews_)
        if (item->Object().ActiveSelf() && item->QuestData() && item->QuestData()->QuestId == questId) {
            entry = item;
            break;
        }
    if (entry != nullptr && entry->_canvasGroup != nullptr && s_.tweens != nullptr) {
        // Held as a handle, since the view may be destroyed while the fade runs.
        const engine::ViewHandle vfx = entry->_questCompleteVfx != nullptr ? entry->_questCompleteVfx->Handle() : engine::ViewHandle{};
        if (auto* glow = vfx.Get()) glow->SetActive(true);
        // Finished fades are dropped here, so the list does not grow with every completion; live
        // ones stay so that Release can kill them.
        entryFades_.erase(std::remove_if(entryFades_.begin(), entryFades_.end(), [](const engine::TweenHandle& h) { return !h.IsValid(); }),
                          entryFades_.end());
        const engine::TweenHandle fade = engine::tweens::Fade(*s_.tweens, *entry->_canvasGroup, 0.0f, PanelItemFadeDuration);
        entryFades_.push_back(fade);
        engine::Task<void> faded = WaitForTween(fade);
        co_await faded;
        // The view will be reused for another quest, so the glow must be off before the list is
        // rebuilt.
        if (auto* glow = vfx.Get()) glow->SetActive(false);
    } else {
        // With no fade to wait for, one frame still passes before the active quests are read
        // again.
        co_await engine::NextFrame(setups_->Token());
    }
    SetupQuestsList();
}

// Needs a quest provider and an entry parent; SetupQuestsList checks both and makes enough views
// before calling. All cards are taken to be as tall as the first.
void StoryQuestsPanel::PlaceEntries() {
    const auto& active = s_.storyQuests->ActiveQuests();
    const std::size_t shown = std::min(active.size(), questViews_.size());
    const float height = questViews_.empty() ? 0.0f : questViews_.front()->Object().EnsureRectTransform().Size().y;
    engine::RectTransform& content = _questItemsParent->EnsureRectTransform();
    // The content is resized only when it is a separate object inside the scroll view; otherwise
    // the cards are just placed within the parent's present size.
    if (_scrollRect != nullptr && &_scrollRect->Object() != _questItemsParent) {
        // The content is as tall as its entries (at least the column); it keeps how far it was
        // scrolled, within the new bounds.
        const engine::Vector2 view = _scrollRect->Object().EnsureRectTransform().Size();
        // No gap follows the last card: four cards of 150 need 4 * 162 - 12 = 636.
        const float list = shown == 0 ? 0.0f : static_cast<float>(shown) * (height + kEntrySpacing) - kEntrySpacing;
        const float total = std::max(list, view.y);
        const float oldTotal = content.Size().y;
        // How far the content's top lies above the view's top; anchoredPosition refers to the
        // content's centre, hence the halves. In a view of 500, content of 500 at y 0 gives 0 +
        // 250 - 250 = 0, so not scrolled.
        const float scrolled = content.anchoredPosition.y + oldTotal * 0.5f - view.y * 0.5f;
        // The upper bound cannot be negative, because total is at least view.y. When the list
        // shrinks from 636 to 500, a scroll of 100 is cut back to 0.
        const float kept = std::clamp(scrolled, 0.0f, total - view.y);
        content.SetSize({view.x, total});
        // The inverse of the calculation above. Growing from 500 to 636 unscrolled gives 250 + 0 -
        // 318 = -68, which leaves the content's top at 250, where it was.
        content.anchoredPosition = {0.0f, view.y * 0.5f + kept - total * 0.5f};
    }
    // Placed here rather than by a layout group: the panel stays over the map all the time, and an
    // idle frame there must cost nothing.
    const float top = content.Size().y * 0.5f;
    for (std::size_t i = 0; i < shown; ++i)
        questViews_[i]->Object().EnsureRectTransform().anchoredPosition = {
            0.0f, top - height * 0.5f - static_cast<float>(i) * (height + kEntrySpacing)};
}

// Brings the views in line with the active quests. It can be called at any time and as often as
// needed, as it rebuilds everything from the provider's current list.
void StoryQuestsPanel::SetupQuestsList() {
    if (!s_.storyQuests || _questItemsParent == nullptr || !_initialQuestItem) return;
    const auto& active = s_.storyQuests->ActiveQuests();
    // The pool only grows; surplus views are hidden further down and used again later.
    while (questViews_.size() < active.size()) {
        StoryQuestsPanelItem& item = _initialQuestItem(*_questItemsParent);
        item.Construct(s_.graphics, s_.storyQuests, s_.localization);
        // Subscribed when the view is made, not when it is shown, so reuse does not add a second
        // handler.
        item.QuestItemSelected.Subscribe([this](StoryQuestsPanelItem& selected) { OnSelected(selected); });
        questViews_.push_back(&item);
    }
    PlaceEntries();
    // Views are bound to quests by position: when the first of three quests is done, view 0 takes
    // over the second quest. A pointer to a view is therefore not a lasting reference to a quest.
    for (std::size_t i = 0; i < questViews_.size(); ++i) {
        if (i < active.size()) {
            questViews_[i]->ShowQuestCondition(active[i]);
            questViews_[i]->Object().SetActive(true);
            // The view may have been faded to 0 by an earlier completion.
            if (questViews_[i]->_canvasGroup != nullptr) questViews_[i]->_canvasGroup->alpha = 1.0f;
        } else {
            questViews_[i]->Object().SetActive(false);
        }
    }
    // With the sizes built below, three cards need 3 * 162 - 12 = 474 and fit the column of 500; a
    // fourth makes 636, and there is something to scroll to.
    for (engine::ViewObject* indicator : _scrollIndicators)
        if (indicator != nullptr) indicator->SetActive(active.size() > 3);
    UpdateClip();
}

// Dims each card by how much of it lies inside the scroll view, in place of cutting it off at the
// edge. It has to run after anything that moves the content or the cards.
void StoryQuestsPanel::UpdateClip() {
    if (_scrollRect == nullptr) return;
    engine::ViewObject& viewport = _scrollRect->Viewport();
    const engine::Rect view = _scrollRect->ViewBounds();
    for (StoryQuestsPanelItem* item : questViews_) {
        if (item->_clipGroup == nullptr || item->Object().Rect() == nullptr) continue;
        float low = 0.0f, high = 0.0f;
        bool first = true;
        // Corners are brought into the viewport's own space, the one ViewBounds is compared in, so
        // the share in view does not depend on where the panel sits or how it is scaled.
        for (const engine::Vector2& corner : item->Object().Rect()->GetWorldCorners()) {
            const float y = viewport.InverseTransformPoint(corner).y;
            low = first ? y : std::min(low, y);
            high = first ? y : std::max(high, y);
            first = false;
        }
        const float height = high - low;
        const float inside = std::min(high, view.y + view.height) - std::max(low, view.y);
        // A card wholly outside gives a negative overlap, which the clamp turns into 0. A card of
        // 150 with 60 inside has 0.4 in view, so alpha 0.16 and no taps; with 90 inside it has
        // 0.6, so alpha 0.36 and it takes taps.
        const float shown = height <= 0.0f ? 0.0f : std::clamp(inside / height, 0.0f, 1.0f);
        item->inView_ = shown;
        // Fades out faster than it leaves, so that a sliver at the edge is not left over the HUD.
        item->_clipGroup->alpha = shown * shown;
        // Only an entry that is mostly in view takes taps.
        item->_clipGroup->blocksRaycasts = shown >= 0.5f;
        item->_clipGroup->interactable = shown >= 0.5f;
    }
}

// A zero offset, returned when there is nothing to scroll, means "stay" to
// MoveScrollViewToShowChild.
engine::Vector3 StoryQuestsPanel::OffsetToShow(StoryQuestsPanelItem& item) const {
    if (_scrollRect == nullptr || _scrollRect->Content() == nullptr) return {};
    return Extensions::ScrollRectExtensions::GetMoveOffsetToBringChildIntoView(*_scrollRect, item.Object());
}

void StoryQuestsPanel::MoveScrollViewToShowChild(engine::Vector3 offset) {
    // A new request replaces the running glide, even when its own offset is zero; the content then
    // stops where it is.
    scrollRectAnimation_.Kill();
    engine::ViewObject* content = _scrollRect != nullptr ? _scrollRect->Content() : nullptr;
    if (content == nullptr || (offset.x == 0.0f && offset.y == 0.0f)) return;
    const engine::Vector3 from = content->Position();
    const engine::Vector3 to{from.x + offset.x, from.y + offset.y, from.z};
    if (s_.tweens == nullptr) {
        // Without a tween manager the content jumps to its goal, and the clipping is brought up to
        // date by hand.
        content->SetPosition(to);
        UpdateClip();
        return;
    }
    // Upward glides have a negative offset: their length is its size.
    const float duration = std::abs(offset.y) * PanelItemScrollDuration;
    scrollRectAnimation_ = engine::tweens::Move(*s_.tweens, *content, to, duration, engine::Ease::OutQuad);
    // The tween moves the content itself, so the cards are clipped again at each of its steps. The
    // callback captures the panel, which is why Release and OnDestroyed kill the tween.
    if (engine::Tween* tween = scrollRectAnimation_.Get()) tween->AddOnUpdate([this] { UpdateClip(); });
}

void StoryQuestsPanel::OnProgress(const std::string& questId) {
    if (!s_.storyQuests) return;
    const auto& active = s_.storyQuests->ActiveQuests();
    const auto quest = std::find_if(active.begin(), active.end(), [&](const auto& q) { return q && q->QuestId == questId; });
    // The signal carries just an id; one that matches no active story quest is ignored.
    if (quest == active.end()) return;
    StoryQuestsPanelItem* item = GetQuestView(questId);
    // An active quest can lack a view for a while, for example while UnlockSequence is still
    // fading the column out.
    if (item == nullptr) return;
    item->ShowQuestCondition(*quest);
    MoveScrollViewToShowChild(OffsetToShow(*item));
}

void StoryQuestsPanel::OnSelected(StoryQuestsPanelItem& item) {
    if (_storyQuestPopup == nullptr || !item.QuestData()) return;
    // Taps do nothing until the startup tutorial is complete; without a tutorial model there is no
    // such limit.
    if (s_.tutorial != nullptr && !s_.tutorial->IsHardTutorialStepComplete(::Models::TutorialDataModel::HardTutorialType::Startup)) return;
    // Measured once, before the glide begins, and used for both the tail and the scrolling so that
    // they agree.
    const engine::Vector3 offset = OffsetToShow(item);
    // The tail aims at where the entry will be once scrolled.
    const engine::ViewObject& aim = item._questInfoPopupPlaceholder != nullptr ? *item._questInfoPopupPlaceholder : item.Object();
    _storyQuestPopup->SnapTailYPositionTo(offset.y + aim.Position().y);
    MoveScrollViewToShowChild(offset);
    _storyQuestPopup->ShowQuest(item.QuestData());
}

StoryQuestsPanelItem* StoryQuestsPanel::GetQuestView(const std::string& questId) const {
    // Hidden views are skipped because they still hold the last quest they showed.
    for (StoryQuestsPanelItem* item : questViews_)
        if (item->Object().ActiveSelf() && item->QuestData() && item->QuestData()->QuestId == questId) return item;
    return nullptr;
}

// Only starts the glide: the returned view may still be moving, and is null when the quest is not
// listed.
StoryQuestsPanelItem* StoryQuestsPanel::BringQuestIntoView(const std::string& questId) {
    StoryQuestsPanelItem* item = GetQuestView(questId);
    if (item != nullptr) MoveScrollViewToShowChild(OffsetToShow(*item));
    return item;
}

// Describes just the cards on show. The inView values are those of the last UpdateClip, and
// missing optional parts are reported as fully visible.
nlohmann::ordered_json StoryQuestsPanel::Dump() const {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const StoryQuestsPanelItem* item : questViews_) {
        if (!item->Object().ActiveSelf() || !item->QuestData()) continue;
        entries.push_back({{"quest", item->QuestData()->QuestId},
                           {"alpha", item->_canvasGroup != nullptr ? item->_canvasGroup->alpha : 1.0f},
                           {"inView", item->InView()},
                           {"glow", item->_questCompleteVfx != nullptr && item->_questCompleteVfx->ActiveSelf()}});
    }
    bool indicators = false;
    for (const engine::ViewObject* indicator : _scrollIndicators) indicators = indicators || (indicator != nullptr && indicator->ActiveSelf());
    return {{"alpha", Alpha()},
            {"scroll", _scrollRect != nullptr ? _scrollRect->VerticalNormalizedPosition() : 1.0f},
            {"scrolling", IsScrolling()},
            {"indicators", indicators},
            {"entries", std::move(entries)}};
}

// Finds the panel by asking over the bus, so the caller needs no link to the HUD. Null when the
// query is not declared, no one answers, or the answer has no such component.
StoryQuestsPanel* FindStoryQuestsPanel(engine::SignalBus& bus) {
    if (!bus.IsDeclared<::Signals::Quests::StoryQuestsPanelQuery>()) return nullptr;
    ::Signals::Quests::StoryQuestsPanelQuery query;
    // The answer is read straight after this call, so a handler has to fill in query.Panel while
    // the signal is being fired.
    bus.Fire(query);
    return query.Panel != nullptr ? query.Panel->GetComponent<StoryQuestsPanel>() : nullptr;
}

StoryQuestsPanelStarter::StoryQuestsPanelStarter(engine::SignalBus& bus, StoryQuestsPanel::Services services)
    : bus_(bus), services_(std::move(services)) {}

void StoryQuestsPanelStarter::Initialize() {
    StoryQuestsPanel* panel = FindStoryQuestsPanel(bus_);
    if (panel == nullptr) {
        engine::log::Warning("StoryQuestsPanel: no HUD shows the story quests panel");
        return;
    }
    // The panel is part of the HUD's view tree and may be destroyed before the starter, so only a
    // handle is kept.
    panel_ = panel->Object().Handle();
    // Labels made with the HUD take their translations now.
    UI::Widget::LocalizeTexts(panel->Object(), services_.localization);
    // The panel gets a copy; the starter keeps its own until Dispose.
    panel->Initialize(services_);
}

// Releases the panel if it still exists, and drops the starter's references in either case.
void StoryQuestsPanelStarter::Dispose() {
    if (auto* panel = Panel()) panel->Release();
    panel_ = {};
    services_ = {};
}

StoryQuestsPanel* StoryQuestsPanelStarter::Panel() const {
    engine::ViewObject* object = panel_.Get();
    return object != nullptr ? object->GetComponent<StoryQuestsPanel>() : nullptr;
}

}  // namespace UI::Panels::Quests

namespace Installers {
namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;
namespace P = UI::Panels::Quests;

const Color kCard{0.98f, 0.95f, 0.88f, 0.95f};
// Shared by the popup and its tail, so that the two look like one shape.
const Color kPopup{0.96f, 0.92f, 0.84f, 1.0f};
const Color kBlue{0.28f, 0.50f, 0.80f, 1.0f};
const Color kGreen{0.30f, 0.66f, 0.34f, 1.0f};
const Color kText{0.22f, 0.20f, 0.24f, 1.0f};
const Color kGlow{1.0f, 0.84f, 0.30f, 0.55f};

P::StoryQuestsPanelItem& BuildEntry(ViewObject& parent) {
    engine::ViewBuildScope scope;  // the entry's hooks run once it is whole
    ViewObject& root = Child(parent, "StoryQuestsPanelItem", {}, {150.0f, 150.0f});
    Panel(root, kCard);
    // Two groups on one object keep two effects apart: the first fades a completed card, the
    // second dims it at the scroll edge. With a single group, UpdateClip would overwrite the fade.
    auto& fade = root.AddComponent<engine::ui::CanvasGroup>();
    auto& clip = root.AddComponent<engine::ui::CanvasGroup>();
    auto& button = root.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(button);
    // A golden glow over the card while it fades out after its quest is done.
    ViewObject& glow = Child(root, "CompleteGlow", {}, {150.0f, 150.0f});
    // The glow lies over the whole card and would otherwise catch the taps meant for its button.
    Panel(glow, kGlow).raycastTarget = false;
    ViewObject& icon = Child(root, "Icon", {0.0f, 20.0f}, {90.0f, 90.0f});
    // Fully transparent, so the placeholder draws nothing before it gets an icon.
    auto& image = Panel(icon, Color{1.0f, 1.0f, 1.0f, 0.0f});
    auto& count = Label(root, "Count", {0.0f, -50.0f}, {140.0f, 40.0f}, "", false, 28.0f);
    count.color = kText;
    ViewObject& popup = Child(root, "ProgressPopup", {55.0f, 55.0f}, {44.0f, 44.0f});
    Panel(popup, kGreen);
    Label(popup, "Plus", {}, {44.0f, 44.0f}, "+", false, 30.0f);
    // OnCreated reads the button, the progress badge and the glow, so these fields must be set
    // before the build scope ends.
    auto& item = root.AddComponent<P::StoryQuestsPanelItem>();
    item._questIconPlaceholder = &image;
    item._countText = &count;
    item._progressPopup = &popup;
    item._button = &button;
    item._canvasGroup = &fade;
    item._clipGroup = &clip;
    item._questCompleteVfx = &glow;
    // A point at the card's centre, whose height the popup's tail aims at.
    item._questInfoPopupPlaceholder = &Child(root, "PopupAim", {}, {1.0f, 1.0f});
    return item;
}

void BuildPanel(ViewObject& root, P::StoryQuestsPanel& panel) {
    // The column scrolls its content; the entries go into the content.
    ViewObject& column = Child(root, "Quests", {-270.0f, 220.0f}, {160.0f, 500.0f});
    panel._canvasGroup = &column.AddComponent<engine::ui::CanvasGroup>();
    auto& scroll = column.AddComponent<engine::ui::ScrollView>();
    scroll.horizontal = false;
    // As large as the column, so the first PlaceEntries works out a scroll distance of 0.
    ViewObject& content = Child(column, "Content", {}, {160.0f, 500.0f});
    scroll.SetContent(&content);
    panel._scrollRect = &scroll;
    panel._questItemsParent = &content;
    // A child of the column, not of the content, so it stays put while the cards scroll and still
    // fades with the column. At y -265 it is centred just below the column's lower edge at -250.
    ViewObject& more = Child(column, "ScrollIndicator", {0.0f, -265.0f}, {60.0f, 30.0f});
    Label(more, "More", {}, {60.0f, 30.0f}, "...", false, 30.0f);
    more.SetActive(false);
    panel._scrollIndicators.push_back(&more);

    // Placed beside the column, not within it, so the panel's fade does not touch the popup.
    ViewObject& popupObject = Child(root, "StoryQuestInfoPopup", {70.0f, 220.0f}, {440.0f, 440.0f});
    Panel(popupObject, kPopup, "Sprites/UI/WindowPanel");
    auto& popup = popupObject.AddComponent<P::StoryQuestInfoPopup>();
    ViewObject& cardObject = Child(popupObject, "Condition", {0.0f, 90.0f}, {400.0f, 200.0f});
    ViewObject& cardIcon = Child(cardObject, "Icon", {-130.0f, 0.0f}, {110.0f, 110.0f});
    auto& card = cardObject.AddComponent<UI::Widget::Quests::StoryQuestConditionView>();
    card._questIconPlaceholder = &Panel(cardIcon, Color{1.0f, 1.0f, 1.0f, 0.0f});
    card._countText = &Label(cardObject, "Count", {-130.0f, -75.0f}, {120.0f, 40.0f}, "", false, 28.0f);
    card._countText->color = kText;
    card._descriptionText = &Label(cardObject, "Description", {60.0f, 0.0f}, {260.0f, 180.0f}, "", false, 26.0f);
    card._descriptionText->color = kText;
    popup._questConditionView = &card;
    popup._rewardsPanelView = &UI::Widget::Quests::BuildRewardsPanel(popupObject, {0.0f, -60.0f}, {400.0f, 90.0f});
    ViewObject& find = Child(popupObject, "FindButton", {-90.0f, -165.0f}, {160.0f, 64.0f});
    Panel(find, kBlue);
    popup._findButton = &find.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(*popup._findButton);
    Label(find, "Label", {}, {160.0f, 64.0f}, "TXT_STORY_QUEST_FIND", true, 26.0f);
    ViewObject& close = Child(popupObject, "CloseButton", {90.0f, -165.0f}, {160.0f, 64.0f});
    Panel(close, kGreen);
    popup._closeButton = &close.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(*popup._closeButton);
    Label(close, "Label", {}, {160.0f, 64.0f}, "TXT_STORY_QUEST_OK", true, 26.0f);
    // The tail: a notch on the popup's left edge, towards the column.
    ViewObject& tail = Child(popupObject, "Tail", {-232.0f, 0.0f}, {26.0f, 40.0f});
    // Centred at x -232 and 26 wide, the tail spans -245 to -219 and so overlaps the popup's left
    // edge at -220 by one unit, leaving no gap.
    Panel(tail, kPopup);
    popup._tail = &tail;
    // In a popup 440 tall, these keep the tail's centre between 40 and 400 from the bottom; the
    // tail is 40 tall, so it stays 20 clear of either end.
    popup._tailBorderOffsetTop = 40.0f;
    popup._tailBorderOffsetBottom = 40.0f;
    ViewObject& info = Child(popupObject, "InfoButton", {180.0f, 185.0f}, {50.0f, 50.0f});
    Panel(info, kBlue);
    popup._infoButton = &info.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(*popup._infoButton);
    Label(info, "Label", {}, {50.0f, 50.0f}, "i", false, 32.0f);
    panel._storyQuestPopup = &popup;
    // Cards are made on demand: SetupQuestsList calls this function for each view the pool lacks.
    panel._initialQuestItem = BuildEntry;
}

}  // namespace
}  // namespace Installers

namespace UI::Panels::Quests {

engine::ViewObject& BuildStoryQuestsPanel(engine::ViewObject& parent) {
    engine::ViewObject& root = UI::Widget::Build::Child(parent, "StoryQuestsPanel", {}, {720.0f, 1280.0f});
    UI::Widget::Build::FullSize(root);
    // Opened before the component is added, so that the panel's hooks wait until BuildPanel has
    // set its fields.
    engine::ViewBuildScope build;
    auto& panel = root.AddComponent<StoryQuestsPanel>();
    ::Installers::BuildPanel(root, panel);
    return root;
}

}  // namespace UI::Panels::Quests

namespace Installers {

void InstallStoryQuestsPanel(engine::SceneBuildContext& scene) {
    // The starter is created without waiting for someone to ask for it, and is bound by its
    // interfaces too, so that its Initialize and Dispose can be called with the scene's life.
    scene.container.BindInterfacesAndSelfTo<P::StoryQuestsPanelStarter>()
        .FromFactory([](engine::di::Container& c) {
            P::StoryQuestsPanel::Services services;
            auto bus = c.Resolve<engine::SignalBus>();
            // The panel gets plain pointers to the bus, the tween manager and the tutorial model,
            // so the objects that own them must outlive its use of them.
            services.bus = bus.get();
            services.tweens = c.Resolve<engine::TweenManager>().get();
            // From here on services are optional and may be null; without a story quest provider
            // the list is simply not built.
            services.storyQuests = c.TryResolve<::Quests::IStoryQuestDataProvider>();
            services.graphics = c.TryResolve<Services::Graphics::IGraphicsProvider>();
            services.localization = c.TryResolve<Services::Localization::ILocalizationService>();
            services.rewards = c.TryResolve<Services::Rewards::IRewardDataProvider>();
            services.items = c.TryResolve<Game::Map::IItemsModelsCollection>();
            if (auto profile = c.TryResolve<::Models::UserProfileModel>()) services.tutorial = &profile->TutorialModel;
            // The lookups hold weak pointers because the popup keeps its copy of them even after
            // Release; strong ones would keep the old map's services alive. Once a service is
            // gone, its lookup returns an empty result.
            std::weak_ptr<const ::Quests::ICharactersQuestsDataProvider> characters = c.TryResolve<::Quests::ICharactersQuestsDataProvider>();
            services.find.activeCharacterQuestCharacter = [characters](const std::string& questId) -> std::string {
                auto live = characters.lock();
                if (!live) return {};
                for (const auto& quest : live->ActiveQuests())
                    if (quest && quest->QuestId == questId) return quest->CharacterDesignModelId;
                return {};
            };
            std::weak_ptr<Game::Map::Locations::ILocationDataProvider> locations = c.TryResolve<Game::Map::Locations::ILocationDataProvider>();
            services.find.nextUnlockableLocation = [locations]() -> std::optional<std::string> {
                auto live = locations.lock();
                return live ? live->GetNextUnlockableLocation() : std::nullopt;
            };
            std::weak_ptr<Game::Map::View::LocationsOverlay> overlay = c.TryResolve<Game::Map::View::LocationsOverlay>();
            services.find.locationMarker = [overlay](const std::string& locationId) -> engine::ViewObject* {
                auto live = overlay.lock();
                if (!live) return nullptr;
                // The buy button is the better thing to point at; the location's marker serves
                // when there is none.
                if (engine::ViewObject* button = live->BuyButtonObject(locationId)) return button;
                // Marker returns a const object, while the lookup has to return a mutable one for
                // the highlight signal.
                return const_cast<engine::ViewObject*>(live->Marker(locationId));
            };
            return std::make_shared<P::StoryQuestsPanelStarter>(*bus, std::move(services));
        })
        .NonLazy();
}

}  // namespace Installers
