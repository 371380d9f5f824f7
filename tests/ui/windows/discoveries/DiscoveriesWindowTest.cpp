/*
 * Tests the rules behind the discoveries window without opening it. The data provider is built
 * from a handful of sources, each test filling in just those it needs, and is asked for
 * categories, chains, badges and rewards. The free functions for progress arrows and for the
 * character parts strip are checked against small tables of inputs.
 */
#include "ui/windows/discoveries/DiscoveriesWindow.hpp"

#include "data/config/PresentationConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/economy/RewardService.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using Models::Locations::ItemType;
using UI::Windows::Discoveries::DiscoveriesWindowDataProvider;

// Keeps the order of the list, which matters because categories come out in the order in which
// their types first appear.
std::shared_ptr<ConfigsData::ItemTypesConfig> Chains(const std::vector<std::pair<std::string, std::vector<std::string>>>& list) {
    auto config = std::make_shared<ConfigsData::ItemTypesConfig>();
    for (const auto& [id, items] : list) {
        ConfigsData::ItemTypesData chain;
        chain.Id = id;
        chain.ItemIds = items;
        config->ItemTypes.push_back(chain);
    }
    return config;
}

// The chains and the type table are captured by value, but the book is a bare pointer: it may be
// null, and otherwise it has to outlive the provider.
DiscoveriesWindowDataProvider Provider(std::shared_ptr<ConfigsData::ItemTypesConfig> chains, const Models::DiscoveriesDataModel* book,
                                       std::map<std::string, ItemType> types) {
    DiscoveriesWindowDataProvider::Sources sources;
    sources.Discoveries = book;
    sources.ItemTypes = [chains] { return std::shared_ptr<const ConfigsData::ItemTypesConfig>(chains); };
    sources.TypeOf = [types](const std::string& id) -> std::optional<ItemType> {
        const auto found = types.find(id);
        // An id missing from the table gives no type at all, which is how a test makes a chain of
        // unknown type.
        return found == types.end() ? std::nullopt : std::optional<ItemType>(found->second);
    };
    return DiscoveriesWindowDataProvider(std::move(sources));
}

TEST(DiscoveriesWindowData, CategoriesFollowEachTypesFirstChainAndCharactersShareOneEntry) {
    // Character chains far apart in the file, a chain without items, a chain of no known type.
    const auto chains = Chains({{"c1", {"31", "32"}},
                                {"b1", {"21", "22"}},
                                {"none", {}},
                                {"o1", {"81"}},
                                {"b2", {"23"}},
                                {"lost", {"99"}},
                                {"c2", {"33", "34"}}});
    // Types are given for the first id of each chain and for no other, so a chain's category has
    // to come from its first item.
    const auto provider = Provider(chains, nullptr,
                                   {{"31", ItemType::Character}, {"33", ItemType::Character}, {"21", ItemType::Building},
                                    {"23", ItemType::Building}, {"81", ItemType::Obstacle}});
    const auto categories = provider.GetCategoriesData();
    // Seven chains give three categories: the one without items and the one whose "99" has no type
    // are left out.
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(categories[0].first, ItemType::Character);
    // The two character chains are joined into a single string with a comma, while the building
    // chains below stay two separate entries.
    EXPECT_EQ(categories[0].second, (std::vector<std::string>{"c1,c2"}));
    EXPECT_EQ(categories[1].first, ItemType::Building);
    EXPECT_EQ(categories[1].second, (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(categories[2].first, ItemType::Obstacle);
    // "34" has no type and is the second item of its chain, so the lookup goes through the chains'
    // item lists and not through the types.
    EXPECT_EQ(provider.GetSequenceId("34"), "c2");
    EXPECT_EQ(provider.GetSequenceInfo("b2")->ItemIds, (std::vector<std::string>{"23"}));
    EXPECT_EQ(provider.GetSequenceInfo("missing"), nullptr);
}

TEST(DiscoveriesWindowData, BadgesAndRewardsFollowTheBook) {
    Models::DiscoveriesDataModel book;
    book.AddItem(ItemType::Building, "21");
    // AddItem returns the stored record by reference, so the flag set here changes the book
    // itself.
    book.AddItem(ItemType::Chest, "71").RewardCollected = true;
    auto config = std::make_shared<ConfigsData::DiscoveriesRewardConfig>();
    config->DefaultRewardData.RewardId = "Default";
    config->DiscoveriesRewardData.push_back({});
    config->DiscoveriesRewardData.back().Id = "21";
    config->DiscoveriesRewardData.back().RewardId = "Own";
    // Called after the entries are filled in, so that it sees both the default and the entry for
    // "21".
    config->Initialize();
    auto chains = Chains({});
    DiscoveriesWindowDataProvider::Sources sources;
    sources.Discoveries = &book;
    sources.RewardConfig = [config] { return std::shared_ptr<const ConfigsData::DiscoveriesRewardConfig>(config); };
    const DiscoveriesWindowDataProvider provider(std::move(sources));
    EXPECT_TRUE(provider.HasNotification(ItemType::Building));
    EXPECT_FALSE(provider.HasNotification(ItemType::Chest));  // collected
    EXPECT_FALSE(provider.HasNotification(ItemType::Obstacle));  // no records
    EXPECT_EQ(provider.GetRewardId("21"), "Own");
    // "22" has no entry of its own and falls back to the default reward.
    EXPECT_EQ(provider.GetRewardId("22"), "Default");
    EXPECT_EQ(provider.GetRewardAmount("Own"), 0);  // no reward provider: nothing to sum
}

TEST(DiscoveriesTiles, ProgressArrowsStopAtChainEndsAndRowEnds) {
    // A chain of 14: arrows after 1-5, 7-11 and 13.
    std::string shown;
    // Rows hold six tiles. Index 5 and index 11 end a row and index 13 ends the chain, so these
    // three have no arrow.
    for (int i = 0; i < 14; ++i) shown += UI::Windows::Discoveries::ProgressArrowVisible(i, 14, false) ? '>' : '.';
    EXPECT_EQ(shown, ">>>>>.>>>>>.>.");
    // Three parts of a four-id character chain: arrows after the first two only.
    shown.clear();
    // With the character flag the last id of the chain is not one of the parts: of 4 ids the parts
    // are 0 to 2, so index 2 already ends the strip.
    for (int i = 0; i < 3; ++i) shown += UI::Windows::Discoveries::ProgressArrowVisible(i, 4, true) ? '>' : '.';
    EXPECT_EQ(shown, ">>.");
}

TEST(DiscoveriesCharacters, PartsStripShowsWhileAPartOrTheCharacterWaits) {
    // In these rows the strip is needed when the character is locked and either a part has been
    // recorded or the parts count as collected. No row covers an unlocked character with parts
    // still to collect.
    struct Case {
        bool anyPartRecorded, partsCollected, locked, needed;
    } cases[] = {
        {false, false, true, false},  // nothing found yet: the card only
        {true, false, true, true},    // a part found
        {true, true, true, true},     // every part collected, the character not yet
        {true, true, false, false},   // all collected
        {false, true, true, true},    // no parts in the chain, the character still locked
        {false, true, false, false},
    };
    // The three flags are printed on failure as digits, so "101" names the row with a part
    // recorded, the parts not collected and the character locked.
    for (const auto& c : cases)
        EXPECT_EQ(UI::Windows::Discoveries::ProgressionNeeded(c.anyPartRecorded, c.partsCollected, c.locked), c.needed)
            << c.anyPartRecorded << c.partsCollected << c.locked;
}

}  // namespace
