#include "engine/assets/SharedFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace engine::files {
namespace {

// Past this many bytes of texts kept, the caches start again empty.
constexpr std::size_t kMaxKeptBytes = 64 * 1024 * 1024;

struct FileEntry {
    ::dev_t device = 0;
    ::ino_t inode = 0;
    ::off_t size = 0;
    ::timespec modified{};
    std::shared_ptr<const std::string> bytes;
};

// A file is known by its device and inode: no path needs normalizing, and every path to the same
// file finds the same entry.
struct FileKey {
    ::dev_t device = 0;
    ::ino_t inode = 0;
    bool operator==(const FileKey&) const = default;
};

struct FileKeyHash {
    std::size_t operator()(const FileKey& key) const noexcept {
        return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(key.inode) * 0x9e3779b97f4a7c15ull ^
                                          static_cast<std::uint64_t>(key.device));
    }
};

struct JsonEntry {
    std::string kind;
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const nlohmann::json> document;
};

struct Caches {
    std::mutex mutex;
    std::unordered_map<FileKey, FileEntry, FileKeyHash> files;
    std::unordered_map<std::size_t, std::vector<JsonEntry>> documents;
    // Paths looked at before: a first look opens the file at once instead of looking at it first.
    std::unordered_set<std::string> lookedAt;
    std::size_t keptBytes = 0;
    SharedFileCounts counts;

    void Keep(std::size_t bytes) {
        if (keptBytes + bytes > kMaxKeptBytes) {
            files.clear();
            documents.clear();
            keptBytes = 0;
        }
        keptBytes += bytes;
    }
};

Caches& Shared() {
    // Never destroyed: freeing every kept document at exit cost the process's end as much as a
    // scene's teardown, for memory the system takes back anyway. It stays reachable, so leak
    // checkers do not count it.
    static Caches* const caches = new Caches;
    return *caches;
}

bool SameTime(const ::timespec& a, const ::timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// What a thread's snapshot scope has seen: path -> bytes (null for a file that could not be read).
using Snapshot = std::unordered_map<std::string, std::shared_ptr<const std::string>>;
thread_local Snapshot* tSnapshot = nullptr;

// The whole of an open file, read straight into a string (`expected` bytes is the size seen
// before; a file that grew or shrank since is read to its end all the same). `after`, when given,
// receives the file's state once read.
// With `limit`, reading stops once more than `limit` bytes came (the text then holds limit + 1).
std::optional<std::string> ReadOpenFile(int fd, ::off_t expected, struct ::stat* after = nullptr,
                                        std::optional<std::size_t> limit = std::nullopt) {
    std::string text(static_cast<std::size_t>(std::max<::off_t>(expected, 0)) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (limit && filled > *limit) break;
        if (filled == text.size()) text.resize(limit ? std::min(text.size() * 2, *limit + 1) : text.size() * 2);
        const ::ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (after && ::fstat(fd, after) != 0) return std::nullopt;
    text.resize(filled);
    return text;
}

// The whole file at `path`, as above.
std::shared_ptr<const std::string> ReadWhole(const std::filesystem::path& path, ::off_t expected,
                                             struct ::stat* after = nullptr) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    auto text = ReadOpenFile(fd, expected, after);
    ::close(fd);
    if (!text) return nullptr;
    return std::make_shared<const std::string>(std::move(*text));
}

// The entry kept for the file seen, while it is still that file's.
std::shared_ptr<const std::string> KeptFor(Caches& caches, const struct ::stat& seen) {
    auto it = caches.files.find(FileKey{seen.st_dev, seen.st_ino});
    if (it != caches.files.end() && it->second.size == seen.st_size && SameTime(it->second.modified, seen.st_mtim)) {
        return it->second.bytes;
    }
    return nullptr;
}

// Keeps what was read from the file seen, when the file looks settled: only a file that has not
// changed for a second is kept (a later rewrite gets a newer time), and only when its bytes are
// as many as it held.
void KeepIfSteady(Caches& caches, const struct ::stat& seen, const std::shared_ptr<const std::string>& bytes) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto modified = std::chrono::seconds(seen.st_mtim.tv_sec) + std::chrono::nanoseconds(seen.st_mtim.tv_nsec);
    const FileKey key{seen.st_dev, seen.st_ino};
    if (static_cast<::off_t>(bytes->size()) == seen.st_size && now - modified > std::chrono::seconds(1)) {
        caches.Keep(bytes->size());
        caches.files[key] = FileEntry{seen.st_dev, seen.st_ino, seen.st_size, seen.st_mtim, bytes};
    } else {
        caches.files.erase(key);
    }
}

// A path not looked at before in this process: opened straight away, and the open file is the
// one look at it (a first read opens it anyway). A folder or a pipe is refused without waiting.
std::shared_ptr<const std::string> FirstLookAndRead(const std::filesystem::path& path) {
    Caches& caches = Shared();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct ::stat seen {};
    const bool regular = fd >= 0 && ::fstat(fd, &seen) == 0 && S_ISREG(seen.st_mode);
    if (!regular) {
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    {
        std::lock_guard lock(caches.mutex);
        if (auto kept = KeptFor(caches, seen)) {  // the same file by another path
            ::close(fd);
            return kept;
        }
    }
    auto text = ReadOpenFile(fd, seen.st_size);
    ::close(fd);
    if (!text) return nullptr;
    auto bytes = std::make_shared<const std::string>(std::move(*text));
    std::lock_guard lock(caches.mutex);
    ++caches.counts.reads;
    KeepIfSteady(caches, seen, bytes);
    return bytes;
}

// The file at `path`: its kept bytes while they are still its own, else read from disk.
std::shared_ptr<const std::string> LookAndRead(const std::filesystem::path& path) {
    Caches& caches = Shared();
    bool first = false;
    {
        std::lock_guard lock(caches.mutex);
        ++caches.counts.looks;
        first = caches.lookedAt.insert(path.native()).second;
    }
    if (first) return FirstLookAndRead(path);
    struct ::stat before {};
    const bool regular = ::stat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode);
    if (!regular) return nullptr;
    {
        std::lock_guard lock(caches.mutex);
        if (auto kept = KeptFor(caches, before)) return kept;
    }
    struct ::stat after {};
    auto bytes = ReadWhole(path, before.st_size, &after);
    if (!bytes) return nullptr;

    std::lock_guard lock(caches.mutex);
    ++caches.counts.reads;
    // The path could have been given another file meanwhile: the descriptor read must be the
    // file looked at, unchanged.
    const bool same = after.st_dev == before.st_dev && after.st_ino == before.st_ino &&
                      after.st_size == before.st_size && SameTime(after.st_mtim, before.st_mtim);
    if (same) {
        KeepIfSteady(caches, before, bytes);
    } else {
        caches.files.erase(FileKey{before.st_dev, before.st_ino});
    }
    return bytes;
}

}  // namespace

const std::string& TextOf(const std::shared_ptr<const std::string>& bytes) {
    static const std::string none;
    return bytes ? *bytes : none;
}

std::shared_ptr<const std::string> ReadSharedFile(const std::filesystem::path& path) {
    if (!tSnapshot) return LookAndRead(path);
    if (auto seen = tSnapshot->find(path.native()); seen != tSnapshot->end()) return seen->second;
    auto bytes = LookAndRead(path);
    tSnapshot->emplace(path.native(), bytes);
    return bytes;
}

SnapshotScope::SnapshotScope() : outermost_(tSnapshot == nullptr) {
    if (outermost_) tSnapshot = new Snapshot;
}

SnapshotScope::~SnapshotScope() {
    if (!outermost_) return;
    delete tSnapshot;
    tSnapshot = nullptr;
}

namespace {

// The bucket a text's documents are kept in: its kind, its size and a sample of its bytes (the
// first and last 256 and 32 spread between). A hit is confirmed by comparing the whole text, so
// the sample needs only to keep apart what differs in practice, without reading every byte.
std::size_t TextBucket(std::string_view kind, std::string_view text) {
    constexpr std::size_t kEnds = 256, kSpread = 32;
    std::size_t hash = std::hash<std::string_view>{}(kind) * 31 + text.size();
    auto mix = [&hash](std::string_view part) { hash = hash * 1099511628211ull ^ std::hash<std::string_view>{}(part); };
    if (text.size() <= 2 * kEnds + kSpread) {
        mix(text);
        return hash;
    }
    mix(text.substr(0, kEnds));
    mix(text.substr(text.size() - kEnds));
    const std::size_t step = (text.size() - 2 * kEnds) / kSpread;
    for (std::size_t i = 0; i < kSpread; ++i) mix(text.substr(kEnds + i * step, 1));
    return hash;
}

// The document of `text`: kept, or parsed and kept with `shared` (when given) or a copy of the text.
std::shared_ptr<const nlohmann::json> KeptOrParsed(std::string_view kind, std::string_view text,
                                                   std::shared_ptr<const std::string> shared, const JsonParser& parse) {
    Caches& caches = Shared();
    const std::size_t hash = TextBucket(kind, text);
    {
        std::lock_guard lock(caches.mutex);
        if (auto it = caches.documents.find(hash); it != caches.documents.end()) {
            for (const JsonEntry& entry : it->second) {
                // The same storage is the same text; other storage is compared byte for byte.
                const bool same = entry.text->data() == text.data() && entry.text->size() == text.size();
                if (entry.kind == kind && (same || *entry.text == text)) return entry.document;
            }
        }
    }
    auto document = parse(text);
    if (!document) return nullptr;
    if (!shared) shared = std::make_shared<const std::string>(text);
    std::lock_guard lock(caches.mutex);
    ++caches.counts.parses;
    caches.Keep(text.size());
    caches.documents[hash].push_back(JsonEntry{std::string(kind), std::move(shared), document});
    return document;
}

}  // namespace

std::shared_ptr<const nlohmann::json> SharedJson(std::string_view text, const JsonParser& parse) {
    return SharedJson({}, text, parse);
}

std::shared_ptr<const nlohmann::json> SharedJson(std::string_view kind, std::string_view text, const JsonParser& parse) {
    return KeptOrParsed(kind, text, nullptr, parse);
}

std::shared_ptr<const nlohmann::json> SharedJson(std::string_view kind, const std::shared_ptr<const std::string>& text,
                                                 const JsonParser& parse) {
    if (!text) return nullptr;
    return KeptOrParsed(kind, *text, text, parse);
}

namespace {

// The regular file at `path` read whole, unless its size is other than `onlySize` (when given) or
// above `maxBytes` (when given).
std::optional<std::string> ReadRegular(const std::filesystem::path& path, ReadFailure* failure,
                                       std::optional<std::size_t> onlySize = std::nullopt,
                                       std::optional<std::size_t> maxBytes = std::nullopt) {
    auto fail = [failure](ReadFailure why) -> std::optional<std::string> {
        if (failure) *failure = why;
        return std::nullopt;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno == ENOENT ? ReadFailure::Absent : ReadFailure::CannotOpen);
    struct ::stat seen {};
    if (::fstat(fd, &seen) != 0 || !S_ISREG(seen.st_mode)) {
        ::close(fd);
        return fail(ReadFailure::NotRegular);
    }
    if (onlySize && static_cast<std::size_t>(seen.st_size) != *onlySize) {
        ::close(fd);
        return std::nullopt;
    }
    if (maxBytes && static_cast<std::size_t>(seen.st_size) > *maxBytes) {
        ::close(fd);
        return fail(ReadFailure::TooLarge);
    }
    // The file may grow while it is read: the limit holds for what is read too.
    auto text = ReadOpenFile(fd, seen.st_size, nullptr, maxBytes);
    ::close(fd);
    if (text && maxBytes && text->size() > *maxBytes) return fail(ReadFailure::TooLarge);
    return text ? std::move(text) : fail(ReadFailure::CannotRead);
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, ReadFailure* failure) {
    return ReadRegular(path, failure);
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           ReadFailure* failure) {
    return ReadRegular(path, failure, std::nullopt, maxBytes);
}

const char* Describe(ReadFailure failure) {
    switch (failure) {
        case ReadFailure::Absent: return "absent";
        case ReadFailure::NotRegular: return "not a regular file";
        case ReadFailure::CannotOpen: return "cannot be opened";
        case ReadFailure::CannotRead: return "cannot be read";
        case ReadFailure::TooLarge: return "too large";
    }
    return "unreadable";
}

bool FileHolds(const std::filesystem::path& path, std::string_view bytes) {
    // Something other than a regular file of that size holds nothing.
    const auto held = ReadRegular(path, nullptr, bytes.size());
    return held && *held == bytes;
}

SharedFileCounts Counts() {
    std::lock_guard lock(Shared().mutex);
    return Shared().counts;
}

void ClearSharedFiles() {
    Caches& caches = Shared();
    std::lock_guard lock(caches.mutex);
    caches.files.clear();
    caches.documents.clear();
    caches.lookedAt.clear();
    caches.keptBytes = 0;
}

// Writes `content` next to `target` under a temporary name, flushes it to disk and renames it
// over `target`. On failure the temporary file is removed, `target` is untouched, and the reason
// is returned; empty on success.
std::string WriteFileDurably(const std::filesystem::path& target, std::string_view content) {
    std::filesystem::path temporary = target;
    temporary.replace_extension(".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + temporary.string() + ": " + std::error_code(errno, std::generic_category()).message();

    std::string error;
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + temporary.string() + ": " + std::error_code(errno, std::generic_category()).message();
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (error.empty() && ::fsync(fd) != 0) error = "cannot flush " + temporary.string() + ": " + std::error_code(errno, std::generic_category()).message();
    if (::close(fd) != 0 && error.empty()) error = "cannot close " + temporary.string() + ": " + std::error_code(errno, std::generic_category()).message();
    if (error.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = "cannot replace " + target.string() + ": " + std::error_code(errno, std::generic_category()).message();
    }
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return error;
    }
    // Make the rename itself durable; a folder that cannot be synced still holds the new file.
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace engine::files
