#pragma once
// The item promo window: the promoted map item with its hard-currency price and a buy button.
// Buying needs the price in the wallet: the item is put on the field near the balloon that was
// tapped (two cells below it), or brought by a field drone when the field has fewer free cells
// than the item is wide (with the "TXT_HINT_NOT_ENOUGH_SPACE" hint); the price is taken and
// ItemPromoOfferBuySignal fires. Short of gems, NotEnoughCurrencySignal fires and nothing
// changes. The window closes either way. Opened without a model it shows the first configured
// promo item.

#include "engine/core/Vector.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class TemplateRegistry;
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
namespace TitleData {
class IOffersConfigProvider;
}
namespace ConfigsData {
class ConfigurationProvider;
}
namespace Game::Map {
class IFieldDataProvider;
}
namespace Game::Drones {
class IDroneService;
}
namespace Services::Graphics {
class IGraphicsProvider;
}

namespace UI::Windows::OfferWindow::MapItemOffer {

class ItemPromoOfferWindowModel final : public ::Core::Ui::Models::IModel {
public:
    std::string MapItemId;
    engine::Vector3 BalloonPosition{};
};

class ItemPromoOfferWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Button* closeButton = nullptr;
    engine::ui::Button* backgroundButton = nullptr;
    engine::ui::Button* buyButton = nullptr;
    engine::ui::Text* nameText = nullptr;
    engine::ui::Text* itemText = nullptr;
    engine::ui::Image* itemIcon = nullptr;
    engine::ui::Text* priceText = nullptr;

protected:
    void SetViewInteractable(bool isInteractable) override;
};

class ItemPromoOfferWindowPresenter final
    : public BaseWindowPresenter<ItemPromoOfferWindowView, ItemPromoOfferWindowModel> {
public:
    struct Services {
        std::shared_ptr<::Services::Wallet::IWalletService> wallet;
        std::shared_ptr<::Services::Localization::ILocalizationService> localization;
        std::shared_ptr<TitleData::IOffersConfigProvider> offers;
        std::shared_ptr<ConfigsData::ConfigurationProvider> configurations;
        std::shared_ptr<Game::Map::IFieldDataProvider> field;
        std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager;
        std::function<Game::Drones::IDroneService*()> drones;
        std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics;
    };

    ItemPromoOfferWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, Services services);
    ~ItemPromoOfferWindowPresenter() override { Detach(); }

    const std::string& MapItemId() const { return mapItemId_; }
    int Price() const { return price_; }
    // The buy button's action.
    void Buy();

protected:
    engine::Task<void> OnInitialize() override;

private:
    void Listen(engine::ui::Button* button, std::function<void()> handler);
    void Detach();
    void CloseWindow();

    Services services_;
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    std::string mapItemId_;
    engine::Vector3 balloon_{};
    int price_ = 0;
    bool known_ = false;
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> listeners_;
};

void InstallItemPromoOfferWindow(engine::di::Container& container, engine::TemplateRegistry& templates);

}  // namespace UI::Windows::OfferWindow::MapItemOffer
