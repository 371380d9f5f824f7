/*
 * Keeps the badges on the HUD buttons in step with services that may not be loaded yet. Two
 * components recount when a bus signal arrives, and the badges derived from PolledBadge ask their
 * source on a timer. Each reaches its service through a stored lookup that is called again for
 * every count, and a null result is an accepted answer. InjectMembers or SetServices must run
 * before OnCreated on the signal-driven buttons, because subscribing happens there and nowhere
 * else. The build functions create the child objects and hand raw pointers to the components, and
 * the dump reads back what is currently displayed.
 */
#include "guidance/hud/HudBadges.hpp"

#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "goals/dailytasks/DailyTasksDataProvider.hpp"
#include "goals/quests/CharacterQuests.hpp"
#include "shop/store/StoreService.hpp"
#include "ui/manager/SceneServices.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <fmt/format.h>

namespace Guidance::Hud {

namespace {

// Finds a service of the map scene each time it is asked (the map scene may load after the HUD).
template <typename T>
std::function<const T*()> LoadedSceneLookup(engine::di::Container& container) {
    // The lambda keeps a plain pointer to the container, so the container must outlive each
    // component holding the lookup. The service pointer it returns is meant for use within the
    // current call, not for keeping.
    engine::di::Container* own = &container;
    return [own]() -> const T* { return ::Core::Ui::FromLoadedScenes<T>(*own).get(); };
}

void SetShown(engine::ViewObject* object, bool shown) {
    // Null is ignored, so a component whose view objects were not assigned can still run its
    // refresh logic.
    if (object != nullptr) object->SetActive(shown);
}

}  // namespace

// Builds the text and badge from the list alone, with no state kept between calls. Five tasks, two
// collected and one completed but uncollected, give done = 3, the text "3/5" and a badge. An empty
// list gives "0/0" and no badge.
DailyTasksBadgeState DailyTasksBadge(const std::vector<::Models::DailyTaskInfo>& activeTasks) {
    int done = 0;
    bool waiting = false;
    for (const auto& task : activeTasks) {
        // Collected is tested first, so a collected task counts once and does not raise the badge
        // even if it also reports Completed().
        if (task.Collected) {
            ++done;
        } else if (task.Completed()) {
            ++done;
            waiting = true;
        }
    }
    return {fmt::format("{}/{}", done, activeTasks.size()), waiting};
}

// ---- daily tasks ----

void DailyTasksHudButton::InjectMembers(engine::di::Container& container) {
    // The bus is resolved once and kept, while the provider is looked up anew at each count. If
    // the bus is null, Subscribe connects nothing and the button depends on direct Refresh calls.
    SetServices(container.TryResolve<engine::SignalBus>().get(), LoadedSceneLookup<::Services::DailyTask::IDailyTasksDataProvider>(container));
}

void DailyTasksHudButton::SetServices(engine::SignalBus* signalBus,
                                      std::function<const ::Services::DailyTask::IDailyTasksDataProvider*()> provider) {
    signalBus_ = signalBus;
    provider_ = std::move(provider);
}

void DailyTasksHudButton::OnCreated() {
    // The badge starts hidden, so it stays off when no provider is found below.
    SetShown(_notificationBadge, false);
    Subscribe();
    // A list already there is shown at once; none (or an empty one) waits for the update signal.
    const auto* provider = provider_ ? provider_() : nullptr;
    if (provider != nullptr && !provider->ActiveTasks().empty()) Refresh();
}

void DailyTasksHudButton::Subscribe() {
    // The Connected() test keeps a second call from replacing the live connection.
    if (signalBus_ == nullptr || updated_.Connected()) return;
    updated_ = signalBus_->Connect<Signals::DailyTasks::DailyTasksUpdatedSignal>([this] { Refresh(); });
}

// The callback captures this, so the connection has to end with the component.
void DailyTasksHudButton::OnDestroyed() { updated_.Disconnect(); }

void DailyTasksHudButton::Refresh() {
    const auto* provider = provider_ ? provider_() : nullptr;
    // Without a provider the last text and badge stay as they are; they are not reset to zero.
    if (provider == nullptr) return;
    const DailyTasksBadgeState state = DailyTasksBadge(provider->ActiveTasks());
    if (_activeTasksCountText) _activeTasksCountText->SetText(state.Text);
    SetShown(_notificationBadge, state.Badge);
}

bool DailyTasksHudButton::BadgeShown() const { return _notificationBadge != nullptr && _notificationBadge->ActiveSelf(); }

std::string DailyTasksHudButton::CountText() const { return _activeTasksCountText ? _activeTasksCountText->GetText() : std::string(); }

// ---- characters quests ----

void CharactersQuestsHudButton::InjectMembers(engine::di::Container& container) {
    SetServices(container.TryResolve<engine::SignalBus>().get(), LoadedSceneLookup<::Quests::ICharactersQuestsDataProvider>(container));
}

void CharactersQuestsHudButton::SetServices(engine::SignalBus* signalBus,
                                            std::function<const ::Quests::ICharactersQuestsDataProvider*()> provider) {
    signalBus_ = signalBus;
    provider_ = std::move(provider);
}

void CharactersQuestsHudButton::OnCreated() {
    SetShown(_glowVfx, false);
    SetShown(_notificationsContainer, false);
    Subscribe();
}

void CharactersQuestsHudButton::Subscribe() {
    // A non-empty list means the signals are already connected; without this test a second call
    // would make every signal refresh twice.
    if (signalBus_ == nullptr || !connections_.empty()) return;
    connections_.push_back(signalBus_->Connect<Signals::Quests::CharacterQuestCompletedSignal>([this] { Refresh(); }));
    connections_.push_back(signalBus_->Connect<Signals::Quests::CharacterQuestsReadyToCompleteSignal>([this] { Refresh(); }));
    connections_.push_back(signalBus_->Connect<Signals::Quests::QuestProgressUpdatedSignal>([this] { Refresh(); }));
    connections_.push_back(signalBus_->Connect<Signals::Quests::CharactersQuestUnlockedSignal>([this] { Refresh(); }));
}

// Destroying the scoped connections disconnects them, which matters because the four callbacks
// capture this.
void CharactersQuestsHudButton::OnDestroyed() { connections_.clear(); }

// Recounts from the provider and ignores which signal came, so repeated signals or a different
// order end in the same display. With no provider the previous count and visibility remain. For
// two ready quests the text is "2" and both container and glow show; for none the text becomes "0"
// and both are hidden.
void CharactersQuestsHudButton::Refresh() {
    const auto* provider = provider_ ? provider_() : nullptr;
    if (provider == nullptr) return;
    // Stored even when no text object is set, because the dump reports this number through
    // ShownCount().
    shown_ = static_cast<int>(provider->GetReadyForCompletionCharactersQuests().size());
    if (_notificationsCountText) _notificationsCountText->SetText(std::to_string(shown_));
    SetShown(_notificationsContainer, shown_ > 0);
    SetShown(_glowVfx, shown_ > 0);
}

bool CharactersQuestsHudButton::BadgeShown() const {
    return _notificationsContainer != nullptr && _notificationsContainer->ActiveSelf();
}

// ---- badges that poll ----

void PolledBadge::OnCreated() {
    // Allows one loop per component; started_ is not reset on destruction, so a destroyed badge
    // does not begin polling again.
    if (started_) return;
    started_ = true;
    tasks_.Spawn(Loop(this));
}

// The loop has no exit of its own and holds a raw pointer to this badge, so its scope must be
// disposed before the component goes.
void PolledBadge::OnDestroyed() { tasks_.Dispose(); }

void PolledBadge::Check() { SetShown(_badge, Due()); }

// Checks first and waits afterwards, so the badge is right from the start and not one interval
// late. A change in the source shows up at the next check, about kCheckIntervalSeconds later at
// most. It is static and takes the badge as a parameter, which the coroutine frame then keeps
// across each wait.
engine::Task<void> PolledBadge::Loop(PolledBadge* self) {
    while (true) {
        self->Check();
        co_await engine::Delay(kCheckIntervalSeconds);
    }
}

bool PolledBadge::BadgeShown() const { return _badge != nullptr && _badge->ActiveSelf(); }

void PinataNotification::InjectMembers(engine::di::Container& container) {
    SetStore(LoadedSceneLookup<::Services::Store::IStoreService>(container));
}

void PinataNotification::SetStore(std::function<const ::Services::Store::IStoreService*()> store) { store_ = std::move(store); }

// A store that cannot be found counts as not due, so the badge is hidden until the map scene
// provides one and the next check picks it up.
bool PinataNotification::Due() const {
    const auto* store = store_ ? store_() : nullptr;
    return store != nullptr && store->PinataAvailability();
}

void EnergyBonusNotification::InjectMembers(engine::di::Container& container) {
    SetEnergyBonus(LoadedSceneLookup<::Services::Store::IEnergyBonusService>(container));
}

void EnergyBonusNotification::SetEnergyBonus(std::function<const ::Services::Store::IEnergyBonusService*()> energyBonus) {
    energyBonus_ = std::move(energyBonus);
}

// Same rule as for the pinata: no bonus service means no badge, and the lookup is repeated at the
// next check.
bool EnergyBonusNotification::Due() const {
    const auto* bonus = energyBonus_ ? energyBonus_() : nullptr;
    return bonus != nullptr && bonus->IsEnergyBonusAvailable();
}

// ---- building and the dump ----

namespace {

const engine::Color kBadgeColor{0.90f, 0.15f, 0.15f, 1.0f};
const engine::Color kInkColor{0.16f, 0.12f, 0.10f, 1.0f};

// Creates the common badge panel, hidden until its component decides to show it. The caller adds
// the mark or number as a child, so hiding the panel hides its content too.
engine::ViewObject& Badge(engine::ViewObject& button) {
    using namespace UI::Widget::Build;
    engine::ViewObject& badge = Child(button, "Badge", {46.0f, 38.0f}, {34.0f, 34.0f});
    Panel(badge, kBadgeColor).raycastTarget = false;  // a press there is the button's
    badge.SetActive(false);
    return badge;
}

}  // namespace

// The components store raw pointers to objects created under the same button, so those children
// must not be removed while the component is in use. Call it once per set of buttons, since each
// call adds new components and children.
void BuildHudBadges(engine::ViewObject& dailyTasksButton, engine::ViewObject& charactersButton, engine::ViewObject& shopButton) {
    using namespace UI::Widget::Build;
    auto& daily = dailyTasksButton.AddComponent<DailyTasksHudButton>();
    // The count in a pill at the top left, clear of the button's picture and its badge.
    engine::ViewObject& countPill = Child(dailyTasksButton, "TasksCountPill", {-30.0f, 36.0f}, {48.0f, 26.0f});
    Panel(countPill, engine::Color{0.10f, 0.16f, 0.32f, 0.90f}).raycastTarget = false;
    // The count stays empty until Refresh first finds a provider.
    daily._activeTasksCountText = &Label(countPill, "TasksCount", {}, {48.0f, 26.0f}, "", false, 18.0f);
    daily._activeTasksCountText->color = engine::Color::White();
    engine::ViewObject& dailyBadge = Badge(dailyTasksButton);
    Label(dailyBadge, "Mark", {}, {34.0f, 34.0f}, "!", false, 22.0f);
    daily._notificationBadge = &dailyBadge;

    auto& characters = charactersButton.AddComponent<CharactersQuestsHudButton>();
    engine::ViewObject& glow = Child(charactersButton, "Glow", {}, {118.0f, 104.0f});
    Panel(glow, engine::Color{1.0f, 0.86f, 0.30f, 0.30f}).raycastTarget = false;
    glow.SetActive(false);
    characters._glowVfx = &glow;
    engine::ViewObject& questsBadge = Badge(charactersButton);
    characters._notificationsContainer = &questsBadge;
    // The "0" is not seen at first, because its badge is hidden until a refresh finds at least one
    // ready quest.
    characters._notificationsCountText = &Label(questsBadge, "Amount", {}, {34.0f, 34.0f}, "0", false, 20.0f);

    auto& pinata = shopButton.AddComponent<PinataNotification>();
    engine::ViewObject& pinataBadge = Badge(shopButton);
    Label(pinataBadge, "Mark", {}, {34.0f, 34.0f}, "!", false, 22.0f);
    pinata._badge = &pinataBadge;
}

// Kept apart from BuildHudBadges because it needs only the wheel button; the component and badge
// are wired the same way as the pinata's.
void BuildEnergyBonusBadge(engine::ViewObject& wheelButton) {
    using namespace UI::Widget::Build;
    auto& notification = wheelButton.AddComponent<EnergyBonusNotification>();
    engine::ViewObject& badge = Badge(wheelButton);
    Label(badge, "Mark", {}, {34.0f, 34.0f}, "!", false, 22.0f);
    notification._badge = &badge;
}

// Reports the state of the view without asking the services, so the values are those of the last
// refresh or check. A component that is not found leaves its key out, which differs from a badge
// present but hidden ("shown": false). The ordered object keeps the keys in the order they are
// added here.
nlohmann::ordered_json DumpHudBadges(const engine::ViewObject& hud) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (const auto* daily = hud.GetComponentInChildren<DailyTasksHudButton>(true)) {
        out["dailyTasks"] = {{"text", daily->CountText()}, {"shown", daily->BadgeShown()}};
    }
    if (const auto* characters = hud.GetComponentInChildren<CharactersQuestsHudButton>(true)) {
        out["charactersQuests"] = {{"count", characters->ShownCount()}, {"shown", characters->BadgeShown()}};
    }
    if (const auto* pinata = hud.GetComponentInChildren<PinataNotification>(true)) out["pinata"] = {{"shown", pinata->BadgeShown()}};
    if (const auto* bonus = hud.GetComponentInChildren<EnergyBonusNotification>(true))
        out["energyBonus"] = {{"shown", bonus->BadgeShown()}};
    return out;
}

}  // namespace Guidance::Hud
