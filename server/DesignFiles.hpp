#pragma once
// Reading the design files at start: a failure names the file ("Backend: design file F: ...")
// and throws std::runtime_error; ids may be written as texts or whole numbers.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace server {

[[noreturn]] void DesignFail(const std::string& file, const std::string& what);

// A design file's top-level object, mended by the design rules and shared with every other reader
// of the same bytes in the process (SharedDesignDocument): read-only.
using DesignDoc = std::shared_ptr<const nlohmann::json>;

// The file's top-level object, or null when the file does not exist.
DesignDoc ReadOptionalDesignFile(const std::filesystem::path& designDir, const std::string& relative);
// The file's top-level object; a missing file is a failure too.
DesignDoc ReadDesignFile(const std::filesystem::path& designDir, const std::string& relative);

// While one lives on a thread, each design file read there whose text is parsed now (not kept from
// an earlier read) is offered to `home`, mended, with its path relative to the design folder;
// `home` returns where the document lives from now on (shared, keeping that place alive), or
// null, without taking it, to leave it to a document of its own. The title data takes its
// members' files so, to answer with them without a copy. Scopes nest; the innermost one is asked.
class DesignHomeScope {
public:
    using Home = std::function<DesignDoc(const std::string& relative, nlohmann::json&& doc)>;
    explicit DesignHomeScope(Home home);
    ~DesignHomeScope();
    DesignHomeScope(const DesignHomeScope&) = delete;
    DesignHomeScope& operator=(const DesignHomeScope&) = delete;

    // The innermost scope of this thread, or null.
    static const DesignHomeScope* Current();
    const Home& home() const { return home_; }

private:
    Home home_;
    const DesignHomeScope* outer_;
};

// An id written as a text or a whole number, as text; empty for anything else.
std::string IdText(const nlohmann::json& value);

}  // namespace server
