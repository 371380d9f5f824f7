#pragma once
// The small views drawn over map items from what their components show: the segmented state bar
// of an obstacle or mine, the collect bubble of a batch waiting to be picked up (tinted when the
// field has no free cell), the countdown of a worker's work with its sand clock, the production
// wait and ready indicator of a building, the marker that a special worker could work on an item
// (and, while a special worker is dragged, where it may be dropped), the life bar of a special
// worker item, the free-skip button of a timer within its free time, and the quest marks: a
// character with a quest ready to complete, or else with an active quest, and a quest element
// that an active character quest needs. A building still to be built is greyed.
//
// The views hang under the item's own view (so they move, lift and pool with it) and are brought
// in line with the components every frame; their animations are worked out from the frame time,
// so an idle map allocates nothing. A tap on a bubble collects like a tap on its item.

#include "app/time/DateTime.hpp"
#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/view/Color.hpp"
#include "field/view/FieldDrones.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class FrameLoop;
class SignalBus;
class Sprite;
class SpriteAtlas;
class SpriteRenderer;
class ViewObject;
}  // namespace engine
namespace Core::Services {
class ITimeProvider;
}
namespace Game::Map {
class IFieldDataProvider;
namespace View {
class IMapItemsCollectionService;
class MapItemsManager;
}  // namespace View
}  // namespace Game::Map
namespace Game::Workers {
class IWorkerDataProvider;
}
namespace Models::Workers {
class IWorkersModel;
}
namespace Game::Items::Components {
class ItemComponentsService;
}

namespace Game::Items::Views {

// The segmented state bar: the first Show builds its segments for good (both ends and
// statesCount - 2 middles); each Show then makes the done states transparent, counted from the
// right, and blinks the current one. State 0 is the right end: the bar empties right to left.
class StateBar {
public:
    enum class Look { Normal, Done, Blink };

    // Nothing with currentState < 0.
    void Show(int statesCount, int currentState);
    void Hide();

    bool Visible() const { return visible_; }
    const std::vector<Look>& Segments() const { return segments_; }

private:
    std::vector<Look> segments_;
    bool built_ = false;
    bool visible_ = false;
};

// The collect bubble: the icon of one entry of the batch (none for an empty batch), tinted when
// no cell is free.
class CollectBubble {
public:
    void Show(const std::vector<std::string>& itemIds, int showItemAtIndex, int freeCells);
    void Hide();
    void SetFreeCells(int freeCells) { cantCollect_ = freeCells <= 0; }

    bool Visible() const { return visible_; }
    const std::string& Icon() const { return icon_; }
    bool CantCollect() const { return cantCollect_; }

private:
    std::string icon_;
    bool visible_ = false;
    bool cantCollect_ = false;
};

// A special worker could work on the item: it is workable, no regular worker is free and a special
// one is. While a special worker is dragged every workable item shows the marker.
bool SpecialWorkerMarkerShown(bool workable, bool haveFreeWorkers, bool freeSpecialWorker, bool dragHighlight);

// The quest mark an item shows: a character its quests' state (ready before active), a quest
// element whether an active character quest needs it on the field; other items none.
enum class QuestMark { None, Available, Ready, Required };
enum class QuestMarkKind { Other, Character, QuestElement };
QuestMark QuestMarkOf(QuestMarkKind kind, bool questReady, bool questActive, bool requiredForQuest);
const char* QuestMarkName(QuestMark mark);

// A special worker item's life: the countdown text and the right offsets of its two bars (-0.03 at
// a full life, shrinking from the right as life is used).
struct SpecialWorkerLife {
    std::string Text;
    float MainRight = -0.03f;
    float PopupRight = -0.03f;
};
SpecialWorkerLife SpecialWorkerLifeOf(int leftTime, int maxTime);

class ItemStatusViewsService final : public Map::View::IMapHoverPicker,
                                     public engine::di::IInitializable,
                                     public engine::di::ILateTickable,
                                     public engine::di::IDisposable {
public:
    // Over the items and the clouds of locked land next to them, under the lock markers.
    static constexpr int SortingOrder = 41;

    struct Services {
        engine::SignalBus& SignalBus;
        Components::ItemComponentsService& Components;
        const Map::View::IMapItemsCollectionService& Views;
        const Map::View::MapItemsManager& Manager;
        const Workers::IWorkerDataProvider& WorkerData;
        const Map::IFieldDataProvider& Field;
        const Core::Services::ITimeProvider& Time;
        const engine::FrameLoop& Frames;
        // The special workers' records (each with its life left); may be null.
        const Models::Workers::IWorkersModel* Workers = nullptr;
        int SpecialWorkerLifeTime = 0;
        // Seconds of a special worker's quick phase (during which the countdown runs fast).
        int QuickBuildTime = 0;
        // The character quests, by design id; empty: no quest marks.
        struct Quests {
            std::function<bool(const std::string& characterId)> Ready;
            std::function<bool(const std::string& characterId)> Active;
            std::function<bool(const std::string& designId)> Required;
        } QuestMarks;
    };

    explicit ItemStatusViewsService(Services services);
    ~ItemStatusViewsService() override;

    void Initialize() override;
    void LateTick() override;
    void Dispose() override;

    // A tap on a shown bubble collects the batch of its item.
    bool Tap(engine::Vector2 world) override;
    bool BeginDrag(engine::Vector2) override { return false; }
    void Drag(engine::Vector2) override {}
    void EndDrag(engine::Vector2) override {}

    // What is shown over each item that shows something: {runtimeId: {view: state}}.
    nlohmann::ordered_json Dump() const;

private:
    struct Overlay;

    Overlay& OverlayOf(engine::ViewObject& itemView, const std::string& runtimeId);
    // The overlay of an item shown now, kept and awake for this frame; null without a live view.
    Overlay* ShownOverlay(const std::string& runtimeId);
    void Build(Overlay& overlay);
    // The parts of an overlay, each made the first time it is shown (built hidden).
    engine::SpriteRenderer& AddSprite(engine::ViewObject& parent, const char* name, const char* sprite,
                                      engine::Vector2 size, engine::Vector3 at, int order);
    engine::ViewObject& BarPart(Overlay& overlay);
    engine::ViewObject& WaitPart(Overlay& overlay);
    engine::ViewObject& LifePart(Overlay& overlay);
    engine::ViewObject& TimerPart(Overlay& overlay);
    engine::ViewObject& BubblePart(Overlay& overlay);
    engine::ViewObject& ReadyPart(Overlay& overlay);
    engine::ViewObject& MarkerPart(Overlay& overlay);
    engine::ViewObject& FreeSkipPart(Overlay& overlay);
    engine::SpriteRenderer& QuestMarkPart(Overlay& overlay);
    void SyncQuestMark(Overlay& overlay, QuestMark mark);
    // The marks of every character and quest element shown, after a quest or the items changed.
    void RefreshQuestMarks();
    void Sync(Overlay& overlay, double time, Core::DateTime now);
    // The collect bubble with the batch's icon at `index` (none: hidden).
    void SyncBubble(Overlay& overlay, const std::vector<std::string>* bubble, int index, double time);
    void DrawBar(Overlay& overlay, double time);
    void DrawTimer(Overlay& overlay, Core::DateTime now, Core::DateTime end);
    // The end the countdown shows: the work's own, or during a special worker's quick phase one
    // that runs from the job's whole time down to what is left after the phase.
    Core::DateTime ShownTimerEnd(Overlay& overlay, Core::DateTime now, Core::DateTime end, double time);
    void SyncLife(Overlay& overlay, int leftTime);
    void RefreshMarkers();
    std::shared_ptr<const engine::Sprite> Sprite(const std::string& name) const;

    Services s_;
    std::unordered_map<const engine::ViewObject*, std::unique_ptr<Overlay>> overlays_;
    std::vector<engine::ScopedConnection> connections_;
    // Partly opened chests (no components of their own) and what their bubbles show.
    std::unordered_map<std::string, std::vector<std::string>> chestBubbles_;
    // Characters and quest elements with a mark (they carry no components either).
    std::unordered_map<std::string, QuestMark> questMarks_;
    bool questMarksDirty_ = true;
    std::uint64_t frame_ = 0;
    std::uint64_t workerDataSubscription_ = 0;
    bool markersDirty_ = true;
    std::string draggedSpecialWorker_;
    int freeCells_ = 0;
    bool initialized_ = false;
};

}  // namespace Game::Items::Views
