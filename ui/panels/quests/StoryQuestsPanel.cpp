#include "ui/panels/quests/StoryQuestsPanel.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/economy/RewardService.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/RectTransform.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"
#include "ui/widgets/SharedWidgets.hpp"
#include "ui/widgets/ViewBuilding.hpp"
#include "ui/windows/discoveries/DiscoveriesWindow.hpp"

#include <algorithm>

namespace UI::Panels::Quests {
namespace {

constexpr float kEntrySpacing = 12.0f;


// The design ids a story quest asks for on the field.
std::vector<std::string> QuestItemIds(const ConfigsData::Quests::StoryQuestData& quest) {
    std::vector<std::string> ids;
    for (const auto& condition : quest.QuestCompletionConditions) {
        if (const auto* item = dynamic_cast<const ConfigsData::Quests::RequiredItemQuestCondition*>(condition.get()))
            ids.push_back(item->ItemId);
        else if (const auto* onField = dynamic_cast<const ConfigsData::Quests::RequiredItemsOnFieldQuestCondition*>(condition.get()))
            ids.push_back(onField->ItemDesignModelId);
    }
    return ids;
}

}  // namespace

// ---- entry ----

void StoryQuestsPanelItem::OnCreated() {
    if (_progressPopup != nullptr) _progressPopup->SetActive(false);
    click_.Connect(_button, [this] { QuestItemSelected.Raise(*this); });
}

void StoryQuestsPanelItem::OnDestroyed() {
    click_.Disconnect();
    popup_.Dispose();
    StoryQuestConditionView::OnDestroyed();
}

void StoryQuestsPanelItem::OnProgressUpdated(bool completed) {
    if (completed || _progressPopup == nullptr) return;
    _progressPopup->SetActive(true);
    popup_.Spawn(HidePopupLater(++shownNumber_));
}

engine::Task<void> StoryQuestsPanelItem::HidePopupLater(std::uint64_t shownNumber) {
    co_await engine::Delay(DisplayInterval, popup_.Token());
    if (shownNumber == shownNumber_ && _progressPopup != nullptr) _progressPopup->SetActive(false);
}

// ---- info popup ----

void StoryQuestInfoPopup::OnCreated() {
    find_.Connect(_findButton, [this] { OnFind(); });
    close_.Connect(_closeButton, [this] { Hide(); });
    info_.Connect(_infoButton, [this] { OnInfo(); });
}

void StoryQuestInfoPopup::OnDestroyed() {
    find_.Disconnect();
    close_.Disconnect();
    info_.Disconnect();
}

void StoryQuestInfoPopup::Initialize(engine::SignalBus* bus, std::shared_ptr<Game::Map::IItemsModelsCollection> items) {
    bus_ = bus;
    items_ = std::move(items);
}

void StoryQuestInfoPopup::ShowQuest(std::shared_ptr<ConfigsData::Quests::StoryQuestData> quest) {
    if (!quest) return;
    // Another press for the same quest goes on to its next item.
    if (quest->QuestId != questId_) next_ = 0;
    questId_ = quest->QuestId;
    targets_.clear();
    questItems_ = QuestItemIds(*quest);
    if (_infoButton != nullptr) _infoButton->Object().SetActive(!questItems_.empty());
    if (items_)
        for (const auto& design : questItems_)
            for (const auto& item : items_->FindPlayableItemsWithDesignModelId(design))
                if (item && std::find(targets_.begin(), targets_.end(), item->RuntimeId()) == targets_.end())
                    targets_.push_back(item->RuntimeId());
    if (_findButton != nullptr) _findButton->Object().SetActive(!targets_.empty());
    if (_rewardsPanelView != nullptr) _rewardsPanelView->ShowRewardsIcons(quest->RewardsId);
    if (_questConditionView != nullptr) _questConditionView->ShowQuestCondition(quest);
    Object().SetActive(true);
    if (bus_ != nullptr) bus_->Fire(::Signals::Quests::StoryQuestsShowPopupSignal{});
}

void StoryQuestInfoPopup::Hide() { Object().SetActive(false); }

void StoryQuestInfoPopup::OnFind() {
    if (targets_.empty() || bus_ == nullptr) return;
    const std::string target = targets_[next_ % targets_.size()];
    ++next_;
    Hide();
    bus_->Fire(::Signals::Quests::HighlightMapItemSignal{target});
}

void StoryQuestInfoPopup::OnInfo() {
    if (questItems_.empty() || bus_ == nullptr) return;
    auto model = std::make_shared<::UI::Windows::Discoveries::DiscoveriesWindowModel>();
    model->SearchedItems = questItems_;
    Hide();
    ::Signals::UI::ShowWindowSignal signal;
    signal.WindowType = typeid(::UI::Windows::Discoveries::DiscoveriesWindowPresenter);
    signal.LayerType = ::Core::Ui::Manager::LayerType::Window;
    signal.WindowModel = std::move(model);
    bus_->Fire(signal);
}

// ---- panel ----

void StoryQuestsPanel::Initialize(Services services) {
    s_ = std::move(services);
    if (_storyQuestPopup != nullptr) {
        _storyQuestPopup->Initialize(s_.bus, s_.items);
        if (_storyQuestPopup->_rewardsPanelView != nullptr)
            _storyQuestPopup->_rewardsPanelView->Initialize(::UI::Widget::Quests::BuildRewardView, s_.rewards, s_.graphics);
        if (_storyQuestPopup->_questConditionView != nullptr)
            _storyQuestPopup->_questConditionView->Construct(s_.graphics, s_.storyQuests, s_.localization);
        _storyQuestPopup->Hide();
    }
    if (s_.bus == nullptr) return;
    connections_.push_back(s_.bus->Connect<::Signals::Quests::StoryQuestsInitializedSignal>([this] { SetupQuestsList(); }));
    // Both signals come at the start of their sequence, before the list of active quests changes.
    connections_.push_back(s_.bus->Connect<::Signals::Quests::StoryQuestUnlockedSignal>([this] { SetupNextFrame(); }));
    connections_.push_back(s_.bus->Connect<::Signals::Quests::StoryQuestCompletedSignal>([this] { SetupNextFrame(); }));
    connections_.push_back(s_.bus->Connect<::Signals::Quests::QuestProgressUpdatedSignal>(
        [this](const ::Signals::Quests::QuestProgressUpdatedSignal& signal) { OnProgress(signal.QuestId); }));
    SetupQuestsList();
}

void StoryQuestsPanel::OnDestroyed() {
    connections_.clear();
    setups_.Dispose();
}

void StoryQuestsPanel::SetupNextFrame() {
    if (setupPending_) return;
    setupPending_ = true;
    setups_.Spawn(SetupLater());
}

engine::Task<void> StoryQuestsPanel::SetupLater() {
    co_await engine::NextFrame(setups_.Token());
    setupPending_ = false;
    SetupQuestsList();
}

void StoryQuestsPanel::SetupQuestsList() {
    if (!s_.storyQuests || _questItemsParent == nullptr || !_initialQuestItem) return;
    const auto& active = s_.storyQuests->ActiveQuests();
    while (questViews_.size() < active.size()) {
        StoryQuestsPanelItem& item = _initialQuestItem(*_questItemsParent);
        item.Construct(s_.graphics, s_.storyQuests, s_.localization);
        item.QuestItemSelected.Subscribe([this](StoryQuestsPanelItem& selected) { OnSelected(selected); });
        questViews_.push_back(&item);
    }
    // Placed here rather than by a layout group: the panel stays over the map all the time, and an
    // idle frame there must cost nothing.
    const float top = _questItemsParent->EnsureRectTransform().Size().y * 0.5f;
    for (std::size_t i = 0; i < questViews_.size(); ++i) {
        if (i < active.size()) {
            engine::ViewObject& entry = questViews_[i]->Object();
            const float height = entry.EnsureRectTransform().Size().y;
            entry.EnsureRectTransform().anchoredPosition = {0.0f, top - height * 0.5f - static_cast<float>(i) * (height + kEntrySpacing)};
            questViews_[i]->ShowQuestCondition(active[i]);
            entry.SetActive(true);
        } else {
            questViews_[i]->Object().SetActive(false);
        }
    }
    for (engine::ViewObject* indicator : _scrollIndicators)
        if (indicator != nullptr) indicator->SetActive(active.size() > 3);
}

void StoryQuestsPanel::OnProgress(const std::string& questId) {
    if (!s_.storyQuests) return;
    const auto& active = s_.storyQuests->ActiveQuests();
    const auto quest = std::find_if(active.begin(), active.end(), [&](const auto& q) { return q && q->QuestId == questId; });
    if (quest == active.end()) return;
    if (StoryQuestsPanelItem* item = GetQuestView(questId)) item->ShowQuestCondition(*quest);
}

void StoryQuestsPanel::OnSelected(StoryQuestsPanelItem& item) {
    if (_storyQuestPopup != nullptr && item.QuestData()) _storyQuestPopup->ShowQuest(item.QuestData());
}

StoryQuestsPanelItem* StoryQuestsPanel::GetQuestView(const std::string& questId) const {
    for (StoryQuestsPanelItem* item : questViews_)
        if (item->Object().ActiveSelf() && item->QuestData() && item->QuestData()->QuestId == questId) return item;
    return nullptr;
}

}  // namespace UI::Panels::Quests

namespace Installers {
namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;
namespace P = UI::Panels::Quests;

const Color kCard{0.98f, 0.95f, 0.88f, 0.95f};
const Color kPopup{0.96f, 0.92f, 0.84f, 1.0f};
const Color kBlue{0.28f, 0.50f, 0.80f, 1.0f};
const Color kGreen{0.30f, 0.66f, 0.34f, 1.0f};
const Color kText{0.22f, 0.20f, 0.24f, 1.0f};

P::StoryQuestsPanelItem& BuildEntry(ViewObject& parent) {
    engine::ViewBuildScope scope;  // the entry's hooks run once it is whole
    ViewObject& root = Child(parent, "StoryQuestsPanelItem", {}, {150.0f, 150.0f});
    Panel(root, kCard);
    auto& button = root.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(button);
    ViewObject& icon = Child(root, "Icon", {0.0f, 20.0f}, {90.0f, 90.0f});
    auto& image = Panel(icon, Color{1.0f, 1.0f, 1.0f, 0.0f});
    auto& count = Label(root, "Count", {0.0f, -50.0f}, {140.0f, 40.0f}, "", false, 28.0f);
    count.color = kText;
    ViewObject& popup = Child(root, "ProgressPopup", {55.0f, 55.0f}, {44.0f, 44.0f});
    Panel(popup, kGreen);
    Label(popup, "Plus", {}, {44.0f, 44.0f}, "+", false, 30.0f);
    auto& item = root.AddComponent<P::StoryQuestsPanelItem>();
    item._questIconPlaceholder = &image;
    item._countText = &count;
    item._progressPopup = &popup;
    item._button = &button;
    return item;
}

void BuildPanel(ViewObject& root, P::StoryQuestsPanel& panel) {
    ViewObject& column = Child(root, "Quests", {-270.0f, 220.0f}, {160.0f, 500.0f});
    panel._questItemsParent = &column;
    ViewObject& more = Child(root, "ScrollIndicator", {-270.0f, -45.0f}, {60.0f, 30.0f});
    Label(more, "More", {}, {60.0f, 30.0f}, "...", false, 30.0f);
    more.SetActive(false);
    panel._scrollIndicators.push_back(&more);

    ViewObject& popupObject = Child(root, "StoryQuestInfoPopup", {70.0f, 220.0f}, {440.0f, 440.0f});
    Panel(popupObject, kPopup, "Sprites/UI/WindowPanel");
    auto& popup = popupObject.AddComponent<P::StoryQuestInfoPopup>();
    ViewObject& cardObject = Child(popupObject, "Condition", {0.0f, 90.0f}, {400.0f, 200.0f});
    ViewObject& cardIcon = Child(cardObject, "Icon", {-130.0f, 0.0f}, {110.0f, 110.0f});
    auto& card = cardObject.AddComponent<UI::Widget::Quests::StoryQuestConditionView>();
    card._questIconPlaceholder = &Panel(cardIcon, Color{1.0f, 1.0f, 1.0f, 0.0f});
    card._countText = &Label(cardObject, "Count", {-130.0f, -75.0f}, {120.0f, 40.0f}, "", false, 28.0f);
    card._countText->color = kText;
    card._descriptionText = &Label(cardObject, "Description", {60.0f, 0.0f}, {260.0f, 180.0f}, "", false, 26.0f);
    card._descriptionText->color = kText;
    popup._questConditionView = &card;
    popup._rewardsPanelView = &UI::Widget::Quests::BuildRewardsPanel(popupObject, {0.0f, -60.0f}, {400.0f, 90.0f});
    ViewObject& find = Child(popupObject, "FindButton", {-90.0f, -165.0f}, {160.0f, 64.0f});
    Panel(find, kBlue);
    popup._findButton = &find.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(*popup._findButton);
    Label(find, "Label", {}, {160.0f, 64.0f}, "TXT_STORY_QUEST_FIND", true, 26.0f);
    ViewObject& close = Child(popupObject, "CloseButton", {90.0f, -165.0f}, {160.0f, 64.0f});
    Panel(close, kGreen);
    popup._closeButton = &close.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(*popup._closeButton);
    Label(close, "Label", {}, {160.0f, 64.0f}, "TXT_STORY_QUEST_OK", true, 26.0f);
    ViewObject& info = Child(popupObject, "InfoButton", {180.0f, 185.0f}, {50.0f, 50.0f});
    Panel(info, kBlue);
    popup._infoButton = &info.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(*popup._infoButton);
    Label(info, "Label", {}, {50.0f, 50.0f}, "i", false, 32.0f);
    panel._storyQuestPopup = &popup;
    panel._initialQuestItem = BuildEntry;
}

// Starts the panel once the map scene's services are there.
class StoryQuestsPanelStarter final : public engine::di::IInitializable {
public:
    StoryQuestsPanelStarter(P::StoryQuestsPanel& panel, P::StoryQuestsPanel::Services services)
        : panel_(panel), services_(std::move(services)) {}
    void Initialize() override {
        if (engine::ViewObject::IsAlive(&panel_.Object())) panel_.Initialize(services_);
    }

private:
    P::StoryQuestsPanel& panel_;
    P::StoryQuestsPanel::Services services_;
};

}  // namespace

void InstallStoryQuestsPanel(engine::SceneBuildContext& scene) {
    ViewObject& root = scene.views.CreateRoot("StoryQuestsPanel");
    root.EnsureRectTransform().SetSize({720.0f, 1280.0f});
    root.AddComponent<engine::ui::Canvas>().sortingOrder = -1;  // under the windows
    P::StoryQuestsPanel* panel = nullptr;
    {
        engine::ViewBuildScope build;
        panel = &root.AddComponent<P::StoryQuestsPanel>();
        BuildPanel(root, *panel);
    }
    scene.container.BindInterfacesTo<StoryQuestsPanelStarter>()
        .FromFactory([panel](engine::di::Container& c) {
            P::StoryQuestsPanel::Services services;
            auto bus = c.Resolve<engine::SignalBus>();
            services.bus = bus.get();
            services.storyQuests = c.TryResolve<::Quests::IStoryQuestDataProvider>();
            services.graphics = c.TryResolve<Services::Graphics::IGraphicsProvider>();
            services.localization = c.TryResolve<Services::Localization::ILocalizationService>();
            services.rewards = c.TryResolve<Services::Rewards::IRewardDataProvider>();
            services.items = c.TryResolve<Game::Map::IItemsModelsCollection>();
            // Labels made here take their translations now.
            if (services.localization)
                for (auto* text : panel->Object().GetComponentsInChildren<UI::Widget::LocalizedText>(true)) {
                    text->SetLocalization(services.localization);
                    text->Refresh();
                }
            return std::make_shared<StoryQuestsPanelStarter>(*panel, std::move(services));
        })
        .NonLazy();
}

}  // namespace Installers
