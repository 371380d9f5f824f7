/*
 * Turns reads and reports of the player's profile into backend calls on the shared request queue.
 * Experience, currency and durable drone reports take the queue's durable route with hand-written
 * answer handlers, while the profile read and ordinary drone writes go through CallFunction and
 * the other documents through UpdateUserDocument. Document writes first pass the runtime model
 * through the conversions at the end, so the queue receives finished data. Handlers written here
 * check the alive token before handling an answer, because it can arrive after the client is gone.
 */
#include "backend/profile/ProfileClientApis.hpp"

#include "backend/ReportJournal.hpp"

#include "engine/core/Log.hpp"

namespace ClientApi {

using nlohmann::json;

// ---- UserProfileClientApi ----

void UserProfileClientApi::GetUserProfile(std::function<void(const Models::UserProfileClientModel&)> success,
                                          RequestErrorCallback fail, RequestDroppedCallback dropped) {
    // CallFunction parses the answer first, so this handler sees a typed response and passes on
    // only its Model.
    CallFunction<Models::UserProfileResponse>(
        "Get User Profile", MakeRequest("getUserProfile"),
        [success = std::move(success)](Models::UserProfileResponse& response) {
            if (success) success(response.Model);
        },
        std::move(fail), std::move(dropped));
}

// Sends one experience gain on the durable route. After an answer, success gets the updated model,
// while an error or an unreadable answer ends before it.
void UserProfileClientApi::AddUserExperience(int amount,
                                             std::function<void(const Models::UpdateExperienceClientModel&)> success,
                                             RequestErrorCallback fail, RequestDroppedCallback dropped,
                                             const std::string& requestId) {
    const std::string label = "Add User Experience";
    // Built while fail still holds the callback; the answer handler below moves it away, so this
    // must come first.
    RequestFailureCallback onFailure = FailureHandler(label, fail, AliveToken());
    json arguments{{"experience", amount}};
    // An empty id leaves the member out of the arguments altogether, instead of sending an empty
    // string.
    if (!requestId.empty()) arguments["requestId"] = requestId;
    ApiRequestQueue().ExecuteDurableCloudScript(
        MakeRequest("addExperience", std::move(arguments)),
        [alive = AliveToken(), label, success = std::move(success),
         fail = std::move(fail)](const platform::backend::ExecuteFunctionResult& result) {
            if (alive.expired()) return;
            const json* answer = nullptr;
            // The parsing below dereferences answer, so it counts on CheckResult having set it
            // whenever it returns true.
            if (!CheckResult(label, result, fail, answer)) return;
            Models::UpdateExperienceResponse response;
            // A badly shaped answer makes from_json throw. Catching it here turns it into a fail
            // call and keeps the exception from leaving the queue's callback.
            try {
                from_json(*answer, response);
            } catch (const std::exception& e) {
                engine::log::Error("{} Error: the answer could not be read: {}", label, e.what());
                if (fail) {
                    RequestError error;
                    error.Message = e.what();
                    fail(error);
                }
                return;
            }
            // Kept outside the try block, so an exception thrown by the caller's own callback is
            // not reported as an unreadable answer.
            if (success) success(response.Model);
        },
        std::move(onFailure), std::move(dropped));
}

// Callbacks given to AddUserExperience do not outlive the run that made them, so answers to its
// reports come through this one handler, registered under the function name. The name must stay
// equal to the one AddUserExperience sends.
void UserProfileClientApi::OnEarlierExperienceAnswer(
    std::function<void(const Models::UpdateExperienceClientModel&)> answered) {
    ApiRequestQueue().SetEarlierAnswerHandler(
        "addExperience", [alive = AliveToken(), answered = std::move(answered)](
                             const json&, const platform::backend::ExecuteFunctionResult& result) {
            if (alive.expired() || !answered) return;
            const std::string label = "Add User Experience (an earlier run's)";
            const json* answer = nullptr;
            // The fail callback is empty because no caller is waiting for this report; a failed
            // check simply ends the handling.
            if (!CheckResult(label, result, {}, answer)) return;
            Models::UpdateExperienceResponse response;
            try {
                from_json(*answer, response);
            } catch (const std::exception& e) {
                engine::log::Error("{} Error: the answer could not be read: {}", label, e.what());
                return;
            }
            answered(response.Model);
        });
}

// Take an id before the first send and pass the same one to AddUserExperience on each repeat; a
// fresh id would make the repeat look like a new gain.
std::string UserProfileClientApi::NewRequestId() { return ApiRequestQueue().NewRequestId(); }

// ---- CurrencyClientApi ----

std::string CurrencyClientApi::NewRequestId() { return ApiRequestQueue().NewRequestId(); }

// The token is a journal Batch behind shared_ptr<void>, which still runs the Batch destructor when
// the last copy goes. The caller must keep it in a variable until all related reports are sent; an
// ignored return value ends the batch at once.
std::shared_ptr<void> CurrencyClientApi::HoldWrites() {
    return std::make_shared<ReportJournal::Batch>(ApiRequestQueue().Journal());
}

void CurrencyClientApi::AddCurrency(int amount, std::string currencyId, CurrencyReportCallbacks callbacks) {
    Report("addCurrency", "Add Currency", amount, std::move(currencyId), std::move(callbacks));
}

// The amount keeps its sign: taking away 30 sends "amount": 30, and only the function name makes
// it a subtraction.
void CurrencyClientApi::SubtractCurrency(int amount, std::string currencyId, CurrencyReportCallbacks callbacks) {
    Report("subtractCurrency", "Subtract Currency", amount, std::move(currencyId), std::move(callbacks));
}

// Common path of both currency calls. It maps the queue's three outcomes (an answer, a transport
// failure, a drop) to at most one of Delivered, Held and Refused for each outcome.
void CurrencyClientApi::Report(const char* function, const char* label, int amount, std::string currencyId,
                               CurrencyReportCallbacks callbacks) {
    // Three handlers need these callbacks, so they share one copy. The parameter is moved from
    // here on, which is why the request id is read through shared.
    auto shared = std::make_shared<CurrencyReportCallbacks>(std::move(callbacks));
    std::string name = label;
    json arguments{{"currencyId", currencyId}, {"amount", amount}};
    if (!shared->RequestId.empty()) arguments["requestId"] = shared->RequestId;
    ApiRequestQueue().ExecuteDurableCloudScript(
        MakeRequest(function, std::move(arguments), true),
        [alive = AliveToken(), name, shared](const platform::backend::ExecuteFunctionResult& result) {
            if (alive.expired()) return;
            if (auto error = GetError(result)) {
                engine::log::Error("{} Error: {} {}: {}", name, error->ServerError, error->Name, error->Message);
                // Only the backend's "error" answer refuses the amount; a script error leaves it
                // unknown whether it was applied, so it is held and sent again under its id.
                if (error->Refusal) {
                    // The test for an empty Refused is nested, so a refusal nobody listens to ends
                    // here and never falls through to Held, which would have the amount sent
                    // again.
                    if (shared->Refused) shared->Refused(*error);
                } else if (shared->Held) {
                    shared->Held();
                }
                // Without this return an error answer would also run Delivered.
                return;
            }
            LogAnswer(name + std::string(": "), result);
            if (shared->Delivered) shared->Delivered();
        },
        [alive = AliveToken(), name, shared](const platform::backend::BackendFailure& failure) {
            if (alive.expired()) return;
            engine::log::Error("{} Error: {} {} ({}): {}", name, failure.httpCode, failure.httpStatus,
                               failure.errorName, failure.errorMessage);
            // The amount may or may not have been applied when the transport fails, so it is held,
            // not refused.
            if (shared->Held) shared->Held();
        },
        [shared] {
            if (shared->Held) shared->Held();
        });
}

// ---- Documents ----

void TutorialClientApi::UpdateTutorials(const ::Models::TutorialDataModel& model, SuccessCallback success,
                                        RequestErrorCallback fail) {
    // Each write carries the whole converted tutorial state, not just the step that changed.
    UpdateUserDocument("Update tutorial", "tutorials", json(TutorialExtensions::Convert(model)), std::move(success),
                       std::move(fail));
}

void LocationsClientApi::UpdateLocations(const ::Models::ILocationsDataModel& model, SuccessCallback success,
                                         RequestErrorCallback fail) {
    UpdateUserDocument("Update location", "locations", json(LocationsExtensions::Convert(model)), std::move(success),
                       std::move(fail));
}

void OffersClientApi::UpdateOffers(const ::Models::IOffersDataModel& model, SuccessCallback success,
                                   RequestErrorCallback fail) {
    UpdateUserDocument("Update offers", "offers", json(OffersExtensions::Convert(model)), std::move(success),
                       std::move(fail));
}

void WorkerClientApi::UpdateWorkers(const ::Models::Workers::WorkersDataModel& model, SuccessCallback success,
                                    RequestErrorCallback fail) {
    UpdateUserDocument("Update workers", "workers", json(WorkerExtensions::Convert(model)), std::move(success),
                       std::move(fail));
}

void DronesClientApi::UpdateDrones(const IDronesSource& droneService, SuccessCallback success,
                                   RequestErrorCallback fail, bool durable) {
    // The drones travel as a string that itself contains JSON, not as a nested object. It is made
    // once, before the branch, so both routes send the same function and argument.
    const std::string text = ToJsonText(json(DronesExtensions::GetDronesClientModel(droneService)), SerializerSettings());
    if (durable) {
        const std::string label = "Update Drones";
        // As in AddUserExperience, this must be built before fail is moved into the answer
        // handler.
        RequestFailureCallback onFailure = FailureHandler(label, fail, AliveToken());
        ApiRequestQueue().ExecuteDurableCloudScript(
            MakeRequest("updateDrones", json{{"fieldDrones", text}}),
            [alive = AliveToken(), label, success = std::move(success),
             fail = std::move(fail)](const platform::backend::ExecuteFunctionResult& result) {
                if (alive.expired()) return;
                const json* answer = nullptr;
                // The answer's content is not used here; the check only separates success from
                // failure.
                if (!CheckResult(label, result, fail, answer)) return;
                if (success) success();
            },
            std::move(onFailure));
        // Ends the durable case, since going on would send the same drones a second time by the
        // ordinary route.
        return;
    }
    CallFunction<BackendResponse>(
        "Update Drones", MakeRequest("updateDrones", json{{"fieldDrones", text}}),
        [success = std::move(success)](BackendResponse&) {
            if (success) success();
        },
        std::move(fail));
}

// ---- Conversions ----

namespace TutorialExtensions {
Models::TutorialClientModel Convert(const ::Models::TutorialDataModel& model) {
    Models::TutorialClientModel document;
    // Walks the enum by number, so its values must run from 0 to the count minus one. The numbers
    // themselves are written: with 0 and 2 complete the list is [0, 2], and renumbering the enum
    // would change the meaning of stored documents.
    for (int value = 0; value < ::Models::Tutorials::kHardTutorialTypeCount; ++value) {
        if (model.IsHardTutorialStepComplete(static_cast<::Models::Tutorials::HardTutorialType>(value)))
            document.HardTutorialSteps.push_back(value);
    }
    // Unlike the hard steps, unfinished entries are kept too, with their progress and complete
    // flag.
    for (const auto& entry : model.SoftTutorialSteps())
        document.SoftTutorialSteps.push_back({entry.Id, entry.Progress, entry.Complete});
    return document;
}
}  // namespace TutorialExtensions

namespace LocationsExtensions {
Models::LocationClientModel Convert(const ::Models::ILocationsDataModel& model) {
    return Models::LocationClientModel{model.GetPurchasedLocations()};
}
}  // namespace LocationsExtensions

namespace OffersExtensions {
Models::OffersClientModel Convert(const ::Models::IOffersDataModel& model) {
    // The lists are matched by position, so this order must follow the member order of
    // OffersClientModel.
    return Models::OffersClientModel{model.ActiveOffers(), model.AcceptedOffers(), model.DeniedOffers(),
                                     model.ExpiredOffers(), model.ItemPromoOffers()};
}
}  // namespace OffersExtensions

namespace WorkerExtensions {
Models::WorkerClientModel Convert(const ::Models::Workers::WorkersDataModel& model) {
    Models::WorkerClientModel document;
    // These entries are also filled by position and must follow the member order of the client
    // model.
    for (const auto& work : model.WorksInProgress())
        document.Works.push_back({work.WorkerId, work.ItemRuntimeId, work.EndTime, work.SkipEndTime});
    for (const auto& worker : model.SpecialWorkers()) document.SpecialWorkers.push_back({worker.RuntimeId, worker.LeftTime});
    document.ExtraWorkerExpirationDate = model.ExtraWorkerExpirationDate();
    return document;
}
}  // namespace WorkerExtensions

namespace DronesExtensions {
// Carries only the rewards and the position, with the position flattened into X and Y. ToRuntime
// reverses this, and whatever else a runtime drone holds keeps its default there.
Models::DroneClientModel Convert(const ::Models::DroneModel& drone) {
    Models::DroneClientModel out;
    for (const auto& reward : drone.RewardList) out.RewardList.push_back({reward.MapItemId, reward.Amount});
    out.X = drone.Position.x;
    out.Y = drone.Position.y;
    return out;
}

::Models::DroneModel ToRuntime(const Models::DroneClientModel& drone) {
    ::Models::DroneModel out;
    for (const auto& reward : drone.RewardList) out.RewardList.push_back({reward.MapItemId, reward.Amount});
    out.Position = {drone.X, drone.Y};
    return out;
}

Models::DronesClientModel GetDronesClientModel(const IDronesSource& droneService) {
    Models::DronesClientModel document;
    for (const auto& drone : droneService.ActiveFieldDrones()) document.FieldDrones.push_back(Convert(drone));
    // The interface drone goes last into the same list without a mark of its own: two field drones
    // and one interface drone give three entries, and a reader cannot tell the third apart.
    if (auto ui = droneService.CurrentUiDrone()) document.FieldDrones.push_back(Convert(*ui));
    return document;
}
}  // namespace DronesExtensions

}  // namespace ClientApi
