/*
 * Converts the player's profile models between JSON and structs. Each from_json fills a struct
 * from named members, and the to_json writers build the tutorials, locations, offers, drones and
 * workers documents. The whole-profile reader first passes each of its members through a depth
 * check; an absent or refused one keeps its default and has its name noted in MissingMembers,
 * while the others go to the overload for their type. The hand-written loops append to lists and
 * merge into maps without clearing them, so a reader expects a freshly constructed target.
 */
#include "backend/profile/ProfileClientModels.hpp"

#include "data/json/JsonMembers.hpp"
#include "engine/core/Log.hpp"

#include <stdexcept>
#include <utility>
#include <vector>

namespace ClientApi::Models {

using nlohmann::json;

namespace {

using Data::Json::Members::Find;
using Data::Json::Members::ParseDate;
using Data::Json::Members::Read;
using Data::Json::Members::ReadDate;

// Merges into the map: a key already in `value` is overwritten and the others stay. When the
// member is not found, the map is left as it was.
void ReadDateMap(const json& j, const char* name, std::map<std::string, Core::DateTime>& value) {
    const json* member = Find(j, name);
    if (!member) return;
    for (const auto& [key, date] : member->items()) value[key] = ParseDate(date);
}

// An absent date becomes an explicit null, so its key stays in the written document. Both branches
// are wrapped in json because the conditional needs one common type.
json DateOrNull(const std::optional<Core::DateTime>& date) { return date ? json(date->ToIsoString()) : json(nullptr); }

json DateMap(const std::map<std::string, Core::DateTime>& dates) {
    // Starting from an object makes an empty map come out as {}; a default-constructed json would
    // be null.
    json out = json::object();
    for (const auto& [key, date] : dates) out[key] = date.ToIsoString();
    return out;
}

// A member nested deeper than this is refused before anything copies or walks it recursively (a
// damaged document tens of thousands deep would otherwise overflow the stack at every start).
constexpr std::size_t kMaxMemberDepth = 64;

// Walks without recursion; true when `value` nests deeper than `limit`.
bool DeeperThan(const json& value, std::size_t limit) {
    // The pending nodes live on the heap, so the depth of the input cannot exhaust the call stack
    // here. The value itself counts as level 1: with a limit of 2, [[1]] passes, but [[[]]] is
    // refused because its innermost array is at level 3.
    std::vector<std::pair<const json*, std::size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        // The pair is copied out before the pop, since the pushes below may reuse or reallocate
        // its slot.
        auto [node, depth] = pending.back();
        pending.pop_back();
        // Only the starting value can be a scalar here, because scalar children are filtered out
        // before they are pushed.
        if (!node->is_structured()) continue;
        if (depth > limit) return true;
        for (const auto& child : *node) {
            if (child.is_structured()) pending.push_back({&child, depth + 1});
        }
    }
    return false;
}

// The member, unless it is absent or refused as too deep (then noted as missing, with a log line).
const json* ProfileMember(const json& j, const char* name, std::vector<std::string>& missing) {
    const json* member = Find(j, name);
    if (member != nullptr && DeeperThan(*member, kMaxMemberDepth)) {
        engine::log::Error("UserProfile: member \"{}\" nests deeper than {} levels; refused, its default is used",
                           name, kMaxMemberDepth);
        // Clearing the pointer sends a refused member down the same path as an absent one, so the
        // caller sees one case and only the log tells them apart.
        member = nullptr;
    }
    if (member == nullptr) missing.emplace_back(name);
    return member;
}

// The overload is chosen by the type of `value`, so a new profile member needs its own from_json
// declared before this template can use it. A member that is missing leaves `value` untouched, and
// an exception from the overload passes through to the caller.
template <typename T>
void ReadProfileMember(const json& j, const char* name, T& value, std::vector<std::string>& missing) {
    if (const json* member = ProfileMember(j, name, missing)) from_json(*member, value);
}

}  // namespace

void from_json(const json& j, UserProgressClientModel& m) {
    Read(j, "level", m.Level);
    Read(j, "experience", m.Experience);
    Read(j, "currentLevelExperience", m.CurrentLevelExperience);
    Read(j, "nextLevelExperience", m.NextLevelExperience);
}

void from_json(const json& j, CurrencyClientModel& m) {
    Read(j, "VirtualCurrency", m.VirtualCurrency);
    if (const json* times = Find(j, "VirtualCurrencyRechargeTimes")) {
        for (const auto& [code, record] : times->items()) {
            // A fresh record for each currency code keeps values of the previous one from leaking
            // into a record that lacks some members.
            RechargeRecord r;
            Read(record, "RechargeMax", r.RechargeMax);
            ReadDate(record, "RechargeTime", r.RechargeTime);
            Read(record, "SecondsToRecharge", r.SecondsToRecharge);
            m.VirtualCurrencyRechargeTimes[code] = r;
        }
    }
}

void from_json(const json& j, TutorialClientModel& m) {
    Read(j, "hard", m.HardTutorialSteps);
    if (const json* soft = Find(j, "soft")) {
        // Entries are appended in document order, and repeated ids are kept as separate entries.
        for (const json& entry : *soft) {
            TutorialData data;
            Read(entry, "id", data.Id);
            Read(entry, "progress", data.Progress);
            Read(entry, "complete", data.Complete);
            m.SoftTutorialSteps.push_back(std::move(data));
        }
    }
}

void to_json(json& j, const TutorialClientModel& m) {
    // Begins as an array so that a player without soft steps is written as [] and not as null.
    json soft = json::array();
    for (const TutorialData& entry : m.SoftTutorialSteps)
        soft.push_back({{"id", entry.Id}, {"progress", entry.Progress}, {"complete", entry.Complete}});
    j = {{"hard", m.HardTutorialSteps}, {"soft", std::move(soft)}};
}

void from_json(const json& j, LocationClientModel& m) { Read(j, "unlockedLocations", m.UnlockedLocations); }

// Both pairs of braces matter: the inner one is a key with its value, so the result is an object
// with one member. With single braces, nlohmann would build a two-element array.
void to_json(json& j, const LocationClientModel& m) { j = {{"unlockedLocations", m.UnlockedLocations}}; }

void from_json(const json& j, OffersClientModel& m) {
    ReadDateMap(j, "activeOffers", m.ActiveOffers);
    Read(j, "acceptedOffers", m.AcceptedOffers);
    Read(j, "deniedOffers", m.DeniedOffers);
    ReadDateMap(j, "expiredOffers", m.ExpiredOffers);
    Read(j, "itemPromoOffers", m.ItemPromoOffers);
}

void to_json(json& j, const OffersClientModel& m) {
    j = {{"activeOffers", DateMap(m.ActiveOffers)},
         {"acceptedOffers", m.AcceptedOffers},
         {"deniedOffers", m.DeniedOffers},
         {"expiredOffers", DateMap(m.ExpiredOffers)},
         {"itemPromoOffers", m.ItemPromoOffers}};
}

void from_json(const json& j, DronesClientModel& m) {
    const json* drones = Find(j, "fieldDrones");
    // Without the member the drone list stays as it was, which for a new model means empty.
    if (!drones) return;
    for (const json& entry : *drones) {
        DroneClientModel drone;
        if (const json* rewards = Find(entry, "RewardList")) {
            for (const json& reward : *rewards) {
                DroneRewardClientModel r;
                Read(reward, "MapItemId", r.MapItemId);
                Read(reward, "Amount", r.Amount);
                drone.RewardList.push_back(std::move(r));
            }
        }
        // The document nests the coordinates under "Position", while the struct holds them flat as
        // X and Y. Without a position both stay 0.
        if (const json* position = Find(entry, "Position")) {
            Read(*position, "x", drone.X);
            Read(*position, "y", drone.Y);
        }
        m.FieldDrones.push_back(std::move(drone));
    }
}

void to_json(json& j, const DronesClientModel& m) {
    json drones = json::array();
    for (const DroneClientModel& drone : m.FieldDrones) {
        json rewards = json::array();
        for (const auto& r : drone.RewardList) rewards.push_back({{"MapItemId", r.MapItemId}, {"Amount", r.Amount}});
        // Restores the nesting the reader expects: a drone at (1, 2) with 3 of item "a" gives
        // {"RewardList": [{"MapItemId": "a", "Amount": 3}], "Position": {"x": 1.0, "y": 2.0}}.
        drones.push_back({{"RewardList", std::move(rewards)}, {"Position", {{"x", drone.X}, {"y", drone.Y}}}});
    }
    j = {{"fieldDrones", std::move(drones)}};
}

void from_json(const json& j, DiscoveriesClientModel& m) {
    Read(j, "unlocked", m.Unlocked);
    Read(j, "collected", m.Collected);
}

void from_json(const json& j, FirefliesClientModel& m) {
    ReadDate(j, "nextReset", m.NextReset);
    Read(j, "collected", m.Collected);
}

void from_json(const json& j, WorkerClientModel& m) {
    if (const json* works = Find(j, "works")) {
        for (const json& entry : *works) {
            WorkerClientModel::WorkInfo work;
            Read(entry, "WorkerId", work.WorkerId);
            Read(entry, "ItemRuntimeId", work.ItemRuntimeId);
            // EndDate is not optional in the struct, so it is read through an optional first. A
            // work without an end date gets the default DateTime and is later written back as that
            // date, not as null. SkipEndDate stays optional and keeps the difference.
            std::optional<Core::DateTime> end;
            ReadDate(entry, "EndDate", end);
            work.EndDate = end.value_or(Core::DateTime());
            ReadDate(entry, "SkipEndDate", work.SkipEndDate);
            m.Works.push_back(std::move(work));
        }
    }
    if (const json* special = Find(j, "specialWorkers")) {
        for (const json& entry : *special) {
            WorkerClientModel::SpecialWorkerInfo worker;
            Read(entry, "WorkerId", worker.WorkerId);
            Read(entry, "LeftTime", worker.LeftTime);
            m.SpecialWorkers.push_back(std::move(worker));
        }
    }
    ReadDate(j, "extraWorkerExpirationDate", m.ExtraWorkerExpirationDate);
}

void to_json(json& j, const WorkerClientModel& m) {
    json works = json::array();
    for (const auto& work : m.Works) {
        // An empty id marks a regular worker and is written as null. Special workers below get
        // their id written as it is, even when empty.
        works.push_back({{"WorkerId", work.WorkerId.empty() ? json(nullptr) : json(work.WorkerId)},
                         {"ItemRuntimeId", work.ItemRuntimeId},
                         {"EndDate", work.EndDate.ToIsoString()},
                         {"SkipEndDate", DateOrNull(work.SkipEndDate)}});
    }
    json special = json::array();
    for (const auto& worker : m.SpecialWorkers)
        special.push_back({{"WorkerId", worker.WorkerId}, {"LeftTime", worker.LeftTime}});
    j = {{"works", std::move(works)},
         {"specialWorkers", std::move(special)},
         {"extraWorkerExpirationDate", DateOrNull(m.ExtraWorkerExpirationDate)}};
}

void from_json(const json& j, UserProfileClientModel& m) {
    // The names are added in the order of the reads below, so an answer without "offers" and
    // "field" gives ["field", "offers"]. A reader that throws ends the whole read, leaving the
    // members before it filled and the later ones at their defaults.
    auto& missing = m.MissingMembers;
    ReadProfileMember(j, "progress", m.Progress, missing);
    ReadProfileMember(j, "currency", m.CurrencyModel, missing);
    // The field is kept as raw JSON. This is a deep copy, so the model does not depend on the
    // lifetime of `j`.
    if (const json* field = ProfileMember(j, "field", missing)) m.FieldModel = *field;
    ReadProfileMember(j, "workers", m.WorkerModel, missing);
    ReadProfileMember(j, "locations", m.LocationModel, missing);
    ReadProfileMember(j, "tutorials", m.TutorialModel, missing);
    ReadProfileMember(j, "discoveries", m.DiscoveriesModel, missing);
    ReadProfileMember(j, "fireflies", m.FirefliesModel, missing);
    ReadProfileMember(j, "drones", m.Drones, missing);
    ReadProfileMember(j, "offers", m.Offers, missing);
}

// at() throws when "profile" is absent, so a missing profile fails the read, unlike a missing
// member inside it.
void from_json(const json& j, UserProfileResponse& m) { from_json(j.at("profile"), m.Model); }

void from_json(const json& j, UpdateExperienceClientModel& m) {
    // Here "progress" is required and is read directly, with neither the depth check nor the list
    // of missing names that the profile reader uses.
    from_json(j.at("progress"), m.Progress);
    Read(j, "rewardId", m.RewardId);
}

void from_json(const json& j, UpdateExperienceResponse& m) { from_json(j.at("model"), m.Model); }

}  // namespace ClientApi::Models
