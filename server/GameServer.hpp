#pragma once
// The local game backend's core. It keeps the accounts and the players' documents in one SQLite
// file in the data folder, reads the design data from the game's design folder, and answers the
// calls of the backend protocol: login with a custom id, server time, named server functions with
// JSON arguments, and user-data documents. Used in-process by the game's embedded transport and
// by the HTTP service.
//
// Not thread-safe: every call but Faults() must come from one thread at a time.
//
// Checks on every function call, in order: the transport ticket must be the player's active
// session (else failure 401 "NotAuthenticated"); "appVersion" must not be below the minimal
// version (else the "ExpiredAppVersionException" answer); "sessionId" must be the active ticket
// and the session must not have been idle too long (else "ExpiredSessionIdException"). A call
// that carries a "requestId" already answered for the player gets the stored answer again and is
// not applied twice (the newest Storage::kRepliesPerPlayer answers per player are kept; only calls
// that changed the player's state keep their answer, the others are simply run again).
//
// Storage cost: a call that only reads opens no write transaction and flushes nothing; a call
// that changes state commits once (one flush of the write-ahead log).

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/DesignData.hpp"
#include "server/Functions.hpp"
#include "server/Region.hpp"
#include "server/Types.hpp"
#include "server/Util.hpp"

namespace server {

class Storage;

enum class FaultKind {
    Timeout,            // failure 408 "Request timeout"
    Throttle,           // failure 429 "DataUpdateRateExceeded"
    Fatal,              // failure 500, not repeatable
    ExpiredSession,     // answer {"error":{"code":401,"error":"ExpiredSessionIdException"}}
    ExpiredAppVersion,  // answer {"error":{"code":426,"error":"ExpiredAppVersionException"}}
};

// Faults for tests: the next calls of ExecuteFunction and UpdateUserData answer with them, one
// per call, in order. With `runCall` the call is carried out first and its answer thrown away, as
// when a reply is lost on the way back. A fault pushed for a named function waits for a call of
// that function ("" for user-data updates is not a name: those take only unnamed faults). Safe to
// use from any thread.
class FaultQueue {
public:
    struct Fault {
        FaultKind kind;
        bool runCall = false;
        std::string function;  // empty: the next call, whatever it is
    };
    void Push(FaultKind kind, int count = 1, bool runCall = false);
    void PushFor(std::string function, FaultKind kind, int count = 1, bool runCall = false);
    // The first fault that applies to a call of `function` (empty: a user-data update).
    std::optional<Fault> Pop(std::string_view function = {});
    std::size_t Pending() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::deque<Fault> faults_;
};

class GameServer {
public:
    struct Config {
        std::filesystem::path dataDir;    // holds the database file
        std::filesystem::path designDir;  // the game's assets/ folder (Configs/, Server/)
        // When none, read from Server/server.json.
        std::optional<ServerOptions> options;
        // When set, overrides the options' skipHardTutorials.
        std::optional<bool> skipHardTutorials;
        // When set, overrides the options' receiptKey (the store front's signing key).
        std::optional<std::string> receiptKey;
        Clock clock;  // UTC now; the system clock when empty
        RegionSetting region;  // the consent region lookup's answer
    };

    static constexpr const char* kDatabaseFile = "backend.sqlite3";
    static constexpr std::size_t kMaxDocumentBytes = 256 * 1024;

    // Opens the backend; throws std::runtime_error with a clear message when the design data is
    // invalid or the database cannot be opened.
    explicit GameServer(Config config);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    Result<LoginResult> Login(const std::string& customId, bool createAccount);
    TimePoint ServerTime() const;
    // Moves the clock this far ahead from now on (tests: a day's end passing while a game runs).
    void MoveClockAhead(std::chrono::milliseconds by);
    Result<FunctionAnswer> ExecuteFunction(const std::string& ticket, const std::string& name,
                                           const std::string& argsJson, bool generateEvent = false);

    // A call's arguments read ahead: the argument object and, for a function whose argument is a
    // JSON text ("updateFieldPartially"'s "fieldDiff"), that text's value. Reading touches no
    // state of the backend, so a transport does it before it takes its lock: a large argument
    // then holds up nobody else's call.
    struct PreparedCall {
        std::optional<nlohmann::json> args;  // none: not a JSON object
        std::string why;                     // why the arguments are no JSON object
        std::optional<nlohmann::json> text;  // the text argument's value, when it is JSON
    };
    static PreparedCall PrepareCall(std::string_view name, const std::string& argsJson);
    Result<FunctionAnswer> ExecuteFunction(const std::string& ticket, const std::string& name, const PreparedCall& call,
                                           bool generateEvent = false);
    // Documents under the six user-data keys, each a JSON object text of at most 256 KB. Any bad
    // key or value refuses the whole update (400 "InvalidParams") and writes nothing. The extra
    // worker's end in "workers" is the backend's ("buyExtraWorker"): the stored one is kept.
    Result<Ok> UpdateUserData(const std::string& ticket, const std::map<std::string, std::string>& data);

    FaultQueue& Faults() { return faults_; }
    // Faults for the next logins (Timeout, Throttle or Fatal; the others count as Fatal).
    FaultQueue& LoginFaults() { return loginFaults_; }
    const ServerOptions& Options() const { return options_; }
    const RegionSetting& Region() const { return region_; }
    const DesignData& Design() const { return design_; }
    FunctionRegistry& Functions() { return functions_; }

private:
    struct Session {
        std::string playerId;
        TimePoint lastUsed;
    };

    TimePoint Now() const;
    Session* FindSession(const std::string& ticket);
    bool IsIdle(const Session& session, TimePoint now) const;
    Failure FaultFailure(FaultKind kind) const;
    Result<FunctionAnswer> RunFunction(const std::string& ticket, const std::string& name, const PreparedCall& call,
                                       bool generateEvent);
    Result<Ok> WriteUserData(const std::string& ticket, const std::map<std::string, std::string>& data);
    // Replaces the extra worker's end in a sent "workers" document with the stored one.
    void KeepStoredExtraWorker(const std::string& playerId, nlohmann::json& workers);
    // The player's last activity (milliseconds), from memory or the account row; none when the
    // player has no account.
    std::optional<std::int64_t> LastActivity(const std::string& playerId);

    Clock clock_;
    std::atomic<std::int64_t> clockShiftMs_{0};  // MoveClockAhead's total
    ServerOptions options_;
    RegionSetting region_;
    DesignData design_;
    std::unique_ptr<Storage> storage_;
    FunctionRegistry functions_;
    FaultQueue faults_;
    FaultQueue loginFaults_;
    std::unordered_map<std::string, Session> sessions_;      // ticket -> session
    std::unordered_map<std::string, std::string> tickets_;   // player id -> active ticket
    // The last activity is kept here and written with the player's next change, so that a call
    // that only reads writes nothing (a stop loses only the reads since the last change).
    std::unordered_map<std::string, std::int64_t> lastActivity_;  // player id -> milliseconds
};

// The six user-data keys.
bool IsUserDataKey(std::string_view key);

}  // namespace server
