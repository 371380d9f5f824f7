#include "data/economy/ProfileExperienceClient.hpp"

namespace Services::Progression {

void ProfileExperienceClient::AddUserExperience(int amount, std::function<void(const ExperienceUpdate&)> success,
                                                std::function<void(const ClientApi::RequestError&)> fail,
                                                std::function<void()> dropped, const std::string& requestId) {
    profileClientApi_.AddUserExperience(
        amount,
        [success = std::move(success)](const ClientApi::Models::UpdateExperienceClientModel& model) {
            if (!success) return;
            ExperienceUpdate update;
            update.Level = model.Progress.Level;
            update.Experience = model.Progress.Experience;
            update.CurrentLevelExperience = model.Progress.CurrentLevelExperience;
            update.NextLevelExperience = model.Progress.NextLevelExperience;
            update.RewardId = model.RewardId;
            success(update);
        },
        std::move(fail), std::move(dropped), requestId);
}

}  // namespace Services::Progression
