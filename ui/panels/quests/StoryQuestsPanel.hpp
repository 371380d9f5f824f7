#pragma once
// The story quests panel: a column of cards, one for every active story quest (its icon, its
// progress and its description), over the map at the left edge. It rebuilds its cards when the
// quests are set up, received or completed, shows a card again when its quest's progress changes
// (a small "+" flashes on the card for two seconds while the count grows short of the goal),
// and opens the quest's info popup on a tap: its condition, its rewards, and a find button that
// points at the map items the quest asks for, one after the other on each press.
//
// Entries are never destroyed, only hidden: entry i shows active quest i.

#include "engine/core/Event.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "ui/widgets/QuestWidgets.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
struct SceneBuildContext;
namespace ui {
class Button;
}
}  // namespace engine

namespace UI::Panels::Quests {

class StoryQuestsPanelItem final : public ::UI::Widget::Quests::StoryQuestConditionView {
public:
    static constexpr double DisplayInterval = 2.0;

    engine::ViewObject* _progressPopup = nullptr;
    engine::ui::Button* _button = nullptr;

    engine::Event<StoryQuestsPanelItem&> QuestItemSelected;

protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnProgressUpdated(bool completed) override;

private:
    engine::Task<void> HidePopupLater(std::uint64_t shownNumber);

    ::UI::Widget::Quests::ButtonLink click_;
    std::uint64_t shownNumber_ = 0;
    engine::TaskScope popup_{"StoryQuestsPanelItem"};
};

class StoryQuestInfoPopup final : public engine::Component {
public:
    engine::ui::Button* _findButton = nullptr;
    engine::ui::Button* _closeButton = nullptr;
    // Opens the discoveries book on the quest's items (hidden when the quest names none).
    engine::ui::Button* _infoButton = nullptr;
    ::UI::Widget::Quests::StoryQuestConditionView* _questConditionView = nullptr;
    ::UI::Widget::Quests::RewardsPanelView* _rewardsPanelView = nullptr;

    void Initialize(engine::SignalBus* bus, std::shared_ptr<Game::Map::IItemsModelsCollection> items);
    void ShowQuest(std::shared_ptr<ConfigsData::Quests::StoryQuestData> quest);
    void Hide();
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
    std::vector<std::string> targets_;
    std::string questId_;
    std::vector<std::string> questItems_;
    std::size_t next_ = 0;
    ::UI::Widget::Quests::ButtonLink find_, close_, info_;
};

class StoryQuestsPanel final : public engine::Component {
public:
    struct Services {
        engine::SignalBus* bus = nullptr;
        std::shared_ptr<const ::Quests::IStoryQuestDataProvider> storyQuests;
        std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics;
        std::shared_ptr<::Services::Localization::ILocalizationService> localization;
        std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards;
        std::shared_ptr<Game::Map::IItemsModelsCollection> items;
    };

    engine::ViewObject* _questItemsParent = nullptr;
    StoryQuestInfoPopup* _storyQuestPopup = nullptr;
    std::vector<engine::ViewObject*> _scrollIndicators;
    std::function<StoryQuestsPanelItem&(engine::ViewObject& parent)> _initialQuestItem;

    // Once, when the map starts: listens to the story quest line.
    void Initialize(Services services);
    void SetupQuestsList();
    // The first entry showing that quest, or null.
    StoryQuestsPanelItem* GetQuestView(const std::string& questId) const;
    const std::vector<StoryQuestsPanelItem*>& QuestViews() const { return questViews_; }

protected:
    void OnDestroyed() override;

private:
    void OnProgress(const std::string& questId);
    void OnSelected(StoryQuestsPanelItem& item);
    void SetupNextFrame();
    engine::Task<void> SetupLater();

    Services s_;
    std::vector<StoryQuestsPanelItem*> questViews_;
    std::vector<engine::ScopedConnection> connections_;
    bool setupPending_ = false;
    engine::TaskScope setups_{"StoryQuestsPanel"};
};

}  // namespace UI::Panels::Quests

namespace Installers {
// Puts the story quests panel over the map (a canvas under the windows) and starts it with the
// map scene.
void InstallStoryQuestsPanel(engine::SceneBuildContext& scene);
}  // namespace Installers
