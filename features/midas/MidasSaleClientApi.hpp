#pragma once
// The Midas Touch sale's backend client: "sellMidasItems" {"items": [runtime ids]}, answered with
// {"added": {currency code: amount}, "balances": {...}}. An answer without a readable "added"
// is a failure.

#include "backend/ClientApi.hpp"
#include "features/midas/MidasTouch.hpp"

namespace Game::MidasTouch {

class MidasSaleClientApi final : public ::ClientApi::ClientApi, public IMidasSaleBackend {
public:
    using ::ClientApi::ClientApi::ClientApi;

    void SellMidasItems(const std::vector<std::string>& runtimeIds,
                        std::function<void(const std::map<std::string, int>& added)> success,
                        std::function<void(const std::string& message)> fail, std::function<void()> dropped) override;
};

}  // namespace Game::MidasTouch
