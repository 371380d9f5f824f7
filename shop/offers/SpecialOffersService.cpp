/*
 * Turns configured special offers into active ones when their requirements are met, and moves them
 * on to accepted, denied or expired in the offers model. Candidates are collected from the config,
 * and a satisfied requirement makes them be evaluated again; one that passes becomes active with
 * an end time and queues its window. Tick must be called repeatedly, because it opens queued
 * windows and ends offers that no view shows. Views report themselves through OfferWindowOpened,
 * which holds back expiry in Tick until a window closes. A small data provider exposes the same
 * model's lists and passes on its update signal.
 */
#include "shop/offers/SpecialOffersService.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/config/StoreConfigs.hpp"
#include "data/profile/OffersDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "shop/offers/SpecialOfferWindow.hpp"
#include "shop/window/ShopWindow.hpp"

#include <algorithm>

namespace Services::Offers {

// Holds the model by reference and unsubscribes from it in the destructor, so the model must
// outlive this provider.
SpecialOffersDataProvider::SpecialOffersDataProvider(Models::IOffersDataModel& model) : model_(model) {
    subscription_ = model_.ModelUpdated.Subscribe([this] { ModelUpdated.Raise(); });
}
SpecialOffersDataProvider::~SpecialOffersDataProvider() { model_.ModelUpdated.Unsubscribe(subscription_); }
const std::map<std::string, Core::DateTime>& SpecialOffersDataProvider::ActiveOffers() const { return model_.ActiveOffers(); }
const std::vector<std::string>& SpecialOffersDataProvider::AcceptedOffers() const { return model_.AcceptedOffers(); }
const std::vector<std::string>& SpecialOffersDataProvider::DeniedOffers() const { return model_.DeniedOffers(); }
const std::map<std::string, Core::DateTime>& SpecialOffersDataProvider::ExpiredOffers() const {
    return model_.ExpiredOffers();
}

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

SpecialOffersService::SpecialOffersService(Dependencies dependencies) : d_(std::move(dependencies)) {}

SpecialOffersService::~SpecialOffersService() { Dispose(); }

void SpecialOffersService::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    // The config can change with new title data, so the candidates are then rebuilt from it.
    if (d_.titleDataUpdated) titleDataSubscription_ = d_.titleDataUpdated->Subscribe([this] { CollectCandidates(); });
    CollectCandidates();
    closeConnection_ = d_.signalBus.Connect<Signals::UI::CloseWindowSignal>(
        [this](const Signals::UI::CloseWindowSignal& signal) { OnWindowClosed(signal); });
}

// Does nothing unless initialized, so an explicit call followed by the destructor is harmless.
// Initialize can run again afterwards.
void SpecialOffersService::Dispose() {
    if (!initialized_) return;
    initialized_ = false;
    if (d_.titleDataUpdated) d_.titleDataUpdated->Unsubscribe(titleDataSubscription_);
    titleDataSubscription_ = 0;
    ClearCandidates();
    closeConnection_.Disconnect();
    pendingWindows_.clear();
}

// Unsubscribes before dropping the candidates, as the callbacks capture this service. The index
// check covers candidates whose subscriptions were not made yet.
void SpecialOffersService::ClearCandidates() {
    for (auto& candidate : candidates_)
        for (std::size_t i = 0; i < candidate->requirements.size(); ++i)
            if (candidate->requirements[i] && i < candidate->subscriptions.size())
                candidate->requirements[i]->Satisfied.Unsubscribe(candidate->subscriptions[i]);
    candidates_.clear();
}

void SpecialOffersService::CollectCandidates() {
    config_ = d_.config ? d_.config() : nullptr;
    if (!config_) return;
    ClearCandidates();
    for (const auto& offer : config_->SpecialOffers) {
        // Active, accepted and denied offers are no candidates. Expired ones still are, since they
        // may return after their cooldown.
        if (IsActive(offer.Id) || Contains(d_.model.AcceptedOffers(), offer.Id) ||
            Contains(d_.model.DeniedOffers(), offer.Id))
            continue;
        auto candidate = std::make_unique<Candidate>();
        candidate->id = offer.Id;
        // Points into the config's own list, so that config must stay alive as long as the
        // candidates do.
        candidate->data = &offer;
        for (const auto& record : offer.Requirements) {
            candidate->requirements.push_back(
                record ? Game::RequirementSystem::CreateRequirement(*record, d_.requirements) : nullptr);
        }
        candidates_.push_back(std::move(candidate));
    }
    // Evaluated once before subscribing, so offers whose requirements already hold start without
    // waiting for a signal.
    EvaluateCandidates();
    engine::log::Info("{} Offers in general: {}", "SpecialOffersService", candidates_.size());
    for (auto& candidate : candidates_) {
        // Keeps subscriptions at the same index as requirements, with 0 for a null one;
        // unsubscribing relies on this pairing.
        for (auto& requirement : candidate->requirements)
            candidate->subscriptions.push_back(requirement ? requirement->Satisfied.Subscribe([this] { EvaluateCandidates(); }) : 0);
    }
}

void SpecialOffersService::EvaluateCandidates() {
    // Activating an offer changes the model and saves, which could satisfy another requirement and
    // call back in here. The nested call returns at once.
    if (evaluating_) return;
    evaluating_ = true;
    const Core::DateTime now = d_.time.CurrentTime();
    for (const auto& candidate : candidates_) {
        const auto& expired = d_.model.ExpiredOffers();
        const auto found = expired.find(candidate->id);
        // The cooldown counts from the recorded expiry: an offer expired at 12:00 with a two-hour
        // cooldown is skipped before 14:00 and allowed from 14:00 on.
        if (found != expired.end() && found->second + candidate->data->Cooldown() > now) continue;
        if (!Game::RequirementSystem::AreRequirementsSatisfied(candidate->requirements)) continue;
        Activate(*candidate);
    }
    evaluating_ = false;
}

// An activated offer stays in the candidate list, so the IsActive check keeps later evaluations
// from restarting it. With a maximum of 2 and two offers active, 2 >= 2 refuses a third; without a
// config the maximum is 0 and nothing starts.
void SpecialOffersService::Activate(const Candidate& candidate) {
    const int most = config_ ? config_->MaxSpecialOffersCount : 0;
    if (static_cast<int>(d_.model.ActiveOffers().size()) >= most || IsActive(candidate.id)) return;
    engine::log::Info("SpecialOffersService Offer Satisfied: {}", candidate.id);
    d_.model.AddActiveOffer(candidate.id, d_.time.CurrentTime() + candidate.data->Duration());
    Save();
    const double now = d_.clock ? d_.clock() : 0.0;
    pendingWindows_.emplace_back(candidate.id, now + ShowOfferWindowDelay);
}

void SpecialOffersService::Tick() {
    // An offer that no view shows ends at its end time (a shown one ends when its view closes).
    const Core::DateTime time = d_.time.CurrentTime();
    // Ids are gathered first, because expiring an offer changes the model whose map is being
    // walked.
    std::vector<std::string> ended;
    for (const auto& [id, end] : d_.model.ActiveOffers())
        if (end <= time && !IsOfferWindowOpened(id)) ended.push_back(id);
    for (const auto& id : ended) ExpireOffer(id);
    if (pendingWindows_.empty()) return;
    const double now = d_.clock ? d_.clock() : 0.0;
    // Due entries leave the queue before any window is shown, so a callback that changes the queue
    // cannot disturb this loop.
    std::vector<std::string> due;
    for (auto it = pendingWindows_.begin(); it != pendingWindows_.end();) {
        if (it->second <= now) {
            due.push_back(it->first);
            it = pendingWindows_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& id : due) {
        // Bought or expired during the delay: no window for it.
        if (!IsActive(id)) {
            engine::log::Info("SpecialOffersService: offer {} ended before its window opened", id);
            continue;
        }
        if (d_.showWindow) d_.showWindow(id);
    }
}

bool SpecialOffersService::IsActive(const std::string& offerId) const {
    return d_.model.ActiveOffers().count(offerId) != 0;
}

void SpecialOffersService::RemoveCandidate(const std::string& offerId) {
    auto it = std::find_if(candidates_.begin(), candidates_.end(), [&](const auto& c) { return c->id == offerId; });
    if (it == candidates_.end()) return;
    for (std::size_t i = 0; i < (*it)->requirements.size(); ++i)
        if ((*it)->requirements[i] && i < (*it)->subscriptions.size())
            (*it)->requirements[i]->Satisfied.Unsubscribe((*it)->subscriptions[i]);
    candidates_.erase(it);
}

// Returns false only for an inactive offer, which pays nothing. An active offer without a reward
// is still accepted and returns true.
bool SpecialOffersService::AcceptOffer(const std::string& offerId) {
    if (!IsActive(offerId)) {
        engine::log::Warning("SpecialOffersService: offer {} is not active; it is not accepted", offerId);
        return false;
    }
    const auto* offer = config_ ? config_->GetSpecialOfferData(offerId) : nullptr;
    engine::log::Info("SpecialOffersService Accepted Offer: {}", offerId);
    RemoveCandidate(offerId);
    // Recorded and saved before the reward signals go out, so their handlers already find the
    // acceptance in the model.
    d_.model.AddAcceptedOffer(offerId);
    Save();
    if (offer == nullptr || offer->RewardId.empty()) {
        engine::log::Error("SpecialOffersService: offer {} has no reward", offerId);
        return true;
    }
    d_.signalBus.Fire(Signals::RewardCollectedSignal{offer->RewardId, std::nullopt});
    Signals::FlyItems::UIFlyItemSignal fly;
    fly.RewardId = offer->RewardId;
    d_.signalBus.Fire(fly);
    return true;
}

void SpecialOffersService::DenyOffer(const std::string& offerId) {
    engine::log::Info("SpecialOffersService Denied Offer: {}", offerId);
    // Drops the requirement subscriptions too; CollectCandidates will not bring a denied offer
    // back.
    RemoveCandidate(offerId);
    d_.model.AddDeniedOffer(offerId);
    Save();
}

void SpecialOffersService::ExpireOffer(const std::string& offerId) {
    if (!IsActive(offerId)) {
        engine::log::Warning("SpecialOffersService: offer {} is not active; it is not expired", offerId);
        return;
    }
    engine::log::Info("SpecialOffersService Expired Offer: {}", offerId);
    // Stores the current time rather than the planned end, and the cooldown runs from it.
    d_.model.AddExpiredOffer(offerId, d_.time.CurrentTime());
    Save();
}

bool SpecialOffersService::IsOfferWindowOpened(const std::string& offerId) const { return Contains(opened_, offerId); }

void SpecialOffersService::OfferWindowOpened(const std::string& offerId, bool opened) {
    if (opened) {
        // An id is added once per opening view and one entry is removed per closing, so an offer
        // shown in two views counts as open until both have closed.
        opened_.push_back(offerId);
        return;
    }
    auto it = std::find(opened_.begin(), opened_.end(), offerId);
    if (it != opened_.end()) opened_.erase(it);
}

void SpecialOffersService::OnWindowClosed(const Signals::UI::CloseWindowSignal& signal) {
    // Only the offer window and the shop window matter here; other windows closing are ignored.
    if (signal.Type != typeid(UI::Windows::OfferWindow::SpecialOffer::SpecialOfferWindowPresenter) &&
        signal.Type != typeid(Shop::ShopWindowPresenter))
        return;
    const Core::DateTime now = d_.time.CurrentTime();
    std::vector<std::string> ended;
    for (const auto& id : opened_) {
        const auto& active = d_.model.ActiveOffers();
        const auto found = active.find(id);
        // Catches offers that ran out while on view, which Tick left alone. The duplicate check
        // keeps an offer listed twice in opened_ from being expired twice.
        if (found != active.end() && found->second <= now && !Contains(ended, id)) ended.push_back(id);
    }
    for (const auto& id : ended) ExpireOffer(id);
}

std::vector<std::string> SpecialOffersService::Candidates() const {
    std::vector<std::string> ids;
    for (const auto& c : candidates_) ids.push_back(c->id);
    return ids;
}

void SpecialOffersService::Save() {
    if (d_.save) d_.save();
}

}  // namespace Services::Offers
