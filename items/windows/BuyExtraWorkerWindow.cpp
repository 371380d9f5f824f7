/*
 * Runs the popup that sells an extra worker, showing one of three panels: a first hire, a
 * countdown for a worker already hired, or a discounted rehire. The installer at the end registers
 * the window's template and a factory for its presenter. When a window opens, the presenter picks
 * the panel once from the worker service and listens to the buttons in use. With a worker hired, a
 * per-frame countdown follows the expiry and reopens the window once the hire has run out and the
 * worker is free. Hiring goes through the store where there is one, and the window closes without
 * waiting for the purchase.
 */
#include "items/windows/BuyExtraWorkerWindow.hpp"

#include "app/core/CoroutineHelper.hpp"
#include "app/time/ITimeProvider.hpp"
#include "app/time/TimeFormatterService.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "items/workers/ExtraWorkerOffer.hpp"
#include "items/workers/WorkerService.hpp"
#include "shop/store/StoreService.hpp"
#include "telemetry/DevelopmentBuild.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <chrono>
#include <stdexcept>

namespace Game::Workers {

// Covers the buttons of all three panels, hidden ones included, so the caller need not know which
// panel is up.
void BuyExtraWorkerWindowView::SetViewInteractable(bool isInteractable) {
    for (engine::ui::Button* button : {CloseButton, CloseBackgroundButton, FirstHireButton, OkButton, RehireButton})
        if (button != nullptr) button->interactable = isInteractable;
}

// The manager is held only weakly: uiManager_ is taken from the services' strong pointer, which is
// then dropped, so an open window does not keep the manager alive. Later code must lock
// uiManager_, as s_.UiManager is null from here on.
BuyExtraWorkerWindowPresenter::BuyExtraWorkerWindowPresenter(::Core::Ui::Views::IView* view,
                                                             ::Core::Ui::Models::ModelPtr model, Services services)
    : BaseWindowPresenter(view, std::move(model)), s_(std::move(services)), uiManager_(s_.UiManager) {
    s_.UiManager.reset();
}

namespace {

// The presenter initialized last, not owned. Each place that clears it first checks that it still
// points to itself, so an old window going away does not wipe out a newer one.
BuyExtraWorkerWindowPresenter* gShown = nullptr;

void SetText(engine::ui::Text* text, const std::string& value) {
    if (text != nullptr) text->SetText(value);
}

void Show(engine::ViewObject* panel, bool show) {
    if (panel != nullptr) panel->SetActive(show);
}

}  // namespace

// The button handlers capture this, so they must be gone before the presenter is.
BuyExtraWorkerWindowPresenter::~BuyExtraWorkerWindowPresenter() {
    Detach();
    if (gShown == this) gShown = nullptr;
}

BuyExtraWorkerWindowPresenter* BuyExtraWorkerWindowPresenter::Shown() { return gShown; }

// Empty unless the countdown panel is the one chosen. The const_cast is there only to reach
// View(); nothing is changed.
std::string BuyExtraWorkerWindowPresenter::CountdownText() const {
    const auto* view = const_cast<BuyExtraWorkerWindowPresenter*>(this)->View();
    if (view == nullptr || shown_ != "hasHired" || view->CountdownText == nullptr) return {};
    return view->CountdownText->GetText();
}

// Clicks the real button, so the call takes the same path as a tap. True means that a hire button
// was there and got the click, not that a worker was hired.
bool BuyExtraWorkerWindowPresenter::PressHire() {
    BuyExtraWorkerWindowView* view = View();
    if (view == nullptr) return false;
    engine::ui::Button* button = shown_ == "firstHire" ? view->FirstHireButton
                                 : shown_ == "rehire"  ? view->RehireButton
                                                       : nullptr;
    if (button == nullptr) return false;
    button->Click();
    return true;
}

engine::Task<void> BuyExtraWorkerWindowPresenter::OnInitialize() {
    BuyExtraWorkerWindowView* view = View();
    if (view == nullptr || !s_.Workers) throw std::runtime_error("the buy-extra-worker window has no view");
    // Set only after the check above, so a window that fails to initialize is never reported as
    // shown.
    gShown = this;
    const auto& model = s_.TitleData ? s_.TitleData->Model() : nullptr;
    const auto* terms = model ? model->ExtraWorkersConfiguration.get() : nullptr;
    // Without configured terms the window still opens: the count falls back to 1 (shown as "+1"),
    // and both prices stay empty, which logs the error below and hides the price labels.
    const int count = terms != nullptr ? terms->ExtraWorkersCount : 1;
    const auto full = terms != nullptr ? ParsePriceText(terms->HirePricePlaceholder) : std::nullopt;
    const auto discount = terms != nullptr ? ParsePriceText(terms->HireDiscountPricePlaceholder) : std::nullopt;
    if (!full || !discount) engine::log::Error("BuyExtraWorkerWindowPresenter: the hire's price texts are not prices");
    const std::string fullText = full ? FullPriceText(*full) : std::string();
    // All panels go off first, since the template may leave them active and they share one place;
    // the switch then turns on just one.
    for (engine::ViewObject* panel : {view->PanelFirstHire, view->PanelHasHired, view->PanelRehire}) Show(panel, false);
    Listen(view->CloseButton, [this] { CloseWindow(); });
    Listen(view->CloseBackgroundButton, [this] { CloseWindow(); });
    switch (ChooseExtraWorkerPanel(*s_.Workers)) {
        case ExtraWorkerPanel::FirstHire:
            shown_ = "firstHire";
            Show(view->PanelFirstHire, true);
            SetText(view->FirstHireCountText, "+" + std::to_string(count));
            SetText(view->FirstHirePriceText, fullText);
            // An unreadable price hides only its label; the hire button still works.
            if (view->FirstHirePriceText != nullptr) view->FirstHirePriceText->Object().SetActive(full.has_value());
            Listen(view->FirstHireButton, [this] { Hire(); });
            break;
        case ExtraWorkerPanel::Rehire:
            shown_ = "rehire";
            Show(view->PanelRehire, true);
            SetText(view->RehireFullPriceText, fullText);
            SetText(view->RehireCountText, "+" + std::to_string(count));
            SetText(view->RehireDiscountText, discount ? DiscountPriceText(*discount) : std::string());
            if (view->RehireDiscountText != nullptr) view->RehireDiscountText->Object().SetActive(discount.has_value());
            Listen(view->RehireButton, [this] { Hire(); });
            break;
        case ExtraWorkerPanel::HasHired: {
            shown_ = "hasHired";
            Show(view->PanelHasHired, true);
            Listen(view->OkButton, [this] { CloseWindow(); });
            // The first text is written at once, so the panel does not wait a frame for it. The
            // loop starts only if there is something to count; on false, a reopen may already be
            // under way.
            if (WriteTimeLeft()) countdown_.Spawn(CountDown());
            break;
        }
    }
    co_return;
}

namespace {

// Closes this window and opens it again on the popup layer (its panel is chosen anew). It runs on
// the host that outlives the window, from the next frame: the window's own countdown, which asks
// for this, has ended by then, so closing the window frees nothing still running.
engine::Task<void> Reopen(std::shared_ptr<::Core::Ui::Manager::IUiManager> manager) {
    co_await engine::NextFrame(engine::CancellationToken{});
    // The close is awaited before the open, so the two windows do not overlap. The manager is a
    // by-value parameter, so the coroutine itself keeps it alive across these waits.
    co_await manager->Close<BuyExtraWorkerWindowPresenter>();
    co_await manager->Open(typeid(BuyExtraWorkerWindowPresenter), ::Core::Ui::Manager::LayerType::Popup,
                           std::make_shared<BuyExtraWorkerWindowModel>());
}

}  // namespace

// Returns whether the countdown should go on: false without a view, on another panel, or once the
// hire is over and the window is being replaced.
bool BuyExtraWorkerWindowPresenter::WriteTimeLeft() {
    BuyExtraWorkerWindowView* view = View();
    if (view == nullptr || shown_ != "hasHired") return false;
    const auto expiry = s_.Workers->ExtraWorkerExpirationDate();
    // A missing expiry or clock counts as zero left. Zero is not below zero, so the panel then
    // shows zero and does not reopen.
    Core::TimeSpan left = expiry && s_.Time ? *expiry - s_.Time->CurrentTime() : Core::TimeSpan::zero();
    if (left < Core::TimeSpan::zero()) {
        if (s_.Workers->IsExtraWorkerFreeOfWork()) {
            auto manager = uiManager_.lock();
            // The buttons stop answering and shown_ is cleared before the reopen is started, so a
            // further call returns at the top and cannot start a second one.
            Detach();
            shown_.clear();
            if (gShown == this) gShown = nullptr;
            if (manager) Helpers::CoroutineHelper::StartCoroutine(Reopen(std::move(manager)));
            return false;
        }
        // Expired, but the worker is still busy: the text stays at zero and the next frame asks
        // again.
        left = Core::TimeSpan::zero();
    }
    if (s_.Formatter) {
        SetText(view->CountdownText, s_.Formatter->BiggerTwoTimeFormat(left));
    } else {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
        // Hours are not folded into days and seconds are cut off: 93784 seconds give "26h 3m", and
        // 59 seconds "0h 0m".
        SetText(view->CountdownText, std::to_string(seconds / 3600) + "h " + std::to_string(seconds / 60 % 60) + "m");
    }
    return true;
}

engine::Task<void> BuyExtraWorkerWindowPresenter::CountDown() {
    const engine::CancellationToken token = countdown_.Token();
    for (;;) {
        // Waits before writing, as OnInitialize has already written this frame's text.
        co_await engine::NextFrame(token);
        if (!WriteTimeLeft()) co_return;
    }
}

void BuyExtraWorkerWindowPresenter::Listen(engine::ui::Button* button, std::function<void()> handler) {
    if (button == nullptr) return;
    // The button is kept with the subscription id because Detach needs both to unsubscribe.
    listeners_.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
}

// A store takes precedence even if hiring without purchase is allowed. With neither, the press is
// only logged, and the window closes all the same.
void BuyExtraWorkerWindowPresenter::Hire() {
    if (s_.Store) {
        std::weak_ptr<IWorkerService> workers = s_.Workers;
        // The answer may come after the window is gone, so the callback captures the worker
        // service weakly and not the presenter. No expiration means that nothing is applied.
        s_.Store->PurchaseExtraWorker([workers](std::optional<Core::DateTime> expiration) {
            auto service = workers.lock();
            if (service && expiration) service->ApplyExtraWorkerExpiration(*expiration);
        });
    } else if (s_.HireWithoutPurchase) {
        s_.Workers->HireExtraWorker();
    } else {
        engine::log::Info("BuyExtraWorkerWindowPresenter: the extra worker is sold through the store, not from here");
    }
    CloseWindow();
}

// The listed buttons belong to the view, so they are touched only while there is one. The list is
// emptied either way, so a repeated call, as from the destructor after a close, does nothing.
void BuyExtraWorkerWindowPresenter::Detach() {
    if (View() != nullptr)
        for (auto& [button, id] : listeners_) button->onClick.Unsubscribe(id);
    listeners_.clear();
}

void BuyExtraWorkerWindowPresenter::CloseWindow() {
    Detach();
    // Cleared here, not in the destructor alone, so Shown() stops returning this window as soon as
    // closing is asked for.
    if (gShown == this) gShown = nullptr;
    if (auto manager = uiManager_.lock()) {
        engine::Task<bool> closing = manager->Close<BuyExtraWorkerWindowPresenter>();
        (void)closing;
    }
}

}  // namespace Game::Workers

namespace Installers {

namespace {

constexpr const char* kTemplate = "Prefabs/Windows/BuyExtraWorkerWindow/BuyExtraWorkerWindow";

void BuildWindow(engine::ViewObject& root) {
    using namespace UI::Widget::Build;
    using Game::Workers::BuyExtraWorkerWindowView;
    FullSize(root);
    engine::ViewObject& background = Child(root, "Background", {}, {});
    FullSize(background);
    Panel(background, engine::Color{0.0f, 0.0f, 0.0f, 0.5f});
    auto& view = root.AddComponent<BuyExtraWorkerWindowView>();
    // The backdrop fills the whole window and is itself a button, so a tap beside the panel closes
    // the window.
    view.CloseBackgroundButton = &background.AddComponent<engine::ui::Button>();
    engine::ViewObject& panel = Child(root, "Panel", {}, {400.0f, 420.0f});
    Panel(panel, engine::Color{0.96f, 0.92f, 0.84f, 1.0f}, "Sprites/UI/WindowPanel");
    Label(panel, "Title", {0.0f, 160.0f}, {260.0f, 60.0f}, "TXT_EXTRA_WORKER_TITLE", true, 36.0f);
    view.CloseButton = &ButtonChild(panel, "CloseButton", {170.0f, 180.0f}, {50.0f, 50.0f}, {}, "Sprites/UI/Close");

    engine::ViewObject& first = Child(panel, "PanelFirstHire", {0.0f, -30.0f}, {360.0f, 300.0f});
    view.PanelFirstHire = &first;
    view.FirstHireCountText = &Label(first, "Count", {0.0f, 60.0f}, {200.0f, 60.0f}, "", false, 48.0f);
    view.FirstHireButton = &ButtonChild(first, "HireButton", {0.0f, -80.0f}, {240.0f, 70.0f});
    // A child of the button, so the price can be hidden without hiding the button. Its text is
    // empty until OnInitialize fills it.
    view.FirstHirePriceText = &Label(view.FirstHireButton->Object(), "Price", {}, {220.0f, 60.0f}, "", false, 30.0f);

    engine::ViewObject& hired = Child(panel, "PanelHasHired", {0.0f, -30.0f}, {360.0f, 300.0f});
    view.PanelHasHired = &hired;
    view.CountdownText = &Label(hired, "Countdown", {0.0f, 40.0f}, {300.0f, 60.0f}, "", false, 40.0f);
    view.OkButton = &ButtonChild(hired, "OkButton", {0.0f, -80.0f}, {200.0f, 70.0f}, "TXT_EXTRA_WORKER_OK");

    engine::ViewObject& rehire = Child(panel, "PanelRehire", {0.0f, -30.0f}, {360.0f, 300.0f});
    view.PanelRehire = &rehire;
    view.RehireCountText = &Label(rehire, "Count", {0.0f, 80.0f}, {200.0f, 60.0f}, "", false, 48.0f);
    view.RehireFullPriceText = &Label(rehire, "FullPrice", {0.0f, 20.0f}, {260.0f, 40.0f}, "", false, 26.0f);
    view.RehireButton = &ButtonChild(rehire, "RehireButton", {0.0f, -80.0f}, {240.0f, 70.0f});
    view.RehireDiscountText = &Label(view.RehireButton->Object(), "Price", {}, {220.0f, 60.0f}, "", false, 30.0f);
}

}  // namespace

void InstallBuyExtraWorkerWindow(engine::di::Container& container, engine::TemplateRegistry& templates) {
    // A template already registered under this name is kept.
    if (!templates.Contains(kTemplate)) templates.Register(kTemplate, BuildWindow);
    using Game::Workers::BuyExtraWorkerWindowPresenter;
    Core::Ui::Factories::BindPresenter<BuyExtraWorkerWindowPresenter>(
        container, [](engine::di::Container& c, Core::Ui::Views::IView* view, Core::Ui::Models::ModelPtr model) {
            // Filled by position, so the order must match the fields of Services; the
            // development-build flag lands in HireWithoutPurchase. Only the worker service is
            // required, as OnInitialize throws without it; the others are tested where they are
            // used.
            BuyExtraWorkerWindowPresenter::Services services{
                c.TryResolve<Game::Workers::IWorkerService>(), c.TryResolve<TitleData::TitleDataProvider>(),
                c.TryResolve<Core::Services::ITimeProvider>(), c.TryResolve<Core::Ui::Manager::IUiManager>(),
                Telemetry::kDevelopmentBuild, c.TryResolve<Services::Store::IStoreService>(),
                c.TryResolve<Core::Services::ITimeFormatterService>()};
            return std::make_shared<BuyExtraWorkerWindowPresenter>(view, std::move(model), std::move(services));
        });
}

}  // namespace Installers
