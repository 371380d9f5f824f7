/*
 * Fills the title data records from the JSON of a server answer. ReadTitleDataAnswer is the way
 * in: it points a per-thread variable at the caller's lookup and reads the response, whose
 * Describe methods name the members. While that variable is set, ConfigMember can take a
 * configuration the caller already holds instead of reading it again; Describe has no parameter to
 * carry the lookup.
 */
#include "data/titledata/TitleDataModel.hpp"

#include "data/config/RequirementList.hpp"

namespace TitleData {

void ExtraWorkersConfigurationModel::Describe(Data::Json::JsonReader& r) {
    r.Member("extraWorkersCount", ExtraWorkersCount);
    r.Member("hirePricePlaceholder", HirePricePlaceholder);
    r.Member("hireDiscountPricePlaceholder", HireDiscountPricePlaceholder);
    int lifetimeSeconds = 0;
    // The wire number passes through a local int, so 3600 becomes one hour; when Member returns
    // false the lifetime keeps its default of zero.
    if (r.Member("extraWorkersLifetime", lifetimeSeconds)) ExtraWorkersLifetime = std::chrono::seconds(lifetimeSeconds);
}

void FeatureAvailabilityConfigurationModel::Describe(Data::Json::JsonReader& r) {
    ConfigsData::Requirements::ReadRequirementList(r, "buyExtraWorkerRequirements", BuyExtraWorkerRequirements);
}

namespace {

// The configurations already read, while a title data answer is read on this thread.
thread_local const KnownConfigs* tKnown = nullptr;

// Reads a configuration member, or takes the configuration read from that very document.
template <typename T>
void ConfigMember(Data::Json::JsonReader& r, std::string_view name, std::shared_ptr<T>& field) {
    // Both tests are needed: the pointer is null outside ReadTitleDataAnswer, and that function's
    // default argument is an empty function, which would throw if called.
    if (tKnown != nullptr && *tKnown) {
        if (const nlohmann::json* doc = r.Find(name)) {
            // A lookup result that is null or of another type casts to null, and the member is
            // then read as usual.
            if (auto known = std::dynamic_pointer_cast<T>((*tKnown)(*doc))) {
                field = std::move(known);
                return;
            }
        }
    }
    r.Member(name, field);
}

}  // namespace

void TitleDataModel::Describe(Data::Json::JsonReader& r) {
    // This record and the feature availability one do not derive from BaseConfig, so the lookup
    // could not supply them and they are read directly.
    r.Member("extraWorkersConfiguration", ExtraWorkersConfiguration);
    ConfigMember(r, "characterQuestsConfiguration", CharactersQuestsConfig);
    ConfigMember(r, "charactersConfiguration", CharactersConfig);
    ConfigMember(r, "storyQuestsConfiguration", StoryQuestsConfig);
    r.Member("featureAvailabilityConfiguration", FeatureAvailabilityConfiguration);
    ConfigMember(r, "rewardsConfiguration", RewardsConfig);
    ConfigMember(r, "locationsConfiguration", LocationsConfig);
    ConfigMember(r, "mapDataConfiguration", MapData);
    ConfigMember(r, "chestsConfiguration", ChestsConfig);
    ConfigMember(r, "obstaclesConfiguration", ObstaclesConfig);
    ConfigMember(r, "minesConfiguration", MinesConfig);
    ConfigMember(r, "questElementsConfiguration", QuestElementsConfig);
    ConfigMember(r, "buildingsConfiguration", BuildingsConfig);
    ConfigMember(r, "storeDataConfiguration", StoreConfig);
    ConfigMember(r, "shopPackPrefabsDataConfiguration", ShopPackPrefabsConfig);
    ConfigMember(r, "offersDataConfiguration", OffersDataConfiguration);
    ConfigMember(r, "appConfiguration", AppConfig);
    ConfigMember(r, "housesConfiguration", HousesConfig);
}

void GetTitleDataModelResponse::Describe(Data::Json::JsonReader& r) {
    r.Member("error", error);
    r.Member("titleDataModel", titleDataModel);
}

tl::expected<TitleDataModel, std::string> ReadTitleDataAnswer(const nlohmann::json& result, const KnownConfigs& known) {
    struct KnownScope {
        // Initialized before the constructor body runs, so it saves the previous pointer before
        // that is replaced. The destructor restores it on every return and on a throw, so tKnown
        // is not left pointing at an ended call's argument.
        const KnownConfigs* outer = tKnown;
        explicit KnownScope(const KnownConfigs* inner) { tKnown = inner; }
        ~KnownScope() { tKnown = outer; }
    } scope(&known);
    auto answer = Data::Json::ReadJson<GetTitleDataModelResponse>(result, "getTitleDataModel");
    if (!answer) return tl::unexpected(std::move(answer.error()));
    // Checked before the model, so an error wins even when a model came with it.
    if (answer->error) return tl::unexpected("getTitleDataModel: error answer " + answer->error->dump());
    if (!answer->titleDataModel) return tl::unexpected(std::string("getTitleDataModel: the answer has no titleDataModel"));
    return std::move(*answer->titleDataModel);
}

}  // namespace TitleData
