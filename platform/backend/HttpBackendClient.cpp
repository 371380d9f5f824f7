/*
 * Turns each backend call into an HTTP exchange and brings its outcome back to the caller's
 * callback through the frame pump. A call registers with the pump, notes the current frame and
 * pushes a job onto one of two channels, which writes the request at once when idle and queues it
 * otherwise. The pump's wait runs AwaitAnswers, which advances both channels; a finished job posts
 * a closure to the pump with the frame of its call, and that closure runs the callback. Each pump
 * Begin is paired with one Post, also when a request is refused or cannot be sent.
 */
#include "platform/backend/HttpBackendClient.hpp"

#include "engine/core/FastJson.hpp"
#include "engine/core/Log.hpp"
#include "platform/backend/LoopbackHttp.hpp"
#include "server/Util.hpp"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <deque>
#include <utility>

namespace platform::backend {
namespace {

using nlohmann::json;

// For failures made on this side. Send passes httpCode 0 when the exchange ended without a usable
// HTTP answer.
BackendFailure LocalFailure(int httpCode, std::string status, int code, std::string name, std::string message) {
    return BackendFailure{httpCode, std::move(status), code, std::move(name), std::move(message)};
}

// The failure record of a non-200 answer, as the backend writes it.
BackendFailure FailureFromAnswer(int status, const std::string& body) {
    const json record = engine::json::ParseOrDiscarded(body);
    // errorMessage is what marks a body as a failure record. Asking for it with a json default
    // lets an absent or wrongly typed field be tested here, where a string default would throw on
    // another type.
    if (record.is_object() && record.value("errorMessage", json()).is_string()) {
        BackendFailure failure;
        // The HTTP status stands in when the record has no code of its own: status 500 with only
        // an errorMessage gives httpCode 500, errorCode 0 and an empty errorName.
        failure.httpCode = record.value("httpCode", status);
        failure.httpStatus = record.value("httpStatus", std::string());
        failure.errorCode = record.value("errorCode", 0);
        failure.errorName = record.value("errorName", std::string());
        failure.errorMessage = record.value("errorMessage", std::string());
        return failure;
    }
    return LocalFailure(status, "HTTP error", 1, "InternalError", "Unexpected answer from the backend");
}

// None for text that does not parse and for valid JSON of another kind, such as an array, so
// callers can look up keys without a further type check.
std::optional<json> ParseObject(const std::string& body) {
    json value = engine::json::ParseOrDiscarded(body);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// For a 200 whose body lacks what the call needs; httpCode stays 200 because the exchange itself
// went through.
BackendFailure MalformedAnswer() {
    return LocalFailure(200, "OK", 1, "InternalError", "Malformed answer from the backend");
}

}  // namespace

// What an exchange hands back: a transport failure, or the answer's status and body.
struct HttpBackendClient::Reply {
    // When set, status and body hold only their defaults, so a handler has to test this first.
    std::optional<BackendFailure> failure;
    int status = 0;
    std::string body;
};

// One connection and the exchanges queued on it, one under way at a time. An exchange fails with
// a read time-out when its answer is not complete within its read time.
class HttpBackendClient::Channel {
public:
    using Clock = std::chrono::steady_clock;
    // `done` gets the response by mutable reference and may move the body out of it. Jobs still
    // queued when the channel is destroyed go away without their `done` being run.
    struct Job {
        http::Request request;
        std::size_t maxBodyBytes = 0;
        http::Connection::Timeouts timeouts;
        std::function<void(http::Error, http::Response&)> done;
    };

    // The empty time-outs are never used for an exchange: StartNext sets the job's own before each
    // one.
    explicit Channel(int port) : connection_(port, {}) {}

    // On an idle channel the request is written before this returns, which may include waiting for
    // the connection. If it cannot be sent, `done` runs inside this call, which is why the `done`
    // functions below post to the pump and do not call the game directly.
    void Push(Job job) {
        jobs_.push_back(std::move(job));
        StartNext();
    }
    bool Running() const { return running_; }
    int Socket() const { return connection_.Socket(); }
    // Has a meaning only while Running() is true; afterwards it keeps the value of the last
    // exchange.
    Clock::time_point Deadline() const { return deadline_; }

    // Reads what has come, never waiting; a finished exchange hands over its outcome and the
    // next one starts.
    void Advance(Clock::time_point now) {
        if (!running_) return;
        http::Error error = http::Error::Success;
        if (connection_.Advance(response_, error) == http::Connection::Step::Waiting) {
            // The socket is read before the clock is compared, so an answer that is already
            // complete counts even if the deadline has passed by the time a frame gets here.
            if (now < deadline_) return;
            // Drops the connection along with the exchange; on a kept one, the late answer would
            // be read as the answer to the next job.
            connection_.Abandon();
            error = http::Error::ReadTimeout;
        }
        // Lowered before Finish and StartNext, since StartNext takes no job while it is set.
        running_ = false;
        Finish(error);
        StartNext();
    }

private:
    void StartNext() {
        // A job that cannot begin is finished with its error and the next one is tried, so the
        // loop ends with one exchange under way or an empty queue.
        while (!running_ && !jobs_.empty()) {
            current_ = std::move(jobs_.front());
            jobs_.pop_front();
            connection_.SetTimeouts(current_.timeouts);
            const http::Error error = connection_.Begin(current_.request, current_.maxBodyBytes);
            if (error != http::Error::Success) {
                Finish(error);
                continue;
            }
            running_ = true;
            // The read time starts once the request is written, not when the job was pushed. With
            // 10 seconds each, a call queued behind one that times out can itself fail about 20
            // seconds after it was made.
            deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(current_.timeouts.readSeconds));
        }
    }
    // Empties the members before calling `done`, so a job pushed from inside it finds the channel
    // ready and the next exchange starts with a blank response.
    void Finish(http::Error error) {
        http::Response response = std::move(response_);
        response_ = http::Response{};
        auto done = std::move(current_.done);
        current_ = Job{};
        if (done) done(error, response);
    }

    http::Connection connection_;
    std::deque<Job> jobs_;
    // The job under way; its `done` is held here until Finish takes it.
    Job current_;
    http::Response response_;
    bool running_ = false;
    Clock::time_point deadline_{};
};

std::optional<int> HttpBackendClient::ParseLoopbackUrl(const std::string& url) {
    constexpr std::string_view prefix = "http://127.0.0.1:";
    // The prefix alone, without a port, is refused too.
    if (url.size() <= prefix.size() || url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string_view rest = std::string_view(url).substr(prefix.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    // Five digits make at most 99999, so the sum below cannot overflow an int; 70000 passes here
    // and is refused by the range check.
    if (rest.empty() || rest.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

std::unique_ptr<HttpBackendClient> HttpBackendClient::Create(engine::FrameLoop& loop, Settings settings) {
    const auto port = ParseLoopbackUrl(settings.url);
    if (!port) {
        engine::log::Error("HTTP backend: refused the backend address \"{}\": only http://127.0.0.1:<port> is allowed",
                           settings.url);
        return nullptr;
    }
    // Written as a negated comparison so that NaN takes the default as well as zero and negative
    // values.
    if (!(settings.requestTimeoutSeconds > 0.0)) settings.requestTimeoutSeconds = 10.0;
    if (!(settings.connectTimeoutSeconds > 0.0)) settings.connectTimeoutSeconds = 5.0;
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<HttpBackendClient>(new HttpBackendClient(loop, std::move(settings), *port));
}

HttpBackendClient::HttpBackendClient(engine::FrameLoop& loop, Settings settings, int port)
    : settings_(std::move(settings)),
      port_(port),
      calls_(std::make_unique<Channel>(port)),
      probes_(std::make_unique<Channel>(port)),
      pump_(loop) {
    // A backend that goes away mid-write must not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    pump_.SetAwaiter([this](double maxWaitSeconds) { AwaitAnswers(maxWaitSeconds); });
    engine::log::Info("HTTP backend: using 127.0.0.1:{}", port_);
}

// Defined here, where Channel is a complete type, as the unique_ptr members need for deleting it.
HttpBackendClient::~HttpBackendClient() = default;

void HttpBackendClient::AwaitAnswers(double maxWaitSeconds) {
    using Clock = Channel::Clock;
    // A negative wait becomes zero: the channels are still read once, without sleeping.
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(std::max(0.0, maxWaitSeconds)));
    // Each pass reads both channels, then sleeps until a socket has something, an exchange reaches
    // its deadline or the wait is over. It ends early only when neither channel has an exchange
    // under way.
    for (;;) {
        auto now = Clock::now();
        calls_->Advance(now);
        probes_->Advance(now);
        pollfd sockets[2];
        nfds_t count = 0;
        auto wakeAt = until;
        for (const Channel* channel : {calls_.get(), probes_.get()}) {
            // An idle channel has nothing to wait for; a kept connection that the server closes
            // would otherwise wake the poll again and again.
            if (!channel->Running()) continue;
            sockets[count++] = pollfd{channel->Socket(), POLLIN, 0};
            // Waking at the earliest deadline lets the next pass time that exchange out on time.
            wakeAt = std::min(wakeAt, channel->Deadline());
        }
        // Taken again because Advance may have spent time connecting and writing the next queued
        // request.
        now = Clock::now();
        if (count == 0 || now >= until) return;
        // A deadline already past gives zero, as ppoll refuses a negative time-out.
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(wakeAt - now, Clock::duration(0)));
        // Split into whole seconds and the rest: 1.5 s becomes 1 and 500000000 ns. The result of
        // ppoll is not needed, because the next pass reads the sockets and the clock itself.
        const timespec timeout{static_cast<time_t>(wait.count() / 1000000000), static_cast<long>(wait.count() % 1000000000)};
        (void)::ppoll(sockets, count, &timeout, nullptr);
    }
}

void HttpBackendClient::Send(std::string path, std::optional<std::string> body, bool withTicket,
                             const ExtraHeaders& extraHeaders, std::function<void(const Reply&)> answer) {
    pump_.Begin();
    // Noted now because the outcome may be posted many frames later or before this method returns,
    // and a callback must not run in the frame of its call.
    const std::uint64_t frame = pump_.CurrentFrame();
    if (body && body->size() > settings_.maxBodyBytes) {
        engine::log::Error("HTTP backend: a request of {} bytes is over the limit of {} bytes", body->size(),
                           settings_.maxBodyBytes);
        Reply reply;
        reply.failure = LocalFailure(413, "Payload Too Large", 1413, "RequestTooLarge", "Request body too large");
        // Posted like any other outcome, so the caller does not get its callback from inside its
        // own call.
        pump_.Post(frame, 0.0, [answer = std::move(answer), reply] { answer(reply); });
        return;
    }
    http::Headers headers;
    for (const auto& [name, value] : extraHeaders) {
        if (name == "Authorization" || name == "Host" || name == "Origin") continue;
        headers.emplace_back(name, value);
    }
    // The ticket is read when the call is made: one that waits in the queue keeps it even if a
    // newer sign-in completes before it is written.
    if (withTicket) headers.emplace_back("Authorization", "Bearer " + ticket_);
    Channel::Job job;
    // Only an absent body makes a GET; an empty string would still be sent as a POST.
    job.request.method = body ? "POST" : "GET";
    job.request.path = std::move(path);
    job.request.headers = std::move(headers);
    if (body) {
        job.request.body = std::move(*body);
        job.request.headers.emplace_back("Content-Type", "application/json");
    }
    // Loopback: compressing each answer costs far more CPU than the bytes it saves.
    job.request.headers.emplace_back("Accept-Encoding", "identity");
    job.maxBodyBytes = settings_.maxBodyBytes;
    job.timeouts = {settings_.connectTimeoutSeconds, settings_.requestTimeoutSeconds, settings_.requestTimeoutSeconds};
    // Run by Channel::Finish, possibly already within the Push below. It is mutable so that
    // `answer` can be moved on, which is enough because a job finishes once.
    job.done = [this, frame, answer = std::move(answer)](http::Error error, http::Response& response) mutable {
        Reply reply;
        if (error == http::Error::TooLarge) {
            reply.failure = LocalFailure(0, "", 1413, "RequestTooLarge", "Answer from the backend too large");
        } else if (error == http::Error::ConnectionTimeout || error == http::Error::ReadTimeout) {
            // Both time-outs become the failure that the request queue repeats. A write that times
            // out arrives as a write error and so ends as ConnectionError below.
            reply.failure = RequestTimeoutFailure();
        } else if (error != http::Error::Success) {
            reply.failure = LocalFailure(0, "", 1, "ConnectionError",
                                         "Could not reach the backend (" + std::string(http::ToString(error)) + ")");
        } else {
            reply.status = response.status;
            reply.body = std::move(response.body);
        }
        pump_.Post(frame, 0.0, [answer = std::move(answer), reply = std::move(reply)] { answer(reply); });
    };
    calls_->Push(std::move(job));
}

void HttpBackendClient::LoginWithCustomId(const std::string& customId, bool createAccount,
                                          std::function<void(const LoginResult&)> success, FailureCallback failure) {
    const std::string body = json({{"customId", customId}, {"createAccount", createAccount}}).dump();
    Send("/v1/login", body, false, {},
         [this, success = std::move(success), failure = std::move(failure)](const Reply& reply) {
             // An empty callback is skipped, and the handler ends here in either case, so at most
             // one of the two callbacks runs.
             if (reply.failure) return failure ? failure(*reply.failure) : void();
             if (reply.status != 200) return failure ? failure(FailureFromAnswer(reply.status, reply.body)) : void();
             const auto answer = ParseObject(reply.body);
             // Both fields are checked as strings first, since get would throw on another type.
             if (!answer || !answer->value("sessionTicket", json()).is_string() ||
                 !answer->value("playerId", json()).is_string()) {
                 return failure ? failure(MalformedAnswer()) : void();
             }
             LoginResult result{(*answer)["playerId"].get<std::string>(),
                                (*answer)["sessionTicket"].get<std::string>(),
                                answer->value("newlyCreated", false)};
             // Stored before the callback, so that calls made from inside it carry the new ticket.
             // A failed sign-in leaves the earlier ticket in place.
             ticket_ = result.sessionTicket;
             if (success) success(result);
         });
}

void HttpBackendClient::GetServerTime(std::function<void(UtcTime)> success, FailureCallback failure) {
    Send("/v1/time", std::nullopt, false, {},
         [success = std::move(success), failure = std::move(failure)](const Reply& reply) {
             if (reply.failure) return failure ? failure(*reply.failure) : void();
             if (reply.status != 200) return failure ? failure(FailureFromAnswer(reply.status, reply.body)) : void();
             const auto answer = ParseObject(reply.body);
             // Null when the body is no object or has no serverTime; together with a date that
             // does not parse, these end in the one malformed-answer failure below.
             const json text = answer ? answer->value("serverTime", json()) : json();
             const auto time = text.is_string() ? server::ParseDate(text.get<std::string>()) : std::nullopt;
             if (!time) return failure ? failure(MalformedAnswer()) : void();
             if (success) success(*time);
         });
}

void HttpBackendClient::ExecuteFunction(const ExecuteFunctionRequest& request,
                                        std::function<void(const ExecuteFunctionResult&)> success,
                                        FailureCallback failure, const ExtraHeaders& extraHeaders) {
    // Revision settings travel with the request; the local backend has one revision and ignores them.
    std::string path = "/v1/function/" + request.FunctionName;
    if (request.GeneratePlayStreamEvent.value_or(false)) path += "?generateEvent=true";
    // A null parameter is sent as an empty object, so the call remains a POST with a JSON body.
    const std::string body = request.FunctionParameter.is_null() ? "{}" : request.FunctionParameter.dump();
    Send(std::move(path), body, true, extraHeaders,
         [success = std::move(success), failure = std::move(failure)](const Reply& reply) {
             if (reply.failure) return failure ? failure(*reply.failure) : void();
             if (reply.status != 200) return failure ? failure(FailureFromAnswer(reply.status, reply.body)) : void();
             auto answer = ParseObject(reply.body);
             if (!answer) return failure ? failure(MalformedAnswer()) : void();
             ExecuteFunctionResult result;
             // A null functionResult is treated like an absent one and leaves the result at its
             // default.
             if (auto it = answer->find("functionResult"); it != answer->end() && !it->is_null()) {
                 result.FunctionResult = std::move(*it);  // the answer is ours: no copy
             }
             // An error inside the function still goes to the success callback, because the
             // transport worked; callers have to look at result.Error.
             if (auto it = answer->find("scriptError"); it != answer->end() && it->is_object()) {
                 result.Error = ScriptExecutionError{it->value("name", std::string()), it->value("message", std::string())};
             }
             if (success) success(result);
         });
}

void HttpBackendClient::UpdateUserData(const UpdateUserDataRequest& request, std::function<void()> success,
                                       FailureCallback failure, const ExtraHeaders& extraHeaders) {
    // Starts as an object so that an update which only removes keys sends {} and not null.
    json data = json::object();
    // Each document goes as a JSON string holding its text, not as a nested object, so its text
    // arrives unchanged.
    for (const auto& [key, text] : request.Data) data[key] = text;
    json body = {{"data", std::move(data)}};
    if (!request.KeysToRemove.empty()) body["keysToRemove"] = request.KeysToRemove;
    Send("/v1/userdata", body.dump(), true, extraHeaders,
         [success = std::move(success), failure = std::move(failure)](const Reply& reply) {
             if (reply.failure) return failure ? failure(*reply.failure) : void();
             if (reply.status != 200) return failure ? failure(FailureFromAnswer(reply.status, reply.body)) : void();
             // The body of a 200 is not looked at; the status alone means success.
             if (success) success();
         });
}

void HttpBackendClient::ProbeHealth(double timeoutSeconds, std::function<void(bool)> done) {
    pump_.Begin();
    const std::uint64_t frame = pump_.CurrentFrame();
    // Zero, negative and NaN limits take the request time-out.
    if (!(timeoutSeconds > 0.0)) timeoutSeconds = settings_.requestTimeoutSeconds;
    Channel::Job job;
    job.request.path = "/v1/health";
    job.maxBodyBytes = kMaxRegionBodyBytes;
    // The limit applies to connecting, writing and reading separately, so a probe can take longer
    // than it in all.
    job.timeouts = {timeoutSeconds, timeoutSeconds, timeoutSeconds};
    job.done = [this, frame, done = std::move(done)](http::Error error, http::Response& response) mutable {
        // An answer with another status, or one over the size limit, counts as not reached.
        const bool reached = error == http::Error::Success && response.status == 200;
        pump_.Post(frame, 0.0, [done = std::move(done), reached] {
            if (done) done(reached);
        });
    };
    // Shares its channel with LookupRegion, so either one waits for the other to finish before its
    // own time starts.
    probes_->Push(std::move(job));
}

void HttpBackendClient::LookupRegion(double timeoutSeconds, std::function<void(int, std::string)> done) {
    pump_.Begin();
    const std::uint64_t frame = pump_.CurrentFrame();
    if (!(timeoutSeconds > 0.0)) timeoutSeconds = settings_.requestTimeoutSeconds;
    Channel::Job job;
    job.request.path = "/v1/region";
    job.maxBodyBytes = kMaxRegionBodyBytes;
    job.timeouts = {timeoutSeconds, timeoutSeconds, timeoutSeconds};
    job.done = [this, frame, done = std::move(done)](http::Error error, http::Response& response) mutable {
        const bool read = error == http::Error::Success;
        // Unlike the health probe, any HTTP status is handed on with its body; 0 stands for an
        // exchange that failed.
        const int status = read ? response.status : 0;
        std::string body = read ? std::move(response.body) : std::string();
        pump_.Post(frame, 0.0, [done = std::move(done), status, body = std::move(body)]() mutable {
            if (done) done(status, std::move(body));
        });
    };
    probes_->Push(std::move(job));
}

}  // namespace platform::backend
