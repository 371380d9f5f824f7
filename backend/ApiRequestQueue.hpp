#pragma once
// The serial request queue: every backend call after login goes through it, one at a time, in
// the order of arrival. The next request starts in the late-frame pass (LateTick) after the
// current one was released. The error policy that every caller shares:
//   - a failure whose message is exactly "DataUpdateRateExceeded" or "Request timeout" is
//     repeated after 1 s with the same request (the same "requestId"), and nothing behind it
//     starts meanwhile; after 30 repeats of one request its next such failure is handled as below;
//   - any other failure goes to the caller's failure callback, every waiting request is dropped
//     and the network-error window is asked for on layer Debug;
//   - an answer whose "error" names "ExpiredSessionIdException" or "ExpiredAppVersionException"
//     asks for the network-error or update-required window on layer Extra and drops every
//     request, the answered one included, without calling back.
// A dropped request calls nothing but its optional dropped notice.
//
// Every server-function call gets "sessionId", "appVersion", "platform" and "requestId" (made
// once per request, kept on repeats, so the backend applies a repeated call once; a call whose
// arguments already hold a non-empty "requestId" keeps it: a held report sent again) and the
// revision settings in force, set anew on each run.
//
// Main thread only. A transport answer that arrives for a request the queue no longer runs (or
// after the queue is gone) is ignored.

#include "platform/backend/IBackendClient.hpp"

#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <any>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Core::Services {
class IGuidGenerator;
}

namespace ClientApi {

class ApiRequestQueue;
class ReportJournal;
struct QueuedRequestData;

using RequestFailureCallback = std::function<void(const platform::backend::BackendFailure&)>;
using FunctionResultCallback = std::function<void(const platform::backend::ExecuteFunctionResult&)>;
using UserDataResultCallback = std::function<void()>;
// Called instead of any answer when the queue drops a request.
using RequestDroppedCallback = std::function<void()>;

// What to send for one queued request and how to take its answer.
class QueuedRequestExecutor {
public:
    virtual ~QueuedRequestExecutor() = default;
    virtual void Execute() = 0;
    // The shared failure policy.
    void OnRequestError(const platform::backend::BackendFailure& failure);

    QueuedRequestData* Data = nullptr;
    ApiRequestQueue* Queue = nullptr;
};

class CloudScriptRequestExecutor final : public QueuedRequestExecutor {
public:
    CloudScriptRequestExecutor(platform::backend::ExecuteFunctionRequest request, FunctionResultCallback callback)
        : Request(std::move(request)), ResultCallback(std::move(callback)) {}
    void Execute() override;
    void OnRequestSuccess(const platform::backend::ExecuteFunctionResult& result);

    platform::backend::ExecuteFunctionRequest Request;
    FunctionResultCallback ResultCallback;
};

class UpdateUserDataRequestExecutor final : public QueuedRequestExecutor {
public:
    UpdateUserDataRequestExecutor(platform::backend::UpdateUserDataRequest request, UserDataResultCallback callback)
        : Request(std::move(request)), ResultCallback(std::move(callback)) {}
    void Execute() override;
    void OnRequestSuccess();

    platform::backend::UpdateUserDataRequest Request;
    UserDataResultCallback ResultCallback;
};

// A pooled record; the queue owns it while it waits or runs.
struct QueuedRequestData {
    bool IgnoreQueue = false;
    std::unique_ptr<QueuedRequestExecutor> Executor;
    RequestFailureCallback ErrorCallback;
    std::any CustomData;
    platform::backend::ExtraHeaders ExtraHeaders;
    RequestDroppedCallback DroppedCallback;
    std::string RequestId;  // server functions: made when queued, kept on repeats
    int Repeats = 0;        // repeats of this request so far
    bool Answered = false;  // a callback of the caller has run
    // Replaced on every run and dropped on Reset: answers hold it weakly to know they are current.
    std::shared_ptr<char> RunToken;

    void Reset();
    void Execute(ApiRequestQueue& queue);
};

struct ApiRequestQueueSettings {
    std::string AppVersion;          // empty: the application's version
    std::string Platform = "Linux";  // the platform's name as the engine gives it
    double RepeatDelaySeconds = 1.0;
    int MaxRepeats = 30;             // repeats of one request before its failure counts as fatal
};

class ApiRequestQueue final : public engine::di::ILateTickable, public engine::di::IDisposable {
public:
    using Settings = ApiRequestQueueSettings;

    ApiRequestQueue(platform::backend::IBackendClient& backend, engine::SignalBus& signalBus,
                    Core::Services::IGuidGenerator& guidGenerator, Settings settings = {});
    ~ApiRequestQueue() override;
    ApiRequestQueue(const ApiRequestQueue&) = delete;
    ApiRequestQueue& operator=(const ApiRequestQueue&) = delete;

    void ExecuteCloudScript(platform::backend::ExecuteFunctionRequest request, FunctionResultCallback resultCallback,
                            RequestFailureCallback errorCallback, std::any customData = {},
                            platform::backend::ExtraHeaders extraHeaders = {},
                            RequestDroppedCallback droppedCallback = {});
    void UpdateUserData(platform::backend::UpdateUserDataRequest request, UserDataResultCallback resultCallback,
                        RequestFailureCallback errorCallback, std::any customData = {},
                        platform::backend::ExtraHeaders extraHeaders = {},
                        RequestDroppedCallback droppedCallback = {});
    // Runs at once, beside whatever the queue is doing; never becomes the current request, is
    // never repeated and never clears the queue.
    void UpdateUserDataIgnoreQueue(platform::backend::UpdateUserDataRequest request,
                                   UserDataResultCallback resultCallback, RequestFailureCallback errorCallback,
                                   std::any customData = {}, platform::backend::ExtraHeaders extraHeaders = {});

    // A fresh "requestId" for a caller that must know it before sending (to send again under it).
    std::string NewRequestId();

    // A report that must reach the backend once (ReportJournal.hpp): written to the journal under
    // its "requestId" (the one its arguments hold, or a new one) before it is queued, and taken out
    // when the backend answered it (a script error leaves it unknown whether it applied, so it
    // stays); until then it goes out again at the next start. Without a journal, a plain call.
    void ExecuteDurableCloudScript(platform::backend::ExecuteFunctionRequest request,
                                   FunctionResultCallback resultCallback, RequestFailureCallback errorCallback,
                                   RequestDroppedCallback droppedCallback = {});
    void SetJournal(std::shared_ptr<ReportJournal> journal) { journal_ = std::move(journal); }
    ReportJournal* Journal() const { return journal_.get(); }
    // After a sign-in: the journal's reports of this player from an earlier run go out before
    // every request waiting (once per run; later sign-ins send nothing again).
    void OnSignedIn(const std::string& playerId);
    // What the answer to an earlier run's report of `function` does at this start (the answer
    // that run never saw: a level reached, a gift taken). Called with the report's arguments
    // while the journal holds its writes, so what the handler reports durably is written in the
    // same write that takes the report out. One handler per function; a later one replaces it.
    using EarlierAnswerHandler =
        std::function<void(const nlohmann::json& arguments, const platform::backend::ExecuteFunctionResult& result)>;
    void SetEarlierAnswerHandler(const std::string& function, EarlierAnswerHandler handler);
    // Nothing waits and nothing runs (IgnoreQueue updates in flight included).
    bool IsIdle() const { return current_ == nullptr && waiting_.empty() && detached_.empty(); }

    void LateTick() override;
    // Drops everything silently (no notices) and stops pending repeats.
    void Dispose() override;

    void ReleaseCurrentRequest();
    // Releases the current request and drops every waiting one; only dropped notices are called.
    void Clear();
    // Runs the current request again after `delaySeconds` of real time (at once when <= 0).
    void RepeatCurrentRequest(double delaySeconds);

    const std::string& SessionId() const { return sessionId_; }
    void SetSessionId(std::string sessionId) { sessionId_ = std::move(sessionId); }
    engine::SignalBus& SignalBus() { return signalBus_; }
    platform::backend::IBackendClient& Backend() { return backend_; }
    const Settings& GetSettings() const { return settings_; }

    bool HasCurrentRequest() const { return current_ != nullptr; }
    std::size_t WaitingCount() const { return waiting_.size(); }
    std::size_t PooledCount() const { return pool_.size(); }

    // Used by the executors.
    bool IsCurrent(const QueuedRequestData* record) const { return record && record == current_.get(); }
    void ShowSystemWindow(bool updateRequired, bool extraLayer);
    // While raised, the windows asked for on layer Extra (an expired session, an update required)
    // go on layer Debug instead: the in-game refresh window stands on Extra, and a window queued
    // behind it would never show while the refresh waits for its answer.
    void SetSystemWindowsRaised(bool raised) { systemWindowsRaised_ = raised; }
    bool SystemWindowsRaised() const { return systemWindowsRaised_; }
    // Forgets a finished IgnoreQueue record.
    void ReleaseDetached(QueuedRequestData* record);

private:
    std::unique_ptr<QueuedRequestData> CreateRequestData(std::unique_ptr<QueuedRequestExecutor> executor,
                                                         RequestFailureCallback errorCallback, std::any customData,
                                                         platform::backend::ExtraHeaders extraHeaders);
    void Recycle(std::unique_ptr<QueuedRequestData> record);
    void TryExecuteNextRequest();
    engine::Task<void> RepeatAfter(double delaySeconds, std::weak_ptr<char> run);

    platform::backend::IBackendClient& backend_;
    engine::SignalBus& signalBus_;
    Core::Services::IGuidGenerator& guidGenerator_;
    Settings settings_;
    std::string sessionId_;
    std::deque<std::unique_ptr<QueuedRequestData>> waiting_;
    std::vector<std::unique_ptr<QueuedRequestData>> pool_;
    std::unique_ptr<QueuedRequestData> current_;
    std::list<std::unique_ptr<QueuedRequestData>> detached_;  // IgnoreQueue records in flight
    engine::TaskScope repeats_{"ApiRequestQueue"};
    std::shared_ptr<ReportJournal> journal_;
    std::string player_;
    bool journalReplayed_ = false;
    std::map<std::string, EarlierAnswerHandler> earlierAnswers_;
    bool systemWindowsRaised_ = false;
};

}  // namespace ClientApi
