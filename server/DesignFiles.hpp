#pragma once
// Reading the design files at start: a failure names the file ("Backend: design file F: ...")
// and throws std::runtime_error; ids may be written as texts or whole numbers.

#include <nlohmann/json.hpp>

#include <filesystem>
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

// An id written as a text or a whole number, as text; empty for anything else.
std::string IdText(const nlohmann::json& value);

}  // namespace server
