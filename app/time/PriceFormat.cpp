/*
 * Formats prices by rounding decimal digits instead of the binary value. Format turns the amount
 * into its shortest exact-reading text without the sign, and FormatDecimalText rounds and carries
 * within that text and puts the sign back.
 */
#include "app/time/PriceFormat.hpp"

#include "engine/core/Log.hpp"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace Core::Helpers {

namespace {

// `text` is a plain fixed-point number without sign ("1234.5", "0.125", "7").
std::string FormatDecimalText(std::string_view text, bool negative) {
    const std::size_t point = text.find('.');
    std::string integer(text.substr(0, point));
    std::string fraction = point == std::string_view::npos ? std::string() : std::string(text.substr(point + 1));
    // Only the third decimal decides: "0.125" rounds up, while "0.1249" is cut to "0,12".
    const bool roundUp = fraction.size() > 2 && fraction[2] >= '5';
    fraction.resize(2, '0');
    if (integer.empty()) integer.push_back('0');
    if (roundUp) {
        // Integer and fraction are joined so a carry can cross the point: "9.995" gives "999",
        // which turns to "000", gains a leading 1 and splits into "10" and "00".
        std::string digits = integer + fraction;
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
        integer = digits.substr(0, digits.size() - 2);
        fraction = digits.substr(digits.size() - 2);
    }
    // Drops the minus sign when nothing is left after rounding: -0.001 gives "0,00".
    const bool zero = integer.find_first_not_of('0') == std::string::npos && fraction == "00";
    return (negative && !zero ? "-" : "") + integer + "," + fraction;
}

template <typename T>
std::string Format(T price) {
    if (!std::isfinite(price)) {
        engine::log::Error("PriceFormat: the price {} is not a number", price);
        return "0,00";
    }
    // Fixed notation can be long: the largest double has 309 digits before the point.
    char buffer[512];
    // Shortest fixed-point form that reads back as the same value.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(price), std::chars_format::fixed);
    if (error != std::errc()) {
        engine::log::Error("PriceFormat: the price {} cannot be written", price);
        return "0,00";
    }
    return FormatDecimalText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)), std::signbit(price));
}

}  // namespace

std::string PriceFormatHelper::PriceFormat(float price) { return Format(price); }
std::string PriceFormatHelper::PriceFormat(double price) { return Format(price); }

}  // namespace Core::Helpers
