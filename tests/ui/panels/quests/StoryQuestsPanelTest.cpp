/*
 * Runs the story quest panel and its info popup against an in-memory quest line and field, with
 * simulated frames instead of real time. A test fills the fakes, calls Start to hand them to the
 * panel, and then acts as the game would: it edits the active quests or the progress, fires a
 * signal on the bus, or clicks a button. Seconds advances the clock, and the loop runs tweens and
 * coroutines, so fades and glides can be checked part way and at their end. Results are read from
 * the entries, the popup and the signals that come back over the bus.
 */
#include "ui/panels/quests/StoryQuestsPanel.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/OneCellItem.hpp"
#include "ui/widgets/ViewBuilding.hpp"
#include "ui/windows/discoveries/DiscoveriesWindow.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace {

using namespace UI::Panels::Quests;

// A quest line the tests edit directly. The lists are returned by reference, so a change to active
// is there the next time the panel reads it, but the panel learns of it only through a signal or a
// direct rebuild.
class Story final : public Quests::IStoryQuestDataProvider {
public:
    int GetQuestProgress(const std::string& id) const override {
        // An id without an entry counts as no progress, so tests set only the quests they advance.
        auto found = progress.find(id);
        return found == progress.end() ? 0 : found->second;
    }
    const std::vector<Quests::StoryQuestPtr>& LockedQuests() const override { return none; }
    const std::vector<Quests::StoryQuestPtr>& ActiveQuests() const override { return active; }
    void Add(const std::string& id, int required, const std::string& item = {}) {
        auto quest = std::make_shared<ConfigsData::Quests::StoryQuestData>();
        quest->QuestId = id;
        // Without an item the quest gets a merge condition, which names nothing to find; with one
        // it asks for that item. The find and book tests depend on this difference.
        if (item.empty()) {
            auto condition = std::make_shared<ConfigsData::Quests::MergeFiveQuestCondition>();
            condition->RequiredEventsCount = required;
            quest->QuestCompletionConditions.push_back(condition);
        } else {
            auto condition = std::make_shared<ConfigsData::Quests::RequiredItemQuestCondition>();
            condition->RequiredEventsCount = required;
            condition->ItemId = item;
            quest->QuestCompletionConditions.push_back(condition);
        }
        active.push_back(quest);
    }
    std::map<std::string, int> progress;
    std::vector<Quests::StoryQuestPtr> active, none;
};

using Item = fieldtest::OneCellItem<false>;

// The field as a plain list. The popup's searches go by design id and hand back runtime ids in
// list order, so the order in which a test lists its items decides the order of the highlights.
class FieldItems final : public Game::Map::IItemsModelsCollection {
public:
    void AddMapItem(ItemPtr, const Game::Map::CellCoordinates&) override {}
    ItemPtr GetItemModel(std::string_view) const override { return nullptr; }
    void RemoveItemModel(std::string_view) override {}
    std::vector<ItemPtr> FindPlayableItemsWithDesignModelId(std::string_view design) const override {
        std::vector<ItemPtr> found;
        for (const auto& item : items)
            if (item->DesignId() == design) found.push_back(item);
        return found;
    }
    // The chain of a design is the design itself; a generator of it has the design "gen" + id.
    void FindItemsOrProgression(std::string_view design, std::vector<std::string>& found, bool, int) const override {
        // Matches are appended to what the caller already has, and repeats are not dropped. A list
        // without repeats is therefore the popup's own work.
        for (const auto& item : items)
            if (item->DesignId() == design) found.push_back(item->RuntimeId());
    }
    void FindItemsOrProgressionInGenerators(std::string_view design, std::vector<std::string>& found) const override {
        // For the design "80001" this finds items whose design is "gen80001".
        for (const auto& item : items)
            if (item->DesignId() == "gen" + std::string(design)) found.push_back(item->RuntimeId());
    }
    void GetAllUniqueDesignIds(std::vector<std::string>&) const override {}
    int GetLevelByDesignId(std::string_view) const override { return -1; }
    const std::vector<ItemPtr>& Items() const override { return items; }
    std::vector<ItemPtr> items;
};

// Builds the panel, its entry template and the popup by hand, and owns everything they use. The
// bus and the tween manager are declared before the tree, so they outlive the views that hold
// pointers to them. Both phase callbacks capture this, so a fixture must not be moved.
struct Fixture {
    // Null unless a test sets it before Start. With no tutorial model the entries take taps and
    // the book button shows.
    Models::TutorialDataModel* tutorial = nullptr;
    Fixture() {
        // The signals are declared before any panel or test connects to the bus.
        Installers::DeclareSignals(bus);
        loop.Add(engine::FramePhase::Tweens, [this](const engine::FrameTime& time) { tweens.Update(time); });
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& time) { scheduler.RunFrame(time); });
        engine::ViewBuildScope build;  // as a template is built: the hooks see the whole panel
        engine::ViewObject& root = tree.CreateRoot("Panel");
        panel = &root.AddComponent<StoryQuestsPanel>();
        // A column with room for three entries of 150 and their gaps of 12.
        engine::ViewObject& column = UI::Widget::Build::Child(root, "Column", {}, {160.0f, 500.0f});
        panel->_canvasGroup = &column.AddComponent<engine::ui::CanvasGroup>();
        panel->_scrollRect = &column.AddComponent<engine::ui::ScrollView>();
        panel->_scrollRect->horizontal = false;
        engine::ViewObject& content = UI::Widget::Build::Child(column, "Content", {}, {160.0f, 500.0f});
        panel->_scrollRect->SetContent(&content);
        panel->_questItemsParent = &content;
        panel->_scrollIndicators.push_back(&UI::Widget::Build::Child(column, "More", {0.0f, -265.0f}, {60.0f, 30.0f}));
        // Called for each entry the panel needs. The inner scope holds back the entry's hooks
        // until all its fields are set; it closes when the lambda returns, so the panel receives a
        // complete entry.
        panel->_initialQuestItem = [](engine::ViewObject& parent) -> StoryQuestsPanelItem& {
            engine::ViewBuildScope scope;
            engine::ViewObject& entry = UI::Widget::Build::Child(parent, "Entry", {}, {150.0f, 150.0f});
            auto& item = entry.AddComponent<StoryQuestsPanelItem>();
            item._countText = &UI::Widget::Build::Label(entry, "Count", {}, {100.0f, 40.0f}, "", false);
            item._progressPopup = &UI::Widget::Build::Child(entry, "Popup", {}, {40.0f, 40.0f});
            item._button = &entry.AddComponent<engine::ui::Button>();
            item._canvasGroup = &entry.AddComponent<engine::ui::CanvasGroup>();
            // A second group on the same object. The first carries the fade of a completed quest,
            // this one the clipping at the column's edge, so neither overwrites the other's alpha.
            item._clipGroup = &entry.AddComponent<engine::ui::CanvasGroup>();
            item._questCompleteVfx = &UI::Widget::Build::Child(entry, "Glow", {}, {150.0f, 150.0f});
            return item;
        };
        engine::ViewObject& popupObject = UI::Widget::Build::Child(root, "Popup", {}, {400.0f, 400.0f});
        popup = &popupObject.AddComponent<StoryQuestInfoPopup>();
        popup->_findButton = &UI::Widget::Build::Child(popupObject, "Find", {}, {80.0f, 40.0f}).AddComponent<engine::ui::Button>();
        popup->_infoButton = &UI::Widget::Build::Child(popupObject, "Info", {}, {40.0f, 40.0f}).AddComponent<engine::ui::Button>();
        popup->_tail = &UI::Widget::Build::Child(popupObject, "Tail", {-210.0f, 0.0f}, {20.0f, 30.0f});
        // The two offsets differ on purpose of the check: with a popup 400 high the tail may move
        // from 170 below its centre to 180 above it, and swapped offsets would be noticed.
        popup->_tailBorderOffsetTop = 20.0f;
        popup->_tailBorderOffsetBottom = 30.0f;
        panel->_storyQuestPopup = popup;
    }
    // Kept apart from the constructor so that a test can first add quests and items and set the
    // tutorial; the panel builds its list from them here.
    void Start() {
        StoryQuestsPanel::Services services;
        services.bus = &bus;
        services.tweens = &tweens;
        services.storyQuests = story;
        services.items = items;
        services.tutorial = tutorial;
        panel->Initialize(services);
    }
    void Seconds(double seconds) {
        // One frame more than the whole frames in the time asked for, so a product that rounds
        // down is never short. Seconds(0.1) runs 7 frames, about 0.117 s.
        for (int i = 0; i < static_cast<int>(seconds * 60.0) + 1; ++i) {
            clock.Advance(1.0 / 60.0);
            loop.Step();
        }
    }

    engine::ManualClock clock;
    engine::FrameLoop loop{clock};
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current{scheduler};
    engine::SignalBus bus;
    engine::TweenManager tweens;
    engine::ViewTree tree;
    std::shared_ptr<Story> story = std::make_shared<Story>();
    std::shared_ptr<FieldItems> items = std::make_shared<FieldItems>();
    StoryQuestsPanel* panel = nullptr;
    StoryQuestInfoPopup* popup = nullptr;
};

// Entries are reused by position. After "a" leaves, the first three views show "b", "c" and "d"
// and the fourth is switched off, so a view's index says nothing lasting about its quest; look it
// up by id.
TEST(StoryQuestsPanelTest, OneEntryPerActiveQuestFollowingTheQuestLine) {
    Fixture f;
    for (const char* id : {"a", "b", "c", "d"}) f.story->Add(id, 5);
    f.Start();
    ASSERT_EQ(f.panel->QuestViews().size(), 4u);
    // A completed quest leaves the list: its entry is hidden, not destroyed.
    f.story->active.erase(f.story->active.begin());
    f.bus.Fire(Signals::Quests::StoryQuestCompletedSignal{});
    f.Seconds(0.05);  // no quest given: no entry fades, the list is rebuilt at once
    ASSERT_EQ(f.panel->QuestViews().size(), 4u);
    EXPECT_FALSE(f.panel->QuestViews()[3]->Object().ActiveSelf());
    EXPECT_EQ(f.panel->GetQuestView("a"), nullptr);
    ASSERT_NE(f.panel->GetQuestView("b"), nullptr);

    // Progress short of the goal flashes the entry's popup for two seconds.
    f.story->progress["b"] = 2;
    f.bus.Fire(Signals::Quests::QuestProgressUpdatedSignal("b"));
    // Looked up again after the rebuild, since "b" has moved to another view. The text and popup
    // are checked without running a frame, so the signal takes effect within Fire.
    StoryQuestsPanelItem* b = f.panel->GetQuestView("b");
    EXPECT_EQ(b->_countText->GetText(), "<color=#BB0821>2</color>/5");
    EXPECT_TRUE(b->_progressPopup->ActiveSelf());
    f.Seconds(2.2);
    EXPECT_FALSE(b->_progressPopup->ActiveSelf());
}

TEST(StoryQuestsPanelTest, TheInfoPopupFindsTheQuestsItemsOneAfterTheOther) {
    Fixture f;
    f.story->Add("q", 2, "50104");
    // The first argument is the design id that the quest's condition names, the second the runtime
    // id that the highlight signal carries. "other" has a different design and must not be
    // highlighted.
    f.items->items = {std::make_shared<Item>("50104", "first"), std::make_shared<Item>("50001", "other"),
                      std::make_shared<Item>("50104", "second")};
    std::vector<std::string> highlighted;
    int popups = 0;
    auto seen = f.bus.Connect<Signals::Quests::HighlightMapItemSignal>(
        [&](const Signals::Quests::HighlightMapItemSignal& s) { highlighted.push_back(s.ItemRuntimeId); });
    auto shown = f.bus.Connect<Signals::Quests::StoryQuestsShowPopupSignal>([&] { ++popups; });
    f.Start();
    // The entry is tapped anew before each press, so the place in the round has to survive a new
    // showing of the same quest: with two targets the third press is back at the first.
    for (int press = 0; press < 3; ++press) {
        f.panel->QuestViews()[0]->_button->Click();
        ASSERT_TRUE(f.popup->Object().ActiveSelf());
        f.popup->_findButton->Click();
    }
    EXPECT_EQ(popups, 3);
    EXPECT_EQ(highlighted, (std::vector<std::string>{"first", "second", "first"}));
    f.panel->QuestViews()[0]->_button->Click();
    // The list itself is not rotated by the presses; only the next target to highlight moves on.
    EXPECT_EQ(f.popup->HighlightTargets(), (std::vector<std::string>{"first", "second"}));
}

// The book opens through a window signal, whose model carries the item ids to look for. Pressing
// the button also closes the popup, so the second quest is opened from its entry again.
TEST(StoryQuestsPanelTest, TheInfoButtonOpensTheDiscoveriesBookOnTheQuestsItems) {
    Fixture f;
    f.story->Add("q", 2, "50104");
    f.story->Add("none", 1);
    std::vector<Signals::UI::ShowWindowSignal> opened;
    auto seen = f.bus.Connect<Signals::UI::ShowWindowSignal>([&](const Signals::UI::ShowWindowSignal& s) { opened.push_back(s); });
    f.Start();
    f.panel->QuestViews()[0]->_button->Click();
    ASSERT_TRUE(f.popup->_infoButton->Object().ActiveSelf());
    f.popup->_infoButton->Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].WindowType, std::type_index(typeid(UI::Windows::Discoveries::DiscoveriesWindowPresenter)));
    // The signal holds the model through its base type. A model of another kind gives null here
    // and stops the test before it is read.
    const auto* model = dynamic_cast<const UI::Windows::Discoveries::DiscoveriesWindowModel*>(opened[0].WindowModel.get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->SearchedItems, (std::vector<std::string>{"50104"}));
    EXPECT_FALSE(f.popup->Object().ActiveSelf());
    // A quest that names no item opens the book as it stands.
    f.panel->QuestViews()[1]->_button->Click();
    ASSERT_TRUE(f.popup->_infoButton->Object().ActiveSelf());
    f.popup->_infoButton->Click();
    ASSERT_EQ(opened.size(), 2u);
    const auto* plain = dynamic_cast<const UI::Windows::Discoveries::DiscoveriesWindowModel*>(opened[1].WindowModel.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->SearchedItems.empty());
}

// Entries take taps once the start-up tutorial is done; the popup's book button shows, for every
// quest, once the discoveries tutorial is.
TEST(StoryQuestsPanelTest, EntriesWaitForTheStartupTutorialAndTheBookButtonForTheDiscoveriesOne) {
    Fixture f;
    Models::TutorialDataModel tutorial;
    // Set before Start, which copies the pointer into the services. The tutorials are completed
    // afterwards, so the panel has to follow the model's later state and not just its state at
    // start.
    f.tutorial = &tutorial;
    f.story->Add("q", 2, "50104");
    f.story->Add("none", 1);
    f.Start();
    f.panel->QuestViews()[0]->_button->Click();
    EXPECT_FALSE(f.popup->Object().ActiveSelf());
    tutorial.CompleteHardTutorial(Models::TutorialDataModel::HardTutorialType::Startup);
    f.panel->QuestViews()[0]->_button->Click();
    ASSERT_TRUE(f.popup->Object().ActiveSelf());
    EXPECT_FALSE(f.popup->_infoButton->Object().ActiveSelf());
    tutorial.CompleteHardTutorial(Models::TutorialDataModel::HardTutorialType::OpenDiscoveries);
    // The popup is open on entry 0 at this point, so going to 1 and then 0 makes both taps a
    // change of quest. Entry 1 names no item and still gets the button.
    for (int entry : {1, 0}) {
        f.panel->QuestViews()[entry]->_button->Click();
        EXPECT_TRUE(f.popup->_infoButton->Object().ActiveSelf()) << entry;
    }
}

// The tail aims at the tapped entry, kept within the popup's edges less their offsets.
TEST(StoryQuestsPanelTest, TheTailAimsAtTheTappedEntryWithinThePopupsEdges) {
    Fixture f;
    for (const char* id : {"a", "b", "c"}) f.story->Add(id, 5);
    f.Start();
    // Half the popup's height of 400, less the offset of that edge. Both limits are worked out
    // once, before the taps, so the test also relies on the popup staying where it is when shown.
    const float top = f.popup->Object().Position().y + 200.0f - 20.0f;
    const float bottom = f.popup->Object().Position().y - 200.0f + 30.0f;
    for (int entry = 0; entry < 3; ++entry) {
        StoryQuestsPanelItem* item = f.panel->QuestViews()[entry];
        item->_button->Click();
        EXPECT_FLOAT_EQ(f.popup->_tail->Position().y, std::clamp(item->Object().Position().y, bottom, top)) << entry;
    }
    // Targets far beyond both edges hit the limits for certain, whatever the entries' own heights
    // were.
    f.popup->SnapTailYPositionTo(10'000.0f);
    EXPECT_FLOAT_EQ(f.popup->_tail->Position().y, top);
    f.popup->SnapTailYPositionTo(-10'000.0f);
    EXPECT_FLOAT_EQ(f.popup->_tail->Position().y, bottom);
}

// The signal names the quest here, which makes its entry fade; the signal without a quest in the
// first test rebuilds the list at once. The rebuild waits for the fade, so the entry keeps its old
// quest until then.
TEST(StoryQuestsPanelTest, ACompletedQuestsEntryFadesOutWithItsGlowBeforeTheNextQuestTakesItsPlace) {
    Fixture f;
    for (const char* id : {"a", "b", "c"}) f.story->Add(id, 5);
    f.Start();
    StoryQuestsPanelItem* first = f.panel->QuestViews()[0];
    EXPECT_FALSE(first->_questCompleteVfx->ActiveSelf());
    // A copy of the shared pointer, taken before the erase. A reference to the front would
    // afterwards refer to the next quest.
    const auto completed = f.story->active.front();
    f.story->active.erase(f.story->active.begin());
    f.bus.Fire(Signals::Quests::StoryQuestCompletedSignal{completed});
    f.Seconds(0.25);
    // Half way: the entry still shows the done quest, glowing and half faded.
    EXPECT_EQ(first->QuestData()->QuestId, "a");
    EXPECT_TRUE(first->_questCompleteVfx->ActiveSelf());
    // Sixteen frames have run, about 0.27 s. The wide bounds check only that the fade is under
    // way, not its curve.
    EXPECT_GT(first->_canvasGroup->alpha, 0.05f);
    EXPECT_LT(first->_canvasGroup->alpha, 0.95f);
    f.Seconds(0.35);
    // The same view now shows the next quest, so its alpha must be back at full and the glow off,
    // or "b" would start out faded.
    EXPECT_EQ(first->QuestData()->QuestId, "b");
    EXPECT_FLOAT_EQ(first->_canvasGroup->alpha, 1.0f);
    EXPECT_FALSE(first->_questCompleteVfx->ActiveSelf());
    EXPECT_FALSE(f.panel->QuestViews()[2]->Object().ActiveSelf());
}

// The panel fades out, rebuilds its list unseen and then waits. Nothing brings it back by itself,
// even after a full second; that takes a call to RequestShowQuestPanel.
TEST(StoryQuestsPanelTest, ReceivedQuestsFadeThePanelOutUntilItIsShownAgain) {
    Fixture f;
    for (const char* id : {"a", "b"}) f.story->Add(id, 5);
    f.Start();
    EXPECT_FLOAT_EQ(f.panel->Alpha(), 1.0f);
    f.bus.Fire(Signals::Quests::StoryQuestUnlockedSignal{});
    f.story->Add("c", 5);  // the quest line makes it active right after the signal
    f.Seconds(0.1);
    EXPECT_GT(f.panel->Alpha(), 0.0f);
    EXPECT_LT(f.panel->Alpha(), 1.0f);
    EXPECT_EQ(f.panel->GetQuestView("c"), nullptr) << "rebuilt only once faded out";
    f.Seconds(1.0);
    EXPECT_FLOAT_EQ(f.panel->Alpha(), 0.0f) << "it stays out until the cards have landed";
    EXPECT_NE(f.panel->GetQuestView("c"), nullptr);
    f.panel->RequestShowQuestPanel();
    f.Seconds(0.1);
    EXPECT_GT(f.panel->Alpha(), 0.0f);
    EXPECT_LT(f.panel->Alpha(), 1.0f);
    f.Seconds(0.2);
    EXPECT_FLOAT_EQ(f.panel->Alpha(), 1.0f);
}

// Five quests in a column with room for three: an entry whose progress changes glides into view,
// either way, over a time that grows with the distance; the entries outside are not drawn.
TEST(StoryQuestsPanelTest, AnEntryWhoseProgressChangesGlidesIntoViewAndTheOthersAreClipped) {
    Fixture f;
    for (const char* id : {"a", "b", "c", "d", "e"}) f.story->Add(id, 5);
    f.Start();
    // The share of an entry inside the column, from 0 to 1. The view is looked up on each call and
    // used unchecked, so pass only the ids of quests in the list.
    const auto inView = [&](const char* id) { return f.panel->GetQuestView(id)->InView(); };
    // Five entries need 5 * 150 + 4 * 12 = 798 units and the column has 500, so 298 lie outside
    // and the indicator shows.
    EXPECT_TRUE(f.panel->_scrollIndicators[0]->ActiveSelf());
    EXPECT_FLOAT_EQ(inView("a"), 1.0f);
    EXPECT_FLOAT_EQ(inView("e"), 0.0f);
    EXPECT_FLOAT_EQ(f.panel->GetQuestView("e")->_clipGroup->alpha, 0.0f);
    // An entry outside the column must also let touches through, or it would take taps where
    // nothing is drawn.
    EXPECT_FALSE(f.panel->GetQuestView("e")->_clipGroup->blocksRaycasts);

    f.story->progress["e"] = 1;
    f.bus.Fire(Signals::Quests::QuestProgressUpdatedSignal("e"));
    // The glide starts within Fire, before any frame has run.
    EXPECT_TRUE(f.panel->IsScrolling());
    f.Seconds(0.1);
    EXPECT_TRUE(f.panel->IsScrolling()) << "a glide of 298 units lasts 0.298 s";
    EXPECT_GT(inView("e"), 0.0f);
    EXPECT_LT(inView("e"), 1.0f);
    f.Seconds(0.3);
    EXPECT_FALSE(f.panel->IsScrolling());
    // At the end of the glide the column shows 298 to 798 of the content. "e" fills 648 to 798, at
    // the very bottom, while "a" ends at 150 and is out of sight.
    EXPECT_FLOAT_EQ(inView("e"), 1.0f);
    EXPECT_FLOAT_EQ(inView("a"), 0.0f);
    EXPECT_TRUE(f.panel->GetQuestView("e")->_clipGroup->blocksRaycasts);

    // An entry in view already: nothing moves.
    const engine::Vector3 before = f.panel->_questItemsParent->Position();
    // "d" fills 486 to 636, which is wholly inside the 298 to 798 now shown. Its progress is
    // unchanged, so the signal alone asks for the entry to be in view.
    f.bus.Fire(Signals::Quests::QuestProgressUpdatedSignal("d"));
    EXPECT_FALSE(f.panel->IsScrolling());
    EXPECT_FLOAT_EQ(f.panel->_questItemsParent->Position().y, before.y);

    // Back up: the offset is negative, the glide still takes its time.
    f.bus.Fire(Signals::Quests::QuestProgressUpdatedSignal("a"));
    f.Seconds(0.1);
    EXPECT_TRUE(f.panel->IsScrolling());
    EXPECT_GT(inView("a"), 0.0f);
    EXPECT_LT(inView("a"), 1.0f);
    f.Seconds(0.3);
    EXPECT_FLOAT_EQ(inView("a"), 1.0f);
    EXPECT_FLOAT_EQ(inView("e"), 0.0f);

    // Down to three quests: no more indicators, and the list fits the column again.
    f.story->active.resize(3);
    f.panel->SetupQuestsList();
    EXPECT_FALSE(f.panel->_scrollIndicators[0]->ActiveSelf());
    EXPECT_FLOAT_EQ(inView("c"), 1.0f);
}

// The find button reads the quest's first condition: the items it names, at any stage and in
// what generates them (in order of first finding, without repeats), the character of a required
// character quest while that quest is active, or the next location to buy (its marker); other
// kinds hide the button.
TEST(StoryQuestsPanelTest, TheFindButtonFollowsTheFirstConditionOfTheQuest) {
    using namespace ConfigsData::Quests;
    Fixture f;
    // Each condition in the table below has something to find here, except the one for a location.
    // "book" matches the on-field condition, so the hidden button in that row comes from the kind
    // of condition and not from a lack of items.
    f.items->items = {std::make_shared<Item>("80001", "bush"), std::make_shared<Item>("gen80001", "bushMaker"),
                      std::make_shared<Item>("80002", "rock"), std::make_shared<Item>("70001", "chest"),
                      std::make_shared<Item>("30001", "hero"), std::make_shared<Item>("50104", "book")};
    engine::ViewObject& marker = f.tree.CreateRoot("Marker");
    // The popup asks these functions for what the field cannot tell it. They are set before the
    // first ShowQuest, and the marker is captured by reference, so it has to outlive the popup's
    // use of it.
    StoryQuestInfoPopup::FindLookups lookups;
    lookups.activeCharacterQuestCharacter = [](const std::string& id) { return id == "c1" ? std::string("30001") : std::string(); };
    lookups.nextUnlockableLocation = [] { return std::optional<std::string>("3"); };
    lookups.locationMarker = [&](const std::string& id) { return id == "3" ? &marker : nullptr; };
    f.Start();
    f.popup->SetFindLookups(lookups);
    std::vector<std::string> highlighted;
    std::vector<engine::ViewObject*> markers;
    auto items = f.bus.Connect<Signals::Quests::HighlightMapItemSignal>(
        [&](const Signals::Quests::HighlightMapItemSignal& s) { highlighted.push_back(s.ItemRuntimeId); });
    // The expectations inside run only if the signal arrives; the comparison of markers at the end
    // makes sure that it did, exactly once.
    auto ui = f.bus.Connect<Signals::Quests::HighlightMapUISignal>([&](const Signals::Quests::HighlightMapUISignal& s) {
        markers.push_back(s.TargetUI);
        EXPECT_EQ(s.WhereToShow, Guidance::PointerArrow::PointerArrowPosition::Right);
        EXPECT_TRUE(s.MoveCamera);
    });

    auto item = std::make_shared<RequiredItemQuestCondition>();
    item->ItemId = "80001";
    auto obstacles = std::make_shared<ObstacleDestroyQuestCondition>();
    // "80002" comes twice, so its rock would be listed twice if repeats were kept.
    obstacles->ObstacleIds = {"80002", "80001", "80002"};
    auto chest = std::make_shared<ChestOpenQuestCondition>();
    chest->ChestId = "70001";
    auto active = std::make_shared<RequiredQuestCompletionQuestCondition>();
    active->RequiredQuestId = "c1";
    auto inactive = std::make_shared<RequiredQuestCompletionQuestCondition>();
    inactive->RequiredQuestId = "c2";
    auto location = std::make_shared<LocationUnlockedCountQuestCondition>();
    auto onField = std::make_shared<RequiredItemsOnFieldQuestCondition>();
    onField->ItemDesignModelId = "50104";
    auto mergeFive = std::make_shared<MergeFiveQuestCondition>();
    // Each row gives a condition, whether the find button shows, the runtime ids to highlight and
    // the location id. The inactive character quest shows that a visible button may have no
    // targets.
    const std::vector<std::tuple<std::shared_ptr<QuestCondition>, bool, std::vector<std::string>, std::string>> table = {
        {item, true, {"bush", "bushMaker"}, ""},
        {obstacles, true, {"rock", "bush", "bushMaker"}, ""},
        {chest, true, {"chest"}, ""},
        {active, true, {"hero"}, ""},
        {inactive, true, {}, ""},
        {location, true, {}, "3"},
        {onField, false, {}, ""},
        {mergeFive, false, {}, ""},
    };
    int n = 0;
    for (const auto& [condition, shown, targets, locationId] : table) {
        auto quest = std::make_shared<StoryQuestData>();
        quest->QuestId = "q" + std::to_string(n++);
        // The second condition is of a kind that shows the button. In the last two rows the button
        // must stay hidden all the same, which proves that only the first condition counts.
        quest->QuestCompletionConditions = {condition, std::make_shared<ChestOpenQuestCondition>()};
        f.popup->ShowQuest(quest);
        SCOPED_TRACE(quest->QuestId);
        EXPECT_EQ(f.popup->_findButton->Object().ActiveSelf(), shown);
        EXPECT_EQ(f.popup->HighlightTargets(), targets);
        EXPECT_EQ(f.popup->HighlightLocation(), locationId);
    }
    // Two targets: the presses go round them; the location's press points at its marker.
    auto two = std::make_shared<StoryQuestData>();
    two->QuestId = "two";
    two->QuestCompletionConditions = {item};
    // The table loop never pressed the button, so the highlights recorded come from these three
    // presses alone. ShowQuest runs before each one and must not restart the round.
    for (int press = 0; press < 3; ++press) {
        f.popup->ShowQuest(two);
        f.popup->_findButton->Click();
    }
    EXPECT_EQ(highlighted, (std::vector<std::string>{"bush", "bushMaker", "bush"}));
    auto buy = std::make_shared<StoryQuestData>();
    buy->QuestId = "buy";
    buy->QuestCompletionConditions = {location};
    f.popup->ShowQuest(buy);
    // A location has no item to highlight, so this press goes out as the other signal, with the
    // marker that the lookup returns for "3".
    f.popup->_findButton->Click();
    EXPECT_EQ(markers, (std::vector<engine::ViewObject*>{&marker}));
}

}  // namespace
