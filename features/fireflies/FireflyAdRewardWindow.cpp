/*
 * Lets the player choose one of the offered rewards and turns the first click into a single
 * answer. The installer registers the window's template and binds a presenter with services taken
 * from the container. OnInitialize wires the close button and spawns a task that loads the icons
 * and adds the cards. cards_ and mapped_ grow together, so one index finds a card and its
 * converted reward. A card click and a close click both release the buttons and then go through
 * SendRewardSelectedSignal, whose answered_ flag turns later clicks into no-ops and stops the
 * filling.
 */
#include "features/fireflies/FireflyAdRewardWindow.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "app/scenes/SceneLookup.hpp"
#include "app/scenes/SceneType.hpp"
#include "app/signals/ShopSignals.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/economy/RewardService.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "shop/ads/AdsTracking.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/ViewBuilding.hpp"

namespace Game::Fireflies {

namespace {
// Three cards take 3 * 110 + 2 * 12 = 354, which fits the 380 wide container made in BuildWindow.
constexpr float kCardWidth = 110.0f;
constexpr float kCardGap = 12.0f;
}  // namespace

// Without a sprite the image stays as it was built, and the card can still be chosen by its
// amount.
void AdRewardView::SetItemIcon(std::shared_ptr<const engine::Sprite> sprite) {
    if (_itemIcon == nullptr || !sprite) return;
    _itemIcon->spriteAsset = std::move(sprite);
    _itemIcon->preserveAspect = true;  // the picture keeps its proportions at the card's width
}

void AdRewardView::SetItemAmount(int amount) {
    if (_amountText != nullptr) _amountText->SetText("x" + std::to_string(amount));
}

// Without a container the returned card has null pointers throughout, which is why the setters and
// the caller test them before use.
AdRewardView FireflyAdRewardWindowView::SpawnRewardView(std::size_t index, std::size_t count) {
    using namespace UI::Widget::Build;
    AdRewardView card;
    if (_rewardsContainer == nullptr) return card;
    // count is unsigned, so count - 1 would wrap to a huge number at zero; the test keeps the gap
    // total at 0.
    const float width = static_cast<float>(count) * kCardWidth + static_cast<float>(count > 0 ? count - 1 : 0) * kCardGap;
    // Starts at the row's left edge, moves half a card to reach a card's centre, then steps by
    // card and gap. With three cards the width is 354, so the centres lie at -122, 0 and 122.
    const float x = -width / 2.0f + kCardWidth / 2.0f + static_cast<float>(index) * (kCardWidth + kCardGap);
    card._selectButton = &ButtonChild(*_rewardsContainer, "AdRewardView", {x, 0.0f}, {kCardWidth, 150.0f});
    card.root = &card._selectButton->Object();
    engine::ViewObject& icon = Child(*card.root, "ItemIcon", {0.0f, 18.0f}, {80.0f, 80.0f});
    card._itemIcon = &Panel(icon, engine::Color::White(), "");
    card._amountText = &Label(*card.root, "Amount", {0.0f, -50.0f}, {kCardWidth, 36.0f}, "", false, 26.0f);
    return card;
}

FireflyAdRewardWindowPresenter::FireflyAdRewardWindowPresenter(::Core::Ui::Views::IView* view,
                                                               ::Core::Ui::Models::ModelPtr model, Services services)
    : BaseWindowPresenter(view, std::move(model)), services_(std::move(services)) {}

// shown_ is cleared only while it still points here, so a window opened since keeps its entry. The
// scope goes before the listeners because the card task works through a bare pointer to this
// presenter.
FireflyAdRewardWindowPresenter::~FireflyAdRewardWindowPresenter() {
    if (shown_ == this) shown_ = nullptr;
    scope_.Dispose();
    DisposeWindow();
}

engine::Task<void> FireflyAdRewardWindowPresenter::OnInitialize() {
    FireflyAdRewardWindowView* view = View();
    if (view == nullptr) co_return;
    shown_ = this;
    if (view->_closeButton != nullptr)
        listeners_.emplace_back(view->_closeButton, view->_closeButton->onClick.Subscribe([this] { OnViewCloseClick(); }));
    if (services_.Offers) services_.Offers->Show(OfferPlacement);
    // Spawned rather than awaited, so initialization does not wait for the icons and the close
    // button already works while they load.
    scope_.Spawn(SpawnRewardCardsAsync(this));
}

engine::Task<void> FireflyAdRewardWindowPresenter::SpawnRewardCardsAsync(FireflyAdRewardWindowPresenter* self) {
    // A copy of the list, so the loop after the co_await does not depend on the model still being
    // there.
    const std::vector<RewardItemPtr> rewards = self->Model() ? self->Model()->Rewards : std::vector<RewardItemPtr>{};
    std::vector<std::shared_ptr<const engine::Sprite>> icons;
    if (self->services_.Icons) {
        engine::Task<std::vector<std::shared_ptr<const engine::Sprite>>> loading = self->services_.Icons(rewards);
        icons = co_await std::move(loading);
    }
    FireflyAdRewardWindowView* view = self->View();
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        // An answer given meanwhile ends the filling.
        if (self->answered_ || view == nullptr) co_return;
        AdRewardView card = view->SpawnRewardView(i, rewards.size());
        // The icon list may be shorter than the rewards, or empty without an icon service; those
        // cards get no picture.
        if (i < icons.size()) card.SetItemIcon(icons[i]);
        card.SetItemAmount(rewards[i] ? rewards[i]->Amount : 0);
        // Taken before the push_back below, so it is the position this card is about to get in
        // cards_ and mapped_. The click handler holds it by value.
        const std::size_t index = self->cards_.size();
        if (card._selectButton != nullptr) {
            self->listeners_.emplace_back(card._selectButton,
                                          card._selectButton->onClick.Subscribe([self, index] { self->OnRewardSelected(index); }));
        }
        self->cards_.push_back(card);
        // A reward that cannot be converted still adds a null entry. Skipping it would shift the
        // later entries, and a click would then pay out a neighbour's reward.
        self->mapped_.push_back(self->services_.ToMapItemReward && rewards[i] ? self->services_.ToMapItemReward(rewards[i]) : nullptr);
    }
}

// The answer closes the window, which may free this presenter: the buttons are let go first and
// nothing of the presenter is used once the answer is sent.
void FireflyAdRewardWindowPresenter::OnRewardSelected(std::size_t card) {
    if (answered_ || card >= mapped_.size()) return;
    // Both pointers are copied to locals before the window is let go, so the signal does not rely
    // on mapped_ or the model afterwards.
    MapItemRewardPtr reward = mapped_[card];
    RewardItemPtr item = Model() && card < Model()->Rewards.size() ? Model()->Rewards[card] : nullptr;
    DisposeWindow();
    SendRewardSelectedSignal(std::move(reward), std::move(item));
}

void FireflyAdRewardWindowPresenter::OnViewCloseClick() {
    if (answered_) return;
    DisposeWindow();
    SendRewardSelectedSignal(nullptr);
}

void FireflyAdRewardWindowPresenter::SendRewardSelectedSignal(MapItemRewardPtr reward, RewardItemPtr item) {
    // Set before the tracker and the bus are called, so a click handled during those calls finds
    // the window already answered.
    answered_ = true;
    // The original item alone counts as a choice: a reward with no map item form is still tracked
    // as accepted. A close click passes neither pointer and is tracked as skipped.
    const bool chosen = reward != nullptr || item != nullptr;
    if (services_.Offers) chosen ? services_.Offers->Accept(OfferPlacement) : services_.Offers->Skip(OfferPlacement);
    engine::SignalBus* bus = services_.SignalBus != nullptr ? services_.SignalBus : SignalBus();
    // The fireflies service closes the window on this signal.
    if (bus != nullptr) bus->Fire(::Services::Fireflies::FireflyAdRewardSelectedSignal{std::move(reward), std::move(item)});
}

// Runs on an answer, on closing and on destruction. The list is emptied at the end, so a repeated
// call finds nothing left to unsubscribe.
void FireflyAdRewardWindowPresenter::DisposeWindow() {
    if (View() != nullptr) {
        for (auto& [button, id] : listeners_)
            if (engine::ViewObject::IsAlive(&button->Object())) button->onClick.Unsubscribe(id);
    }
    listeners_.clear();
}

void FireflyAdRewardWindowPresenter::OnWindowClosed() {
    if (shown_ == this) shown_ = nullptr;
    DisposeWindow();
    // With mapped_ empty, OnRewardSelected rejects whatever index it is given after the close.
    mapped_.clear();
    cards_.clear();
}

}  // namespace Game::Fireflies

namespace Installers {

namespace {

constexpr const char* kWindowTemplate = "Prefabs/Windows/FireflyAdRewardWindow/FireflyAdRewardWindow";

// Fills the view fields that the presenter reads. The rewards container starts empty, as the cards
// are added at run time.
void BuildWindow(engine::ViewObject& root) {
    using namespace UI::Widget::Build;
    const WindowFrame frame = BuildWindowFrame(root, {420.0f, 420.0f}, "TXT_FIREFLY_AD_TITLE");
    auto& view = root.AddComponent<Game::Fireflies::FireflyAdRewardWindowView>();
    view._closeButton = frame.close;
    view._tintBackgroundButton = frame.background;
    Label(*frame.panel, "Text", {0.0f, 90.0f}, {360.0f, 70.0f}, "TXT_FIREFLY_AD_TEXT", true, 24.0f);
    view._rewardsContainer = &Child(*frame.panel, "Rewards", {0.0f, -50.0f}, {380.0f, 160.0f});
}

}  // namespace

void InstallFireflyAdRewardWindow(engine::di::Container& container, engine::TemplateRegistry& templates) {
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    using Presenter = Game::Fireflies::FireflyAdRewardWindowPresenter;
    // The check lets the installer run again with the same registry without registering the
    // template twice.
    if (!templates.Contains(kWindowTemplate)) templates.Register(kWindowTemplate, BuildWindow);
    Core::Ui::Factories::BindPresenter<Presenter>(container, [](engine::di::Container& c, IView* view, ModelPtr model) {
        Presenter::Services services;
        // The presenter keeps a bare pointer, so the bus has to outlive it.
        services.SignalBus = c.TryResolve<engine::SignalBus>().get();
        if (auto graphics = c.TryResolve<Services::Graphics::IGraphicsProvider>()) {
            services.Icons = [graphics](std::vector<Game::Fireflies::RewardItemPtr> rewards)
                -> engine::Task<std::vector<std::shared_ptr<const engine::Sprite>>> {
                // The inner coroutine receives the provider and the rewards as parameters because
                // those are kept in its frame. Captures would belong to the lambda object, which
                // may be gone when the coroutine resumes.
                return [](std::shared_ptr<Services::Graphics::IGraphicsProvider> g, std::vector<Game::Fireflies::RewardItemPtr> r)
                           -> engine::Task<std::vector<std::shared_ptr<const engine::Sprite>>> {
                    engine::Task<std::vector<Services::Graphics::SpritePtr>> loading = g->GetRewardIconsAsync(std::move(r));
                    std::vector<Services::Graphics::SpritePtr> sprites = co_await std::move(loading);
                    co_return std::vector<std::shared_ptr<const engine::Sprite>>(sprites.begin(), sprites.end());
                }(graphics, std::move(rewards));
            };
        }
        auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
        auto quests = c.TryResolve<Models::ICharactersQuestsProgressDataModel>();
        // Without both the configuration and the quest progress the converter stays empty, and the
        // cards map to null.
        if (configs && quests) {
            services.ToMapItemReward = [configs, quests](const Game::Fireflies::RewardItemPtr& reward) {
                const auto types = configs->GetConfiguration<ConfigsData::ItemTypesConfig>();
                return Services::Rewards::ConvertRewardExtension::ToMapItemReward(reward, types.get(), *quests);
            };
        }
        services.Offers = Core::Scenes::ResolveHereOrInScene<Ads::OfferTracker::IOfferTracker>(c, Core::Scenes::SceneType::Map);
        return std::make_shared<Presenter>(view, std::move(model), std::move(services));
    });
    Core::Ui::Factories::RememberSampleModel(typeid(Presenter), [](engine::di::Container&) {
        return std::make_shared<Game::Fireflies::FireflyAdRewardWindowModel>(std::vector<Game::Fireflies::RewardItemPtr>{});
    });
}

}  // namespace Installers
