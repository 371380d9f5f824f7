#pragma once
// Purchase receipts of the local store front. A receipt is a JSON object text
//   {"productId":..., "transactionId":..., "signature":...}
// whose signature is the lower-case hex HMAC-SHA256, under the store's receipt key, of
// productId "\n" transactionId "\n" playerId. The player id is signed but not carried: a receipt
// bought by one player is worthless to another, so the backend only has to remember the
// transactions each player has redeemed. The key is a setting shared by the store front and the
// backend (never in a file of the game, never logged); without one, no receipt is valid.

#include <optional>
#include <string>
#include <string_view>

namespace server {

inline constexpr const char* kExtraWorkerProductId = "extra_worker";
inline constexpr std::size_t kMaxTransactionIdLength = 64;
inline constexpr std::size_t kMaxReceiptBytes = 1024;

std::string ReceiptSignature(std::string_view key, std::string_view productId, std::string_view transactionId,
                             std::string_view playerId);

// A signed receipt for `playerId`; throws std::invalid_argument for an empty key, or a product
// or transaction id that is empty, longer than 64 or not [A-Za-z0-9_-].
std::string MakeReceipt(std::string_view key, std::string_view productId, std::string_view transactionId,
                        std::string_view playerId);

struct CheckedReceipt {
    std::string productId;
    std::string transactionId;
};

// The receipt's product and transaction when its text is well formed and its signature is the
// key's for `playerId`; none otherwise, with the reason in `why` (which never holds the key or
// the signature).
std::optional<CheckedReceipt> CheckReceipt(std::string_view key, std::string_view text, std::string_view playerId,
                                           std::string* why = nullptr);

}  // namespace server
