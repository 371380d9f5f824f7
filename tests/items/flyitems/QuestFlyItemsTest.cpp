// A received quest's card: its progress text, and its flight from the window onto the quest's icon
// in the panel (or the origin when the panel has none), gone once it has landed.

#include "items/flyitems/QuestFlyItems.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "data/config/QuestConfigs.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Game::FlyItems;
using ConfigsData::Quests::QuestCondition;
using ConfigsData::Quests::StoryQuestData;

// A negative count builds a quest with no completion condition at all, which differs from a
// condition that asks for zero events.
std::shared_ptr<StoryQuestData> Quest(const std::string& id, int required) {
    auto quest = std::make_shared<StoryQuestData>();
    quest->QuestId = id;
    if (required >= 0) {
        auto condition = std::make_shared<QuestCondition>();
        condition->RequiredEventsCount = required;
        quest->QuestCompletionConditions.push_back(condition);
    }
    return quest;
}

TEST(QuestFlyItems, TheCardShowsTheProgressOverTheFirstGoal) {
    EXPECT_EQ(QuestCardText(*Quest("q", 5), 2), "2/5");
    // With no condition to read a goal from, the text falls back to a goal of 0 and still shows
    // the progress.
    EXPECT_EQ(QuestCardText(*Quest("q", -1), 3), "3/0") << "no completion condition";
}

TEST(QuestFlyItems, ACardLandsOnItsQuestsIconOrTheOriginAndIsThenGone) {
    struct Case {
        std::optional<engine::Vector3> target;
        engine::Vector3 expected;
    };
    // The second case has no target, and its empty braces make the expected point (0, 0, 0).
    for (const Case& c : {Case{engine::Vector3{60.0f, 700.0f, 0.0f}, {60.0f, 700.0f, 0.0f}}, Case{std::nullopt, {}}}) {
        // Clock, views and service are built anew for each case, so the landed count below starts
        // from zero both times.
        engine::ManualClock clock;
        engine::FrameLoop loop(clock);
        engine::TweenManager tweens;
        engine::ViewTree views{"Map"};
        loop.Add(engine::FramePhase::Tweens, [&tweens](const engine::FrameTime& t) { tweens.Update(t); });
        loop.Add(engine::FramePhase::Render, [&views](const engine::FrameTime&) { views.FlushDestroyed(); });
        engine::ViewObject* panel = &views.CreateRoot("StoryQuestsPanel");
        engine::SignalBus bus;
        Installers::DeclareSignals(bus);
        QuestFlyItemService::Hooks hooks;
        hooks.Parent = [panel] { return panel; };
        hooks.Progress = [](const std::string&) { return 2; };
        // Holding the case by reference works because the service that calls this hook is gone
        // before the loop moves to the next case.
        hooks.Target = [&c](const std::string&) { return c.target; };
        QuestFlyItemService service(bus, tweens, hooks);
        service.Initialize();
        std::string spawned;
        // The callback has to run while the signal is being fired: the id is checked before any
        // frame is stepped.
        bus.Fire(Signals::Quests::QuestFlyItemSignal(Quest("10002", 5), {225.0f, 400.0f, 0.0f},
                                                     [&spawned](std::string id) { spawned = std::move(id); }));
        EXPECT_EQ(spawned, "10002");
        auto cards = service.Dump()["flying"];
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0]["text"], "2/5");
        // The card starts at the position given in the signal, not at its target.
        EXPECT_FLOAT_EQ(cards[0]["x"].get<float>(), 225.0f);
        auto step = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                clock.Advance(0.025);
                loop.Step();
            }
        };
        // 33 steps of 0.025 s make 0.825 s, so the card has arrived but is still listed as flying.
        step(33);  // out and over: 0.75 s and two frames
        cards = service.Dump()["flying"];
        ASSERT_EQ(cards.size(), 1u) << "punching on the icon";
        EXPECT_NEAR(cards[0]["x"].get<float>(), c.expected.x, 0.5f);
        EXPECT_NEAR(cards[0]["y"].get<float>(), c.expected.y, 0.5f);
        // 16 more steps add 0.4 s, which brings the total to 1.225 s and lets the punch finish.
        step(16);
        EXPECT_TRUE(service.Dump()["flying"].empty());
        EXPECT_EQ(service.Landed(), 1);
        // The service's own list and the view tree are checked apart, since a card dropped from
        // the list could still hang under the panel.
        EXPECT_EQ(panel->ChildCount(), 0u);
    }
}

}  // namespace
