/*
 * Keeps the list of held reports in memory and rewrites the file after each change. The
 * constructor reads the file and hands its text to Parse, which accepts the whole list or nothing.
 * Add and Remove then alter entries_ and end in Changed, which writes at once or, while a batch is
 * open, leaves dirty_ set for the outermost Batch to act on when it closes. Write puts out the
 * full list each time, so one call covers any number of changes.
 */
#include "backend/ReportJournal.hpp"

#include "engine/assets/SharedFiles.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <system_error>

namespace ClientApi {

using nlohmann::json;

namespace {

// A valid journal uses four levels itself (document, list, report, arguments), which leaves 60 for
// values nested inside the arguments.
constexpr std::size_t kMaxDepth = 64;
constexpr std::size_t kMaxIdLength = 128;

// The string test must come first: get_ref throws when the value has another type.
bool ShortText(const json& value) {
    return value.is_string() && !value.get_ref<const std::string&>().empty() &&
           value.get_ref<const std::string&>().size() <= kMaxIdLength;
}

// Counts the nesting before the value is built: copying and dumping a deep document recurse.
bool WithinDepth(std::string_view text) {
    std::size_t depth = 0;
    bool ok = true;
    json::parser_callback_t count = [&](int, json::parse_event_t event, json&) {
        if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) {
            // The 65th open level clears ok, which is never set again. From then on the callback
            // returns false, so the parser discards what follows instead of building it.
            if (++depth > kMaxDepth) ok = false;
        } else if (event == json::parse_event_t::object_end || event == json::parse_event_t::array_end) {
            --depth;
        }
        return ok;
    };
    // Malformed text does not throw here and can still pass as shallow; Parse finds it with its
    // own is_discarded test.
    json::parse(text, count, false);
    return ok;
}

}  // namespace

std::optional<std::vector<JournalEntry>> ReportJournal::Parse(std::string_view text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<std::vector<JournalEntry>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Size and depth are tested before the document is built, so an oversized file costs no
    // parsing.
    if (text.size() > kMaxFileBytes) return fail("the file is too large");
    if (!WithinDepth(text)) return fail("the document is nested too deeply");
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return fail("the file is not a JSON object");
    const auto reports = document.find("reports");
    if (reports == document.end() || !reports->is_array()) return fail("\"reports\" is not a list");
    // The same limit as in Add: 4096 entries are accepted here, and Add refuses the 4097th, so a
    // full list can be read back.
    if (reports->size() > kMaxEntries) return fail("the list holds too many reports");
    std::vector<JournalEntry> entries;
    for (const json& report : *reports) {
        if (!report.is_object()) return fail("a report is not an object");
        const auto player = report.find("player");
        const auto id = report.find("requestId");
        const auto function = report.find("function");
        const auto arguments = report.find("arguments");
        if (player == report.end() || !player->is_string() || id == report.end() || !ShortText(*id) ||
            function == report.end() || !ShortText(*function) || arguments == report.end() ||
            !arguments->is_object()) {
            return fail("a report lacks its player, request id, function or arguments");
        }
        const auto argumentId = arguments->find("requestId");
        // Holds and Remove go by the entry's own id, so the id inside the arguments has to be the
        // same one. The JSON comparison also rejects a number in place of the string.
        if (argumentId == arguments->end() || *argumentId != *id) return fail("a report's arguments name another request id");
        entries.push_back({player->get<std::string>(), id->get<std::string>(), function->get<std::string>(), *arguments});
    }
    return entries;
}

ReportJournal::ReportJournal(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    engine::files::ReadFailure failure{};
    auto text = engine::files::ReadRegularFile(file_, &failure);
    if (!text) {
        // An absent file is the normal state before the first write, so it is not logged.
        if (failure != engine::files::ReadFailure::Absent)
            engine::log::Error("ReportJournal: cannot read {}; no held report is sent again", file_.string());
        return;
    }
    std::string error;
    auto entries = Parse(*text, &error);
    if (!entries) {
        // Moving the file away keeps its text from being overwritten by the next Write. The
        // error_code overload stops a failed rename from throwing out of the constructor.
        std::error_code ec;
        const auto aside = std::filesystem::path(file_.string() + ".bad");
        std::filesystem::rename(file_, aside, ec);
        engine::log::Error("ReportJournal: {} is not a list of reports ({}); set aside as {}", file_.string(), error,
                           aside.string());
        return;
    }
    entries_ = std::move(*entries);
    if (!entries_.empty())
        engine::log::Info("ReportJournal: {} reports of an earlier run wait to be sent", entries_.size());
}

bool ReportJournal::Holds(const std::string& requestId) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const JournalEntry& e) { return e.RequestId == requestId; });
}

bool ReportJournal::Add(JournalEntry entry) {
    // An entry without an id is not kept: Remove could not single it out, and Parse would reject
    // the whole file over it at the next start.
    if (entry.RequestId.empty() || Holds(entry.RequestId)) return true;
    if (entries_.size() >= kMaxEntries) {
        engine::log::Error("ReportJournal: {} reports wait already; {} is not kept on the device", entries_.size(),
                           entry.Function);
        return false;
    }
    entries_.push_back(std::move(entry));
    return Changed();
}

void ReportJournal::Remove(const std::string& requestId) {
    const auto before = entries_.size();
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const JournalEntry& e) { return e.RequestId == requestId; }),
                   entries_.end());
    // An unknown id leaves the size as it was, and the file is not rewritten.
    if (entries_.size() != before) Changed();
}

bool ReportJournal::Changed() {
    dirty_ = true;
    // Inside a batch, true means only that the change is in memory. The write follows when the
    // outermost batch closes, and a failure then shows in the log alone.
    if (batchDepth_ > 0) return true;
    return Write();
}

bool ReportJournal::Write() {
    // Cleared even for a list without a file, so a closing batch does not write again. After a
    // failed write the entries stay in memory, and the next change puts out the whole list.
    dirty_ = false;
    if (file_.empty()) return true;
    json reports = json::array();
    for (const JournalEntry& e : entries_) {
        reports.push_back(
            {{"player", e.Player}, {"requestId", e.RequestId}, {"function", e.Function}, {"arguments", e.Arguments}});
    }
    ++writes_;
    const std::string error = engine::files::WriteFileDurably(file_, json{{"reports", std::move(reports)}}.dump());
    if (!error.empty()) {
        engine::log::Error("ReportJournal: {}", error);
        return false;
    }
    return true;
}

}  // namespace ClientApi
