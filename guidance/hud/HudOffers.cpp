/*
 * Shows one button per active special offer in a column and keeps it in step with the offers. The
 * panel looks the data provider up, follows it through a weak pointer and rebuilds the column each
 * time the provider reports a change. For each offer the factory instantiates the template,
 * injects members and passes the services on; only then does the panel start the countdown with
 * Setup. A press fires a window request on the signal bus, while the end of the countdown goes to
 * the offers service. Destroying the panel stops its polling task and drops its subscription.
 */
#include "guidance/hud/HudOffers.hpp"

#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "shop/offers/SpecialOfferWindow.hpp"
#include "shop/offers/SpecialOffersService.hpp"
#include "ui/manager/SceneServices.hpp"
#include "ui/presenters/IMemberInjected.hpp"
#include "ui/widgets/UiTimerPresenter.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <chrono>

namespace Guidance::Hud {

using ::Services::Offers::ISpecialOffersDataProvider;
using ::Services::Offers::ISpecialOffersService;

// ---- one offer button ----

void OfferHudView::SetServices(engine::SignalBus* signalBus, std::function<ISpecialOffersService*()> offers) {
    signalBus_ = signalBus;
    // Kept as a lookup, not a pointer: OnTimerEnd calls it when the countdown ends, so it gets
    // whatever service exists then, or null.
    offers_ = std::move(offers);
}

// Starts with Dispose, so a second call replaces the old subscriptions and does not add to them;
// one press never runs Press twice.
void OfferHudView::Setup(const std::string& offerId, Core::DateTime expirationDate) {
    Dispose();
    _offerId = offerId;
    expiration_ = expirationDate;
    if (_timerPresenter) {
        // Subscribes before the countdown starts, so an end raised during the start is heard too.
        timerEndId_ = _timerPresenter->TimerEndEvent.Subscribe([this] { OnTimerEnd(); });
        _timerPresenter->StartTimer(expirationDate);
    }
    if (_content) _content->SetActive(true);
    if (_offerButton) clickId_ = _offerButton->onClick.Subscribe([this] { Press(); });
}

// May run repeatedly: Setup, OnTimerEnd, the panel's Rebuild and OnDestroyed all call it, and the
// zeroed ids turn a second unsubscribe into nothing. The offer id and expiry stay set.
void OfferHudView::Dispose() {
    if (_timerPresenter) {
        if (timerEndId_) _timerPresenter->TimerEndEvent.Unsubscribe(timerEndId_);
        _timerPresenter->Dispose();
    }
    timerEndId_ = 0;
    if (_offerButton && clickId_) _offerButton->onClick.Unsubscribe(clickId_);
    clickId_ = 0;
    if (_content) _content->SetActive(false);
}

// The id is empty until the first Setup, so an earlier press returns false. True means that the
// request was fired, not that a window opened.
bool OfferHudView::Press() {
    if (signalBus_ == nullptr || _offerId.empty()) return false;
    auto model = std::make_shared<UI::Windows::OfferWindow::SpecialOffer::SpecialOfferWindowModel>();
    model->OfferId = _offerId;
    Signals::UI::ShowWindowSignal signal;
    signal.WindowType = typeid(UI::Windows::OfferWindow::SpecialOffer::SpecialOfferWindowPresenter);
    signal.LayerType = ::Core::Ui::Manager::LayerType::Window;
    signal.WindowModel = std::move(model);
    signalBus_->Fire(signal);
    return true;
}

// Without a service the offer can't be expired, and the button is merely hidden.
void OfferHudView::OnTimerEnd() {
    ISpecialOffersService* offers = offers_ ? offers_() : nullptr;
    // An open window keeps the offer on sale; it ends when that window closes.
    if (offers != nullptr && offers->IsOfferWindowOpened(_offerId)) return;
    const std::string offerId = _offerId;  // the expiry may rebuild the column around this button
    if (offers != nullptr) offers->ExpireOffer(offerId);
    Dispose();
}

// Depends on the whole parent chain, so a button under a hidden parent counts as not shown even
// when its own content is active.
bool OfferHudView::IsShown() const { return _content != nullptr && _content->ActiveInHierarchy(); }

// ---- factory ----

OfferHudViewFactory::OfferHudViewFactory(engine::di::Container* container, engine::SignalBus* signalBus,
                                         std::function<ISpecialOffersService*()> offers)
    : container_(container), signalBus_(signalBus), offers_(std::move(offers)) {}

OfferHudView* OfferHudViewFactory::Create(const engine::ViewTemplate& viewTemplate, engine::ViewObject& parent) const {
    // The creation hooks wait until the members are in (a caption translates itself when created).
    engine::ViewBuildScope scope;
    engine::ViewObject* object = viewTemplate.Instantiate(parent);
    OfferHudView* view = object ? object->GetComponent<OfferHudView>() : nullptr;
    if (view == nullptr) {
        engine::log::Error("OfferHudViewFactory: the template '{}' makes no offer button", viewTemplate.Path());
        // Removes what the template did build, so a failed creation leaves no stray child in the
        // column.
        if (object) object->Destroy();
        return nullptr;
    }
    // Inactive children are included, because parts that start hidden need their members as well.
    if (container_ != nullptr) {
        for (::Core::Ui::IMemberInjected* component : object->GetComponentsInChildren<::Core::Ui::IMemberInjected>(true))
            component->InjectMembers(*container_);
    }
    view->SetServices(signalBus_, offers_);
    return view;
}

// ---- the column ----

void OffersHudPanel::InjectMembers(engine::di::Container& container) {
    // The lookups below keep this address and use it long after this call, so the container must
    // outlive the panel.
    engine::di::Container* own = &container;
    auto bus = container.TryResolve<engine::SignalBus>();
    // The factory gets a bare bus pointer and shares no ownership; the bus must live as long as
    // the buttons that fire on it.
    auto factory = std::make_shared<OfferHudViewFactory>(own, bus.get(), [own]() -> ISpecialOffersService* {
        return ::Core::Ui::FromLoadedScenes<ISpecialOffersService>(*own).get();
    });
    SetServices([own] { return ::Core::Ui::FromLoadedScenes<ISpecialOffersDataProvider>(*own); }, std::move(factory));
}

void OffersHudPanel::SetServices(std::function<std::shared_ptr<ISpecialOffersDataProvider>()> provider,
                                 std::shared_ptr<OfferHudViewFactory> factory) {
    provider_ = std::move(provider);
    factory_ = std::move(factory);
}

// Refreshes at once, so offers that are already loaded don't wait for the first check. The flag
// also keeps a second Watch loop from starting.
void OffersHudPanel::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Refresh();
    tasks_.Spawn(Watch(this));
}

// Has no exit of its own: it runs until OnDestroyed disposes of the task scope. An empty weak
// pointer counts as expired, so "nothing followed yet" and "the provider is gone" both lead to a
// new lookup.
engine::Task<void> OffersHudPanel::Watch(OffersHudPanel* self) {
    while (true) {
        co_await engine::Delay(kProviderCheckSeconds);
        // Offers that are still there need no new lookup (an idle frame allocates nothing).
        if (!self->followed_.expired()) continue;
        self->Refresh();
    }
}

void OffersHudPanel::Refresh() {
    std::shared_ptr<ISpecialOffersDataProvider> provider = provider_ ? provider_() : nullptr;
    // The address alone is not enough: a new provider may be allocated where the dead one stood,
    // and then the expired weak pointer tells them apart. With no provider before or now, both
    // pointers are null and nothing is rebuilt. If a followed provider is gone and none is found,
    // null differs from the old address and the column is emptied.
    const bool same = provider.get() == followedRaw_ && (provider == nullptr || !followed_.expired());
    if (same) return;
    Detach();
    if (provider) {
        followed_ = provider;
        followedRaw_ = provider.get();
        // The handler captures the panel, so Detach has to remove it before the panel goes.
        updatedId_ = provider->ModelUpdated.Subscribe([this] { Rebuild(); });
    }
    Rebuild();
}

void OffersHudPanel::Detach() {
    // A provider that went with its scene took its listeners along.
    if (auto followed = followed_.lock(); followed && updatedId_) followed->ModelUpdated.Unsubscribe(updatedId_);
    updatedId_ = 0;
    followed_.reset();
    followedRaw_ = nullptr;
}

// Clears the column first, so losing the provider leaves it empty.
void OffersHudPanel::Rebuild() {
    for (auto& [id, view] : _offerViews) {
        if (!engine::ViewObject::IsAlive(&view->Object())) continue;
        // Unhooks and hides the button before its object is destroyed, so its timer and click
        // handlers can't run in between.
        view->Dispose();
        view->Object().Destroy();
    }
    _offerViews.clear();
    auto provider = followed_.lock();
    if (!provider) return;
    // A copy: a button's setup must not see the list change under it.
    const std::map<std::string, Core::DateTime> active = provider->ActiveOffers();
    for (const auto& [id, expiration] : active) Add(id, expiration);
}

void OffersHudPanel::Add(const std::string& offerId, Core::DateTime expirationDate) {
    if (!_offerHudView || !factory_) return;
    // Without a content object the buttons go directly under the panel; Buttons uses the same
    // fallback and must stay in step.
    engine::ViewObject& parent = _content ? *_content : Object();
    OfferHudView* view = factory_->Create(*_offerHudView, parent);
    if (view == nullptr) return;
    // The map gives the offers sorted by id, so a, b, c end up standing c, b, a.
    view->Object().SetAsFirstSibling();
    view->Setup(offerId, expirationDate);
    view->Object().SetActive(true);
    _offerViews[offerId] = view;
}

// Walks the children and not _offerViews, because the map is sorted by id and doesn't know the
// standing order. Destroyed children may still be listed and are skipped.
std::vector<const OfferHudView*> OffersHudPanel::Buttons() const {
    std::vector<const OfferHudView*> out;
    const engine::ViewObject& parent = _content ? *_content : Object();
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
        const engine::ViewObject& child = parent.GetChild(i);
        if (child.IsDestroyed()) continue;
        if (const auto* view = child.GetComponent<OfferHudView>()) out.push_back(view);
    }
    return out;
}

// Null for an unknown id and also for a button whose object has been destroyed while its entry
// remains.
OfferHudView* OffersHudPanel::Find(const std::string& offerId) const {
    auto found = _offerViews.find(offerId);
    if (found == _offerViews.end() || !engine::ViewObject::IsAlive(&found->second->Object())) return nullptr;
    return found->second;
}

void OffersHudPanel::OnDestroyed() {
    // The task goes first, since Watch works through a raw pointer to this panel.
    tasks_.Dispose();
    Detach();
    _offerViews.clear();
}

// ---- template and dump ----

namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;

// Shared by the button and the grid cell, so that the two sizes stay equal.
constexpr float kButtonWidth = 112.0f;
constexpr float kButtonHeight = 132.0f;

// One offer button: a gift on a red tile, "Offer" under it, and the time left below the tile.
void BuildOfferButton(ViewObject& root) {
    root.EnsureRectTransform().sizeDelta = {kButtonWidth, kButtonHeight};
    auto& view = root.AddComponent<OfferHudView>();
    ViewObject& content = Child(root, "Content", {}, {kButtonWidth, kButtonHeight});
    // Dispose hides this child only; the root, which carries the view, stays active.
    view._content = &content;

    engine::ui::Button& button = ButtonChild(content, "OfferButton", {0.0f, 16.0f}, {104.0f, 96.0f});
    if (auto* image = button.Object().GetComponent<engine::ui::Image>()) {
        image->sprite.clear();
        image->color = Color{0.86f, 0.24f, 0.30f, 1.0f};
    }
    view._offerButton = &button;
    // The gift: a box with its lid and a ribbon across both.
    ViewObject& box = Child(button.Object(), "GiftBox", {0.0f, 4.0f}, {50.0f, 36.0f});
    // The decorations ignore raycasts, which leaves the button's own tile as the press target.
    Panel(box, Color{0.98f, 0.82f, 0.24f, 1.0f}).raycastTarget = false;
    ViewObject& lid = Child(button.Object(), "GiftLid", {0.0f, 28.0f}, {60.0f, 14.0f});
    Panel(lid, Color{1.0f, 0.90f, 0.40f, 1.0f}).raycastTarget = false;
    ViewObject& ribbon = Child(button.Object(), "GiftRibbon", {0.0f, 12.0f}, {10.0f, 52.0f});
    Panel(ribbon, Color{0.70f, 0.10f, 0.20f, 1.0f}).raycastTarget = false;
    engine::ui::Text& caption = Label(button.Object(), "Caption", {0.0f, -32.0f}, {100.0f, 26.0f}, "TXT_HUD_OFFER", true, 20.0f);
    caption.raycastTarget = false;

    ViewObject& timer = Child(content, "Timer", {0.0f, -50.0f}, {kButtonWidth, 30.0f});
    Panel(timer, Color{0.10f, 0.16f, 0.32f, 0.85f}).raycastTarget = false;
    auto& presenter = timer.AddComponent<UI::Widget::UiTimerPresenter>();
    presenter._timerText = &Label(timer, "Time", {}, {kButtonWidth - 6.0f, 28.0f}, "", false, 20.0f);
    presenter._timerText->raycastTarget = false;
    presenter._content = &timer;
    view._timerPresenter = &presenter;
}

}  // namespace

ViewObject& BuildHudOffersPanel(ViewObject& gameHud) {
    // A column on the left edge, below the story quests.
    ViewObject& root = Child(gameHud, "OffersHudPanel", {-290.0f, -250.0f}, {kButtonWidth, 3.0f * kButtonHeight + 16.0f});
    auto& layout = root.AddComponent<engine::ui::GridLayoutGroup>();
    layout.cellSize = {kButtonWidth, kButtonHeight};
    layout.spacing = {0.0f, 8.0f};
    layout.constraint = engine::ui::Constraint::FixedColumnCount;
    layout.constraintCount = 1;
    layout.childAlignment = engine::ui::ChildAlignment::UpperCenter;
    auto& panel = root.AddComponent<OffersHudPanel>();
    panel._content = &root;
    // The template is made in code: instantiating it runs BuildOfferButton on the new root.
    panel._offerHudView = std::make_shared<engine::ViewTemplate>("Prefabs/UI/OfferHudView", BuildOfferButton);
    return root;
}

// Gives an empty array, not null, when the HUD has no offers panel.
nlohmann::ordered_json DumpHudOffers(const ViewObject& hud, Core::DateTime now) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const auto* panel = hud.GetComponentInChildren<OffersHudPanel>(true);
    if (panel == nullptr) return out;
    for (const OfferHudView* view : panel->Buttons()) {
        if (!view->IsShown()) continue;
        // The cast drops fractions, so 90.7 seconds gives 90; a time already past is reported as
        // 0.
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(view->ExpirationDate() - now).count();
        out.push_back({{"offerId", view->OfferId()}, {"remainingSeconds", left > 0 ? left : 0}});
    }
    return out;
}

}  // namespace Guidance::Hud
