#pragma once
// The backend over loopback HTTP (used by `merge-backend`). It binds 127.0.0.1 only and hands
// every request to the one GameServer under one mutex, so the database connection is never used
// from two threads at once; a call's arguments are read before that mutex is taken.
//
// Wire shape (all bodies are JSON, "Content-Type: application/json"):
//
//   POST /v1/login              body {"customId": text, "createAccount": bool (default true)}
//                               200 {"playerId": text, "sessionTicket": text, "newlyCreated": bool}
//   GET  /v1/time               200 {"serverTime": "yyyy-MM-ddTHH:mm:ss.fffZ"}
//   POST /v1/function/{name}    header "Authorization: Bearer <ticket>"; query "generateEvent=true"
//                               (optional); body = the argument object (empty body = {})
//                               200 {"functionResult": JSON value or null,
//                                    "scriptError": {"name": text, "message": text} or null}
//   POST /v1/userdata           header "Authorization: Bearer <ticket>";
//                               body {"data": {key: JSON text (or a JSON object)}}
//                               200 {}
//   GET  /v1/health             200 {"status": "ok"}
//
// Every failure answers with the HTTP status of the failure and the body
//   {"httpCode": int, "httpStatus": text, "errorCode": int, "errorName": text, "errorMessage": text}
// e.g. 401 "NotAuthenticated" "Session ticket invalid" for a missing, unknown or replaced ticket,
// 408 "Request timeout" and 429 "DataUpdateRateExceeded" (injected faults), 400 "InvalidParams"
// for a malformed body, 403 "Forbidden" for a request with an Origin header or a Host other than
// 127.0.0.1:<port>, 413 "RequestTooLarge" for a body over 1 MB, 404 "NotFound" for another path.
// A game-level refusal is not a failure: it is a 200 answer whose "functionResult" holds "error".
//
// Hardening of the transport (any local process can connect):
// - a request with more than one Host header is refused (400); one with a Transfer-Encoding is
//   refused before its body is read (411: send a Content-Length), so the body cap always holds;
//   a Content-Length over the cap is refused (413) without reading the body;
// - JSON bodies nested deeper than 64 levels are refused (400 "InvalidParams");
// - a connection's request head is gathered by one waiting thread (poll) for every connection at
//   once; it must arrive whole within `headMilliseconds` of its first byte, however slowly its
//   lines trickle in, or the connection is closed. Only a complete head is handed to one of the
//   `workers`, which reads the body (within `requestSeconds`), answers and gives the connection
//   back; a slow client so holds no worker and no thread;
// - at most `maxConnections` connections are open at once, far more than one client holds; one
//   beyond the cap gets 503 and is closed.

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace server {

class GameServer;

class HttpService {
public:
    struct Settings {
        int port = 0;                 // 0: any free port (see Port())
        std::time_t keepAliveSeconds = 5;
        std::size_t maxBodyBytes = 1024 * 1024;
        std::time_t requestSeconds = 5;
        std::size_t maxConnections = 4096;
        int headMilliseconds = 1000;
        std::size_t workers = 8;
    };

    HttpService(GameServer& server, Settings settings);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Binds 127.0.0.1; false (logged) when the port cannot be bound.
    bool Bind();
    // Serves until Stop(); call after Bind().
    void Run();
    // Bind() and Run() on a thread of its own.
    bool Start();
    // Stops serving (waits for open connections to close) and joins the thread of Start().
    void Stop();
    int Port() const { return port_; }

    // Serves the raw bytes of one connection (requests one after another, as over a socket) and
    // returns everything written back; no socket is involved. For tests and fuzzing.
    std::string HandleRawRequests(std::string_view bytes);

    class LoopbackServer;

private:
    void Routes();

    GameServer& server_;
    Settings settings_;
    std::unique_ptr<LoopbackServer> http_;
    std::mutex serverMutex_;  // one request at a time inside GameServer
    std::thread thread_;
    bool bound_ = false;
    int port_ = 0;
};

}  // namespace server
