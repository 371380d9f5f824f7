#pragma once
// Special offers: timed bundles of the title data ("Offers" of the offers configuration). An offer
// becomes active once every requirement it lists holds (an empty list holds), while fewer than
// "MaxSpecialOffers" are active and its cooldown since it last ran out has passed; it then runs
// for its "duration" and its window opens a second later. A bought offer pays its reward and
// never comes back; one that runs out is expired and may return after its "cooldown". An offer
// shown by a window (its own or the shop) stays on sale past its end until that window closes;
// one that nothing shows expires at its end.
// Every change is saved whole as the "offers" user-data document.
//
// Acting on an offer that is not active (accepting, expiring) is logged and ignored, so a window
// still open after its offer ended can never pay twice; the delayed window opens only for an
// offer that is still active. Main thread only.

#include "app/time/DateTime.hpp"
#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "goals/requirements/FeatureRequirements.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Core::Services {
class ITimeProvider;
}
namespace Models {
class IOffersDataModel;
}
namespace ConfigsData::Offers {
class OffersConfig;
class SpecialOfferData;
}  // namespace ConfigsData::Offers
namespace Signals::UI {
struct CloseWindowSignal;
}

namespace Services::Offers {

// What the windows and the HUD read of the offers.
class ISpecialOffersDataProvider {
public:
    virtual ~ISpecialOffersDataProvider() = default;
    engine::Event<> ModelUpdated;
    virtual const std::map<std::string, Core::DateTime>& ActiveOffers() const = 0;
    virtual const std::vector<std::string>& AcceptedOffers() const = 0;
    virtual const std::vector<std::string>& DeniedOffers() const = 0;
    virtual const std::map<std::string, Core::DateTime>& ExpiredOffers() const = 0;
};

class SpecialOffersDataProvider final : public ISpecialOffersDataProvider {
public:
    explicit SpecialOffersDataProvider(Models::IOffersDataModel& model);
    ~SpecialOffersDataProvider() override;
    const std::map<std::string, Core::DateTime>& ActiveOffers() const override;
    const std::vector<std::string>& AcceptedOffers() const override;
    const std::vector<std::string>& DeniedOffers() const override;
    const std::map<std::string, Core::DateTime>& ExpiredOffers() const override;

private:
    Models::IOffersDataModel& model_;
    std::uint64_t subscription_ = 0;
};

class ISpecialOffersService {
public:
    virtual ~ISpecialOffersService() = default;
    // Pays the reward of an active offer once and saves; false (logged) for any other id.
    virtual bool AcceptOffer(const std::string& offerId) = 0;
    virtual void DenyOffer(const std::string& offerId) = 0;
    virtual void ExpireOffer(const std::string& offerId) = 0;
    virtual bool IsOfferWindowOpened(const std::string& offerId) const = 0;
    virtual void OfferWindowOpened(const std::string& offerId, bool opened) = 0;
};

class SpecialOffersService final : public ISpecialOffersService,
                                   public engine::di::IInitializable,
                                   public engine::di::IDisposable,
                                   public engine::di::ITickable {
public:
    static constexpr double ShowOfferWindowDelay = 1.0;  // seconds

    struct Dependencies {
        engine::SignalBus& signalBus;
        const Core::Services::ITimeProvider& time;
        Models::IOffersDataModel& model;
        // The title data's offers; none while no title data is loaded.
        std::function<std::shared_ptr<const ConfigsData::Offers::OffersConfig>()> config;
        // Raised when the title data is (re)loaded; may be null.
        engine::Event<>* titleDataUpdated = nullptr;
        // Sends the "offers" document (whole).
        std::function<void()> save;
        // What the offers' requirements read.
        Game::RequirementSystem::FeatureRequirementContext requirements;
        // Unscaled seconds of the frame loop, for the window's delay.
        std::function<double()> clock;
        // Opens the special-offer window of an offer.
        std::function<void(const std::string& offerId)> showWindow;
    };

    explicit SpecialOffersService(Dependencies dependencies);
    ~SpecialOffersService() override;

    void Initialize() override;
    void Dispose() override;
    void Tick() override;

    bool AcceptOffer(const std::string& offerId) override;
    void DenyOffer(const std::string& offerId) override;
    void ExpireOffer(const std::string& offerId) override;
    bool IsOfferWindowOpened(const std::string& offerId) const override;
    void OfferWindowOpened(const std::string& offerId, bool opened) override;

    // Collects the candidates again and evaluates them (title data loaded).
    void CollectCandidates();
    // Activates every candidate whose cooldown has passed and whose requirements hold now.
    void EvaluateCandidates();
    std::vector<std::string> Candidates() const;
    // Windows waiting for their delay.
    std::size_t PendingWindows() const { return pendingWindows_.size(); }

private:
    struct Candidate {
        std::string id;
        const ConfigsData::Offers::SpecialOfferData* data = nullptr;
        std::vector<std::unique_ptr<Game::RequirementSystem::Requirement>> requirements;
        std::vector<engine::Event<>::Id> subscriptions;
    };
    void ClearCandidates();
    void RemoveCandidate(const std::string& offerId);
    void Activate(const Candidate& candidate);
    void OnWindowClosed(const Signals::UI::CloseWindowSignal& signal);
    bool IsActive(const std::string& offerId) const;
    void Save();

    Dependencies d_;
    std::shared_ptr<const ConfigsData::Offers::OffersConfig> config_;
    std::vector<std::unique_ptr<Candidate>> candidates_;
    std::vector<std::string> opened_;
    std::vector<std::pair<std::string, double>> pendingWindows_;
    engine::Event<>::Id titleDataSubscription_ = 0;
    engine::ScopedConnection closeConnection_;
    bool initialized_ = false;
    bool evaluating_ = false;
};

}  // namespace Services::Offers
