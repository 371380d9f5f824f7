#pragma once
// The value rules of the design files, one set for every reader: the backend applies them when
// it reads a file (DesignFiles.cpp), the game's configuration loader before it maps a file onto
// its records, and `merge-game --check-data` reports every problem they find. So a file the
// checker calls sound is one that neither the game nor the backend refuses or mends.
//
// A rule either refuses the file (a price or level below 0, an item size given as 0 or wider than
// kMaxItemSide cells, a wheel stop sector outside the wheel, energy restoring never or every
// instant) or mends it the way the game has always mended it, with an error line: a negative
// "Probability" or reward "Amount" drops its entry (also inside bonus rewards and a rewardless
// pack's "RewardItem", which drops the pack), and a zero or negative "TimeExchangeRate" or
// "RestoreEnergyCount" takes its default.
//
// Members are matched exactly, then ignoring case; a member of the wrong kind is left to the
// record readers, which name it.

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server {

inline constexpr int kMaxItemSide = 16;

struct DesignProblem {
    std::string text;      // "StoreData.json: Packs[2].Price.Amount: -5 is below 0"
    bool mended = false;   // true: the value was replaced or its entry dropped; false: refused
};

// Applies the rules of the file named `fileName` ("StoreData.json", no folder) to `doc`, mending
// it in place, and returns every problem found. Files without rules give none.
std::vector<DesignProblem> ApplyDesignRules(std::string_view fileName, nlohmann::json& doc);

// A design file's text parsed (depth-bounded) with the rules of `fileName` applied, shared by
// every reader in the process: the embedded backend and the game's configuration get the one
// document, parsed and mended once for each file name and bytes. `problems` holds what the rules
// found on the read that applied them (a later read of the kept document has none); `doc` is
// null when the text is not a JSON document within the depth limit (`parseError` says why) or
// when a rule refuses it (its refusal is among `problems`). The document must not be changed.
struct SharedDesign {
    std::shared_ptr<const nlohmann::json> doc;
    std::string parseError;
    std::vector<DesignProblem> problems;
};
SharedDesign SharedDesignDocument(std::string_view fileName, std::string_view text);
// The same for a file's shared bytes (ReadSharedFile), which the kept document holds on to. When
// the bytes are parsed now, `home` (when given) is offered the mended document and returns where
// it lives from now on (shared, keeping that place alive), or null, without taking it, to leave it
// to a document of its own.
using DesignHome = std::function<std::shared_ptr<const nlohmann::json>(nlohmann::json&& doc)>;
SharedDesign SharedDesignDocument(std::string_view fileName, const std::shared_ptr<const std::string>& text,
                                  const DesignHome& home = {});

// The first refusal among `problems`, or none.
const DesignProblem* FirstRefusal(const std::vector<DesignProblem>& problems);

}  // namespace server
