#pragma once
// The player's documents in the shape the game reads them. A document the game cannot read
// leaves the account stuck on loading for good, so the backend refuses such a document when it
// is written (user-data keys, "updateDrones") and repairs a stored one when it is served.
//
// Shapes (members may be absent or null; lists hold no nulls; "int" is a whole 32-bit number):
//   "storyQuests"  {"unlockedQuests","activeQuests","completedQuests": [text],
//                   "questConditionsProgress": {text: int >= 0}}   (members matched ignoring case)
//   "tutorials"    {"hard": [int 0..7], "soft": [{"id": text, "progress": int >= 0, "complete": bool}]}
//   "locations"    {"unlockedLocations": [text]}
//   "offers"       {"activeOffers","expiredOffers": {text: date}, "acceptedOffers","deniedOffers",
//                   "itemPromoOffers": [text]}
//   "workers"      {"works": [{"WorkerId": text, "ItemRuntimeId": text, "EndDate": date,
//                   "SkipEndDate": date}], "specialWorkers": [{"WorkerId": text, "LeftTime": int >= 0}],
//                   "extraWorkerExpirationDate": date}
//   "field"        a whole field that passes the checks of "updateFieldPartially" (FieldDiff.hpp)
//   "drones"       {"fieldDrones": [{"RewardList": [{"MapItemId": text, "Amount": int >= 0}],
//                   "Position": {"x","y": numbers}}]}
// A date is a text ParseDate reads. Members the game does not read are kept as they are.

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "server/DesignData.hpp"
#include "server/Util.hpp"

namespace server {

// The document to store under `key` (one of the six user-data keys, or "drones"), or the first
// fault found, naming the member path ("tutorials.soft[2].progress: expected a whole number").
// A "field" comes back in its stored form: bounds of the map, cells sorted.
tl::expected<nlohmann::json, std::string> CheckUserDocument(std::string_view key, const nlohmann::json& document,
                                                            const FieldBounds& bounds);

// A profile member read back from storage, fit to serve: values the game cannot take (a negative
// balance or count, an unreadable date, a member of the wrong kind) are replaced by their
// defaults, each replacement logged with the player id. `fallback` is the whole document's
// default, served when the stored one cannot be mended member by member. `sound`, when given, is
// set when the answer is the stored document's own checked form (it depends on nothing else).
nlohmann::json ServableDocument(std::string_view name, const nlohmann::json& stored, const nlohmann::json& fallback,
                                const FieldBounds& bounds, std::string_view playerId, TimePoint now,
                                bool* sound = nullptr);

}  // namespace server
