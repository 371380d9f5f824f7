// The extra worker's price texts from the title data's placeholders, and the panel the window
// chooses from the worker state.

#include "items/workers/ExtraWorkerOffer.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Game::Workers;

TEST(ExtraWorkerOffer, PlaceholdersAreReadIntoWholeCentsOrRefused) {
    const struct {
        const char* text;
        std::optional<std::int64_t> cents;
    } cases[] = {
        {"$1.99", 199}, {"$0.29", 29}, {"$0.05", 5}, {"$1,234.5", 123450}, {"$3", 300}, {" $2.00 ", 200},
        {"", std::nullopt}, {"$", std::nullopt}, {"$1.999", std::nullopt}, {"1.2.3", std::nullopt},
        {"$-1", std::nullopt}, {"free", std::nullopt}, {"$1e3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto price = ParsePriceText(c.text);
        ASSERT_EQ(price.has_value(), c.cents.has_value());
        if (price) EXPECT_EQ(price->Cents, *c.cents);
    }
}

TEST(ExtraWorkerOffer, TheDiscountShowsItsCentsInTwoDigitsAndALongCurrencyOnItsOwnLine) {
    PriceData price = *ParsePriceText("$1.99");
    EXPECT_EQ(DiscountPriceText(price), "1<sup><u><size=120%>99 $</size></u></sup>");
    price = *ParsePriceText("$0.05");
    EXPECT_EQ(DiscountPriceText(price), "0<sup><u><size=120%>05 $</size></u></sup>");
    price.Currency = "EUR";
    EXPECT_EQ(DiscountPriceText(price), "0<sup><u><size=120%>05</size></u></sup><size=50%>\nEUR</size>");
    EXPECT_EQ(FullPriceText(*ParsePriceText("$1.99")), "1,99 $");
}

}  // namespace
