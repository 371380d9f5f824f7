#pragma once
// The backend's storage: one SQLite database file opened by exactly one connection, with
// a write-ahead log and synchronous=FULL (one flush per committed transaction). Every statement is prepared with bound parameters.
// The log is folded back into the database file at a clean close, after the commit that creates
// an account, and at the open after a run that did not close cleanly: the database file alone is
// then a whole copy of every account.
// Not thread-safe: the owner uses it from one thread at a time.
//
// Saved format (schema_version 1):
//   accounts(account_key = SHA-256 hex of the custom id, player_id, created_ms, last_activity_ms)
//   documents(player_id, name, body = JSON text)       one row per profile member / user-data key
//   replies(player_id, request_id, seq, function, answer = JSON text)   the replay cache

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class Storage {
public:
    static constexpr int kSchemaVersion = 1;
    // The replay cache's bound: the newest answers kept per player for requestId replay. A call
    // is repeated with its requestId while the queue retries it (at most 30 times, nothing else
    // goes out meanwhile), and an amount held after a failed report (wallet, energy, experience)
    // is sent again after the next profile fill, i.e. after the restart and its dozen loading
    // calls, or after more of the session when the queue dropped it. 1024 answers cover over
    // eight minutes of the client's busiest steady traffic (a wallet or energy report every
    // 0.5 s) between the first send and the repeat; the oldest answer goes first. Answers are
    // small (at most a store model of a few KB), so this stays within a few MB per player.
    static constexpr int kRepliesPerPlayer = 1024;

    struct Account {
        std::string playerId;
        std::int64_t createdMs = 0;
        std::int64_t lastActivityMs = 0;
    };
    struct Reply {
        std::string function;
        std::string answer;
    };

    // Opens (creating when needed) `file`. Throws std::runtime_error with a clear message when the
    // file cannot be opened or holds a newer saved format.
    explicit Storage(const std::filesystem::path& file);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Transactions: Begin, then Commit or Rollback. Commit throws when the write fails.
    void Begin();
    void Commit();
    void Rollback() noexcept;

    std::optional<Account> FindAccount(std::string_view accountKey);
    std::optional<Account> FindAccountByPlayer(std::string_view playerId);
    void InsertAccount(std::string_view accountKey, std::string_view playerId, std::int64_t nowMs);
    void SetLastActivity(std::string_view playerId, std::int64_t nowMs);

    std::optional<std::string> LoadDocument(std::string_view playerId, std::string_view name);
    void SaveDocument(std::string_view playerId, std::string_view name, std::string_view body);

    // Documents as read and parsed, kept between calls until they are written again: this
    // process holds the database alone (exclusive locking), so a kept document is the stored
    // one. `value` is null JSON for a player without the document; `served` is the document's
    // checked form once a reader found it fit to serve. A rollback forgets them all.
    struct KeptDocument {
        std::shared_ptr<const nlohmann::json> value;
        std::shared_ptr<const nlohmann::json> served;
    };
    KeptDocument* FindKept(std::string_view playerId, std::string_view name);
    KeptDocument& Keep(std::string_view playerId, std::string_view name, std::shared_ptr<const nlohmann::json> value);

    std::optional<Reply> FindReply(std::string_view playerId, std::string_view requestId);
    // Stores an answer and keeps only the newest kRepliesPerPlayer of the player.
    void SaveReply(std::string_view playerId, std::string_view requestId, std::string_view function,
                   std::string_view answer);

    // The saved format the file holds; 0 for a file not set up yet.
    int SchemaVersion();

    // How many write-ahead logs this process's storage had to create (none was on disk): only the
    // first commit into a new log flushes its folder as well, to keep the new file's name.
    static int LogsCreated();

private:
    class Statement;
    void Exec(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);

    static std::string KeptKey(std::string_view playerId, std::string_view name);

    sqlite3* db_ = nullptr;
    // Copies the log's frames into the database file and empties the log; `makeRoom` gives the
    // emptied file its room back (see MakeRoomInLog).
    void FoldLogBack(bool makeRoom);

    bool inTransaction_ = false;
    bool logHoldsFrames_ = false;  // committed frames since the log was last folded back
    bool accountCreated_ = false;  // by the open transaction
    int pageSize_ = 0;  // of the database and its log's frames
    std::unordered_map<std::string, KeptDocument> kept_;
    std::vector<sqlite3_stmt*> statements_;
    // Prepared on first use: a start runs only some of them.
    struct CachedStatement {
        const char* sql;
        sqlite3_stmt* stmt = nullptr;
    };
    sqlite3_stmt* Use(CachedStatement& statement);
    void CreateSchema();
    CachedStatement findAccount_{"SELECT player_id, created_ms, last_activity_ms FROM accounts WHERE account_key = ?1"};
    CachedStatement findAccountByPlayer_{
        "SELECT player_id, created_ms, last_activity_ms FROM accounts WHERE player_id = ?1"};
    CachedStatement insertAccount_{
        "INSERT INTO accounts (account_key, player_id, created_ms, last_activity_ms) VALUES (?1, ?2, ?3, ?3)"};
    CachedStatement setLastActivity_{"UPDATE accounts SET last_activity_ms = ?2 WHERE player_id = ?1"};
    CachedStatement loadDocument_{"SELECT body FROM documents WHERE player_id = ?1 AND name = ?2"};
    CachedStatement saveDocument_{
        "INSERT INTO documents (player_id, name, body) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (player_id, name) DO UPDATE SET body = excluded.body"};
    CachedStatement findReply_{"SELECT function, answer FROM replies WHERE player_id = ?1 AND request_id = ?2"};
    CachedStatement nextReplySeq_{"SELECT COALESCE(MAX(seq), 0) + 1 FROM replies WHERE player_id = ?1"};
    CachedStatement saveReply_{
        "INSERT OR REPLACE INTO replies (player_id, request_id, seq, function, answer) VALUES (?1, ?2, ?3, ?4, ?5)"};
    CachedStatement trimReplies_{"DELETE FROM replies WHERE player_id = ?1 AND seq <= ?2"};
};

}  // namespace server
