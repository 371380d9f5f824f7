/*
 * Draws the small status parts over map items (state bar, collect bubble, countdown, wait bar,
 * markers, life bar, quest mark) and routes taps on the bubble and the free-skip button. Signals
 * only store data or set dirty flags, apart from free-cell counts, which go straight to visible
 * bubbles. LateTick does the drawing: it syncs items that have components, then quest marks, chest
 * bubbles and worker life, and last hides or drops overlays nobody touched in that frame. Each
 * item view has one Overlay, whose parts are created on first need and then switched on and off.
 * Tap and Dump read the state the last tick left.
 */
#include "items/views/ItemStatusViews.hpp"

#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "app/time/TimeFormatterService.hpp"
#include "data/profile/WorkersDataModel.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/input/HitArea.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/view/SpriteAtlas.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/ItemModelInterfaces.hpp"
#include "field/MapItems/SimpleItemModels.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/view/MapView.hpp"
#include "items/components/BuildingComponents.hpp"
#include "items/components/DegradeComponents.hpp"
#include "items/components/HouseComponents.hpp"
#include "items/components/ItemComponentsService.hpp"
#include "items/workers/WorkerDataProvider.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

namespace Game::Items::Views {

// --- state bar -----------------------------------------------------------------------------------

void StateBar::Show(int statesCount, int currentState) {
    // A negative state leaves the bar exactly as it was, whether shown or hidden.
    if (currentState < 0) return;
    if (!built_) {
        // The segment count is settled by the first accepted call and kept for the bar's life,
        // with a minimum of two. DrawBar depends on this, since it adds segment sprites but has no
        // path that removes them.
        segments_.assign(static_cast<std::size_t>(2 + std::max(0, statesCount - 2)), Look::Normal);
        built_ = true;
    }
    std::fill(segments_.begin(), segments_.end(), Look::Normal);
    const int size = static_cast<int>(segments_.size());
    for (int i = 0; i < currentState; ++i) {
        // States are used up from the right end. With 4 states and current state 1, index 3
        // becomes Done, index 2 blinks, and 0 and 1 stay Normal.
        const int index = statesCount - 1 - i;
        if (index >= 0 && index < size) segments_[static_cast<std::size_t>(index)] = Look::Done;
    }
    const int current = size - 1 - currentState;
    if (current >= 0 && current < size) segments_[static_cast<std::size_t>(current)] = Look::Blink;
    visible_ = true;
}

// Segments go back to Normal but are kept, so the next Show reuses the same count.
void StateBar::Hide() {
    visible_ = false;
    std::fill(segments_.begin(), segments_.end(), Look::Normal);
}

// --- collect bubble ------------------------------------------------------------------------------

void CollectBubble::Show(const std::vector<std::string>& itemIds, int showItemAtIndex, int freeCells) {
    // With an empty list the icon stays empty, yet the bubble still becomes visible. SyncBubble
    // avoids that case by calling Show only for a non-empty list.
    icon_.clear();
    if (!itemIds.empty()) {
        // An index past either end falls back to the nearest item: index 5 in a list of 3 shows
        // item 2, and -1 shows item 0.
        const int index = std::clamp(showItemAtIndex, 0, static_cast<int>(itemIds.size()) - 1);
        icon_ = itemIds[static_cast<std::size_t>(index)];
    }
    SetFreeCells(freeCells);
    visible_ = true;
}

void CollectBubble::Hide() {
    visible_ = false;
    icon_.clear();
}

// --- quest marks ---------------------------------------------------------------------------------

QuestMark QuestMarkOf(QuestMarkKind kind, bool questReady, bool questActive, bool requiredForQuest) {
    // Characters look only at the ready and active flags, and ready wins when both are set. Quest
    // elements look only at the required flag, so callers may pass false for the flags their kind
    // ignores.
    switch (kind) {
        case QuestMarkKind::Character: return questReady ? QuestMark::Ready : questActive ? QuestMark::Available : QuestMark::None;
        case QuestMarkKind::QuestElement: return requiredForQuest ? QuestMark::Required : QuestMark::None;
        case QuestMarkKind::Other: break;
    }
    return QuestMark::None;
}

const char* QuestMarkName(QuestMark mark) {
    switch (mark) {
        case QuestMark::Available: return "available";
        case QuestMark::Ready: return "ready";
        case QuestMark::Required: return "required";
        case QuestMark::None: break;
    }
    return "none";
}

// --- special workers -----------------------------------------------------------------------------

bool SpecialWorkerMarkerShown(bool workable, bool haveFreeWorkers, bool freeSpecialWorker, bool dragHighlight) {
    // While a special worker is dragged, workable items are marked even if regular workers are
    // free. Otherwise the marker appears only when a special worker is the one left to send.
    if (dragHighlight) return workable;
    return workable && !haveFreeWorkers && freeSpecialWorker;
}

// Turns the remaining life into a text and two right-edge offsets that grow more negative as life
// runs out. With 150 of 600 seconds left, used is 0.75, so MainRight is -1.005 and PopupRight is
// -1.155. A full life stops at -0.03 in both. A maxTime of zero or less counts as fully used,
// which also avoids the division.
SpecialWorkerLife SpecialWorkerLifeOf(int leftTime, int maxTime) {
    SpecialWorkerLife life;
    // Only the text treats a negative time as zero; the offsets below use leftTime as given.
    life.Text = Core::Services::TimeFormatHelper::TimeFormat(std::chrono::seconds(std::max(0, leftTime)));
    const float used = maxTime > 0 ? 1.0f - static_cast<float>(leftTime) / static_cast<float>(maxTime) : 1.0f;
    life.MainRight = std::min(-0.03f, used * -1.34f);
    life.PopupRight = std::min(-0.03f, used * -1.54f);
    return life;
}

// --- the views over the map ----------------------------------------------------------------------

namespace {

// The component as `T` when it is one. `T` is a final class, so the component's exact type tells,
// without the walk over the class tree that a dynamic_cast makes for each of them every frame.
template <typename T>
T* As(Components::BaseComponentPresenter* component) {
    // An exact type comparison would miss derived classes, so T has to be final. For a base class
    // such as WorkableBaseComponentPresenter, Sync uses dynamic_cast instead.
    static_assert(std::is_final_v<T>);
    return component != nullptr && typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
}

// Sets how many digit sprites a timer creates and the longest text it can draw; characters past
// the eighth are dropped.
constexpr int TimerDigits = 8;  // hh:mm:ss
constexpr float BarWidth = 0.84f;
constexpr float BarHeight = 0.16f;
constexpr float BlinkDuration = 0.45f;
// The pop and wobble times here and below are in seconds of unscaled frame time, so they do not
// follow the game's time scale.
constexpr float BubblePop = 0.2f;
constexpr float MarkerPop = 2.0f;
constexpr float WobbleDuration = 0.15f;
constexpr float WobbleDelay = 2.4f;
constexpr float WobbleAngle = 14.0f;
const engine::Color BarNormal{0.45f, 0.82f, 0.35f, 1.0f};
const engine::Color BarBlink{1.0f, 0.86f, 0.25f, 1.0f};
const engine::Color CantCollect{1.0f, 0.55f, 0.5f, 1.0f};

// Ease-out curve from 0 to 1: fast at first, slowing toward the end. Halfway in time it has
// reached 0.875. Input outside 0 to 1 is clamped.
float OutCubic(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}

}  // namespace

// State and view parts for one item view. The ViewObject and SpriteRenderer pointers do not own
// anything: the parts live in the tree under root, and a null pointer means the part was not
// needed yet. When root dies the other part pointers are stale too, which is why root is checked
// with IsAlive before they are used.
struct ItemStatusViewsService::Overlay {
    engine::ViewObject* item = nullptr;
    engine::ViewObject* root = nullptr;
    std::string runtimeId;
    // The frame_ value of the last tick that synced this overlay. LateTick compares it to find
    // overlays whose item no longer asks for anything.
    std::uint64_t frame = 0;
    bool idle = false;  // hidden and nothing shown since

    StateBar bar;
    // The inputs the bar was last shown with, kept so that Sync calls Show again only when one of
    // them changes.
    int barStates = 0, barState = -1;
    engine::ViewObject* barRoot = nullptr;
    std::vector<engine::SpriteRenderer*> segments;

    CollectBubble bubble;
    std::string bubbleShownIcon;
    double bubbleShownAt = -1.0;
    float bubbleFirstScale = 1.0f;  // the scale it was first drawn at after it was shown
    engine::ViewObject* bubbleRoot = nullptr;
    engine::SpriteRenderer* bubbleBack = nullptr;
    engine::SpriteRenderer* bubbleIcon = nullptr;

    bool timer = false;
    bool sandClock = false;
    std::string timerText;
    // The whole seconds now drawn. -1 means no timer is shown and -2 means only the sand clock is;
    // real values are zero or more, so either one forces a redraw when a countdown starts.
    std::int64_t timerSeconds = -1;
    bool quick = false;            // a special worker's quick phase is shown fast-forward
    double quickSeconds = 0.0;     // the job's whole time the display starts from
    engine::ViewObject* timerRoot = nullptr;
    engine::SpriteRenderer* timerBack = nullptr;
    std::array<engine::SpriteRenderer*, TimerDigits> digits{};
    engine::SpriteRenderer* clock = nullptr;

    // Negative while no wait is shown, which Dump uses to leave the entry out.
    float wait = -1.0f;  // the share of a building's production wait that has passed
    engine::ViewObject* waitRoot = nullptr;
    engine::SpriteRenderer* waitFill = nullptr;
    bool ready = false;
    float readyPhase = 0.0f;
    engine::SpriteRenderer* readyMarker = nullptr;

    bool workable = false;
    bool marker = false;
    // Unscaled time at which the marker's grow-in started. RefreshMarkers sets it in the past when
    // the grow-in should be skipped.
    double markerShownAt = -1.0;
    engine::SpriteRenderer* workerMarker = nullptr;

    // The remaining life last drawn, or -1 while the life bar is hidden.
    int life = -1;
    SpecialWorkerLife lifeBars;
    engine::ViewObject* lifeRoot = nullptr;
    engine::SpriteRenderer* lifeFill = nullptr;

    bool freeSkip = false;
    engine::SpriteRenderer* freeSkipButton = nullptr;
    bool greyed = false;  // the item's picture, as last set here

    QuestMark questMark = QuestMark::None;
    engine::SpriteRenderer* questMarkSprite = nullptr;
};

ItemStatusViewsService::ItemStatusViewsService(Services services) : s_(services) {}

ItemStatusViewsService::~ItemStatusViewsService() { Dispose(); }

// A second call does nothing until Dispose has run, so the handlers are not connected twice.
void ItemStatusViewsService::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    // Read once here because the signal below reports only later changes.
    freeCells_ = s_.Field.FreeCellsCount();
    connections_.push_back(s_.SignalBus.Connect<Signals::Map::FreeCellsCountChangedSignal>(
        [this](const Signals::Map::FreeCellsCountChangedSignal& signal) {
            freeCells_ = signal.FreeCells;
            for (auto& [view, overlay] : overlays_)
                if (overlay->bubble.Visible()) overlay->bubble.SetFreeCells(freeCells_);
        }));
    connections_.push_back(s_.SignalBus.Connect<Signals::MapItems::ChestBubbleChangedSignal>(
        [this](const Signals::MapItems::ChestBubbleChangedSignal& signal) {
            if (signal.ItemIds.empty()) {
                // An empty list means the chest has nothing left to show, so its entry goes. An id
                // found in this map is also what makes Tap open a chest instead of collecting from
                // components.
                chestBubbles_.erase(signal.RuntimeId);
            } else {
                chestBubbles_[signal.RuntimeId] = signal.ItemIds;
            }
        }));
    connections_.push_back(s_.SignalBus.Connect<Signals::MapItems::ItemDragStartedSignal>(
        [this](const Signals::MapItems::ItemDragStartedSignal& signal) {
            // Drags of other items leave the markers alone. The end handler relies on this: an
            // empty id tells it that no special worker was being dragged.
            if (!s_.WorkerData.IsSpecialWorker(signal.ItemRuntimeId)) return;
            draggedSpecialWorker_ = signal.ItemRuntimeId;
            markersDirty_ = true;
        }));
    connections_.push_back(s_.SignalBus.Connect<Signals::MapItems::ItemDragEndedSignal>([this] {
        if (draggedSpecialWorker_.empty()) return;
        draggedSpecialWorker_.clear();
        markersDirty_ = true;
    }));
    // A quest's state or the items shown changed: the quest marks are worked out again.
    auto questsChanged = [this] { questMarksDirty_ = true; };
    connections_.push_back(s_.SignalBus.Connect<Signals::Quests::CharactersQuestUnlockedSignal>(questsChanged));
    connections_.push_back(s_.SignalBus.Connect<Signals::Quests::CharacterQuestCompletedSignal>(questsChanged));
    connections_.push_back(s_.SignalBus.Connect<Signals::Quests::CharacterQuestsReadyToCompleteSignal>(questsChanged));
    connections_.push_back(s_.SignalBus.Connect<Signals::Quests::QuestProgressUpdatedSignal>(questsChanged));
    connections_.push_back(s_.SignalBus.Connect<Signals::Map::AddMapItemToCollectionSignal>(questsChanged));
    connections_.push_back(s_.SignalBus.Connect<Signals::Map::RemoveMapItemFromCollectionSignal>(questsChanged));
    // The change event belongs to the concrete provider, not to the interface held in s_. With
    // another implementation the markers are still refreshed by special-worker drags and by newly
    // built overlays.
    if (auto* data = dynamic_cast<const Workers::WorkerDataProvider*>(&s_.WorkerData)) {
        auto& event = const_cast<Workers::WorkerDataProvider*>(data)->DataChangeEvent;
        workerDataSubscription_ = event.Subscribe([this] { markersDirty_ = true; });
    }
}

// Also run by the destructor, and it does nothing when Initialize was not called. It still reaches
// into WorkerData to unsubscribe, so the services must outlive this object.
void ItemStatusViewsService::Dispose() {
    if (!initialized_) return;
    initialized_ = false;
    // Dropped before the overlays because the free-cells handler walks overlays_.
    connections_.clear();
    if (auto* data = dynamic_cast<const Workers::WorkerDataProvider*>(&s_.WorkerData)) {
        const_cast<Workers::WorkerDataProvider*>(data)->DataChangeEvent.Unsubscribe(workerDataSubscription_);
    }
    // Frees the records only. They hold plain pointers, so no view object is destroyed by this.
    overlays_.clear();
}

// Gives null when no atlas is loaded.
std::shared_ptr<const engine::Sprite> ItemStatusViewsService::Sprite(const std::string& name) const {
    const auto& atlas = s_.Manager.Atlas();
    return atlas ? atlas->GetSprite(name) : nullptr;
}

// Finds or makes the overlay for a view, keyed by the view's address. Because pooled views keep
// their address while the item they show changes, the stored runtime id is compared as well. The
// returned reference stays good while the map grows, since the Overlay sits behind a unique_ptr,
// but it dangles once the slot is given a new Overlay.
ItemStatusViewsService::Overlay& ItemStatusViewsService::OverlayOf(engine::ViewObject& itemView, const std::string& runtimeId) {
    auto& slot = overlays_[&itemView];
    if (!slot || !engine::ViewObject::IsAlive(slot->root) || slot->item != &itemView) {
        slot = std::make_unique<Overlay>();
        slot->item = &itemView;
        slot->runtimeId = runtimeId;
        Build(*slot);
    } else if (slot->runtimeId != runtimeId) {
        // A pooled view now shows another item: start from nothing.
        auto* root = slot->root;
        // A new Overlay resets the cached values and part pointers together. Keeping the old one
        // would leave the previous item's timer, bubble or marker state on the new item.
        auto fresh = std::make_unique<Overlay>();
        fresh->item = &itemView;
        fresh->runtimeId = runtimeId;
        fresh->root = root;
        slot = std::move(fresh);
        // The old parts go with their root. The root pointer is dead from here until Build sets a
        // new one.
        root->Destroy();
        Build(*slot);
    }
    return *slot;
}

// The way in for items drawn outside the component pass: quest marks, chests and special workers.
// It stamps the frame and wakes an idle overlay, as LateTick and Sync do for items with
// components. Null means the item has no live view at the moment.
ItemStatusViewsService::Overlay* ItemStatusViewsService::ShownOverlay(const std::string& runtimeId) {
    auto* presenter = s_.Views.GetMapItem(runtimeId);
    if (presenter == nullptr || !engine::ViewObject::IsAlive(&presenter->Object())) return nullptr;
    Overlay& o = OverlayOf(presenter->Object(), runtimeId);
    o.frame = frame_;
    if (o.idle) {
        o.root->SetActive(true);
        o.idle = false;
    }
    return &o;
}

void ItemStatusViewsService::Build(Overlay& o) {
    // Most items show nothing for long: their parts are made when first shown.
    o.root = &o.item->CreateChild("StatusViews");
    // Neighbouring buildings wobble out of step.
    std::size_t hash = std::hash<std::string>{}(o.runtimeId);
    // One of ten steps from 0.0 to 0.9, taken from the id, so an item keeps the same offset
    // whenever its overlay is rebuilt. Sync uses it as a share of the wobble cycle.
    o.readyPhase = static_cast<float>(hash % 10) * 0.1f;
    // A new overlay starts with its marker off, so the markers have to be worked out again to
    // include it.
    markersDirty_ = true;
}

engine::SpriteRenderer& ItemStatusViewsService::AddSprite(engine::ViewObject& parent, const char* name, const char* sprite,
                                                          engine::Vector2 size, engine::Vector3 at, int order) {
    return engine::AddSpriteChild(parent, name, Sprite(sprite), size, at, order);
}

// The state bar and the building's wait sit under the item; the timer above it.
engine::ViewObject& ItemStatusViewsService::BarPart(Overlay& o) {
    if (o.barRoot) return *o.barRoot;
    o.barRoot = &o.root->CreateChild("StateBar");
    o.barRoot->SetLocalPosition({0.0f, -0.42f, 0.0f});
    // A dark slot behind the segments: a done state reads as an empty one.
    AddSprite(*o.barRoot, "Back", "Bar_Empty", {BarWidth + 0.06f, BarHeight + 0.06f}, {}, SortingOrder);
    o.barRoot->SetActive(false);
    return *o.barRoot;
}

engine::ViewObject& ItemStatusViewsService::WaitPart(Overlay& o) {
    if (o.waitRoot) return *o.waitRoot;
    o.waitRoot = &o.root->CreateChild("Wait");
    o.waitRoot->SetLocalPosition({0.0f, -0.42f, 0.0f});
    AddSprite(*o.waitRoot, "Back", "Bar_Empty", {BarWidth, BarHeight}, {}, SortingOrder);
    o.waitFill = &AddSprite(*o.waitRoot, "Fill", "Bar_Full", {BarWidth, BarHeight}, {-BarWidth * 0.5f, 0, 0}, SortingOrder + 1);
    // The pivot on the left edge, together with the position at minus half the bar width, pins the
    // left end. Changing only the width then makes the bar grow to the right.
    o.waitFill->pivot = {0.0f, 0.5f};
    o.waitRoot->SetActive(false);
    return *o.waitRoot;
}

engine::ViewObject& ItemStatusViewsService::LifePart(Overlay& o) {
    if (o.lifeRoot) return *o.lifeRoot;
    o.lifeRoot = &o.root->CreateChild("Life");
    o.lifeRoot->SetLocalPosition({0.0f, -0.42f, 0.0f});
    AddSprite(*o.lifeRoot, "Back", "Bar_Empty", {BarWidth, BarHeight}, {}, SortingOrder);
    o.lifeFill = &AddSprite(*o.lifeRoot, "Fill", "Segment", {BarWidth, BarHeight * 0.7f}, {-BarWidth * 0.5f, 0, 0}, SortingOrder + 1);
    // Left end pinned as in the wait bar, so SyncLife only has to change the width.
    o.lifeFill->pivot = {0.0f, 0.5f};
    o.lifeFill->color = {0.35f, 0.75f, 0.95f, 1.0f};
    o.lifeRoot->SetActive(false);
    return *o.lifeRoot;
}

engine::ViewObject& ItemStatusViewsService::TimerPart(Overlay& o) {
    if (o.timerRoot) return *o.timerRoot;
    o.timerRoot = &o.root->CreateChild("Timer");
    o.timerRoot->SetLocalPosition({0.0f, 0.5f, 0.0f});
    o.timerBack = &AddSprite(*o.timerRoot, "Back", "Timer_Back", {1.0f, 0.34f}, {}, SortingOrder + 2);
    for (int i = 0; i < TimerDigits; ++i) {
        // All digits start at the same spot with the same sprite; DrawTimer gives them their
        // places and characters.
        o.digits[static_cast<std::size_t>(i)] = &AddSprite(*o.timerRoot, "Digit", "Digit_0", {0.15f, 0.24f}, {}, SortingOrder + 3);
    }
    o.clock = &AddSprite(*o.timerRoot, "SandClock", "Sand_Clock", {0.3f, 0.3f}, {-0.5f, 0.0f, 0.0f}, SortingOrder + 4);
    o.timerRoot->SetActive(false);
    return *o.timerRoot;
}

engine::ViewObject& ItemStatusViewsService::BubblePart(Overlay& o) {
    if (o.bubbleRoot) return *o.bubbleRoot;
    o.bubbleRoot = &o.root->CreateChild("Bubble");
    // Only the resting place: SyncBubble sets the position again each time it draws, adding the
    // bob. A change here has to be made there too.
    o.bubbleRoot->SetLocalPosition({0.3f, 0.62f, 0.0f});
    // Tap accepts points up to 0.36 from the bubble's centre, which is half of this size. The two
    // numbers belong together.
    o.bubbleBack = &AddSprite(*o.bubbleRoot, "Back", "Bubble_Back", {0.72f, 0.72f}, {}, SortingOrder + 5);
    o.bubbleIcon = &AddSprite(*o.bubbleRoot, "Icon", "Segment", {0.46f, 0.46f}, {0.0f, 0.05f, 0.0f}, SortingOrder + 6);
    o.bubbleRoot->SetActive(false);
    return *o.bubbleRoot;
}

engine::ViewObject& ItemStatusViewsService::ReadyPart(Overlay& o) {
    if (!o.readyMarker) {
        o.readyMarker = &AddSprite(*o.root, "Ready", "Ready_Marker", {0.36f, 0.36f}, {0.3f, 0.32f, 0.0f}, SortingOrder + 1);
        o.readyMarker->Object().SetActive(false);
    }
    return o.readyMarker->Object();
}

// Right of the countdown, outside the item (where the item's own tap would take it).
engine::ViewObject& ItemStatusViewsService::FreeSkipPart(Overlay& o) {
    if (!o.freeSkipButton) {
        o.freeSkipButton = &AddSprite(*o.root, "FreeSkip", "Free_Skip", {0.44f, 0.36f}, {0.72f, 0.5f, 0.0f}, SortingOrder + 5);
        // The hit area matches the drawn size, and Tap asks it directly whether the point is
        // inside.
        auto& hit = o.freeSkipButton->Object().AddComponent<engine::HitArea>();
        hit.size = {0.44f, 0.36f};
        hit.sortingOrder = SortingOrder + 5;
        o.freeSkipButton->Object().SetActive(false);
    }
    return o.freeSkipButton->Object();
}

engine::SpriteRenderer& ItemStatusViewsService::QuestMarkPart(Overlay& o) {
    if (!o.questMarkSprite) {
        o.questMarkSprite = &AddSprite(*o.root, "QuestMark", "Quest_Available", {0.42f, 0.42f}, {0.3f, 0.36f, 0.0f}, SortingOrder + 1);
        o.questMarkSprite->Object().SetActive(false);
    }
    return *o.questMarkSprite;
}

void ItemStatusViewsService::SyncQuestMark(Overlay& o, QuestMark mark) {
    // Called each frame for marked items, so an unchanged mark must cost nothing.
    if (mark == o.questMark) return;
    o.questMark = mark;
    // Hiding a mark that was never drawn should not create its sprite.
    if (mark == QuestMark::None && !o.questMarkSprite) return;
    auto& sprite = QuestMarkPart(o);
    if (mark != QuestMark::None) {
        sprite.spriteAsset = Sprite(mark == QuestMark::Ready       ? "Quest_Ready"
                                    : mark == QuestMark::Available ? "Quest_Available"
                                                                   : "Quest_Required");
    }
    sprite.Object().SetActive(mark != QuestMark::None);
}

// Works out the marks of all items again and hides those that are gone. New or changed marks are
// only stored here; LateTick draws them right afterwards from questMarks_.
void ItemStatusViewsService::RefreshQuestMarks() {
    questMarksDirty_ = false;
    const auto& q = s_.QuestMarks;
    const auto* registry = dynamic_cast<const Map::View::MapItemsCollectionService*>(&s_.Views);
    std::unordered_map<std::string, QuestMark> marks;
    // Without the concrete collection or any of the three quest callbacks, marks stays empty and
    // the marks shown so far are hidden below.
    if (registry != nullptr && q.Ready && q.Active && q.Required) {
        for (const auto& [runtimeId, presenter] : registry->Items()) {
            const auto* model = presenter ? presenter->Model().get() : nullptr;
            if (model == nullptr) continue;
            QuestMarkKind kind = QuestMarkKind::Other;
            if (dynamic_cast<const Map::MapItems::CharacterItemModel*>(model) != nullptr) kind = QuestMarkKind::Character;
            else if (dynamic_cast<const Map::MapItems::QuestElementItemModel*>(model) != nullptr) kind = QuestMarkKind::QuestElement;
            if (kind == QuestMarkKind::Other) continue;
            const std::string& id = model->DesignId();
            const QuestMark mark = kind == QuestMarkKind::Character ? QuestMarkOf(kind, q.Ready(id), q.Active(id), false)
                                                                    : QuestMarkOf(kind, false, false, q.Required(id));
            if (mark != QuestMark::None) marks.emplace(runtimeId, mark);
        }
    }
    // Marks that went: hidden on the views that still show them.
    for (const auto& [runtimeId, mark] : questMarks_) {
        // LateTick visits only ids that are in questMarks_, so a mark dropped from the map has to
        // be hidden here or it would stay on screen.
        if (marks.contains(runtimeId)) continue;
        auto* presenter = s_.Views.GetMapItem(runtimeId);
        if (presenter == nullptr || !engine::ViewObject::IsAlive(&presenter->Object())) continue;
        // Looked up with find, not OverlayOf, so that hiding does not build an overlay. The id
        // check skips a pooled view that still carries another item's overlay.
        const auto it = overlays_.find(&presenter->Object());
        if (it != overlays_.end() && it->second->runtimeId == runtimeId) SyncQuestMark(*it->second, QuestMark::None);
    }
    // Replaced last, because the loop above needs the old marks for comparison.
    questMarks_ = std::move(marks);
}

engine::ViewObject& ItemStatusViewsService::MarkerPart(Overlay& o) {
    if (!o.workerMarker) {
        o.workerMarker = &AddSprite(*o.root, "WorkerMarker", "Worker_Marker", {0.38f, 0.38f}, {-0.3f, 0.3f, 0.0f}, SortingOrder + 1);
        o.workerMarker->Object().SetActive(false);
    }
    return o.workerMarker->Object();
}

// Runs the whole update for one frame. The passes that stamp overlays must come before the final
// loop, which takes an overlay without this frame's stamp as possibly unused.
void ItemStatusViewsService::LateTick() {
    ++frame_;
    const double time = s_.Frames.Time().unscaledTime;
    const Core::DateTime now = s_.Time.CurrentTime();
    // Read before the component pass, which can set the flag itself by building overlays. If it
    // was clear, those new overlays wait for the next tick; if it was set, RefreshMarkers runs
    // after the pass and covers them too.
    const bool refreshMarkers = markersDirty_;
    s_.Components.ForEach([&](const std::string& runtimeId,
                              const std::vector<std::unique_ptr<Components::BaseComponentPresenter>>& components) {
        if (components.empty()) return;
        auto* presenter = s_.Views.GetMapItem(runtimeId);
        if (presenter == nullptr || !engine::ViewObject::IsAlive(&presenter->Object())) return;
        Overlay& o = OverlayOf(presenter->Object(), runtimeId);
        o.frame = frame_;
        Sync(o, time, now);
    });
    // Only updates the marker state. Sync has already run for this frame, so the sprites follow on
    // the next tick.
    if (refreshMarkers) RefreshMarkers();
    // Characters and quest elements carry no components: their marks come from the quests.
    if (questMarksDirty_) RefreshQuestMarks();
    for (const auto& [runtimeId, mark] : questMarks_)
        if (Overlay* o = ShownOverlay(runtimeId)) SyncQuestMark(*o, mark);
    // Chests carry no components: their bubbles come from their presenters.
    for (const auto& [runtimeId, contents] : chestBubbles_)
        if (Overlay* o = ShownOverlay(runtimeId)) SyncBubble(*o, &contents, 0, time);
    // Special worker items carry no components: their life bars come from the workers' records.
    if (s_.Workers != nullptr) {
        // Asked each frame, but SyncLife returns early while the remaining time stays the same.
        for (const auto& worker : s_.Workers->SpecialWorkers())
            if (Overlay* o = ShownOverlay(worker.RuntimeId)) SyncLife(*o, s_.WorkerData.GetSpecialWorkerLeftTime(worker.RuntimeId));
    }
    for (auto it = overlays_.begin(); it != overlays_.end();) {
        Overlay& o = *it->second;
        if (!engine::ViewObject::IsAlive(o.root)) {
            // Its item's view is gone (not pooled): so are these views.
            it = overlays_.erase(it);
            continue;
        }
        ++it;
        // Synced in this tick, so it is in use. The checks below are for overlays that no pass
        // asked for.
        if (o.frame == frame_) continue;
        // An inactive item is most likely waiting in the pool. Its overlay is hidden and kept, and
        // OverlayOf decides on reuse by the runtime id.
        if (o.runtimeId.empty() || !o.item->ActiveInHierarchy()) {
            if (!o.idle) o.root->SetActive(false);
            o.idle = true;
            continue;
        }
        auto* presenter = s_.Views.GetMapItem(o.runtimeId);
        // The view is active but the item is gone or is now shown by another view, so its old
        // status parts must not stay visible.
        if (presenter == nullptr || &presenter->Object() != o.item) {
            if (!o.idle) o.root->SetActive(false);
            o.idle = true;
        }
    }
}

// Brings the bubble in line with the given items; null or an empty list hides it. An item should
// be fed from one source only: if both Sync and the chest pass handled the same overlay, Sync
// would hide the bubble and the chest pass would restart its pop each frame.
void ItemStatusViewsService::SyncBubble(Overlay& o, const std::vector<std::string>* bubble, int bubbleIndex, double time) {
    if (bubble != nullptr && !bubble->empty()) {
        // Clamped in the same way as CollectBubble::Show, so the comparison below is against the
        // icon that Show would really pick.
        const std::string& icon = (*bubble)[static_cast<std::size_t>(std::clamp<int>(bubbleIndex, 0, static_cast<int>(bubble->size()) - 1))];
        // Only a new icon or a hidden bubble restarts the pop. Contents that change behind the
        // same icon do not make it jump.
        if (!o.bubble.Visible() || icon != o.bubbleShownIcon) {
            o.bubble.Show(*bubble, bubbleIndex, freeCells_);
            o.bubbleShownIcon = o.bubble.Icon();
            o.bubbleShownAt = time;
            // A negative value means not drawn yet; the first drawing below replaces it with the
            // real scale, which Dump reports.
            o.bubbleFirstScale = -1.0f;
            BubblePart(o);
            auto sprite = Sprite("Icon_" + o.bubble.Icon());
            o.bubbleIcon->spriteAsset = sprite;
            // With no matching sprite the icon is switched off and the bubble's back stays
            // visible.
            o.bubbleIcon->SetEnabled(sprite != nullptr);
        }
    } else if (o.bubble.Visible()) {
        o.bubble.Hide();
        o.bubbleShownIcon.clear();
    }
    if (o.bubble.Visible() || o.bubbleRoot) BubblePart(o).SetActive(o.bubble.Visible());
    if (o.bubble.Visible()) {
        const engine::Color tint = o.bubble.CantCollect() ? CantCollect : engine::Color::White();
        o.bubbleBack->color = tint;
        const float pop = static_cast<float>(time - o.bubbleShownAt);
        // Grows from 0.2 to full size in 0.2 seconds. After 0.1 seconds OutCubic gives 0.875, so
        // the scale is 0.9.
        const float scale = pop < BubblePop ? 0.2f + 0.8f * OutCubic(pop / BubblePop) : 1.0f;
        // The idle bob: up and back over a second and a half.
        const float bob = pop < BubblePop ? 0.0f : 0.05f * std::sin(static_cast<float>(time - o.bubbleShownAt) * 4.2f);
        o.bubbleRoot->SetLocalScale({scale, scale, 1.0f});
        if (o.bubbleFirstScale < 0.0f) o.bubbleFirstScale = scale;
        o.bubbleRoot->SetLocalPosition({0.3f, 0.62f + bob, 0.0f});
    }

}

// Gathers what the item's components want shown, then updates each part once. Collecting first
// lets several components share a part, such as the sand clock, without switching it on and off in
// between.
void ItemStatusViewsService::Sync(Overlay& o, double time, Core::DateTime now) {
    if (o.idle) {
        o.root->SetActive(true);
        o.idle = false;
    }
    bool barShown = false, bubbleShown = false, timerShown = false, clockShown = false, waitShown = false, ready = false;
    bool freeSkip = false, unbuilt = false;
    int barStates = 0, barState = -1;
    // Points into the component's own list without copying, so it is only good within this call.
    // If several components offer a bubble, the last one in order wins.
    const std::vector<std::string>* bubble = nullptr;
    int bubbleIndex = 0;
    Core::DateTime timerEnd;
    float wait = -1.0f;
    for (const auto& component : s_.Components.Of(o.runtimeId)) {
        auto* c = component.get();
        // Tested apart from the chain below, because a component can be workable and also be one
        // of the types handled there.
        if (auto* w = dynamic_cast<Components::WorkableBaseComponentPresenter*>(c)) {
            if (w->TimerShown()) {
                timerShown = true;
                timerEnd = w->TimerEnd();
            }
            clockShown = clockShown || w->SandClockShown();
            freeSkip = freeSkip || w->FreeSkipShown();
        }
        if (auto* build = As<Components::BuildComponentPresenter>(c)) unbuilt = build->DrawnUnbuilt();
        if (auto* degrade = As<Components::DegradeComponentPresenter>(c)) {
            if (degrade->StateBarShown()) {
                if (const auto* model = dynamic_cast<const Map::MapItems::IDegradeItemModel*>(degrade->Model().get())) {
                    barShown = true;
                    barStates = model->StateCount();
                    barState = model->CurrentStateIndex();
                }
            }
            if (!degrade->Bubble().empty()) {
                bubble = &degrade->Bubble();
                bubbleIndex = degrade->BubbleIconIndex();
            }
        } else if (auto* destroy = As<Components::DestroyComponentPresenter>(c)) {
            if (!destroy->Bubble().empty()) {
                bubble = &destroy->Bubble();
                bubbleIndex = destroy->BubbleIconIndex();
            }
        } else if (auto* house = As<Components::HouseGenerationComponentPresenter>(c)) {
            if (!house->Bubble().empty()) {
                bubble = &house->Bubble();
                bubbleIndex = 0;
            }
        } else if (auto* generation = As<Components::ItemsGenerationComponentPresenter>(c)) {
            ready = generation->ReadyIndicatorShown();
            if (generation->Waiting()) {
                const auto* building = dynamic_cast<const Map::MapItems::BuildingItemModel*>(generation->Model().get());
                const int total = building != nullptr ? building->GenerationTimeAmount() : 0;
                const double left =
                    std::chrono::duration<double>(generation->WaitEnd() - now).count();
                waitShown = true;
                // The share of the wait that has passed: with 60 seconds in total and 15 left it
                // is 0.75. A total of zero, or a model that is not a building, shows a full bar.
                wait = total > 0 ? static_cast<float>(std::clamp(1.0 - left / total, 0.0, 1.0)) : 1.0f;
            }
        }
    }
    bubbleShown = bubble != nullptr;

    // State bar.
    if (barShown && (!o.bar.Visible() || barStates != o.barStates || barState != o.barState)) {
        o.bar.Show(barStates, barState);
        o.barStates = barStates;
        o.barState = barState;
    } else if (!barShown && o.bar.Visible()) {
        o.bar.Hide();
        o.barState = -1;
    }
    // This pattern repeats for the other parts: the getter is called when the part is wanted or
    // already exists, so an existing part gets hidden and an unwanted one is not created.
    if (o.bar.Visible() || o.barRoot) BarPart(o).SetActive(o.bar.Visible());
    if (o.bar.Visible()) DrawBar(o, time);

    SyncBubble(o, bubbleShown ? bubble : nullptr, bubbleIndex, time);

    // Work countdown and its sand clock.
    o.timer = timerShown;
    // A countdown brings the sand clock with it, while the clock can also appear alone.
    o.sandClock = clockShown || timerShown;
    const bool timerRoot = timerShown || clockShown;
    if (timerRoot || o.timerRoot) TimerPart(o).SetActive(timerRoot);
    if (timerRoot) {
        if (timerShown) {
            DrawTimer(o, now, ShownTimerEnd(o, now, timerEnd, time));
        } else if (o.timerSeconds != -2) {
            for (auto* digit : o.digits) digit->SetEnabled(false);
            o.timerBack->SetEnabled(false);
            o.timerText.clear();
            o.timerSeconds = -2;
        }
        o.clock->SetEnabled(true);
        // The clock turns half a turn, then rests.
        const float phase = static_cast<float>(std::fmod(time, 1.2));
        // Each 1.2 second cycle turns for the first 0.6 seconds and rests at 180 degrees for the
        // remainder. At 0.3 seconds the eased angle is 157.5.
        o.clock->Object().SetLocalRotation(phase < 0.6f ? 180.0f * OutCubic(phase / 0.6f) : 180.0f);
    } else {
        o.timerSeconds = -1;
        o.timerText.clear();
    }
    // The free-skip button, right of the countdown's plate.
    o.freeSkip = freeSkip && timerShown;
    if (o.freeSkip || o.freeSkipButton) FreeSkipPart(o).SetActive(o.freeSkip);
    if (o.freeSkip) {
        // The plate's centre is at -0.1. With five characters it is 1.13 wide, so its right edge
        // is at 0.465 and the button's centre at 0.725. Half the button is 0.22, which leaves a
        // gap of 0.04.
        const float right = -0.1f + o.timerBack->size.x * 0.5f;
        o.freeSkipButton->Object().SetLocalPosition({right + 0.26f, 0.5f, 0.0f});
    }

    // A building still to be built stands greyed.
    if (unbuilt != o.greyed) {
        o.greyed = unbuilt;
        if (auto* presenter = o.item->GetComponent<Map::MapItems::MapItemPresenter>()) presenter->SetGraphicsGrayscale(unbuilt);
    }

    // A building's production wait and its ready indicator.
    o.wait = waitShown ? wait : -1.0f;
    if (waitShown || o.waitRoot) WaitPart(o).SetActive(waitShown);
    if (waitShown) {
        o.waitFill->size = {BarWidth * wait, BarHeight};
        // At zero the fill is switched off instead of being drawn with no width.
        o.waitFill->SetEnabled(wait > 0.0f);
    }
    o.ready = ready;
    if (ready || o.readyMarker) ReadyPart(o).SetActive(ready);
    if (ready) {
        auto& readyObject = o.readyMarker->Object();
        const float cycle = WobbleDuration * 3.0f + WobbleDelay;
        // The phase shifts the start by a share of the 2.85 second cycle: 0.3 means 0.855 seconds.
        // Modulo in double keeps the result exact enough after a long run.
        const float t = static_cast<float>(std::fmod(time + o.readyPhase * cycle, static_cast<double>(cycle)));
        float angle = 0.0f;
        // Three equal strokes of 0.15 seconds: 0 to 14 degrees, 14 to -14, and -14 back to 0. The
        // remaining 2.4 seconds stay at 0.
        if (t < WobbleDuration) angle = WobbleAngle * (t / WobbleDuration);
        else if (t < 2.0f * WobbleDuration) angle = WobbleAngle * (1.0f - 2.0f * (t - WobbleDuration) / WobbleDuration);
        else if (t < 3.0f * WobbleDuration) angle = -WobbleAngle * (1.0f - (t - 2.0f * WobbleDuration) / WobbleDuration);
        // During the long rest the angle does not change, so the object is left untouched.
        if (readyObject.LocalRotation() != angle) readyObject.SetLocalRotation(angle);
    }

    // The special-worker marker (worked out when the worker data or a drag changes).
    if (o.marker || o.workerMarker) MarkerPart(o).SetActive(o.marker);
    if (o.marker) {
        auto& markerObject = o.workerMarker->Object();
        float scale = 1.0f;
        const float shown = static_cast<float>(time - o.markerShownAt);
        if (!draggedSpecialWorker_.empty()) {
            // While a special worker is dragged, the markers pulse between 1.0 and 1.2 about once
            // a second, in step with each other. This takes the place of the grow-in.
            scale = 1.0f + 0.2f * std::fabs(std::sin(static_cast<float>(time) * 3.14159f));
        } else if (shown < MarkerPop) {
            scale = 0.2f + 0.8f * OutCubic(shown / MarkerPop);
        }
        markerObject.SetLocalScale({scale, scale, 1.0f});
    }
}

void ItemStatusViewsService::SyncLife(Overlay& o, int leftTime) {
    // A negative remaining time means no life to show, and without a configured life time there is
    // nothing to measure against.
    const bool shown = leftTime >= 0 && s_.SpecialWorkerLifeTime > 0;
    if (shown || o.lifeRoot) LifePart(o).SetActive(shown);
    if (!shown) {
        // Forgetting the value forces a redraw when the bar comes back with the same remaining
        // time.
        o.life = -1;
        return;
    }
    if (leftTime == o.life) return;
    o.life = leftTime;
    o.lifeBars = SpecialWorkerLifeOf(leftTime, s_.SpecialWorkerLifeTime);
    // The bar's right edge moves in by the offset's share of its whole travel.
    const float share = std::clamp(1.0f - (o.lifeBars.MainRight + 0.03f) / -1.31f, 0.0f, 1.0f);
    // 1.31 is the travel of MainRight from -0.03 to -1.34. With MainRight at -1.005 the share is
    // about 0.256, so the fill is about 0.215 of the 0.84 width.
    o.lifeFill->size.x = BarWidth * share;
    o.lifeFill->SetEnabled(share > 0.0f);
}

// Creates the missing segment sprites and colours all of them. It needs barRoot and at least two
// looks; Sync ensures both by calling it only for a visible bar, after BarPart.
void ItemStatusViewsService::DrawBar(Overlay& o, double time) {
    const auto& looks = o.bar.Segments();
    if (o.segments.size() != looks.size()) {
        for (std::size_t i = o.segments.size(); i < looks.size(); ++i) {
            auto& object = o.barRoot->CreateChild("Segment");
            auto& renderer = object.AddComponent<engine::SpriteRenderer>();
            renderer.spriteAsset = Sprite("Segment");
            renderer.sortingOrder = SortingOrder + 1;
            o.segments.push_back(&renderer);
        }
        const float gap = 0.03f;
        // The gaps come off first and the remainder is split evenly. Three segments are 0.26 wide
        // each, with centres at -0.29, 0 and 0.29.
        const float width = (BarWidth - gap * static_cast<float>(looks.size() - 1)) / static_cast<float>(looks.size());
        for (std::size_t i = 0; i < o.segments.size(); ++i) {
            auto* segment = o.segments[i];
            segment->size = {width, BarHeight};
            segment->Object().SetLocalPosition(
                {-BarWidth * 0.5f + width * 0.5f + (width + gap) * static_cast<float>(i), 0.0f, 0.0f});
        }
    }
    // Swings between the two colours, taking BlinkDuration for one way, so a full blink lasts 0.9
    // seconds.
    const float blink = 0.5f + 0.5f * std::sin(static_cast<float>(time) * 3.14159f / BlinkDuration);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        engine::Color color = BarNormal;
        // Fully transparent, so that the dark slot behind shows through.
        if (looks[i] == StateBar::Look::Done) color = BarNormal.WithAlpha(0.0f);
        if (looks[i] == StateBar::Look::Blink) {
            color = {BarNormal.r + (BarBlink.r - BarNormal.r) * blink, BarNormal.g + (BarBlink.g - BarNormal.g) * blink,
                     BarNormal.b + (BarBlink.b - BarNormal.b) * blink, 1.0f};
        }
        o.segments[i]->color = color;
    }
}

// Returns the end time the countdown should display. That is the real end, except in a special
// worker's quick phase, when a later one is made up so that the shown time runs down fast and
// meets the real remaining time as the phase ends.
Core::DateTime ItemStatusViewsService::ShownTimerEnd(Overlay& o, Core::DateTime now, Core::DateTime end, double time) {
    const bool special = s_.QuickBuildTime > 0 && s_.WorkerData.IsSpecialWorkInProgress(o.runtimeId);
    const Core::DateTime quickEnd = special ? s_.WorkerData.GetSkipEndTime(o.runtimeId) : now;
    // Also covers the moment the quick phase is over but the special work goes on: the scale is
    // reset and the real end is used from then on.
    if (!special || quickEnd <= now) {
        if (o.quick && o.timerRoot) o.timerRoot->SetLocalScale({1.0f, 1.0f, 1.0f});
        o.quick = false;
        return end;
    }
    // What is still left once the quick phase ends, and so the value the fast countdown has to
    // land on.
    const double after = std::max(0.0, std::chrono::duration<double>(end - quickEnd).count());
    // Worked out once when the phase starts and kept, so the starting value does not move while
    // the countdown runs.
    if (!o.quick) {
        // The job's whole time: the item's work time at its current state.
        int state = 0;
        for (const auto& component : s_.Components.Of(o.runtimeId)) {
            if (const auto* degrade = dynamic_cast<const Map::MapItems::IDegradeItemModel*>(component->Model().get())) {
                state = degrade->CurrentStateIndex();
                break;
            }
        }
        const double whole = std::chrono::duration<double>(s_.WorkerData.GetTotalWorkTime(o.runtimeId, state)).count();
        // At least the time left afterwards, so the display cannot count upward.
        o.quickSeconds = std::max(whole, after);
        o.quick = true;
    }
    const double quickLeft = std::chrono::duration<double>(quickEnd - now).count();
    // With 600 seconds for the whole job, 120 left afterwards and half the quick time to go, it
    // shows 120 + 480 * 0.5 = 360 seconds. At the end of the phase it shows 120.
    const double shown = after + (o.quickSeconds - after) * std::clamp(quickLeft / s_.QuickBuildTime, 0.0, 1.0);
    // The countdown pulses while it runs fast.
    if (o.timerRoot) {
        const float pulse = 1.0f + 0.15f * std::fabs(std::sin(static_cast<float>(time) * 3.14159f * 2.0f));
        o.timerRoot->SetLocalScale({pulse, pulse, 1.0f});
    }
    // DrawTimer subtracts now again, so it gets exactly the shown duration.
    return now + std::chrono::duration_cast<Core::TimeSpan>(std::chrono::duration<double>(shown));
}

void ItemStatusViewsService::DrawTimer(Overlay& o, Core::DateTime now, Core::DateTime end) {
    // Whole seconds, cut toward zero: the text changes at most once a second.
    const std::int64_t seconds = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(end - now).count());
    // Runs every frame, but the text, sprites and layout are redone only when the whole second
    // changes. An end already past counts as 0.
    if (seconds == o.timerSeconds) return;
    o.timerSeconds = seconds;
    o.timerText = Core::Services::TimeFormatHelper::TimeFormat(std::chrono::seconds(seconds));
    const std::size_t count = std::min<std::size_t>(o.timerText.size(), TimerDigits);
    const float width = 0.13f;
    // Centres the row and moves it 0.08 to the right to make room for the clock. Five characters
    // start at -0.18 and end at 0.34.
    const float start = -width * static_cast<float>(count - 1) * 0.5f + 0.08f;
    for (std::size_t i = 0; i < o.digits.size(); ++i) {
        auto* digit = o.digits[i];
        const bool used = i < count;
        // Digits beyond the text are switched off, since the text can get shorter as the time runs
        // down.
        digit->SetEnabled(used);
        if (!used) continue;
        const char c = o.timerText[i];
        digit->spriteAsset = Sprite(c == ':' ? std::string("Digit_Colon") : std::string("Digit_") + c);
        digit->size = {0.15f, 0.24f};
        digit->Object().SetLocalPosition({start + width * static_cast<float>(i), 0.0f, 0.0f});
    }
    // Needed after a spell with the sand clock alone, which switches the plate off.
    o.timerBack->SetEnabled(true);
    // The plate holds the digits and the clock at their left.
    o.timerBack->size = {width * static_cast<float>(count) + 0.48f, 0.34f};
    o.timerBack->Object().SetLocalPosition({-0.1f, 0.0f, 0.0f});
    o.clock->Object().SetLocalPosition({-(width * static_cast<float>(count)) * 0.5f - 0.14f, 0.0f, 0.0f});
}

// Decides for each overlay whether the special-worker marker is on. The worker questions are asked
// once for all items, because they do not depend on the item.
void ItemStatusViewsService::RefreshMarkers() {
    markersDirty_ = false;
    const bool haveFree = s_.WorkerData.HaveFreeWorkers();
    const bool drag = !draggedSpecialWorker_.empty();
    // Looked up once: no special worker needs asking while a regular one is free and none is dragged.
    const bool freeSpecial = !haveFree && !drag ? !s_.WorkerData.GetFreeSpecialWorker().empty() : false;
    const double time = s_.Frames.Time().unscaledTime;
    for (auto& [view, overlay] : overlays_) {
        Overlay& o = *overlay;
        if (!engine::ViewObject::IsAlive(o.root)) continue;
        bool workable = false;
        for (const auto& component : s_.Components.Of(o.runtimeId)) {
            if (const auto* model = dynamic_cast<const Map::MapItems::IWorkableItemModel*>(component->Model().get())) {
                // Also an item already worked on: a special worker takes over what is left.
                workable = workable || model->Workable();
                // The first component whose model is workable settles it; the others are not
                // asked.
                break;
            }
        }
        o.workable = workable;
        const bool shown = SpecialWorkerMarkerShown(workable, haveFree, freeSpecial, drag);
        // The start time is set only when the marker turns on, so refreshing a marker already on
        // does not restart its grow-in. During a drag it lies further back than MarkerPop, so no
        // grow-in begins when the drag ends.
        if (shown && !o.marker) o.markerShownAt = drag ? -MarkerPop - 1.0 : time;
        o.marker = shown;
    }
}

// Free-skip buttons are tried before bubbles, so they win where the two overlap. False means the
// tap was not taken here, or the press itself reported false.
bool ItemStatusViewsService::Tap(engine::Vector2 world) {
    // A free-skip button ends its item's work at once.
    for (auto& [view, overlay] : overlays_) {
        Overlay& o = *overlay;
        // An idle overlay keeps its last freeSkip value, so the button must also be active in the
        // tree to count.
        if (!o.freeSkip || !engine::ViewObject::IsAlive(o.root) || !o.freeSkipButton->Object().ActiveInHierarchy()) continue;
        const auto* hit = o.freeSkipButton->Object().GetComponent<engine::HitArea>();
        if (hit == nullptr || !hit->ContainsWorldPoint(world)) continue;
        // A copy, so the id stays good even if the call leads to the overlay being replaced.
        const std::string id = o.runtimeId;
        return s_.Components.PressFreeSkip(id);
    }
    for (auto& [view, overlay] : overlays_) {
        Overlay& o = *overlay;
        if (!o.bubble.Visible() || !engine::ViewObject::IsAlive(o.bubbleRoot) || !o.bubbleRoot->ActiveInHierarchy()) continue;
        const engine::Vector3 p = o.bubbleRoot->Position();
        if (std::fabs(world.x - p.x) > 0.36f || std::fabs(world.y - p.y) > 0.36f) continue;
        // Taken only when the bubble lies outside its own item (there the item's tap collects).
        const engine::Vector3 item = o.item->Position();
        // The bubble sits 0.3 right of and 0.62 above the item's centre, so they overlap. A tap at
        // (0.3, 0.8) from the item is the bubble's, while one at (0.3, 0.4) is left to the item.
        if (std::fabs(world.x - item.x) < 0.46f && std::fabs(world.y - item.y) < 0.46f) return false;
        const std::string id = o.runtimeId;
        if (chestBubbles_.contains(id)) {
            // A chest's bubble hands out what the chest still holds, as a tap on the chest does.
            auto* chest = dynamic_cast<Map::MapItems::MapItemPresenter*>(s_.Views.GetMapItem(id));
            if (chest == nullptr) return false;
            chest->OpenChest();
            return true;
        }
        return s_.Components.PressCollect(id);
    }
    return false;
}

// Describes the visible status parts as JSON keyed by runtime id, from the state of the last tick,
// without changing anything. Items with nothing to show are left out.
nlohmann::ordered_json ItemStatusViewsService::Dump() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [view, overlay] : overlays_) {
        const Overlay& o = *overlay;
        // Idle overlays still hold their last values, which no longer match the screen.
        if (o.idle || o.runtimeId.empty() || !engine::ViewObject::IsAlive(o.root)) continue;
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        if (o.bar.Visible()) {
            nlohmann::ordered_json segments = nlohmann::ordered_json::array();
            for (const auto look : o.bar.Segments())
                segments.push_back(look == StateBar::Look::Done ? "done" : look == StateBar::Look::Blink ? "blink" : "normal");
            entry["stateBar"] = std::move(segments);
        }
        if (o.bubble.Visible()) {
            entry["bubble"] = {{"icon", o.bubble.Icon()}, {"tint", o.bubble.CantCollect() ? "cantCollect" : "normal"},
                               {"scale", o.bubbleRoot->LocalScale().x}, {"grewFrom", o.bubbleFirstScale}};
        }
        if (o.timer) entry["timer"] = o.timerText;
        if (o.freeSkip) entry["freeSkip"] = true;
        if (o.questMark != QuestMark::None) entry["questMark"] = QuestMarkName(o.questMark);
        if (o.sandClock) entry["sandClock"] = true;
        if (o.wait >= 0.0f) entry["wait"] = o.wait;
        if (o.ready) entry["readyIndicator"] = true;
        if (o.marker) entry["specialWorkerMarker"] = true;
        // Relies on -1 for a hidden life bar; a remaining time of 0 is still reported.
        if (o.life >= 0) {
            entry["specialWorkerLife"] = {{"text", o.lifeBars.Text}, {"mainRight", o.lifeBars.MainRight},
                                          {"popupRight", o.lifeBars.PopupRight}};
        }
        if (entry.empty()) continue;
        // Where it is on screen comes with the item in the field section.
        out[o.runtimeId] = std::move(entry);
    }
    return out;
}

}  // namespace Game::Items::Views
