/*
 * Connects the HUD view to the game: it hands out counters and HUD parts, turns clicks into window
 * requests and signals, and switches the Midas mode and the shadow. Other code reaches it through
 * a proxy that the presenter enters on construction and leaves on destruction. OnInitialize
 * subscribes to the view and the signal bus, and Unsubscribe undoes this when the view closes or
 * the presenter dies, whichever comes first. Frame-by-frame waiting runs in a task scope that is
 * disposed of at the same points.
 */
#include "guidance/hud/HudPresenter.hpp"

#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/view/ViewObject.hpp"
#include "guidance/hud/HudOffers.hpp"
#include "ui/windows/discoveries/DiscoveriesWindow.hpp"

namespace Guidance::Hud {

using ::Game::FlyItems::FlyItemType;

// ---- proxy ----

engine::ViewObject* HudPresenterProxy::RuntimeHudTransform() const {
    // With no presenter entered, the proxy's getters give null and its commands do nothing, so
    // callers may hold it before the HUD exists and after it is gone.
    return presenter_ ? presenter_->RuntimeHudTransform() : nullptr;
}
HudView* HudPresenterProxy::GetHudView() const { return presenter_ ? presenter_->GetHudView() : nullptr; }
IAnimatedCounter* HudPresenterProxy::GetAnimatedCounter(FlyItemType type) const {
    return presenter_ ? presenter_->GetAnimatedCounter(type) : nullptr;
}
engine::ViewObject* HudPresenterProxy::GetObjectTransformAboveShadow(HudShadowType type) const {
    return presenter_ ? presenter_->GetObjectTransformAboveShadow(type) : nullptr;
}
void HudPresenterProxy::ShowMidasMode(bool show) {
    if (presenter_) presenter_->ShowMidasMode(show);
}
void HudPresenterProxy::ShowShadow(HudShadowType type) {
    if (presenter_) presenter_->ShowShadow(type);
}
void HudPresenterProxy::HideShadow() {
    if (presenter_) presenter_->HideShadow();
}

// ---- presenter ----

HudPresenter::HudPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, Services services)
    : BasePresenter(view, std::move(model)), services_(std::move(services)) {
    if (services_.Proxy) services_.Proxy->Initialize(this);
}

HudPresenter::~HudPresenter() {
    Unsubscribe();
    // Clears the proxy only if it still points here; a newer presenter may have entered itself
    // already, and its entry must survive.
    if (services_.Proxy && services_.Proxy->Presenter() == this) services_.Proxy->Initialize(nullptr);
    tasks_.Dispose();
}

// Without a view nothing is subscribed and subscribed_ stays false, so the later Unsubscribe
// leaves the view alone.
engine::Task<void> HudPresenter::OnInitialize() {
    HudView* view = View();
    if (view == nullptr) co_return;
    if (view->_discoveriesHudView) {
        discoveriesId_ = view->_discoveriesHudView->DiscoveriesClickEvent.Subscribe([this] { OnDiscoveriesClick(); });
        // The book opens where the gifts still waiting are.
        if (auto* opener = view->_discoveriesHudView->Object().GetComponent<OpenWindowHudButton>())
            opener->_windowModel = [this] { return DiscoveriesWindowModel(); };
    }
    settingsId_ = view->ClickSettingsEvent.Subscribe([this] { OnSettingsClick(); });
    if (view->_exitMidasTouchHudButton) {
        exitMidasId_ = view->_exitMidasTouchHudButton->Clicked.Subscribe([this] { OnExitMidasClick(); });
    }
    subscribed_ = true;
    // Counts once now, because the signal connected below reports only later changes.
    UpdateDiscoveriesBadge();
    if (services_.SignalBus) {
        connections_.push_back(services_.SignalBus->Connect<Signals::Discoveries::DiscoveriesUpdateNotificationSignal>(
            [this] { UpdateDiscoveriesBadge(); }));
    }
    if (view->_visibility && services_.Requirements) view->_visibility->Initialize(services_.Requirements);
    // The panel may be inactive at this point, so the search includes inactive objects.
    if (auto* offers = view->Object().GetComponentInChildren<OffersHudPanel>(true)) offers->Initialize();
    // Starts from a known state: game HUD on, Midas HUD off.
    ShowMidasMode(false);
}

// The counters are disposed of here and not in the destructor, while the view is still at hand.
void HudPresenter::OnViewClosed() {
    if (HudView* view = View()) {
        for (ResourceCounter* counter : std::initializer_list<ResourceCounter*>{
                 view->_energyCounter, view->_hardCurrencyCounter, view->_softCurrencyCounter, view->_locationCurrencyCounter}) {
            if (counter) counter->Dispose();
        }
    }
    Unsubscribe();
    tasks_.Dispose();
}

// Runs from both OnViewClosed and the destructor; the flag lets only the first call touch the
// view, which may be gone by the second.
void HudPresenter::Unsubscribe() {
    connections_.clear();
    if (!subscribed_) return;
    subscribed_ = false;
    HudView* view = View();
    if (view == nullptr) return;
    if (view->_discoveriesHudView && discoveriesId_) view->_discoveriesHudView->DiscoveriesClickEvent.Unsubscribe(discoveriesId_);
    // The opener's model callback captures this presenter, so it has to be cleared along with the
    // event subscriptions.
    if (view->_discoveriesHudView)
        if (auto* opener = view->_discoveriesHudView->Object().GetComponent<OpenWindowHudButton>()) opener->_windowModel = nullptr;
    if (settingsId_) view->ClickSettingsEvent.Unsubscribe(settingsId_);
    if (view->_exitMidasTouchHudButton && exitMidasId_) view->_exitMidasTouchHudButton->Clicked.Unsubscribe(exitMidasId_);
}

engine::ViewObject* HudPresenter::RuntimeHudTransform() const {
    HudView* view = View();
    return view ? view->_runtimeHudView : nullptr;
}

// Experience has no resource counter, so XP maps to the progression view. None gives null, as does
// a counter the view lacks.
IAnimatedCounter* HudPresenter::GetAnimatedCounter(FlyItemType type) const {
    HudView* view = View();
    if (view == nullptr) return nullptr;
    switch (type) {
        case FlyItemType::Energy: return view->_energyCounter;
        case FlyItemType::SoftCurrency: return view->_softCurrencyCounter;
        case FlyItemType::HardCurrency: return view->_hardCurrencyCounter;
        case FlyItemType::LocationCurrency: return view->_locationCurrencyCounter;
        case FlyItemType::XP: return view->_progressionHudView;
        case FlyItemType::None: break;
    }
    return nullptr;
}

engine::ViewObject* HudPresenter::GetObjectTransformAboveShadow(HudShadowType type) const {
    HudView* view = View();
    if (view == nullptr) return nullptr;
    for (const HudUiShadowGroup& group : view->_hudShadowGroups)
        if (group.type == type) return group.uiPart;
    return nullptr;
}

// Recounts from zero each time, so repeated signals can't make the badge drift. With 3 entries of
// one type and 2 of another, one of them collected, it shows 4.
void HudPresenter::UpdateDiscoveriesBadge() {
    HudView* view = View();
    if (view == nullptr || view->_discoveriesHudView == nullptr || services_.UserProfile == nullptr) return;
    int count = 0;
    for (const auto& [type, entries] : services_.UserProfile->DiscoveriesModel.GetData()) {
        (void)type;
        for (const auto& entry : entries)
            if (entry && !entry->RewardCollected) ++count;
    }
    view->_discoveriesHudView->UpdateDiscoveriesNotification(count);
}

std::vector<std::string> HudPresenter::UncollectedDiscoveries() const {
    std::vector<std::string> ids;
    if (services_.UserProfile == nullptr) return ids;
    for (const auto& [type, entries] : services_.UserProfile->DiscoveriesModel.GetData()) {
        (void)type;
        // Uses the same test as the badge, so the number shown and the ids given to the window
        // agree.
        for (const auto& entry : entries)
            if (entry && !entry->RewardCollected) ids.push_back(entry->Id());
    }
    return ids;
}

::Core::Ui::Models::ModelPtr HudPresenter::DiscoveriesWindowModel() const {
    auto model = std::make_shared<::UI::Windows::Discoveries::DiscoveriesWindowModel>();
    model->SearchedItems = UncollectedDiscoveries();
    return model;
}

// Prefers the button's own opener, because that carries the model listing the uncollected
// discoveries; the request by name below passes only the window's name.
void HudPresenter::OnDiscoveriesClick() {
    if (HudView* view = View(); view != nullptr && view->_discoveriesHudView != nullptr) {
        if (auto* opener = view->_discoveriesHudView->Object().GetComponent<OpenWindowHudButton>()) {
            opener->Press();
            return;
        }
    }
    if (services_.OpenWindow) services_.OpenWindow("DiscoveriesWindow");
}

void HudPresenter::OnSettingsClick() {
    if (services_.OpenWindow) services_.OpenWindow("SettingsWindow");
}

void HudPresenter::OnExitMidasClick() {
    if (services_.SignalBus) services_.SignalBus->Fire(Signals::MidasTouch::ExitMidasTouchModeSignal{});
    // Only the running wait ends; a later Midas tutorial gets a wait of its own.
    if (midasWait_) midasWait_->Cancel();
}

// The two HUD roots are always switched to opposite states. While a matching tutorial step is
// active, the exit button is hidden as well, until that step ends.
void HudPresenter::ShowMidasMode(bool show) {
    HudView* view = View();
    if (view == nullptr) return;
    if (view->_gameHud) view->_gameHud->SetActive(!show);
    if (view->_midasModeHud) view->_midasModeHud->SetActive(show);
    if (!show || !services_.ActiveStepId || view->_exitMidasTouchHudButton == nullptr) return;
    // A substring test, so a longer step id containing this text matches too. The wait below uses
    // the same test; change them together.
    if (services_.ActiveStepId().find("hard_use_midas") == std::string::npos) return;
    view->_exitMidasTouchHudButton->Object().SetActive(false);
    // Cancels the previous wait before its source is replaced, so an earlier tutorial's wait
    // doesn't run beside the new one.
    if (midasWait_) midasWait_->Cancel();
    midasWait_ = std::make_unique<engine::CancellationSource>();
    tasks_.Spawn(WaitForMidasTutorialEnd(this, midasWait_->Token()));
}

// Calls ActiveStepId without a check, relying on ShowMidasMode having tested it before spawning.
// It works through a raw pointer, so the task scope must be disposed of before the presenter is
// gone.
engine::Task<void> HudPresenter::WaitForMidasTutorialEnd(HudPresenter* self, engine::CancellationToken token) {
    while (self->services_.ActiveStepId().find("hard_use_midas") != std::string::npos) {
        co_await engine::NextFrame(token);
    }
    // Fetches the view again, since it may have changed or gone during the frames spent waiting.
    if (HudView* view = self->View()) {
        if (view->_exitMidasTouchHudButton) view->_exitMidasTouchHudButton->Object().SetActive(true);
    }
}

void HudPresenter::ShowShadow(HudShadowType type) {
    HudView* view = View();
    if (view == nullptr) return;
    engine::ViewObject* part = GetObjectTransformAboveShadow(type);
    // Checks both objects before moving either, so a failed call leaves the order and the shadow
    // as they were.
    if (part == nullptr || view->_shadow == nullptr) {
        engine::log::Error("Hud shadow with type {} not found", static_cast<int>(type));
        return;
    }
    // The order matters: the shadow goes last and then the part goes after it, so among siblings
    // the part is drawn above the shadow and the rest below. From A, S, B with S the shadow,
    // showing A gives B, S, A.
    view->_shadow->SetAsLastSibling();
    view->_shadow->SetActive(true);
    part->SetAsLastSibling();
}

void HudPresenter::HideShadow() {
    HudView* view = View();
    if (view == nullptr) return;
    if (view->_shadow) view->_shadow->SetActive(false);
    // Puts the recorded order back from the lowest index up, so a later move doesn't disturb
    // places already set. From B, S, A with the record A, S, B: A to 0 gives A, B, S, then S to 1
    // gives A, S, B. Destroyed entries are skipped, but the others keep their recorded index.
    for (std::size_t i = 0; i < view->_siblingIndexMap.size(); ++i) {
        if (engine::ViewObject::IsAlive(view->_siblingIndexMap[i])) view->_siblingIndexMap[i]->SetSiblingIndex(i);
    }
}

}  // namespace Guidance::Hud
