#pragma once
// The design data the backend needs, read once at start from the game's design folder
// (Configs/*.json and the server-only Server/*.json) and checked there.

#include <nlohmann/json.hpp>

#include "server/TitleData.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace server {

// Server/server.json, plus switches set by whoever starts the backend.
struct ServerOptions {
    std::string minimalAppVersion = "0.0.0";
    int sessionIdleHours = 24;
    int dayStartUtcOffsetMinutes = 0;
    // New players get every hard tutorial marked done (demos without the scripted tutorial).
    bool skipHardTutorials = false;
    // The key the store front signs its receipts with (a setting, never a design file); empty:
    // no purchase is accepted.
    std::string receiptKey;
};

struct LevelInfo {
    int level = 0;
    std::int64_t experience = 0;  // total experience at which the level begins
    std::string rewardsId;
};

struct EnergySettings {
    int maxEnergy = 0;
    int restoreTime = 0;         // seconds between two restores
    int restoreEnergyCount = 0;  // energy per restore
};

struct FieldBounds {
    int left = 0, right = 0, bottom = 0, top = 0;  // [left,right) x [bottom,top)
    std::size_t cells = 0;                          // the map's cells; 0: every cell of the bounds
    bool Contains(int x, int y) const { return x >= left && x < right && y >= bottom && y < top; }
    // The most cells (and so items) a field can hold.
    std::size_t Capacity() const {
        if (cells > 0) return cells;
        const auto width = right > left ? static_cast<std::size_t>(right - left) : 0;
        const auto height = top > bottom ? static_cast<std::size_t>(top - bottom) : 0;
        return width * height;
    }
};

// The ten item lists of a saved field, in the order they are written.
inline constexpr std::array<const char*, 10> kFieldItemKinds = {
    "buildings", "characters", "chests",         "collectables", "obstacles",
    "elements",  "specialWorkers", "boostersMirror", "mines",    "houses"};

struct GoalsDesign;  // GoalsDesign.hpp: characters, character quests, daily tasks
struct ShopDesign;   // ShopDesign.hpp: store, ads, fireflies

struct DesignData {
    FieldBounds bounds;
    std::vector<LevelInfo> levels;  // ascending by level, starting at level 1 with 0 experience
    EnergySettings energy;
    std::int64_t startSoft = 0, startHard = 0, startLocation = 0;
    nlohmann::json startField;  // {"field":{bounds,"cells"},"items":{ten lists}}
    TitleDataDocument titleData;  // "getTitleDataModel"'s "titleDataModel"
    std::shared_ptr<const GoalsDesign> goals;
    std::shared_ptr<const ShopDesign> shop;
    // What one sold item of a design pays ("sellMidasItems"): currency code ("SC", "HC", "LC")
    // to amount, from MidasTouchData.json and the rewards it names.
    std::map<std::string, std::map<std::string, std::int64_t>, std::less<>> midasPrices;
    // Rewards that pay wallet currency only: reward id -> currency code -> amount.
    std::map<std::string, std::map<std::string, std::int64_t>, std::less<>> walletRewards;
    // The gift of each discovered design (Configs/DiscoveriesRewardData.json): design id -> reward
    // id, and the reward of every design the list does not name (empty: none).
    std::map<std::string, std::string, std::less<>> discoveryRewards;
    std::string defaultDiscoveryReward;

    // Total experience at which `level` begins (clamped to the configured levels).
    std::int64_t Threshold(int level) const;
    int MaxLevel() const { return levels.empty() ? 1 : levels.back().level; }
    // The highest level whose threshold is at most `experience`.
    int LevelFor(std::int64_t experience) const;
    const LevelInfo* Find(int level) const;
};

// Reads server.json from `designDir`/Server. Absent file: defaults. Throws std::runtime_error on a
// malformed file.
ServerOptions LoadServerOptions(const std::filesystem::path& designDir);

// Reads and checks the design data. Throws std::runtime_error naming the file and the fault. With a
// `checkedDir`, a passed check of the references between the files is remembered there (LoadTitleData).
DesignData LoadDesignData(const std::filesystem::path& designDir, const std::filesystem::path& checkedDir = {});

}  // namespace server
