#pragma once
// Shared pieces of the economy tests: a signal bus with every signal declared, the game state
// switched by the loading signals, a currency client that records each report, and a hand-set
// server clock.

#include <gtest/gtest.h>

#include "app/infrastructure/GameStateProvider.hpp"
#include "app/installers/SignalInstaller.hpp"
#include "app/signals/Signals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "backend/profile/ICurrencyClientApi.hpp"
#include "engine/signals/SignalBus.hpp"

#include <string>
#include <vector>

namespace economytest {

struct CurrencyReport {
    std::string function;  // "addCurrency" or "subtractCurrency"
    std::string currencyId;
    int amount = 0;
    ClientApi::CurrencyReportCallbacks callbacks;
};

class RecordingCurrencyClient final : public ClientApi::ICurrencyClientApi {
public:
    void AddCurrency(int amount, std::string currencyId, ClientApi::CurrencyReportCallbacks callbacks) override {
        reports.push_back({"addCurrency", std::move(currencyId), amount, std::move(callbacks)});
    }
    void SubtractCurrency(int amount, std::string currencyId, ClientApi::CurrencyReportCallbacks callbacks) override {
        reports.push_back({"subtractCurrency", std::move(currencyId), amount, std::move(callbacks)});
    }
    std::vector<CurrencyReport> reports;
};

class ManualTimeProvider final : public Core::Services::ITimeProvider {
public:
    Core::DateTime CurrentTime() const override { return now; }
    Core::DateTime now = *Core::DateTime::FromParts(2024, 3, 1, 12, 0, 0);
};

// The bus and the game state, with helpers to start and finish a loading run.
class EconomyFixture : public ::testing::Test {
protected:
    EconomyFixture() {
        Installers::DeclareSignals(bus_);
        gameState_.Initialize();
    }
    ~EconomyFixture() override { gameState_.Dispose(); }

    void StartLoading() { bus_.Fire(Signals::LocalData::GameLoadingStartedSignal{}); }
    void FinishLoading() { bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{}); }

    engine::SignalBus bus_;
    Core::GameStateProvider gameState_{bus_};
};

}  // namespace economytest
