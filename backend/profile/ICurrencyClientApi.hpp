#pragma once
// The currency reports of the wallet and energy models, as the models see them. Codes on the
// wire: "SC" soft, "HC" hard, "LC" location, "EN" energy.
//
// A report is sent and forgotten by the caller, except for what it asks to hear back through
// CurrencyReportCallbacks: Held runs when the amount did not reach the backend (a transport
// failure, or the queue dropped the request), so the caller keeps the amount and sends it again
// later; Refused runs when the backend answered with an error (the amount is not to be resent);
// Delivered runs when the backend took it. Only an answer carrying an "error" member is a
// refusal: a transport failure of any kind, an unreadable answer and a script error all hold.
//
// RequestId, when set, is sent as the call's "requestId": a held amount goes out again under the
// id of its first send, so that a report the backend applied before its answer was lost is not
// applied twice.

#include "backend/BackendErrors.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ClientApi {

inline constexpr std::string_view kSoftCurrencyCode = "SC";
inline constexpr std::string_view kHardCurrencyCode = "HC";
inline constexpr std::string_view kLocationCurrencyCode = "LC";
inline constexpr std::string_view kEnergyCode = "EN";

struct CurrencyReportCallbacks {
    std::function<void()> Delivered;
    std::function<void()> Held;
    std::function<void(const RequestError&)> Refused;
    std::string RequestId;  // empty: the request queue makes one
};

class ICurrencyClientApi {
public:
    virtual ~ICurrencyClientApi() = default;
    // "addCurrency" {"currencyId", "amount"}, with the record-an-event flag.
    virtual void AddCurrency(int amount, std::string currencyId, CurrencyReportCallbacks callbacks = {}) = 0;
    // "subtractCurrency"; `amount` is the positive amount to take away.
    virtual void SubtractCurrency(int amount, std::string currencyId, CurrencyReportCallbacks callbacks = {}) = 0;
    // An id to send a report under (and to send it again under); empty lets the queue make one.
    virtual std::string NewRequestId() { return {}; }
    // While the returned token lives, the reports sent are kept on the device together, in one
    // write when it goes (a purchase's price and reward: both or neither survive a crash).
    virtual std::shared_ptr<void> HoldWrites() { return nullptr; }

    void AddSoftCurrency(int amount, CurrencyReportCallbacks c = {}) { AddCurrency(amount, std::string(kSoftCurrencyCode), std::move(c)); }
    void SubtractSoftCurrency(int amount, CurrencyReportCallbacks c = {}) { SubtractCurrency(amount, std::string(kSoftCurrencyCode), std::move(c)); }
    void AddHardCurrency(int amount, CurrencyReportCallbacks c = {}) { AddCurrency(amount, std::string(kHardCurrencyCode), std::move(c)); }
    void SubtractHardCurrency(int amount, CurrencyReportCallbacks c = {}) { SubtractCurrency(amount, std::string(kHardCurrencyCode), std::move(c)); }
    void AddLocationCurrency(int amount, CurrencyReportCallbacks c = {}) { AddCurrency(amount, std::string(kLocationCurrencyCode), std::move(c)); }
    void SubtractLocationCurrency(int amount, CurrencyReportCallbacks c = {}) { SubtractCurrency(amount, std::string(kLocationCurrencyCode), std::move(c)); }
    void AddEnergy(int amount, CurrencyReportCallbacks c = {}) { AddCurrency(amount, std::string(kEnergyCode), std::move(c)); }
    void SubtractEnergy(int amount, CurrencyReportCallbacks c = {}) { SubtractCurrency(amount, std::string(kEnergyCode), std::move(c)); }
};

}  // namespace ClientApi
