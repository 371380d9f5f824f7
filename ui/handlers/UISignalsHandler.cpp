/*
 * Turns signals from the bus into window operations or into a highlight on the field. Initialize
 * makes the connections, the handlers start their window work as tasks in the shared scope, and
 * Dispose drops first the connections and then the scope. The quit request is itself a signal, so
 * it leaves through the bus and comes back to ShowWindow.
 */
#include "ui/handlers/UISignalsHandler.hpp"

#include <stdexcept>

#include "app/signals/AppSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "ui/manager/IUiManager.hpp"

#include <memory>
#include <utility>

namespace UI {

using ::Core::Ui::Manager::LayerType;

UISignalsHandler::UISignalsHandler(::Core::Ui::Manager::IUiManager& uiManager, engine::SignalBus& signalBus,
                                   const ConfigsData::ConfigurationProvider& configurations,
                                   const Game::Map::IItemsModelsCollection& itemsModelsCollection,
                                   const Models::TutorialDataModel& tutorialData)
    : _uiManager(uiManager),
      _signalBus(signalBus),
      _configurations(configurations),
      _itemsModelsCollection(itemsModelsCollection),
      _tutorialData(tutorialData) {}

UISignalsHandler::~UISignalsHandler() { Dispose(); }

void UISignalsHandler::Initialize() {
    // A filled list means the handlers are connected already; connecting again would run each of
    // them twice per signal. Dispose empties the list, so a later Initialize connects anew.
    if (!connections_.empty()) return;
    connections_.push_back(_signalBus.Connect<Signals::UI::ShowWindowSignal>(
        [this](const Signals::UI::ShowWindowSignal& signal) { ShowWindow(signal); }));
    connections_.push_back(_signalBus.Connect<Signals::UI::NotEnoughEnergySignal>([this] { OnNotEnoughEnergy(); }));
    connections_.push_back(_signalBus.Connect<Signals::UI::NotEnoughCurrencySignal>(
        [this](const Signals::UI::NotEnoughCurrencySignal& signal) { OnNotEnoughCurrency(signal); }));
    connections_.push_back(_signalBus.Connect<Signals::ExitButtonPressSignal>([this] { OnExitButtonPressSignal(); }));
}

void UISignalsHandler::Dispose() {
    // The connections go first, so that no signal can start another task once the scope is
    // disposed of.
    connections_.clear();
    scope_.Dispose();
}

void UISignalsHandler::ShowWindow(const Signals::UI::ShowWindowSignal& signal) {
    // Only a std::invalid_argument thrown while the operation is being started is caught here. Any
    // other exception type thrown at that point passes on to the caller.
    try {
        engine::Task<void> open = signal.OpenImmediate
                                      ? _uiManager.OpenImmediate(signal.WindowType, signal.LayerType, signal.WindowModel)
                                      : _uiManager.Open(signal.WindowType, signal.LayerType, signal.WindowModel);
        scope_.Spawn(std::move(open));
    } catch (const std::invalid_argument& refused) {
        // The manager logged the refusal (a request without a layer); the signal's sender goes on.
        (void)refused;
    }
}

bool UISignalsHandler::HighlightFirstItem(const std::string& minSearchableItemId) {
    // OnNotEnoughCurrency passes an empty id when there is no item types configuration. It ends
    // here without a search, and the false result sends the caller on to the shop.
    if (minSearchableItemId.empty()) return false;
    std::vector<std::string> found;
    _itemsModelsCollection.FindItemsOrProgression(minSearchableItemId, found, false, 1);
    if (found.empty()) return false;
    Signals::Quests::HighlightMapItemSignal highlight;
    highlight.ItemRuntimeId = found.front();
    _signalBus.Fire(highlight);
    return true;
}

void UISignalsHandler::OpenShop(Shop::ShopTab tab) {
    scope_.Spawn(_uiManager.Open(Shop::ShopWindowType(), LayerType::Window, std::make_shared<Shop::ShopWindowModel>(tab)));
}

void UISignalsHandler::OnNotEnoughEnergy() {
    const auto itemTypes = _configurations.GetConfiguration<ConfigsData::ItemTypesConfig>();
    if (itemTypes && HighlightFirstItem(itemTypes->MinSearchableEnergyItemId)) return;
    // The tutorial step holds back the shop only; the highlight above has been tried by then. With
    // no item found and the step incomplete, the signal has no visible effect.
    if (!_tutorialData.IsHardTutorialStepComplete(Models::TutorialDataModel::HardTutorialType::EnergyBonus)) return;
    OpenShop(Shop::ShopTab::Energy);
}

void UISignalsHandler::OnNotEnoughCurrency(const Signals::UI::NotEnoughCurrencySignal& signal) {
    const auto itemTypes = _configurations.GetConfiguration<ConfigsData::ItemTypesConfig>();
    const std::string none;
    switch (signal.CurrencyType) {
        case ::Models::CurrencyType::Hard:
            ShowNotEnoughCurrency(itemTypes ? itemTypes->MinSearchableHardCurrencyItemId : none,
                                  Shop::ShopTab::HardCurrency);
            break;
        case ::Models::CurrencyType::Soft:
            ShowNotEnoughCurrency(itemTypes ? itemTypes->MinSearchableSoftCurrencyItemId : none,
                                  Shop::ShopTab::SoftCurrency);
            break;
        default:
            break;
    }
}

void UISignalsHandler::ShowNotEnoughCurrency(const std::string& minSearchableItemId, Shop::ShopTab shopTabToOpen) {
    if (HighlightFirstItem(minSearchableItemId)) return;
    OpenShop(shopTabToOpen);
}

void UISignalsHandler::OnExitButtonPressSignal() { scope_.Spawn(BackKeyRoutine()); }

engine::Task<void> UISignalsHandler::BackKeyRoutine() {
    // Each close task is kept in a local, so it lives in the coroutine's frame until its await is
    // over. With one popup over one window, the first press closes the popup and returns, the
    // second finds no popup and closes the window, and the third finds neither and asks to quit.
    engine::Task<bool> closePopup = _uiManager.CloseTop(LayerType::Popup);
    const bool popupClosed = co_await closePopup;
    if (popupClosed) co_return;
    engine::Task<bool> closeWindow = _uiManager.CloseTop(LayerType::Window);
    const bool windowClosed = co_await closeWindow;
    if (windowClosed) co_return;
    Signals::UI::ShowWindowSignal quit;
    quit.WindowType = UI::Windows::QuitGameWindowType();
    quit.LayerType = LayerType::Window;
    quit.WindowModel = std::make_shared<UI::Windows::QuitGameWindowModel>();
    quit.OpenImmediate = false;
    // Sent as a signal rather than by a direct call, so it takes the same path through ShowWindow
    // as a request from any other sender.
    _signalBus.Fire(quit);
}

}  // namespace UI
