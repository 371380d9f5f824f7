/*
 * Turns stored consent or a region lookup into one yes-or-no dialog decision, and raises the
 * sharing flags that follow from it. GetGdprState hands out a task that is completed at once from
 * stored consent, or later when WWWTask::Run passes on a parsed or fallback response. The player's
 * answer takes another path: it is written to the model, whose accepted handlers lead back into
 * OnPrivacyPolicyAccepted. Initialize connects that path, and callbacks check the scope's token
 * before touching the controller.
 */
#include "telemetry/gdpr/GdprController.hpp"

#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"

#include <nlohmann/json.hpp>

namespace GDPR {

namespace {
constexpr std::size_t kMaxBodyBytes = 16 * 1024;
constexpr int kMaxDepth = 8;
}  // namespace

std::optional<GdprResponse> ParseGdprResponse(const std::string& body) {
    if (body.size() > kMaxBodyBytes) return std::nullopt;
    // Refuse nesting before building anything: the answer is one flat object.
    int depth = 0;
    // Returning false from the parse callback drops only the current element while parsing goes
    // on, so this flag is what rejects the whole body.
    bool tooDeep = false;
    const auto json = nlohmann::json::parse(
        body,
        [&](int d, nlohmann::json::parse_event_t event, nlohmann::json&) {
            (void)d;
            if (event == nlohmann::json::parse_event_t::object_start ||
                event == nlohmann::json::parse_event_t::array_start) {
                // The eighth nested opening bracket still passes; the ninth sets the flag.
                if (++depth > kMaxDepth) tooDeep = true;
            } else if (event == nlohmann::json::parse_event_t::object_end ||
                       event == nlohmann::json::parse_event_t::array_end) {
                --depth;
            }
            return !tooDeep;
        },
        false);
    // With exceptions switched off, malformed or empty text comes back as a discarded value
    // instead of a throw.
    if (tooDeep || json.is_discarded() || !json.is_object()) return std::nullopt;
    GdprResponse response;
    // A missing key keeps the default from GdprResponse, while a key of the wrong type rejects the
    // entire answer.
    if (auto it = json.find("country"); it != json.end()) {
        if (!it->is_string()) return std::nullopt;
        response.country = it->get<std::string>();
    }
    if (auto it = json.find("minAge"); it != json.end()) {
        if (!it->is_number_integer()) return std::nullopt;
        const auto age = it->get<std::int64_t>();
        // The range is checked on 64 bits, before narrowing, so a huge number cannot wrap into a
        // plausible age: 200 passes, 201 rejects the answer.
        if (age < 0 || age > 200) return std::nullopt;
        response.minAge = static_cast<int>(age);
    }
    if (auto it = json.find("dialogType"); it != json.end()) {
        if (!it->is_string()) return std::nullopt;
        response.dialogType = it->get<std::string>();
    }
    response.offline = false;
    return response;
}

void WWWTask::WebRequest(std::function<void(GdprResponse)> onResponse) { scope_.Spawn(Run(std::move(onResponse))); }

engine::Task<void> WWWTask::Run(std::function<void(GdprResponse)> onResponse) {
    struct Answer {
        bool done = false;
        int status = 0;
        std::string body;
    };
    // Shared with the lookup's callback because an answer may arrive after the time limit, when
    // this coroutine's frame is already gone.
    auto answer = std::make_shared<Answer>();
    lookup_(kWaitLimitSeconds, [answer](int status, std::string body) {
        answer->done = true;
        answer->status = status;
        answer->body = std::move(body);
    });
    double elapsed = 0.0;
    // An answer given inside the lookup call skips the wait entirely. With frames of 0.5 s the
    // loop gives up after ten of them.
    while (!answer->done && elapsed < kWaitLimitSeconds) {
        co_await engine::NextFrame(scope_.Token());
        elapsed += frameDelta_ ? frameDelta_() : 0.0;
    }
    std::optional<GdprResponse> response;
    if (!answer->done) {
        engine::log::Warning("WWWTask: the region lookup did not answer within {} s", kWaitLimitSeconds);
    } else if (answer->status == 0 || answer->status >= 400) {
        engine::log::Warning("WWWTask: the region lookup failed (status {})", answer->status);
    } else {
        response = ParseGdprResponse(answer->body);
        if (!response) engine::log::Warning("WWWTask: the region answer is not the expected object");
    }
    // Timeout, bad status and unreadable body all end in this one call, so the receiver tells
    // failure from a real answer only by the offline flag.
    onResponse(response ? *response : GdprResponse::Fallback());
}

struct GdprController::Pending {
    engine::TaskCompletionSource<bool> source;
};

// The model keeps a reference to the storage, so storage_ has to stay declared before model_: it
// is then built first and destroyed last.
GdprController::GdprController(std::unique_ptr<IDataStorage> storage, std::unique_ptr<WWWTask> task)
    : storage_(std::move(storage)), model_(*storage_), task_(std::move(task)) {}

GdprController::~GdprController() { Dispose(); }

void GdprController::Initialize() {
    const engine::CancellationToken alive = scope_.Token();
    // If the policy was accepted on an earlier start, the model calls this handler immediately, so
    // listeners must already be subscribed to hear the events raised during Initialize.
    model_.SubscribePrivacyPolicyAccepted([this, alive](bool ads, bool analytics) {
        if (!alive.IsCancellationRequested()) OnPrivacyPolicyAccepted(ads, analytics);
    });
    adsChanged_ = model_.ShareAdvertisementDataChanged.Subscribe([this](bool v) { ShareAdvertisementDataValueSet.Raise(v); });
    analyticsChanged_ = model_.ShareAnalyticsDataChanged.Subscribe([this](bool v) { ShareAnalyticsDataValueSet.Raise(v); });
}

void GdprController::Dispose() {
    model_.ClearPrivacyPolicyAccepted();
    if (adsChanged_) model_.ShareAdvertisementDataChanged.Unsubscribe(adsChanged_);
    if (analyticsChanged_) model_.ShareAnalyticsDataChanged.Unsubscribe(analyticsChanged_);
    // Zero means no subscription. The destructor calls Dispose again after an explicit one, and
    // the second pass then skips both unsubscribes.
    adsChanged_ = analyticsChanged_ = 0;
    scope_.Dispose();
    task_.reset();
}

void GdprController::Announce(bool ads, bool analytics) {
    ShareAdvertisementDataValueSet.Raise(ads);
    ShareAnalyticsDataValueSet.Raise(analytics);
}

engine::Task<bool> GdprController::GetGdprState() {
    auto pending = std::make_shared<Pending>();
    pending_ = pending;
    auto result = pending->source.GetTask();
    // FirstRun records its key while answering, so a repeated call in the same start takes the
    // stored-consent path below.
    if (model_.FirstRun()) {
        RequestRegion(pending);
        return result;
    }
    if (model_.OfflineAccept() && task_) {
        const engine::CancellationToken alive = scope_.Token();
        task_->WebRequest([this, alive](GdprResponse response) {
            if (!alive.IsCancellationRequested()) OnUserZoneResponse(response);
        });
    }
    // Both are required: a player who quit with the dialog open has DialogShown but no acceptance,
    // and goes back to the region lookup.
    if (model_.DialogShown() && model_.AcceptPrivacyPolicy()) {
        pending->source.TrySetResult(false);
        Announce(model_.ShareAdvertisementData(), model_.ShareAnalyticsAndSupportData());
        return result;
    }
    RequestRegion(pending);
    return result;
}

void GdprController::RequestRegion(std::shared_ptr<Pending> pending) {
    if (!task_) {
        OnPrivacyPolicyResponse(pending, GdprResponse::Fallback());
        return;
    }
    const engine::CancellationToken alive = scope_.Token();
    // The callback holds its own request's Pending, so a later GetGdprState call that replaces
    // pending_ cannot receive this answer.
    task_->WebRequest([this, alive, pending](GdprResponse response) {
        if (!alive.IsCancellationRequested()) OnPrivacyPolicyResponse(pending, response);
    });
}

void GdprController::OnPrivacyPolicyResponse(const std::shared_ptr<Pending>& pending, const GdprResponse& response) {
    // Country "DE" with type "gdpr" needs the dialog. The fallback also carries type "gdpr", but
    // its country "none" makes the result false.
    const bool needed = !response.dialogType.empty() && response.dialogType != "none" && response.country != "none";
    if (needed) {
        model_.SetDialogShown();
        model_.MinAge = response.minAge;
        model_.SetOfflineAccept(response.offline);
        if (!response.offline) model_.SetUserZone(response.country);
        // No flags are announced on this path; they go out once the player has answered.
        pending->source.TrySetResult(true);
        return;
    }
    // A dialog shown on an earlier start makes the stored choices count, even if the region no
    // longer asks for one; choices never stored read as false.
    if (model_.DialogShown()) {
        Announce(model_.ShareAdvertisementData(), model_.ShareAnalyticsAndSupportData());
    } else if (response.offline) {
        // The fallback answer proves nothing about the region: share nothing for now.
        Announce(false, false);
    } else {
        Announce(true, true);
    }
    pending->source.TrySetResult(false);
}

void GdprController::OnUserZoneResponse(const GdprResponse& response) {
    if (response.offline || response.country.empty() || response.country == "none") return;
    model_.SetUserZone(response.country);
    model_.SetOfflineAccept(false);
    engine::log::Info("GdprController: privacy policy accepted in zone {}", response.country);
}

void GdprController::AcceptPrivacyPolicy(bool shareAdvertisementData, bool shareAnalyticsData) {
    model_.SetShareAdvertisementData(shareAdvertisementData);
    model_.SetShareAnalyticsAndSupportData(shareAnalyticsData);
    // Must come last: setting the acceptance runs the handlers, which receive the two choices as
    // read back from storage.
    model_.SetAcceptPrivacyPolicy(true);
}

void GdprController::OnPrivacyPolicyAccepted(bool shareAds, bool shareAnalytics) {
    PrivacyPolicyAccepted.Raise();
    Announce(shareAds, shareAnalytics);
}

}  // namespace GDPR
