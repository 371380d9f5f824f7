#pragma once
// The ad firefly's reward window: one card per offered reward (icon and "x<amount>"); choosing a
// card asks for the ad that pays it, closing declines. The answer goes out once, as
// FireflyAdRewardSelectedSignal (the fireflies service shows the ad or resumes the fireflies, and
// closes the window); the offer is tracked as the popup "fireflies". A card whose reward is not a
// map item (nor a character item) answers as a decline.

#include "data/config/RewardConfigs.hpp"
#include "engine/core/Event.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "ui/presenters/IModel.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class Sprite;
class TemplateRegistry;
class ViewObject;
namespace di {
class Container;
}
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine
namespace Ads::OfferTracker {
class IOfferTracker;
}

namespace Game::Fireflies {

using RewardItemPtr = std::shared_ptr<::Services::Rewards::RewardTypes::IRewardItem>;
using MapItemRewardPtr = std::shared_ptr<::Services::Rewards::RewardTypes::MapItemReward>;

class FireflyAdRewardWindowModel final : public ::Core::Ui::Models::IModel {
public:
    explicit FireflyAdRewardWindowModel(std::vector<RewardItemPtr> rewards) : Rewards(std::move(rewards)) {}
    const std::vector<RewardItemPtr> Rewards;
};

class AdRewardView {
public:
    engine::ViewObject* root = nullptr;
    engine::ui::Image* _itemIcon = nullptr;
    engine::ui::Button* _selectButton = nullptr;
    engine::ui::Text* _amountText = nullptr;
    void SetItemIcon(std::shared_ptr<const engine::Sprite> sprite);
    void SetItemAmount(int amount);
};

class FireflyAdRewardWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ViewObject* _rewardsContainer = nullptr;
    engine::ui::Button* _closeButton = nullptr;
    engine::ui::Button* _tintBackgroundButton = nullptr;
    // A new card under the rewards container (laid out in a row).
    AdRewardView SpawnRewardView(std::size_t index, std::size_t count);
};

class FireflyAdRewardWindowPresenter final
    : public ::UI::Windows::BaseWindowPresenter<FireflyAdRewardWindowView, FireflyAdRewardWindowModel> {
public:
    static constexpr const char* OfferPlacement = "fireflies";

    struct Services {
        engine::SignalBus* SignalBus = nullptr;
        // The icons of the rewards, in order (may be empty: no icons).
        std::function<engine::Task<std::vector<std::shared_ptr<const engine::Sprite>>>(std::vector<RewardItemPtr>)> Icons;
        // A reward as the map item it gives; null for anything else.
        std::function<MapItemRewardPtr(const RewardItemPtr&)> ToMapItemReward;
        std::shared_ptr<Ads::OfferTracker::IOfferTracker> Offers;
    };

    FireflyAdRewardWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, Services services);
    ~FireflyAdRewardWindowPresenter() override;

    // The answers (the buttons' handlers; also for the driver and tests).
    void OnRewardSelected(std::size_t card);
    void OnViewCloseClick();
    std::size_t CardCount() const { return cards_.size(); }
    const std::vector<AdRewardView>& Cards() const { return cards_; }
    bool Answered() const { return answered_; }
    // The window shown now (one at a time); null when none is.
    static FireflyAdRewardWindowPresenter* Shown() { return shown_; }

protected:
    engine::Task<void> OnInitialize() override;
    void OnWindowClosed() override;

private:
    static engine::Task<void> SpawnRewardCardsAsync(FireflyAdRewardWindowPresenter* self);
    void SendRewardSelectedSignal(MapItemRewardPtr reward, RewardItemPtr item = nullptr);
    void DisposeWindow();

    Services services_;
    std::vector<AdRewardView> cards_;
    std::vector<MapItemRewardPtr> mapped_;
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> listeners_;
    bool answered_ = false;
    static inline FireflyAdRewardWindowPresenter* shown_ = nullptr;
    engine::TaskScope scope_{"FireflyAdRewardWindowPresenter"};
};

}  // namespace Game::Fireflies

namespace Installers {
void InstallFireflyAdRewardWindow(engine::di::Container& uiSceneContainer, engine::TemplateRegistry& templates);
}
