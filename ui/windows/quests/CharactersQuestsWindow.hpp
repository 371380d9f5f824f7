#pragma once
// The characters quests window: a column of the characters with an active quest; the selected
// one's portrait, phrase, the items it asks for (how many of each are on the field now, with a
// search button for the missing ones), its rewards, and a complete button that is live only when
// the quest can be completed. The window opens with the character of the model preselected (a
// character tapped on the map), else the first whose quest can be completed, else the first.
//
// Complete asks the character quests service; the window closes when the request went out. A
// search closes the window and points at an item of that design on the field, else at a lower
// stage to merge on, else at a generator that makes it, else at a lower stage of that generator,
// each with its hint; when nothing is found nothing is shown.

#include "app/graphics/GraphicsProvider.hpp"
#include "app/localization/LocalizationService.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/economy/RewardService.hpp"
#include "engine/core/Event.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Color.hpp"
#include "engine/view/Component.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "goals/quests/CharacterQuests.hpp"
#include "goals/quests/QuestWindowModels.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "ui/widgets/QuestWidgets.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class TemplateRegistry;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace UI::Windows::Quests {

using CharacterQuestPtr = std::shared_ptr<ConfigsData::Quests::CharacterQuestData>;

class CharacterIconView final : public engine::Component {
public:
    engine::ui::Image* _characterIconImage = nullptr;
    engine::ui::Text* _nameText = nullptr;
    engine::ViewObject* _selectionBorder = nullptr;
    engine::ViewObject* _selectedIconBackground = nullptr;
    engine::ViewObject* _completeStatusCheckmark = nullptr;
    engine::ui::Button* _button = nullptr;

    engine::Event<CharacterIconView&> CharacterIconSelected;

    void ShowCharacterIcon(CharacterQuestPtr quest, bool canBeCompleted, const std::string& name, ::Services::Graphics::SpritePtr photo);
    // Raises CharacterIconSelected when it becomes selected.
    void SetSelected(bool value);
    bool Selected() const { return selected_; }
    const CharacterQuestPtr& QuestData() const { return quest_; }
    bool QuestCanBeCompleted() const { return canBeCompleted_; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    CharacterQuestPtr quest_;
    bool selected_ = false;
    bool canBeCompleted_ = false;
    ::UI::Widget::Quests::ButtonLink click_;
};

class QuestRequiredItemView final : public engine::Component {
public:
    engine::ui::Text* _countText = nullptr;
    engine::ui::Image* _itemIconImage = nullptr;
    engine::ui::Image* _background = nullptr;  // its colour tells a taken item from a missing one
    engine::Color _regularColor{0.98f, 0.95f, 0.88f, 1.0f};
    engine::Color _completedColor{0.80f, 0.93f, 0.76f, 1.0f};
    engine::ui::Button* _searchButton = nullptr;

    engine::Event<const std::string&> FindItemClicked;

    // `onField`: how many playable items of the design are on the field now.
    void ShowRequiredItem(const std::string& designId, int required, int onField, ::Services::Graphics::SpritePtr icon);
    bool QuestItemTaken() const;
    const std::string& DesignId() const { return designId_; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    std::string designId_;
    ::UI::Widget::Quests::ButtonLink click_;
};

class CharactersQuestsWindowView final : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Button* _completeQuestButton = nullptr;
    engine::ViewObject* _completeQuestButtonInactive = nullptr;
    engine::ViewObject* _questsPanel = nullptr;
    engine::ViewObject* _noQuestsText = nullptr;
    engine::ui::Image* _characterPortrait = nullptr;
    engine::ui::Text* _characterPhrase = nullptr;
    engine::ViewObject* _iconsParent = nullptr;
    engine::ViewObject* _requiredItemsParent = nullptr;
    ::UI::Widget::Quests::RewardsPanelView* _questRewardsPanelView = nullptr;
    engine::ui::Button* _fullCloseButton = nullptr;
    engine::ui::Button* _closeButton = nullptr;
    std::function<CharacterIconView&(engine::ViewObject& parent)> _iconTemplate;
    std::function<QuestRequiredItemView&(engine::ViewObject& parent)> _requiredItemTemplate;

    engine::Event<> CompleteQuestClicked;
    engine::Event<> CloseClicked;

    void Relayout();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void SetViewInteractable(bool isInteractable) override;

private:
    ::UI::Widget::Quests::ButtonLink complete_, close_, fullClose_;
};

struct CharactersQuestsWindowServices {
    std::shared_ptr<::Quests::ICharactersQuestsDataProvider> provider;
    // Sends a completion request; false when the quest is not ready or the rewards find no room.
    std::function<bool(const std::string& questId, const std::string& characterRuntimeId)> complete;
    std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics;  // may be null: no pictures
    std::shared_ptr<Game::Map::IItemsModelsCollection> items;
    std::shared_ptr<::Models::IItemsCollectionDataModel> itemsData;
    std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards;
    std::shared_ptr<::Services::Localization::ILocalizationService> localization;
    std::shared_ptr<ConfigsData::ConfigurationProvider> configs;
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager;
};

class CharactersQuestsWindowPresenter final
    : public BaseWindowPresenter<CharactersQuestsWindowView, ::Core::Ui::Models::IModel> {
public:
    CharactersQuestsWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                    CharactersQuestsWindowServices services)
        : BaseWindowPresenter(view, std::move(model)), s_(std::move(services)) {}
    ~CharactersQuestsWindowPresenter() override;

    const std::vector<CharacterIconView*>& Icons() const { return icons_; }
    const std::vector<QuestRequiredItemView*>& RequiredItems() const { return requiredItems_; }
    const CharacterQuestPtr& CurrentQuest() const { return currentQuest_; }

protected:
    engine::Task<void> OnInitialize() override;
    void OnWindowClosed() override;

private:
    const ::Quests::Windows::CharactersQuestsWindowModel* WindowModel() const;
    void ShowQuest(const CharacterQuestPtr& quest);
    engine::Task<void> LoadPictures(CharacterQuestPtr quest);
    void OnIconSelected(CharacterIconView& icon);
    void OnComplete();
    void OnFindItem(const std::string& designId);
    void CloseWindow();
    void Detach();
    int OnFieldCount(const std::string& designId) const;
    std::string FirstPlayable(const std::string& designId) const;
    std::string CharacterName(const std::string& characterId) const;

    CharactersQuestsWindowServices s_;
    std::vector<CharacterQuestPtr> activeQuests_;
    CharacterQuestPtr currentQuest_;
    std::vector<CharacterIconView*> icons_;
    std::vector<QuestRequiredItemView*> requiredItems_;
    CharacterIconView* selected_ = nullptr;
    std::vector<std::pair<CharacterIconView*, engine::Event<CharacterIconView&>::Id>> iconSubscriptions_;
    std::vector<std::pair<QuestRequiredItemView*, engine::Event<const std::string&>::Id>> itemSubscriptions_;
    engine::Event<>::Id completeId_ = 0, closeId_ = 0;
    bool closing_ = false;
    engine::TaskScope pictures_{"CharactersQuestsWindow"};
};

}  // namespace UI::Windows::Quests

namespace Installers {
// The characters quests window's template and presenter, bound in the interface scene.
void InstallCharactersQuestsWindow(engine::di::Container& container, engine::TemplateRegistry& templates);
}  // namespace Installers
