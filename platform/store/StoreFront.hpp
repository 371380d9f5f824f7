#pragma once
// The store front that sells real-money products. A purchase ends with a receipt that the game
// hands to the backend, which redeems it (the game never grants a product on the store front's
// word), or with nothing when the player cancelled or the store refused.
//
// LocalStoreFront is the local stand-in of a platform store, for test runs and demos: it "sells"
// every product at once and signs its receipts with the receipt key the local backend was given.
// It exists only when a run asks for it (the test-store option); otherwise the game has no store
// front and every real-money purchase fails.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class FrameLoop;
}

namespace platform::store {

class IStoreFront {
public:
    using Done = std::function<void(std::optional<std::string> receipt)>;
    virtual ~IStoreFront() = default;
    // One report per call, never inside the call.
    virtual void Buy(const std::string& productId, Done done) = 0;
};

class LocalStoreFront final : public IStoreFront {
public:
    // Reports arrive on the next frame of `loop`; `playerId` answers the signed-in player.
    LocalStoreFront(std::string receiptKey, std::function<std::string()> playerId, engine::FrameLoop& loop);
    ~LocalStoreFront() override;
    LocalStoreFront(const LocalStoreFront&) = delete;
    LocalStoreFront& operator=(const LocalStoreFront&) = delete;

    void Buy(const std::string& productId, Done done) override;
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
};

}  // namespace platform::store
