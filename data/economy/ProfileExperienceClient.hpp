/*
 * Adapts the profile client to the experience interface of the progression service, so that the
 * service depends on that interface and not on the client's own models.
 */
#pragma once
// The progression service's backend call over the profile client's "addExperience".

#include "backend/profile/ProfileClientApis.hpp"
#include "data/economy/UserProgressService.hpp"

namespace Services::Progression {

class ProfileExperienceClient final : public IExperienceClientApi {
public:
    explicit ProfileExperienceClient(ClientApi::UserProfileClientApi& profileClientApi)
        : profileClientApi_(profileClientApi) {}

    void AddUserExperience(int amount, std::function<void(const ExperienceUpdate&)> success,
                           std::function<void(const ClientApi::RequestError&)> fail,
                           std::function<void()> dropped, const std::string& requestId) override;
    // The id comes from the same client that later receives it in AddUserExperience.
    std::string NewRequestId() override { return profileClientApi_.NewRequestId(); }
    void OnEarlierUpdate(std::function<void(const ExperienceUpdate&)> answered) override;

private:
    // Not owned: the profile client has to outlive this object.
    ClientApi::UserProfileClientApi& profileClientApi_;
};

}  // namespace Services::Progression
