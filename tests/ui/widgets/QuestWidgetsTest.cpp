/*
 * Checks the quest condition card and the rewards panel against small in-memory data providers.
 * The card reads a quest's count from Progress, writes it as text and calls a hook that Card
 * records, so a test can compare the whole history of calls after a step. The panel looks up a
 * reward by id in Rewards and builds one entry per item. Both widgets need their providers,
 * through Construct or Initialize, before they are asked to show anything.
 */
#include "ui/widgets/QuestWidgets.hpp"

#include "data/config/RewardConfigs.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace UI::Widget::Quests;

class Progress final : public Quests::IStoryQuestDataProvider {
public:
    // A quest without an entry counts as 0, so a test sets only the ids it cares about.
    int GetQuestProgress(const std::string& questId) const override {
        auto found = progress.find(questId);
        return found == progress.end() ? 0 : found->second;
    }
    // Both list getters return a reference to the same empty member, which lives as long as the
    // provider; a local vector would dangle.
    const std::vector<Quests::StoryQuestPtr>& LockedQuests() const override { return none; }
    const std::vector<Quests::StoryQuestPtr>& ActiveQuests() const override { return none; }
    std::map<std::string, int> progress;
    std::vector<Quests::StoryQuestPtr> none;
};

// Keeps the argument of the protected hook in call order, so a missing or an extra call shows up
// as a different vector.
class Card final : public StoryQuestConditionView {
public:
    std::vector<bool> updates;

protected:
    void OnProgressUpdated(bool completed) override { updates.push_back(completed); }
};

// Builds a quest with a single completion condition; required is the number after the slash in the
// card's text.
std::shared_ptr<ConfigsData::Quests::StoryQuestData> Quest(const std::string& id, int required) {
    auto quest = std::make_shared<ConfigsData::Quests::StoryQuestData>();
    quest->QuestId = id;
    quest->QuestDescription = "desc_" + id;
    auto condition = std::make_shared<ConfigsData::Quests::MergeFiveQuestCondition>();
    condition->RequiredEventsCount = required;
    quest->QuestCompletionConditions.push_back(condition);
    return quest;
}

TEST(QuestWidgetsTest, TheCardReportsOnlyAGrownCountAndWritesShortOrOverCountsInRed) {
    engine::ViewTree tree;
    engine::ViewObject& root = tree.CreateRoot("Card");
    auto& card = root.AddComponent<Card>();
    card._countText = &UI::Widget::Build::Label(root, "Count", {}, {100.0f, 40.0f}, "", false);
    auto progress = std::make_shared<Progress>();
    card.Construct(nullptr, progress, nullptr);
    const auto quest = Quest("q", 5);

    // The updates column is cumulative. The first showing of 2 only sets the starting count, 3 is
    // growth short of 5 and adds false, and 3 again adds nothing. 5 adds true, and 6 adds true
    // once more although its text is red again, because only an exact 5 is written plain.
    const struct {
        int progress;
        std::vector<bool> updates;
        std::string text;
    } steps[] = {{2, {}, "<color=#BB0821>2</color>/5"},
                 {3, {false}, "<color=#BB0821>3</color>/5"},
                 {3, {false}, "<color=#BB0821>3</color>/5"},
                 {5, {false, true}, "5/5"},
                 {6, {false, true, true}, "<color=#BB0821>6</color>/5"}};
    for (const auto& step : steps) {
        progress->progress["q"] = step.progress;
        card.ShowQuestCondition(quest);
        EXPECT_EQ(card.updates, step.updates) << step.progress;
        EXPECT_EQ(card._countText->GetText(), step.text) << step.progress;
    }
}

class Rewards final : public Services::Rewards::IRewardDataProvider {
public:
    // The pointer refers to the map's own element, so it stays good while other ids are added;
    // null stands for an unknown id.
    const ConfigsData::RewardData* GetRewardData(std::string_view id) const override {
        auto found = data.find(std::string(id));
        return found == data.end() ? nullptr : &found->second;
    }
    void Add(const std::string& id, std::vector<int> amounts) {
        ConfigsData::RewardData reward;
        reward.Id = id;
        for (int amount : amounts) {
            auto item = std::make_shared<Services::Rewards::RewardTypes::SoftCurrencyReward>();
            item->Amount = amount;
            reward.RewardItems.push_back(item);
        }
        // Adding an id a second time replaces its reward.
        data[id] = std::move(reward);
    }
    std::map<std::string, ConfigsData::RewardData> data;
};

TEST(QuestWidgetsTest, TheRewardsPanelShowsEveryItemOfTheLastRewardAndHidesForAnUnknownOne) {
    engine::ViewTree tree;
    engine::ViewObject& root = tree.CreateRoot("Root");
    auto& panel = BuildRewardsPanel(root, {}, {300.0f, 90.0f});
    auto rewards = std::make_shared<Rewards>();
    rewards->Add("three", {1, 2, 3});
    rewards->Add("one", {7});
    panel.Initialize(BuildRewardView, rewards);

    auto amounts = [&] {
        std::vector<std::string> texts;
        for (auto* entry : panel.Entries()) texts.push_back(entry->_rewardCountText->GetText());
        return texts;
    };
    panel.ShowRewardsIcons("three");
    EXPECT_EQ(amounts(), (std::vector<std::string>{"x1", "x2", "x3"}));
    panel.ShowRewardsIcons("one");
    EXPECT_EQ(amounts(), (std::vector<std::string>{"x7"}));
    // Replaced entries are destroyed with a delay, so the child count is read after the flush: the
    // three of the first reward are gone and the one of the second remains.
    tree.FlushDestroyed();
    EXPECT_EQ(panel._rewardsParent->ChildCount(), 1u);
    // The provider returns null here, and the panel must drop the entry of the previous reward as
    // well as hide the parent.
    panel.ShowRewardsIcons("unknown");
    EXPECT_TRUE(panel.Entries().empty());
    EXPECT_FALSE(panel._rewardsParent->ActiveSelf());
}

}  // namespace
