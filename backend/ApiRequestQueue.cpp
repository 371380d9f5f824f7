/*
 * Turns each call into a record that owns its executor and callbacks, queues it, and runs it from
 * LateTick when no other record is current. The executor sends the request and hands the transport
 * two lambdas that hold the run token weakly, so an answer reaches the executor only while that
 * same run lasts. A success calls back and releases the record; a failure goes through
 * OnRequestError, which either repeats the run or ends it and clears the queue. Caller callbacks
 * may re-enter the queue and destroy the record, so whatever is needed after them is copied to
 * locals first. Durable calls wrap the same path with journal entries.
 */
#include "backend/ApiRequestQueue.hpp"

#include "app/localdata/GuidGenerator.hpp"
#include "app/signals/UiSignals.hpp"
#include "backend/ApiRequestSettings.hpp"
#include "backend/BackendErrors.hpp"
#include "backend/ReportJournal.hpp"
#include "backend/SystemWindowTypes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Platform.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"

#include <utility>

namespace ClientApi {
namespace {

using platform::backend::BackendFailure;
using platform::backend::ExecuteFunctionResult;

// These two messages are compared exactly, and a match is what makes a failure repeatable.
constexpr const char* kThrottled = "DataUpdateRateExceeded";
constexpr const char* kTimedOut = "Request timeout";

// The executor of `data` while its current run lasts; null once the record was reset or freed.
QueuedRequestExecutor* Live(const std::weak_ptr<char>& run, QueuedRequestExecutor* executor) {
    // The executor pointer may already dangle here, so it is handed out only after the token shows
    // that the record still holds this run.
    return run.expired() ? nullptr : executor;
}

void LogStale(const char* what) {
    engine::log::Debug("ApiRequestQueue: ignored the {} of a request that is no longer running.", what);
}

// The failure callback of a request `executor` sends: the failure goes to it while its run lasts.
platform::backend::FailureCallback FailureOf(std::weak_ptr<char> run, QueuedRequestExecutor* executor) {
    // The lambda holds the token weakly: a shared copy kept by the transport would make a finished
    // run look live.
    return [run = std::move(run), executor](const BackendFailure& failure) {
        if (auto* live = Live(run, executor)) {
            live->OnRequestError(failure);
        } else {
            LogStale("failure");
        }
    };
}

}  // namespace

// --- records ----------------------------------------------------------------------------------

void QueuedRequestData::Reset() {
    // Records are reused from the pool, so every field goes back to its default here; a field
    // added to the record needs a line here too. Dropping the token ends the run, and dropping the
    // executor may destroy the object whose method is calling, so callers must not touch the
    // executor afterwards.
    IgnoreQueue = false;
    RunToken.reset();
    Executor.reset();
    ErrorCallback = nullptr;
    CustomData.reset();
    ExtraHeaders.clear();
    DroppedCallback = nullptr;
    RequestId.clear();
    Repeats = 0;
    Answered = false;
}

// Starts one run, the first or a repeat. RequestId and Repeats are left alone, so a repeat goes
// out under the same id and goes on counting.
void QueuedRequestData::Execute(ApiRequestQueue& queue) {
    if (!Executor) {
        engine::log::Error("ApiRequestQueue: a request without an executor was run.");
        return;
    }
    // The new token expires the one of the previous run. If run 1 timed out and run 2 is under
    // way, a late answer to run 1 finds its token expired and is ignored, although the executor is
    // the same object.
    RunToken = std::make_shared<char>(0);
    // Both links must be set before the executor runs, as it reads its settings, headers and token
    // through them.
    Executor->Data = this;
    Executor->Queue = &queue;
    Executor->Execute();
}

// --- the failure policy -----------------------------------------------------------------------

void QueuedRequestExecutor::OnRequestError(const BackendFailure& failure) {
    // Everything needed afterwards is copied first: Clear() and ReleaseDetached() destroy this.
    ApiRequestQueue* queue = Queue;
    QueuedRequestData* data = Data;
    const bool ignoreQueue = data->IgnoreQueue;
    // Only the message text decides this; the HTTP status and the error name are merely logged.
    bool repeatable = failure.errorMessage == kThrottled || failure.errorMessage == kTimedOut;
    // With MaxRepeats at 30, failures 1 to 30 raise Repeats from 0 to 30 and are repeated; the
    // 31st finds 30 >= 30 and falls through to the final handling below. One request is therefore
    // sent at most 31 times.
    if (repeatable && !ignoreQueue && data->Repeats >= queue->GetSettings().MaxRepeats) {
        engine::log::Error("OnRequestError: gave up after {} repeats of one request.", data->Repeats);
        repeatable = false;
    }
    if (repeatable) {
        // A queued record stays current during the delay, which is what holds back everything
        // behind it. An IgnoreQueue record is not repeated: the failure is logged and the record
        // released, without its failure callback being called.
        if (!ignoreQueue) {
            ++data->Repeats;
            queue->RepeatCurrentRequest(queue->GetSettings().RepeatDelaySeconds);
        }
        engine::log::Warning("OnRequestError[{}]: {}. Message: {}", failure.httpStatus, failure.errorName,
                             failure.errorMessage);
        if (ignoreQueue) queue->ReleaseDetached(data);
        return;
    }

    // Set before the callback, so that neither the Clear below nor one made inside the callback
    // also sends this request its dropped notice.
    data->Answered = true;
    // The callback is copied because it may clear the queue, which resets the record and would
    // destroy the function while it runs.
    const RequestFailureCallback callback = data->ErrorCallback;
    std::weak_ptr<char> run = data->RunToken;
    if (callback) callback(failure);
    // This comes after the callback, so requests that the callback queued are dropped here as
    // well.
    if (!ignoreQueue) queue->Clear();
    engine::log::Error("OnRequestError[{}]: {}. Message: {}", failure.httpStatus, failure.errorName,
                       failure.errorMessage);
    queue->ShowSystemWindow(false, false);
    // The token tells whether the callback already ended this record; only a record that is still
    // running is released.
    if (ignoreQueue && !run.expired()) queue->ReleaseDetached(data);
}

// --- server functions -------------------------------------------------------------------------

void CloudScriptRequestExecutor::Execute() {
    // Adds the common fields to the arguments and sends them. It runs again on each repeat and
    // overwrites those fields, so a repeat carries the session id in force at that moment, not the
    // one from when it was queued.
    if (!Request.FunctionParameter.is_object()) {
        if (!Request.FunctionParameter.is_null()) {
            engine::log::Error("ExecuteCloudScript: the arguments of {} are not an object; sent without them.",
                               Request.FunctionName);
        }
        // Writing by key into a JSON array, string or number throws, so such arguments are
        // replaced by an empty object. Null is replaced too, but without the error log, as it just
        // means that there are no arguments.
        Request.FunctionParameter = nlohmann::json::object();
    }
    const auto& settings = Queue->GetSettings();
    Request.FunctionParameter["sessionId"] = Queue->SessionId();
    Request.FunctionParameter["appVersion"] =
        settings.AppVersion.empty() ? engine::platform::ApplicationVersion() : settings.AppVersion;
    Request.FunctionParameter["platform"] = settings.Platform;
    // Taken from the record, not generated here; a new id on each run would make a repeat look
    // like a new call.
    Request.FunctionParameter["requestId"] = Data->RequestId;
    Request.RevisionSelection = ApiRequestSettings::Instance().RevisionSelection;
    Request.SpecificRevision = ApiRequestSettings::Instance().SpecificRevision;

    // The lambdas capture the token and a plain pointer rather than the record, which the queue
    // may recycle before the answer arrives.
    std::weak_ptr<char> run = Data->RunToken;
    QueuedRequestExecutor* self = this;
    Queue->Backend().ExecuteFunction(
        Request,
        [run, self](const ExecuteFunctionResult& result) {
            if (auto* executor = Live(run, self)) {
                static_cast<CloudScriptRequestExecutor*>(executor)->OnRequestSuccess(result);
            } else {
                LogStale("answer");
            }
        },
        FailureOf(run, self), Data->ExtraHeaders);
}

// Handles an answer that arrived without a transport failure. It may still carry an error in its
// body: the two expiry errors end the queue's work, while any other is logged and passed to the
// caller like a normal result.
void CloudScriptRequestExecutor::OnRequestSuccess(const ExecuteFunctionResult& result) {
    ApiRequestQueue* queue = Queue;
    QueuedRequestData* data = Data;
    if (result.FunctionResult) {
        BackendResponse response;
        ReadBackendResponse(*result.FunctionResult, response);
        if (response.HasError()) {
            engine::log::Error("OnRequestSuccess. Error encountered: {} -> {}", response.Error->Error,
                               response.Error->Message);
            const bool expiredSession = response.Error->Error == "ExpiredSessionIdException";
            const bool expiredVersion = response.Error->Error == "ExpiredAppVersionException";
            // Answered is still false on this path, so Clear sends the answered request its
            // dropped notice too. For a durable call the wrapped callback does not run either, and
            // its report stays in the journal.
            if (expiredSession || expiredVersion) {
                queue->ShowSystemWindow(expiredVersion, true);
                if (data->IgnoreQueue) {
                    queue->ReleaseDetached(data);
                } else {
                    queue->Clear();
                }
                return;
            }
        }
    }
    data->Answered = true;
    const bool ignoreQueue = data->IgnoreQueue;
    // Copied for the same reason as the failure callback: clearing the queue from inside it
    // destroys the executor that holds the original.
    const FunctionResultCallback callback = ResultCallback;
    std::weak_ptr<char> run = data->RunToken;
    if (callback) callback(result);
    // The callback may have cleared the queue; then there is nothing left to release.
    if (run.expired()) return;
    // Releasing destroys this executor, so nothing after it may use a member. The next request is
    // not started here but in a later LateTick.
    if (ignoreQueue) {
        queue->ReleaseDetached(data);
    } else if (queue->IsCurrent(data)) {
        queue->ReleaseCurrentRequest();
    }
}

// --- user data --------------------------------------------------------------------------------

void UpdateUserDataRequestExecutor::Execute() {
    // Sends the request as it was queued: no session id, version or request id is added, and a
    // repeat sends the same Request again.
    engine::log::Warning("UpdateUserData request doesn't pass through sessionId validation!");
    std::weak_ptr<char> run = Data->RunToken;
    QueuedRequestExecutor* self = this;
    Queue->Backend().UpdateUserData(
        Request,
        [run, self] {
            if (auto* executor = Live(run, self)) {
                static_cast<UpdateUserDataRequestExecutor*>(executor)->OnRequestSuccess();
            } else {
                LogStale("answer");
            }
        },
        FailureOf(run, self), Data->ExtraHeaders);
}

// The answer has no body to inspect, so every success goes to the caller. The order is the same as
// for server functions: mark as answered, copy, call back, then release only if the run survived
// the callback.
void UpdateUserDataRequestExecutor::OnRequestSuccess() {
    ApiRequestQueue* queue = Queue;
    QueuedRequestData* data = Data;
    data->Answered = true;
    const bool ignoreQueue = data->IgnoreQueue;
    const UserDataResultCallback callback = ResultCallback;
    std::weak_ptr<char> run = data->RunToken;
    if (callback) callback();
    if (run.expired()) return;
    if (ignoreQueue) {
        queue->ReleaseDetached(data);
    } else if (queue->IsCurrent(data)) {
        queue->ReleaseCurrentRequest();
    }
}

// --- the queue --------------------------------------------------------------------------------

ApiRequestQueue::ApiRequestQueue(platform::backend::IBackendClient& backend, engine::SignalBus& signalBus,
                                 Core::Services::IGuidGenerator& guidGenerator, Settings settings)
    : backend_(backend), signalBus_(signalBus), guidGenerator_(guidGenerator), settings_(std::move(settings)) {}

// Destroying the records expires their tokens, so a transport answer that comes later is only
// logged and never reaches the destroyed queue.
ApiRequestQueue::~ApiRequestQueue() { Dispose(); }

// Takes a reset record from the pool, or makes one when the pool is empty. RequestId and
// DroppedCallback stay empty here; the public methods fill them in where they apply.
std::unique_ptr<QueuedRequestData> ApiRequestQueue::CreateRequestData(std::unique_ptr<QueuedRequestExecutor> executor,
                                                                      RequestFailureCallback errorCallback,
                                                                      std::any customData,
                                                                      platform::backend::ExtraHeaders extraHeaders) {
    std::unique_ptr<QueuedRequestData> record;
    if (!pool_.empty()) {
        record = std::move(pool_.back());
        pool_.pop_back();
    } else {
        record = std::make_unique<QueuedRequestData>();
    }
    record->Executor = std::move(executor);
    record->ErrorCallback = std::move(errorCallback);
    record->CustomData = std::move(customData);
    record->ExtraHeaders = std::move(extraHeaders);
    return record;
}

void ApiRequestQueue::Recycle(std::unique_ptr<QueuedRequestData> record) {
    if (!record) return;
    // Resetting now rather than at reuse frees the callbacks, and whatever they captured, as soon
    // as the request ends.
    record->Reset();
    pool_.push_back(std::move(record));
}

// Only queues the call; the common fields are added when it runs. The id is fixed here, once, so
// that all repeats share it.
void ApiRequestQueue::ExecuteCloudScript(platform::backend::ExecuteFunctionRequest request,
                                         FunctionResultCallback resultCallback, RequestFailureCallback errorCallback,
                                         std::any customData, platform::backend::ExtraHeaders extraHeaders,
                                         RequestDroppedCallback droppedCallback) {
    engine::log::Info("ExecuteCloudScript: {}", request.FunctionName);
    auto executor = std::make_unique<CloudScriptRequestExecutor>(std::move(request), std::move(resultCallback));
    auto record = CreateRequestData(std::move(executor), std::move(errorCallback), std::move(customData),
                                    std::move(extraHeaders));
    record->DroppedCallback = std::move(droppedCallback);
    // A caller that resends a report it holds gives the id of the first send, so that the backend
    // recognises a report it applied before the answer was lost.
    const auto& parameters = static_cast<CloudScriptRequestExecutor*>(record->Executor.get())->Request.FunctionParameter;
    const auto given = parameters.is_object() ? parameters.find("requestId") : parameters.end();
    // The object test comes first because for other arguments `given` is the end iterator and must
    // not be read. An id that is missing, empty or not a string, such as the number 7, is replaced
    // by a generated one.
    if (parameters.is_object() && given != parameters.end() && given->is_string() && !given->get<std::string>().empty()) {
        record->RequestId = given->get<std::string>();
    } else {
        record->RequestId = guidGenerator_.Generate();
    }
    waiting_.push_back(std::move(record));
}

std::string ApiRequestQueue::NewRequestId() { return guidGenerator_.Generate(); }

// Wraps a plain call so that its answer also takes the report out of the journal. If the call
// fails or is dropped, the wrapper never runs and the entry remains.
void ApiRequestQueue::ExecuteDurableCloudScript(platform::backend::ExecuteFunctionRequest request,
                                                FunctionResultCallback resultCallback,
                                                RequestFailureCallback errorCallback,
                                                RequestDroppedCallback droppedCallback) {
    if (!journal_) {
        ExecuteCloudScript(std::move(request), std::move(resultCallback), std::move(errorCallback), {}, {},
                           std::move(droppedCallback));
        return;
    }
    // The id has to be stored in the arguments themselves, so they must be an object before the
    // journal entry is made.
    if (!request.FunctionParameter.is_object()) request.FunctionParameter = nlohmann::json::object();
    auto& parameters = request.FunctionParameter;
    const auto given = parameters.find("requestId");
    std::string requestId;
    if (given != parameters.end() && given->is_string() && !given->get<std::string>().empty()) {
        requestId = given->get<std::string>();
    } else {
        requestId = guidGenerator_.Generate();
        parameters["requestId"] = requestId;
    }
    // The entry's arguments already contain the id. When OnSignedIn sends them again,
    // ExecuteCloudScript finds it there and keeps it, so the backend sees the same report and not
    // a second one.
    journal_->Add({player_, requestId, request.FunctionName, parameters});
    // Held weakly so that a waiting request does not keep the journal alive; if the journal is
    // gone by then, the caller still gets its answer.
    std::weak_ptr<ReportJournal> journal = journal_;
    auto answered = [journal, requestId, callback = std::move(resultCallback)](const ExecuteFunctionResult& result) {
        // What the answer pays and reports durably is written together with the report's removal.
        auto living = journal.lock();
        const ReportJournal::Batch together(living.get());
        if (!result.Error && living) living->Remove(requestId);
        if (callback) callback(result);
    };
    ExecuteCloudScript(std::move(request), std::move(answered), std::move(errorCallback), {}, {},
                       std::move(droppedCallback));
}

// Sends the reports left from an earlier run. The player is stored first and on every sign-in,
// since new durable calls are journalled under it even when nothing is sent again.
void ApiRequestQueue::OnSignedIn(const std::string& playerId) {
    player_ = playerId;
    if (!journal_ || journalReplayed_) return;
    // Set only once a journal is present, so a sign-in made before SetJournal does not use up the
    // single replay.
    journalReplayed_ = true;
    std::vector<JournalEntry> earlier;
    // Entries are copied, since answers remove them from the journal later. Reports of other
    // players are left there until their own player signs in.
    for (const JournalEntry& entry : journal_->Entries())
        if (entry.Player == playerId) earlier.push_back(entry);
    if (earlier.empty()) return;
    engine::log::Info("ApiRequestQueue: {} reports of an earlier run are sent again", earlier.size());
    // Queued behind nothing: they are part of the balances every later answer reports.
    std::deque<std::unique_ptr<QueuedRequestData>> later;
    // Emptying the queue lets ExecuteCloudScript append the reports as usual. With A and B waiting
    // and reports r1 and r2, the order becomes r1, r2, A, B. A request that is already running is
    // not affected.
    later.swap(waiting_);
    std::weak_ptr<ReportJournal> journal = journal_;
    for (JournalEntry& entry : earlier) {
        platform::backend::ExecuteFunctionRequest request;
        request.FunctionName = entry.Function;
        request.FunctionParameter = entry.Arguments;
        const std::string requestId = entry.RequestId;
        // Capturing `this` is sound because the callback runs only while its record is live, and
        // the queue owns that record. A final failure of one report clears the queue and so drops
        // the reports behind it; their entries stay in the journal.
        ExecuteCloudScript(
            std::move(request),
            [this, journal, requestId, name = entry.Function, arguments = entry.Arguments](const ExecuteFunctionResult& result) {
                // A script error leaves the entry in place and skips the handler.
                if (result.Error) return;
                engine::log::Info("ApiRequestQueue: the backend answered the earlier {}", name);
                auto living = journal.lock();
                const ReportJournal::Batch together(living.get());
                // Looked up when the answer arrives, so a handler may be registered after the
                // sign-in. Without one, or with an empty one, the report is still removed.
                if (auto handler = earlierAnswers_.find(name); handler != earlierAnswers_.end() && handler->second)
                    handler->second(arguments, result);
                if (living) living->Remove(requestId);
            },
            [name = entry.Function](const platform::backend::BackendFailure& failure) {
                engine::log::Warning("ApiRequestQueue: the earlier {} failed ({}); it is sent at the next start", name,
                                     failure.errorMessage);
            });
    }
    // Puts the requests that were waiting back behind the reports, in their old order.
    for (auto& record : later) waiting_.push_back(std::move(record));
}

void ApiRequestQueue::SetEarlierAnswerHandler(const std::string& function, EarlierAnswerHandler handler) {
    earlierAnswers_[function] = std::move(handler);
}

// Queues the update in the same line as the server functions, so it keeps its place among them. It
// gets no request id.
void ApiRequestQueue::UpdateUserData(platform::backend::UpdateUserDataRequest request,
                                     UserDataResultCallback resultCallback, RequestFailureCallback errorCallback,
                                     std::any customData, platform::backend::ExtraHeaders extraHeaders,
                                     RequestDroppedCallback droppedCallback) {
    auto executor = std::make_unique<UpdateUserDataRequestExecutor>(std::move(request), std::move(resultCallback));
    auto record = CreateRequestData(std::move(executor), std::move(errorCallback), std::move(customData),
                                    std::move(extraHeaders));
    record->DroppedCallback = std::move(droppedCallback);
    waiting_.push_back(std::move(record));
}

void ApiRequestQueue::UpdateUserDataIgnoreQueue(platform::backend::UpdateUserDataRequest request,
                                                UserDataResultCallback resultCallback,
                                                RequestFailureCallback errorCallback, std::any customData,
                                                platform::backend::ExtraHeaders extraHeaders) {
    auto executor = std::make_unique<UpdateUserDataRequestExecutor>(std::move(request), std::move(resultCallback));
    auto record = CreateRequestData(std::move(executor), std::move(errorCallback), std::move(customData),
                                    std::move(extraHeaders));
    record->IgnoreQueue = true;
    // The plain pointer is taken before the move and stays valid, because moving the owner does
    // not move the record.
    QueuedRequestData* running = record.get();
    // Stored before it runs, so that ReleaseDetached can find the record when its answer comes.
    detached_.push_back(std::move(record));
    running->Execute(*this);
}

// Detached records are destroyed instead of pooled. A record that is not in the list is ignored.
void ApiRequestQueue::ReleaseDetached(QueuedRequestData* record) {
    for (auto it = detached_.begin(); it != detached_.end(); ++it) {
        if (it->get() == record) {
            // Taken out first: destroying the record may end the executor that is calling.
            std::unique_ptr<QueuedRequestData> finished = std::move(*it);
            detached_.erase(it);
            return;
        }
    }
}

void ApiRequestQueue::LateTick() { TryExecuteNextRequest(); }

void ApiRequestQueue::TryExecuteNextRequest() {
    // A record waiting to be repeated still counts as current, so this test also holds the queue
    // during the repeat delay.
    if (current_ || waiting_.empty()) return;
    engine::log::Info("RequestsCount: {}", waiting_.size());
    // Made current before it runs, since the answer handling and the repeat both work on the
    // current record.
    current_ = std::move(waiting_.front());
    waiting_.pop_front();
    current_->Execute(*this);
}

// Returns the record to the pool without starting the next one. With nothing current it does
// nothing, so a second release is harmless.
void ApiRequestQueue::ReleaseCurrentRequest() {
    if (!current_) return;
    // Moved out first: the record's executor may be the caller.
    std::unique_ptr<QueuedRequestData> released = std::move(current_);
    Recycle(std::move(released));
}

void ApiRequestQueue::Clear() {
    // Notices are copied out first because recycling a record erases its callback. They run in
    // order, the current request's first and then the waiting ones by arrival. Detached records
    // are not touched.
    std::vector<RequestDroppedCallback> notices;
    // A request whose caller has already had an answer or a failure gets no notice on top of it.
    if (current_ && !current_->Answered && current_->DroppedCallback) notices.push_back(current_->DroppedCallback);
    ReleaseCurrentRequest();
    std::deque<std::unique_ptr<QueuedRequestData>> dropped;
    dropped.swap(waiting_);
    for (auto& record : dropped) {
        if (record->DroppedCallback) notices.push_back(record->DroppedCallback);
        Recycle(std::move(record));
    }
    // The records have been moved out but their empty slots remain, so the size is still the
    // number dropped.
    if (!dropped.empty()) engine::log::Warning("ApiRequestQueue: dropped {} waiting requests.", dropped.size());
    // Notices run once the queue is consistent; requests they queue wait in the emptied queue.
    for (auto& notice : notices) notice();
}

void ApiRequestQueue::RepeatCurrentRequest(double delaySeconds) {
    if (!current_) {
        engine::log::Warning("ApiRequestQueue: nothing to repeat.");
        return;
    }
    // The token of the failed run goes along, so the repeat can tell later whether that run is
    // still the current one.
    repeats_.Spawn(RepeatAfter(delaySeconds, current_->RunToken));
}

// The token is taken by value because the coroutine outlives the call that started it; a reference
// would dangle during the wait.
engine::Task<void> ApiRequestQueue::RepeatAfter(double delaySeconds, std::weak_ptr<char> run) {
    if (delaySeconds > 0.0) {
        co_await engine::Delay(delaySeconds, repeats_.Token(), true);
    }
    // Only the run that failed is repeated; a cleared or released request is not.
    if (!current_ || run.expired() || current_->RunToken != run.lock()) co_return;
    engine::log::Info("Repeating current request...");
    // The record was not reset, so the same request goes out under the same id. Execute gives it a
    // new token, which makes any late answer to the failed run stale.
    current_->Execute(*this);
}

void ApiRequestQueue::ShowSystemWindow(bool updateRequired, bool extraLayer) {
    Signals::UI::ShowWindowSignal signal;
    signal.WindowType = updateRequired ? SystemWindows::UpdateRequiredWindow() : SystemWindows::NetworkErrorWindow();
    // Layer Extra needs both the caller's wish and no raised state; the other three combinations
    // go to Debug.
    signal.LayerType = extraLayer && !systemWindowsRaised_ ? Core::Ui::Manager::LayerType::Extra
                                                           : Core::Ui::Manager::LayerType::Debug;
    signal.OpenImmediate = false;
    signalBus_.Fire(signal);
}

void ApiRequestQueue::Dispose() {
    // Pending repeats are stopped before the records go, since a repeat works on the current
    // record.
    repeats_.Dispose();
    current_.reset();
    waiting_.clear();
    detached_.clear();
    pool_.clear();
}

}  // namespace ClientApi
