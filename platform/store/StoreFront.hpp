#pragma once
// The store front that sells real-money products. A purchase ends with a receipt that the game
// hands to the backend, which redeems it (the game never grants a product on the store front's
// word), or with nothing when the player cancelled or the store refused.
//
// LocalStoreFront is the local stand-in of a platform store, for test runs and demos: it "sells"
// every product at once and signs its receipts with the receipt key the local backend was given.
// It exists only when a run asks for it (the test-store option); otherwise the game has no store
// front and every real-money purchase fails.
//
// Like a platform store, it keeps every sale unfinished until the game says it delivered it
// (Finish), across runs: a sale is written to its file ("store-front.json" in the data folder,
// replaced whole through a flushed temporary file) before it is reported, and Unfinished() offers
// it again at every start until it is finished. A file that cannot be read is logged and set
// aside (".bad"); the store then starts with no unfinished sale.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class FrameLoop;
}

namespace platform::store {

struct StoreTransaction {
    std::string ProductId;
    std::string Receipt;
};

class IStoreFront {
public:
    using Done = std::function<void(std::optional<std::string> receipt)>;
    virtual ~IStoreFront() = default;
    // One report per call, never inside the call.
    virtual void Buy(const std::string& productId, Done done) = 0;
    // Sales not finished yet, oldest first.
    virtual std::vector<StoreTransaction> Unfinished() const { return {}; }
    // The sale with this receipt was delivered (or can never be): it is not offered again.
    virtual void Finish(const std::string& receipt) { (void)receipt; }
};

class LocalStoreFront final : public IStoreFront {
public:
    // Reports arrive on the next frame of `loop`; `playerId` answers the signed-in player.
    // `file` keeps the unfinished sales (empty: in memory only).
    LocalStoreFront(std::string receiptKey, std::function<std::string()> playerId, engine::FrameLoop& loop,
                    std::filesystem::path file = {});
    ~LocalStoreFront() override;
    LocalStoreFront(const LocalStoreFront&) = delete;
    LocalStoreFront& operator=(const LocalStoreFront&) = delete;

    void Buy(const std::string& productId, Done done) override;
    std::vector<StoreTransaction> Unfinished() const override { return unfinished_; }
    void Finish(const std::string& receipt) override;
    // The unfinished sales in `text`, or none when it is not such a file.
    static std::optional<std::vector<StoreTransaction>> Parse(std::string_view text);
    // The next `count` purchases are cancelled by the "player" (for tests).
    void CancelNext(int count = 1) { cancelNext_ += count; }
    int Sold() const { return sold_; }

private:
    std::string key_;
    std::function<std::string()> playerId_;
    engine::FrameLoop& loop_;
    std::uint64_t listener_ = 0;
    std::vector<std::function<void()>> pending_;
    int cancelNext_ = 0;
    int sold_ = 0;
    std::filesystem::path file_;
    std::vector<StoreTransaction> unfinished_;
    bool Write() const;
};

}  // namespace platform::store
