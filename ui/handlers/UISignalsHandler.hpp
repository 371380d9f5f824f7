#pragma once
// The UI scene's signal handling around the window manager:
//   ShowWindowSignal        -> IUiManager::OpenImmediate or Open, as the signal asks
//   NotEnoughEnergySignal   -> point at the first field item of the searchable energy chain, or
//                              else (once the energy-bonus tutorial is complete) open the shop on
//                              its energy tab
//   NotEnoughCurrencySignal -> the same for soft and hard currency (soft / hard currency tab),
//                              without a tutorial condition; other currencies: nothing
//   ExitButtonPressSignal   -> close the top popup, else the top window, else ask for the quit
//                              window (a ShowWindowSignal on the Window layer)
// The window operations it starts belong to its task scope, which ends with it; a failed one is
// logged there. Back presses are not serialized: each runs its own sequence.

#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "ui/handlers/WindowRequests.hpp"

#include <string>
#include <vector>

namespace engine {
class SignalBus;
}
namespace ConfigsData {
class ConfigurationProvider;
}
namespace Game::Map {
class IItemsModelsCollection;
}
namespace Models {
class TutorialDataModel;
}
namespace Signals::UI {
struct ShowWindowSignal;
struct NotEnoughCurrencySignal;
}  // namespace Signals::UI
namespace Core::Ui::Manager {
class IUiManager;
}

namespace UI {

class UISignalsHandler final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    UISignalsHandler(::Core::Ui::Manager::IUiManager& uiManager, engine::SignalBus& signalBus,
                     const ConfigsData::ConfigurationProvider& configurations,
                     const Game::Map::IItemsModelsCollection& itemsModelsCollection,
                     const Models::TutorialDataModel& tutorialData);
    ~UISignalsHandler() override;

    void Initialize() override;
    void Dispose() override;

    void ShowWindow(const Signals::UI::ShowWindowSignal& signal);
    void OnNotEnoughEnergy();
    void OnNotEnoughCurrency(const Signals::UI::NotEnoughCurrencySignal& signal);
    void OnExitButtonPressSignal();

private:
    // Points at the first item of the chain from `minSearchableItemId` up; false when none.
    bool HighlightFirstItem(const std::string& minSearchableItemId);
    void ShowNotEnoughCurrency(const std::string& minSearchableItemId, Shop::ShopTab shopTabToOpen);
    void OpenShop(Shop::ShopTab tab);
    engine::Task<void> BackKeyRoutine();

    ::Core::Ui::Manager::IUiManager& _uiManager;
    engine::SignalBus& _signalBus;
    const ConfigsData::ConfigurationProvider& _configurations;
    const Game::Map::IItemsModelsCollection& _itemsModelsCollection;
    const Models::TutorialDataModel& _tutorialData;

    std::vector<engine::ScopedConnection> connections_;
    engine::TaskScope scope_{"UISignalsHandler"};
};

}  // namespace UI
