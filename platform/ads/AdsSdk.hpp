#pragma once
// Our stand-in for an ads mediation SDK. Nothing goes to a network: an ad "loads" after a short
// simulated time, and a shown ad is a full-screen view (a dark panel with the ad's format, a
// countdown and a close button) that plays for a simulated time. Run by the frame loop through
// Tick(now) with the loop's unscaled time, so headless runs play ads in simulated time.
//
// A rewarded video that plays to the end reports its reward (label and amount) and then closes; a
// close before the end closes without reward. An interstitial closes at the end of its countdown
// or on its close button. Each shown ad also reports one paid impression as JSON text.
//
// What the next shown ad does can be decided beforehand (tests, the headless driver's `ad`
// command): Complete plays it to the end at once, Skip closes it at once without reward, Fail
// fails to play it. Without a decision it plays for its duration, waiting for the player.
//
// Everything runs on the main thread.

#include "engine/core/Event.hpp"

#include <deque>
#include <optional>
#include <string>

namespace engine {
class ViewObject;
class ViewTree;
namespace ui {
class Text;
}
}  // namespace engine

namespace platform::ads {

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class AdOutcome { Complete, Skip, Fail };

const char* AdFormatName(AdFormat format);
std::optional<AdOutcome> ParseAdOutcome(const std::string& text);

class AdsSdk {
public:
    struct Settings {
        double loadSeconds = 0.5;     // from a request to the loaded notification
        double playSeconds = 5.0;     // a video's length
        std::string rewardLabel = "hard";
        double rewardAmount = 10.0;
    };

    AdsSdk() = default;
    explicit AdsSdk(Settings settings) : settings_(std::move(settings)) {}
    ~AdsSdk();
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    // Where shown ads put their view (none: ads play without one).
    void SetViewTree(engine::ViewTree* tree) { tree_ = tree; }

    bool IsInitialized() const { return initialized_; }
    // Reports Initialized on the next Tick.
    void Initialize();
    void SetPartnerConsent(bool granted) { partnerConsent_ = granted; }
    bool PartnerConsent() const { return partnerConsent_; }

    // Advances loads and the ad on screen; `now` is in seconds.
    void Tick(double now);

    // Requests are ignored before initialization and while one of the same format is loading.
    void RequestBanner(const std::string& unitId);
    void ShowBanner(bool shown) { bannerShown_ = shown && bannerLoaded_; }
    void DestroyBanner();
    bool IsBannerShown() const { return bannerShown_; }
    void RequestInterstitial(const std::string& unitId);
    bool IsInterstitialReady() const { return initialized_ && interstitialReady_; }
    void ShowInterstitial();
    void RequestRewarded(const std::string& unitId);
    bool HasRewarded() const { return initialized_ && rewardedReady_; }
    void ShowRewarded();

    // What the next shown ad does (queued, one per ad).
    void QueueOutcome(AdOutcome outcome) { outcomes_.push_back(outcome); }
    // Ends the ad on screen as its close button does (Skip before its end).
    bool PressClose();
    bool IsShowing() const { return playing_.has_value(); }
    // Seconds left of the ad on screen (0 when none).
    double SecondsLeft() const;
    int ShownCount() const { return shownCount_; }

    engine::Event<> Initialized;
    engine::Event<AdFormat> Loaded;
    engine::Event<AdFormat, std::string> LoadFailed;  // (format, error)
    engine::Event<AdFormat> Shown;
    engine::Event<AdFormat, std::string> PlayFailed;  // (format, error)
    engine::Event<std::string, double> RewardReceived;  // (label, amount)
    engine::Event<AdFormat> Closed;
    engine::Event<std::string, std::string> ImpressionTracked;  // (ad unit id, impression JSON)

private:
    struct Load {
        AdFormat format;
        std::string unitId;
        double readyAt = -1.0;  // set on the first tick after the request
    };
    struct Playing {
        AdFormat format;
        std::string unitId;
        double startedAt = -1.0;
        bool finishNow = false;
        bool skipNow = false;
    };
    void Request(AdFormat format, const std::string& unitId);
    void Start(AdFormat format, std::string unitId);
    void Finish(bool toTheEnd);
    void BuildView(AdFormat format);
    void DropView();

    Settings settings_;
    engine::ViewTree* tree_ = nullptr;
    engine::ViewObject* view_ = nullptr;
    engine::ui::Text* countdown_ = nullptr;
    bool initialized_ = false;
    bool initializePending_ = false;
    bool partnerConsent_ = false;
    std::deque<Load> loads_;
    std::optional<Playing> playing_;
    std::deque<AdOutcome> outcomes_;
    bool bannerLoaded_ = false, bannerShown_ = false;
    bool interstitialReady_ = false, rewardedReady_ = false;
    std::string interstitialUnit_, rewardedUnit_;
    double now_ = 0.0;
    int shownCount_ = 0;
};

}  // namespace platform::ads
