#include "ui/windows/quests/QuestWindows.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "goals/GoalsInstaller.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/ViewBuilding.hpp"
#include "ui/windows/dailytasks/DailyTasksWindow.hpp"
#include "ui/windows/quests/CharactersQuestsWindow.hpp"

#include <stdexcept>
#include <vector>

namespace Quests::Windows {
std::type_index QuestReceiveWindowType() { return typeid(UI::Windows::Quests::QuestReceiveWindowPresenter); }
std::type_index QuestCompleteWindowType() { return typeid(UI::Windows::Quests::QuestCompleteWindowPresenter); }
std::type_index NewCharacterWindowType() { return typeid(UI::Windows::Quests::NewCharacterWindowPresenter); }
}  // namespace Quests::Windows

namespace Dialogs {
std::type_index DialogsWindowType() { return typeid(UI::Windows::Quests::DialogsPresenter); }
}  // namespace Dialogs

namespace UI::Windows::Quests {
namespace {

double RealTime() {
    engine::Scheduler* scheduler = engine::Scheduler::Current();
    return scheduler != nullptr ? scheduler->Now().unscaledTime : 0.0;
}

void SetText(engine::ui::Text* text, const std::string& value) {
    if (text != nullptr) text->SetText(value);
}

}  // namespace

std::string DescribeReward(const ::Services::Rewards::IRewardDataProvider* rewards, const std::string& rewardsId) {
    const ConfigsData::RewardData* reward = rewards != nullptr ? rewards->GetRewardData(rewardsId) : nullptr;
    if (reward == nullptr) return {};
    std::string text;
    for (const auto& item : reward->RewardItems) {
        if (!item) continue;
        std::string kind(item->TypeName());
        kind = kind.substr(kind.rfind('.') + 1);
        if (kind.size() > 6 && kind.ends_with("Reward")) kind.resize(kind.size() - 6);
        if (kind.ends_with("Currency")) kind.resize(kind.size() - 8);
        if (!text.empty()) text += "  ";
        text += "+" + std::to_string(item->Amount) + " " + kind;
    }
    return text;
}

std::string Translate(::Services::Localization::ILocalizationService* localization, const std::string& key) {
    return localization != nullptr ? localization->GetTranslation(key) : key;
}

void GoalWindowView::OnEnabled() {
    shownAt_ = RealTime();
    if (closeButton != nullptr && closeId_ == 0)
        closeId_ = closeButton->onClick.Subscribe([this] {
            if (RealTime() >= shownAt_ + closeDelay) CloseEvent.Raise();
        });
}

void GoalWindowView::OnDisabled() {
    if (closeButton != nullptr && closeId_ != 0 && engine::ViewObject::IsAlive(&Object())) closeButton->onClick.Unsubscribe(closeId_);
    closeId_ = 0;
}

void GoalWindowView::SetViewInteractable(bool isInteractable) {
    if (closeButton != nullptr) closeButton->interactable = isInteractable;
}

template <typename TView, typename TModel>
engine::Task<void> RewardingQuestWindowPresenter<TView, TModel>::OnInitialize() {
    TView* view = this->View();
    if (view == nullptr || !this->Model() || !this->Model()->QuestData) throw std::runtime_error("a quest window without its view or quest");
    SetText(view->bodyText, BodyText());
    SetText(view->rewardsText, DescribeReward(services_.rewards.get(), this->Model()->QuestData->RewardsId));
    if (view->rewardsPanel != nullptr) {
        view->rewardsPanel->Initialize(::UI::Widget::Quests::BuildRewardView, services_.rewards, services_.graphics);
        view->rewardsPanel->ShowRewardsIcons(this->Model()->QuestData->RewardsId);
    }
    closeId_ = view->CloseEvent.Subscribe([this] { OnClose(); });
    co_return;
}

template <typename TView, typename TModel>
void RewardingQuestWindowPresenter<TView, TModel>::Detach() {
    if (TView* view = this->View()) view->CloseEvent.Unsubscribe(closeId_);
    closeId_ = 0;
}

template <typename TView, typename TModel>
void RewardingQuestWindowPresenter<TView, TModel>::OnClose() {
    if (closed_) return;
    closed_ = true;
    Detach();
    ShowRewardFlying();
    CloseSelf();
}

template <typename TView, typename TModel>
void RewardingQuestWindowPresenter<TView, TModel>::ShowRewardFlying() {
    if (rewardShown_ || !this->Model() || !this->Model()->QuestData) return;
    rewardShown_ = true;
    // The quests service granted the reward at the completion; the window shows it flying home.
    const std::string& rewardsId = this->Model()->QuestData->RewardsId;
    if (!rewardsId.empty()) {
        if (auto* bus = this->SignalBus()) {
            ::Signals::FlyItems::UIFlyItemSignal fly;
            fly.RewardId = rewardsId;
            if (TView* view = this->View()) fly.WorldPosition = view->Object().Position();
            bus->Fire(fly);
        }
    }
}

std::string QuestCompleteWindowPresenter::BodyText() const {
    return Translate(services_.localization.get(), Model()->QuestData->QuestDescription);
}

void QuestCompleteWindowPresenter::CloseSelf() {
    if (auto manager = services_.uiManager.lock()) (void)manager->Close<QuestCompleteWindowPresenter>();
}

std::string NewCharacterWindowPresenter::BodyText() const {
    return Translate(services_.localization.get(), Model()->QuestData->QuestDescription);
}

void NewCharacterWindowPresenter::CloseSelf() {
    if (auto manager = services_.uiManager.lock()) (void)manager->Close<NewCharacterWindowPresenter>();
}

engine::Task<void> QuestReceiveWindowPresenter::OnInitialize() {
    QuestReceiveWindowView* view = View();
    if (view == nullptr || !Model()) throw std::runtime_error("the quest receive window has no view or model");
    std::string body;
    for (const auto& quest : Model()->QuestsData) {
        if (!quest) continue;
        if (!body.empty()) body += "\n";
        body += Translate(services_.localization.get(),
                          quest->QuestReceiveDescription.empty() ? quest->QuestDescription : quest->QuestReceiveDescription);
    }
    SetText(view->bodyText, body);
    closeId_ = view->CloseEvent.Subscribe([this] {
        if (closed_) return;
        closed_ = true;
        Detach();
        if (auto manager = services_.uiManager.lock()) (void)manager->Close<QuestReceiveWindowPresenter>();
    });
    co_return;
}

void QuestReceiveWindowPresenter::OnWindowClosed() {
    // However the window closed, each received quest flies as a card from it into the quest panel.
    auto* bus = SignalBus();
    if (flown_ || bus == nullptr || !Model()) return;
    flown_ = true;
    engine::Vector3 from{};
    if (QuestReceiveWindowView* view = View(); view != nullptr && engine::ViewObject::IsAlive(&view->Object())) {
        from = view->bodyText != nullptr ? view->bodyText->Object().Position() : view->Object().Position();
    }
    for (const auto& quest : Model()->QuestsData)
        if (quest) bus->Fire(::Signals::Quests::QuestFlyItemSignal(quest, from, nullptr));
}

void QuestReceiveWindowPresenter::Detach() {
    if (QuestReceiveWindowView* view = View()) view->CloseEvent.Unsubscribe(closeId_);
    closeId_ = 0;
}

engine::Task<void> DialogsPresenter::OnInitialize() {
    DialogsView* view = View();
    if (view == nullptr || !Model() || !Model()->CurrentDialogData) throw std::runtime_error("the dialog popup has no view or dialog");
    run_.emplace(*Model());
    if (run_->Start()) ShowLine();
    tapId_ = view->CloseEvent.Subscribe([this] { OnTap(); });
    if (auto* bus = SignalBus()) bus->Fire(::Signals::Dialogs::DialogueProgressSignal{});
    co_return;
}

void DialogsPresenter::ShowLine() {
    DialogsView* view = View();
    if (view == nullptr || Model()->CurrentDialogPart == nullptr) return;
    const auto& part = *Model()->CurrentDialogPart;
    SetText(view->speakerText, characterName_ ? characterName_(part.ActorId) : part.ActorId);
    lineText_ = Translate(services_.localization.get(), part.Text);
    run_->SetLineShown(false);
    SetText(view->bodyText, PartlyShown(lineText_, 0));
    typing_.Spawn(TypeLine(++line_));
    if (services_.graphics && view->portrait != nullptr) portraits_.Spawn(LoadPortrait(part.ActorId, part.Emotion, line_));
}

engine::Task<void> DialogsPresenter::LoadPortrait(std::string actor, Enums::Dialog::CharacterEmotion emotion, std::uint64_t line) {
    // No emotion shows the character's own picture; an emotion without a picture keeps the one shown.
    ::Services::Graphics::SpritePtr sprite;
    try {
        engine::Task<::Services::Graphics::SpritePtr> load = emotion == Enums::Dialog::CharacterEmotion::None
                                                                  ? services_.graphics->GetCharacterDialogIconAsync(actor)
                                                                  : services_.graphics->GetCharacterDialogEmotionAsync(actor, emotion);
        sprite = co_await load;
    } catch (const std::exception& e) {
        engine::log::Error("DialogsPresenter: no picture of {}: {}", actor, e.what());
    }
    if (!sprite && emotion != Enums::Dialog::CharacterEmotion::None && portrait_.empty() && line == line_ && !closed_) {
        // Nothing shown yet: the character's own picture rather than none.
        try {
            engine::Task<::Services::Graphics::SpritePtr> fallback = services_.graphics->GetCharacterDialogIconAsync(actor);
            sprite = co_await fallback;
        } catch (const std::exception& e) {
            engine::log::Error("DialogsPresenter: no picture of {}: {}", actor, e.what());
        }
    }
    DialogsView* view = View();
    if (!sprite || closed_ || line != line_ || view == nullptr || view->portrait == nullptr) co_return;
    view->portrait->spriteAsset = sprite;
    view->portrait->preserveAspect = true;
    view->portrait->color = engine::Color::White();
    portrait_ = actor + "/" + std::to_string(static_cast<int>(emotion));
}

namespace {

// Where each visible character of a rich text begins (tags and continuation bytes left out).
std::vector<std::size_t> VisibleStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    bool inTag = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inTag) {
            inTag = c != '>';
            continue;
        }
        if (c == '<' && text.find('>', i) != std::string::npos) {
            inTag = true;
            continue;
        }
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        starts.push_back(i);
    }
    return starts;
}

}  // namespace

std::string DialogsPresenter::PartlyShown(const std::string& text, std::size_t shown) {
    const auto starts = VisibleStarts(text);
    if (shown >= starts.size()) return text;
    return text.substr(0, starts[shown]) + "<alpha=#00>" + text.substr(starts[shown]);
}

engine::Task<void> DialogsPresenter::TypeLine(std::uint64_t line) {
    const std::size_t characters = VisibleStarts(lineText_).size();
    const double start = RealTime();
    const double duration = TypingDuration(characters);
    while (line == line_ && !closed_) {
        const double done = (RealTime() - start) / duration;
        const std::size_t shown = done >= 1.0 ? characters : static_cast<std::size_t>(done * static_cast<double>(characters));
        if (DialogsView* view = View()) SetText(view->bodyText, PartlyShown(lineText_, shown));
        if (shown >= characters) {
            run_->SetLineShown(true);
            break;
        }
        co_await engine::NextFrame(typing_.Token());
    }
}

void DialogsPresenter::OnTap() {
    if (closed_ || !run_) return;
    if (!run_->LineShown()) {
        // The tap shows the rest of the line at once.
        ++line_;
        if (DialogsView* view = View()) SetText(view->bodyText, lineText_);
        (void)run_->Tap();
        return;
    }
    if (run_->Tap()) {
        ShowLine();
        if (auto* bus = SignalBus()) bus->Fire(::Signals::Dialogs::DialogueProgressSignal{});
        return;
    }
    closed_ = true;
    Detach();
    if (auto* bus = SignalBus()) bus->Fire(::Signals::Dialogs::DialogCompleteSignal(Model()->CurrentDialogData->Id));
    if (auto manager = services_.uiManager.lock()) (void)manager->Close<DialogsPresenter>();
}

void DialogsPresenter::Detach() {
    if (DialogsView* view = View()) view->CloseEvent.Unsubscribe(tapId_);
    tapId_ = 0;
}

}  // namespace UI::Windows::Quests

namespace Installers {
namespace {

using namespace UI::Widget::Build;
using engine::ViewObject;

// Plain colour blocks: the generated art has no pictures for these windows yet.
const engine::Color kDim{0.0f, 0.0f, 0.0f, 0.5f};
const engine::Color kPanel{0.22f, 0.30f, 0.44f, 1.0f};
const engine::Color kButton{0.30f, 0.62f, 0.34f, 1.0f};

engine::ui::Button& PlainButton(ViewObject& parent, const char* name, engine::Vector2 position, engine::Vector2 size,
                                const char* labelKey) {
    ViewObject& object = Child(parent, name, position, size);
    Panel(object, kButton);
    auto& button = object.AddComponent<engine::ui::Button>();
    Label(object, "Label", {}, size, labelKey, true, 28.0f);
    return button;
}

template <typename TView>
TView& BuildGoalWindow(ViewObject& root, const char* titleKey, const char* buttonKey, bool rewards, double closeDelay) {
    FullSize(root);
    ViewObject& background = Child(root, "Background", {}, {});
    FullSize(background);
    Panel(background, kDim);
    ViewObject& panel = Child(root, "Panel", {}, {400.0f, 520.0f});
    Panel(panel, kPanel);
    auto& view = root.AddComponent<TView>();
    view.titleText = &Label(panel, "Title", {0.0f, 200.0f}, {340.0f, 60.0f}, titleKey, true, 36.0f);
    view.bodyText = &Label(panel, "Body", {0.0f, 70.0f}, {340.0f, 180.0f}, "", false, 26.0f);
    if (rewards) {
        view.rewardsPanel = &UI::Widget::Quests::BuildRewardsPanel(panel, {0.0f, -60.0f}, {380.0f, 90.0f});
        view.rewardsText = &Label(panel, "Rewards", {0.0f, -125.0f}, {360.0f, 40.0f}, "", false, 22.0f);
    }
    view.closeButton = &PlainButton(panel, "CloseButton", {0.0f, -200.0f}, {240.0f, 70.0f}, buttonKey);
    view.closeDelay = closeDelay;
    return view;
}

void BuildDialogPopup(ViewObject& root) {
    FullSize(root);
    ViewObject& tapArea = Child(root, "TapArea", {}, {});
    FullSize(tapArea);
    Panel(tapArea, engine::Color{0.0f, 0.0f, 0.0f, 0.3f});
    auto& view = root.AddComponent<UI::Windows::Quests::DialogsView>();
    view.closeButton = &tapArea.AddComponent<engine::ui::Button>();
    // The speaker stands over the left of the speech panel.
    ViewObject& portrait = Child(root, "Portrait", {-110.0f, -20.0f}, {220.0f, 260.0f});
    view.portrait = &Panel(portrait, engine::Color::Clear());
    view.portrait->raycastTarget = false;
    ViewObject& speech = Child(root, "Speech", {0.0f, -250.0f}, {420.0f, 220.0f});
    Panel(speech, kPanel);
    view.speakerText = &Label(speech, "Speaker", {0.0f, 80.0f}, {380.0f, 44.0f}, "", false, 30.0f);
    view.bodyText = &Label(speech, "Text", {0.0f, -10.0f}, {380.0f, 140.0f}, "", false, 26.0f);
}

}  // namespace

void InstallGoalsWindows(engine::di::Container& container, engine::TemplateRegistry& templates) {
    using Core::Ui::Factories::BindPresenter;
    using Core::Ui::Manager::IUiManager;
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    using engine::di::Container;
    namespace W = UI::Windows::Quests;

    auto add = [&](const char* path, engine::ViewTemplate::Builder builder) {
        if (!templates.Contains(path)) templates.Register(path, std::move(builder));
    };
    add("Prefabs/Windows/QuestCompletedWindow/QuestCompletedWindow", [](ViewObject& root) {
        BuildGoalWindow<W::QuestCompleteWindowView>(root, "TXT_QUEST_COMPLETE_TITLE", "TXT_QUEST_COLLECT", true, 1.0);
    });
    add("Prefabs/Windows/NewCharacterWindow/NewCharacterWindow", [](ViewObject& root) {
        BuildGoalWindow<W::NewCharacterWindowView>(root, "TXT_NEW_CHARACTER_TITLE", "TXT_QUEST_COLLECT", true, 1.0);
    });
    add("Prefabs/Windows/QuestReceiveWindow/QuestReceiveWindow", [](ViewObject& root) {
        BuildGoalWindow<W::QuestReceiveWindowView>(root, "TXT_QUEST_RECEIVE_TITLE", "TXT_QUEST_ACCEPT", false, 0.0);
    });
    add("Prefabs/UI/DialogsPopupView", BuildDialogPopup);
    InstallDailyTasksWindow(container, templates);
    InstallCharactersQuestsWindow(container, templates);

    auto services = [](Container& c) {
        std::shared_ptr<const Services::Rewards::IRewardDataProvider> rewards = c.TryResolve<Services::Rewards::IRewardDataProvider>();
        if (!rewards) {
            // The reward provider lives in the map scene; this one reads the same title data.
            if (auto titleData = c.TryResolve<TitleData::TitleDataProvider>())
                rewards = std::make_shared<Services::Rewards::RewardDataProvider>(*titleData);
        }
        return W::GoalWindowServices{rewards, c.TryResolve<Services::Localization::ILocalizationService>(),
                                     c.TryResolve<Services::Graphics::IGraphicsProvider>(), c.TryResolve<IUiManager>()};
    };
    BindPresenter<W::QuestCompleteWindowPresenter>(container, [services](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<W::QuestCompleteWindowPresenter>(view, std::move(model), services(c));
    });
    BindPresenter<W::NewCharacterWindowPresenter>(container, [services](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<W::NewCharacterWindowPresenter>(view, std::move(model), services(c));
    });
    BindPresenter<W::QuestReceiveWindowPresenter>(container, [services](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<W::QuestReceiveWindowPresenter>(view, std::move(model), services(c));
    });
    BindPresenter<W::DialogsPresenter>(container, [services](Container& c, IView* view, ModelPtr model) {
        auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
        auto localization = c.TryResolve<Services::Localization::ILocalizationService>();
        return std::make_shared<W::DialogsPresenter>(view, std::move(model), services(c),
                                                     [configs, localization](const std::string& id) -> std::string {
                                                         const auto data = configs ? configs->GetObjectDataById(id) : nullptr;
                                                         if (!data) return id;
                                                         return W::Translate(localization.get(), data->Name);
                                                     });
    });
}

}  // namespace Installers
