// The device's files of unanswered reports and of unfinished store sales, as the game reads them
// at its start: refused or read, never a crash; what is read names a request id (a report's
// arguments carry the same one) or a product and a receipt.
#include "backend/ReportJournal.hpp"
#include "platform/store/StoreFront.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto reports = ClientApi::ReportJournal::Parse(text)) {
        for (const auto& report : *reports) {
            if (report.RequestId.empty() || report.Function.empty() || !report.Arguments.is_object()) __builtin_trap();
            if (report.Arguments.at("requestId") != report.RequestId) __builtin_trap();
        }
    }
    if (const auto sales = platform::store::LocalStoreFront::Parse(text)) {
        for (const auto& sale : *sales)
            if (sale.ProductId.empty() || sale.Receipt.empty()) __builtin_trap();
    }
    return 0;
}
