/*
 * Adds an offset read from a small text file to the system time. Each reading passes from the
 * bounded file read through the parser into a shared state, which keeps the last good offset for
 * the times the file fails. The constructor insists on a valid file, so that fallback exists from
 * the first reading on.
 */
#include "server/OffsetClock.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>

#include "server/Log.hpp"

namespace server {

namespace {

constexpr double kMaxOffsetSeconds = 100.0 * 366 * 24 * 3600;
constexpr std::size_t kMaxFileBytes = 64;

// The file's bytes; none when it cannot be read or is longer than any offset.
std::optional<std::string> ReadOffsetFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte more than the limit is asked for, so a file that is too long shows up as 65 bytes
    // read.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short file sets the end and fail bits, which is normal here; only a real read error sets
    // the bad bit.
    if (in.bad()) return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::chrono::milliseconds> ParseClockOffset(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    double seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The number must use up the whole trimmed text: "1.5\n" gives 1500 ms, "1.5 s" gives none.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // "nan" and "inf" parse as numbers, and a NaN would pass the range comparison, hence the
    // separate finite test.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxOffsetSeconds) return std::nullopt;
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

// Held by shared pointer, so copies of a clock share one offset and one logged flag, and the const
// call can update them.
struct OffsetClock::State {
    std::mutex mutex;
    std::chrono::milliseconds offset{0};
    bool unreadable = false;  // the last reading found no offset (already logged)
};

OffsetClock::OffsetClock(std::filesystem::path file) : file_(std::move(file)), state_(std::make_shared<State>()) {
    const auto text = ReadOffsetFile(file_);
    const auto offset = text ? ParseClockOffset(*text) : std::nullopt;
    if (!offset) {
        throw std::runtime_error("Backend: the clock offset file " + file_.string() +
                                 " cannot be read or holds no finite number of seconds");
    }
    state_->offset = *offset;
    log::Info("Backend: the clock runs {} s off the system clock (from {})", static_cast<double>(offset->count()) / 1000.0,
              file_.string());
}

TimePoint OffsetClock::operator()() const {
    const auto text = ReadOffsetFile(file_);
    const auto offset = text ? ParseClockOffset(*text) : std::nullopt;
    std::lock_guard lock(state_->mutex);
    if (!offset) {
        if (!state_->unreadable) {
            log::Error("Backend: the clock offset file {} cannot be read or holds no finite number of seconds; the clock keeps its offset of {} s",
                       file_.string(), static_cast<double>(state_->offset.count()) / 1000.0);
        }
        state_->unreadable = true;
    } else {
        if (*offset != state_->offset) {
            log::Info("Backend: the clock runs {} s off the system clock", static_cast<double>(offset->count()) / 1000.0);
        }
        state_->offset = *offset;
        state_->unreadable = false;
    }
    return SystemNow() + state_->offset;
}

}  // namespace server
