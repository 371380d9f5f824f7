// The rules of the views over map items: which segments of a state bar are done or blink, what a
// collect bubble shows and how it is tinted, when the special-worker marker shows, the life
// bars of a special worker, and which quest mark an item shows.

#include "items/views/ItemStatusViews.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Game::Items::Views::CollectBubble;
using Game::Items::Views::StateBar;

std::string Looks(const StateBar& bar) {
    std::string out;
    for (const auto look : bar.Segments())
        out += look == StateBar::Look::Done ? 'D' : look == StateBar::Look::Blink ? 'B' : 'N';
    return out;
}

TEST(ItemStateBar, DoneStatesEmptyFromTheRightAndTheCurrentOneBlinks) {
    struct Case {
        int firstCount;  // the first Show builds the segments
        int count, state;
        const char* looks;
    };
    const std::vector<Case> cases = {
        {4, 4, 2, "NBDD"},
        {4, 4, 0, "NNNB"},
        {4, 4, 3, "BDDD"},
        {1, 1, 0, "NB"},  // one state still has both ends
        {3, 3, 1, "NBD"},
        // Later calls keep the segments of the first one, whatever count they pass.
        {4, 2, 1, "NDBN"},
        // A state past the segments blinks nothing and marks only what exists.
        {2, 2, 5, "DD"},
    };
    for (const auto& c : cases) {
        StateBar bar;
        bar.Show(c.firstCount, 0);
        bar.Show(c.count, c.state);
        EXPECT_TRUE(bar.Visible());
        EXPECT_EQ(Looks(bar), c.looks) << c.firstCount << " segments, Show(" << c.count << ", " << c.state << ")";
    }
}

TEST(ItemStateBar, ANegativeStateShowsNothingAndHideRestoresEverySegment) {
    StateBar bar;
    bar.Show(4, -1);
    EXPECT_FALSE(bar.Visible());
    EXPECT_TRUE(bar.Segments().empty()) << "nothing is built before a real state";
    bar.Show(4, 2);
    bar.Hide();
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(Looks(bar), "NNNN");
    bar.Show(4, 1);
    EXPECT_EQ(Looks(bar), "NNBD") << "a new Show starts from the normal look";
}

TEST(ItemCollectBubble, ShowsTheChosenEntryAndTintsWhenNoCellIsFree) {
    CollectBubble bubble;
    bubble.Show({}, 0, 3);
    EXPECT_TRUE(bubble.Visible()) << "an empty batch still opens";
    EXPECT_TRUE(bubble.Icon().empty());
    EXPECT_FALSE(bubble.CantCollect());

    bubble.Show({"50001", "60001", "70001"}, 2, 0);
    EXPECT_EQ(bubble.Icon(), "70001");
    EXPECT_TRUE(bubble.CantCollect());
    bubble.SetFreeCells(1);
    EXPECT_FALSE(bubble.CantCollect()) << "a freed cell re-tints it";

    bubble.Show({"50001"}, 4, 1);
    EXPECT_EQ(bubble.Icon(), "50001") << "an index past the batch shows its last entry";
    bubble.Hide();
    EXPECT_FALSE(bubble.Visible());
}

TEST(ItemSpecialWorkerMarker, ShowsOnlyWhereASpecialWorkerIsTheOnlyOneFreeUnlessOneIsDragged) {
    struct Case {
        bool workable, freeWorkers, freeSpecial, drag, shown;
    };
    const std::vector<Case> cases = {
        {true, false, true, false, true},   // only a special worker can do it
        {true, true, true, false, false},   // a regular worker is free
        {true, false, false, false, false}, // no special worker either
        {false, false, true, false, false}, // nothing to do on the item
        {true, true, false, true, true},    // dragging one: every workable item shows where it may land
        {false, false, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Game::Items::Views::SpecialWorkerMarkerShown(c.workable, c.freeWorkers, c.freeSpecial, c.drag), c.shown)
            << c.workable << c.freeWorkers << c.freeSpecial << c.drag;
    }
}

TEST(ItemSpecialWorkerLife, BarsShrinkFromTheRightAsLifeIsUsed) {
    const auto full = Game::Items::Views::SpecialWorkerLifeOf(600, 600);
    EXPECT_FLOAT_EQ(full.MainRight, -0.03f);
    EXPECT_FLOAT_EQ(full.PopupRight, -0.03f);
    EXPECT_EQ(full.Text, "10:00");
    const auto half = Game::Items::Views::SpecialWorkerLifeOf(300, 600);
    EXPECT_FLOAT_EQ(half.MainRight, -0.67f);
    EXPECT_FLOAT_EQ(half.PopupRight, -0.77f);
    const auto gone = Game::Items::Views::SpecialWorkerLifeOf(0, 600);
    EXPECT_FLOAT_EQ(gone.MainRight, -1.34f);
    EXPECT_EQ(gone.Text, "00:00");
    // A broken maximum counts as a used-up life instead of dividing by zero.
    EXPECT_FLOAT_EQ(Game::Items::Views::SpecialWorkerLifeOf(10, 0).MainRight, -1.34f);
}

TEST(ItemQuestMark, ACharacterShowsReadyBeforeActiveAndAQuestElementWhetherAQuestNeedsIt) {
    using Game::Items::Views::QuestMark;
    using Game::Items::Views::QuestMarkKind;
    struct Case {
        QuestMarkKind kind;
        bool ready, active, required;
        QuestMark mark;
    };
    const std::vector<Case> cases = {
        {QuestMarkKind::Character, false, true, false, QuestMark::Available},
        {QuestMarkKind::Character, true, true, false, QuestMark::Ready},  // ready wins over active
        {QuestMarkKind::Character, false, false, false, QuestMark::None},
        {QuestMarkKind::Character, false, false, true, QuestMark::None},  // a character is never "needed"
        {QuestMarkKind::QuestElement, false, false, true, QuestMark::Required},
        {QuestMarkKind::QuestElement, true, true, false, QuestMark::None},  // quests of a character are not its
        {QuestMarkKind::Other, true, true, true, QuestMark::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Game::Items::Views::QuestMarkOf(c.kind, c.ready, c.active, c.required), c.mark)
            << static_cast<int>(c.kind) << c.ready << c.active << c.required;
    }
    EXPECT_STREQ(Game::Items::Views::QuestMarkName(QuestMark::Ready), "ready");
}

}  // namespace
