/*
 * Signs purchase receipts and checks them again. MakeReceipt and CheckReceipt both take the
 * signature from ReceiptSignature, so a change to the signed text reaches both sides at once and
 * voids receipts signed before it. CheckReceipt goes from cheap tests to costly ones and compares
 * the signature last. No state is kept here: whether a transaction was redeemed before is decided
 * by ReceiptRedemption.
 */
#include "server/Receipts.hpp"

#include "server/Util.hpp"

#include <stdexcept>

namespace server {
namespace {

// Product and transaction ids: 1 to 64 of [A-Za-z0-9_-] (so neither can hold the separator).
bool IsTransactionId(std::string_view id) {
    if (id.empty() || id.size() > kMaxTransactionIdLength) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// HMAC-SHA256 (RFC 2104) as lower-case hex.
std::string HmacSha256Hex(std::string_view key, std::string_view message) {
    constexpr std::size_t kBlock = 64;
    // A key of more than 64 bytes is replaced by its hash, and one of exactly 64 is used as it is.
    // The resize then pads shorter keys with zero bytes to the full block.
    std::string block = key.size() > kBlock ? Sha256(key) : std::string(key);
    block.resize(kBlock, '\0');
    std::string inner(kBlock, '\0'), outer(kBlock, '\0');
    for (std::size_t i = 0; i < kBlock; ++i) {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    inner.append(message);
    outer.append(Sha256(inner));
    return Sha256Hex(outer);
}

// Compares without stopping at the first difference.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Equal bytes add 0 and a bit once set stays set, so the loop runs to the end wherever the
    // texts differ.
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// A member that is not a string counts as missing, so a numeric "transactionId" is refused as
// lacking.
std::optional<std::string> Member(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::string ReceiptSignature(std::string_view key, std::string_view productId, std::string_view transactionId,
                             std::string_view playerId) {
    std::string message;
    message.reserve(productId.size() + transactionId.size() + playerId.size() + 2);
    // Both callers check the ids first, so neither id holds a newline and the parts cannot shift:
    // "ab" with "c" signs another text than "a" with "bc".
    message.append(productId).append("\n").append(transactionId).append("\n").append(playerId);
    return HmacSha256Hex(key, message);
}

std::string MakeReceipt(std::string_view key, std::string_view productId, std::string_view transactionId,
                        std::string_view playerId) {
    if (key.empty()) throw std::invalid_argument("a receipt needs a key");
    if (!IsTransactionId(transactionId)) throw std::invalid_argument("a receipt needs a transaction id");
    if (!IsTransactionId(productId)) throw std::invalid_argument("a receipt needs a product id");
    return nlohmann::json{{"productId", std::string(productId)},
                          {"transactionId", std::string(transactionId)},
                          {"signature", ReceiptSignature(key, productId, transactionId, playerId)}}
        .dump();
}

std::optional<CheckedReceipt> CheckReceipt(std::string_view key, std::string_view text, std::string_view playerId,
                                           std::string* why) {
    auto refuse = [why](const char* reason) -> std::optional<CheckedReceipt> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // HMAC accepts an empty key and would still give a signature, so a missing key has to be
    // refused before one is computed.
    if (key.empty()) return refuse("the backend has no receipt key");
    if (text.size() > kMaxReceiptBytes) return refuse("the receipt is too long");
    auto value = ParseJsonBounded(text, 4);
    if (!value || !value->is_object()) return refuse("the receipt is not a JSON object");
    auto product = Member(*value, "productId");
    auto transaction = Member(*value, "transactionId");
    auto signature = Member(*value, "signature");
    if (!product || !transaction || !signature) return refuse("the receipt lacks a member");
    if (!IsTransactionId(*transaction)) return refuse("the receipt's transaction id is malformed");
    if (!IsTransactionId(*product)) return refuse("the receipt's product id is malformed");
    // The player id comes from the caller, not from the receipt text, so another player's receipt
    // yields a different signature here.
    const std::string expected = ReceiptSignature(key, *product, *transaction, playerId);
    if (!SameText(*signature, expected))
        return refuse("the receipt's signature does not match");
    return CheckedReceipt{std::move(*product), std::move(*transaction)};
}

}  // namespace server
