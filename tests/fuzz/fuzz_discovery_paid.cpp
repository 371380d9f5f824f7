// A collection's answer as the game reads what the backend paid for each gift: any bytes give
// amounts that are whole and between 1 and 10^9, never a crash, and an id the answer does not
// name is paid nothing.
#include "backend/discoveries/DiscoveriesClientApi.hpp"
#include "engine/core/Log.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
    if (answer.is_discarded()) return 0;
    const engine::log::LogCapture quiet;
    std::vector<std::string> ids{"a", "60002"};
    const bool listed = answer.is_object() && answer.contains("paid") && answer["paid"].is_object();
    if (listed)
        for (const auto& entry : answer["paid"].items()) ids.push_back(entry.key());
    for (const auto& id : ids) {
        const auto paid = ClientApi::DiscoveriesClientApi::PaidOf(answer, id);
        if (!paid.empty() && (!listed || !answer["paid"].contains(id))) __builtin_trap();
        for (const auto& [code, amount] : paid)
            if (amount < 1 || amount > 1'000'000'000) __builtin_trap();
    }
    return 0;
}
