/*
 * Drives the goal windows and the dialog popup, from the layout of their view trees to the steps
 * that close them. A presenter checks and fills its view in OnInitialize, subscribes to the view's
 * CloseEvent, and reacts to it once by firing signals on the bus and asking the UI manager to
 * close the window by presenter type. Pictures, tweens and typing run on past the call that
 * started them, so their continuations test again whether the view, the token or the dialog line
 * is still current. The second half builds the view trees in code and registers them by path, then
 * binds each presenter to a factory that gathers its services when it is called. Services may be
 * absent: a null one costs the window its pictures, animation or translation, but not its way to
 * close.
 */
#include "ui/windows/quests/QuestWindows.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/FieldObjectData.hpp"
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
#include "ui/manager/SceneServices.hpp"
#include "goals/quests/StoryQuests.hpp"
#include "engine/view/RectTransform.hpp"
#include "engine/scene/SceneManager.hpp"
#include "ui/widgets/ViewBuilding.hpp"
#include "ui/windows/dailytasks/DailyTasksWindow.hpp"
#include "ui/windows/quests/CharactersQuestsWindow.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Quests::Windows {
// The presenter's type serves as the window's key, so callers of these functions can name a window
// without including its presenter class.
std::type_index QuestReceiveWindowType() { return typeid(UI::Windows::Quests::QuestReceiveWindowPresenter); }
std::type_index QuestCompleteWindowType() { return typeid(UI::Windows::Quests::QuestCompleteWindowPresenter); }
std::type_index NewCharacterWindowType() { return typeid(UI::Windows::Quests::NewCharacterWindowPresenter); }
}  // namespace Quests::Windows

namespace Dialogs {
std::type_index DialogsWindowType() { return typeid(UI::Windows::Quests::DialogsPresenter); }
}  // namespace Dialogs

namespace UI::Windows::Quests {
namespace {

// Unscaled time, so the close delay and the typing go on at the same pace when game time is slowed
// or paused. With no current scheduler the clock stands at 0.
double RealTime() {
    engine::Scheduler* scheduler = engine::Scheduler::Current();
    return scheduler != nullptr ? scheduler->Now().unscaledTime : 0.0;
}

void SetText(engine::ui::Text* text, const std::string& value) {
    if (text != nullptr) text->SetText(value);
}

}  // namespace

// Builds a plain line from the reward's type names. An item whose type name is
// Data.GoldCurrencyReward with an Amount of 5 loses everything up to the last dot, then "Reward",
// then "Currency", and becomes "+5 Gold"; further items follow after two spaces. An unknown id or
// a null provider gives an empty string.
std::string DescribeReward(const ::Services::Rewards::IRewardDataProvider* rewards, const std::string& rewardsId) {
    const ConfigsData::RewardData* reward = rewards != nullptr ? rewards->GetRewardData(rewardsId) : nullptr;
    if (reward == nullptr) return {};
    std::string text;
    for (const auto& item : reward->RewardItems) {
        if (!item) continue;
        std::string kind(item->TypeName());
        // A name without a dot stays whole: rfind gives npos, and npos + 1 wraps round to 0.
        kind = kind.substr(kind.rfind('.') + 1);
        // The size test keeps a type called just "Reward" from ending up with an empty name.
        if (kind.size() > 6 && kind.ends_with("Reward")) kind.resize(kind.size() - 6);
        if (kind.ends_with("Currency")) kind.resize(kind.size() - 8);
        if (!text.empty()) text += "  ";
        text += "+" + std::to_string(item->Amount) + " " + kind;
    }
    return text;
}

// Without a localization service the key itself is shown, so a text is still there to be read.
std::string Translate(::Services::Localization::ILocalizationService* localization, const std::string& key) {
    return localization != nullptr ? localization->GetTranslation(key) : key;
}

// Each enable restarts the delay, while the test on closeId_ keeps a second enable from
// subscribing twice. The handler reads closeDelay at the tap and not here, so a presenter may
// still set it after the view was enabled, as QuestReceiveWindowPresenter does.
void GoalWindowView::OnEnabled() {
    shownAt_ = RealTime();
    if (closeButton != nullptr && closeId_ == 0)
        closeId_ = closeButton->onClick.Subscribe([this] {
            if (RealTime() >= shownAt_ + closeDelay) CloseEvent.Raise();
        });
}

// The button is touched only while the view's object is alive, since disabling can be part of its
// destruction. The id is cleared in either case, so that the next enable subscribes again.
void GoalWindowView::OnDisabled() {
    if (closeButton != nullptr && closeId_ != 0 && engine::ViewObject::IsAlive(&Object())) closeButton->onClick.Unsubscribe(closeId_);
    closeId_ = 0;
}

void GoalWindowView::SetViewInteractable(bool isInteractable) {
    if (closeButton != nullptr) closeButton->interactable = isInteractable;
}

// Shared start of the windows that show one quest and its reward. BodyText comes from the derived
// presenter; the text fields and the rewards panel are optional, and a view that lacks one is
// filled without it.
template <typename TView, typename TModel>
engine::Task<void> RewardingQuestWindowPresenter<TView, TModel>::OnInitialize() {
    TView* view = this->View();
    // Later code, such as the BodyText overrides, reads Model()->QuestData without testing it and
    // relies on this check having passed.
    if (view == nullptr || !this->Model() || !this->Model()->QuestData) throw std::runtime_error("a quest window without its view or quest");
    SetText(view->bodyText, BodyText());
    SetText(view->rewardsText, DescribeReward(services_.rewards.get(), this->Model()->QuestData->RewardsId));
    if (view->rewardsPanel != nullptr) {
        // The panel gets its view builder and its providers before it is asked for the icons of a
        // reward.
        view->rewardsPanel->Initialize(::UI::Widget::Quests::BuildRewardView, services_.rewards, services_.graphics);
        view->rewardsPanel->ShowRewardsIcons(this->Model()->QuestData->RewardsId);
    }
    closeId_ = view->CloseEvent.Subscribe([this] { OnClose(); });
    co_return;
}

// Unsubscribes while there is still a view. It runs before the window is closed, so a further tap
// during the closing finds no handler.
template <typename TView, typename TModel>
void RewardingQuestWindowPresenter<TView, TModel>::Detach() {
    if (TView* view = this->View()) view->CloseEvent.Unsubscribe(closeId_);
    closeId_ = 0;
}

// closed_ is set before anything else, so a second close event does nothing even if it comes while
// the signal is being handled. The reward is sent off before CloseSelf because its start position
// is read from the view.
template <typename TView, typename TModel>
void RewardingQuestWindowPresenter<TView, TModel>::OnClose() {
    if (closed_) return;
    closed_ = true;
    Detach();
    ShowRewardFlying();
    CloseSelf();
}

// Sends the fly signal at most once for each presenter. The flag is set even when the quest has no
// rewards id or there is no bus, so a later call does not try again.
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
            // The reward starts from the window's own position; without a view the signal keeps
            // its default position.
            if (TView* view = this->View()) fly.WorldPosition = view->Object().Position();
            bus->Fire(fly);
        }
    }
}

// Called from the shared OnInitialize after its check of the model, which is why nothing is tested
// here.
std::string QuestCompleteWindowPresenter::BodyText() const {
    return Translate(services_.localization.get(), Model()->QuestData->QuestDescription);
}

// The manager is held weakly, so if it is already gone there is nothing left to ask and the call
// does nothing.
void QuestCompleteWindowPresenter::CloseSelf() {
    if (auto manager = services_.uiManager.lock()) (void)manager->Close<QuestCompleteWindowPresenter>();
}

std::string NewCharacterWindowPresenter::BodyText() const {
    return Translate(services_.localization.get(), Model()->QuestData->QuestDescription);
}

// The shared part runs first: it throws when the view, the model or the quest is missing, so the
// lines after it may use them directly. The name is set at once and the portrait follows when its
// load ends.
engine::Task<void> NewCharacterWindowPresenter::OnInitialize() {
    co_await RewardingQuestWindowPresenter::OnInitialize();
    NewCharacterWindowView* view = View();
    const std::string& character = Model()->CharacterId;
    // Without a name lookup the character's id is shown in place of the name.
    SetText(view->characterName, characterName_ ? characterName_(character) : character);
    if (!services_.graphics || view->characterPortrait == nullptr) co_return;
    ::Services::Graphics::SpritePtr sprite;
    // A failed load is logged and swallowed here; thrown further, it would make the whole window
    // fail for want of a picture.
    try {
        engine::Task<::Services::Graphics::SpritePtr> load = services_.graphics->GetCharacterDialogIconAsync(character);
        sprite = co_await load;
    } catch (const std::exception& e) {
        engine::log::Error("NewCharacterWindowPresenter: no picture of {}: {}", character, e.what());
    }
    // The window may have been closed during the load, so the view is fetched anew instead of
    // using the pointer from before the wait.
    view = View();
    if (!sprite || view == nullptr || view->characterPortrait == nullptr) co_return;
    view->characterPortrait->spriteAsset = sprite;
    view->characterPortrait->preserveAspect = true;  // fitted to the portrait's laid-out size
    // BuildNewCharacterWindow gives this image a clear colour so that no blank block shows while
    // loading; the sprite becomes visible only with this change.
    view->characterPortrait->color = engine::Color::White();
}

void NewCharacterWindowPresenter::CloseSelf() {
    if (auto manager = services_.uiManager.lock()) (void)manager->Close<NewCharacterWindowPresenter>();
}

// Fills the text, makes one card for each quest, starts the opening animation and then listens for
// the close. A tap on close starts CloseSequence and does not close the window at once.
engine::Task<void> QuestReceiveWindowPresenter::OnInitialize() {
    QuestReceiveWindowView* view = View();
    if (view == nullptr || !Model()) throw std::runtime_error("the quest receive window has no view or model");
    // The first quest tells of them all; each quest has its card.
    const ::Quests::StoryQuestPtr first = Model()->QuestsData.empty() ? nullptr : Model()->QuestsData.front();
    // The receive text is preferred, and a quest without one falls back to its general
    // description. With no quests, or a null first one, the body keeps the text the view was built
    // with.
    if (first)
        SetText(view->bodyText, Translate(services_.localization.get(),
                                          first->QuestReceiveDescription.empty() ? first->QuestDescription : first->QuestReceiveDescription));
    if (view->cardTemplate && view->cardsParent != nullptr) {
        // Null quests are dropped before the layout, because the row is centred by the number of
        // cards and a skipped entry would leave a gap.
        std::vector<::Quests::StoryQuestPtr> quests;
        for (const auto& quest : Model()->QuestsData)
            if (quest) quests.push_back(quest);
        for (std::size_t k = 0; k < quests.size(); ++k) {
            auto& card = view->cardTemplate(*view->cardsParent);
            card.Construct(services_.graphics, services_.storyQuests, services_.localization);
            card.ShowQuestCondition(quests[k]);
            // Centres the row on its parent: three cards stand at -1, 0 and 1 times CardSpacing,
            // two at -0.5 and 0.5, and a single one at 0.
            const float x = (static_cast<float>(k) - static_cast<float>(quests.size() - 1) * 0.5f) * QuestReceiveWindowView::CardSpacing;
            card.Object().EnsureRectTransform().anchoredPosition = {x, 0.0f};
            // BuildQuestCard hands the card over inactive, so it turns visible only when its
            // content and place are set.
            card.Object().SetActive(true);
            view->cards.push_back(&card);
        }
        // The close button answers once the cards are in.
        view->closeDelay = std::max<double>(QuestReceiveWindowView::PanelAnimationDuration,
                                            static_cast<double>(quests.size()) * QuestReceiveWindowView::TaskAnimationDelay +
                                                QuestReceiveWindowView::TaskAnimationDuration);
    }
    // Must come after the loop above, since Animate goes through view->cards and a card added
    // later would get no opening tween.
    Animate();
    closeId_ = view->CloseEvent.Subscribe([this] {
        if (closed_) return;
        closed_ = true;
        Detach();
        CloseSequence();
    });
    co_return;
}

// Opens the card area, pops the cards in one after another and grows the speech bubble. The
// narrowed and zero-scaled start poses are set only past the check for a tween manager; without
// one the window simply stands in its final layout.
void QuestReceiveWindowPresenter::Animate() {
    QuestReceiveWindowView* view = View();
    engine::TweenManager* tweens = services_.tweens;
    if (view == nullptr || tweens == nullptr) return;
    if (view->tasksPanel != nullptr) {
        // The card area opens from a narrow strip.
        auto& rect = view->tasksPanel->EnsureRectTransform();
        // The built width is read before the panel is narrowed, because it is the width the tween
        // has to come back to.
        const engine::Vector2 size = rect.sizeDelta;
        rect.sizeDelta = {100.0f, size.y};
        engine::ViewObject* panel = view->tasksPanel;
        tweens_.push_back(tweens->To(100.0f, size.x, QuestReceiveWindowView::PanelAnimationDuration,
                                     [panel, size](float width) {
                                         // A tween may still tick when the window's objects are
                                         // gone, so every step asks whether its object is alive
                                         // before touching it.
                                         if (engine::ViewObject::IsAlive(panel)) panel->EnsureRectTransform().sizeDelta = {width, size.y};
                                     },
                                     engine::Ease::OutCubic));
    }
    for (std::size_t k = 0; k < view->cards.size(); ++k) {
        engine::ViewObject* card = &view->cards[k]->Object();
        // Scaled to nothing right away, or the card would be seen at full size until its delayed
        // tween begins.
        card->SetLocalScale({0.0f, 0.0f, 1.0f});
        engine::TweenHandle grow = tweens->To(0.0f, 1.0f, QuestReceiveWindowView::TaskAnimationDuration, [card](float scale) {
            if (engine::ViewObject::IsAlive(card)) card->SetLocalScale({scale, scale, 1.0f});
        });
        // Card 0 waits one TaskAnimationDelay, card 2 waits three. The last of n cards therefore
        // ends at n delays plus one TaskAnimationDuration, the same sum OnInitialize uses for
        // closeDelay; change both together, or the close button answers too early or too late.
        if (engine::Tween* tween = grow.Get()) tween->SetDelay(static_cast<float>(k + 1) * QuestReceiveWindowView::TaskAnimationDelay);
        tweens_.push_back(std::move(grow));
    }
    if (view->dialoguePanel != nullptr) {
        engine::ViewObject* bubble = view->dialoguePanel;
        bubble->SetLocalScale({0.0f, 0.0f, 1.0f});
        tweens_.push_back(tweens->To(0.0f, 1.0f, 0.5f, [bubble](float scale) {
            if (engine::ViewObject::IsAlive(bubble)) bubble->SetLocalScale({scale, scale, 1.0f});
        }, engine::Ease::OutCubic));
    }
}

// Plays the closing: the bubble shrinks, after CharacterSlideAnimDuration the cards fly off, and
// after NewQuestAppearanceDuration the window closes. Where a timer can't be had, the remaining
// steps run at once, so the window closes in any case.
void QuestReceiveWindowPresenter::CloseSequence() {
    std::weak_ptr<::Core::Ui::Manager::IUiManager> manager = services_.uiManager;
    // Captures only the weak manager and not the presenter, so it can serve as the last tween's
    // callback even if the presenter no longer exists.
    const auto close = [manager] {
        if (auto open = manager.lock()) (void)open->Close<QuestReceiveWindowPresenter>();
    };
    QuestReceiveWindowView* view = View();
    engine::TweenManager* tweens = services_.tweens;
    if (tweens == nullptr) {
        FlyCards();
        close();
        return;
    }
    if (view != nullptr && view->dialoguePanel != nullptr) {
        engine::ViewObject* bubble = view->dialoguePanel;
        // Starts from the present scale, as the bubble may still be growing when the player closes
        // the window; starting from 1 would make it jump.
        const float from = bubble->LocalScale().x;
        tweens_.push_back(tweens->To(from, 0.0f, TextPanelAnimDuration, [bubble](float scale) {
            if (engine::ViewObject::IsAlive(bubble)) bubble->SetLocalScale({scale, scale, 1.0f});
        }));
    }
    // A tween with an empty step works as a plain timer here; only its completion matters.
    flyDelay_ = tweens->To(0.0f, 1.0f, CharacterSlideAnimDuration, [](float) {});
    engine::Tween* fly = flyDelay_.Get();
    if (fly == nullptr) {
        FlyCards();
        close();
        return;
    }
    // The tween outlives this presenter when the window is closed another way meanwhile.
    const engine::CancellationToken alive = scope_.Token();
    // The token is tested before any member is touched, because `this` may be gone by the time the
    // tween ends.
    fly->OnComplete([this, alive, tweens, close] {
        if (alive.IsCancellationRequested()) return;
        FlyCards();
        // A second timer keeps the window open while the cards are on their way. Its callback
        // needs no token, since `close` uses nothing of the presenter.
        closeDelay_ = tweens->To(0.0f, 1.0f, static_cast<float>(NewQuestAppearanceDuration), [](float) {});
        if (engine::Tween* wait = closeDelay_.Get())
            wait->OnComplete(close);
        else
            close();
    });
}

// Reached both from CloseSequence and from OnWindowClosed; flown_ lets only one of them send the
// cards. With no bus or model the flag stays unset, so the later call can still do it.
void QuestReceiveWindowPresenter::FlyCards() {
    auto* bus = SignalBus();
    if (flown_ || bus == nullptr || !Model()) return;
    flown_ = true;
    QuestReceiveWindowView* view = View();
    const engine::CancellationToken alive = scope_.Token();
    // Travels with the signal and may be called long after this method returned, hence the token
    // test before HideQuest. It lets the receiver decide when the card in the window disappears.
    const auto hide = [this, alive](const std::string& questId) {
        if (!alive.IsCancellationRequested()) HideQuest(questId);
    };
    engine::Vector3 from{};
    // The fallback start for a quest without a living card: the body text if there is one, else
    // the window itself, else the zero vector.
    if (view != nullptr && engine::ViewObject::IsAlive(&view->Object()))
        from = view->bodyText != nullptr ? view->bodyText->Object().Position() : view->Object().Position();
    for (const auto& quest : Model()->QuestsData) {
        if (!quest) continue;
        // A quest's own card, found by the same quest pointer, overrides the fallback, so that the
        // flying card seems to leave its place in the row.
        engine::Vector3 at = from;
        if (view != nullptr)
            for (auto* card : view->cards)
                if (card->QuestData() == quest && engine::ViewObject::IsAlive(&card->Object())) at = card->Object().Position();
        bus->Fire(::Signals::Quests::QuestFlyItemSignal(quest, at, hide));
    }
}

// Hides by quest id, every card that carries it. Cards are switched off and not destroyed, so the
// pointers in view->cards stay usable for the remaining quests.
void QuestReceiveWindowPresenter::HideQuest(const std::string& questId) {
    QuestReceiveWindowView* view = View();
    if (view == nullptr) return;
    for (auto* card : view->cards)
        if (card->QuestData() && card->QuestData()->QuestId == questId && engine::ViewObject::IsAlive(&card->Object()))
            card->Object().SetActive(false);
}

void QuestReceiveWindowPresenter::OnWindowClosed() {
    // However the window closed, each received quest flies as a card from it into the quest panel.
    FlyCards();
}

void QuestReceiveWindowPresenter::Detach() {
    if (QuestReceiveWindowView* view = View()) view->CloseEvent.Unsubscribe(closeId_);
    closeId_ = 0;
}

// Puts the actors on their sides and shows the first line. From then on OnTap moves the dialog
// along, with run_ keeping the place in it.
engine::Task<void> DialogsPresenter::OnInitialize() {
    DialogsView* view = View();
    if (view == nullptr || !Model() || !Model()->CurrentDialogData) throw std::runtime_error("the dialog popup has no view or dialog");
    // Has to exist before ShowLine and UpdateContinueSign, which both read it.
    run_.emplace(*Model());
    // Every acting character stands on its side from the start: the first one speaks, the others listen.
    bool first = true;
    for (const auto& acting : Model()->CurrentDialogData->ActingCharacters) {
        DialogsView::Side& side = view->SideOf(acting.Position);
        if (side.figure != nullptr) side.figure->SetActive(true);
        ShowBubble(side, {});
        SetLook(acting.ActorId, first);
        if (services_.graphics && side.picture != nullptr)
            portraits_.Spawn(LoadPortrait(acting.ActorId, Enums::Dialog::CharacterEmotion::None, 0));
        first = false;
    }
    if (run_->Start()) ShowLine();
    tapId_ = view->CloseEvent.Subscribe([this] { OnTap(); });
    // Fired once for the opening; OnTap fires the same signal for each further line.
    if (auto* bus = SignalBus()) bus->Fire(::Signals::Dialogs::DialogueProgressSignal{});
    co_return;
}

// The side of the first entry with this id. An actor who is not among the acting characters has
// none, and the callers then leave the figures as they are.
std::optional<ConfigsData::CharacterPosition> DialogsPresenter::PositionOf(const std::string& actor) const {
    for (const auto& acting : Model()->CurrentDialogData->ActingCharacters)
        if (acting.ActorId == actor) return acting.Position;
    return std::nullopt;
}

// Switches one actor between speaker and listener: scale, depth, shade, ribbon and bubble. Only
// the speaker is remembered, in speaker_; ShowLine uses that to turn the former speaker into a
// listener when another one takes over.
void DialogsPresenter::SetLook(const std::string& actor, bool speaker) {
    DialogsView* view = View();
    const auto position = PositionOf(actor);
    if (view == nullptr || !position) return;
    DialogsView::Side& side = view->SideOf(*position);
    if (side.figure != nullptr) {
        // Look tells the speaker by comparing the figure's scale with SpeakerScale exactly, so the
        // constant has to be written unchanged and not approached by a tween.
        const float scale = speaker ? SpeakerScale : ListenerScale;
        side.figure->SetLocalScale({scale, scale, 1.0f});
        if (speaker) side.figure->SetAsLastSibling();  // in front of the listener
    }
    // A listener stands in the shade.
    if (side.picture != nullptr) side.picture->color = speaker ? engine::Color::White() : engine::Color{0.45f, 0.45f, 0.52f, 1.0f};
    if (side.ribbon != nullptr) side.ribbon->SetActive(speaker);
    if (speaker && side.ribbonName != nullptr) side.ribbonName->SetText(characterName_ ? characterName_(actor) : actor);
    if (!speaker) ShowBubble(side, {});
    if (speaker) speaker_ = actor;
}

// Sets or, with an empty item, hides a side's thought bubble. The side is recognised by its
// address, so callers must pass the view's own Side and not a copy: a copy of the right one would
// be recorded as the left.
void DialogsPresenter::ShowBubble(DialogsView::Side& side, const std::string& item) {
    DialogsView* view = View();
    const int index = view != nullptr && &side == &view->right ? 1 : 0;
    bubbleItems_[index] = item;
    if (side.bubble != nullptr) side.bubble->SetActive(!item.empty());
    if (item.empty() || !services_.graphics || side.bubbleItem == nullptr) return;
    // The load gets the position and the current line instead of the Side reference: it finishes
    // later, and must look the view up again and drop an icon whose line has passed.
    portraits_.Spawn(LoadBubbleItem(item, index == 1 ? ConfigsData::CharacterPosition::Right : ConfigsData::CharacterPosition::Left, line_));
}

// Shows the model's current part. The old speaker steps back first, then the line number rises,
// and only then do the bubble, the text and the portrait start, because they all carry the new
// number.
void DialogsPresenter::ShowLine() {
    DialogsView* view = View();
    if (view == nullptr || Model()->CurrentDialogPart == nullptr) return;
    const auto& part = *Model()->CurrentDialogPart;
    // When the same actor speaks again this is skipped, so the figure does not flicker through the
    // listener look.
    if (!speaker_.empty() && speaker_ != part.ActorId) SetLook(speaker_, false);
    // Makes everything begun for the former line stale: its typing loop ends and its late pictures
    // are dropped.
    ++line_;
    SetLook(part.ActorId, true);
    // Done for each line, also with an empty item, so a bubble from the actor's former line does
    // not stay up.
    if (const auto position = PositionOf(part.ActorId)) ShowBubble(view->SideOf(*position), part.ThinkingBubbleItem);
    pages_ = Pages(Translate(services_.localization.get(), part.Text), view->pageCharacters);
    page_ = 0;
    // The line counts as unshown until its last page is out; TypeLine reports that.
    run_->SetLineShown(false);
    ShowPage();
    if (services_.graphics) portraits_.Spawn(LoadPortrait(part.ActorId, part.Emotion, line_));
}

// Starts typing the page at page_. The text is set in full with all of it transparent, so the
// words keep their places while they appear. If there is no such page, the text is empty.
void DialogsPresenter::ShowPage() {
    lineText_ = page_ < pages_.size() ? pages_[page_] : std::string();
    pageShown_ = false;
    if (DialogsView* view = View()) SetText(view->bodyText, PartlyShown(lineText_, 0));
    UpdateContinueSign();
    typing_.Spawn(TypeLine(line_));
}

// Depends on pageShown_, page_ and run_, so ShowPage, TypeLine and OnTap call it after changing
// them.
void DialogsPresenter::UpdateContinueSign() {
    DialogsView* view = View();
    if (view == nullptr || view->continueSign == nullptr || !run_) return;
    // Hidden only once the last page of the last line is fully shown.
    const bool more = !pageShown_ || page_ + 1 < pages_.size() || !run_->IsLastLine();
    view->continueSign->SetActive(more);
}

engine::Task<void> DialogsPresenter::LoadPortrait(std::string actor, Enums::Dialog::CharacterEmotion emotion, std::uint64_t line) {
    const auto position = PositionOf(actor);
    if (!position) co_return;
    const int index = *position == ConfigsData::CharacterPosition::Right ? 1 : 0;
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
    // The fallback is for a side that is still bare. Once a picture is there, a missing emotion
    // changes nothing, so the figure never goes blank in the middle of a dialog.
    if (!sprite && emotion != Enums::Dialog::CharacterEmotion::None && pictures_[index].empty() && (line == 0 || line == line_) &&
        !closed_) {
        // Nothing shown yet: the character's own picture rather than none.
        try {
            engine::Task<::Services::Graphics::SpritePtr> fallback = services_.graphics->GetCharacterDialogIconAsync(actor);
            sprite = co_await fallback;
        } catch (const std::exception& e) {
            engine::log::Error("DialogsPresenter: no picture of {}: {}", actor, e.what());
        }
    }
    DialogsView* view = View();
    // Everything may have changed during the waits: the popup closed, the view gone or the next
    // line begun. A late picture would otherwise replace the newer one.
    if (!sprite || closed_ || (line != 0 && line != line_) || view == nullptr) co_return;
    // A first picture never replaces a line's emotion that arrived before it.
    if (line == 0 && !pictures_[index].empty()) co_return;
    engine::ui::Image* picture = view->SideOf(*position).picture;
    if (picture == nullptr) co_return;
    picture->spriteAsset = sprite;
    picture->preserveAspect = true;
    // Names the picture by actor and requested emotion. Being non-empty, it also marks the side as
    // having a picture, which is what the tests above look at.
    pictures_[index] = actor + "/" + std::to_string(static_cast<int>(emotion));
    // portrait_ follows the speaker only; a listener's late picture must not change it.
    if (actor == speaker_) portrait_ = pictures_[index];
}

engine::Task<void> DialogsPresenter::LoadBubbleItem(std::string item, ConfigsData::CharacterPosition position, std::uint64_t line) {
    ::Services::Graphics::SpritePtr sprite;
    try {
        engine::Task<::Services::Graphics::SpritePtr> load = services_.graphics->GetItemIconAsync(item);
        sprite = co_await load;
    } catch (const std::exception& e) {
        engine::log::Error("DialogsPresenter: no picture of item {}: {}", item, e.what());
    }
    DialogsView* view = View();
    if (!sprite || closed_ || line != line_ || view == nullptr) co_return;
    if (engine::ui::Image* image = view->SideOf(position).bubbleItem) {
        image->spriteAsset = sprite;
        image->preserveAspect = true;
    }
}

// Sums up what one side shows. The picture and item come from the stored names, which are kept
// even without a view; the speaker and ribbon are read from the live widgets.
DialogsPresenter::SideLook DialogsPresenter::Look(ConfigsData::CharacterPosition position) const {
    SideLook look;
    const int index = position == ConfigsData::CharacterPosition::Right ? 1 : 0;
    look.picture = pictures_[index];
    look.bubbleItem = bubbleItems_[index];
    DialogsView* view = View();
    if (view == nullptr) return look;
    const DialogsView::Side& side = view->SideOf(position);
    look.speaker = side.figure != nullptr && side.figure->LocalScale().x == SpeakerScale;
    if (side.ribbon != nullptr && side.ribbon->ActiveSelf() && side.ribbonName != nullptr) look.ribbon = side.ribbonName->GetText();
    return look;
}

namespace {

// Where each visible character of a rich text begins (tags and continuation bytes left out).
std::vector<std::size_t> VisibleStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    bool inTag = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inTag) {
            // The closing bracket itself is still skipped by the `continue` below; counting
            // resumes with the byte after it.
            inTag = c != '>';
            continue;
        }
        // A bracket opens a tag only if a closing one follows somewhere, so in "a < b" the sign
        // counts as a visible character instead of swallowing the rest.
        if (c == '<' && text.find('>', i) != std::string::npos) {
            inTag = true;
            continue;
        }
        // In UTF-8 the bytes of the form 10xxxxxx continue a character. For "a<b>é" the result is
        // {0, 4}: the tag is left out and the two bytes of "é" count once.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        starts.push_back(i);
    }
    return starts;
}

}  // namespace

// "Hello" with 2 shown becomes "He<alpha=#00>llo". The cut lies at the start of a visible
// character, so it splits neither a tag nor a multi-byte character. When all are shown the text
// comes back unchanged, without the extra tag.
std::string DialogsPresenter::PartlyShown(const std::string& text, std::size_t shown) {
    const auto starts = VisibleStarts(text);
    if (shown >= starts.size()) return text;
    return text.substr(0, starts[shown]) + "<alpha=#00>" + text.substr(starts[shown]);
}

// Breaks a text at spaces into pages of at most perPage visible characters. With perPage 10, "one
// two three four" gives "one two" (7) and "three four" (10). A single word longer than a page is
// not split and gets its own page. perPage 0 turns paging off, and a text of nothing but spaces
// that exceeds a page gives no pages at all.
std::vector<std::string> DialogsPresenter::Pages(const std::string& text, std::size_t perPage) {
    if (perPage == 0 || VisibleStarts(text).size() <= perPage) return {text};
    std::vector<std::string> pages;
    std::string page;
    std::size_t pageCount = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        const std::size_t count = VisibleStarts(word).size();
        // The extra 1 is the space that would join the word to the page: after "one two", the word
        // "three" would make 7 + 1 + 5 = 13, over 10, so it opens a new page.
        if (!page.empty() && pageCount + 1 + count > perPage) {
            pages.push_back(std::move(page));
            page.clear();
            pageCount = 0;
        }
        if (!page.empty()) {
            page += ' ';
            ++pageCount;
        }
        page += word;
        pageCount += count;
        // Steps over the space. After the last word this lands past the end, which stops the loop.
        at = end + 1;
    }
    if (!page.empty()) pages.push_back(std::move(page));
    return pages;
}

// Reveals the current page frame by frame. It remembers the line and page it was started for and
// ends as soon as either changes, the page is shown by a tap, or the popup closes.
engine::Task<void> DialogsPresenter::TypeLine(std::uint64_t line) {
    const std::size_t characters = VisibleStarts(lineText_).size();
    const std::size_t page = page_;
    const double start = RealTime();
    const double duration = TypingDuration(characters);
    while (line == line_ && page == page_ && !pageShown_ && !closed_) {
        // Progress follows the clock and not the number of frames, so a slow frame reveals several
        // characters at once. If 40 characters were to take 2 seconds, 10 would be visible after
        // half a second.
        const double done = (RealTime() - start) / duration;
        const std::size_t shown = done >= 1.0 ? characters : static_cast<std::size_t>(done * static_cast<double>(characters));
        if (DialogsView* view = View()) SetText(view->bodyText, PartlyShown(lineText_, shown));
        if (shown >= characters) {
            pageShown_ = true;
            // Only the last page completes the line; earlier pages end with pageShown_ alone, and
            // a tap then turns the page.
            if (page_ + 1 >= pages_.size()) run_->SetLineShown(true);
            UpdateContinueSign();
            break;
        }
        co_await engine::NextFrame(typing_.Token());
    }
}

// A tap does the first of these that applies: finish the page being typed, turn to the next page,
// go to the next line, or end the dialog. It therefore takes two taps to leave a page that is
// still typing.
void DialogsPresenter::OnTap() {
    if (closed_ || !run_) return;
    if (!pageShown_) {
        // The tap shows the rest of the page at once.
        pageShown_ = true;
        if (DialogsView* view = View()) SetText(view->bodyText, lineText_);
        // The result is not needed, as this tap only completes the text. On an earlier page run_
        // is not told, because its line goes on with the next page.
        if (page_ + 1 >= pages_.size()) (void)run_->Tap();
        UpdateContinueSign();
        return;
    }
    if (page_ + 1 < pages_.size()) {
        // The next page types from its own first character.
        ++page_;
        ShowPage();
        return;
    }
    // A true result means there is a next line, and the model's current part is then what ShowLine
    // displays; false ends the dialog.
    if (run_->Tap()) {
        ShowLine();
        if (auto* bus = SignalBus()) bus->Fire(::Signals::Dialogs::DialogueProgressSignal{});
        return;
    }
    // Set before the signal and the close, so that a further tap, the typing loop and late
    // pictures all stop here.
    closed_ = true;
    Detach();
    // Sent while the window is still open, because the id is read from its model and closing may
    // release that.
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
// Also the background of the name ribbons in the dialog popup, so a change here recolours both.
const engine::Color kButton{0.30f, 0.62f, 0.34f, 1.0f};

// The button's own panel is what receives the tap; the label fills its whole area.
engine::ui::Button& PlainButton(ViewObject& parent, const char* name, engine::Vector2 position, engine::Vector2 size,
                                const char* labelKey) {
    ViewObject& object = Child(parent, name, position, size);
    Panel(object, kButton);
    auto& button = object.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(button);  // the click sound
    Label(object, "Label", {}, size, labelKey, true, 28.0f);
    return button;
}

// Common frame of the goal windows: a dimmed background, a panel with title, body and button, and
// rewards on request. The body must stay a direct child of the panel, because the receive and new
// character builders find the panel as the body's parent.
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

// A quest card: the quest's picture over its count.
UI::Widget::Quests::StoryQuestConditionView& BuildQuestCard(ViewObject& parent) {
    engine::ViewBuildScope scope;  // the card's hooks run once it is whole
    ViewObject& root = Child(parent, "QuestCard", {}, {112.0f, 140.0f});
    Panel(root, engine::Color{0.93f, 0.89f, 0.78f, 1.0f}).raycastTarget = false;
    ViewObject& icon = Child(root, "Icon", {0.0f, 18.0f}, {84.0f, 84.0f});
    auto& image = Panel(icon, engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    image.raycastTarget = false;
    auto& count = Label(root, "Count", {0.0f, -48.0f}, {104.0f, 36.0f}, "", false, 26.0f);
    count.color = engine::Color{0.2f, 0.16f, 0.1f, 1.0f};
    auto& card = root.AddComponent<UI::Widget::Quests::StoryQuestConditionView>();
    card._questIconPlaceholder = &image;
    card._countText = &count;
    // Stays hidden until QuestReceiveWindowPresenter has filled and placed it.
    root.SetActive(false);
    return card;
}

// The receive text in its bubble over the row of quest cards.
void BuildQuestReceiveWindow(ViewObject& root) {
    // The close delay of 0 is only a start value; the presenter replaces it when it knows how many
    // cards there are.
    auto& view = BuildGoalWindow<UI::Windows::Quests::QuestReceiveWindowView>(root, "TXT_QUEST_RECEIVE_TITLE", "TXT_QUEST_ACCEPT",
                                                                             false, 0.0);
    // Has to be read before the body text moves into the bubble below, after which its parent is
    // the bubble and no longer the panel.
    ViewObject& panel = *view.bodyText->Object().Parent();
    ViewObject& bubble = Child(panel, "DialoguePanel", {0.0f, 95.0f}, {360.0f, 150.0f});
    Panel(bubble, engine::Color{0.96f, 0.96f, 0.92f, 1.0f}).raycastTarget = false;
    // As a child of the bubble the text grows and shrinks with it, so the presenter needs to scale
    // only one object.
    view.bodyText->Object().SetParent(&bubble, false);
    view.bodyText->Object().EnsureRectTransform().anchoredPosition = {0.0f, 0.0f};
    view.bodyText->Object().EnsureRectTransform().SetSize({330.0f, 130.0f});
    view.bodyText->color = engine::Color{0.15f, 0.15f, 0.2f, 1.0f};
    view.dialoguePanel = &bubble;
    ViewObject& tasks = Child(panel, "TasksPanel", {0.0f, -60.0f}, {390.0f, 160.0f});
    Panel(tasks, engine::Color{0.16f, 0.22f, 0.34f, 1.0f}).raycastTarget = false;
    view.tasksPanel = &tasks;
    // A sibling of the card area with the same place and size, not its child, so the opening
    // animation of that area's width leaves the row of cards alone.
    view.cardsParent = &Child(panel, "Cards", {0.0f, -60.0f}, {390.0f, 160.0f});
    view.cardTemplate = BuildQuestCard;
}

// The new character's portrait and name where the other windows have their text; the rewards
// show as icons.
void BuildNewCharacterWindow(ViewObject& root) {
    // The delay of 1 second keeps a tap meant for the screen before from closing the window as it
    // appears.
    auto& view = BuildGoalWindow<UI::Windows::Quests::NewCharacterWindowView>(root, "TXT_NEW_CHARACTER_TITLE", "TXT_QUEST_COLLECT",
                                                                             true, 1.0);
    ViewObject& panel = *view.bodyText->Object().Parent();
    view.bodyText->Object().SetActive(false);
    view.rewardsText->Object().SetActive(false);
    // Cleared as well as hidden: the shared OnInitialize skips null texts, so it writes nothing
    // into the two hidden labels.
    view.bodyText = nullptr;
    view.rewardsText = nullptr;
    ViewObject& portrait = Child(panel, "Portrait", {0.0f, 95.0f}, {170.0f, 170.0f});
    view.characterPortrait = &Panel(portrait, engine::Color::Clear());
    view.characterPortrait->raycastTarget = false;
    view.characterName = &Label(panel, "CharacterName", {0.0f, -15.0f}, {340.0f, 44.0f}, "", false, 30.0f);
}

// One side's figure: the picture and the thought bubble above its outer shoulder; its name ribbon
// goes on the speech box's top edge (under `ribbons`, drawn over the figures and the box).
UI::Windows::Quests::DialogsView::Side BuildDialogSide(ViewObject& root, ViewObject& ribbons, const char* name, float x) {
    UI::Windows::Quests::DialogsView::Side side;
    ViewObject& figure = Child(root, name, {x, -20.0f}, {220.0f, 260.0f});
    side.figure = &figure;
    ViewObject& portrait = Child(figure, "Portrait", {}, {220.0f, 260.0f});
    side.picture = &Panel(portrait, engine::Color::Clear());
    side.picture->raycastTarget = false;
    // The bubble leans toward the middle: the left figure at -120 has it at +95 from its own
    // centre, the right one at 120 has it at -95.
    ViewObject& bubble = Child(figure, "ThoughtBubble", {x < 0.0f ? 95.0f : -95.0f, 130.0f}, {96.0f, 96.0f});
    Panel(bubble, engine::Color::White()).raycastTarget = false;
    ViewObject& item = Child(bubble, "Item", {}, {68.0f, 68.0f});
    side.bubbleItem = &Panel(item, engine::Color::White());
    side.bubbleItem->raycastTarget = false;
    bubble.SetActive(false);
    side.bubble = &bubble;
    // The ribbon hangs under `ribbons` and not under the figure, so the speaker and listener
    // scales do not resize it, and raising a figure to the front does not cover it.
    ViewObject& ribbon = Child(ribbons, std::string(name) + "Ribbon", {x < 0.0f ? -100.0f : 100.0f, -140.0f}, {220.0f, 46.0f});
    Panel(ribbon, kButton).raycastTarget = false;
    side.ribbonName = &Label(ribbon, "Name", {}, {210.0f, 42.0f}, "", false, 26.0f);
    ribbon.SetActive(false);
    side.ribbon = &ribbon;
    figure.SetActive(false);  // until a character stands there
    return side;
}

// One full-size button behind everything takes the taps, and the panels above it are no raycast
// targets, so that a tap on a figure, bubble or ribbon reaches it too.
void BuildDialogPopup(ViewObject& root) {
    FullSize(root);
    ViewObject& tapArea = Child(root, "TapArea", {}, {});
    FullSize(tapArea);
    Panel(tapArea, engine::Color{0.0f, 0.0f, 0.0f, 0.3f});
    auto& view = root.AddComponent<UI::Windows::Quests::DialogsView>();
    view.closeButton = &tapArea.AddComponent<engine::ui::Button>();
    // The characters stand over the speech box, one each side.
    ViewObject& characters = Child(root, "Characters", {}, {720.0f, 1280.0f});
    ViewObject& speech = Child(root, "Speech", {0.0f, -250.0f}, {420.0f, 220.0f});
    // Created after the characters and the speech box, since later siblings are drawn in front.
    ViewObject& ribbons = Child(root, "Ribbons", {}, {720.0f, 1280.0f});
    view.left = BuildDialogSide(characters, ribbons, "Left", -120.0f);
    view.right = BuildDialogSide(characters, ribbons, "Right", 120.0f);
    // The speech box is part of the tap area: a tap on it goes on too.
    Panel(speech, kPanel).raycastTarget = false;
    view.bodyText = &Label(speech, "Text", {0.0f, -10.0f}, {380.0f, 160.0f}, "", false, 26.0f);
    // About 27 letters fit a row of 380 at 26 points, and 4 rows the text's 160: a page stays
    // below that to leave room for the breaks between words.
    view.pageCharacters = 95;
    ViewObject& sign = Child(speech, "ContinueSign", {180.0f, -90.0f}, {30.0f, 30.0f});
    Label(sign, "Mark", {}, {30.0f, 30.0f}, "v", false, 24.0f);
    view.continueSign = &sign;
}

}  // namespace

// Registers the templates and binds the presenters of the goal windows, and installs the daily
// tasks and characters quests windows along the way. Installing resolves no services here; the
// factories do that when a presenter is made.
void InstallGoalsWindows(engine::di::Container& container, engine::TemplateRegistry& templates) {
    using Core::Ui::Factories::BindPresenter;
    using Core::Ui::Manager::IUiManager;
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    using engine::di::Container;
    namespace W = UI::Windows::Quests;

    auto add = [&](const char* path, engine::ViewTemplate::Builder builder) {
        // A template already registered under the path is kept, so one registered earlier takes
        // precedence over these.
        if (!templates.Contains(path)) templates.Register(path, std::move(builder));
    };
    add("Prefabs/Windows/QuestCompletedWindow/QuestCompletedWindow", [](ViewObject& root) {
        BuildGoalWindow<W::QuestCompleteWindowView>(root, "TXT_QUEST_COMPLETE_TITLE", "TXT_QUEST_COLLECT", true, 1.0);
    });
    add("Prefabs/Windows/NewCharacterWindow/NewCharacterWindow", BuildNewCharacterWindow);
    add("Prefabs/Windows/QuestReceiveWindow/QuestReceiveWindow", BuildQuestReceiveWindow);
    add("Prefabs/UI/DialogsPopupView", BuildDialogPopup);
    InstallDailyTasksWindow(container, templates);
    InstallCharactersQuestsWindow(container, templates);

    // Runs for each new presenter, so it picks up what the container offers at that moment.
    // Whatever can't be resolved stays null, and the presenters test for it.
    auto services = [](Container& c) {
        std::shared_ptr<const Services::Rewards::IRewardDataProvider> rewards = c.TryResolve<Services::Rewards::IRewardDataProvider>();
        if (!rewards) {
            // The reward provider lives in the map scene; this one reads the same title data.
            if (auto titleData = c.TryResolve<TitleData::TitleDataProvider>())
                rewards = std::make_shared<Services::Rewards::RewardDataProvider>(*titleData);
        }
        W::GoalWindowServices made{rewards, c.TryResolve<Services::Localization::ILocalizationService>(),
                                   c.TryResolve<Services::Graphics::IGraphicsProvider>(), c.TryResolve<IUiManager>()};
        // Passed on as a plain pointer that does not keep the manager alive, so the manager must
        // outlive the windows that use it.
        if (auto tweens = c.TryResolve<engine::TweenManager>()) made.tweens = tweens.get();
        made.storyQuests = Core::Ui::FromLoadedScenes<Quests::IStoryQuestDataProvider>(c);
        return made;
    };
    BindPresenter<W::QuestCompleteWindowPresenter>(container, [services](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<W::QuestCompleteWindowPresenter>(view, std::move(model), services(c));
    });
    // Gives back a lookup that shares ownership of the configuration and localization, so it stays
    // valid for as long as the presenter keeps it. An unknown id is returned as it is.
    const auto characterName = [](Container& c) {
        auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
        auto localization = c.TryResolve<Services::Localization::ILocalizationService>();
        return [configs, localization](const std::string& id) -> std::string {
            const auto data = configs ? configs->GetObjectDataById(id) : nullptr;
            if (!data) return id;
            return W::Translate(localization.get(), data->Name);
        };
    };
    BindPresenter<W::NewCharacterWindowPresenter>(container, [services, characterName](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<W::NewCharacterWindowPresenter>(view, std::move(model), services(c), characterName(c));
    });
    // Opened by name: the sample's first character with the first story quest's reward.
    Core::Ui::Factories::RememberSampleModel(typeid(W::NewCharacterWindowPresenter), [](Container& c) -> ModelPtr {
        auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
        const auto characters = configs ? configs->GetConfiguration<ConfigsData::CharactersConfig>() : nullptr;
        const auto quests = configs ? configs->GetConfiguration<ConfigsData::StoryQuestsConfig>() : nullptr;
        // The sample needs both a character and a quest; if either configuration is absent or
        // empty there is no sample model.
        if (!characters || characters->Characters.empty() || !quests || quests->Quests.empty()) return nullptr;
        const auto& character = characters->Characters.front();
        // The quest is copied into a new object owned by the model, so the sample does not point
        // into the configuration's list.
        return std::make_shared<Quests::Windows::NewCharacterWindowModel>(
            character.ID, std::make_shared<ConfigsData::Quests::StoryQuestData>(quests->Quests.front()));
    });
    BindPresenter<W::QuestReceiveWindowPresenter>(container, [services](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<W::QuestReceiveWindowPresenter>(view, std::move(model), services(c));
    });
    // Uses the same name lookup as the new character window, here for the ribbons of the speakers.
    BindPresenter<W::DialogsPresenter>(container, [services, characterName](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<W::DialogsPresenter>(view, std::move(model), services(c), characterName(c));
    });
}

}  // namespace Installers
