#pragma once
// The design-data checker behind `merge-game --check-data [--assets DIR]`: loads every file of
// the configuration table from <assets>/Configs through the configuration provider and verifies
// the cross references between them (merge chains and results, generation candidates, rewards,
// locations and map cells, quests, dialogs, daily tasks, soft tutorials, store packs), and, with
// the assets' Sprites/ folder, that every atlas and sprite the data names is there.

#include "data/config/ConfigurationProvider.hpp"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace App::Checker {

// Every broken reference of a loaded configuration, one text each ("GameRewards.json: reward
// "R1" item 0: map item "x" does not exist").
std::vector<std::string> CheckConfigurations(const ConfigsData::ConfigurationProvider& configs);

// Every soft-tutorial condition of a SoftTutorials.json document whose "$type" names no kind the
// game's reader knows, each with its member ("SoftTutorials.json: SoftTutorials[0].UnlockCondition.
// $type: ..."), in the words the reader fails with on the first of them.
void SoftTutorialConditionKinds(const nlohmann::json& doc, std::vector<std::string>& problems);

// Loads <assetsDir>/Configs and checks it; prints each problem to `out`, then a summary line.
// Returns 0 when the data is sound, 1 when anything is broken or cannot be loaded.
int RunDataCheck(const std::filesystem::path& assetsDir, std::ostream& out);
int RunDataCheck(const std::filesystem::path& assetsDir);

}  // namespace App::Checker
