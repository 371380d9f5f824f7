#pragma once
// One JSON Lines file in the data folder, kept below a size: a line that would take the file past
// `maxBytes` first moves the file to "<name>.1" (replacing an older one) and starts a new file.
// Each line is flushed when written. Nothing here is sent anywhere. Main thread only.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace platform::analytics {

class JsonLinesFile {
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 1024 * 1024;

    JsonLinesFile(std::filesystem::path file, std::uintmax_t maxBytes = kDefaultMaxBytes);

    // False (one error logged per failure streak) when the line could not be written.
    bool Append(const nlohmann::ordered_json& line);
    const std::filesystem::path& Path() const { return file_; }
    std::size_t LinesWritten() const { return lines_; }

private:
    bool Open();

    std::filesystem::path file_;
    std::uintmax_t maxBytes_;
    std::uintmax_t size_ = 0;
    std::ofstream out_;
    std::size_t lines_ = 0;
    bool failing_ = false;
};

}  // namespace platform::analytics
