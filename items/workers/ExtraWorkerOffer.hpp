#pragma once
// What the buy-extra-worker window shows: which panel (first hire, the running hire's countdown,
// or the discounted rehire once the hire has ended and its work is done) and the price texts made
// from the title data's price placeholders ("$1.99"). Prices are read into whole cents, so no
// binary fraction shows up in the text; a placeholder that is not a price is refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Game::Workers {

class IWorkerService;

struct PriceData {
    std::int64_t Cents = 0;
    std::string Currency = "$";
    std::string CurrencyCode = "USD";
    double Price() const { return static_cast<double>(Cents) / 100.0; }
};

enum class ExtraWorkerPanel { FirstHire, HasHired, Rehire };

// Every "$" removed, the rest read as a decimal with a point and optional thousands commas
// ("1,234.5"); none when it is not such a number (nothing else, at most two decimals).
std::optional<PriceData> ParsePriceText(std::string_view text);
// The full price: the amount with "," as the decimal separator, a space and the currency ("1,99 $").
std::string FullPriceText(const PriceData& price);
// The rehire's price: the whole amount, then its cents in two digits raised, and the currency
// (on its own line when it is longer than one character).
std::string DiscountPriceText(const PriceData& price);
ExtraWorkerPanel ChooseExtraWorkerPanel(const IWorkerService& workers);

}  // namespace Game::Workers
