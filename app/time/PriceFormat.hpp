#pragma once
// Money amounts for price labels: exactly two decimals after a "," separator, at least one digit
// before it, no group separators ("4,99", "0,99", "1234,50", "0,00"). Rounding is half away from
// zero on the amount's shortest decimal form, so 0.125 gives "0,13" and 4.99f gives "4,99".
// A value that is not a number is logged and written as "0,00".

#include <string>

namespace Core::Helpers {

class PriceFormatHelper {
public:
    static std::string PriceFormat(float price);
    // The decimal form: amounts read from decimal texts ("pricePlaceholder").
    static std::string PriceFormat(double price);
};

}  // namespace Core::Helpers
