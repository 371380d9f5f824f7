// A store receipt as the backend reads it: refused with a reason or accepted, never a crash; only
// a receipt whose signature is the key's for the player is accepted, and a receipt made from an
// accepted one's product and transaction checks out the same.
#include "server/Receipts.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kKey = "fuzz-key";
    constexpr std::string_view kPlayer = "P1";
    std::string why;
    const auto receipt = server::CheckReceipt(kKey, text, kPlayer, &why);
    if (!receipt) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    const std::string again = server::MakeReceipt(kKey, receipt->productId, receipt->transactionId, kPlayer);
    const auto checked = server::CheckReceipt(kKey, again, kPlayer);
    if (!checked || checked->transactionId != receipt->transactionId || checked->productId != receipt->productId)
        __builtin_trap();
    if (server::CheckReceipt(kKey, again, "P2")) __builtin_trap();
    return 0;
}
