/*
 * Sells products locally and keeps each sale in a list, mirrored to a file, until Finish removes
 * it by its receipt. The constructor reloads that list and registers a listener on the frame loop.
 * Buy settles the outcome at once but only queues the report, which the listener delivers in the
 * Update phase of a frame. The loop is held by reference and must outlive the store front.
 */
#include "platform/store/StoreFront.hpp"

#include "engine/assets/SharedFiles.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "server/Receipts.hpp"
#include "server/Util.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <system_error>

namespace platform::store {

namespace {
constexpr std::size_t kMaxFileBytes = 1u << 20;
constexpr std::size_t kMaxTransactions = 1000;
constexpr std::size_t kMaxTextLength = 8192;
}  // namespace

// All or nothing: one entry with a missing, empty or overlong text rejects the whole list. An
// empty list is valid and gives an empty vector, which the caller can tell from none.
std::optional<std::vector<StoreTransaction>> LocalStoreFront::Parse(std::string_view text) {
    if (text.size() > kMaxFileBytes) return std::nullopt;
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    const auto list = document.find("unfinished");
    if (list == document.end() || !list->is_array() || list->size() > kMaxTransactions) return std::nullopt;
    std::vector<StoreTransaction> transactions;
    for (const auto& entry : *list) {
        if (!entry.is_object()) return std::nullopt;
        const auto product = entry.find("productId");
        const auto receipt = entry.find("receipt");
        if (product == entry.end() || !product->is_string() || receipt == entry.end() || !receipt->is_string())
            return std::nullopt;
        const auto& productText = product->get_ref<const std::string&>();
        const auto& receiptText = receipt->get_ref<const std::string&>();
        if (productText.empty() || receiptText.empty() || productText.size() > kMaxTextLength ||
            receiptText.size() > kMaxTextLength)
            return std::nullopt;
        transactions.push_back({productText, receiptText});
    }
    return transactions;
}

bool LocalStoreFront::Write() const {
    // With no file the sales live in memory only, and that counts as success.
    if (file_.empty()) return true;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& t : unfinished_) list.push_back({{"productId", t.ProductId}, {"receipt", t.Receipt}});
    const std::string error = engine::files::WriteFileDurably(file_, nlohmann::json{{"unfinished", std::move(list)}}.dump());
    if (!error.empty()) {
        engine::log::Error("Local store front: {}", error);
        return false;
    }
    return true;
}

void LocalStoreFront::Finish(const std::string& receipt) {
    const auto before = unfinished_.size();
    unfinished_.erase(std::remove_if(unfinished_.begin(), unfinished_.end(),
                                     [&](const StoreTransaction& t) { return t.Receipt == receipt; }),
                      unfinished_.end());
    // A receipt that matches nothing, such as one finished before, leaves the file untouched.
    if (unfinished_.size() != before) Write();
}

LocalStoreFront::LocalStoreFront(std::string receiptKey, std::function<std::string()> playerId, engine::FrameLoop& loop,
                                 std::filesystem::path file)
    : key_(std::move(receiptKey)), playerId_(std::move(playerId)), loop_(loop), file_(std::move(file)) {
    if (!file_.empty()) {
        engine::files::ReadFailure failure{};
        if (auto text = engine::files::ReadRegularFile(file_, &failure)) {
            if (auto transactions = Parse(*text)) {
                unfinished_ = std::move(*transactions);
                if (!unfinished_.empty())
                    engine::log::Info("Local store front: {} unfinished sales are offered again", unfinished_.size());
            } else {
                // Moving the file away keeps its content for inspection; otherwise the next Write
                // would replace it.
                std::error_code ec;
                std::filesystem::rename(file_, std::filesystem::path(file_.string() + ".bad"), ec);
                engine::log::Error("Local store front: {} is not a list of sales; set aside", file_.string());
            }
        } else if (failure != engine::files::ReadFailure::Absent) {
            engine::log::Error("Local store front: cannot read {}", file_.string());
        }
    }
    listener_ = loop_.Add(engine::FramePhase::Update, [this](const engine::FrameTime&) {
        // The queue is moved out before the reports run, because a report may call Buy again and
        // add to pending_ during the loop. Such a new report waits for a later frame.
        auto reports = std::move(pending_);
        pending_.clear();
        for (auto& report : reports) report();
    });
}

// The listener captures this, so it must be gone before the object is. Reports still queued are
// dropped without being called.
LocalStoreFront::~LocalStoreFront() { loop_.Remove(listener_); }

void LocalStoreFront::Buy(const std::string& productId, Done done) {
    std::optional<std::string> receipt;
    // Each cancellation is used up by one purchase: after CancelNext(2), the first two calls
    // report no receipt and the third sells.
    if (cancelNext_ > 0) {
        --cancelNext_;
        engine::log::Info("Local store front: the purchase of {} was cancelled", productId);
    } else {
        try {
            // Finish tells sales apart by receipt alone, so a fresh random value goes into each
            // one. Without a playerId function the player is given as an empty text. If this
            // throws, the receipt stays unset and the purchase is reported as failed.
            receipt = server::MakeReceipt(key_, productId, server::RandomHex(16), playerId_ ? playerId_() : std::string());
            // Kept until the game finishes it: a sale is never lost between the store and the game.
            unfinished_.push_back({productId, *receipt});
            Write();
            ++sold_;
            engine::log::Info("Local store front: sold {}", productId);
        } catch (const std::exception& e) {
            engine::log::Error("Local store front: {} could not be sold: {}", productId, e.what());
        }
    }
    // Sold, cancelled and failed purchases all come through here, so the caller gets its answer in
    // each case. The callback and receipt are moved into the report because it runs after Buy has
    // returned; an empty callback is skipped.
    auto report = [done = std::move(done), receipt = std::move(receipt)] {
        if (done) done(receipt);
    };
    pending_.push_back(std::move(report));
}

}  // namespace platform::store
