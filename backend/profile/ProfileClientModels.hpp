#pragma once
// The wire models of the player's profile: what "getUserProfile" and "addExperience" answer, and
// the client-owned documents ("tutorials", "locations", "offers", "workers", the drones text).
// Date-times are ISO 8601 texts; an optional date is left out when absent.
//
// Reading is lenient inside the profile: a member that is absent (or null) gives its empty or
// default value and its JSON name is listed in UserProfileClientModel::MissingMembers, so the
// profile fill can log it once and go on. A member of the wrong kind makes the answer unreadable.

#include "backend/BackendErrors.hpp"
#include "app/time/DateTime.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ClientApi::Models {

struct UserProgressClientModel {
    int Level = 1;  // a profile without "progress" is a first-level player
    int Experience = 0;
    int CurrentLevelExperience = 0;
    int NextLevelExperience = 0;
};

struct RechargeRecord {
    int RechargeMax = 0;
    std::optional<Core::DateTime> RechargeTime;
    int SecondsToRecharge = 0;
};

struct CurrencyClientModel {
    std::map<std::string, int> VirtualCurrency;                     // "SC", "HC", "LC", "EN"
    std::map<std::string, RechargeRecord> VirtualCurrencyRechargeTimes;  // the game reads "EN"
};

struct TutorialData {
    std::string Id;
    int Progress = 0;
    bool Complete = false;
};

struct TutorialClientModel {
    std::vector<int> HardTutorialSteps;      // "hard", ascending
    std::vector<TutorialData> SoftTutorialSteps;  // "soft"
};

struct LocationClientModel {
    std::vector<std::string> UnlockedLocations;
};

struct OffersClientModel {
    std::map<std::string, Core::DateTime> ActiveOffers;
    std::vector<std::string> AcceptedOffers;
    std::vector<std::string> DeniedOffers;
    std::map<std::string, Core::DateTime> ExpiredOffers;
    std::vector<std::string> ItemPromoOffers;
};

struct DroneRewardClientModel {
    std::string MapItemId;
    int Amount = 0;
};

struct DroneClientModel {
    std::vector<DroneRewardClientModel> RewardList;
    float X = 0.0f;
    float Y = 0.0f;
};

struct DronesClientModel {
    std::vector<DroneClientModel> FieldDrones;
};

struct DiscoveriesClientModel {
    std::vector<std::string> Unlocked;
    std::vector<std::string> Collected;
};

struct FirefliesClientModel {
    std::optional<Core::DateTime> NextReset;
    int Collected = 0;
};

struct WorkerClientModel {
    struct WorkInfo {
        std::string WorkerId;  // empty: a regular worker
        std::string ItemRuntimeId;
        Core::DateTime EndDate;
        std::optional<Core::DateTime> SkipEndDate;
    };
    struct SpecialWorkerInfo {
        std::string WorkerId;
        int LeftTime = 0;
    };
    std::vector<WorkInfo> Works;
    std::vector<SpecialWorkerInfo> SpecialWorkers;
    std::optional<Core::DateTime> ExtraWorkerExpirationDate;
};

struct UserProfileClientModel {
    UserProgressClientModel Progress;       // "progress"
    CurrencyClientModel CurrencyModel;      // "currency"
    nlohmann::json FieldModel;              // "field", the field's saved form; null when absent
    WorkerClientModel WorkerModel;          // "workers"
    LocationClientModel LocationModel;      // "locations"
    TutorialClientModel TutorialModel;      // "tutorials"
    DiscoveriesClientModel DiscoveriesModel;  // "discoveries"
    FirefliesClientModel FirefliesModel;    // "fireflies"
    DronesClientModel Drones;               // "drones"
    OffersClientModel Offers;               // "offers"
    // JSON names of the members the answer lacked, in the order above.
    std::vector<std::string> MissingMembers;
};

struct UserProfileResponse : BackendResponse {
    UserProfileClientModel Model;  // "profile" (required)
};

struct UpdateExperienceClientModel {
    UserProgressClientModel Progress;  // "progress" (required)
    std::string RewardId;              // "rewardId"
};

struct UpdateExperienceResponse : BackendResponse {
    UpdateExperienceClientModel Model;  // "model" (required)
};

// Readers (throw nlohmann::json::exception, or std::runtime_error for a bad date, on an answer
// that does not fit) and writers of the documents.
void from_json(const nlohmann::json& j, UserProgressClientModel& m);
void from_json(const nlohmann::json& j, CurrencyClientModel& m);
void from_json(const nlohmann::json& j, TutorialClientModel& m);
void from_json(const nlohmann::json& j, LocationClientModel& m);
void from_json(const nlohmann::json& j, OffersClientModel& m);
void from_json(const nlohmann::json& j, DronesClientModel& m);
void from_json(const nlohmann::json& j, DiscoveriesClientModel& m);
void from_json(const nlohmann::json& j, FirefliesClientModel& m);
void from_json(const nlohmann::json& j, WorkerClientModel& m);
void from_json(const nlohmann::json& j, UserProfileClientModel& m);
void from_json(const nlohmann::json& j, UserProfileResponse& m);
void from_json(const nlohmann::json& j, UpdateExperienceClientModel& m);
void from_json(const nlohmann::json& j, UpdateExperienceResponse& m);

void to_json(nlohmann::json& j, const TutorialClientModel& m);
void to_json(nlohmann::json& j, const LocationClientModel& m);
void to_json(nlohmann::json& j, const OffersClientModel& m);
void to_json(nlohmann::json& j, const DronesClientModel& m);
void to_json(nlohmann::json& j, const WorkerClientModel& m);

}  // namespace ClientApi::Models
