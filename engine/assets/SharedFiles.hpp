#pragma once
// The design files are read by the client's configuration and by the embedded backend in the
// same process. These caches make each file read once and each text parsed once per process:
//
//   ReadSharedFile   the bytes of a file, kept while its size, inode and modification time stay
//                    the same. A file changed within the last second is never kept (file times
//                    are coarse), so a rewrite is always seen.
//   SharedJson       the parsed document of a text, keyed by the bytes themselves: whatever file
//                    they come from, a cached document is the parse of exactly these bytes.
//
// Safe to use from any thread. The documents are shared and must not be changed.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

// The file's bytes, or null when it cannot be read.
std::shared_ptr<const std::string> ReadSharedFile(const std::filesystem::path& path);

// Shared bytes as text: empty for none.
const std::string& TextOf(const std::shared_ptr<const std::string>& bytes);

// While one lives on a thread, ReadSharedFile looks at each path on disk once there: a later read
// of the same path in the scope gives what the first one gave (the same bytes, or none for a file
// that was absent) without asking the system again. For reading one consistent set of files at
// once, such as the backend's design, whose loaders each read the files they need. Scopes nest;
// the outermost one decides.
class SnapshotScope {
public:
    SnapshotScope();
    ~SnapshotScope();
    SnapshotScope(const SnapshotScope&) = delete;
    SnapshotScope& operator=(const SnapshotScope&) = delete;

private:
    bool outermost_ = false;
};

// The document parsed from `text`: the cached one, or `parse(text)` (stored when not null).
// `parse` reports its own errors and returns null for text it refuses; a refusal is not kept.
using JsonParser = std::function<std::shared_ptr<const nlohmann::json>(std::string_view text)>;
std::shared_ptr<const nlohmann::json> SharedJson(std::string_view text, const JsonParser& parse);
// The same, for documents derived from the text by a given treatment (`kind` names it, e.g. the
// value rules of one design file): kept apart from the plain parse of the same bytes.
std::shared_ptr<const nlohmann::json> SharedJson(std::string_view kind, std::string_view text, const JsonParser& parse);
// The same for bytes already shared (a file's from ReadSharedFile): a document parsed from them
// keeps them to recognize the text by, instead of a copy of its own.
std::shared_ptr<const nlohmann::json> SharedJson(std::string_view kind, const std::shared_ptr<const std::string>& text,
                                                 const JsonParser& parse);

// The bytes of the regular file at `path`, read through one open file. It is opened without
// waiting, so that a pipe or a folder is refused rather than waited on. On failure `failure`, when
// given, says why.
enum class ReadFailure { Absent, NotRegular, CannotOpen, CannotRead, TooLarge };
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, ReadFailure* failure = nullptr);
// The same, for files that outside hands may replace: one above `maxBytes` is refused (TooLarge)
// without being read further.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           ReadFailure* failure = nullptr);
// What the failure means, for a log line ("not a regular file", "too large", ...).
const char* Describe(ReadFailure failure);

// Writes `content` to `target` through a temporary file beside it (".tmp"), flushed to the disk
// and renamed over it, the folder flushed too: after any crash `target` holds the old bytes or the
// new ones. Empty on success, otherwise the reason (then `target` is untouched).
std::string WriteFileDurably(const std::filesystem::path& target, std::string_view content);

// True when the file at `path` holds exactly `bytes` (a rewrite of the same bytes can be skipped).
bool FileHolds(const std::filesystem::path& path, std::string_view bytes);

// How many files were read and texts parsed through the caches so far (tests, benchmarks).
struct SharedFileCounts {
    std::size_t reads = 0;
    std::size_t parses = 0;
    std::size_t looks = 0;  // times a path was looked at on disk (ReadSharedFile)
};
SharedFileCounts Counts();
// Forgets everything kept (tests).
void ClearSharedFiles();

}  // namespace engine::files
