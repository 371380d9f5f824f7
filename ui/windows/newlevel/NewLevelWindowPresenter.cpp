/*
 * Shows the level reached with a row of its rewards, and hands the reward out when the window is
 * closed. The presenter fills the view from its model and waits for CloseEvent, which the view
 * raises only once a short delay since it was enabled has passed. Closing then fires the reward
 * signals before it asks the manager to close the window, and a flag lets that happen once. The
 * rewards panel owns the entries it builds and replaces them on each showing.
 */
#include "ui/windows/newlevel/NewLevelWindowPresenter.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/widgets/QuestWidgets.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <stdexcept>

namespace UI::Rewards {

// Clearing comes before the checks, so an empty or unknown reward id leaves the panel empty
// instead of showing the former reward.
void RewardsPanel::ShowRewards(const ::Services::Rewards::IRewardDataProvider* rewards, const std::string& rewardsId,
                               std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics) {
    Clear();
    if (rewardsId.empty()) return;
    const ConfigsData::RewardData* reward = rewards != nullptr ? rewards->GetRewardData(rewardsId) : nullptr;
    if (reward == nullptr) {
        engine::log::Error("RewardsPanel: no reward \"{}\" to show", rewardsId);
        return;
    }
    engine::ViewObject& parent = content != nullptr ? *content : Object();
    const float width = 120.0f;
    // Centres the row on the parent: three items give a start of -120 and stand at -120, 0 and
    // 120; two give -60 and stand at -60 and 60. The size becomes a float before 1 is taken off,
    // so an empty list can't wrap around.
    const float start = -width * (static_cast<float>(reward->RewardItems.size()) - 1.0f) / 2.0f;
    for (std::size_t i = 0; i < reward->RewardItems.size(); ++i) {
        const auto& item = reward->RewardItems[i];
        // A null item is skipped but its index still counts, so its place in the row stays blank.
        if (!item) continue;
        engine::ViewObject& entry =
            Widget::Build::Child(parent, "RewardItem", {start + width * static_cast<float>(i), 0.0f}, {100.0f, 100.0f});
        Widget::Build::Panel(entry, engine::Color::White(), "Sprites/UI/RewardItem");
        Widget::Build::Label(entry, "Amount", {0.0f, -40.0f}, {100.0f, 30.0f}, "x" + std::to_string(item->Amount), false,
                             24.0f);
        if (graphics) {
            // The item's icon over its amount, clear until it has loaded.
            engine::ViewObject& icon = Widget::Build::Child(entry, "Icon", {0.0f, 10.0f}, {64.0f, 64.0f});
            auto& image = Widget::Build::Panel(icon, engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
            // The icon is only a picture, so it is kept from catching pointer hits.
            image.raycastTarget = false;
            auto& view = entry.AddComponent<Widget::Quests::RewardView>();
            view._rewardImage = &image;
            // The image and the graphics provider are both set before ShowReward, which is given
            // the item alone.
            view.Construct(graphics);
            view.ShowReward(item);
        }
        entries_.push_back(&entry);
    }
}

void RewardsPanel::Clear() {
    for (engine::ViewObject* entry : entries_) {
        // An entry may have been destroyed along with its parent, so only living ones are
        // destroyed here; the list is emptied in either case.
        if (engine::ViewObject::IsAlive(entry)) entry->Destroy();
    }
    entries_.clear();
}

// Reads the texts back from the living entries, in row order. The amount label is the text
// ShowRewards gives an entry, so an item with amount 5 yields "x5".
std::vector<std::string> RewardsPanel::ItemTexts() const {
    std::vector<std::string> texts;
    for (engine::ViewObject* entry : entries_) {
        if (!engine::ViewObject::IsAlive(entry)) continue;
        if (auto* text = entry->GetComponentInChildren<engine::ui::Text>(true)) texts.push_back(text->GetText());
    }
    return texts;
}

}  // namespace UI::Rewards

namespace UI::Windows {

namespace {
// Unscaled time, so the closing delay runs in real seconds even when the game's time is slowed or
// paused.
double RealTime() {
    engine::Scheduler* scheduler = engine::Scheduler::Current();
    return scheduler != nullptr ? scheduler->Now().unscaledTime : 0.0;
}
}  // namespace

// Each enabling restarts the closing delay. An id of 0 means not subscribed, and the check keeps a
// repeated call from raising CloseEvent twice per press.
void NewLevelWindowView::OnEnabled() {
    shownAt_ = RealTime();
    if (closeButton != nullptr && closeId_ == 0) closeId_ = closeButton->onClick.Subscribe([this] { OnCloseButton(); });
}

void NewLevelWindowView::OnDisabled() {
    // Unsubscribes only while the window's own object lives. The id is zeroed either way, so the
    // next OnEnabled subscribes again.
    if (closeButton != nullptr && closeId_ != 0 && engine::ViewObject::IsAlive(&Object()))
        closeButton->onClick.Unsubscribe(closeId_);
    closeId_ = 0;
}

void NewLevelWindowView::SetViewInteractable(bool isInteractable) {
    if (closeButton != nullptr) closeButton->interactable = isInteractable;
}

void NewLevelWindowView::OnCloseButton() {
    // An early press is dropped, not kept for later: the player has to press again once the delay
    // is over.
    if (RealTime() < shownAt_ + CloseDelay) return;
    CloseEvent.Raise();
}

NewLevelWindowPresenter::NewLevelWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                                 std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards,
                                                 std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                                                 std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics)
    : BaseWindowPresenter(view, std::move(model)),
      rewards_(std::move(rewards)),
      graphics_(std::move(graphics)),
      uiManager_(std::move(uiManager)) {}

engine::Task<void> NewLevelWindowPresenter::OnInitialize() {
    NewLevelWindowView* view = View();
    if (view == nullptr) throw std::runtime_error("the new-level window has no view");
    // OnClose reads the model without a check; throwing here, before the subscription, keeps a
    // window without one from getting that far.
    if (!Model()) throw std::runtime_error("the new-level window has no model");
    if (view->levelText != nullptr) view->levelText->SetText(std::to_string(Model()->Level));
    if (view->rewardsPanel != nullptr) view->rewardsPanel->ShowRewards(rewards_.get(), Model()->RewardsId, graphics_);
    closeId_ = view->CloseEvent.Subscribe([this] { OnClose(); });
    co_return;
}

void NewLevelWindowPresenter::Detach() {
    if (NewLevelWindowView* view = View()) view->CloseEvent.Unsubscribe(closeId_);
    closeId_ = 0;
}

void NewLevelWindowPresenter::OnClose() {
    if (closed_) return;
    // Set before anything is fired, so a second close event, even one raised while the signals are
    // handled, can't pay the reward again.
    closed_ = true;
    Detach();
    const std::string& rewardsId = Model()->RewardsId;
    // A level without a reward fires no signal and goes straight to closing.
    if (!rewardsId.empty()) {
        if (auto* bus = SignalBus()) {
            bus->Fire(::Signals::RewardCollectedSignal{rewardsId, std::nullopt});
            ::Signals::FlyItems::UIFlyItemSignal fly;
            fly.RewardId = rewardsId;
            // The flight starts from the window's position, so it is read while the view still
            // exists, before the manager is asked to close it.
            if (NewLevelWindowView* view = View()) fly.WorldPosition = view->Object().Position();
            bus->Fire(fly);
        }
    }
    // The pointer is weak, so the manager may be gone by now; the reward has been announced by
    // then and only the closing is left out.
    if (auto manager = uiManager_.lock()) {
        // The manager owns the closing; the task only reports its end.
        engine::Task<bool> closing = manager->Close<NewLevelWindowPresenter>();
        (void)closing;
    }
}

}  // namespace UI::Windows
