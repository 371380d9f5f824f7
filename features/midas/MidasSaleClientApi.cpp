/*
 * Sends the sale request and turns the backend's reply into one of three callbacks: success, fail
 * or dropped. The reply is parsed into SaleAnswer, whose Readable flag decides between the first
 * two.
 */
#include "features/midas/MidasSaleClientApi.hpp"

#include <limits>

namespace Game::MidasTouch {
namespace {

struct SaleAnswer : ::ClientApi::BackendResponse {
    std::map<std::string, int> Added;
    bool Readable = false;
};

// Readable is set last, so an early return leaves it false even when some amounts were already
// stored. An empty "added" object is readable and gives an empty map.
void from_json(const nlohmann::json& answer, SaleAnswer& response) {
    const auto added = answer.find("added");
    if (added == answer.end() || !added->is_object()) return;
    for (const auto& [code, amount] : added->items()) {
        // Rejects the whole answer over one bad amount: 1.5, -3 and 3000000000 fail, as the result
        // must be a non-negative int.
        if (!amount.is_number_integer() || amount.get<std::int64_t>() < 0 ||
            amount.get<std::int64_t>() > std::numeric_limits<int>::max())
            return;
        response.Added[code] = amount.get<int>();
    }
    response.Readable = true;
}

}  // namespace

void MidasSaleClientApi::SellMidasItems(const std::vector<std::string>& runtimeIds,
                                        std::function<void(const std::map<std::string, int>& added)> success,
                                        std::function<void(const std::string& message)> fail, std::function<void()> dropped) {
    nlohmann::json args = {{"items", runtimeIds}};
    CallFunction<SaleAnswer>(
        "Sell Midas items", MakeRequest("sellMidasItems", std::move(args)),
        [success, fail](SaleAnswer& answer) {
            if (!answer.Readable) {
                if (fail) fail("the answer holds no readable \"added\"");
                return;
            }
            if (success) success(answer.Added);
        },
        [fail](const ::ClientApi::RequestError& error) {
            // The error's name stands in when it carries no message.
            if (fail) fail(error.Message.empty() ? error.Name : error.Message);
        },
        [dropped] {
            if (dropped) dropped();
        });
}

}  // namespace Game::MidasTouch
