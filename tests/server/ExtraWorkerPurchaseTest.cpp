// "buyExtraWorker": the backend redeems a store receipt once and decides the hire's end; the
// "workers" document the game saves cannot set or move that end.

#include <gtest/gtest.h>

#include "ServerTestSupport.hpp"
#include "server/Receipts.hpp"

namespace servertest {
namespace {

// The fixture gives this key to the backend and signs its receipts with it, so both sides agree
// unless a test changes one of them.
constexpr const char* kKey = "receipt-key-for-tests";
constexpr const char* kProduct = server::kExtraWorkerProductId;

// An empty result means the answer carries no error, so comparing with "" is the check for
// success.
std::string ErrorName(const json& answer) { return answer.contains("error") ? answer["error"].value("error", "") : ""; }

TEST(Receipts, TheSignatureIsTheHmacSha256OfProductTransactionAndPlayer) {
    // Reference values from an independent HMAC-SHA256; the long key is hashed first.
    EXPECT_EQ(server::ReceiptSignature("fuzz-key", "extra_worker", "t1", "P1"),
              "7aa24d4809fc0c97869e332759a4361eb0c9fa93d70a9b6d1c84d97cb9eff816");
    // The key of 100 bytes is longer than the 64-byte block of SHA-256, so it takes the path that
    // a short key, which is only padded, does not reach.
    EXPECT_EQ(server::ReceiptSignature(std::string(100, 'k'), "extra_worker", "t1", "P1"),
              "3b438e8c3d1549370f46a812a9b0714bcfaa721bcb86d0286a88aeca8cde970f");
}

// Runs a backend that knows the receipt key, with one player logged in. The helpers build receipts
// for that player, and the tests move the clock to reach the end of a hire.
class ExtraWorkerPurchaseTest : public BackendFixture {
protected:
    ExtraWorkerPurchaseTest() {
        options_.receiptKey = kKey;
        // The key takes effect through the reopening, and the login comes after it because the
        // ticket and player id must belong to the running backend.
        Reopen(options_);
        playerId_ = LoginOk().playerId;
    }

    // The signature covers the player, so the id from the login has to be known before a receipt
    // is made.
    std::string Receipt(const std::string& transaction, const std::string& product = kProduct) {
        return server::MakeReceipt(kKey, product, transaction, playerId_);
    }
    json Buy(const std::string& receipt, const std::string& requestId = {}) {
        json args = {{"receipt", receipt}};
        // An empty id leaves the member out altogether, so the purchase is sent without a request
        // id.
        if (!requestId.empty()) args["requestId"] = requestId;
        return CallOk("buyExtraWorker", args);
    }
    // Gives null when the workers document has no end date, which is how the tests recognise that
    // nobody was hired.
    json StoredExpiry() { return Profile()["workers"].value("extraWorkerExpirationDate", json()); }
    // Counts from the clock's present time: an end 24 hours away becomes InHours(23) once the
    // clock has moved on by one hour.
    std::string InHours(int hours) { return server::FormatDate(clock_.Now() + std::chrono::hours(hours)); }

    std::string playerId_;
};

TEST_F(ExtraWorkerPurchaseTest, AValidReceiptHiresForTheLifetimeAndIsRedeemedOnce) {
    const json answer = Buy(Receipt("t1"));
    ASSERT_EQ(ErrorName(answer), "") << answer.dump();
    EXPECT_EQ(answer["extraWorkerExpirationDate"], InHours(24));
    EXPECT_EQ(StoredExpiry(), InHours(24));

    // After the hire has ended the same receipt is still spent; a new one hires again.
    clock_.Advance(std::chrono::hours(25));
    LoginOk();  // the session has been idle for longer than its limit
    EXPECT_EQ(ErrorName(Buy(Receipt("t1"))), "AlreadyCollected");
    EXPECT_EQ(ErrorName(Buy(Receipt("t2"))), "");
    // The new hire runs 24 hours from now, 25 hours after the first one began; nothing of the old
    // end is carried over.
    EXPECT_EQ(StoredExpiry(), InHours(24));
}

TEST_F(ExtraWorkerPurchaseTest, ForgedOrForeignReceiptsAreRefusedAndChangeNothing) {
    json forged = json::parse(Receipt("t1"));
    // Has the 64 characters of a genuine signature, so it cannot be refused for its length alone.
    forged["signature"] = std::string(64, 'a');
    json renamed = json::parse(Receipt("t1"));
    renamed["transactionId"] = "t2";  // the signature was for t1
    const struct {
        const char* what;
        std::string receipt;
    } cases[] = {
        {"forged signature", forged.dump()},
        {"transaction changed after signing", renamed.dump()},
        {"another player's receipt", server::MakeReceipt(kKey, kProduct, "t3", "someone-else")},
        {"signed with another key", server::MakeReceipt("other-key", kProduct, "t4", playerId_)},
        {"another product", Receipt("t5", "gems_100")},
        {"not JSON", "not a receipt"},
        {"no signature", json{{"productId", kProduct}, {"transactionId", "t6"}}.dump()},
        {"malformed transaction id", json{{"productId", kProduct}, {"transactionId", "a b"}, {"signature", "00"}}.dump()},
        {"too long", std::string(server::kMaxReceiptBytes + 1, ' ')},
    };
    // Every refusal has the same error name, whichever check fails, so the description is what
    // tells the cases apart.
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorName(Buy(c.receipt)), "InvalidArgument") << c.what;
    }
    // A receipt that is not text, or is absent, is refused in the answer like a bad one and does
    // not fail the call itself.
    EXPECT_EQ(ErrorName(CallOk("buyExtraWorker", {{"receipt", 5}})), "InvalidArgument");
    EXPECT_EQ(ErrorName(CallOk("buyExtraWorker", json::object())), "InvalidArgument");
    EXPECT_TRUE(StoredExpiry().is_null());
    // None of them spent a transaction: the genuine t1 still hires.
    EXPECT_EQ(ErrorName(Buy(Receipt("t1"))), "");
}

TEST_F(ExtraWorkerPurchaseTest, ABackendWithoutAKeyRedeemsNothing) {
    // The receipts are still signed with kKey, so what is refused here is a receipt that was good
    // before the key was taken away.
    options_.receiptKey.clear();
    Reopen(options_);
    LoginOk();
    EXPECT_EQ(ErrorName(Buy(Receipt("t1"))), "InvalidArgument");
    EXPECT_TRUE(StoredExpiry().is_null());
}

TEST_F(ExtraWorkerPurchaseTest, AHireStillRunningRefusesANewPurchaseWithoutSpendingItsReceipt) {
    ASSERT_EQ(ErrorName(Buy(Receipt("t1"))), "");
    clock_.Advance(std::chrono::hours(1));
    // The state is checked without marking t2 as spent, otherwise the last purchase of this test
    // would answer AlreadyCollected.
    EXPECT_EQ(ErrorName(Buy(Receipt("t2"))), "InvalidState");
    EXPECT_EQ(StoredExpiry(), InHours(23));
    // 1 + 23 hours reach the end to the second, so a hire counts as running only while its end
    // lies after the present time.
    clock_.Advance(std::chrono::hours(23));  // exactly at the end: the hire is over
    EXPECT_EQ(ErrorName(Buy(Receipt("t2"))), "");
}

TEST_F(ExtraWorkerPurchaseTest, ARepeatedRequestGetsTheFirstAnswerAndHiresOnce) {
    const json first = Buy(Receipt("t1"), "req-1");
    clock_.Advance(std::chrono::minutes(5));
    // Without the kept answer this would be an error, since t1 is spent and the hire is running.
    // The kept one also still shows the end counted from the first call, not from five minutes
    // later.
    EXPECT_EQ(Buy(Receipt("t1"), "req-1"), first);
    EXPECT_EQ(StoredExpiry(), first["extraWorkerExpirationDate"]);
}

TEST_F(ExtraWorkerPurchaseTest, TheSavedWorkersDocumentCannotSetOrMoveTheHiresEnd) {
    const std::string farFuture = R"({"works":[],"specialWorkers":[],"extraWorkerExpirationDate":"2099-01-01T00:00:00.000Z"})";
    // The write succeeds and only the end date is dropped from it, so a game that sends the member
    // back is not turned away.
    ASSERT_TRUE(Server().UpdateUserData(ticket_, {{"workers", farFuture}}).ok());
    EXPECT_TRUE(StoredExpiry().is_null());

    ASSERT_EQ(ErrorName(Buy(Receipt("t1"))), "");
    ASSERT_TRUE(Server().UpdateUserData(ticket_, {{"workers", farFuture}}).ok());
    EXPECT_EQ(StoredExpiry(), InHours(24));
    // The rest of the document is the game's.
    ASSERT_TRUE(Server()
                    .UpdateUserData(ticket_, {{"workers", R"({"works":[{"ItemRuntimeId":"9","EndDate":"2024-03-01T11:00:00.000Z"}],"specialWorkers":[]})"}})
                    .ok());
    const json workers = Profile()["workers"];
    EXPECT_EQ(workers["works"].size(), 1u);
    // The document just saved has no end date at all, and leaving it out does not clear the
    // running hire either.
    EXPECT_EQ(workers["extraWorkerExpirationDate"], InHours(24));
}

}  // namespace
}  // namespace servertest
