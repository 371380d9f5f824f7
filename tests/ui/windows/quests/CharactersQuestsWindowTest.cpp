/*
 * Runs the characters quests window against in-memory quests and map items and checks which quest
 * it selects, how it counts required items, what a search does and what remains when no quest is
 * active. A fixture binds the two fakes into the settings scene through its install hook before
 * the container is built. Tests fill the fakes first and open the window afterwards, then read the
 * presenter, its icons and its item rows. Closing and highlighting are observed after stepping
 * simulated frames.
 */
#include "tests/ui/windows/settings/SettingsScene.hpp"

#include "app/signals/QuestSignals.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/OneCellItem.hpp"
#include "ui/windows/quests/CharactersQuestsWindow.hpp"

#include <gtest/gtest.h>

namespace {

using namespace settingstest;
using namespace UI::Windows::Quests;
using ConfigsData::Quests::CharacterQuestData;

using Item = fieldtest::OneCellItem<false>;

// One object serves both item interfaces, so the window sees the same list whichever of the two it
// asks. Methods with empty bodies ignore the call, so a test changes the list through Add.
class FakeItems final : public Game::Map::IItemsModelsCollection, public Models::IItemsCollectionDataModel {
public:
    using ItemPtr = Game::Map::IItemsModelsCollection::ItemPtr;
    // The design id comes first and the runtime id second. Several items may share a design id,
    // which is how the tests put more than one of a kind on the field.
    void Add(const std::string& design, const std::string& runtime) { items.push_back(std::make_shared<Item>(design, runtime)); }
    void AddMapItem(ItemPtr, const Game::Map::CellCoordinates&) override {}
    void AddMapItem(ItemPtr) override {}
    ItemPtr GetItemModel(std::string_view id) const override { return GetItem(id); }
    ItemPtr GetItem(std::string_view id) const override {
        // Linear search by runtime id: the first match wins, and an unknown id gives nullptr. The
        // "gone" case relies on that null.
        for (const auto& item : items)
            if (item->RuntimeId() == id) return item;
        return nullptr;
    }
    void RemoveItemModel(std::string_view) override {}
    void RemoveItem(std::string_view) override {}
    std::vector<ItemPtr> FindPlayableItemsWithDesignModelId(std::string_view design) const override {
        std::vector<ItemPtr> found;
        // Matches on the design id and returns each copy, so the size of the result is the number
        // of such items on the field. Five copies of "50101" give five entries; capping the count
        // is left to the caller.
        for (const auto& item : items)
            if (item->DesignId() == design) found.push_back(item);
        return found;
    }
    void FindItemsOrProgression(std::string_view, std::vector<std::string>&, bool, int) const override {}
    void FindItemsOrProgressionInGenerators(std::string_view, std::vector<std::string>&) const override {}
    void GetAllUniqueDesignIds(std::vector<std::string>&) const override {}
    int GetLevelByDesignId(std::string_view) const override { return -1; }
    const std::vector<ItemPtr>& Items() const override { return items; }
    std::vector<ItemPtr> items;
};

// Readiness is whatever the test says: it comes from the flag given to Add and is not worked out
// from the required items. A test can therefore make a quest ready with no conditions at all.
class FakeQuests final : public Quests::ICharactersQuestsDataProvider {
public:
    std::shared_ptr<CharacterQuestData> Add(const std::string& id, const std::string& character, bool ready,
                                            std::vector<std::pair<std::string, int>> needs) {
        auto quest = std::make_shared<CharacterQuestData>();
        quest->QuestId = id;
        quest->CharacterDesignModelId = character;
        quest->CharacterPhrase = "phrase_" + id;
        // Each pair of design id and count becomes one condition, in the given order, so the item
        // rows can be checked by index. An empty list leaves the quest without conditions.
        for (auto& [design, count] : needs) {
            auto condition = std::make_shared<ConfigsData::Quests::RequiredItemsOnFieldQuestCondition>();
            condition->ItemDesignModelId = design;
            condition->RequiredEventsCount = count;
            quest->QuestCompletionConditions.push_back(condition);
        }
        // The active list keeps insertion order, which decides what the "first quest" means in the
        // selection test.
        active.push_back(quest);
        if (ready) readyIds.push_back(id);
        return quest;
    }
    bool CharacterQuestCanBeCompleted(const std::string& id) const override {
        return std::find(readyIds.begin(), readyIds.end(), id) != readyIds.end();
    }
    std::vector<Quests::CharacterQuestPtr> GetReadyForCompletionCharactersQuests() const override { return {}; }
    bool ItemRequiredForQuest(const std::string&) const override { return false; }
    bool CharacterHasQuestsReadyForCompletion(const std::string&) const override { return false; }
    bool CharacterHasActiveQuest(const std::string&) const override { return false; }
    const std::vector<Quests::CharacterQuestPtr>& ActiveQuests() const override { return active; }
    bool CharacterQuestCompleted(const std::string&) const override { return false; }
    Quests::CharacterQuestPtr GetCharacterQuestData(const std::string&) const override { return nullptr; }
    std::vector<Quests::CharacterQuestPtr> active;
    std::vector<std::string> readyIds;
};

// The fakes must be declared before the scene. Members are initialised in declaration order, and
// the scene's constructor runs the lambda that binds them; with the scene first it would read
// pointers that do not exist yet.
struct Fixture {
    std::shared_ptr<FakeQuests> quests = std::make_shared<FakeQuests>();
    std::shared_ptr<FakeItems> items = std::make_shared<FakeItems>();
    std::vector<std::pair<std::string, std::string>> completions;
    bool accept = true;
    SettingsScene scene{SettingsScene::kLinks, [this](engine::di::Container& c, engine::TemplateRegistry& templates) {
                            c.Bind<Quests::ICharactersQuestsDataProvider>().FromInstance(quests);
                            c.Bind<Game::Map::IItemsModelsCollection>().FromInstance(items);
                            c.Bind<Models::IItemsCollectionDataModel>().FromInstance(items);
                            Installers::InstallCharactersQuestsWindow(c, templates);
                        }};

    // A null model stands for opening without a tapped item. The result is null when the window
    // layer holds no presenter or one of another type, so tests assert on it before use.
    CharactersQuestsWindowPresenter* Open(std::shared_ptr<Quests::Windows::CharactersQuestsWindowModel> model = nullptr) {
        scene.Open<CharactersQuestsWindowPresenter>(model);
        // These frames come on top of the two that the scene's own Open runs.
        scene.Frames(2);
        auto* window = dynamic_cast<CharactersQuestsWindowPresenter*>(scene.ui->CurrentPresenter(Core::Ui::Manager::LayerType::Window));
        return window;
    }
};

TEST(CharactersQuestsWindowTest, PreselectsTheTappedCharacterElseTheFirstReadyQuestElseTheFirst) {
    // The quests are q1 for 30001, q2 for 30002 (the single ready one) and q3 for 30003. "char_c"
    // resolves to design 30003 and so to q3. "tree" resolves to 50001, which no quest has, and
    // falls back to q1 rather than to the ready q2; "gone" resolves to no item and gives q2.
    const struct {
        std::string tappedRuntimeId;
        std::string expected;
    } cases[] = {// From the HUD, and for an item no longer on the map: the first quest that can be completed.
                 {"", "q2"}, {"gone", "q2"},
                 // A character with a quest; an item that is no character of the list: the first.
                 {"char_c", "q3"}, {"tree", "q1"}};
    for (const auto& c : cases) {
        // A new fixture for each case, so that no selection or open window carries over from the
        // case before.
        Fixture f;
        f.quests->Add("q1", "30001", false, {});
        f.quests->Add("q2", "30002", true, {});
        f.quests->Add("q3", "30003", false, {});
        f.items->Add("30003", "char_c");
        f.items->Add("50001", "tree");
        auto* window = f.Open(c.tappedRuntimeId.empty() ? nullptr
                                                        : std::make_shared<Quests::Windows::CharactersQuestsWindowModel>(c.tappedRuntimeId, false));
        ASSERT_NE(window, nullptr) << c.tappedRuntimeId;
        ASSERT_NE(window->CurrentQuest(), nullptr) << c.tappedRuntimeId;
        EXPECT_EQ(window->CurrentQuest()->QuestId, c.expected) << c.tappedRuntimeId;
        // Counting the selected icons catches both a missing mark and a second one left on;
        // comparing the current quest alone would not.
        int selected = 0;
        for (auto* icon : window->Icons()) selected += icon->Selected() ? 1 : 0;
        EXPECT_EQ(selected, 1) << c.tappedRuntimeId;
    }
}

TEST(CharactersQuestsWindowTest, RequiredItemsCountWhatIsOnTheFieldUpToTheRequiredNumber) {
    Fixture f;
    f.quests->Add("q1", "30001", false, {{"50101", 3}, {"50102", 3}});
    // Five items against a need of three must read "3/3", not "5/3". The single "50102" reads
    // "1/3" and leaves its row open.
    for (int i = 0; i < 5; ++i) f.items->Add("50101", "a" + std::to_string(i));
    f.items->Add("50102", "b0");
    auto* window = f.Open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->RequiredItems().size(), 2u);
    EXPECT_EQ(window->RequiredItems()[0]->_countText->GetText(), "3/3");
    EXPECT_TRUE(window->RequiredItems()[0]->QuestItemTaken());
    EXPECT_EQ(window->RequiredItems()[1]->_countText->GetText(), "1/3");
    EXPECT_FALSE(window->RequiredItems()[1]->QuestItemTaken());
    auto* view = f.scene.ViewOf<CharactersQuestsWindowView>();
    ASSERT_NE(view, nullptr);
    // The quest was added as not ready and its second need is unmet, so the inactive button stands
    // in place of the active one.
    EXPECT_FALSE(view->_completeQuestButton->Object().ActiveSelf());
    EXPECT_TRUE(view->_completeQuestButtonInactive->ActiveSelf());
}

TEST(CharactersQuestsWindowTest, SearchingAMissingItemClosesTheWindowAndPointsAtOneOnTheField) {
    Fixture f;
    f.quests->Add("q1", "30001", false, {{"50101", 2}});
    // One of the two needed items is on the field, so the row is still open for searching and
    // there is exactly one item that can be pointed at.
    f.items->Add("50101", "only_one");
    std::vector<std::string> highlighted;
    auto seen = f.scene.bus->Connect<Signals::Quests::HighlightMapItemSignal>(
        [&](const Signals::Quests::HighlightMapItemSignal& s) { highlighted.push_back(s.ItemRuntimeId); });
    auto* window = f.Open();
    ASSERT_NE(window, nullptr);
    window->RequiredItems()[0]->_searchButton->Click();
    // Closing and highlighting may take several frames, so both results are read after 61 of them.
    f.scene.Seconds(1.0);
    EXPECT_EQ(highlighted, (std::vector<std::string>{"only_one"}));
    EXPECT_EQ(f.scene.Current(), typeid(void));
}

TEST(CharactersQuestsWindowTest, WithoutActiveQuestsOnlyTheFrameShows) {
    Fixture f;
    auto* window = f.Open();
    ASSERT_NE(window, nullptr);
    auto* view = f.scene.ViewOf<CharactersQuestsWindowView>();
    ASSERT_NE(view, nullptr);
    // With an empty active list the quests panel gives way to the text, while the close button
    // still has to work.
    EXPECT_FALSE(view->_questsPanel->ActiveSelf());
    EXPECT_TRUE(view->_noQuestsText->ActiveSelf());
    view->_closeButton->Click();
    f.scene.Seconds(1.0);
    EXPECT_EQ(f.scene.Current(), typeid(void));
}

}  // namespace
