#pragma once
// The story quests panel: a column of cards, one for every active story quest (its icon, its
// progress and its description), over the map at the left edge. It rebuilds its cards when the
// quests are set up, received or completed, shows a card again when its quest's progress changes
// (a small "+" flashes on the card for two seconds while the count grows short of the goal),
// and opens the quest's info popup on a tap: its condition, its rewards, and a find button that
// points at the map items the quest asks for, one after the other on each press.
//
// Entries are never destroyed, only hidden: entry i shows active quest i. The column scrolls (a
// drag, or a short glide that brings an entry whose progress changed into view); entries outside
// the column are not drawn and fade at its edges. A completed quest's entry fades out with a glow
// before the list is rebuilt; newly received quests make the whole panel fade out, and it fades in
// again once their cards have flown into it (ShowQuestPanel).

#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/ViewHandle.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "ui/widgets/QuestWidgets.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
struct SceneBuildContext;
namespace ui {
class Button;
class CanvasGroup;
class ScrollView;
}  // namespace ui
}  // namespace engine

namespace UI::Panels::Quests {

class StoryQuestsPanelItem final : public ::UI::Widget::Quests::StoryQuestConditionView {
public:
    static constexpr double DisplayInterval = 2.0;

    engine::ViewObject* _progressPopup = nullptr;
    engine::ui::Button* _button = nullptr;
    // The entry's own alpha (faded out when its quest is completed) and its glow meanwhile.
    engine::ui::CanvasGroup* _canvasGroup = nullptr;
    engine::ViewObject* _questCompleteVfx = nullptr;
    // How much of the entry lies inside the column (0..1): the entry is drawn that much.
    engine::ui::CanvasGroup* _clipGroup = nullptr;
    // The point the info popup's tail aims at for this entry.
    engine::ViewObject* _questInfoPopupPlaceholder = nullptr;

    engine::Event<StoryQuestsPanelItem&> QuestItemSelected;

    // How much of the entry lies inside the column (0..1).
    float InView() const { return inView_; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnProgressUpdated(bool completed) override;

private:
    engine::Task<void> HidePopupLater(std::uint64_t shownNumber);

    ::UI::Widget::Quests::ButtonLink click_;
    friend class StoryQuestsPanel;
    float inView_ = 1.0f;
    std::uint64_t shownNumber_ = 0;
    engine::TaskScope popup_{"StoryQuestsPanelItem"};
};

}  // namespace UI::Panels::Quests
namespace Models {
class TutorialDataModel;
}
namespace UI::Panels::Quests {

class StoryQuestInfoPopup final : public engine::Component {
public:
    engine::ui::Button* _findButton = nullptr;
    engine::ui::Button* _closeButton = nullptr;
    // Opens the discoveries book on the quest's items; shown once the discoveries tutorial is done.
    engine::ui::Button* _infoButton = nullptr;
    // The speech-bubble tail that points at the entry the popup tells of, and how close to the
    // popup's top and bottom edges it may go (world units).
    engine::ViewObject* _tail = nullptr;
    float _tailBorderOffsetTop = 0.0f;
    float _tailBorderOffsetBottom = 0.0f;
    ::UI::Widget::Quests::StoryQuestConditionView* _questConditionView = nullptr;
    ::UI::Widget::Quests::RewardsPanelView* _rewardsPanelView = nullptr;

    void Initialize(engine::SignalBus* bus, std::shared_ptr<Game::Map::IItemsModelsCollection> items,
                    const ::Models::TutorialDataModel* tutorial = nullptr);
    // What the find button asks beyond the field's items (each unset: that target is left out).
    struct FindLookups {
        // The character design of the active character quest with this id; empty when none is active.
        std::function<std::string(const std::string& characterQuestId)> activeCharacterQuestCharacter;
        // The next location the player can buy; none when every location is bought.
        std::function<std::optional<std::string>()> nextUnlockableLocation;
        // The locked location's marker on the map (its first button, else the marker itself).
        std::function<engine::ViewObject*(const std::string& locationId)> locationMarker;
    };
    void SetFindLookups(FindLookups lookups) { lookups_ = std::move(lookups); }
    // The location the find button points at when the quest's first condition names none of the
    // field's items; empty for none.
    const std::string& HighlightLocation() const { return location_; }
    void ShowQuest(std::shared_ptr<ConfigsData::Quests::StoryQuestData> quest);
    void Hide();
    // Moves the tail to the world height `worldY`, kept within the popup's edges.
    void SnapTailYPositionTo(float worldY);
    // The map items the find button points at, without repeats.
    const std::vector<std::string>& HighlightTargets() const { return targets_; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OnFind();
    void OnInfo();

    engine::SignalBus* bus_ = nullptr;
    std::shared_ptr<Game::Map::IItemsModelsCollection> items_;
    const ::Models::TutorialDataModel* tutorial_ = nullptr;
    std::vector<std::string> targets_;
    std::string location_;
    FindLookups lookups_;
    std::string questId_;
    std::vector<std::string> questItems_;
    std::size_t next_ = 0;
    ::UI::Widget::Quests::ButtonLink find_, close_, info_;
};

class StoryQuestsPanel final : public engine::Component {
public:
    static constexpr float PanelAppearanceDuration = 0.25f;
    static constexpr float PanelItemFadeDuration = 0.5f;
    // Seconds per unit of vertical scroll.
    static constexpr float PanelItemScrollDuration = 0.001f;

    struct Services {
        engine::SignalBus* bus = nullptr;
        // The same bus, for the click sounds of the entries built while the panel runs.
        std::shared_ptr<engine::SignalBus> clicks;
        // Without one the fades and glides happen at once.
        engine::TweenManager* tweens = nullptr;
        std::shared_ptr<const ::Quests::IStoryQuestDataProvider> storyQuests;
        std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics;
        std::shared_ptr<::Services::Localization::ILocalizationService> localization;
        std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards;
        std::shared_ptr<Game::Map::IItemsModelsCollection> items;
        // Entries take taps once the start-up tutorial is done; the popup's book button shows once
        // the discoveries tutorial is. Without one, both always.
        const ::Models::TutorialDataModel* tutorial = nullptr;
        StoryQuestInfoPopup::FindLookups find;
    };

    engine::ViewObject* _questItemsParent = nullptr;
    StoryQuestInfoPopup* _storyQuestPopup = nullptr;
    std::vector<engine::ViewObject*> _scrollIndicators;
    std::function<StoryQuestsPanelItem&(engine::ViewObject& parent)> _initialQuestItem;
    // The alpha of the column and its indicators.
    engine::ui::CanvasGroup* _canvasGroup = nullptr;
    // The column: its content holds the entries (`_questItemsParent` is that content).
    engine::ui::ScrollView* _scrollRect = nullptr;

    // When a map starts: listens to its story quest line.
    void Initialize(Services services);
    // When that map ends: stops listening and lets go of its services; the entries hide.
    void Release();
    void SetupQuestsList();
    // The first entry showing that quest, or null.
    StoryQuestsPanelItem* GetQuestView(const std::string& questId) const;
    const std::vector<StoryQuestsPanelItem*>& QuestViews() const { return questViews_; }
    // The entry of that quest, scrolled into view (glides there); null when none shows it.
    StoryQuestsPanelItem* BringQuestIntoView(const std::string& questId);
    // Fades the column in; ends when it is fully shown.
    engine::Task<void> ShowQuestPanel();
    // The same, owned by the panel (for callers that do not wait).
    void RequestShowQuestPanel();
    // Glides the column's content by a world offset (none for a zero offset; a running glide is
    // stopped either way).
    void MoveScrollViewToShowChild(engine::Vector3 offset);
    bool IsScrolling() const { return scrollRectAnimation_.IsValid(); }
    float Alpha() const;
    // The column's state for the headless dump: alpha, scroll, and each entry's quest and looks.
    nlohmann::ordered_json Dump() const;

protected:
    void OnDestroyed() override;

private:
    void OnProgress(const std::string& questId);
    void OnSelected(StoryQuestsPanelItem& item);
    engine::Task<void> CompletionSequence(std::string questId);
    engine::Task<void> UnlockSequence();
    engine::Task<void> FadePanel(float alpha);
    engine::Task<void> WaitForTween(engine::TweenHandle tween);
    engine::Vector3 OffsetToShow(StoryQuestsPanelItem& item) const;
    // Draws each entry as much as it lies inside the column; shows the indicators.
    void UpdateClip();
    void PlaceEntries();

    Services s_;
    std::vector<StoryQuestsPanelItem*> questViews_;
    std::vector<engine::ScopedConnection> connections_;
    engine::TweenHandle scrollRectAnimation_;
    engine::TweenHandle panelFade_;
    std::vector<engine::TweenHandle> entryFades_;
    engine::Event<engine::Vector2>::Id scrolled_ = 0;
    engine::ViewHandle scrollObject_;
    std::unique_ptr<engine::TaskScope> setups_ = std::make_unique<engine::TaskScope>("StoryQuestsPanel");
};

// Builds the panel as a full-size child of `parent` (the game HUD), not started yet; returns its
// object (the HUD's panel builder).
engine::ViewObject& BuildStoryQuestsPanel(engine::ViewObject& parent);

// The panel the interface shows (inside the HUD), found over the signal bus; null when no HUD
// answers.
StoryQuestsPanel* FindStoryQuestsPanel(engine::SignalBus& bus);

// Starts the HUD's panel with the map scene's services once they are there, and releases it
// when the map scene ends; the way to the panel for its callers.
class StoryQuestsPanelStarter final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    StoryQuestsPanelStarter(engine::SignalBus& bus, StoryQuestsPanel::Services services);
    void Initialize() override;
    void Dispose() override;
    // Null while no HUD shows one.
    StoryQuestsPanel* Panel() const;

private:
    engine::SignalBus& bus_;
    engine::ViewHandle panel_;
    StoryQuestsPanel::Services services_;
};

}  // namespace UI::Panels::Quests

namespace Installers {
// Starts the HUD's story quests panel with the map scene.
void InstallStoryQuestsPanel(engine::SceneBuildContext& scene);
}  // namespace Installers
