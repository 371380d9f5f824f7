/*
 * Defines the shop's data records and the three configs that own them. StoreConfiguration holds
 * packs through shared pointers, because a pack may be any of several kinds and is changed while
 * the shop runs; offers and bonus rewards are plain values in vectors. The store and offers
 * configs keep id indexes beside their lists, filled in OnInitialize after Describe has read the
 * data. Pack kinds extend StorePack with their own fields and are created by name through its
 * registry.
 */
#pragma once
// Shop packs ("StoreData.json", title data "storeDataConfiguration"), special and item promo
// offers (title data "offersDataConfiguration" only) and the energy bonus ("EnergyBonus.json").

#include "app/time/DateTime.hpp"
#include "data/CurrencyType.hpp"
#include "data/config/BaseConfig.hpp"
#include "data/config/IdIndex.hpp"
#include "data/config/RequirementData.hpp"
#include "data/config/RewardConfigs.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ConfigsData::Store {

// An amount together with its currency. Item promo offers do not use it; their price is a bare
// int.
class Price {
public:
    Models::CurrencyType CurrencyType = Models::CurrencyType::Soft;
    float Amount = 0.0F;
    void Describe(Data::Json::JsonReader& r);
};

// The numbers are written out, so reordering the names does not change their values.
enum class LabelType : std::int32_t { None = 0, BestPrice = 1, UserChoice = 2 };

}  // namespace ConfigsData::Store

template <>
struct Data::Json::EnumNames<ConfigsData::Store::LabelType> {
    using E = ConfigsData::Store::LabelType;
    // Pairs each label with its text in the data. A label added to the enum needs a pair here too.
    static constexpr std::pair<std::string_view, E> kValues[] = {
        {"None", E::None}, {"BestPrice", E::BestPrice}, {"UserChoice", E::UserChoice}};
};

namespace ConfigsData::Store {

// A pack; the plain kind is bought with the currency of its price. The backend's live values are
// written into the records after loading, so packs are shared, mutable state of the shop.
class StorePack {
public:
    // Packs are owned through pointers to this base, so destruction has to be virtual.
    virtual ~StorePack() = default;
    std::string Id;
    std::string RewardId;
    std::string Header;
    std::string Description;
    int Order = 0;
    ::ConfigsData::Store::Price Price;
    ::ConfigsData::Store::LabelType LabelType = ::ConfigsData::Store::LabelType::None;

    virtual std::string_view TypeName() const { return "ConfigsData.Store.StorePack"; }
    // Overrides call this version first to read the shared fields.
    virtual void Describe(Data::Json::JsonReader& r);
};

}  // namespace ConfigsData::Store

namespace ConfigsData::Store::Packs {

class AdPurchasePack : public StorePack {
public:
    std::string Placement;
    // Part of the record itself, so a new value can be written into a loaded pack.
    Core::DateTime NextAvailable;
    std::string_view TypeName() const override { return "ConfigsData.Store.Packs.AdPurchasePack"; }
    void Describe(Data::Json::JsonReader& r) override;
};
class MarketPurchasePack : public StorePack {
public:
    int LeftCount = 0;
    std::string_view TypeName() const override { return "ConfigsData.Store.Packs.MarketPurchasePack"; }
    void Describe(Data::Json::JsonReader& r) override;
};
class EnergyBonusShopPackData : public StorePack {
public:
    Core::DateTime NextResetDate;
    // A list of texts of its own, separate from the single RewardId inherited from StorePack.
    std::vector<std::string> Rewards;
    int StopSector = 0;
    std::string_view TypeName() const override { return "ConfigsData.Store.Packs.EnergyBonusShopPackData"; }
    void Describe(Data::Json::JsonReader& r) override;
};
class RewardlessPurchasePack : public StorePack {
public:
    // Shared pointer to an interface, since the concrete reward kind varies; it starts out null.
    std::shared_ptr<Services::Rewards::RewardTypes::IRewardItem> RewardItem;
    std::string_view TypeName() const override { return "ConfigsData.Store.Packs.RewardlessPurchasePack"; }
    void Describe(Data::Json::JsonReader& r) override;
};
class InAppPurchasePack : public StorePack {
public:
    std::string Currency;
    std::string CurrencyCode;
    std::string_view TypeName() const override { return "ConfigsData.Store.Packs.InAppPurchasePack"; }
    void Describe(Data::Json::JsonReader& r) override;
};
class OfferPack : public StorePack {
public:
    std::string Currency;
    std::string CurrencyCode;
    std::string_view TypeName() const override { return "ConfigsData.Store.Packs.OfferPack"; }
    void Describe(Data::Json::JsonReader& r) override;
};
// Adds no fields and keeps the base Describe, so it differs from a plain pack only by its kind.
class ComingSoonPack : public StorePack {
public:
    std::string_view TypeName() const override { return "ConfigsData.Store.Packs.ComingSoonPack"; }
};

}  // namespace ConfigsData::Store::Packs

// Has to be declared before anything reads a StorePack pointer, so that the reader finds the
// registry defined in the .cpp.
template <>
struct Data::Json::PolymorphicKinds<ConfigsData::Store::StorePack> {
    static const KindRegistry<ConfigsData::Store::StorePack>& Registry();
};

namespace ConfigsData::Store {

class StoreConfiguration : public BaseConfig {
public:
    // Holds no null entries after Describe. Code that adds packs by other means must keep it that
    // way, since the index dereferences them.
    std::vector<std::shared_ptr<StorePack>> Packs;

    // The pack (of any kind) with that id, or null.
    std::shared_ptr<StorePack> GetPackData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    // Mutable because the const GetPackData passes it to LookUp by name as a non-const object.
    mutable IdIndex index_;
};

}  // namespace ConfigsData::Store

namespace ConfigsData::Offers {

class SpecialOfferData {
public:
    std::string Id;                // "id"
    std::string Header;            // "header"
    std::string Description;       // "description"
    std::string Discount;          // "discount"; empty hides the badge
    std::string RewardId;          // "rewardId"
    std::string PricePlaceholder;  // "pricePlaceholder"
    std::string CharacterId;       // "characterId"
    // Filled by ReadRequirementList; an object of unknown kind appears as an
    // UnreadableRequirementData and is not skipped.
    std::vector<std::shared_ptr<::ConfigsData::Requirements::RequirementData>> Requirements;  // "requirements"

    // Converts the stored seconds, so 3600 gives one hour. Callers should prefer this to the raw
    // field to keep units straight.
    Core::TimeSpan Duration() const { return std::chrono::seconds(duration); }
    Core::TimeSpan Cooldown() const { return std::chrono::seconds(cooldown); }

    // Lower case keeps the raw field apart from the Duration() accessor; the same goes for
    // cooldown.
    int duration = 0;  // seconds
    int cooldown = 0;  // seconds

    void Describe(Data::Json::JsonReader& r);
};

// Keyed by map item, not by an offer id of its own: the data's "id" is the item's id.
class ItemPromoOfferData {
public:
    std::string MapItemId;  // "id"
    int Price = 0;          // "price", hard currency
    void Describe(Data::Json::JsonReader& r);
};

// Keeps two independent lists, each with its own index and lookup. Some C++ names differ from
// their JSON keys, as noted beside the fields.
class OffersConfig : public BaseConfig {
public:
    int MaxSpecialOffersCount = 0;                  // "MaxSpecialOffers"
    std::vector<SpecialOfferData> SpecialOffers;    // "Offers"
    float PromoOfferBalloonSpeed = 0.0F;
    float BalloonFinishPointX = 0.0F;
    float BalloonFinishPointY = 0.0F;
    std::vector<ItemPromoOfferData> ItemPromoOffers;

    // Both lookups return a pointer to a record this config owns, so callers must not delete it.
    const SpecialOfferData* GetSpecialOfferData(std::string_view id) const;
    const ItemPromoOfferData* GetMapItemOfferData(std::string_view mapItemId) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    // Mutable for the same reason as the store's index: the lookups are const.
    mutable IdIndex offers_;
    mutable IdIndex promos_;
};

}  // namespace ConfigsData::Offers

namespace ConfigsData::EnergyBonus {

class EnergyBonusRewardData {
public:
    std::string Id;
    std::string RewardId;
    // A whole number. Zero is accepted and stays in the list, so code that adds up these values
    // must allow for a total of 0.
    int Probability = 0;
    void Describe(Data::Json::JsonReader& r);
};

// Needs no index or OnInitialize; the clean-up happens at the end of Describe.
class EnergyBonusConfig : public BaseConfig {
public:
    std::vector<EnergyBonusRewardData> EnergyBonusRewards;  // negative probabilities are dropped
    int RewardInterval = 0;
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace ConfigsData::EnergyBonus
