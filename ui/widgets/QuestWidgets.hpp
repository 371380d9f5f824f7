#pragma once
// The small views the quest windows share:
//   StoryQuestConditionView  a story quest's card: its icon, its progress ("2/5", the count in red
//                            while it is short or over) and its description; it remembers the last
//                            count it showed and calls OnProgressUpdated when a later show has more
//   RewardView               one reward item: its icon and its amount
//   RewardsPanelView         every item of a reward id, one RewardView each, made from a builder;
//                            an unknown reward id leaves the panel empty and hidden
// Icons load in the background (owned by the view; a view destroyed first is never touched) and
// the texts are written at once, so a view without a graphics provider still reads right.

#include "app/graphics/GraphicsProvider.hpp"
#include "app/localization/LocalizationService.hpp"
#include "data/economy/RewardService.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"
#include "goals/quests/StoryQuests.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace engine::ui {
class Button;
}

namespace UI::Widget::Quests {

// A listener on a button that a view holds: dropped only while the button's object lives (a view's
// children go before the view itself when a tree is torn down).
struct ButtonLink {
    engine::ui::Button* button = nullptr;
    engine::ViewObject* object = nullptr;
    std::uint64_t id = 0;
    void Connect(engine::ui::Button* target, std::function<void()> onClick);
    void Disconnect();
    bool Connected() const { return id != 0; }
};

class StoryQuestConditionView : public engine::Component {
public:
    static constexpr const char* _finishCountTextFormatString = "{0}/{1}";
    static constexpr const char* _unfinishCountTextFormatString = "<color=#BB0821>{0}</color>/{1}";

    engine::ui::Image* _questIconPlaceholder = nullptr;
    engine::ui::Text* _countText = nullptr;        // may be null
    engine::ui::Text* _descriptionText = nullptr;  // may be null

    void Construct(std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics,
                   std::shared_ptr<const ::Quests::IStoryQuestDataProvider> storyQuests,
                   std::shared_ptr<::Services::Localization::ILocalizationService> localization);

    // Shows the quest: the texts at once, the icon when it has loaded.
    void ShowQuestCondition(std::shared_ptr<ConfigsData::Quests::StoryQuestData> questData);
    const std::shared_ptr<ConfigsData::Quests::StoryQuestData>& QuestData() const { return questData_; }
    int CurrentCount() const { return currentCount_; }

    static std::string CountText(int progress, int required);

protected:
    void OnDestroyed() override { icons_.Dispose(); }
    // The shown count has grown since the last show (never on the first).
    virtual void OnProgressUpdated(bool completed) { (void)completed; }

private:
    engine::Task<void> LoadIcon(std::string questId);

    std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics_;
    std::shared_ptr<const ::Quests::IStoryQuestDataProvider> storyQuests_;
    std::shared_ptr<::Services::Localization::ILocalizationService> localization_;
    std::shared_ptr<ConfigsData::Quests::StoryQuestData> questData_;
    int currentCount_ = -1;
    engine::TaskScope icons_{"StoryQuestConditionView"};
};

class RewardView final : public engine::Component {
public:
    engine::ui::Image* _rewardImage = nullptr;
    engine::ui::Text* _rewardCountText = nullptr;
    std::string _rewardTextFormatTemplate = "{0}";

    void Construct(std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics) { graphics_ = std::move(graphics); }
    void ShowReward(::Services::Graphics::RewardItemPtr rewardItem);

protected:
    void OnDestroyed() override { icons_.Dispose(); }

private:
    engine::Task<void> LoadIcon(::Services::Graphics::RewardItemPtr rewardItem);

    std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics_;
    engine::TaskScope icons_{"RewardView"};
};

class RewardsPanelView final : public engine::Component {
public:
    using RewardViewFactory = std::function<RewardView&(engine::ViewObject& parent)>;

    engine::ViewObject* _rewardsParent = nullptr;
    engine::ViewObject* _initialRewardObject = nullptr;  // kept among the entries, never removed

    void Initialize(RewardViewFactory factory, std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards,
                    std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics = nullptr);
    void ShowRewardsIcons(const std::string& rewardsId);
    const std::vector<RewardView*>& Entries() const { return entries_; }

private:
    RewardViewFactory factory_;
    std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards_;
    std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics_;
    std::vector<RewardView*> entries_;
};

// "{0}" of a format replaced by the value, "{1}" by the second.
std::string FormatWith(std::string format, const std::string& first, const std::string& second = {});

// Builders of the two views in code (the generated art has no templates for them).
RewardView& BuildRewardView(engine::ViewObject& parent);
// A horizontal panel of reward entries at `position` with `size`.
RewardsPanelView& BuildRewardsPanel(engine::ViewObject& parent, engine::Vector2 position, engine::Vector2 size);

}  // namespace UI::Widget::Quests
