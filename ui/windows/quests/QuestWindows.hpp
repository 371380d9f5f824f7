#pragma once
// The windows of the goals: the quest receive window (the quests just received), the quest
// complete and new-character windows (the completed quest and its reward, granted once when the
// player closes the window), and the dialog popup (one line at a time; a tap shows the rest of a
// line, then the next line, and closes after the last with DialogCompleteSignal). A line types
// itself out letter by letter (0.025 s a letter, plus 0.25 s).
//
// The receive window's close button answers at once; the complete and new-character windows
// answer only from one second after they appeared. Their reward is granted once whichever way
// they close (their button, or the back key closing the top window).

#include "app/localization/LocalizationService.hpp"
#include "data/economy/RewardService.hpp"
#include "engine/core/Event.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "goals/dialogs/DialogsService.hpp"
#include "goals/quests/QuestWindowModels.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "ui/widgets/QuestWidgets.hpp"
#include "ui/windows/newlevel/NewLevelWindowPresenter.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace UI::Windows::Quests {

// The shared look of the goal windows: a title, a body text, an optional rewards list and one
// button (the whole popup for the dialog).
class GoalWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* bodyText = nullptr;
    engine::ui::Text* rewardsText = nullptr;
    ::UI::Widget::Quests::RewardsPanelView* rewardsPanel = nullptr;  // the reward's icons, when the window shows one
    engine::ui::Button* closeButton = nullptr;
    double closeDelay = 0.0;

    engine::Event<> CloseEvent;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void SetViewInteractable(bool isInteractable) override;

private:
    double shownAt_ = 0.0;
    engine::Event<>::Id closeId_ = 0;
};

class QuestCompleteWindowView final : public GoalWindowView {};
class NewCharacterWindowView final : public GoalWindowView {
public:
    engine::ui::Image* characterPortrait = nullptr;  // the new character's dialog picture
    engine::ui::Text* characterName = nullptr;
};
// The quests just received: one card per quest, which grow in one after the other, under the
// receive text of the first quest in its bubble.
class QuestReceiveWindowView final : public GoalWindowView {
public:
    static constexpr float PanelAnimationDuration = 0.7f;
    static constexpr float TaskAnimationDuration = 0.3f;
    static constexpr float TaskAnimationDelay = 0.2f;
    static constexpr float CardSpacing = 125.0f;

    engine::ViewObject* tasksPanel = nullptr;      // the card area; it opens from a narrow strip
    engine::ViewObject* cardsParent = nullptr;
    engine::ViewObject* dialoguePanel = nullptr;   // the bubble of the receive text
    std::function<::UI::Widget::Quests::StoryQuestConditionView&(engine::ViewObject& parent)> cardTemplate;
    std::vector<::UI::Widget::Quests::StoryQuestConditionView*> cards;
};
class DialogsView final : public GoalWindowView {
public:
    // A character's place: its figure (scaled and tinted by its look), its picture, its name
    // ribbon and its thought bubble with an item.
    struct Side {
        engine::ViewObject* figure = nullptr;
        engine::ui::Image* picture = nullptr;
        engine::ViewObject* ribbon = nullptr;
        engine::ui::Text* ribbonName = nullptr;
        engine::ViewObject* bubble = nullptr;
        engine::ui::Image* bubbleItem = nullptr;
    };
    Side left, right;
    // Shows while a tap leads on to more of the dialog.
    engine::ViewObject* continueSign = nullptr;
    // Visible characters the speech box holds on one page.
    std::size_t pageCharacters = 0;

    Side& SideOf(ConfigsData::CharacterPosition position) { return position == ConfigsData::CharacterPosition::Right ? right : left; }
};

struct GoalWindowServices {
    std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards;
    std::shared_ptr<::Services::Localization::ILocalizationService> localization;
    std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics;  // may be null: no icons
    // Weak: the window manager owns the open presenters, so a presenter holding it would keep
    // both alive for ever.
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager;
    engine::TweenManager* tweens = nullptr;  // none: the windows' animations happen at once
    // The story line, for the counts on the quest cards.
    std::shared_ptr<const ::Quests::IStoryQuestDataProvider> storyQuests;
};

// "+15 Soft  +10 Experience": the items of a reward, by kind and amount; empty for an unknown id.
std::string DescribeReward(const ::Services::Rewards::IRewardDataProvider* rewards, const std::string& rewardsId);

// Translation of a key, or the key itself without a localization service.
std::string Translate(::Services::Localization::ILocalizationService* localization, const std::string& key);

// Shows the quest's reward (granted at the completion by the quests service) flying home once
// when the player closes the window.
template <typename TView, typename TModel>
class RewardingQuestWindowPresenter : public BaseWindowPresenter<TView, TModel> {
public:
    RewardingQuestWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, GoalWindowServices services)
        : BaseWindowPresenter<TView, TModel>(view, std::move(model)), services_(std::move(services)) {}
    ~RewardingQuestWindowPresenter() override { Detach(); }

protected:
    engine::Task<void> OnInitialize() override;
    virtual std::string BodyText() const = 0;
    virtual void CloseSelf() = 0;
    // The reward flies with any close, the back key's included.
    void OnWindowClosed() override { ShowRewardFlying(); }
    void OnClose();
    void ShowRewardFlying();
    void Detach();

    GoalWindowServices services_;
    engine::Event<>::Id closeId_ = 0;
    bool closed_ = false;
    bool rewardShown_ = false;
};

class QuestCompleteWindowPresenter final
    : public RewardingQuestWindowPresenter<QuestCompleteWindowView, ::Quests::Windows::QuestCompleteWindowModel> {
public:
    using RewardingQuestWindowPresenter::RewardingQuestWindowPresenter;

protected:
    std::string BodyText() const override;
    void CloseSelf() override;
};

// Shows the new character's portrait and name over the quest's rewards.
class NewCharacterWindowPresenter final
    : public RewardingQuestWindowPresenter<NewCharacterWindowView, ::Quests::Windows::NewCharacterWindowModel> {
public:
    NewCharacterWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, GoalWindowServices services,
                                std::function<std::string(const std::string&)> characterName)
        : RewardingQuestWindowPresenter(view, std::move(model), std::move(services)), characterName_(std::move(characterName)) {}

protected:
    engine::Task<void> OnInitialize() override;
    std::string BodyText() const override;
    void CloseSelf() override;

private:
    std::function<std::string(const std::string&)> characterName_;
};

// A press of the close button: the bubble shrinks away, then each card flies into the quest
// panel (vanishing as its flying copy appears), and a second later the window closes. Closed
// another way (the back key), the cards fly at once.
class QuestReceiveWindowPresenter final
    : public BaseWindowPresenter<QuestReceiveWindowView, ::Quests::Windows::QuestReceiveWindowModel> {
public:
    static constexpr float TextPanelAnimDuration = 0.15f;
    static constexpr float CharacterSlideAnimDuration = 0.25f;
    static constexpr double NewQuestAppearanceDuration = 1.0;

    QuestReceiveWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, GoalWindowServices services)
        : BaseWindowPresenter(view, std::move(model)), services_(std::move(services)) {}
    ~QuestReceiveWindowPresenter() override {
        scope_.Dispose();
        Detach();
    }

    // Hides every card of that quest (its flying copy has appeared).
    void HideQuest(const std::string& questId);

protected:
    engine::Task<void> OnInitialize() override;
    void OnWindowClosed() override;

private:
    void Detach();
    void Animate();
    void FlyCards();
    // The slide-out, the cards' flight and the close, on the tween clock: the close may end this
    // presenter at once, so nothing of it runs after.
    void CloseSequence();
    GoalWindowServices services_;
    engine::Event<>::Id closeId_ = 0;
    bool closed_ = false;
    bool flown_ = false;
    std::vector<engine::TweenHandle> tweens_;
    engine::TweenHandle flyDelay_, closeDelay_;
    // Its token tells the callbacks and loads this window started that it is gone.
    engine::TaskScope scope_{"QuestReceiveWindowPresenter"};
};

class DialogsPresenter final : public BaseWindowPresenter<DialogsView, ::Dialogs::DialogsModel> {
public:
    DialogsPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, GoalWindowServices services,
                     std::function<std::string(const std::string&)> characterName)
        : BaseWindowPresenter(view, std::move(model)), services_(std::move(services)), characterName_(std::move(characterName)) {}
    ~DialogsPresenter() override {
        Detach();
        typing_.Dispose();
        portraits_.Dispose();
    }

protected:
    engine::Task<void> OnInitialize() override;

public:
    // Seconds a line of `characters` visible characters takes to type out.
    static double TypingDuration(std::size_t characters) { return static_cast<double>(characters) * 0.025 + 0.25; }
    // The text with its first `shown` visible characters showing and the rest transparent (tags
    // and multi-byte characters are never cut).
    static std::string PartlyShown(const std::string& text, std::size_t shown);
    // The text in pages of at most `perPage` visible characters, broken between words (a word
    // longer than a page gets a page of its own); one page for 0.
    static std::vector<std::string> Pages(const std::string& text, std::size_t perPage);
    // The speaker look (scale 1, untinted, in front, ribbon shown) and the listener look.
    static constexpr float ListenerScale = 0.88f;
    static constexpr float SpeakerScale = 1.0f;

private:
    void ShowLine();
    void ShowPage();
    engine::Task<void> TypeLine(std::uint64_t line);
    void OnTap();
    void Detach();
    // The side an acting character stands on; none for one the dialog does not list.
    std::optional<ConfigsData::CharacterPosition> PositionOf(const std::string& actor) const;
    void SetLook(const std::string& actor, bool speaker);
    void ShowBubble(DialogsView::Side& side, const std::string& item);
    void UpdateContinueSign();

    GoalWindowServices services_;
    std::function<std::string(const std::string&)> characterName_;
    std::optional<::Dialogs::DialogRun> run_;
    engine::Event<>::Id tapId_ = 0;
    bool closed_ = false;
    std::string lineText_;  // the page on screen
    std::vector<std::string> pages_;
    std::size_t page_ = 0;
    bool pageShown_ = false;
    std::string speaker_;
    std::uint64_t line_ = 0;  // a new line or a tap stops the typing of the one before
    engine::TaskScope typing_{"DialogsPresenter"};
    engine::TaskScope portraits_{"DialogsPresenter.Portraits"};
    std::string portrait_;  // "character/emotion" of the picture shown

public:
    // The picture shown: "<character>/<emotion>" (the emotion's number), empty before one loaded.
    const std::string& Portrait() const { return portrait_; }

    // Per side ("left", "right"): the picture shown ("<character>/<emotion>"), whether it has the
    // speaker look, the ribbon's name when shown, and the bubble's item when shown.
    struct SideLook {
        std::string picture;
        bool speaker = false;
        std::string ribbon;
        std::string bubbleItem;
    };
    SideLook Look(ConfigsData::CharacterPosition position) const;
    // The page of the line on screen and how many the line has.
    std::size_t PageIndex() const { return page_; }
    std::size_t PageCount() const { return pages_.size(); }

private:
    // `line` 0: a first picture, shown whatever line is on screen by then.
    engine::Task<void> LoadPortrait(std::string actor, Enums::Dialog::CharacterEmotion emotion, std::uint64_t line);
    engine::Task<void> LoadBubbleItem(std::string item, ConfigsData::CharacterPosition position, std::uint64_t line);
    std::string pictures_[2];  // "<character>/<emotion>" per side
    std::string bubbleItems_[2];
};

}  // namespace UI::Windows::Quests
