/*
 * Resolves a presenter type to a template path and then to the template itself. The constructor
 * fills the name-keyed rows once, while SetPath writes to a separate map keyed by the exact type.
 * GetPath asks the exact map first, then the name rows, and GetPrefab builds on GetPath, so both
 * apply the same precedence. Lookups read both maps afresh and cache nothing, so a path set later
 * affects the next call.
 */
#include "ui/configuration/ViewConfiguration.hpp"

#include "engine/core/Log.hpp"
#include "ui/manager/TypeNames.hpp"

#include <utility>

namespace UI {

// The registry is held by reference and must outlive this object. Keys have to match the class
// name as SimpleTypeName spells it. A renamed presenter misses its row without a compile error and
// shows up as the log line in GetPath.
ViewConfiguration::ViewConfiguration(const engine::TemplateRegistry& templates)
    : templates_(templates),
      _viewPaths{
          {"HudPresenter", "Prefabs/UI/HudView"},
          {"QuestCompleteWindowPresenter", "Prefabs/Windows/QuestCompletedWindow/QuestCompletedWindow"},
          {"DialogsPresenter", "Prefabs/UI/DialogsPopupView"},
          {"CharactersQuestsWindowPresenter", "Prefabs/Windows/CharactersQuests/CharactersQuestsWindow"},
          {"ChestWindowPresenter", "Prefabs/Windows/ChestWindow/ChestWindow"},
          {"MarketChestInfoWindowPresenter", "Prefabs/Windows/MarketChestInfoWindow/MarketChestInfoWindow"},
          {"MarketPackInfoWindowPresenter", "Prefabs/Windows/MarketPackInfoWindow/MarketPackInfoWindow"},
          {"NewCharacterWindowPresenter", "Prefabs/Windows/NewCharacterWindow/NewCharacterWindow"},
          {"NewLevelWindowPresenter", "Prefabs/Windows/NewLevelWindow/NewLevelWindow"},
          {"QuestReceiveWindowPresenter", "Prefabs/Windows/QuestReceiveWindow/QuestReceiveWindow"},
          {"ShopWindowPresenter", "Prefabs/Windows/ShopWindow/ShopWindow"},
          {"TimerSkipWindowPresenter", "Prefabs/Windows/TimerSkipWindow/TimerSkipWindow"},
          {"DiscoveriesWindowPresenter", "Prefabs/Windows/Discoveries/DiscoveriesWindow"},
          {"SettingsWindowPresenter", "Prefabs/Windows/Settings/SettingsWindow"},
          {"MidasTouchRulesWindowPresenter", "Prefabs/Windows/MidasTouch/MidasTouchRulesWindow"},
          {"BonusWheelWindowPresenter", "Prefabs/Windows/EnergyBonusWindow/BonusWheelWindow"},
          {"DailyTasksWindowPresenter", "Prefabs/Windows/DailyTasksWindow/DailyTasksWindow"},
          {"FireflyAdRewardWindowPresenter", "Prefabs/Windows/FireflyAdRewardWindow/FireflyAdRewardWindow"},
          {"QuitGameWindowPresenter", "Prefabs/Windows/QuitGameWindow/QuitGameWindow"},
          {"NoInternetWindowPresenter", "Prefabs/Windows/NoInternetWindow/NoInternetWindow"},
          {"BuyExtraWorkerWindowPresenter", "Prefabs/Windows/BuyExtraWorkerWindow/BuyExtraWorkerWindow"},
          {"NetworkErrorWindowPresenter", "Prefabs/Windows/NetworkErrorWindow/NetworkErrorWindow"},
          {"LanguageWindowPresenter", "Prefabs/Windows/LanguageWindow/LanguageWindow"},
          {"NotificationHintWindowPresenter", "Prefabs/Windows/NotificationHintWindow/NotificationHintWindow"},
          {"AboutWindowPresenter", "Prefabs/Windows/AboutWindow/AboutWindow"},
          {"InGameLoadingWindowPresenter", "Prefabs/Windows/InGameLoadingWindow/InGameLoadingWindow"},
          {"UpdateRequiredWindowPresenter", "Prefabs/Windows/UpdateRequiredWindow/UpdateRequiredWindow"},
          {"SpecialOfferWindowPresenter", "Prefabs/Windows/Offers/SpecialOfferWindow"},
          {"ItemPromoOfferWindowPresenter", "Prefabs/Windows/Offers/ItemPromoOfferWindow"},
      } {}

// Calling this again for the same type replaces the earlier path. The built-in rows stay
// untouched, so Rows() does not show the override.
void ViewConfiguration::SetPath(std::type_index presenterType, std::string path) {
    exactPaths_[presenterType] = std::move(path);
}

std::optional<std::string> ViewConfiguration::GetPath(std::type_index presenterType) const {
    if (const auto exact = exactPaths_.find(presenterType); exact != exactPaths_.end()) return exact->second;
    // The name carries no namespace, so two presenters called HudPresenter in different namespaces
    // both get "Prefabs/UI/HudView". SetPath is the way to tell them apart.
    if (const auto row = _viewPaths.find(::Core::Ui::SimpleTypeName(presenterType)); row != _viewPaths.end()) {
        return row->second;
    }
    // The full name goes into the log because the short one would not tell which namespace the
    // type came from.
    engine::log::Info("Could not found view path for {}.", ::Core::Ui::FullTypeName(presenterType));
    return std::nullopt;
}

engine::ViewTemplatePtr ViewConfiguration::GetPrefab(std::type_index presenterType) const {
    const std::optional<std::string> path = GetPath(presenterType);
    // Without a path the registry is not asked, so the log line from GetPath is the sole report of
    // the miss.
    if (!path) return nullptr;
    return templates_.Find(*path);
}

}  // namespace UI
