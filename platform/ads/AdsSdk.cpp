/*
 * Plays simulated ads out of state that Tick moves forward. A request queues a load, a later Tick
 * turns it into a ready flag and raises Loaded, and a show call uses up that flag and hands over
 * to Start. From then on playing_ holds the ad until Finish clears it and raises Closed.
 * Initialize and PressClose only set flags for the next Tick, so nothing progresses unless Tick
 * keeps being called. State is updated before the event that reports it, so a handler sees the new
 * state.
 */
#include "platform/ads/AdsSdk.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace platform::ads {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
    }
    return "unknown";
}

// Matches the exact lower-case words only: "skip" gives Skip, while "Skip" or an empty text gives
// no value.
std::optional<AdOutcome> ParseAdOutcome(const std::string& text) {
    if (text == "complete") return AdOutcome::Complete;
    if (text == "skip") return AdOutcome::Skip;
    if (text == "fail") return AdOutcome::Fail;
    return std::nullopt;
}

AdsSdk::~AdsSdk() { DropView(); }

void AdsSdk::Initialize() {
    if (initialized_) return;
    // Only a flag is set here, so a caller can still subscribe to Initialized after this call and
    // before the next Tick.
    initializePending_ = true;
}

void AdsSdk::Request(AdFormat format, const std::string& unitId) {
    if (!initialized_) return;
    for (const Load& load : loads_)
        if (load.format == format) return;
    loads_.push_back({format, unitId, -1.0});
}

void AdsSdk::RequestBanner(const std::string& unitId) {
    // Until the new load completes, ShowBanner(true) leaves the banner hidden.
    bannerLoaded_ = false;
    Request(AdFormat::Banner, unitId);
}

void AdsSdk::RequestInterstitial(const std::string& unitId) {
    // The unit id is kept apart from the load, because the load is erased when it completes and
    // Start needs the id later.
    interstitialUnit_ = unitId;
    Request(AdFormat::Interstitial, unitId);
}

void AdsSdk::RequestRewarded(const std::string& unitId) {
    rewardedUnit_ = unitId;
    Request(AdFormat::Rewarded, unitId);
}

void AdsSdk::DestroyBanner() {
    bannerLoaded_ = false;
    bannerShown_ = false;
    // A load still under way is dropped too, so no Loaded follows for a destroyed banner.
    std::erase_if(loads_, [](const Load& load) { return load.format == AdFormat::Banner; });
}

void AdsSdk::ShowInterstitial() {
    if (!IsInterstitialReady() || playing_) return;
    // The ready flag is cleared before Start: played or failed, this ad is used up and the next
    // one needs a new request.
    interstitialReady_ = false;
    Start(AdFormat::Interstitial, interstitialUnit_);
}

void AdsSdk::ShowRewarded() {
    if (!HasRewarded() || playing_) return;
    rewardedReady_ = false;
    Start(AdFormat::Rewarded, rewardedUnit_);
}

void AdsSdk::Start(AdFormat format, std::string unitId) {
    std::optional<AdOutcome> outcome;
    if (!outcomes_.empty()) {
        outcome = outcomes_.front();
        outcomes_.pop_front();
    }
    // An empty outcome equals none of the enum values, so without a queued decision the ad plays
    // normally. A failed ad returns before playing_ is set: it is not counted, gets no view and
    // raises neither Shown nor Closed.
    if (outcome == AdOutcome::Fail) {
        PlayFailed.Raise(format, "The ad could not be played");
        return;
    }
    playing_ = Playing{format, std::move(unitId), now_, outcome == AdOutcome::Complete, outcome == AdOutcome::Skip};
    ++shownCount_;
    BuildView(format);
    Shown.Raise(format);
    nlohmann::ordered_json impression = {
        {"adunit_id", playing_ ? playing_->unitId : std::string()},
        {"adunit_name", std::string(AdFormatName(format)) + " ad"},
        {"adunit_format", format == AdFormat::Rewarded ? "Rewarded Video" : "Fullscreen"},
        {"id", "impression-" + std::to_string(shownCount_)},
        {"currency", "USD"},
        {"publisher_revenue", "0.0"},
        {"network_name", "local"},
        {"precision", "estimated"},
    };
    ImpressionTracked.Raise(playing_ ? playing_->unitId : std::string(), impression.dump());
}

double AdsSdk::SecondsLeft() const {
    if (!playing_) return 0.0;
    // With playSeconds 5, a start at 10.0 and now_ at 12.3, this gives 2.7, which the countdown
    // rounds up to "3".
    return std::max(0.0, settings_.playSeconds - (now_ - playing_->startedAt));
}

bool AdsSdk::PressClose() {
    if (!playing_) return false;
    // The ad ends in the next Tick, so the close button's view is not destroyed from inside its
    // own click handler.
    playing_->skipNow = true;
    return true;
}

void AdsSdk::Finish(bool toTheEnd) {
    if (!playing_) return;
    const AdFormat format = playing_->format;
    // The format is copied out first because this reset destroys the playing record. IsShowing is
    // already false when the events below are raised.
    playing_.reset();
    DropView();
    // The reward has to come before Closed: the listening service notes it and reads that note
    // when the close arrives.
    if (format == AdFormat::Rewarded && toTheEnd) RewardReceived.Raise(settings_.rewardLabel, settings_.rewardAmount);
    Closed.Raise(format);
}

void AdsSdk::Tick(double now) {
    now_ = now;
    if (initializePending_) {
        initializePending_ = false;
        initialized_ = true;
        Initialized.Raise();
    }
    // Loads: the first tick after a request starts its clock.
    for (std::size_t i = 0; i < loads_.size();) {
        Load& load = loads_[i];
        if (load.readyAt < 0.0) load.readyAt = now + settings_.loadSeconds;
        if (now < load.readyAt) {
            ++i;
            continue;
        }
        // The format is copied because the erase ends the life of the referenced load. The index
        // stays where it is, as the next load moves into this place; a request added by a Loaded
        // handler is reached later in the same loop.
        const AdFormat format = load.format;
        loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
        if (format == AdFormat::Banner) {
            bannerLoaded_ = true;
        } else if (format == AdFormat::Interstitial) {
            interstitialReady_ = true;
        } else {
            rewardedReady_ = true;
        }
        Loaded.Raise(format);
    }
    if (playing_) {
        // The skip is checked first, so a close request wins over a finished countdown or a queued
        // Complete, and no reward is given.
        if (playing_->skipNow) {
            Finish(false);
        } else if (playing_->finishNow || now - playing_->startedAt >= settings_.playSeconds) {
            Finish(true);
        } else if (engine::ViewObject::IsAlive(view_) && countdown_ != nullptr) {
            countdown_->SetText(std::to_string(static_cast<int>(std::ceil(SecondsLeft()))));
        }
    }
}

void AdsSdk::BuildView(AdFormat format) {
    DropView();
    if (tree_ == nullptr) return;
    engine::ViewObject& root = tree_->CreateRoot("AdView");
    root.AddComponent<engine::ui::Canvas>().sortingOrder = 200;
    root.EnsureRectTransform().SetSize({720.0f, 1280.0f});
    auto& shade = root.AddComponent<engine::ui::Image>();
    shade.color = engine::Color{0.08f, 0.08f, 0.16f, 1.0f};
    shade.raycastTarget = true;  // the ad covers the game: nothing under it takes input

    engine::ViewObject& banner = root.CreateChild("Picture");
    banner.EnsureRectTransform().SetSize({600.0f, 600.0f});
    banner.AddComponent<engine::ui::Image>().color = engine::Color{0.95f, 0.75f, 0.1f, 1.0f};

    engine::ViewObject& title = root.CreateChild("Title");
    title.EnsureRectTransform().SetSize({600.0f, 80.0f});
    title.EnsureRectTransform().anchoredPosition = {0.0f, 420.0f};
    auto& titleText = title.AddComponent<engine::ui::Text>();
    titleText.SetFontSize(44.0f);
    titleText.SetText(format == AdFormat::Rewarded ? "Rewarded video" : "Advertisement");

    engine::ViewObject& countdown = root.CreateChild("Countdown");
    countdown.EnsureRectTransform().SetSize({200.0f, 120.0f});
    countdown.EnsureRectTransform().anchoredPosition = {0.0f, -420.0f};
    countdown_ = &countdown.AddComponent<engine::ui::Text>();
    countdown_->SetFontSize(72.0f);
    countdown_->SetText(std::to_string(static_cast<int>(std::ceil(settings_.playSeconds))));

    engine::ViewObject& close = root.CreateChild("CloseButton");
    close.EnsureRectTransform().SetSize({96.0f, 96.0f});
    close.EnsureRectTransform().anchoredPosition = {280.0f, 560.0f};
    close.AddComponent<engine::ui::Image>().color = engine::Color{0.85f, 0.15f, 0.15f, 1.0f};
    auto& button = close.AddComponent<engine::ui::Button>();
    button.onClick.Subscribe([this] { PressClose(); });
    engine::ViewObject& cross = close.CreateChild("Label");
    cross.EnsureRectTransform().SetSize({96.0f, 96.0f});
    auto& crossText = cross.AddComponent<engine::ui::Text>();
    crossText.SetFontSize(48.0f);
    crossText.SetText("X");
    view_ = &root;
}

void AdsSdk::DropView() {
    // The tree may have destroyed the view already, hence the check. The countdown text lives
    // inside the view, so both pointers are cleared together.
    if (engine::ViewObject::IsAlive(view_)) view_->Destroy();
    view_ = nullptr;
    countdown_ = nullptr;
}

}  // namespace platform::ads
