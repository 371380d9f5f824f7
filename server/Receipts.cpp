#include "server/Receipts.hpp"

#include "server/Util.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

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
    message.append(productId).append("\n").append(transactionId).append("\n").append(playerId);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
             message.size(), digest, &length) == nullptr)
        throw std::runtime_error("HMAC-SHA256 failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 15]);
    }
    return hex;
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
    const std::string expected = ReceiptSignature(key, *product, *transaction, playerId);
    if (signature->size() != expected.size() || CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0)
        return refuse("the receipt's signature does not match");
    return CheckedReceipt{std::move(*product), std::move(*transaction)};
}

}  // namespace server
