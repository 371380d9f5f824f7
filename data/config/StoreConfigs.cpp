/*
 * Fills the shop packs, offers and energy bonus from JSON and answers lookups by id. Describe
 * reads the lists and clears the id indexes, then OnInitialize builds the indexes from the
 * finished lists, so that order matters. Packs and requirements are polymorphic: their registries
 * turn a kind name into a record, by "$type" for packs and by "type" for requirements. Requirement
 * lists have a reader of their own that keeps a placeholder for an entry of unknown kind instead
 * of losing it.
 */
#include "data/config/StoreConfigs.hpp"
#include "data/config/RequirementList.hpp"

#include "engine/core/Log.hpp"

namespace ConfigsData::Store {

void Price::Describe(Data::Json::JsonReader& r) {
    r.Member("CurrencyType", CurrencyType);
    r.Member("Amount", Amount);
}

// Reads the fields common to every pack kind. The pack kinds with extra fields call this first and
// then read their own.
void StorePack::Describe(Data::Json::JsonReader& r) {
    r.Member("Id", Id);
    r.Member("RewardId", RewardId);
    r.Member("Header", Header);
    r.Member("Description", Description);
    r.Member("Order", Order);
    r.Member("Price", Price);
    r.Member("LabelType", LabelType);
}

std::shared_ptr<StorePack> StoreConfiguration::GetPackData(std::string_view id) const {
    // The index holds no packs itself; LookUp gets the list, the index and the way to read an id
    // from an element.
    const auto* pack =
        LookUp(Packs, index_, id, [](const std::shared_ptr<StorePack>& p) -> const std::string& { return p->Id; });
    // LookUp yields a pointer to the list's shared_ptr. Returning a copy gives the caller shared
    // ownership, so the pack stays alive even if Packs is read again, and writes to it reach the
    // same record the list holds.
    return pack ? *pack : nullptr;
}

void StoreConfiguration::Describe(Data::Json::JsonReader& r) {
    r.Required("Packs", Packs);
    // Null entries must go before the index is built, because its key function dereferences each
    // pointer. [A, null, B] becomes [A, B], with the order kept.
    std::erase(Packs, nullptr);
    // The old index described the previous list and would point at wrong entries now.
    index_.Clear();
}

void StoreConfiguration::OnInitialize() {
    // Needs the list without nulls that Describe leaves behind.
    index_.Build(Packs, [](const std::shared_ptr<StorePack>& p) -> const std::string& { return p->Id; });
}

}  // namespace ConfigsData::Store

namespace ConfigsData::Store::Packs {

// Without the base call the pack would lose its Id, reward and price, and could not be found by
// id.
void AdPurchasePack::Describe(Data::Json::JsonReader& r) {
    StorePack::Describe(r);
    r.Member("Placement", Placement);
    r.Member("NextAvailable", NextAvailable);
}
void MarketPurchasePack::Describe(Data::Json::JsonReader& r) {
    StorePack::Describe(r);
    r.Member("LeftCount", LeftCount);
}
void EnergyBonusShopPackData::Describe(Data::Json::JsonReader& r) {
    StorePack::Describe(r);
    r.Member("NextResetDate", NextResetDate);
    r.Member("Rewards", Rewards);
    r.Member("StopSector", StopSector);
}
// RewardItem is a reward object embedded in the pack, in addition to the RewardId that the base
// reads.
void RewardlessPurchasePack::Describe(Data::Json::JsonReader& r) {
    StorePack::Describe(r);
    r.Member("RewardItem", RewardItem);
}
void InAppPurchasePack::Describe(Data::Json::JsonReader& r) {
    StorePack::Describe(r);
    r.Member("Currency", Currency);
    r.Member("CurrencyCode", CurrencyCode);
}
// Same fields as InAppPurchasePack, repeated because the two kinds are siblings; a format change
// to one does not reach the other.
void OfferPack::Describe(Data::Json::JsonReader& r) {
    StorePack::Describe(r);
    r.Member("Currency", Currency);
    r.Member("CurrencyCode", CurrencyCode);
}

}  // namespace ConfigsData::Store::Packs

namespace Data::Json {

const KindRegistry<ConfigsData::Store::StorePack>& PolymorphicKinds<ConfigsData::Store::StorePack>::Registry() {
    using namespace ConfigsData::Store;
    using namespace ConfigsData::Store::Packs;
    static const KindRegistry<StorePack> registry = [] {
        const std::string ns = "ConfigsData.Store.Packs.";
        KindRegistry<StorePack> r("ConfigsData.Store.StorePack");
        // A pack without a kind name is read as the plain StorePack. That name lies in
        // "ConfigsData.Store.", outside the prefix in ns, and so is written in full.
        r.Untyped<StorePack>()
            .Add<StorePack>("ConfigsData.Store.StorePack")
            .Add<AdPurchasePack>(ns + "AdPurchasePack")
            .Add<MarketPurchasePack>(ns + "MarketPurchasePack")
            .Add<EnergyBonusShopPackData>(ns + "EnergyBonusShopPackData")
            .Add<RewardlessPurchasePack>(ns + "RewardlessPurchasePack")
            .Add<InAppPurchasePack>(ns + "InAppPurchasePack")
            .Add<OfferPack>(ns + "OfferPack")
            .Add<ComingSoonPack>(ns + "ComingSoonPack");
        // The finished registry moves into the static, so later calls reuse it without running the
        // lambda again.
        return r;
    }();
    return registry;
}

const KindRegistry<ConfigsData::Requirements::RequirementData>&
PolymorphicKinds<ConfigsData::Requirements::RequirementData>::Registry() {
    using namespace ConfigsData::Requirements;
    static const KindRegistry<RequirementData> registry = [] {
        KindRegistry<RequirementData>::Options options;
        // Requirements name their kind under "type" and use short names without a namespace,
        // unlike packs and tutorial conditions.
        options.discriminator = "type";
        options.stripModule = false;
        KindRegistry<RequirementData> r("Requirement", options);
        // No Untyped kind is set: a requirement must say what it is, and ReadRequirementList deals
        // with objects that do not.
        r.Add<PlayerLevelRequirementData>("PlayerLevelRequirement")
            .Add<CharacterQuestRequirementData>("CharacterQuestRequirement")
            .Add<StoryQuestRequirementData>("StoryQuestRequirement")
            .Add<ItemDiscoveredRequirementData>("ItemDiscoveredRequirement")
            .Add<TutorialStartedRequirementData>("TutorialStartedRequirement")
            .Add<TutorialStepPassedRequirementData>("TutorialStepPassedRequirement")
            .Add<CurrencyDeficiencyRequirementData>("CurrencyDeficiencyRequirement")
            .Add<EnergyDeficiencyRequirementData>("EnergyDeficiencyRequirement");
        return r;
    }();
    return registry;
}

}  // namespace Data::Json

namespace ConfigsData::Requirements {

// Reads a requirement list entry by entry. Given a known kind, an unknown kind and an object
// without "type", the result has three entries: the real requirement and two placeholders, with
// two errors logged.
void ReadRequirementList(Data::Json::JsonReader& r, std::string_view name, RequirementList& list) {
    const nlohmann::json* member = r.Find(name);
    if (member == nullptr || member->is_array() == false) {
        r.Member(name, list);  // absent, null, or not a list (which the reader refuses)
        return;
    }
    const auto& registry = Data::Json::PolymorphicKinds<RequirementData>::Registry();
    // Collected apart from the caller's list, so an exception during the loop leaves that list as
    // it was.
    RequirementList read;
    for (std::size_t i = 0; i < member->size(); ++i) {
        const nlohmann::json& entry = (*member)[i];
        const auto type = entry.is_object() ? entry.find("type") : entry.end();
        // The order of the tests matters: the iterator must not be dereferenced at the end, and
        // get_ref throws when the value is not a string.
        const bool known = entry.is_object() && type != entry.end() && type->is_string() &&
                           registry.Find(type->get_ref<const std::string&>()) != nullptr;
        // Entries that are not objects skip this branch and go to the reader below.
        if (entry.is_object() && !known) {
            // The reason is picked from three cases: missing or null, a text that is not
            // registered, or another JSON type. An unknown name is cut to 64 bytes to keep the log
            // line short.
            engine::log::Error("{}.{}[{}]: {}; the entry is left out and its list counts as not satisfied", r.Path(), name, i,
                               type == entry.end() || type->is_null() ? std::string("the requirement has no \"type\"")
                               : type->is_string() ? "\"" + type->get<std::string>().substr(0, 64) + "\" is not a kind of requirement"
                                                   : std::string("\"type\" is not a text"));
            // The placeholder keeps the entry's slot, so the list neither shrinks nor becomes
            // empty, which would look like an offer with fewer conditions.
            read.push_back(std::make_shared<UnreadableRequirementData>());
            continue;
        }
        std::shared_ptr<RequirementData> one;
        // The child path names the entry, as in "requirements[1]" after the parent's path, so
        // messages point at the exact element.
        Data::Json::JsonReader child(entry, r.Path() + "." + std::string(name) + "[" + std::to_string(i) + "]");
        child.Read(one);
        read.push_back(std::move(one));
    }
    list = std::move(read);
}

}  // namespace ConfigsData::Requirements

namespace ConfigsData::Offers {

// Keys start in lower case here, unlike those of the shop packs.
void SpecialOfferData::Describe(Data::Json::JsonReader& r) {
    r.Member("id", Id);
    r.Member("header", Header);
    r.Member("description", Description);
    r.Member("discount", Discount);
    r.Member("rewardId", RewardId);
    r.Member("pricePlaceholder", PricePlaceholder);
    r.Member("duration", duration);
    r.Member("cooldown", cooldown);
    r.Member("characterId", CharacterId);
    // Goes through the special reader, not Member, so that unknown kinds leave a placeholder.
    ConfigsData::Requirements::ReadRequirementList(r, "requirements", Requirements);
}

void ItemPromoOfferData::Describe(Data::Json::JsonReader& r) {
    r.Member("id", MapItemId);
    r.Member("price", Price);
}

const SpecialOfferData* OffersConfig::GetSpecialOfferData(std::string_view id) const {
    // The result refers to a record owned by the config, so it must not be kept across another
    // read of SpecialOffers.
    return LookUp(SpecialOffers, offers_, id, [](const SpecialOfferData& o) -> const std::string& { return o.Id; });
}

const ItemPromoOfferData* OffersConfig::GetMapItemOfferData(std::string_view mapItemId) const {
    return LookUp(ItemPromoOffers, promos_, mapItemId,
                  [](const ItemPromoOfferData& o) -> const std::string& { return o.MapItemId; });
}

void OffersConfig::Describe(Data::Json::JsonReader& r) {
    r.Member("MaxSpecialOffers", MaxSpecialOffersCount);
    r.Member("Offers", SpecialOffers);
    r.Member("PromoOfferBalloonSpeed", PromoOfferBalloonSpeed);
    r.Member("BalloonFinishPointX", BalloonFinishPointX);
    r.Member("BalloonFinishPointY", BalloonFinishPointY);
    r.Member("ItemPromoOffers", ItemPromoOffers);
    // Both indexes are cleared together since both lists were just read; each is rebuilt in
    // OnInitialize.
    offers_.Clear();
    promos_.Clear();
}

void OffersConfig::OnInitialize() {
    // The two indexes are separate, so an offer and an item promo may share the same id without
    // clashing.
    offers_.Build(SpecialOffers, [](const SpecialOfferData& o) -> const std::string& { return o.Id; });
    promos_.Build(ItemPromoOffers, [](const ItemPromoOfferData& o) -> const std::string& { return o.MapItemId; });
}

}  // namespace ConfigsData::Offers

namespace ConfigsData::EnergyBonus {

void EnergyBonusRewardData::Describe(Data::Json::JsonReader& r) {
    r.Member("Id", Id);
    r.Member("RewardId", RewardId);
    r.Member("Probability", Probability);
}

void EnergyBonusConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("EnergyBonusRewards", EnergyBonusRewards);
    r.Member("RewardInterval", RewardInterval);
    // Logs before erasing, while the offending records still exist. With probabilities 30, -5 and
    // 0, one error is written for -5, and 30 and 0 stay.
    for (const EnergyBonusRewardData& reward : EnergyBonusRewards)
        if (reward.Probability < 0)
            engine::log::Error("Configs: {}.EnergyBonusRewards: negative Probability {} of {} dropped", r.Path(),
                               reward.Probability, reward.Id);
    // Uses the same test as the loop above; the two must change together or entries would vanish
    // without a message.
    std::erase_if(EnergyBonusRewards, [](const EnergyBonusRewardData& e) { return e.Probability < 0; });
}

}  // namespace ConfigsData::EnergyBonus
