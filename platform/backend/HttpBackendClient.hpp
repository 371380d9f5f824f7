#pragma once
// The transport to a separately started merge-backend on this machine. Calls go one at a time on
// one kept connection (the health probe and region lookup on a second one, so a slow probe never
// holds up a call). Everything runs on the main thread: a call's request is written when it is
// made, and its answer is read in a later frame's update pass, which waits a moment for an answer
// on its way (see AnswerPump) by polling the sockets. The session ticket goes as a bearer token
// with every call but sign-in, server time and health.
//
// Only "http://127.0.0.1:<port>" is accepted. Request bodies over the limit are refused before
// they are sent, answers over it are refused as read; a call that gets no answer in time fails
// with the message "Request timeout" (so the request queue repeats it).

#include "platform/backend/AnswerPump.hpp"
#include "platform/backend/IBackendClient.hpp"

#include <memory>
#include <optional>
#include <string>

namespace platform::backend {

class HttpBackendClient final : public IBackendClient {
public:
    struct Settings {
        std::string url;                        // "http://127.0.0.1:<port>"
        double connectTimeoutSeconds = 5.0;
        double requestTimeoutSeconds = 10.0;
        std::size_t maxBodyBytes = 1024 * 1024;
    };

    // The port of a loopback URL; none (and no log) for any other URL.
    static std::optional<int> ParseLoopbackUrl(const std::string& url);

    // Null, with an error logged, when the URL is not a loopback URL of the form above.
    static std::unique_ptr<HttpBackendClient> Create(engine::FrameLoop& loop, Settings settings);
    ~HttpBackendClient() override;

    void LoginWithCustomId(const std::string& customId, bool createAccount,
                           std::function<void(const LoginResult&)> success, FailureCallback failure) override;
    void GetServerTime(std::function<void(UtcTime)> success, FailureCallback failure) override;
    void ExecuteFunction(const ExecuteFunctionRequest& request,
                         std::function<void(const ExecuteFunctionResult&)> success, FailureCallback failure,
                         const ExtraHeaders& extraHeaders = {}) override;
    void UpdateUserData(const UpdateUserDataRequest& request, std::function<void()> success,
                        FailureCallback failure, const ExtraHeaders& extraHeaders = {}) override;
    void LookupRegion(double timeoutSeconds, std::function<void(int status, std::string body)> done) override;
    void ProbeHealth(double timeoutSeconds, std::function<void(bool reached)> done) override;
    std::size_t PendingCount() const override { return pump_.Pending(); }

    int Port() const { return port_; }

private:
    class Channel;
    struct Reply;

    HttpBackendClient(engine::FrameLoop& loop, Settings settings, int port);
    // Sends a POST (or a GET when body is none) on the call channel and hands its reply to
    // `answer` in a later frame.
    void Send(std::string path, std::optional<std::string> body, bool withTicket, const ExtraHeaders& headers,
              std::function<void(const Reply&)> answer);
    // The pump's wait for answers on their way: reads what the channels' sockets have, waiting up
    // to `maxWaitSeconds` while an exchange is still under way.
    void AwaitAnswers(double maxWaitSeconds);

    Settings settings_;
    int port_;
    std::string ticket_;  // of the last sign-in; never logged
    std::unique_ptr<Channel> calls_;
    std::unique_ptr<Channel> probes_;
    // Last: removed from the frame loop first, before the channels its wait reads go away.
    AnswerPump pump_;
};

}  // namespace platform::backend
