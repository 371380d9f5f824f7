#pragma once
// The reports that must reach the backend exactly once (currency, energy and experience reports,
// collect batches that already paid the player): each is written to a file on the device before
// it is sent, and taken out when the backend answered it (took it or refused it). A report whose
// answer was never seen (the game quit, was killed, or lost the connection) stays in the file and
// goes out again at the next start, under its first "requestId", before anything else: the
// backend keeps the answer of every request id it applied and gives it again, so a report it took
// before the answer was lost is not applied twice.
//
// The file ("held-reports.json" in the data folder) is replaced whole through a temporary file
// that is flushed to the disk first, so it is either the old list or the new one after any crash:
//   {"reports": [{"player": id, "requestId": id, "function": name, "arguments": {...}}, ...]}
// Each report names the backend player it belongs to; a report of another player than the one
// signed in is kept and not sent. A file that cannot be read is logged and set aside whole (as
// "held-reports.json.bad", replacing an earlier one), and the list starts empty.
//
// Main thread only.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ClientApi {

struct JournalEntry {
    std::string Player;
    std::string RequestId;
    std::string Function;
    nlohmann::json Arguments;  // an object holding "requestId"
};

class ReportJournal {
public:
    static constexpr std::size_t kMaxFileBytes = 4u << 20;
    static constexpr std::size_t kMaxEntries = 4096;

    // Reads the file; an empty path keeps the list in memory only (tests).
    explicit ReportJournal(std::filesystem::path file);

    // The entries in `text`, or none (with `error` set) when it is not a journal.
    static std::optional<std::vector<JournalEntry>> Parse(std::string_view text, std::string* error = nullptr);

    // Written at once, unless a batch is open (then at its end). A known request id is not added
    // twice. False when the file could not be written (the entry is kept in memory all the same).
    bool Add(JournalEntry entry);
    void Remove(const std::string& requestId);
    bool Holds(const std::string& requestId) const;
    const std::vector<JournalEntry>& Entries() const { return entries_; }

    // Reports added while a batch is open are written together, in one replacement of the file:
    // a purchase's price and its reward are on the disk both or neither.
    class Batch {
    public:
        explicit Batch(ReportJournal* journal) : journal_(journal) {
            if (journal_) ++journal_->batchDepth_;
        }
        ~Batch() {
            if (journal_ && --journal_->batchDepth_ == 0 && journal_->dirty_) journal_->Write();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ReportJournal* journal_;
    };

    // Writes done so far (tests).
    int Writes() const { return writes_; }

private:
    bool Changed();
    bool Write();

    std::filesystem::path file_;
    std::vector<JournalEntry> entries_;
    int batchDepth_ = 0;
    bool dirty_ = false;
    int writes_ = 0;
};

}  // namespace ClientApi
