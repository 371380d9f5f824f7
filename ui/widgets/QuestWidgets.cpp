/*
 * Fills quest cards and reward entries: texts are written during the call, and a spawned coroutine
 * sets the icon once it has loaded. The rewards panel drops its old entries, looks up the reward
 * and has a factory make one entry view for each item. The builders at the end create an entry and
 * a panel in code and wire their fields. A small link struct ties a button listener to the object
 * it depends on.
 */
#include "ui/widgets/QuestWidgets.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <exception>

namespace UI::Widget::Quests {
namespace {

void SetSprite(engine::ui::Image* image, const ::Services::Graphics::SpritePtr& sprite) {
    // With no sprite the image keeps what it had, be it an earlier icon or its starting colour.
    if (image == nullptr || !sprite) return;
    image->spriteAsset = sprite;
    image->preserveAspect = true;
    // BuildRewardView creates its image with alpha 0, so this colour is what makes the loaded icon
    // visible.
    image->color = engine::Color::White();
}

}  // namespace

void ButtonLink::Connect(engine::ui::Button* target, std::function<void()> onClick) {
    // An id of 0 means not connected. A second Connect without a Disconnect is ignored, and the
    // first listener stays.
    if (target == nullptr || id != 0) return;
    button = target;
    object = &target->Object();
    id = target->onClick.Subscribe(std::move(onClick));
}

void ButtonLink::Disconnect() {
    // The object is tested before the button is used, because the button goes with it. The id is
    // cleared in either case, so a repeated call does nothing.
    if (id != 0 && engine::ViewObject::IsAlive(object)) button->onClick.Unsubscribe(id);
    id = 0;
}

std::string FormatWith(std::string format, const std::string& first, const std::string& second) {
    for (const auto& [mark, value] : {std::pair<const char*, const std::string*>{"{0}", &first}, {"{1}", &second}}) {
        // Replaces the first occurrence of each mark, 3 being the mark's length: "{0}/{1}" with 2
        // and 5 becomes "2/{1}" and then "2/5".
        if (const auto at = format.find(mark); at != std::string::npos) format.replace(at, 3, *value);
    }
    return format;
}

// ---- story quest card ----

void StoryQuestConditionView::Construct(std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics,
                                        std::shared_ptr<const ::Quests::IStoryQuestDataProvider> storyQuests,
                                        std::shared_ptr<::Services::Localization::ILocalizationService> localization) {
    graphics_ = std::move(graphics);
    storyQuests_ = std::move(storyQuests);
    localization_ = std::move(localization);
}

std::string StoryQuestConditionView::CountText(int progress, int required) {
    return FormatWith(progress == required ? _finishCountTextFormatString : _unfinishCountTextFormatString, std::to_string(progress),
                      std::to_string(required));
}

void StoryQuestConditionView::ShowQuestCondition(std::shared_ptr<ConfigsData::Quests::StoryQuestData> questData) {
    questData_ = std::move(questData);
    // Null forgets the quest but leaves the shown texts and the last count. An icon load still
    // under way then finds no quest and sets nothing.
    if (!questData_) return;
    const int progress = storyQuests_ ? storyQuests_->GetQuestProgress(questData_->QuestId) : 0;
    const auto& conditions = questData_->QuestCompletionConditions;
    // Only the first condition is used; an empty list or a null first entry gives 0.
    const int required = !conditions.empty() && conditions.front() ? conditions.front()->RequiredEventsCount : 0;
    // The initial -1 keeps the first show from counting as growth. Going from 2 to 3 counts; 3 to
    // 3 or 3 to 1 does not.
    const bool grew = currentCount_ >= 0 && currentCount_ < progress;
    // Stored before the hook below runs, so an override that reads CurrentCount gets the new
    // value.
    currentCount_ = progress;
    if (_countText != nullptr) _countText->SetText(CountText(progress, required));
    if (_descriptionText != nullptr)
        _descriptionText->SetText(localization_ ? localization_->GetTranslation(questData_->QuestDescription) : questData_->QuestDescription);
    // Completion is tested with >=, while CountText asks for equality: 6 of 5 is reported as
    // completed although its count is coloured.
    if (grew) OnProgressUpdated(progress >= required);
    if (graphics_) icons_.Spawn(LoadIcon(questData_->QuestId));
}

// The id is taken by value because the coroutine can outlive the caller's string. A failed load is
// caught and logged, and the texts stay.
engine::Task<void> StoryQuestConditionView::LoadIcon(std::string questId) {
    try {
        engine::Task<::Services::Graphics::SpritePtr> load = graphics_->GetStoryQuestIconAsync(questId);
        ::Services::Graphics::SpritePtr sprite = co_await load;
        // The card may have moved on to another quest during the wait, so an icon that arrives for
        // the earlier id is dropped.
        if (questData_ && questData_->QuestId == questId) SetSprite(_questIconPlaceholder, sprite);
    } catch (const std::exception& e) {
        engine::log::Error("StoryQuestConditionView: no icon for quest {}: {}", questId, e.what());
    }
}

// ---- reward entry ----

void RewardView::ShowReward(::Services::Graphics::RewardItemPtr rewardItem) {
    if (!rewardItem) return;
    if (_rewardCountText != nullptr) _rewardCountText->SetText(FormatWith(_rewardTextFormatTemplate, std::to_string(rewardItem->Amount)));
    // The item is moved away here, so its amount has to be read before this line.
    if (graphics_) icons_.Spawn(LoadIcon(std::move(rewardItem)));
}

engine::Task<void> RewardView::LoadIcon(::Services::Graphics::RewardItemPtr rewardItem) {
    try {
        engine::Task<::Services::Graphics::SpritePtr> load = graphics_->GetRewardIconAsync(rewardItem);
        ::Services::Graphics::SpritePtr sprite = co_await load;
        SetSprite(_rewardImage, sprite);
    } catch (const std::exception& e) {
        engine::log::Error("RewardView: no icon for a reward item: {}", e.what());
    }
}

// ---- rewards panel ----

void RewardsPanelView::Initialize(RewardViewFactory factory, std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards,
                                  std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics) {
    factory_ = std::move(factory);
    rewards_ = std::move(rewards);
    graphics_ = std::move(graphics);
}

void RewardsPanelView::ShowRewardsIcons(const std::string& rewardsId) {
    if (_rewardsParent == nullptr) return;
    for (RewardView* entry : entries_)
        if (engine::ViewObject::IsAlive(&entry->Object()) && &entry->Object() != _initialRewardObject) entry->Object().Destroy();
    // The list does not own the views, so its pointers are dropped once the old objects are
    // destroyed.
    entries_.clear();
    // Hidden before the lookup, so the early return below leaves the parent hidden.
    _rewardsParent->SetActive(false);
    const ConfigsData::RewardData* reward = rewards_ ? rewards_->GetRewardData(rewardsId) : nullptr;
    if (reward == nullptr || !factory_) return;
    for (const auto& item : reward->RewardItems) {
        if (!item) continue;
        RewardView& view = factory_(*_rewardsParent);
        // The provider has to be set before ShowReward, which without one writes the amount but
        // starts no icon load.
        view.Construct(graphics_);
        view.ShowReward(item);
        view.Object().SetActive(true);
        entries_.push_back(&view);
    }
    _rewardsParent->SetActive(true);
    // The layout runs once, after all entries exist and the parent is active again.
    if (auto* grid = _rewardsParent->GetComponent<engine::ui::GridLayoutGroup>()) grid->SetLayout();
}

RewardView& BuildRewardView(engine::ViewObject& parent) {
    using namespace UI::Widget::Build;
    engine::ViewObject& root = Child(parent, "RewardView", {}, {110.0f, 90.0f});
    engine::ViewObject& icon = Child(root, "Icon", {-28.0f, 0.0f}, {54.0f, 54.0f});
    auto& image = Panel(icon, engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    auto& view = root.AddComponent<RewardView>();
    view._rewardImage = &image;
    view._rewardCountText = &Label(root, "Count", {28.0f, 0.0f}, {60.0f, 50.0f}, "", false, 28.0f);
    // An amount of 5 reads "x5".
    view._rewardTextFormatTemplate = "x{0}";
    return view;
}

// The panel comes back without a factory, so ShowRewardsIcons shows no entries until Initialize
// has supplied one.
RewardsPanelView& BuildRewardsPanel(engine::ViewObject& parent, engine::Vector2 position, engine::Vector2 size) {
    using namespace UI::Widget::Build;
    engine::ViewObject& root = Child(parent, "RewardsPanel", position, size);
    engine::ViewObject& entries = Child(root, "Rewards", {}, size);
    auto& grid = entries.AddComponent<engine::ui::GridLayoutGroup>();
    grid.cellSize = {110.0f, 90.0f};
    grid.spacing = {8.0f, 0.0f};
    // One fixed row, so entries extend sideways: 5 of them need 5 * 110 + 4 * 8 = 582 in width.
    grid.constraint = engine::ui::Constraint::FixedRowCount;
    grid.constraintCount = 1;
    grid.childAlignment = engine::ui::ChildAlignment::MiddleCenter;
    auto& panel = root.AddComponent<RewardsPanelView>();
    panel._rewardsParent = &entries;
    return panel;
}

}  // namespace UI::Widget::Quests
