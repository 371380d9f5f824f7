#pragma once
// Fills the player's runtime models from the profile document ("getUserProfile"'s "profile").
// Each operation takes its member's wire model and never throws: a member the answer lacked is
// logged once (by Report), a value that cannot be used (an id of no item family, a field that
// cannot be read) is logged and skipped, and the rest of the fill goes on.

#include "backend/profile/ProfileClientModels.hpp"
#include "field/FieldClientModel.hpp"

#include <nlohmann/json.hpp>

namespace Models {
class UserProfileModel;
}
namespace ConfigsData {
class ConfigurationProvider;
}
namespace TitleData {
class TitleDataProvider;
}
namespace Core::Services {
class ITimeProvider;
class IGuidGenerator;
}  // namespace Core::Services
namespace engine {
class SignalBus;
}
namespace Game::Map {
class IFieldConfiguration;
}

namespace Core::Loading {

class UserProfileFill {
public:
    struct Sources {
        Models::UserProfileModel& Profile;
        const ConfigsData::ConfigurationProvider& Configs;
        const TitleData::TitleDataProvider& TitleData;
        const Services::ITimeProvider& Time;
        // The field's item factories (only the start-up fill rebuilds the field).
        const Game::Map::IFieldConfiguration* FieldConfiguration = nullptr;
        Services::IGuidGenerator* GuidGenerator = nullptr;
        engine::SignalBus* SignalBus = nullptr;
    };

    explicit UserProfileFill(Sources sources) : s_(sources) {}

    // Logs the members the answer lacked ("<step>: the profile has no "<member>"; its default is used").
    static void Report(const char* step, const ClientApi::Models::UserProfileClientModel& model);

    void InitializeUserProgress(const ClientApi::Models::UserProgressClientModel& model);
    void InitializeEnergy(const ClientApi::Models::CurrencyClientModel& model);
    void InitializeWallet(const ClientApi::Models::CurrencyClientModel& model);
    void InitializeLocations(const ClientApi::Models::LocationClientModel& model);
    void InitializeTutorials(const ClientApi::Models::TutorialClientModel& model);
    void InitializeDiscoveries(const ClientApi::Models::DiscoveriesClientModel& model);
    void InitializeFireflies(const ClientApi::Models::FirefliesClientModel& model);
    void InitializeWorkers(const ClientApi::Models::WorkerClientModel& model);
    // `field` is the "field" member as sent; null fills an empty field.
    void InitializeField(const nlohmann::json& field);
    // Gives a saved field the map's bounds when they differ (a field saved before the map's start
    // point moved); cells keep their grid coordinates. Without a map configuration nothing changes.
    void FitSavedBoundsToMap(ClientApi::Models::FieldClientModel::FieldInfo& field) const;
    void InitializeDrones(const ClientApi::Models::DronesClientModel& model);
    void InitializeOffers(const ClientApi::Models::OffersClientModel& model);

    // Every member, in the start-up order.
    void FillAll(const ClientApi::Models::UserProfileClientModel& model);

private:
    Sources s_;
};

}  // namespace Core::Loading
