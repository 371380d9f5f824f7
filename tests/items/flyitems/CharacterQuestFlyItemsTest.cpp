/*
 * Plays completed character quests through a real signal bus and tween manager, with the field,
 * camera and views supplied by a fixture. A test adds items, calls Start to build the service and
 * its hooks, then Complete to fire the quest signal. After that the test decides when the camera
 * arrives by calling a stored callback, and moves time on by stepping tween frames. Payments and
 * destroyed items are gathered in lists that show what was taken and that the reward came once.
 */
#include "items/flyitems/CharacterQuestFlyItems.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "data/config/QuestConfigs.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/OneCellItem.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using Game::FlyItems::CharacterQuestFlyItemService;
using Game::Map::CellCoordinates;

using Item = fieldtest::OneCellItem<true>;

// Stands in for the item registry with a plain vector. Lookups by runtime id find nothing here, so
// the hooks made in Start search the vector and the view map themselves.
class FieldItems final : public Game::Map::IItemsModelsCollection {
public:
    void AddMapItem(ItemPtr, const CellCoordinates&) override {}
    ItemPtr GetItemModel(std::string_view) const override { return nullptr; }
    void RemoveItemModel(std::string_view) override {}
    std::vector<ItemPtr> FindPlayableItemsWithDesignModelId(std::string_view design) const override {
        std::vector<ItemPtr> found;
        // Matches come back in registry order, which lets a test foretell which of several equal
        // items is taken first.
        for (const auto& item : items)
            if (item->DesignId() == design && item->Playable()) found.push_back(item);
        return found;
    }
    void FindItemsOrProgression(std::string_view, std::vector<std::string>&, bool, int) const override {}
    void FindItemsOrProgressionInGenerators(std::string_view, std::vector<std::string>&) const override {}
    void GetAllUniqueDesignIds(std::vector<std::string>&) const override {}
    int GetLevelByDesignId(std::string_view) const override { return -1; }
    const std::vector<ItemPtr>& Items() const override { return items; }
    std::vector<ItemPtr> items;
};

// A field whose items stand at cell (i, 0) in registry order, one world unit apart.
struct Fixture {
    // The callbacks here and in Add capture this, so the fixture has to stay at the address it was
    // built at.
    Fixture() {
        Installers::DeclareSignals(bus);
        rewards = bus.Connect<Signals::RewardCollectedSignal>([this](const Signals::RewardCollectedSignal& s) {
            paid.push_back(s.RewardId);
            paidCell = s.ReceiveFromFieldCell;
        });
        flights = bus.Connect<Signals::FlyItems::FlyRewardSignal>([this](const Signals::FlyItems::FlyRewardSignal&) { ++flown; });
    }
    std::shared_ptr<Item> Add(const std::string& design) {
        // The id and the position both use the count before the item is appended: the first item
        // is r0 at x 0, the second r1 at x 1. Appending earlier would shift them against the cells
        // that CellOf reports.
        auto item = std::make_shared<Item>(design, "r" + std::to_string(field.items.size()));
        item->Destroyed.Subscribe([this](Game::Map::MapItems::BaseMapItemModel& gone) { destroyed.push_back(gone.RuntimeId()); });
        views[item->RuntimeId()] = &UI::Widget::Build::Child(tree.CreateRoot(item->RuntimeId()), "View", {}, {1.0f, 1.0f});
        views[item->RuntimeId()]->SetPosition({static_cast<float>(field.items.size()), 0.0f, 0.0f});
        field.items.push_back(item);
        return item;
    }
    void Start() {
        CharacterQuestFlyItemService::Hooks hooks;
        // The index in the vector is the column, so r2 gives cell (2, 0); an unknown id gives (-1,
        // -1).
        hooks.CellOf = [this](const std::string& id) {
            for (std::size_t i = 0; i < field.items.size(); ++i)
                if (field.items[i]->RuntimeId() == id) return CellCoordinates::FromArrayIndices(static_cast<int>(i), 0);
            return CellCoordinates::FromArrayIndices(-1, -1);
        };
        hooks.CellToWorld = [](const CellCoordinates& c) {
            return engine::Vector3{static_cast<float>(c.ArrayIndices.x), static_cast<float>(c.ArrayIndices.y), 0.0f};
        };
        // The camera does not arrive by itself: the callback is kept until the test calls it,
        // which holds the flight at this stage.
        hooks.MoveCamera = [this](const CellCoordinates& c, std::function<void()> arrived) {
            cameraAt.push_back(c.ArrayIndices.x);
            arrive = std::move(arrived);
        };
        hooks.ViewOf = [this](const std::string& id) -> engine::ViewObject* {
            auto found = views.find(id);
            return found == views.end() ? nullptr : found->second;
        };
        // The service exists from here on, so Complete has to come after Start or nothing would
        // hear its signal.
        service = std::make_unique<CharacterQuestFlyItemService>(bus, tweens, field, hooks);
        service->Initialize();
    }
    // Each listed design becomes one condition with its count. The quest names its character by
    // design even when no such item was added, which is how the cases without a character arise.
    void Complete(std::vector<std::pair<std::string, int>> asked, std::string character = "char") {
        auto quest = std::make_shared<ConfigsData::Quests::CharacterQuestData>();
        quest->QuestId = "q";
        quest->RewardsId = "Reward_q";
        quest->CharacterDesignModelId = std::move(character);
        for (const auto& [design, count] : asked) {
            auto condition = std::make_shared<ConfigsData::Quests::RequiredItemsOnFieldQuestCondition>();
            condition->ItemDesignModelId = design;
            condition->RequiredEventsCount = count;
            quest->QuestCompletionConditions.push_back(condition);
        }
        bus.Fire(Signals::Quests::CharacterQuestCompletedSignal(quest));
    }
    void Seconds(float seconds) {
        // The extra frame keeps the span from falling short: 0.05 s gives 3 + 1 frames, about
        // 0.067 s.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) + 1; ++i) {
            frame.deltaTime = frame.unscaledDeltaTime = 1.0f / 60.0f;
            ++frame.frameCount;
            tweens.Update(frame);
        }
    }

    // Members are destroyed from the last to the first, so the two connections and then the
    // service go before the views, the field, the tweens and the bus they work with.
    engine::SignalBus bus;
    engine::TweenManager tweens;
    engine::FrameTime frame;
    engine::ViewTree tree;
    FieldItems field;
    std::map<std::string, engine::ViewObject*> views;
    std::unique_ptr<CharacterQuestFlyItemService> service;
    std::vector<std::string> paid, destroyed;
    std::optional<CellCoordinates> paidCell;
    std::vector<int> cameraAt;
    std::function<void()> arrive;
    int flown = 0;
    engine::ScopedConnection rewards, flights;
};

// The field reads b, char, b, b as r0 to r3. Two b are asked, so r0 and r2 are taken, each one
// unit from the character at column 1, and r3 is left over.
TEST(CharacterQuestFlyItemServiceTest, TheAskedItemsGlideIntoTheCharacterWhichThenPaysOnce) {
    Fixture f;
    auto first = f.Add("b");
    auto character = f.Add("char");
    auto second = f.Add("b");
    auto spare = f.Add("b");
    f.Start();
    f.Complete({{"b", 2}});
    // Locked at once: nothing may merge or move them while the camera travels.
    EXPECT_TRUE(first->PendingForRemove());
    EXPECT_TRUE(second->PendingForRemove());
    EXPECT_FALSE(spare->PendingForRemove());
    EXPECT_EQ(f.cameraAt, std::vector<int>{1});
    EXPECT_EQ(f.service->Dump()["flying"].size(), 1u);
    // Paid at once, from the character's cell: a game that ends during the flight keeps it.
    EXPECT_EQ(f.paid, std::vector<std::string>{"Reward_q"});
    ASSERT_TRUE(f.paidCell.has_value());
    EXPECT_EQ(f.paidCell->ArrayIndices.x, 1) << "from the character's cell";
    f.Seconds(2.0f);
    EXPECT_EQ(f.flown, 0) << "nothing flies home before the camera arrives";

    // Calling an empty std::function throws, so this check has to stop the test first.
    ASSERT_TRUE(f.arrive);
    f.arrive();
    f.Seconds(0.05f);
    EXPECT_EQ(f.flown, 0) << "the items are still on their way";
    EXPECT_TRUE(f.views["r0"]->ActiveSelf());
    // 13 more frames after the earlier 4 make about 0.28 s in all, well past the landing.
    f.Seconds(0.2f);  // one unit each: 0.15 s
    EXPECT_EQ(f.paid, std::vector<std::string>{"Reward_q"});
    EXPECT_EQ(f.flown, 1);
    EXPECT_FALSE(f.views["r0"]->ActiveSelf());
    EXPECT_FALSE(f.views["r2"]->ActiveSelf());
    EXPECT_EQ(f.destroyed, (std::vector<std::string>{"r0", "r2"}));
    EXPECT_TRUE(f.service->Dump()["flying"].empty());
    f.Seconds(1.0f);
    EXPECT_EQ(f.paid.size(), 1u);
    EXPECT_EQ(f.service->Paid(), 1);
}

// The paths that skip part of the flight still pay the reward exactly once.
TEST(CharacterQuestFlyItemServiceTest, EveryShortenedFlightStillPaysOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> field;
        std::vector<std::pair<std::string, int>> asked;
        bool cameraMoves;
        int paidFromCell;
        std::vector<std::string> destroyed;
    };
    // A design is taken in the asked number or not at all. In the second row one of two b is
    // there, so r1 stays, while both c, r2 and r3, are taken and the camera moves to the
    // character.
    const std::vector<Case> cases = {
        // Two asked, one there: none taken (nothing to glide), the reward still comes.
        {"too few items", {"char", "b"}, {{"b", 2}}, false, 0, {}},
        {"too few of one design only", {"char", "b", "c", "c"}, {{"b", 2}, {"c", 2}}, true, 0, {"r2", "r3"}},
        // No character: no camera, no glide; the reward comes from the first item's cell.
        {"no character", {"b", "b"}, {{"b", 2}}, false, 0, {"r0", "r1"}},
        {"no character and too few items", {"b"}, {{"b", 2}}, false, 0, {}},
        // Nothing asked on the field: paid at once from the character.
        {"nothing asked", {"x", "char"}, {}, false, 1, {}},
    };
    for (const auto& c : cases) {
        Fixture f;
        for (const auto& design : c.field) f.Add(design);
        f.Start();
        f.Complete(c.asked);
        // Rows without a camera move leave the callback empty.
        if (f.arrive) f.arrive();
        f.Seconds(1.0f);
        EXPECT_EQ(!f.cameraAt.empty(), c.cameraMoves) << c.name;
        EXPECT_EQ(f.paid, std::vector<std::string>{"Reward_q"}) << c.name;
        ASSERT_TRUE(f.paidCell.has_value()) << c.name;
        EXPECT_EQ(f.paidCell->ArrayIndices.x, c.paidFromCell) << c.name;
        EXPECT_EQ(f.destroyed, c.destroyed) << c.name;
    }
}

// An item's view taken away mid-glide ends the glide; the quest is paid all the same.
TEST(CharacterQuestFlyItemServiceTest, AGlideCutShortStillPays) {
    // The item r1 starts one unit from the character, a glide of 0.15 s. The two frames stepped
    // before its view is destroyed cover about 0.033 s, so the cut falls inside the glide.
    Fixture f;
    f.Add("char");
    f.Add("b");
    f.Start();
    f.Complete({{"b", 1}});
    f.arrive();
    f.Seconds(0.03f);
    f.views["r1"]->Destroy();
    f.Seconds(0.5f);
    EXPECT_EQ(f.paid, std::vector<std::string>{"Reward_q"});
    EXPECT_EQ(f.destroyed, std::vector<std::string>{"r1"});
}

}  // namespace
