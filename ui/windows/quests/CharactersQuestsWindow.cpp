/*
 * Shows the active character quests in a window, with one icon per quest down the side and the
 * chosen quest's phrase, portrait, required items and rewards beside it. Clicks travel upward as
 * events: the small views raise them, the window view forwards its own buttons, and the presenter
 * subscribes to all of these while initializing. Selecting an icon is what fills the quest area,
 * so the initial display takes the same path as a tap. Pictures load in coroutines that finish at
 * some later time, so each one checks that its target is still on display before drawing. Closing
 * passes through one guarded method, and the installer at the end supplies the built-in window
 * layout and the presenter's services.
 */
#include "ui/windows/quests/CharactersQuestsWindow.hpp"

#include "app/signals/QuestSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "ui/manager/SceneServices.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/SharedWidgets.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace UI::Windows::Quests {
namespace {

using ::Services::Graphics::SpritePtr;

void SetActive(engine::ViewObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

// A null sprite leaves the image as it was, which is why views can be filled with nullptr first
// and get their picture later. Resetting the colour to white matters: the picture images are built
// with alpha 0 and would stay invisible even with a sprite.
void SetSprite(engine::ui::Image* image, const SpritePtr& sprite) {
    if (image == nullptr || !sprite) return;
    image->spriteAsset = sprite;
    image->preserveAspect = true;
    image->color = engine::Color::White();
}


}  // namespace

// ---- icon ----

void CharacterIconView::OnCreated() {
    // Deselecting raises no event, so a new icon starts plain without telling the presenter
    // anything.
    SetSelected(false);
    // A tap on an already selected icon is dropped here. Otherwise the event would rebuild the
    // whole quest area for the quest already shown.
    click_.Connect(_button, [this] {
        if (!selected_) SetSelected(true);
    });
}

void CharacterIconView::OnDestroyed() { click_.Disconnect(); }

// Keeps the quest that the presenter later reads back through QuestData() to match photos and to
// preselect. The photo may be null, in which case the picture stays as built until it is loaded.
void CharacterIconView::ShowCharacterIcon(CharacterQuestPtr quest, bool canBeCompleted, const std::string& name, SpritePtr photo) {
    quest_ = std::move(quest);
    canBeCompleted_ = canBeCompleted;
    SetSprite(_characterIconImage, photo);
    if (_nameText != nullptr) _nameText->SetText(name);
    SetActive(_completeStatusCheckmark, canBeCompleted_);
}

// Raises CharacterIconSelected only for true, and does so after the icon's own state is set. The
// presenter answers by calling SetSelected(false) on the previous icon; as that raises nothing,
// the two cannot call each other in a loop.
void CharacterIconView::SetSelected(bool value) {
    selected_ = value;
    SetActive(_selectionBorder, value);
    SetActive(_selectedIconBackground, value);
    if (value) CharacterIconSelected.Raise(*this);
}

// ---- required item ----

void QuestRequiredItemView::OnCreated() {
    // The lambda reads designId_ at the moment of the click, so it may be connected before
    // ShowRequiredItem has set the id.
    click_.Connect(_searchButton, [this] { FindItemClicked.Raise(designId_); });
}

void QuestRequiredItemView::OnDestroyed() { click_.Disconnect(); }

void QuestRequiredItemView::ShowRequiredItem(const std::string& designId, int required, int onField, SpritePtr icon) {
    designId_ = designId;
    // The count is capped at the requirement, so a surplus still reads as complete. With 3
    // required, 5 on the field gives "3/3", the completed colour and no search button; 1 on the
    // field gives "1/3", the regular colour and a visible search button. The equality tests below
    // rely on this cap.
    const int have = std::min(onField, required);
    if (_countText != nullptr) _countText->SetText(std::to_string(have) + "/" + std::to_string(required));
    if (_background != nullptr) _background->color = have == required ? _completedColor : _regularColor;
    if (_searchButton != nullptr) _searchButton->Object().SetActive(have != required);
    SetSprite(_itemIconImage, icon);
}

// The search button's active flag doubles as the stored state: ShowRequiredItem hides it exactly
// when enough items are on the field. An item view without a search button counts as taken. Code
// that hides the button for another reason would change this answer.
bool QuestRequiredItemView::QuestItemTaken() const { return _searchButton == nullptr || !_searchButton->Object().ActiveSelf(); }

// ---- window view ----

void CharactersQuestsWindowView::OnEnabled() {
    // Connected on enable and dropped in OnDisabled, so a hidden window raises nothing. The close
    // button and the full-size background button raise the same event, and the presenter cannot
    // tell them apart.
    complete_.Connect(_completeQuestButton, [this] { CompleteQuestClicked.Raise(); });
    close_.Connect(_closeButton, [this] { CloseClicked.Raise(); });
    fullClose_.Connect(_fullCloseButton, [this] { CloseClicked.Raise(); });
}

void CharactersQuestsWindowView::OnDisabled() {
    complete_.Disconnect();
    close_.Disconnect();
    fullClose_.Disconnect();
}

void CharactersQuestsWindowView::SetViewInteractable(bool isInteractable) {
    for (engine::ui::Button* button : {_completeQuestButton, _closeButton, _fullCloseButton})
        if (button != nullptr) button->interactable = isInteractable;
}

// Has to be called after icons or required items are added or replaced; the presenter does so once
// the icons are built and again for each quest shown. Parents without a grid are skipped.
void CharactersQuestsWindowView::Relayout() {
    for (engine::ViewObject* parent : {_iconsParent, _requiredItemsParent})
        if (parent != nullptr)
            if (auto* grid = parent->GetComponent<engine::ui::GridLayoutGroup>()) grid->SetLayout();
}

// ---- presenter ----

CharactersQuestsWindowPresenter::~CharactersQuestsWindowPresenter() {
    // Spawned loads hold raw pointers to this presenter and to its list of item views, so
    // pictures_ is disposed here, before the members they point to are gone.
    Detach();
    pictures_.Dispose();
}

// Gives null when there is no model or it is of another type, so callers must check the result.
// The window then works without a preselected character and without the tip.
const ::Quests::Windows::CharactersQuestsWindowModel* CharactersQuestsWindowPresenter::WindowModel() const {
    return dynamic_cast<const ::Quests::Windows::CharactersQuestsWindowModel*>(Model().get());
}

// Falls back in steps: the translated name, then the untranslated name when there is no
// localization service, then the bare id when the configuration has no such object.
std::string CharactersQuestsWindowPresenter::CharacterName(const std::string& characterId) const {
    const auto data = s_.configs ? s_.configs->GetObjectDataById(characterId) : nullptr;
    if (!data) return characterId;
    return s_.localization ? s_.localization->GetTranslation(data->Name) : data->Name;
}

int CharactersQuestsWindowPresenter::OnFieldCount(const std::string& designId) const {
    return s_.items ? static_cast<int>(s_.items->FindPlayableItemsWithDesignModelId(designId).size()) : 0;
}

// Returns the runtime id of the first playable item of this design, or an empty string when there
// is none or no item collection. OnFindItem uses the empty string as its "not found" answer at
// every step of the search.
std::string CharactersQuestsWindowPresenter::FirstPlayable(const std::string& designId) const {
    if (!s_.items) return {};
    const auto found = s_.items->FindPlayableItemsWithDesignModelId(designId);
    return found.empty() || !found.front() ? std::string() : found.front()->RuntimeId();
}

engine::Task<void> CharactersQuestsWindowPresenter::OnInitialize() {
    CharactersQuestsWindowView* view = View();
    // The provider is checked once here. ShowQuest uses it without a check, because it is reached
    // only through icons created after this point.
    if (view == nullptr || !s_.provider) throw std::runtime_error("the characters quests window has no view or no character quests");
    // The rewards panel must be initialized before an icon is selected below, since that selection
    // immediately asks the panel to show the quest's rewards.
    if (view->_questRewardsPanelView != nullptr)
        view->_questRewardsPanelView->Initialize(::UI::Widget::Quests::BuildRewardView, s_.rewards, s_.graphics);
    // Subscribed before the early exit for an empty quest list, so a window that only says there
    // are no quests can still be closed.
    closeId_ = view->CloseClicked.Subscribe([this] { CloseWindow(); });
    completeId_ = view->CompleteQuestClicked.Subscribe([this] { OnComplete(); });

    // Stays empty when the model names no character or its item can't be found; the preselection
    // below then looks for a completable quest instead.
    std::string activeCharacterId;
    const auto* model = WindowModel();
    if (model != nullptr && !model->SelectedCharacterRuntimeId.empty() && s_.itemsData)
        if (auto item = s_.itemsData->GetItem(model->SelectedCharacterRuntimeId)) activeCharacterId = item->DesignId();

    activeQuests_ = s_.provider->ActiveQuests();
    const bool any = !activeQuests_.empty();
    SetActive(view->_questsPanel, any);
    SetActive(view->_noQuestsText, !any);
    if (!any || !view->_iconTemplate || view->_iconsParent == nullptr) co_return;

    for (const auto& quest : activeQuests_) {
        // Skipping null quests here is what lets the later loops dereference QuestData() of every
        // icon without a check.
        if (!quest) continue;
        CharacterIconView& icon = view->_iconTemplate(*view->_iconsParent);
        icon.ShowCharacterIcon(quest, s_.provider->CharacterQuestCanBeCompleted(quest->QuestId), CharacterName(quest->CharacterDesignModelId),
                               nullptr);
        // The subscription must exist before any icon is selected, or the first quest would never
        // be shown. The icon is stored with the id so that Detach can unsubscribe from the right
        // one.
        iconSubscriptions_.emplace_back(&icon, icon.CharacterIconSelected.Subscribe([this](CharacterIconView& chosen) { OnIconSelected(chosen); }));
        icons_.push_back(&icon);
        if (s_.graphics) pictures_.Spawn(LoadPictures(quest));
    }
    view->Relayout();
    // With a known character, the first icon of that character wins; otherwise the first quest
    // that can be completed. If nothing matches, the first icon is taken. For quests of A, B and C
    // where only C is completable, an unknown character selects C, while character B selects B.
    CharacterIconView* preselected = nullptr;
    for (CharacterIconView* icon : icons_) {
        const bool match = activeCharacterId.empty() ? icon->QuestCanBeCompleted() : icon->QuestData()->CharacterDesignModelId == activeCharacterId;
        if (match) {
            preselected = icon;
            break;
        }
    }
    if (preselected == nullptr && !icons_.empty()) preselected = icons_.front();
    // Raises the icon's event, which runs OnIconSelected and then ShowQuest before this line
    // returns.
    if (preselected != nullptr) preselected->SetSelected(true);
    engine::log::Debug("Quest window: characters icons loaded");
}

// Spawned only when there is a graphics provider, so that pointer isn't checked here. The quest is
// taken by value to keep it alive in the coroutine while the load is pending.
engine::Task<void> CharactersQuestsWindowPresenter::LoadPictures(CharacterQuestPtr quest) {
    // The icon's photo; the portrait when this quest is on display.
    try {
        engine::Task<SpritePtr> photoLoad = s_.graphics->GetCharacterDiscoveriesPhotoAsync(quest->CharacterDesignModelId);
        SpritePtr photo = co_await photoLoad;
        // Icons are looked up after the wait by quest identity, not by character, so two quests of
        // the same character each get their picture from their own load. A failed load is logged
        // and leaves that icon without a photo.
        for (CharacterIconView* icon : icons_)
            if (icon->QuestData() == quest) SetSprite(icon->_characterIconImage, photo);
    } catch (const std::exception& e) {
        engine::log::Error("CharactersQuestsWindowPresenter: no photo of {}: {}", quest->CharacterDesignModelId, e.what());
    }
}

void CharactersQuestsWindowPresenter::OnIconSelected(CharacterIconView& icon) {
    // The comparison with the new icon keeps it from being deselected when it is selected again.
    // On the first selection selected_ is null and there is nothing to reset.
    if (selected_ != nullptr && selected_ != &icon) selected_->SetSelected(false);
    selected_ = &icon;
    ShowQuest(icon.QuestData());
}

void CharactersQuestsWindowPresenter::ShowQuest(const CharacterQuestPtr& quest) {
    CharactersQuestsWindowView* view = View();
    if (view == nullptr || !quest) return;
    const bool canBeCompleted = s_.provider->CharacterQuestCanBeCompleted(quest->QuestId);
    // Set before the portrait load is spawned, because that coroutine compares its own quest with
    // CurrentQuest() to decide whether its picture is still wanted.
    currentQuest_ = quest;
    const std::string phrase = s_.localization ? s_.localization->GetTranslation(quest->CharacterPhrase) : quest->CharacterPhrase;

    // The old item views are unsubscribed before they are destroyed, and the list is emptied so
    // that icon loads still pending for them find their target missing.
    for (auto& [item, id] : itemSubscriptions_) item->FindItemClicked.Unsubscribe(id);
    itemSubscriptions_.clear();
    for (QuestRequiredItemView* item : requiredItems_) item->Object().Destroy();
    requiredItems_.clear();
    if (view->_requiredItemTemplate && view->_requiredItemsParent != nullptr) {
        for (const auto& condition : quest->QuestCompletionConditions) {
            // Other kinds of condition get a warning and no entry in the list; the remaining
            // conditions are still shown.
            const auto* onField = dynamic_cast<const ConfigsData::Quests::RequiredItemsOnFieldQuestCondition*>(condition.get());
            if (onField == nullptr) {
                engine::log::Warning("Characters quests support only RequiredItemsOnFieldQuestCondition complete condition");
                continue;
            }
            QuestRequiredItemView& item = view->_requiredItemTemplate(*view->_requiredItemsParent);
            // Item views are created while the window is already up, so their fixed labels, such
            // as the one on the search button, are translated here.
            UI::Widget::LocalizeTexts(item.Object(), s_.localization);
            item.ShowRequiredItem(onField->ItemDesignModelId, onField->RequiredEventsCount, OnFieldCount(onField->ItemDesignModelId), nullptr);
            itemSubscriptions_.emplace_back(&item, item.FindItemClicked.Subscribe([this](const std::string& designId) { OnFindItem(designId); }));
            requiredItems_.push_back(&item);
            if (s_.graphics) {
                QuestRequiredItemView* target = &item;
                // Captures nothing and takes everything as parameters, which are copied into the
                // coroutine frame. Captures would live in the lambda object, which is gone by the
                // time a suspended load resumes. The same holds for the portrait lambda below.
                auto load = [](std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics, std::string designId,
                               QuestRequiredItemView* view, std::vector<QuestRequiredItemView*>* live) -> engine::Task<void> {
                    try {
                        engine::Task<SpritePtr> icon = graphics->GetItemIconAsync(designId);
                        SpritePtr sprite = co_await icon;
                        // While the icon was loading the player may have chosen another quest,
                        // which destroys this view. The pointer is therefore only compared with
                        // the live list and is dereferenced only if found there.
                        if (std::find(live->begin(), live->end(), view) != live->end()) SetSprite(view->_itemIconImage, sprite);
                    } catch (const std::exception& e) {
                        engine::log::Error("CharactersQuestsWindowPresenter: no icon of {}: {}", designId, e.what());
                    }
                };
                pictures_.Spawn(load(s_.graphics, onField->ItemDesignModelId, target, &requiredItems_));
            }
        }
    }
    engine::log::Debug("Quest window: quest requirements loaded");
    if (view->_questRewardsPanelView != nullptr) view->_questRewardsPanelView->ShowRewardsIcons(quest->RewardsId);
    engine::log::Debug("Quest window: quest rewards loaded");
    if (view->_characterPhrase != nullptr) {
        // The phrase's bubble goes with it.
        engine::ViewObject* bubble = view->_characterPhrase->Object().Parent();
        (bubble != nullptr ? bubble : &view->_characterPhrase->Object())->SetActive(!phrase.empty());
        view->_characterPhrase->SetText(phrase);
    }
    // Alpha 0 hides the previous character's portrait until the new one arrives, when SetSprite
    // turns the colour back to white. If the load fails, the place stays empty instead of showing
    // the wrong character.
    if (view->_characterPortrait != nullptr) view->_characterPortrait->color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    if (s_.graphics) {
        auto portrait = [](std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics, CharacterQuestPtr shown,
                           CharactersQuestsWindowPresenter* self) -> engine::Task<void> {
            try {
                engine::Task<SpritePtr> load = graphics->GetCharacterPortraitAsync(shown->CharacterDesignModelId);
                SpritePtr sprite = co_await load;
                CharactersQuestsWindowView* window = self->View();
                // Quick switching between icons can leave several portrait loads running. One that
                // ends after its quest was replaced is dropped here, so the order in which they
                // finish doesn't matter.
                if (window != nullptr && self->CurrentQuest() == shown) SetSprite(window->_characterPortrait, sprite);
            } catch (const std::exception& e) {
                engine::log::Error("CharactersQuestsWindowPresenter: no portrait: {}", e.what());
            }
        };
        pictures_.Spawn(portrait(s_.graphics, quest, this));
    }
    // The active and inactive buttons are built at the same position, so exactly one of the two is
    // switched on.
    SetActive(view->_completeQuestButton != nullptr ? &view->_completeQuestButton->Object() : nullptr, canBeCompleted);
    SetActive(view->_completeQuestButtonInactive, !canBeCompleted);
    view->Relayout();

    const auto* model = WindowModel();
    // Points the player to the next step each time a quest is displayed: the complete button if
    // the quest can be completed, otherwise the first item still short of its count. When neither
    // exists, no signal is fired.
    if (model != nullptr && model->ShowQuestTip) {
        engine::ViewObject* target = nullptr;
        if (canBeCompleted && view->_completeQuestButton != nullptr) {
            target = &view->_completeQuestButton->Object();
        } else {
            for (QuestRequiredItemView* item : requiredItems_)
                if (!item->QuestItemTaken()) {
                    target = &item->Object();
                    break;
                }
        }
        if (target != nullptr)
            if (auto* bus = SignalBus()) {
                ::Signals::Quests::HighlightUIItemSignal highlight;
                highlight.TargetUI = target;
                highlight.WhereToShow = ::Guidance::PointerArrow::PointerArrowPosition::Left;
                bus->Fire(highlight);
            }
    }
}

void CharactersQuestsWindowPresenter::OnComplete() {
    // Presses are ignored once closing has begun, while no quest is shown, or when no completion
    // service was found at installation of the services.
    if (closing_ || !currentQuest_ || !s_.complete) return;
    const auto* model = WindowModel();
    // The window closes only if the request is accepted; on a refusal it stays open and the button
    // can be pressed again.
    if (s_.complete(currentQuest_->QuestId, model != nullptr ? model->SelectedCharacterRuntimeId : std::string())) CloseWindow();
}

// Looks for something on the field that helps to get the wanted item, trying in order the item
// itself, a lower stage of its chain, a generator for it, and a lower stage of that generator. The
// first hit is highlighted and ends the search.
void CharactersQuestsWindowPresenter::OnFindItem(const std::string& designId) {
    // The close may end this presenter at once: the search runs first.
    struct CloseAfter {
        // The destructor closes the window on every return below, even when nothing was found or
        // there is no signal bus. Being declared first, it is destroyed after the other locals of
        // this method.
        CharactersQuestsWindowPresenter* self;
        ~CloseAfter() { self->CloseWindow(); }
    } closeAfter{this};
    auto* bus = SignalBus();
    if (bus == nullptr) return;
    auto highlight = [bus](const std::string& runtimeId) { bus->Fire(::Signals::Quests::HighlightMapItemSignal{runtimeId}); };
    auto hint = [bus](const char* text, std::vector<std::string> ids) {
        ::Signals::UI::ShowHintSignal signal;
        signal.Text = text;
        signal.NeedLocalization = true;
        signal.HintType = ::Guidance::Hints::HintType::Top;
        signal.ItemDesignIds = std::move(ids);
        bus->Fire(signal);
    };
    // When the item itself is on the field, the highlight is enough and no hint text is shown.
    if (const std::string found = FirstPlayable(designId); !found.empty()) {
        highlight(found);
        return;
    }
    std::vector<std::string> chain;
    if (!s_.configs || !s_.configs->TryGetItemProgression(designId, chain) || chain.empty()) return;
    const auto stage = std::find(chain.begin(), chain.end(), designId);
    // An item that isn't in its own chain gets the index just past the end, so all stages count as
    // lower ones. In a chain a, b, c, d the item c has index 2 and the merge search tries b, then
    // a; an unlisted item has index 4 and starts at d.
    const std::ptrdiff_t stageIndex = stage == chain.end() ? static_cast<std::ptrdiff_t>(chain.size()) : stage - chain.begin();
    // A lower stage to merge on.
    for (std::ptrdiff_t i = stageIndex - 1; i >= 0; --i)
        if (const std::string found = FirstPlayable(chain[i]); !found.empty()) {
            hint("TXT_HINT_CONTINUE_MERGE", {designId});
            highlight(found);
            return;
        }
    // A generator that makes this stage or a lower one.
    for (std::ptrdiff_t i = std::min<std::ptrdiff_t>(stageIndex, static_cast<std::ptrdiff_t>(chain.size()) - 1); i >= 0; --i) {
        const auto generator = s_.configs->GetGeneratorDesignId(chain[i], false);
        if (!generator) continue;
        if (const std::string found = FirstPlayable(*generator); !found.empty()) {
            highlight(found);
            hint("TXT_HINT_BUILDING_GENERATION", {designId});
            return;
        }
    }
    // A lower stage of the generator of the chain's first stage.
    const auto generator = s_.configs->GetGeneratorDesignId(chain.front(), false);
    std::vector<std::string> generatorChain;
    if (!generator || !s_.configs->TryGetItemProgression(*generator, generatorChain)) return;
    const auto generatorStage = std::find(generatorChain.begin(), generatorChain.end(), *generator);
    // Decrementing before use skips the generator itself. For a chain g1, g2, g3 with generator g3
    // it tries g2, then g1. A generator missing from the chain starts from the last stage, and an
    // empty chain ends the loop at once.
    for (auto it = generatorStage; it != generatorChain.begin();) {
        --it;
        if (const std::string found = FirstPlayable(*it); !found.empty()) {
            highlight(found);
            hint("TXT_HINT_MERGE_BUILDING", {*it, *generator});
            return;
        }
    }
}

void CharactersQuestsWindowPresenter::CloseWindow() {
    if (closing_) return;
    // Set before calling the manager, because the close may finish inside that call and destroy
    // this presenter. No member may be touched after it. The flag also turns further presses and a
    // second close into no-ops.
    closing_ = true;
    if (auto manager = s_.uiManager.lock()) (void)manager->Close<CharactersQuestsWindowPresenter>();
}

void CharactersQuestsWindowPresenter::OnWindowClosed() {
    // Also covers a close that was not started by CloseWindow: from here on neither completing nor
    // closing does anything.
    closing_ = true;
    Detach();
    pictures_.Dispose();
}

// Can run twice, from OnWindowClosed and again from the destructor, so it leaves the ids at zero
// and the lists empty.
void CharactersQuestsWindowPresenter::Detach() {
    CharactersQuestsWindowView* view = View();
    if (view == nullptr) {
        // The icons and items went with the view: nothing is left to unsubscribe from.
        iconSubscriptions_.clear();
        itemSubscriptions_.clear();
        closeId_ = completeId_ = 0;
        return;
    }
    view->CloseClicked.Unsubscribe(closeId_);
    view->CompleteQuestClicked.Unsubscribe(completeId_);
    closeId_ = completeId_ = 0;
    for (auto& [icon, id] : iconSubscriptions_) icon->CharacterIconSelected.Unsubscribe(id);
    iconSubscriptions_.clear();
    for (auto& [item, id] : itemSubscriptions_) item->FindItemClicked.Unsubscribe(id);
    itemSubscriptions_.clear();
}

}  // namespace UI::Windows::Quests

namespace Installers {
namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;
namespace W = UI::Windows::Quests;

const Color kIcon{0.90f, 0.84f, 0.70f, 1.0f};
const Color kSelected{1.0f, 0.80f, 0.30f, 1.0f};
const Color kGreen{0.30f, 0.66f, 0.34f, 1.0f};
const Color kGrey{0.62f, 0.62f, 0.62f, 1.0f};
const Color kBlue{0.28f, 0.50f, 0.80f, 1.0f};
const Color kText{0.22f, 0.20f, 0.24f, 1.0f};

W::CharacterIconView& BuildIcon(ViewObject& parent) {
    // Lets OnCreated see the view pointers assigned at the end of this function; it uses the
    // button and both selection objects.
    engine::ViewBuildScope scope;  // the icon's hooks run once it is whole
    ViewObject& root = Child(parent, "CharacterIconView", {}, {130.0f, 150.0f});
    ViewObject& selectedBackground = Child(root, "SelectedBackground", {}, {130.0f, 150.0f});
    Panel(selectedBackground, kSelected);
    // Smaller than the selected background by 8 in each direction, which leaves a margin of 4
    // units of the highlight colour on every side.
    ViewObject& border = Child(root, "SelectionBorder", {}, {122.0f, 142.0f});
    Panel(border, kIcon);
    auto& button = root.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(button);
    Panel(root, Color{1.0f, 1.0f, 1.0f, 0.0f});  // takes the taps
    ViewObject& picture = Child(root, "Picture", {0.0f, 15.0f}, {100.0f, 100.0f});
    // Invisible until SetSprite supplies a picture and makes it white, so no blank square shows
    // while the photo loads.
    auto& image = Panel(picture, Color{1.0f, 1.0f, 1.0f, 0.0f});
    auto& name = Label(root, "Name", {0.0f, -55.0f}, {126.0f, 36.0f}, "", false, 22.0f);
    name.color = kText;
    ViewObject& check = Child(root, "Checkmark", {45.0f, 55.0f}, {36.0f, 36.0f});
    Panel(check, kGreen);
    Label(check, "Mark", {}, {36.0f, 36.0f}, "v", false, 24.0f);
    auto& view = root.AddComponent<W::CharacterIconView>();
    view._characterIconImage = &image;
    view._nameText = &name;
    view._selectionBorder = &border;
    view._selectedIconBackground = &selectedBackground;
    view._completeStatusCheckmark = &check;
    view._button = &button;
    return view;
}

W::QuestRequiredItemView& BuildRequiredItem(ViewObject& parent) {
    // Delays the hooks as for the icon, so the search button is assigned before OnCreated connects
    // to it.
    engine::ViewBuildScope scope;
    ViewObject& root = Child(parent, "QuestRequiredItemView", {}, {130.0f, 170.0f});
    auto& background = Panel(root, Color::White());
    ViewObject& icon = Child(root, "Icon", {0.0f, 30.0f}, {90.0f, 90.0f});
    auto& image = Panel(icon, Color{1.0f, 1.0f, 1.0f, 0.0f});
    auto& count = Label(root, "Count", {0.0f, -30.0f}, {120.0f, 36.0f}, "", false, 28.0f);
    count.color = kText;
    ViewObject& searchObject = Child(root, "SearchButton", {0.0f, -66.0f}, {110.0f, 34.0f});
    Panel(searchObject, kBlue);
    auto& search = searchObject.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(search);
    Label(searchObject, "Label", {}, {110.0f, 34.0f}, "TXT_DAILY_TASKS_GO", true, 22.0f);
    auto& view = root.AddComponent<W::QuestRequiredItemView>();
    view._countText = &count;
    view._itemIconImage = &image;
    view._background = &background;
    view._searchButton = &search;
    return view;
}

void BuildCharactersQuestsWindow(ViewObject& root) {
    const WindowFrame built = BuildWindowFrame(root, {660.0f, 1000.0f}, "TXT_CHARACTERS_QUESTS_TITLE", "CloseButton",
                                               TallWindowFrameStyle(42.0f));
    ViewObject& frame = *built.panel;
    auto& view = root.AddComponent<W::CharactersQuestsWindowView>();
    view._fullCloseButton = built.background;
    view._closeButton = built.close;
    view._noQuestsText = &Label(frame, "NoQuests", {0.0f, 0.0f}, {520.0f, 120.0f}, "TXT_CHARACTERS_QUESTS_NONE", true, 30.0f).Object();

    ViewObject& quests = Child(frame, "Quests", {0.0f, -60.0f}, {640.0f, 840.0f});
    view._questsPanel = &quests;
    ViewObject& icons = Child(quests, "Icons", {-240.0f, 0.0f}, {140.0f, 820.0f});
    auto& iconGrid = icons.AddComponent<engine::ui::GridLayoutGroup>();
    // One column of 150-high cells with gaps of 10: five icons take 5 * 150 + 4 * 10 = 790 of the
    // 820 available.
    iconGrid.cellSize = {130.0f, 150.0f};
    iconGrid.spacing = {0.0f, 10.0f};
    iconGrid.constraint = engine::ui::Constraint::FixedColumnCount;
    iconGrid.constraintCount = 1;
    iconGrid.childAlignment = engine::ui::ChildAlignment::UpperCenter;
    view._iconsParent = &icons;

    ViewObject& portrait = Child(quests, "Portrait", {70.0f, 300.0f}, {220.0f, 220.0f});
    view._characterPortrait = &Panel(portrait, Color{1.0f, 1.0f, 1.0f, 0.0f});
    ViewObject& phrase = Child(quests, "Phrase", {70.0f, 140.0f}, {460.0f, 100.0f});
    Panel(phrase, Color::White());
    view._characterPhrase = &Label(phrase, "Text", {}, {440.0f, 96.0f}, "", false, 26.0f);
    view._characterPhrase->color = kText;

    ViewObject& items = Child(quests, "RequiredItems", {70.0f, -40.0f}, {460.0f, 180.0f});
    auto& itemGrid = items.AddComponent<engine::ui::GridLayoutGroup>();
    // A single centred row: three items take 3 * 130 + 2 * 12 = 414 of the 460 available.
    itemGrid.cellSize = {130.0f, 170.0f};
    itemGrid.spacing = {12.0f, 0.0f};
    itemGrid.constraint = engine::ui::Constraint::FixedRowCount;
    itemGrid.constraintCount = 1;
    itemGrid.childAlignment = engine::ui::ChildAlignment::MiddleCenter;
    view._requiredItemsParent = &items;

    Label(quests, "RewardsCaption", {70.0f, -170.0f}, {460.0f, 40.0f}, "TXT_CHARACTERS_QUESTS_REWARDS", true, 26.0f);
    view._questRewardsPanelView = &UI::Widget::Quests::BuildRewardsPanel(quests, {70.0f, -235.0f}, {460.0f, 90.0f});

    ViewObject& completeObject = Child(quests, "CompleteButton", {70.0f, -360.0f}, {300.0f, 80.0f});
    Panel(completeObject, kGreen);
    view._completeQuestButton = &completeObject.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(*view._completeQuestButton);
    Label(completeObject, "Label", {}, {300.0f, 80.0f}, "TXT_CHARACTERS_QUESTS_COMPLETE", true, 30.0f);
    ViewObject& inactive = Child(quests, "CompleteButtonInactive", {70.0f, -360.0f}, {300.0f, 80.0f});
    Panel(inactive, kGrey);
    Label(inactive, "Label", {}, {300.0f, 80.0f}, "TXT_CHARACTERS_QUESTS_COMPLETE", true, 30.0f);
    view._completeQuestButtonInactive = &inactive;
    // The presenter creates icons and required items through these two functions; without them it
    // shows none.
    view._iconTemplate = BuildIcon;
    view._requiredItemTemplate = BuildRequiredItem;
}


}  // namespace

void InstallCharactersQuestsWindow(engine::di::Container& container, engine::TemplateRegistry& templates) {
    using Core::Ui::Factories::BindPresenter;
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    using engine::di::Container;
    const char* path = "Prefabs/Windows/CharactersQuests/CharactersQuestsWindow";
    // A template already registered under this path is kept, and the layout built in code is used
    // only when there is none.
    if (!templates.Contains(path)) templates.Register(path, BuildCharactersQuestsWindow);
    // The services are looked up each time a presenter is created, not at installation, so they
    // come from the scenes loaded at that moment.
    BindPresenter<W::CharactersQuestsWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        W::CharactersQuestsWindowServices services;
        services.provider = Core::Ui::FromLoadedScenes<::Quests::ICharactersQuestsDataProvider>(c);
        // Without the quest service the callback stays empty and OnComplete does nothing. A
        // missing provider is stricter: OnInitialize throws.
        if (auto quests = Core::Ui::FromLoadedScenes<::Quests::CharactersQuestsService>(c))
            services.complete = [quests](const std::string& questId, const std::string& runtimeId) {
                return quests->RequestCharacterQuestCompletion(questId, runtimeId);
            };
        services.graphics = c.TryResolve<Services::Graphics::IGraphicsProvider>();
        services.items = Core::Ui::FromLoadedScenes<Game::Map::IItemsModelsCollection>(c);
        services.itemsData = Core::Ui::FromLoadedScenes<Models::IItemsCollectionDataModel>(c);
        services.rewards = Core::Ui::FromLoadedScenes<Services::Rewards::IRewardDataProvider>(c);
        services.localization = c.TryResolve<Services::Localization::ILocalizationService>();
        services.configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
        services.uiManager = c.TryResolve<Core::Ui::Manager::IUiManager>();
        return std::make_shared<W::CharactersQuestsWindowPresenter>(view, std::move(model), std::move(services));
    });
}

}  // namespace Installers
