#include "server/HttpService.hpp"

#include <httplib.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <vector>
#include <cstring>
#include <stdexcept>
#include <optional>
#include <utility>
#include <fmt/format.h>

#include "server/GameServer.hpp"
#include "server/Log.hpp"

namespace server {
namespace {

using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

// Set by a handler that refuses a request whose rest cannot be trusted (an unread body): the
// connection is closed after the answer. Each connection is served on one thread.
thread_local bool tCloseConnection = false;

// Requests served on one kept-alive connection before it is closed.
constexpr std::size_t kKeepAliveRequests = 100000;

// A connection's socket, read and written with time limits: every read and write waits at most
// its time-out, and no read goes past the deadline of the request being read. What is written is
// held and sent at once before the next read waits or when the answer is complete (Flush), so an
// answer's head and body leave in one segment instead of two wake-ups of the client.
class SocketStream final : public httplib::Stream {
public:
    // `received`: bytes of the connection already read (a request head the event loop gathered).
    SocketStream(int sock, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout,
                 std::string received = {})
        : sock_(sock), readTimeout_(readTimeout), writeTimeout_(writeTimeout), buffer_(std::move(received)), end_(buffer_.size()) {}

    void SetDeadline(SteadyClock::time_point deadline) { deadline_ = deadline; }
    bool Buffered() const { return begin_ < end_; }
    // The bytes read but not yet consumed (the start of the next request).
    std::string TakeBuffered() {
        std::string rest = buffer_.substr(begin_, end_ - begin_);
        begin_ = end_ = 0;
        return rest;
    }
    // A read was cut off by the request's deadline.
    bool Expired() const { return expired_; }

    bool is_readable() const override { return Buffered() || Wait(POLLIN, readTimeout_, true); }
    bool is_writable() const override { return !failed_; }

    ssize_t read(char* ptr, size_t size) override {
        if (!Buffered()) {
            // Whatever was written (a "100 Continue", say) goes out before waiting for more.
            if (!Flush()) return -1;
            if (!Wait(POLLIN, readTimeout_, true)) return -1;
            buffer_.resize(kReadBytes);
            const ssize_t n = Receive(buffer_.data(), buffer_.size());
            if (n <= 0) return n;
            begin_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        const std::size_t count = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_.data() + begin_, count);
        begin_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (failed_) return -1;
        pending_.append(ptr, size);
        if (pending_.size() >= kFlushBytes && !Flush()) return -1;
        return static_cast<ssize_t>(size);
    }

    // Sends what is held; each wait for room lasts at most the write time-out. False once a send
    // failed (then nothing more is sent on this connection).
    bool Flush() {
        std::size_t sent = 0;
        while (!failed_ && sent < pending_.size()) {
            const ssize_t n = ::send(sock_, pending_.data() + sent, pending_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!Wait(POLLOUT, writeTimeout_, false)) failed_ = true;
            } else {
                failed_ = true;
            }
        }
        pending_.clear();
        return !failed_;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    socket_t socket() const override { return sock_; }

private:
    // Waits for `events`; reads also stop at the request's deadline.
    bool Wait(short events, std::chrono::milliseconds timeout, bool reading) const {
        auto wait = timeout;
        if (reading && deadline_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - SteadyClock::now());
            if (left.count() <= 0) {
                expired_ = true;
                return false;
            }
            wait = std::min(wait, left);
        }
        pollfd fd{sock_, events, 0};
        int ready;
        do {
            ready = ::poll(&fd, 1, static_cast<int>(wait.count()));
        } while (ready < 0 && errno == EINTR);
        return ready > 0 && (fd.revents & (events | POLLHUP)) != 0;
    }

    ssize_t Receive(char* into, std::size_t size) {
        ssize_t n;
        do {
            n = ::recv(sock_, into, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    static constexpr std::size_t kFlushBytes = 64 * 1024;

    int sock_;
    std::chrono::milliseconds readTimeout_, writeTimeout_;
    std::optional<SteadyClock::time_point> deadline_;
    mutable bool expired_ = false;
    bool failed_ = false;
    std::string pending_;
    static constexpr std::size_t kReadBytes = 4096;
    std::string buffer_;
    std::size_t begin_ = 0, end_ = 0;
};

// Bytes in memory standing in for a connection (tests and fuzzing).
class MemoryStream final : public httplib::Stream {
public:
    explicit MemoryStream(std::string_view input) : input_(input) {}
    bool is_readable() const override { return !input_.empty(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t count = std::min(size, input_.size());
        std::memcpy(ptr, input_.data(), count);
        input_.remove_prefix(count);
        return static_cast<ssize_t>(count);
    }
    ssize_t write(const char* ptr, size_t size) override {
        output_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    socket_t socket() const override { return INVALID_SOCKET; }
    bool Exhausted() const { return input_.empty(); }
    std::string& Output() { return output_; }

private:
    std::string_view input_;
    std::string output_;
};

void SendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void SendFailure(httplib::Response& res, const Failure& failure) { SendJson(res, failure.httpCode, failure.ToJson()); }

Failure FailureForStatus(int status) {
    switch (status) {
        case 400: return Failure::Make(400, "Bad Request", ErrorCode::InvalidParams, "Malformed request");
        case 403: return Failure::Make(403, "Forbidden", ErrorCode::Forbidden, "Request refused");
        case 404: return Failure::Make(404, "Not Found", ErrorCode::NotFound, "No such route");
        case 411: return Failure::Make(411, "Length Required", ErrorCode::InvalidParams, "Send the body with a Content-Length");
        case 413: return Failure::Make(413, "Payload Too Large", ErrorCode::RequestTooLarge, "Request body too large");
        case 503: return Failure::Make(503, "Service Unavailable", ErrorCode::InternalError, "Too many connections");
        default: return Failure::Make(status, "Error", ErrorCode::InternalError, "Request failed");
    }
}

// A header name as RFC 9110 allows it: one or more token characters.
bool IsToken(std::string_view name) {
    constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [&](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               kSpecials.find(c) != std::string_view::npos;
    });
}

// The bearer ticket of the request, or empty.
std::string BearerTicket(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) return {};
    return header.substr(prefix.size());
}

Failure MissingTicket() {
    return Failure::Make(401, "Unauthorized", ErrorCode::NotAuthenticated, "Session ticket invalid");
}

Failure BadBody(std::string message) {
    return Failure::Make(400, "Bad Request", ErrorCode::InvalidParams, std::move(message));
}

// The body of a JSON request: none (and the failure sent) when it is no JSON object.
std::optional<json> JsonBody(const httplib::Request& req, httplib::Response& res) {
    std::string why;
    auto body = ParseJsonBounded(req.body, kMaxJsonDepth, &why);
    if (!body || !body->is_object()) {
        SendFailure(res, BadBody(body ? "Body must be a JSON object" : "Body is " + why));
        return std::nullopt;
    }
    return body;
}

}  // namespace

// The library's server with our own connection handling. One thread waits on every connection
// that has no complete request head yet (poll); only a connection whose head is complete is
// handed to one of a few workers, which reads the body (within the request's deadline), answers
// and gives the connection back to the waiting thread. A slow client so holds no worker and no
// thread: it holds one entry of the waiting list until its head deadline passes.
class HttpService::LoopbackServer final : public httplib::Server {
public:
    struct Limits {
        std::chrono::milliseconds requestTime;  // head and body, from the head's hand-over
        std::chrono::milliseconds headTime;     // the head, from its first byte
        std::size_t maxConnections;
        std::size_t workers;
    };

    explicit LoopbackServer(Limits limits)
        : limits_(limits) {
        limits_.maxConnections = std::max<std::size_t>(1, limits_.maxConnections);
        limits_.workers = std::max<std::size_t>(1, limits_.workers);
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("Backend: no wake-up pipe for the service");
    }
    ~LoopbackServer() override {
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

    std::string Serve(std::string_view bytes) {
        MemoryStream stream(bytes);
        for (std::size_t count = keep_alive_max_count_; count > 0 && !stream.Exhausted(); --count) {
            bool closed = false;
            tCloseConnection = false;
            if (!process_request(stream, count == 1, closed, nullptr) || closed || tCloseConnection) break;
        }
        return std::move(stream.Output());
    }

    // Serves the bound socket until StopServing(); returns when stopped.
    void ServeBound() {
        const socket_t listener = svr_sock_;
        ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
        // The library listens with a backlog of 5: connections beyond it would wait for the
        // client's retry of its handshake (a second and more) before the loop even sees them.
        ::listen(listener, SOMAXCONN);
        for (std::size_t i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { Work(); });
        WaitForHeads(listener);
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (auto& worker : workers_) worker.join();
        workers_.clear();
        // Connections handed back while the workers stopped.
        for (auto& back : std::exchange(returned_, {})) Close(back.fd);
    }

    // Makes ServeBound() return and closes the listening socket.
    void StopServing() {
        stop_ = true;
        (void)::write(wake_[1], "x", 1);
    }
    void CloseListener() {
        const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
        if (sock != INVALID_SOCKET) ::close(sock);
    }

private:
    // A connection waiting for (the rest of) a request head, or idle between requests.
    struct Waiting {
        int fd;
        std::string bytes;
        SteadyClock::time_point deadline;
    };

    static constexpr std::size_t kMaxHeadBytes = 64 * 1024;

    static bool HeadComplete(const std::string& bytes) { return bytes.find("\r\n\r\n") != std::string::npos; }

    SteadyClock::time_point IdleUntil() const {
        return SteadyClock::now() + std::chrono::seconds(std::max<time_t>(1, keep_alive_timeout_sec_));
    }

    void Close(int fd) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        --open_;
    }

    void WaitForHeads(socket_t listener) {
        std::vector<Waiting> waiting;
        std::vector<pollfd> fds;
        char scratch[16 * 1024];
        while (!stop_) {
            {
                std::lock_guard lock(mutex_);
                for (auto& back : returned_) waiting.push_back(std::move(back));
                returned_.clear();
            }
            // Requests already whole (pipelined behind the last one) go on at once.
            for (std::size_t i = 0; i < waiting.size();) {
                if (HeadComplete(waiting[i].bytes)) {
                    Dispatch(std::move(waiting[i]));
                    waiting[i] = std::move(waiting.back());
                    waiting.pop_back();
                } else {
                    ++i;
                }
            }
            // Out of descriptors, the listener rests a moment instead of waking the loop at once.
            const bool listening = SteadyClock::now() >= listenPause_;
            fds.assign({{wake_[0], POLLIN, 0}, {listening ? listener : -1, POLLIN, 0}});
            auto next = SteadyClock::now() + std::chrono::milliseconds(200);
            for (const auto& w : waiting) {
                fds.push_back({w.fd, POLLIN, 0});
                next = std::min(next, w.deadline);
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - SteadyClock::now()).count();
            const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait) + 1));
            if (ready < 0 && errno != EINTR) {
                log::Error("Backend: waiting for requests failed: {}", std::strerror(errno));
                break;
            }
            if (fds[0].revents & POLLIN) {
                while (::read(wake_[0], scratch, sizeof scratch) > 0) {
                }
            }
            const auto now = SteadyClock::now();
            // The waiting list in the order of `fds` (from index 2); new ones are added after.
            std::vector<Waiting> still;
            still.reserve(waiting.size());
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                Waiting& w = waiting[i];
                const short events = fds[i + 2].revents;
                if (events & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::recv(w.fd, scratch, sizeof scratch, MSG_DONTWAIT);
                    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                        Close(w.fd);
                        continue;
                    }
                    if (n > 0) {
                        if (w.bytes.empty()) w.deadline = now + limits_.headTime;  // the head's first byte
                        w.bytes.append(scratch, static_cast<std::size_t>(n));
                    }
                }
                if (HeadComplete(w.bytes)) {
                    Dispatch(std::move(w));
                } else if (w.bytes.size() > kMaxHeadBytes) {
                    log::Warning("Backend: closed a connection whose request head is larger than {} KB", kMaxHeadBytes / 1024);
                    RefuseWith(w.fd, 431);
                    Close(w.fd);
                } else if (now >= w.deadline) {
                    if (!w.bytes.empty())
                        log::Warning("Backend: closed a connection whose request head did not arrive within {} ms",
                                     limits_.headTime.count());
                    Close(w.fd);
                } else {
                    still.push_back(std::move(w));
                }
            }
            waiting = std::move(still);
            if (fds[1].revents & POLLIN) Accept(listener, waiting);
        }
        for (auto& w : waiting) Close(w.fd);
    }

    void Accept(socket_t listener, std::vector<Waiting>& waiting) {
        for (int accepted = 0; accepted < 256; ++accepted) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE) {
                    log::Warning("Backend: no connection can be taken now: {}", std::strerror(errno));
                    listenPause_ = SteadyClock::now() + std::chrono::milliseconds(100);
                }
                return;
            }
            if (open_.load() >= limits_.maxConnections) {
                log::Warning("Backend: refused a connection: {} are open already", limits_.maxConnections);
                RefuseWith(fd, 503);
                ::shutdown(fd, SHUT_RDWR);
                ::close(fd);
                continue;
            }
            ++open_;
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            waiting.push_back({fd, {}, IdleUntil()});
        }
    }

    void Dispatch(Waiting&& w) {
        {
            std::lock_guard lock(mutex_);
            heads_.push_back(std::move(w));
        }
        ready_.notify_one();
    }

    void Work() {
        for (;;) {
            Waiting job;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || !heads_.empty(); });
                if (heads_.empty()) return;
                job = std::move(heads_.front());
                heads_.pop_front();
            }
            Answer(std::move(job));
        }
    }

    // Answers the one request whose head arrived, then gives the connection back.
    void Answer(Waiting job) {
        using std::chrono::milliseconds;
        SocketStream stream(job.fd, milliseconds(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
                            milliseconds(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000), std::move(job.bytes));
        stream.SetDeadline(SteadyClock::now() + limits_.requestTime);
        bool closed = false;
        tCloseConnection = false;
        const bool served = process_request(stream, false, closed, nullptr);
        const bool flushed = stream.Flush();
        if (stream.Expired()) {
            log::Warning("Backend: closed a connection whose request did not arrive within {} s",
                         limits_.requestTime.count() / 1000);
        }
        if (!served || !flushed || closed || tCloseConnection || stream.Expired() || stop_) {
            if (tCloseConnection && flushed) Linger(job.fd);
            Close(job.fd);
            return;
        }
        Waiting back{job.fd, stream.TakeBuffered(), IdleUntil()};
        if (!back.bytes.empty()) back.deadline = SteadyClock::now() + limits_.headTime;
        {
            std::lock_guard lock(mutex_);
            returned_.push_back(std::move(back));
        }
        (void)::write(wake_[1], "x", 1);
    }

    // After a refusal the client may still be sending the body it was refused for: the answer
    // is sent, then a bounded part of the rest is read and dropped, so that the client gets to
    // read the answer instead of a reset connection.
    static void Linger(socket_t sock) {
        ::shutdown(sock, SHUT_WR);
        const auto until = SteadyClock::now() + std::chrono::seconds(1);
        std::size_t dropped = 0;
        char scratch[16 * 1024];
        while (dropped < 8 * 1024 * 1024 && SteadyClock::now() < until) {
            pollfd fd{sock, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0) continue;
            const ssize_t n = ::recv(sock, scratch, sizeof scratch, 0);
            if (n <= 0) break;
            dropped += static_cast<std::size_t>(n);
        }
    }

    static void RefuseWith(int sock, int status) {
        const std::string body = FailureForStatus(status).ToJson().dump();
        const char* reason = status == 503 ? "Service Unavailable" : "Request Header Fields Too Large";
        const std::string answer = fmt::format(
            "HTTP/1.1 {} {}\r\nContent-Type: application/json\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}", status,
            reason, body.size(), body);
        (void)::send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    Limits limits_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> open_{0};
    int wake_[2] = {-1, -1};
    SteadyClock::time_point listenPause_{};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Waiting> heads_;       // complete heads for the workers
    std::vector<Waiting> returned_;   // connections the workers gave back
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

HttpService::HttpService(GameServer& server, Settings settings)
    : server_(server),
      settings_(settings),
      http_(std::make_unique<LoopbackServer>(LoopbackServer::Limits{std::chrono::seconds(settings.requestSeconds),
                                                                    std::chrono::milliseconds(settings.headMilliseconds),
                                                                    settings.maxConnections, settings.workers})) {
    http_->set_tcp_nodelay(true);
    http_->set_keep_alive_timeout(settings_.keepAliveSeconds);
    // The game keeps one connection for the whole run: opening a new one every few requests
    // costs a connect, an accept and a thread's hand-over each time.
    http_->set_keep_alive_max_count(kKeepAliveRequests);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    http_->set_payload_max_length(settings_.maxBodyBytes);
    Routes();
}

HttpService::~HttpService() { Stop(); }

void HttpService::Routes() {
    http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // A header name is a token: white space inside or around it (the library keeps it as
        // part of the name) would let "Content-Length :" pass as another header.
        for (const auto& [name, value] : req.headers) {
            if (!IsToken(name)) {
                log::Warning("Backend: refused a request with a malformed header name");
                tCloseConnection = true;
                SendFailure(res, Failure::Make(400, "Bad Request", ErrorCode::InvalidParams, "Malformed header name"));
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        // Two lengths leave the end of the body open to either reading.
        if (req.get_header_value_count("Content-Length") > 1) {
            log::Warning("Backend: refused a request with {} Content-Length headers", req.get_header_value_count("Content-Length"));
            tCloseConnection = true;
            SendFailure(res, Failure::Make(400, "Bad Request", ErrorCode::InvalidParams, "One Content-Length header expected"));
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.get_header_value_count("Host") > 1) {
            log::Warning("Backend: refused a request with {} Host headers", req.get_header_value_count("Host"));
            tCloseConnection = true;
            SendFailure(res, Failure::Make(400, "Bad Request", ErrorCode::InvalidParams, "One Host header expected"));
            return httplib::Server::HandlerResponse::Handled;
        }
        // The body is read only when its length is known and within the cap.
        if (req.has_header("Transfer-Encoding")) {
            log::Warning("Backend: refused a request with a Transfer-Encoding");
            tCloseConnection = true;
            SendFailure(res, FailureForStatus(411));
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.has_header("Content-Length")) {
            const std::string length = req.get_header_value("Content-Length");
            const bool digits = !length.empty() && length.size() <= 12 &&
                                std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits || std::stoull(length) > settings_.maxBodyBytes) {
                log::Warning("Backend: refused a body of {} bytes", digits ? length : "unknown");
                tCloseConnection = true;
                SendFailure(res, digits ? FailureForStatus(413) : BadBody("Malformed Content-Length"));
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        if (req.has_header("Origin")) {
            log::Warning("Backend: refused a request with an Origin header");
            SendFailure(res, Failure::Make(403, "Forbidden", ErrorCode::Forbidden, "Cross-origin requests are refused"));
            return httplib::Server::HandlerResponse::Handled;
        }
        const std::string expected = "127.0.0.1:" + std::to_string(port_);
        if (req.get_header_value("Host") != expected) {
            log::Warning("Backend: refused a request for another host");
            SendFailure(res, Failure::Make(403, "Forbidden", ErrorCode::Forbidden, "Unexpected Host header"));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_->set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& res) {
            if (res.status >= 400 && res.status != 404) tCloseConnection = true;
            if (res.body.empty()) SendFailure(res, FailureForStatus(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            log::Error("Backend: request failed: {}", e.what());
        } catch (...) {
            log::Error("Backend: request failed");
        }
        SendFailure(res, Failure::Make(500, "Internal Server Error", ErrorCode::InternalError, "Request failed"));
    });

    http_->Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, {{"status", "ok"}});
    });

    http_->Get("/v1/time", [this](const httplib::Request&, httplib::Response& res) {
        TimePoint now;
        {
            std::lock_guard lock(serverMutex_);
            now = server_.ServerTime();
        }
        SendJson(res, 200, {{"serverTime", FormatDate(now)}});
    });

    http_->Get("/v1/region", [this](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, server_.Region().Answer());
    });

    http_->Post("/v1/login", [this](const httplib::Request& req, httplib::Response& res) {
        const auto parsed = JsonBody(req, res);
        if (!parsed) return;
        const json& body = *parsed;
        const auto id = body.find("customId");
        if (id == body.end() || !id->is_string()) return SendFailure(res, BadBody("\"customId\" must be a text"));
        bool create = true;
        if (auto flag = body.find("createAccount"); flag != body.end()) {
            if (!flag->is_boolean()) return SendFailure(res, BadBody("\"createAccount\" must be a flag"));
            create = flag->get<bool>();
        }
        std::lock_guard lock(serverMutex_);
        auto result = server_.Login(id->get<std::string>(), create);
        if (!result.ok()) return SendFailure(res, result.failure());
        SendJson(res, 200,
                 {{"playerId", result.value().playerId},
                  {"sessionTicket", result.value().sessionTicket},
                  {"newlyCreated", result.value().newlyCreated}});
    });

    http_->Post(R"(/v1/function/([A-Za-z0-9_]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string ticket = BearerTicket(req);
        if (ticket.empty()) return SendFailure(res, MissingTicket());
        const bool generateEvent = req.get_param_value("generateEvent") == "true";
        const std::string name = req.matches[1];
        // The arguments are read before the lock: only the call itself waits for the others.
        const GameServer::PreparedCall call = GameServer::PrepareCall(name, req.body);
        std::lock_guard lock(serverMutex_);
        auto result = server_.ExecuteFunction(ticket, name, call, generateEvent);
        if (!result.ok()) return SendFailure(res, result.failure());
        // The envelope is written around the result's text: no copy of the result.
        const FunctionAnswer& answer = result.value();
        std::string out = "{\"functionResult\":";
        out += answer.functionResult ? answer.functionResult->dump() : "null";
        out += ",\"scriptError\":";
        out += answer.scriptError
                   ? json{{"name", answer.scriptError->name}, {"message", answer.scriptError->message}}.dump()
                   : "null";
        out += '}';
        res.status = 200;
        res.set_content(std::move(out), "application/json");
    });

    http_->Post("/v1/userdata", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string ticket = BearerTicket(req);
        if (ticket.empty()) return SendFailure(res, MissingTicket());
        const auto parsed = JsonBody(req, res);
        if (!parsed) return;
        const json& body = *parsed;
        const auto data = body.find("data");
        if (data == body.end() || !data->is_object()) return SendFailure(res, BadBody("\"data\" must be an object"));
        if (auto remove = body.find("keysToRemove"); remove != body.end() && !remove->is_null() && !remove->empty()) {
            return SendFailure(res, BadBody("\"keysToRemove\" is not supported"));
        }
        std::map<std::string, std::string> documents;
        for (auto it = data->begin(); it != data->end(); ++it) {
            if (it->is_string()) {
                documents[it.key()] = it->get<std::string>();
            } else if (it->is_object()) {
                documents[it.key()] = it->dump();
            } else {
                return SendFailure(res, BadBody("Each document must be a JSON text or object"));
            }
        }
        std::lock_guard lock(serverMutex_);
        auto result = server_.UpdateUserData(ticket, documents);
        if (!result.ok()) return SendFailure(res, result.failure());
        SendJson(res, 200, json::object());
    });
}

std::string HttpService::HandleRawRequests(std::string_view bytes) {
    port_ = port_ == 0 ? settings_.port : port_;
    return http_->Serve(bytes);
}

bool HttpService::Bind() {
    if (settings_.port == 0) {
        port_ = http_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            log::Error("Backend: cannot bind 127.0.0.1 to a free port");
            return false;
        }
    } else {
        if (!http_->bind_to_port("127.0.0.1", settings_.port)) {
            log::Error("Backend: cannot bind 127.0.0.1:{}", settings_.port);
            return false;
        }
        port_ = settings_.port;
    }
    log::Info("Backend: listening on 127.0.0.1:{}", port_);
    bound_ = true;
    return true;
}

void HttpService::Run() {
    if (!bound_) return;
    http_->ServeBound();
}

bool HttpService::Start() {
    if (!Bind()) return false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void HttpService::Stop() {
    http_->StopServing();
    if (thread_.joinable()) thread_.join();
    http_->CloseListener();
    bound_ = false;
}

}  // namespace server
