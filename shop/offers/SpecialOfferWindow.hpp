#pragma once
// The special-offer window: one active special offer with its header, description, discount
// badge, the time left, the character's portrait, the rewards (icon and amount each) and a buy
// button with the price. The price is that of the store's offer pack with the offer's id: a pack
// priced in coins or gems is paid from the wallet; a real-money pack goes through the real-money
// purchase step (refused until a receipt check exists); without a pack the offer's placeholder
// price is shown. A purchase is tried only for an offer that is still active, so the price is
// never taken for nothing; on success the offer is accepted (it pays its reward once) and the
// window closes; on failure the buy button comes back. The window keeps its offer marked as shown
// while it is open, and reports shown / accepted / skipped to the offer tracker.

#include "app/time/DateTime.hpp"
#include "data/CurrencyType.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class TemplateRegistry;
class ViewObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine
namespace Services::Wallet {
class IWalletService;
}
namespace Services::Localization {
class ILocalizationService;
}
namespace Services::Rewards {
class IRewardDataProvider;
}
namespace Services::Store {
class IRealMoneyPurchases;
}
namespace Services::Offers {
class ISpecialOffersService;
class ISpecialOffersDataProvider;
}  // namespace Services::Offers
namespace Ads::OfferTracker {
class IOfferTracker;
}
namespace TitleData {
class TitleDataProvider;
}
namespace Core::Services {
class ITimeProvider;
}
namespace Timers {
class TimerFactory;
}
namespace Services::Graphics {
class IGraphicsProvider;
}
namespace UI::Widget {
class UiTimerPresenter;
}

namespace UI::Windows::OfferWindow {

// One reward of an offer: icon, amount, and a badge for the three currencies.
class OfferRewardView : public engine::Component {
public:
    engine::ui::Image* icon = nullptr;
    engine::ui::Text* amountText = nullptr;
    engine::ViewObject* diamondsBadge = nullptr;
    engine::ViewObject* energyBadge = nullptr;
    engine::ViewObject* coinsBadge = nullptr;
};

}  // namespace UI::Windows::OfferWindow

namespace UI::Windows::OfferWindow::SpecialOffer {

class SpecialOfferWindowModel final : public ::Core::Ui::Models::IModel {
public:
    std::string OfferId;
};

class SpecialOfferWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Button* closeButton = nullptr;
    engine::ui::Button* backgroundButton = nullptr;
    engine::ui::Button* buyButton = nullptr;
    engine::ui::Text* headerText = nullptr;
    engine::ui::Text* descriptionText = nullptr;
    engine::ui::Text* priceText = nullptr;
    engine::ui::Text* timerText = nullptr;
    UI::Widget::UiTimerPresenter* timer = nullptr;
    engine::ViewObject* discountObject = nullptr;
    engine::ui::Text* discountText = nullptr;
    engine::ViewObject* spinner = nullptr;
    engine::ViewObject* itemsContainer = nullptr;
    std::vector<std::pair<std::string, engine::ViewObject*>> characterObjects;
    std::vector<OfferRewardView*> rewards;

    // The buy button waits (not interactable, spinner shown) or is back to normal.
    void SetBuyWaiting(bool waiting);
    void ResetButtonState() { SetBuyWaiting(false); }

protected:
    void SetViewInteractable(bool isInteractable) override;
};

class SpecialOfferWindowPresenter final : public BaseWindowPresenter<SpecialOfferWindowView, SpecialOfferWindowModel> {
public:
    struct Services {
        std::function<::Services::Offers::ISpecialOffersService*()> offers;
        std::function<::Services::Offers::ISpecialOffersDataProvider*()> offersData;
        std::function<::Ads::OfferTracker::IOfferTracker*()> tracker;
        std::shared_ptr<TitleData::TitleDataProvider> titleData;
        std::shared_ptr<::Services::Rewards::IRewardDataProvider> rewards;
        std::shared_ptr<::Services::Wallet::IWalletService> wallet;
        std::shared_ptr<::Services::Store::IRealMoneyPurchases> realMoney;
        std::shared_ptr<::Services::Localization::ILocalizationService> localization;
        std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager;
        std::shared_ptr<::Core::Services::ITimeProvider> time;
        std::shared_ptr<Timers::TimerFactory> timers;
        std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics;
    };

    SpecialOfferWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, Services services);
    ~SpecialOfferWindowPresenter() override;

    // The open special-offer window, if any.
    static const SpecialOfferWindowPresenter* Shown() { return shown_; }
    const std::string& OfferId() const { return offerId_; }
    const std::string& PriceLabel() const { return priceLabel_; }
    bool TimerRunning() const { return timerRunning_; }
    // The buy button's action.
    void Buy();
    // The close and background buttons' action.
    void CloseByPlayer();

protected:
    engine::Task<void> OnInitialize() override;
    void OnWindowOpened() override;
    void OnWindowClosed() override;

private:
    void Listen(engine::ui::Button* button, std::function<void()> handler);
    void Detach();
    void CloseWindow();
    void OnPurchased(bool success);

    Services services_;
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    std::string offerId_;
    std::string priceLabel_;
    // The wallet price of the offer's pack; none for a real-money offer.
    ::Models::CurrencyType priceCurrency_{};
    int priceAmount_ = 0;
    bool walletPrice_ = false;
    bool timerRunning_ = false;
    bool markedOpened_ = false;
    bool buying_ = false;
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> listeners_;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"SpecialOfferWindow"};
    static inline const SpecialOfferWindowPresenter* shown_ = nullptr;
};

// An offer's price as its window and the shop show it: the price of the store's offer pack with
// the offer's id ("12 gems", "1.99 $"), else the offer's placeholder price.
// Wallet currencies are named in the player's language when `localization` is given.
std::string OfferPriceLabel(const TitleData::TitleDataProvider* titleData, const std::string& offerId,
                            ::Services::Localization::ILocalizationService* localization = nullptr);
// "gems" or "coins" in the player's language (English without a text for it).
std::string WalletCurrencyWord(::Models::CurrencyType type, ::Services::Localization::ILocalizationService* localization);

void InstallSpecialOfferWindow(engine::di::Container& container, engine::TemplateRegistry& templates);

}  // namespace UI::Windows::OfferWindow::SpecialOffer
