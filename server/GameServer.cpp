/*
 * Carries out logins, function calls and user-data updates, with sessions held in memory and
 * accounts and documents in storage. A login finds or creates the account and hands out a ticket
 * that the other calls must present. A function call goes through the fault queue, the session and
 * version checks and the lookup of repeated requests before its handler runs; its changes are then
 * committed together with the last activity and the answer. A user-data update involves no
 * handler: its documents are all checked first and then saved in one transaction. Sessions do not
 * survive a restart, so players must log in again.
 */
#include "server/GameServer.hpp"

#include "server/FieldDiff.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "server/Log.hpp"
#include "server/Storage.hpp"
#include "server/TitleData.hpp"
#include "server/UserDataCheck.hpp"

namespace server {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxCustomIdLength = 128;
constexpr std::size_t kMaxRequestIdLength = 128;
// WriteUserData refuses other keys, so a client cannot use it to overwrite documents that handlers
// keep under other names.
constexpr std::array<const char*, 6> kUserDataKeys = {"storyQuests", "tutorials", "locations",
                                                       "offers",      "workers",   "field"};

Failure Unauthorized() { return Failure::Make(401, "Unauthorized", ErrorCode::NotAuthenticated, "Session ticket invalid"); }

Failure InvalidParams(std::string message) {
    return Failure::Make(400, "Bad Request", ErrorCode::InvalidParams, std::move(message));
}

Failure StorageFailure() {
    return Failure::Make(500, "Internal Server Error", ErrorCode::InternalError, "Storage failure");
}

// A name fit for the log: at most `limit` characters, printable only.
std::string Printable(std::string_view text, std::size_t limit = 64) {
    std::string out;
    // The cast matters because isprint is undefined for negative char values. Line breaks become
    // "?", so a name sent by a client cannot begin a new log line. A 70-character name comes out
    // as its first 64 characters plus "...", 67 in all.
    for (char c : text.substr(0, limit)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    if (text.size() > limit) out += "...";
    return out;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

bool IsUserDataKey(std::string_view key) {
    return std::any_of(kUserDataKeys.begin(), kUserDataKeys.end(), [&](const char* k) { return key == k; });
}

void FaultQueue::Push(FaultKind kind, int count, bool runCall) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) faults_.push_back({kind, runCall, {}});
}

void FaultQueue::PushFor(std::string function, FaultKind kind, int count, bool runCall) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) faults_.push_back({kind, runCall, function});
}

// Takes the first fault that applies, not simply the front one, so a fault waiting for its
// function does not hold back those behind it. With one for "getQuests" queued before an unnamed
// one, Pop("addCurrency") returns the unnamed one and leaves the other in place.
std::optional<FaultQueue::Fault> FaultQueue::Pop(std::string_view function) {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!it->function.empty() && it->function != function) continue;
        Fault fault = *it;
        faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

std::size_t FaultQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return faults_.size();
}

void FaultQueue::Clear() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// The initializers run in the order the members are declared. Options come whole from the config
// or from the file, and the two single overrides are laid on top afterwards. The design data is
// loaded before the data folder is created, so that folder may not exist yet at that point.
GameServer::GameServer(Config config)
    : clock_(config.clock ? std::move(config.clock) : Clock(SystemNow)),
      options_(config.options ? *config.options : LoadServerOptions(config.designDir)),
      region_(config.region),
      design_(LoadDesignData(config.designDir, config.dataDir)) {
    if (config.skipHardTutorials) options_.skipHardTutorials = *config.skipHardTutorials;
    if (config.receiptKey) options_.receiptKey = *config.receiptKey;
    std::error_code ec;
    // An existing folder is not an error. The folder has to be there before the storage opens its
    // file, since SQLite does not create folders.
    std::filesystem::create_directories(config.dataDir, ec);
    if (ec) throw std::runtime_error("Backend: cannot create the data folder: " + ec.message());
    storage_ = std::make_unique<Storage>(config.dataDir / kDatabaseFile);
    RegisterProfileFunctions(functions_);
    RegisterTitleDataFunctions(functions_);
    RegisterGoalsFunctions(functions_);
    RegisterShopFunctions(functions_);
    RegisterWorkerFunctions(functions_);
    RegisterPurchaseFunctions(functions_);
    log::Info("Backend: ready (levels {}, max energy {}, minimal app version {})", design_.MaxLevel(),
              design_.energy.maxEnergy, options_.minimalAppVersion);
}

GameServer::~GameServer() = default;

TimePoint GameServer::Now() const { return clock_() + std::chrono::milliseconds(clockShiftMs_.load()); }

// Shifts add up: two calls of 1500 ms leave the clock 3000 ms ahead. Zero and negative amounts are
// ignored, so time cannot be turned back here.
void GameServer::MoveClockAhead(std::chrono::milliseconds by) {
    if (by.count() <= 0) return;
    clockShiftMs_ += by.count();
    log::Info("Backend: the clock moved {} s ahead", static_cast<double>(by.count()) / 1000.0);
}

TimePoint GameServer::ServerTime() const { return Now(); }

// The pointer leads into the map. It stays good while other sessions are added, but not once Login
// erases this one because the player logged in again.
GameServer::Session* GameServer::FindSession(const std::string& ticket) {
    auto it = sessions_.find(ticket);
    return it == sessions_.end() ? nullptr : &it->second;
}

bool GameServer::IsIdle(const Session& session, TimePoint now) const {
    // The limit itself still counts as active: with sessionIdleHours at 24, a session last used
    // exactly 24 hours ago passes and one a moment older does not.
    return now - session.lastUsed > std::chrono::hours(options_.sessionIdleHours);
}

Failure GameServer::FaultFailure(FaultKind kind) const {
    switch (kind) {
        case FaultKind::Timeout:
            return Failure::Make(408, "Request Timeout", ErrorCode::RequestTimeout, "Request timeout");
        case FaultKind::Throttle:
            return Failure::Make(429, "Too Many Requests", ErrorCode::DataUpdateRateExceeded, "DataUpdateRateExceeded");
        case FaultKind::Fatal:
            return Failure::Make(500, "Internal Server Error", ErrorCode::InternalError, "Injected failure");
        // ExecuteFunction turns these two kinds into answers before it gets here. A user-data
        // update has no answer object to carry such an error, so there they become the 401
        // failure.
        case FaultKind::ExpiredSession:
        case FaultKind::ExpiredAppVersion:
            break;
    }
    return Unauthorized();
}

Result<LoginResult> GameServer::Login(const std::string& customId, bool createAccount) {
    if (auto fault = loginFaults_.Pop()) {
        log::Info("Backend: login answered with an injected fault");
        // The two expired kinds become Fatal, because FaultFailure would otherwise answer a login
        // with an invalid ticket failure. The fault's runCall is not looked at for logins.
        const bool transient = fault->kind == FaultKind::Timeout || fault->kind == FaultKind::Throttle;
        return FaultFailure(transient ? fault->kind : FaultKind::Fatal);
    }
    if (customId.empty() || customId.size() > kMaxCustomIdLength) {
        log::Warning("Backend: login refused: the custom id must be 1 to {} characters", kMaxCustomIdLength);
        return InvalidParams("customId must be 1 to 128 characters");
    }
    const TimePoint now = Now();
    // The account is looked up and stored under the hash; the custom id itself is neither passed
    // to storage nor logged here.
    const std::string accountKey = Sha256Hex(customId);
    std::string playerId;
    bool created = false;
    try {
        if (auto account = storage_->FindAccount(accountKey)) {
            playerId = account->playerId;
        } else {
            if (!createAccount) {
                log::Info("Backend: login refused: no such account");
                return Failure::Make(404, "Not Found", ErrorCode::AccountNotFound, "User not found");
            }
            playerId = Upper(RandomHex(8));
            // The account row and the first documents share one transaction. Otherwise a failure
            // halfway would leave an account that later logins find but that has no documents.
            storage_->Begin();
            storage_->InsertAccount(accountKey, playerId, ToMillis(now));
            PlayerDocuments documents(*storage_, playerId);
            CreateNewPlayer(documents, design_, options_, now);
            documents.Write();
            storage_->Commit();
            created = true;
        }
    } catch (const std::exception& e) {
        // Also reached when the lookup or the id's creation throws before Begin, so Rollback gets
        // called with no transaction open too.
        storage_->Rollback();
        log::Error("Backend: login failed: {}", e.what());
        return StorageFailure();
    }
    std::string ticket;
    // The account is already committed here. If no ticket can be made, a new account stays and the
    // next login finds it, and an earlier session of the player goes on working because the maps
    // are still untouched.
    try {
        ticket = RandomHex(32);
    } catch (const std::exception& e) {
        log::Error("Backend: login failed: {}", e.what());
        return Failure::Make(500, "Internal Server Error", ErrorCode::InternalError, "No session could be made");
    }
    // Keeps one session per player: the old ticket's session goes before the new one is entered,
    // and calls with the old ticket then fail with 401. Both maps must change together, or a
    // replaced session would stay usable.
    if (auto old = tickets_.find(playerId); old != tickets_.end()) sessions_.erase(old->second);
    sessions_[ticket] = Session{playerId, now};
    tickets_[playerId] = ticket;
    log::Info("Backend: player {} logged in (new account: {})", playerId, created);
    return LoginResult{playerId, ticket, created};
}

// Empty text counts as an empty object. Malformed text and valid text that is no object, such as
// [1,2], both leave args unset; RunFunction turns that into the refusal, after it has checked the
// ticket.
GameServer::PreparedCall GameServer::PrepareCall(std::string_view name, const std::string& argsJson) {
    PreparedCall call;
    if (argsJson.empty()) {
        call.args = json::object();
        return call;
    }
    auto parsed = ParseJsonBounded(argsJson, kMaxJsonDepth, &call.why);
    if (!parsed || !parsed->is_object()) return call;
    call.args = std::move(parsed);
    if (name == "updateFieldPartially") {
        auto text = call.args->find("fieldDiff");
        // A difference that is absent, not a text, too large or not valid JSON is no failure at
        // this point: text stays unset and the handler deals with the argument itself. The limit
        // is inclusive, so 1048576 bytes are still parsed.
        if (text != call.args->end() && text->is_string() && text->get_ref<const std::string&>().size() <= kMaxFieldDiffBytes) {
            call.text = ParseJsonBounded(text->get_ref<const std::string&>(), kMaxJsonDepth);
        }
    }
    return call;
}

Result<FunctionAnswer> GameServer::ExecuteFunction(const std::string& ticket, const std::string& name,
                                                   const std::string& argsJson, bool generateEvent) {
    return ExecuteFunction(ticket, name, PrepareCall(name, argsJson), generateEvent);
}

Result<FunctionAnswer> GameServer::ExecuteFunction(const std::string& ticket, const std::string& name,
                                                   const PreparedCall& call, bool generateEvent) {
    // The fault is taken before any check, so even a call with an unknown ticket uses one up. When
    // the call is run first, its changes and stored reply remain, and a repeat with the same
    // request id gets the real answer.
    if (auto fault = faults_.Pop(name)) {
        if (fault->runCall) (void)RunFunction(ticket, name, call, generateEvent);
        log::Info("Backend: {} answered with an injected fault", Printable(name));
        switch (fault->kind) {
            case FaultKind::ExpiredSession:
                return FunctionAnswer{ErrorAnswer(401, "ExpiredSessionIdException", "Session expired"), std::nullopt};
            case FaultKind::ExpiredAppVersion:
                return FunctionAnswer{ErrorAnswer(426, "ExpiredAppVersionException", "Update required"), std::nullopt};
            default:
                return FaultFailure(fault->kind);
        }
    }
    return RunFunction(ticket, name, call, generateEvent);
}

Result<FunctionAnswer> GameServer::RunFunction(const std::string& ticket, const std::string& name,
                                               const PreparedCall& call, bool generateEvent) {
    // Read once, so that the idle check, the handler and the stored last activity all work with
    // the same moment.
    const TimePoint now = Now();
    Session* session = FindSession(ticket);
    if (!session) {
        log::Warning("Backend: {} refused: unknown session ticket", Printable(name));
        return Unauthorized();
    }
    const std::string playerId = session->playerId;
    if (!call.args) {
        const std::string& why = call.why;
        log::Warning("{}: player {} sent arguments that are not a JSON object{}", Printable(name), playerId,
                     why.empty() ? "" : " (" + why + ")");
        return InvalidParams(why.empty() ? "arguments must be a JSON object" : "arguments are " + why);
    }
    const json& args = *call.args;

    const auto version = args.find("appVersion");
    // A missing or non-text version is compared as an empty one rather than refused as a bad
    // argument.
    const std::string appVersion = version != args.end() && version->is_string() ? version->get<std::string>() : "";
    if (CompareVersions(appVersion, options_.minimalAppVersion) < 0) {
        log::Info("{}: player {} runs app version \"{}\", below {}", Printable(name), playerId, Printable(appVersion),
                  options_.minimalAppVersion);
        return FunctionAnswer{ErrorAnswer(426, "ExpiredAppVersionException", "Update required"), std::nullopt};
    }
    const auto sessionId = args.find("sessionId");
    // The ticket found the session, and the arguments must name that same ticket again. A refusal
    // leaves lastUsed alone, so retrying does not revive an idle session; it takes a new login.
    const bool sameSession = sessionId != args.end() && sessionId->is_string() && sessionId->get<std::string>() == ticket;
    if (!sameSession || IsIdle(*session, now)) {
        log::Info("{}: player {} has an expired session ({})", Printable(name), playerId,
                  sameSession ? "idle too long" : "not the active session");
        return FunctionAnswer{ErrorAnswer(401, "ExpiredSessionIdException", "Session expired"), std::nullopt};
    }

    const FunctionHandler* handler = functions_.Find(name);
    if (!handler) {
        log::Warning("Backend: player {} called the unknown function \"{}\"", playerId, Printable(name));
        return FunctionAnswer{std::nullopt, ScriptError{"FunctionNotFound", "No server function named " + Printable(name)}};
    }

    std::string requestId;
    // The id is optional, but an empty one is refused, which lets an empty requestId below mean
    // that none was sent. Without an id the answer is not kept, and a repeated call is applied
    // again.
    if (auto it = args.find("requestId"); it != args.end()) {
        if (!it->is_string() || it->get<std::string>().empty() || it->get<std::string>().size() > kMaxRequestIdLength) {
            return FunctionAnswer{ErrorAnswer(400, "InvalidArgument", "\"requestId\" must be a text of 1 to 128 characters"),
                                  std::nullopt};
        }
        requestId = it->get<std::string>();
    }

    try {
        if (!requestId.empty()) {
            if (auto reply = storage_->FindReply(playerId, requestId)) {
                // Replies are found by player and id alone, so the function name is compared to
                // avoid handing one function's answer to a call of another.
                if (reply->function != name) {
                    log::Warning("{}: player {} reused a request id of {}", Printable(name), playerId, reply->function);
                    return FunctionAnswer{ErrorAnswer(400, "InvalidArgument", "\"requestId\" belongs to another call"),
                                          std::nullopt};
                }
                log::Info("{}: player {} repeated a request; the first answer is sent again", Printable(name), playerId);
                // A repeat counts as activity and keeps the session from going idle, though the
                // new time is noted in memory only.
                session->lastUsed = now;
                lastActivity_[playerId] = ToMillis(now);
                return FunctionAnswer{json::parse(reply->answer), std::nullopt};
            }
        }
        // Must be read before lastActivity_ is overwritten below, because the handler is given the
        // time of the player's previous call, not of this one.
        const std::optional<std::int64_t> previousActivity = LastActivity(playerId);
        if (!previousActivity) return Unauthorized();

        // The handler reads the documents outside of any write transaction; only a call that
        // changes a document opens one, commits it with the last activity and keeps its answer
        // for a repeated request id.
        PlayerDocuments documents(*storage_, playerId);
        // The context holds references to locals and a pointer into the prepared call, so a
        // handler must not keep it beyond its return.
        FunctionContext context{name,     args,     playerId, now, FromMillis(*previousActivity), design_, options_,
                                documents, call.text ? &*call.text : nullptr};
        engine::json::SharedValue answer;
        // The inner try separates a failing handler from failing storage writes: it returns before
        // Begin, so there is nothing to roll back. FunctionFailure has to be caught first, since
        // it is itself a std::exception and would otherwise end up as a ScriptError.
        try {
            answer = (*handler)(context);
        } catch (const FunctionFailure& e) {
            // The handler answers with a transport failure; nothing of the call is kept.
            return e.failure();
        } catch (const std::exception& e) {
            log::Error("{}: failed for player {}: {}", name, playerId, e.what());
            return FunctionAnswer{std::nullopt, ScriptError{"ServerException", e.what()}};
        }
        // A handler that returns nothing, or something other than an object, is answered with {}.
        // Its document changes are still written.
        if (!answer || !answer->is_object()) answer = json::object();
        if (const auto error = answer->find("error"); error != answer->end()) {
            log::Info("{}: refused for player {}: {}", name, playerId, error->value("message", ""));
            // With the changes gone no transaction is opened and no reply is saved, so repeating a
            // refused request under the same id runs the handler again.
            documents.Discard();
        }
        if (documents.HasChanges()) {
            // Changes and reply are committed as one. If the changes could be stored without the
            // reply, a client that lost the answer and repeated its request would have it applied
            // twice.
            storage_->Begin();
            storage_->SetLastActivity(playerId, ToMillis(now));
            documents.Write();
            if (!requestId.empty()) storage_->SaveReply(playerId, requestId, name, answer->dump());
            storage_->Commit();
        }
        // Set after the commit, so a failed write leaves the times in memory as they were.
        lastActivity_[playerId] = ToMillis(now);
        session->lastUsed = now;
        if (generateEvent) log::Debug("{}: event recorded for player {}", name, playerId);
        return FunctionAnswer{std::move(answer), std::nullopt};
    } catch (const std::exception& e) {
        storage_->Rollback();
        log::Error("{}: could not be stored for player {}: {}", name, playerId, e.what());
        return StorageFailure();
    }
}

// The row is read on first use; from then on memory may run ahead of it. With 1000 in the row and
// a call at 5000 that only reads, the next call sees 5000 while the row still says 1000.
std::optional<std::int64_t> GameServer::LastActivity(const std::string& playerId) {
    if (auto it = lastActivity_.find(playerId); it != lastActivity_.end()) return it->second;
    const auto account = storage_->FindAccountByPlayer(playerId);
    if (!account) return std::nullopt;
    return lastActivity_[playerId] = account->lastActivityMs;
}

Result<Ok> GameServer::UpdateUserData(const std::string& ticket, const std::map<std::string, std::string>& data) {
    if (auto fault = faults_.Pop()) {
        if (fault->runCall) (void)WriteUserData(ticket, data);
        log::Info("Backend: user data update answered with an injected fault");
        return FaultFailure(fault->kind);
    }
    return WriteUserData(ticket, data);
}

// The stored document decides alone. If it has an end, that replaces whatever was sent, even when
// nothing was sent; if it has none or cannot be read, a sent end is removed. A client therefore
// can neither grant, extend nor drop the extra worker through this path.
void GameServer::KeepStoredExtraWorker(const std::string& playerId, json& workers) {
    constexpr const char* kMember = "extraWorkerExpirationDate";
    std::optional<json> stored;
    if (auto text = storage_->LoadDocument(playerId, "workers")) stored = ParseJsonBounded(*text);
    const bool hasStored = stored && stored->is_object() && stored->contains(kMember);
    // Copied before the member is overwritten or erased, because the log condition below compares
    // what was sent with what is stored.
    const json sent = workers.contains(kMember) ? workers[kMember] : json();
    if (hasStored) {
        workers[kMember] = (*stored)[kMember];
    } else {
        workers.erase(kMember);
    }
    if (!sent.is_null() && (!hasStored || sent != (*stored)[kMember]))
        log::Debug("Backend: player {} sent an extra worker end of its own; the stored one is kept", playerId);
}

// Works in two passes: each document is checked and collected first, and the transaction opens
// only when all have passed. A bad third document thus leaves the first two unwritten.
Result<Ok> GameServer::WriteUserData(const std::string& ticket, const std::map<std::string, std::string>& data) {
    const TimePoint now = Now();
    Session* session = FindSession(ticket);
    if (!session || IsIdle(*session, now)) {
        log::Warning("Backend: user data update refused: the session ticket is not an active session");
        return Unauthorized();
    }
    const std::string playerId = session->playerId;
    std::map<std::string, json> documents;
    for (const auto& [key, text] : data) {
        if (!IsUserDataKey(key)) {
            log::Warning("Backend: player {} tried to write the unknown user-data key \"{}\"", playerId, Printable(key));
            return InvalidParams("Unknown user-data key " + Printable(key));
        }
        // Checked before parsing, so an oversized text costs no parse. 262144 bytes are accepted
        // and 262145 refused.
        if (text.size() > kMaxDocumentBytes) {
            log::Warning("Backend: player {} sent a \"{}\" document of {} bytes", playerId, key, text.size());
            return InvalidParams("Document " + key + " is larger than 256 KB");
        }
        std::string why;
        auto value = ParseJsonBounded(text, kMaxJsonDepth, &why);
        if (!value || !value->is_object()) {
            log::Warning("Backend: player {} sent a \"{}\" document that is not a JSON object{}", playerId, key,
                         why.empty() ? "" : " (" + why + ")");
            return InvalidParams("Document " + key + (why.empty() ? " is not a JSON object" : " is " + why));
        }
        // The game reads the document back at every load: one it cannot read would keep the
        // account on loading for good.
        auto checked = CheckUserDocument(key, *value, design_.bounds);
        if (!checked) {
            log::Warning("Backend: player {} sent a \"{}\" document the game cannot read: {}", playerId, key,
                         Printable(checked.error(), 200));
            return InvalidParams("Document " + Printable(checked.error(), 200));
        }
        // Done after the check, on the checked form, since that is what gets stored.
        if (key == "workers") KeepStoredExtraWorker(playerId, *checked);
        documents.emplace(key, std::move(*checked));
    }
    try {
        // An update without documents still gets here and commits just the last activity.
        storage_->Begin();
        storage_->SetLastActivity(playerId, ToMillis(now));
        for (const auto& [key, value] : documents) storage_->SaveDocument(playerId, key, value.dump());
        storage_->Commit();
        lastActivity_[playerId] = ToMillis(now);
    } catch (const std::exception& e) {
        storage_->Rollback();
        log::Error("Backend: user data of player {} could not be stored: {}", playerId, e.what());
        return StorageFailure();
    }
    session->lastUsed = now;
    log::Debug("Backend: player {} stored {} user-data document(s)", playerId, documents.size());
    return Ok{};
}

}  // namespace server
