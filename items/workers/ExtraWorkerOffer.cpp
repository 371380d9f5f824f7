/*
 * Reads a price placeholder into whole cents, writes those cents out again as the full or the
 * discounted price text, and picks the window's panel from the worker service's answers. Nothing
 * here keeps state between calls.
 */
#include "items/workers/ExtraWorkerOffer.hpp"

#include "app/time/PriceFormat.hpp"
#include "items/workers/WorkerService.hpp"

#include <cctype>
#include <fmt/format.h>

namespace Game::Workers {

// "$1,234.5" gives whole 1234 and cents 5, scaled to 50, so Cents is 123450. A comma or a second
// point after the decimal point, a minus sign or a space inside the number fails the digit check
// and gives none.
std::optional<PriceData> ParsePriceText(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != '$') digits.push_back(c);
    // Trim spaces around the number.
    const auto first = digits.find_first_not_of(' ');
    const auto last = digits.find_last_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    digits = digits.substr(first, last - first + 1);
    std::int64_t whole = 0;
    int decimals = -1;
    std::int64_t cents = 0;
    bool any = false;
    for (char c : digits) {
        if (c == ',' && decimals < 0) continue;  // thousands separator
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
        any = true;
        if (decimals < 0) {
            // Checked before the multiplication, so neither this step nor the later whole * 100
            // can overflow 64 bits.
            if (whole > 1'000'000'000'000LL) return std::nullopt;
            whole = whole * 10 + (c - '0');
        } else {
            if (++decimals > 2) return std::nullopt;
            cents = cents * 10 + (c - '0');
        }
    }
    if (!any) return std::nullopt;
    // A single decimal means tenths: ".5" is 50 cents, not 5.
    if (decimals == 1) cents *= 10;
    PriceData price;
    price.Cents = whole * 100 + cents;
    return price;
}

std::string FullPriceText(const PriceData& price) {
    return Core::Helpers::PriceFormatHelper::PriceFormat(price.Price()) + " " + price.Currency;
}

std::string DiscountPriceText(const PriceData& price) {
    const std::int64_t whole = price.Cents / 100;
    const std::string cents = fmt::format("{:02}", price.Cents % 100);
    if (price.Currency.size() == 1) {
        return fmt::format("{0}<sup><u><size=120%>{1} {2}</size></u></sup>", whole, cents, price.Currency);
    }
    return fmt::format("{0}<sup><u><size=120%>{1}</size></u></sup><size=50%>\n{2}</size>", whole, cents, price.Currency);
}

// The order matters: a player who never hired may also be able to hire, and must get the
// first-hire panel. HasHired also covers a hire that has ended while its work still runs.
ExtraWorkerPanel ChooseExtraWorkerPanel(const IWorkerService& workers) {
    if (!workers.HasHiredExtraWorker()) return ExtraWorkerPanel::FirstHire;
    if (workers.CanHireExtraWorker()) return ExtraWorkerPanel::Rehire;
    return ExtraWorkerPanel::HasHired;
}

}  // namespace Game::Workers
