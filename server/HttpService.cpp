#include "server/HttpService.hpp"

#include <httplib.h>

#include <chrono>

#include "server/GameServer.hpp"
#include "server/Log.hpp"

namespace server {
namespace {

using nlohmann::json;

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
        case 413: return Failure::Make(413, "Payload Too Large", ErrorCode::RequestTooLarge, "Request body too large");
        default: return Failure::Make(status, "Error", ErrorCode::InternalError, "Request failed");
    }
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

}  // namespace

HttpService::HttpService(GameServer& server, Settings settings)
    : server_(server), settings_(settings), http_(std::make_unique<httplib::Server>()) {
    http_->set_tcp_nodelay(true);
    http_->set_keep_alive_timeout(settings_.keepAliveSeconds);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    http_->set_payload_max_length(settings_.maxBodyBytes);
    Routes();
}

HttpService::~HttpService() { Stop(); }

void HttpService::Routes() {
    http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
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
        const json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) return SendFailure(res, BadBody("Body must be a JSON object"));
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
        std::lock_guard lock(serverMutex_);
        auto result = server_.ExecuteFunction(ticket, req.matches[1], req.body, generateEvent);
        if (!result.ok()) return SendFailure(res, result.failure());
        const FunctionAnswer& answer = result.value();
        json out = {{"functionResult", answer.functionResult ? *answer.functionResult : json()},
                    {"scriptError", nullptr}};
        if (answer.scriptError) {
            out["scriptError"] = {{"name", answer.scriptError->name}, {"message", answer.scriptError->message}};
        }
        SendJson(res, 200, out);
    });

    http_->Post("/v1/userdata", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string ticket = BearerTicket(req);
        if (ticket.empty()) return SendFailure(res, MissingTicket());
        const json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) return SendFailure(res, BadBody("Body must be a JSON object"));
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
