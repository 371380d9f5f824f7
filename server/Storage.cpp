#include "server/Storage.hpp"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include <stdexcept>

#include "server/Log.hpp"

namespace server {
namespace {

constexpr int kLogPagesBeforeCheckpoint = 128;
// Frames the emptied log is made room for, beyond the fold-back size: a commit seldom writes more.
constexpr int kLogSpareFrames = 64;
constexpr std::size_t kLogFrameHeaderBytes = 24;
constexpr std::size_t kLogHeaderBytes = 32;

// After the log is folded back and emptied, the file gets its room back, in zeros, up to about the
// size at which it is folded back next: the commits until then overwrite blocks the file has, and
// their flushes write data only. Appending instead made every flush also commit the file's new
// size to the file system's journal, which took two to six times as long as the flush itself on
// this project's disks. Zeros are no valid log header, so a start finds an empty log in them, and
// the next commit writes a new header over them. Not flushed here: the next commit's flush takes
// the zeros with it once.
void MakeRoomInLog(sqlite3* db, const char* name, int pageSize) {
    const char* database = sqlite3_db_filename(db, name);
    if (database == nullptr || *database == '\0' || pageSize <= 0) return;
    const char* logName = sqlite3_filename_wal(database);
    if (logName == nullptr || *logName == '\0') return;
    const int fd = ::open(logName, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    const off_t target = static_cast<off_t>(kLogHeaderBytes + static_cast<std::size_t>(kLogPagesBeforeCheckpoint + kLogSpareFrames) *
                                                                  (static_cast<std::size_t>(pageSize) + kLogFrameHeaderBytes));
    if (::fstat(fd, &st) == 0 && st.st_size < target) {
        static const std::vector<char> zeros(64 * 1024, '\0');
        off_t at = st.st_size;
        while (at < target) {
            const std::size_t count = static_cast<std::size_t>(std::min<off_t>(target - at, static_cast<off_t>(zeros.size())));
            const ssize_t n = ::pwrite(fd, zeros.data(), count, at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the log only lacks room then: commits append as before
            at += n;
        }
    }
    ::close(fd);
}

// True when the database's log starts with a log header: it holds frames that may not be in the
// database file yet (the last run did not close cleanly). An emptied log, or the zeros it was
// given room in, has none.
bool LogHasHeader(sqlite3* db) {
    const char* database = sqlite3_db_filename(db, "main");
    if (database == nullptr || *database == '\0') return false;
    const char* logName = sqlite3_filename_wal(database);
    if (logName == nullptr || *logName == '\0') return false;
    const int fd = ::open(logName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char magic[4] = {};
    const bool read = ::pread(fd, magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic);
    ::close(fd);
    return read && magic[0] == 0x37 && magic[1] == 0x7f && magic[2] == 0x06 && (magic[3] & 0xfe) == 0x82;
}

// The database is opened through this layer over the system's file layer of SQLite: the log is
// asked to be created only when it is not on disk. SQLite flushes the folder after the first
// commit into a log it was asked to create, whether or not the file was there already, and every
// connection asks; the log outlives the connection here, so each returning start's first commit
// paid a second flush, of the folder, for a name already kept.
constexpr const char* kFileLayer = "merge-storage";
sqlite3_vfs* g_systemFiles = nullptr;
std::atomic<int> g_logsCreated{0};

int OpenFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const bool log = (flags & SQLITE_OPEN_WAL) != 0 && (flags & SQLITE_OPEN_CREATE) != 0 && name != nullptr;
    if (log) {
        int exists = 0;
        if (g_systemFiles->xAccess(g_systemFiles, name, SQLITE_ACCESS_EXISTS, &exists) == SQLITE_OK && exists != 0 &&
            g_systemFiles->xOpen(g_systemFiles, name, file, flags & ~SQLITE_OPEN_CREATE, outFlags) == SQLITE_OK) {
            return SQLITE_OK;
        }
        ++g_logsCreated;  // none there (or it went away meanwhile): created, as SQLite asks
    }
    return g_systemFiles->xOpen(g_systemFiles, name, file, flags, outFlags);
}

// The layer's name for sqlite3_open_v2; null (the system's own) if it could not be set up.
const char* FileLayer() {
    static const bool registered = [] {
        g_systemFiles = sqlite3_vfs_find(nullptr);
        if (g_systemFiles == nullptr) return false;
        // Everything but opening is the system layer's own, with its own data.
        static sqlite3_vfs layer = *g_systemFiles;
        layer.zName = kFileLayer;
        layer.pNext = nullptr;
        layer.xOpen = &OpenFile;
        return sqlite3_vfs_register(&layer, 0) == SQLITE_OK;
    }();
    return registered ? kFileLayer : nullptr;
}

std::runtime_error SqlError(sqlite3* db, std::string_view what) {
    return std::runtime_error(fmt::format("Storage: {} failed: {}", what, db ? sqlite3_errmsg(db) : "no database"));
}

}  // namespace

// Binds parameters to a cached statement and resets it when done.
class Storage::Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~Statement() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Statement& Bind(int index, std::string_view text) {
        Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    // True while a row is available.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw SqlError(db_, sqlite3_sql(stmt_));
    }
    std::string Text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw SqlError(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

Storage::Storage(const std::filesystem::path& file) {
    const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   FileLayer());
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("Storage: cannot open the database: " + message);
    }
    try {
        sqlite3_busy_timeout(db_, 2000);
        // One process at a time owns the file: a second backend on the same folder cannot write.
        // Set before the journal mode, so the write-ahead log keeps its index in this process's
        // memory instead of a shared-memory file.
        Exec("PRAGMA locking_mode=EXCLUSIVE");
        // Write-ahead log with one flush per commit: a committed write survives a crash and a
        // power loss, and a commit costs one flush of the log instead of the journal's four.
        {
            Statement s(db_, Prepare("PRAGMA journal_mode=WAL"));
            if (s.Step() && s.Text(0) != "wal") {
                log::Warning("Storage: the database stays in journal mode \"{}\" (no write-ahead log here)", s.Text(0));
            }
        }
        Exec("PRAGMA synchronous=FULL");
        // The log outlives the connection and is not folded back into the database at close:
        // the next start then neither creates it again (a flush of the folder) nor waits for a
        // checkpoint's two flushes at exit. Checkpoints still run as the log grows.
        int keep = 1;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Opening reads and checks every frame of the log since it last started over. SQLite's own
        // checkpoints copy the log into the database but start it over only at a later write of
        // the same connection, and a returning player's run often writes once: the log then grew
        // without end, and each start read all of it and copied it again. So after a commit that
        // leaves 128 pages (half a megabyte) or more in the log, it is folded back and emptied at
        // once. A returning player's start writes about five pages, a new player's about sixty.
        {
            Statement s(db_, Prepare("PRAGMA page_size"));
            if (s.Step()) pageSize_ = static_cast<int>(s.Int(0));
        }
        sqlite3_wal_hook(
            db_,
            [](void* self, sqlite3*, const char*, int pages) {
                auto* storage = static_cast<Storage*>(self);
                storage->logHoldsFrames_ = pages > 0;
                if (pages >= kLogPagesBeforeCheckpoint) storage->FoldLogBack(true);
                return SQLITE_OK;
            },
            this);
        const bool logLeftOver = LogHasHeader(db_);
        // A database already in this saved format needs no set-up: reading its version is all.
        const int found = SchemaVersion();
        if (found > kSchemaVersion) {
            throw std::runtime_error(fmt::format(
                "Storage: the database has saved format {} but this backend reads up to {}", found, kSchemaVersion));
        }
        if (found < kSchemaVersion) CreateSchema();
        // The database file alone is a whole copy of the accounts after every clean close (the
        // log is folded back then). After a run that ended without one, what its log holds is
        // folded back once here, so a copy of the database file is whole again from this start on.
        if (logLeftOver) {
            log::Info("Storage: the last run did not close the database; its log is folded back");
            FoldLogBack(true);
        }
    } catch (...) {
        for (auto* stmt : statements_) sqlite3_finalize(stmt);
        statements_.clear();
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Storage::~Storage() {
    if (inTransaction_) Rollback();
    // A clean close leaves the database file whole on its own: a copy or a restore of that file
    // alone holds every account as it was. Skipped when nothing was written since the last fold.
    if (logHoldsFrames_) FoldLogBack(true);
    for (auto* stmt : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

void Storage::FoldLogBack(bool makeRoom) {
    const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        log::Warning("Storage: folding the log back failed: {}", sqlite3_errmsg(db_));
        return;
    }
    logHoldsFrames_ = false;
    if (makeRoom) MakeRoomInLog(db_, "main", pageSize_);
}

void Storage::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(fmt::format("Storage: '{}' failed: {}", sql, text));
    }
}

void Storage::CreateSchema() {
    Exec("BEGIN IMMEDIATE");
    Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    Exec("CREATE TABLE IF NOT EXISTS accounts (account_key TEXT PRIMARY KEY, player_id TEXT NOT NULL UNIQUE, "
         "created_ms INTEGER NOT NULL, last_activity_ms INTEGER NOT NULL)");
    Exec("CREATE TABLE IF NOT EXISTS documents (player_id TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, "
         "PRIMARY KEY (player_id, name))");
    Exec("CREATE TABLE IF NOT EXISTS replies (player_id TEXT NOT NULL, request_id TEXT NOT NULL, "
         "seq INTEGER NOT NULL, function TEXT NOT NULL, answer TEXT NOT NULL, PRIMARY KEY (player_id, request_id))");
    Exec("CREATE INDEX IF NOT EXISTS replies_by_seq ON replies (player_id, seq)");
    const int version = SchemaVersion();
    // Checked again inside the transaction: another writer may have set the file up meanwhile.
    if (version > kSchemaVersion) {
        Exec("ROLLBACK");
        throw std::runtime_error(fmt::format(
            "Storage: the database has saved format {} but this backend reads up to {}", version, kSchemaVersion));
    }
    if (version == 0) {
        Statement s(db_, Prepare("INSERT INTO schema_version (version) VALUES (?1)"));
        s.Bind(1, std::int64_t{kSchemaVersion});
        s.Step();
    }
    Exec("COMMIT");
}

sqlite3_stmt* Storage::Use(CachedStatement& statement) {
    if (!statement.stmt) statement.stmt = Prepare(statement.sql);
    return statement.stmt;
}

sqlite3_stmt* Storage::Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        throw SqlError(db_, sql);
    }
    statements_.push_back(stmt);
    return stmt;
}

void Storage::Begin() {
    Exec("BEGIN IMMEDIATE");
    inTransaction_ = true;
}

void Storage::Commit() {
    Exec("COMMIT");
    inTransaction_ = false;
    if (accountCreated_) {
        // A new account is folded into the database file at once: a run killed later still
        // leaves a database file that holds it. Once per new player; its log then grows anew.
        accountCreated_ = false;
        FoldLogBack(false);
    }
}

void Storage::Rollback() noexcept {
    if (!inTransaction_) return;
    inTransaction_ = false;
    accountCreated_ = false;
    kept_.clear();
    if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log::Error("Backend: rollback failed: {}", sqlite3_errmsg(db_));
    }
}

std::optional<Storage::Account> Storage::FindAccount(std::string_view accountKey) {
    Statement s(db_, Use(findAccount_));
    s.Bind(1, accountKey);
    if (!s.Step()) return std::nullopt;
    return Account{s.Text(0), s.Int(1), s.Int(2)};
}

std::optional<Storage::Account> Storage::FindAccountByPlayer(std::string_view playerId) {
    Statement s(db_, Use(findAccountByPlayer_));
    s.Bind(1, playerId);
    if (!s.Step()) return std::nullopt;
    return Account{s.Text(0), s.Int(1), s.Int(2)};
}

void Storage::InsertAccount(std::string_view accountKey, std::string_view playerId, std::int64_t nowMs) {
    Statement s(db_, Use(insertAccount_));
    s.Bind(1, accountKey).Bind(2, playerId).Bind(3, nowMs);
    s.Step();
    accountCreated_ = true;
}

void Storage::SetLastActivity(std::string_view playerId, std::int64_t nowMs) {
    Statement s(db_, Use(setLastActivity_));
    s.Bind(1, playerId).Bind(2, nowMs);
    s.Step();
}

std::optional<std::string> Storage::LoadDocument(std::string_view playerId, std::string_view name) {
    Statement s(db_, Use(loadDocument_));
    s.Bind(1, playerId).Bind(2, name);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
}

std::string Storage::KeptKey(std::string_view playerId, std::string_view name) {
    std::string key(playerId);
    key += '\n';
    key += name;
    return key;
}

Storage::KeptDocument* Storage::FindKept(std::string_view playerId, std::string_view name) {
    const auto it = kept_.find(KeptKey(playerId, name));
    return it == kept_.end() ? nullptr : &it->second;
}

Storage::KeptDocument& Storage::Keep(std::string_view playerId, std::string_view name,
                                     std::shared_ptr<const nlohmann::json> value) {
    // A bound on what is kept: past it, reads start from the database again.
    constexpr std::size_t kMaxKept = 4096;
    if (kept_.size() >= kMaxKept) kept_.clear();
    KeptDocument& kept = kept_[KeptKey(playerId, name)];
    kept = KeptDocument{std::move(value), nullptr};
    return kept;
}

void Storage::SaveDocument(std::string_view playerId, std::string_view name, std::string_view body) {
    kept_.erase(KeptKey(playerId, name));
    Statement s(db_, Use(saveDocument_));
    s.Bind(1, playerId).Bind(2, name).Bind(3, body);
    s.Step();
}

std::optional<Storage::Reply> Storage::FindReply(std::string_view playerId, std::string_view requestId) {
    Statement s(db_, Use(findReply_));
    s.Bind(1, playerId).Bind(2, requestId);
    if (!s.Step()) return std::nullopt;
    return Reply{s.Text(0), s.Text(1)};
}

void Storage::SaveReply(std::string_view playerId, std::string_view requestId, std::string_view function,
                        std::string_view answer) {
    std::int64_t seq = 1;
    {
        Statement s(db_, Use(nextReplySeq_));
        s.Bind(1, playerId);
        if (s.Step()) seq = s.Int(0);
    }
    {
        Statement s(db_, Use(saveReply_));
        s.Bind(1, playerId).Bind(2, requestId).Bind(3, seq).Bind(4, function).Bind(5, answer);
        s.Step();
    }
    Statement s(db_, Use(trimReplies_));
    s.Bind(1, playerId).Bind(2, seq - kRepliesPerPlayer);
    s.Step();
}

int Storage::SchemaVersion() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT MAX(version) FROM schema_version", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return 0;
    }
    int version = 0;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw SqlError(db_, "reading the saved format");
    return version;
}

int Storage::LogsCreated() { return g_logsCreated.load(); }

}  // namespace server
