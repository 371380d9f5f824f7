// The extra worker's price placeholders from the title data: any text is read into whole cents or
// refused, and a read price always formats.
#include "items/workers/ExtraWorkerOffer.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto price = Game::Workers::ParsePriceText(text);
    if (!price) return 0;
    if (price->Cents < 0) __builtin_trap();
    if (Game::Workers::DiscountPriceText(*price).empty() || Game::Workers::FullPriceText(*price).empty()) __builtin_trap();
    return 0;
}
