#pragma once
// The backend clients of the player's profile:
//   UserProfileClientApi  "getUserProfile" and "addExperience";
//   CurrencyClientApi     "addCurrency" / "subtractCurrency" (record-an-event flag set);
//   TutorialClientApi, LocationsClientApi, OffersClientApi, WorkerClientApi
//                         the user-data documents "tutorials", "locations", "offers", "workers";
//   DronesClientApi       "updateDrones" with the drones as a JSON text.
// Every call returns at once and goes through the serial request queue; absent callbacks drop
// that outcome. The conversions copy the runtime model when the write is asked for, so later
// changes never alter a document already queued.

#include "backend/ClientApi.hpp"
#include "backend/profile/ICurrencyClientApi.hpp"
#include "backend/profile/ProfileClientModels.hpp"

#include "data/profile/DronesDataModel.hpp"
#include "data/profile/LocationsDataModel.hpp"
#include "data/profile/OffersDataModel.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "data/profile/WorkersDataModel.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace ClientApi {

class UserProfileClientApi final : public ClientApi {
public:
    using ClientApi::ClientApi;

    // `dropped` runs instead of either when the queue drops the request.
    void GetUserProfile(std::function<void(const Models::UserProfileClientModel&)> success, RequestErrorCallback fail,
                        RequestDroppedCallback dropped = {});
    // An answer that does not fit gives `fail` a RequestError holding only the reading error's
    // message. `dropped` runs instead when the queue drops the request. A non-empty `requestId`
    // is sent as the call's "requestId" (a held gain sent again).
    void AddUserExperience(int amount, std::function<void(const Models::UpdateExperienceClientModel&)> success,
                           RequestErrorCallback fail, RequestDroppedCallback dropped = {},
                           const std::string& requestId = {});
    // `answered` gets the answer to each "addExperience" of an earlier run that the backend
    // answers at this start (the report the journal sent again); an unreadable one is logged.
    void OnEarlierExperienceAnswer(std::function<void(const Models::UpdateExperienceClientModel&)> answered);
    std::string NewRequestId();
};

class CurrencyClientApi final : public ClientApi, public ICurrencyClientApi {
public:
    using ClientApi::ClientApi;

    void AddCurrency(int amount, std::string currencyId, CurrencyReportCallbacks callbacks = {}) override;
    void SubtractCurrency(int amount, std::string currencyId, CurrencyReportCallbacks callbacks = {}) override;
    std::string NewRequestId() override;
    std::shared_ptr<void> HoldWrites() override;

private:
    void Report(const char* function, const char* label, int amount, std::string currencyId,
                CurrencyReportCallbacks callbacks);
};

using SuccessCallback = std::function<void()>;

class TutorialClientApi final : public ClientApi {
public:
    using ClientApi::ClientApi;
    void UpdateTutorials(const ::Models::TutorialDataModel& model, SuccessCallback success = {},
                         RequestErrorCallback fail = {});
};

class LocationsClientApi final : public ClientApi {
public:
    using ClientApi::ClientApi;
    void UpdateLocations(const ::Models::ILocationsDataModel& model, SuccessCallback success = {},
                         RequestErrorCallback fail = {});
};

class OffersClientApi final : public ClientApi {
public:
    using ClientApi::ClientApi;
    void UpdateOffers(const ::Models::IOffersDataModel& model, SuccessCallback success = {},
                      RequestErrorCallback fail = {});
};

class WorkerClientApi final : public ClientApi {
public:
    using ClientApi::ClientApi;
    void UpdateWorkers(const ::Models::Workers::WorkersDataModel& model, SuccessCallback success = {},
                       RequestErrorCallback fail = {});
};

// What the drones write needs of the drone service: its active field drones in order, then the
// interface drone when there is one.
class IDronesSource {
public:
    virtual ~IDronesSource() = default;
    virtual std::vector<::Models::DroneModel> ActiveFieldDrones() const = 0;
    virtual std::optional<::Models::DroneModel> CurrentUiDrone() const = 0;
};

class DronesClientApi final : public ClientApi {
public:
    using ClientApi::ClientApi;
    // `durable`: kept in the held reports and sent again under its request id until answered (the
    // drone that carries a bought pack, kept in one write with the pack's price).
    void UpdateDrones(const IDronesSource& droneService, SuccessCallback success = {}, RequestErrorCallback fail = {},
                      bool durable = false);
};

namespace TutorialExtensions {
// "hard": every complete hard tutorial value, ascending; "soft": every entry in model order.
Models::TutorialClientModel Convert(const ::Models::TutorialDataModel& model);
}
namespace LocationsExtensions {
Models::LocationClientModel Convert(const ::Models::ILocationsDataModel& model);
}
namespace OffersExtensions {
Models::OffersClientModel Convert(const ::Models::IOffersDataModel& model);
}
namespace WorkerExtensions {
Models::WorkerClientModel Convert(const ::Models::Workers::WorkersDataModel& model);
}
namespace DronesExtensions {
Models::DronesClientModel GetDronesClientModel(const IDronesSource& droneService);
Models::DroneClientModel Convert(const ::Models::DroneModel& drone);
::Models::DroneModel ToRuntime(const Models::DroneClientModel& drone);
}  // namespace DronesExtensions

}  // namespace ClientApi
