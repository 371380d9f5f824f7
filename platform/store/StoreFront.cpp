#include "platform/store/StoreFront.hpp"

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "server/Receipts.hpp"
#include "server/Util.hpp"

namespace platform::store {

LocalStoreFront::LocalStoreFront(std::string receiptKey, std::function<std::string()> playerId, engine::FrameLoop& loop)
    : key_(std::move(receiptKey)), playerId_(std::move(playerId)), loop_(loop) {
    listener_ = loop_.Add(engine::FramePhase::Update, [this](const engine::FrameTime&) {
        auto reports = std::move(pending_);
        pending_.clear();
        for (auto& report : reports) report();
    });
}

LocalStoreFront::~LocalStoreFront() { loop_.Remove(listener_); }

void LocalStoreFront::Buy(const std::string& productId, Done done) {
    std::optional<std::string> receipt;
    if (cancelNext_ > 0) {
        --cancelNext_;
        engine::log::Info("Local store front: the purchase of {} was cancelled", productId);
    } else {
        try {
            receipt = server::MakeReceipt(key_, productId, server::RandomHex(16), playerId_ ? playerId_() : std::string());
            ++sold_;
            engine::log::Info("Local store front: sold {}", productId);
        } catch (const std::exception& e) {
            engine::log::Error("Local store front: {} could not be sold: {}", productId, e.what());
        }
    }
    auto report = [done = std::move(done), receipt = std::move(receipt)] {
        if (done) done(receipt);
    };
    pending_.push_back(std::move(report));
}

}  // namespace platform::store
