#include "server/HttpService.hpp"

#include <httplib.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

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
    SocketStream(int sock, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
        : sock_(sock), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

    void SetDeadline(SteadyClock::time_point deadline) { deadline_ = deadline; }
    bool Buffered() const { return begin_ < end_; }
    // A read was cut off by the request's deadline.
    bool Expired() const { return expired_; }

    bool is_readable() const override { return Buffered() || Wait(POLLIN, readTimeout_, true); }
    bool is_writable() const override { return !failed_; }

    ssize_t read(char* ptr, size_t size) override {
        if (!Buffered()) {
            // Whatever was written (a "100 Continue", say) goes out before waiting for more.
            if (!Flush()) return -1;
            if (!Wait(POLLIN, readTimeout_, true)) return -1;
            const ssize_t n = Receive(buffer_, sizeof buffer_);
            if (n <= 0) return n;
            begin_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        const std::size_t count = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, count);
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
    char buffer_[4096];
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

// The library's server with our own connection loop: a deadline for every request read, a cap
// on the connections served at once, and a thread for each of them.
class HttpService::LoopbackServer final : public httplib::Server {
public:
    LoopbackServer(std::chrono::milliseconds requestTime, std::size_t maxConnections)
        : requestTime_(requestTime), maxConnections_(std::max<std::size_t>(1, maxConnections)) {
        // A few threads more than the cap answer the connections beyond it at once.
        const std::size_t threads = maxConnections_ + 8;
        new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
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

private:
    struct Slot {
        explicit Slot(std::atomic<std::size_t>& open) : open_(open) { ++open_; }
        ~Slot() { --open_; }
        std::atomic<std::size_t>& open_;
    };

    bool process_and_close_socket(socket_t sock) override {
        Slot slot(open_);
        bool served = false;
        if (open_.load() > maxConnections_) {
            log::Warning("Backend: refused a connection: {} are open already", maxConnections_);
            RefuseBusy(sock);
        } else {
            served = ServeConnection(sock);
            if (tCloseConnection) Linger(sock);
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return served;
    }

    bool ServeConnection(socket_t sock) {
        using std::chrono::milliseconds;
        SocketStream stream(sock, milliseconds(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
                            milliseconds(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000));
        bool served = false;
        for (std::size_t count = keep_alive_max_count_; count > 0 && svr_sock_ != INVALID_SOCKET; --count) {
            if (!stream.Buffered() && !AwaitRequest(sock)) break;
            stream.SetDeadline(SteadyClock::now() + requestTime_);
            bool closed = false;
            tCloseConnection = false;
            served = process_request(stream, count == 1, closed, nullptr);
            if (!stream.Flush()) break;
            if (stream.Expired()) {
                log::Warning("Backend: closed a connection whose request did not arrive within {} s",
                             requestTime_.count() / 1000);
                break;
            }
            if (!served || closed || tCloseConnection) break;
        }
        return served;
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

    // Waits, idle, for the next request of a kept-alive connection; false when none comes in
    // time or the service stops.
    bool AwaitRequest(socket_t sock) const {
        const auto until = SteadyClock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        while (svr_sock_ != INVALID_SOCKET && SteadyClock::now() < until) {
            pollfd fd{sock, POLLIN, 0};
            const int ready = ::poll(&fd, 1, 50);
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
        return false;
    }

    static void RefuseBusy(socket_t sock) {
        const std::string body = FailureForStatus(503).ToJson().dump();
        const std::string answer = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        (void)::send(sock, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    std::chrono::milliseconds requestTime_;
    std::size_t maxConnections_;
    std::atomic<std::size_t> open_{0};
};

HttpService::HttpService(GameServer& server, Settings settings)
    : server_(server),
      settings_(settings),
      http_(std::make_unique<LoopbackServer>(std::chrono::seconds(settings.requestSeconds), settings.maxConnections)) {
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

void HttpService::Run() { http_->listen_after_bind(); }

bool HttpService::Start() {
    if (!Bind()) return false;
    thread_ = std::thread([this] { Run(); });
    // stop() only takes effect once the loop runs.
    for (int i = 0; i < 5000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void HttpService::Stop() {
    // The library closes its socket only from a running loop: a service that was bound but never
    // run is started briefly so that its port is released.
    if (bound_ && !thread_.joinable() && !http_->is_running()) {
        thread_ = std::thread([this] { Run(); });
        for (int i = 0; i < 5000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    http_->stop();
    if (thread_.joinable()) thread_.join();
    bound_ = false;
}

}  // namespace server
