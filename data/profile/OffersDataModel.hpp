#pragma once
// The state of the special offers (active with their expiry, accepted, denied, expired with the
// time they ended) and the map item designs whose item promo offer is shown.

#include "app/time/DateTime.hpp"
#include "data/profile/IDataModel.hpp"
#include "engine/core/Event.hpp"

#include <map>
#include <string>
#include <vector>

namespace Models {

class IOffersDataModel {
public:
    virtual ~IOffersDataModel() = default;
    engine::Event<> ModelUpdated;

    virtual const std::map<std::string, Core::DateTime>& ActiveOffers() const = 0;
    virtual const std::vector<std::string>& AcceptedOffers() const = 0;
    virtual const std::vector<std::string>& DeniedOffers() const = 0;
    virtual const std::map<std::string, Core::DateTime>& ExpiredOffers() const = 0;
    virtual const std::vector<std::string>& ItemPromoOffers() const = 0;

    // Also removes it from the expired; raises ModelUpdated.
    virtual void AddActiveOffer(const std::string& offerId, Core::DateTime expirationDate) = 0;
    // Also removes it from the active; raises ModelUpdated.
    virtual void AddExpiredOffer(const std::string& offerId, Core::DateTime date) = 0;
    // Also remove it from active and expired; raise ModelUpdated.
    virtual void AddAcceptedOffer(const std::string& offerId) = 0;
    virtual void AddDeniedOffer(const std::string& offerId) = 0;
    // Raises nothing; an id already held is not added twice.
    virtual void AddItemPromoOffer(const std::string& mapItemId) = 0;
    virtual void RemoveItemPromoOffer(const std::string& mapItemId) = 0;
};

class OffersDataModel final : public IOffersDataModel, public IDataModel<OffersDataModel> {
public:
    const std::map<std::string, Core::DateTime>& ActiveOffers() const override { return active_; }
    const std::vector<std::string>& AcceptedOffers() const override { return accepted_; }
    const std::vector<std::string>& DeniedOffers() const override { return denied_; }
    const std::map<std::string, Core::DateTime>& ExpiredOffers() const override { return expired_; }
    const std::vector<std::string>& ItemPromoOffers() const override { return itemPromo_; }

    void AddActiveOffer(const std::string& offerId, Core::DateTime expirationDate) override;
    void AddExpiredOffer(const std::string& offerId, Core::DateTime date) override;
    void AddAcceptedOffer(const std::string& offerId) override;
    void AddDeniedOffer(const std::string& offerId) override;
    void AddItemPromoOffer(const std::string& mapItemId) override;
    void RemoveItemPromoOffer(const std::string& mapItemId) override;

    // Takes over the five collections; raises ModelUpdated.
    void Initialize(const OffersDataModel& other) override;
    // Clears active, accepted, denied and item promo offers (expired stay); raises ModelUpdated.
    void Reset() override;

private:
    std::map<std::string, Core::DateTime> active_;
    std::vector<std::string> accepted_;
    std::vector<std::string> denied_;
    std::map<std::string, Core::DateTime> expired_;
    std::vector<std::string> itemPromo_;
};

}  // namespace Models
