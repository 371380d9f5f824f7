#pragma once
// Reading the design files at start: a failure names the file ("Backend: design file F: ...")
// and throws std::runtime_error; ids may be written as texts or whole numbers.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace server {

[[noreturn]] void DesignFail(const std::string& file, const std::string& what);

// The file's top-level object, or none when the file does not exist.
std::optional<nlohmann::json> ReadOptionalDesignFile(const std::filesystem::path& designDir, const std::string& relative);
// The file's top-level object; a missing file is a failure too.
nlohmann::json ReadDesignFile(const std::filesystem::path& designDir, const std::string& relative);

// An id written as a text or a whole number, as text; empty for anything else.
std::string IdText(const nlohmann::json& value);

}  // namespace server
