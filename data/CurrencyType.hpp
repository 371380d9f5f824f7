#pragma once
// The currencies. The wallet holds Soft, Hard and Location only; energy is not a currency.

#include <cstdint>

namespace Models {

enum class CurrencyType : std::int32_t {
    None = -1,
    Soft = 0,
    Hard = 1,
    Location = 2,
    Real = 3,
    Ads = 4,
};

}  // namespace Models
