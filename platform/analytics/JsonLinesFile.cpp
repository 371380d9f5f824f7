/*
 * Appends JSON lines to a file that is opened on the first Append and rotated by size; a failed
 * open or write leaves it closed, so the next Append tries again.
 */
#include "platform/analytics/JsonLinesFile.hpp"

#include "engine/core/Log.hpp"

#include <system_error>

namespace platform::analytics {

JsonLinesFile::JsonLinesFile(std::filesystem::path file, std::uintmax_t maxBytes)
    : file_(std::move(file)), maxBytes_(maxBytes == 0 ? kDefaultMaxBytes : maxBytes) {}

bool JsonLinesFile::Open() {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    out_.open(file_, std::ios::binary | std::ios::app);
    if (!out_) return false;
    // Append mode keeps earlier content, so the count starts from the size on disk.
    const auto size = std::filesystem::file_size(file_, ec);
    size_ = ec ? 0 : size;
    return true;
}

bool JsonLinesFile::Append(const nlohmann::ordered_json& line) {
    // Invalid UTF-8 is replaced, as dump would otherwise throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!out_.is_open() && !Open()) {
        if (!failing_) engine::log::Error("JsonLinesFile: cannot open {}", file_.string());
        failing_ = true;
        return false;
    }
    // An empty file takes a line of any length. With a limit of 100, size 90 and a 20-byte line
    // rotate; size 80 does not, as exactly 100 still fits.
    if (size_ > 0 && size_ + text.size() > maxBytes_) {
        out_.close();
        std::error_code ec;
        auto rotated = file_;
        rotated += ".1";
        std::filesystem::rename(file_, rotated, ec);
        if (ec) engine::log::Warning("JsonLinesFile: cannot rotate {}: {}", file_.string(), ec.message());
        if (!Open()) {
            if (!failing_) engine::log::Error("JsonLinesFile: cannot open {}", file_.string());
            failing_ = true;
            return false;
        }
    }
    out_ << text;
    out_.flush();
    if (!out_) {
        if (!failing_) engine::log::Error("JsonLinesFile: cannot write {}", file_.string());
        failing_ = true;
        out_.close();
        return false;
    }
    failing_ = false;
    size_ += text.size();
    ++lines_;
    return true;
}

}  // namespace platform::analytics
