/*
 * Reads design files through the shared file store and turns the problems found by
 * SharedDesignDocument into an exception or a log line. Both read functions end in DesignFromText
 * and differ only in what a missing file means. A DesignHomeScope puts itself in a thread-local
 * pointer that DesignFromText consults, so scopes must end in reverse order of their creation and
 * on the thread that made them.
 */
#include "server/DesignFiles.hpp"

#include <fmt/format.h>

#include "engine/assets/SharedFiles.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "server/DesignRules.hpp"
#include "server/Log.hpp"
#include "server/Util.hpp"

#include <algorithm>

namespace server {

using nlohmann::json;

void DesignFail(const std::string& file, const std::string& what) {
    throw std::runtime_error(fmt::format("Backend: design file {}: {}", file, what));
}

namespace {

thread_local const DesignHomeScope* tHome = nullptr;

}  // namespace

DesignHomeScope::DesignHomeScope(Home home) : home_(std::move(home)), outer_(tHome) { tHome = this; }

DesignHomeScope::~DesignHomeScope() { tHome = outer_; }

const DesignHomeScope* DesignHomeScope::Current() { return tHome; }

namespace {

// The document of a design file's bytes, read, parsed and mended once per process.
DesignDoc DesignFromText(const std::string& relative, const std::shared_ptr<const std::string>& text) {
    // The value rules every reader of the design files applies (DesignRules.hpp).
    const std::string name = std::filesystem::path(relative).filename().string();
    DesignHome home;
    if (const DesignHomeScope* scope = DesignHomeScope::Current(); scope && scope->home()) {
        home = [scope, &relative](json&& doc) { return scope->home()(relative, std::move(doc)); };
    }
    const SharedDesign design = SharedDesignDocument(name, text, home);
    // Looked at before the null document: a refusal leaves `doc` null as well, and its own reason
    // would be lost behind the message about a JSON object.
    for (const DesignProblem& problem : design.problems) {
        // Problem texts begin with "name: ", which is cut off since the relative path is printed
        // instead. For "Mines.json" that is 10 + 2 = 12 characters; the minimum keeps substr from
        // throwing on a shorter text.
        const std::string what = problem.text.substr(std::min(problem.text.size(), name.size() + 2));
        if (!problem.mended) DesignFail(relative, what);
        log::Error("Backend: design file {}: {}", relative, what);
    }
    if (!design.doc) DesignFail(relative, "is not a JSON object: " + design.parseError);
    if (!design.doc->is_object()) DesignFail(relative, "is not a JSON object");
    return design.doc;
}

}  // namespace

DesignDoc ReadOptionalDesignFile(const std::filesystem::path& designDir, const std::string& relative) {
    const std::filesystem::path path = designDir / relative;
    const auto text = engine::files::ReadSharedFile(path);
    if (!text) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return nullptr;
        DesignFail(relative, "cannot be read");
    }
    return DesignFromText(relative, text);
}

DesignDoc ReadDesignFile(const std::filesystem::path& designDir, const std::string& relative) {
    // Embedded, the game reads the same files for its configuration: each is read, parsed and
    // mended once per process.
    const auto text = engine::files::ReadSharedFile(designDir / relative);
    if (!text) DesignFail(relative, "cannot be read");
    return DesignFromText(relative, text);
}

// The number 42 and the text "42" give the same key. A fraction or null gives an empty text, which
// callers that need an id must test for.
std::string IdText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    return {};
}

}  // namespace server
