/*
 * Passes experience requests on to the profile client and turns its answers into the
 * ExperienceUpdate that the progression service works with. Answers to a new request and to an
 * earlier one both go through UpdateOf, so they reach the service in the same form.
 */
#include "data/economy/ProfileExperienceClient.hpp"

namespace Services::Progression {

namespace {

ExperienceUpdate UpdateOf(const ClientApi::Models::UpdateExperienceClientModel& model) {
    ExperienceUpdate update;
    update.Level = model.Progress.Level;
    update.Experience = model.Progress.Experience;
    update.CurrentLevelExperience = model.Progress.CurrentLevelExperience;
    update.NextLevelExperience = model.Progress.NextLevelExperience;
    update.RewardId = model.RewardId;
    return update;
}

}  // namespace

void ProfileExperienceClient::OnEarlierUpdate(std::function<void(const ExperienceUpdate&)> answered) {
    profileClientApi_.OnEarlierExperienceAnswer(
        [answered = std::move(answered)](const ClientApi::Models::UpdateExperienceClientModel& model) {
            // Calling an empty std::function throws, so an answer without a listener is dropped
            // here.
            if (answered) answered(UpdateOf(model));
        });
}

void ProfileExperienceClient::AddUserExperience(int amount, std::function<void(const ExperienceUpdate&)> success,
                                                std::function<void(const ClientApi::RequestError&)> fail,
                                                std::function<void()> dropped, const std::string& requestId) {
    // Only the success callback needs wrapping, because its argument type differs; the failure and
    // drop callbacks and the request id go through as given.
    profileClientApi_.AddUserExperience(
        amount,
        [success = std::move(success)](const ClientApi::Models::UpdateExperienceClientModel& model) {
            if (success) success(UpdateOf(model));
        },
        std::move(fail), std::move(dropped), requestId);
}

}  // namespace Services::Progression
