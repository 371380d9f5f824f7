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
#include "goals/dialogs/DialogsService.hpp"
#include "goals/quests/QuestWindowModels.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "ui/widgets/QuestWidgets.hpp"
#include "ui/windows/newlevel/NewLevelWindowPresenter.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
class NewCharacterWindowView final : public GoalWindowView {};
class QuestReceiveWindowView final : public GoalWindowView {};
class DialogsView final : public GoalWindowView {
public:
    engine::ui::Text* speakerText = nullptr;
    engine::ui::Image* portrait = nullptr;  // the speaker's picture in the line's emotion
};

struct GoalWindowServices {
    std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards;
    std::shared_ptr<::Services::Localization::ILocalizationService> localization;
    std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics;  // may be null: no icons
    // Weak: the window manager owns the open presenters, so a presenter holding it would keep
    // both alive for ever.
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager;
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

class NewCharacterWindowPresenter final
    : public RewardingQuestWindowPresenter<NewCharacterWindowView, ::Quests::Windows::NewCharacterWindowModel> {
public:
    using RewardingQuestWindowPresenter::RewardingQuestWindowPresenter;

protected:
    std::string BodyText() const override;
    void CloseSelf() override;
};

class QuestReceiveWindowPresenter final
    : public BaseWindowPresenter<QuestReceiveWindowView, ::Quests::Windows::QuestReceiveWindowModel> {
public:
    QuestReceiveWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, GoalWindowServices services)
        : BaseWindowPresenter(view, std::move(model)), services_(std::move(services)) {}
    ~QuestReceiveWindowPresenter() override { Detach(); }

protected:
    engine::Task<void> OnInitialize() override;
    void OnWindowClosed() override;

private:
    void Detach();
    GoalWindowServices services_;
    engine::Event<>::Id closeId_ = 0;
    bool closed_ = false;
    bool flown_ = false;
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

private:
    void ShowLine();
    engine::Task<void> TypeLine(std::uint64_t line);
    void OnTap();
    void Detach();

    GoalWindowServices services_;
    std::function<std::string(const std::string&)> characterName_;
    std::optional<::Dialogs::DialogRun> run_;
    engine::Event<>::Id tapId_ = 0;
    bool closed_ = false;
    std::string lineText_;
    std::uint64_t line_ = 0;  // a new line or a tap stops the typing of the one before
    engine::TaskScope typing_{"DialogsPresenter"};
    engine::TaskScope portraits_{"DialogsPresenter.Portraits"};
    std::string portrait_;  // "character/emotion" of the picture shown

public:
    // The picture shown: "<character>/<emotion>" (the emotion's number), empty before one loaded.
    const std::string& Portrait() const { return portrait_; }

private:
    engine::Task<void> LoadPortrait(std::string actor, Enums::Dialog::CharacterEmotion emotion, std::uint64_t line);
};

}  // namespace UI::Windows::Quests
