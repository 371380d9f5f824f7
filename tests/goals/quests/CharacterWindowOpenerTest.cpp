// A tap on a map character opens the characters window on it only while the character has an
// active quest.

#include "goals/quests/CharacterWindowOpener.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "data/config/QuestConfigs.hpp"
#include "engine/signals/SignalBus.hpp"
#include "goals/quests/CharacterQuests.hpp"

#include <gtest/gtest.h>

namespace {

// Only ActiveQuests has anything to tell; the other queries give a fixed negative answer. A window
// that opens in the test can therefore only rest on that list.
class FakeQuests final : public Quests::ICharactersQuestsDataProvider {
public:
    bool CharacterQuestCanBeCompleted(const std::string&) const override { return false; }
    std::vector<Quests::CharacterQuestPtr> GetReadyForCompletionCharactersQuests() const override { return {}; }
    bool ItemRequiredForQuest(const std::string&) const override { return false; }
    bool CharacterHasQuestsReadyForCompletion(const std::string&) const override { return false; }
    bool CharacterHasActiveQuest(const std::string&) const override { return false; }
    // Hands out the member itself, so a quest the test adds later is seen as well.
    const std::vector<Quests::CharacterQuestPtr>& ActiveQuests() const override { return active; }
    bool CharacterQuestCompleted(const std::string&) const override { return false; }
    Quests::CharacterQuestPtr GetCharacterQuestData(const std::string&) const override { return nullptr; }
    std::vector<Quests::CharacterQuestPtr> active;
};

TEST(CharacterWindowOpener, OpensOnATappedCharacterWithAnActiveQuestOnly) {
    engine::SignalBus bus;
    Installers::DeclareSignals(bus);
    auto quests = std::make_shared<FakeQuests>();
    auto quest = std::make_shared<ConfigsData::Quests::CharacterQuestData>();
    quest->QuestId = "c1";
    // The opener matches this design id against the first value of a tap. The second value, such
    // as "run-1", names the item on the map and is what the callback receives.
    quest->CharacterDesignModelId = "70001";
    quests->active.push_back(quest);
    std::vector<std::string> opened;
    bool canOpen = true;
    // The return value tells the opener whether the window really opened, and only a true result
    // raises its count.
    Quests::CharacterWindowOpener opener(bus, quests, [&](const std::string& id) {
        if (canOpen) opened.push_back(id);
        return canOpen;
    });
    opener.Initialize();

    bus.Fire(Signals::MapItems::MapItemPressedSignal{"70001", "run-1", {}});
    bus.Fire(Signals::MapItems::MapItemPressedSignal{"70002", "run-2", {}});  // no active quest
    bus.Fire(Signals::MapItems::MapItemPressedSignal{"20104", "run-3", {}});  // not a character
    EXPECT_EQ(opened, std::vector<std::string>{"run-1"});
    canOpen = false;
    EXPECT_FALSE(opener.OnCharacterTapped("70001", "run-1")) << "a window that cannot open is not counted";
    // Still 1 from the first tap: the refused attempt added nothing.
    EXPECT_EQ(opener.Opened(), 1);
    opener.Dispose();
    // Opening is allowed again, so if nothing opens after this the reason is the disposed opener
    // and not a refusing callback.
    canOpen = true;
    bus.Fire(Signals::MapItems::MapItemPressedSignal{"70001", "run-1", {}});
    EXPECT_EQ(opened.size(), 1u) << "no longer listening";
}

}  // namespace
