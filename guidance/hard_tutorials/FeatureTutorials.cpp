/*
 * Builds the steps and readiness rules of the HUD feature tutorials and slots them into the shared
 * tutorial list. A step's OnStartStep puts up its guidance and connects a signal handler, then the
 * step waits in OnProgressStep; the handler drops its own connection, takes the guidance down and
 * calls StepCompleted. The tutorial classes add just a readiness test, which either reads the game
 * state on each call or is a flag set by a signal. Steps and tutorials reach the HUD, the arrows
 * and the item data through callbacks in one shared FeatureTutorialServices. Several tutorials
 * keep TutorialServices by reference, so that object has to outlive them.
 */
#include "guidance/hard_tutorials/FeatureTutorials.hpp"

#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "field/locations/LocationService.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "guidance/arrow/PointerArrow.hpp"
#include "guidance/hud/HudPresenter.hpp"
#include "shop/wheel/BonusWheelWindow.hpp"
#include "shop/window/ShopWindow.hpp"
#include "ui/windows/dailytasks/DailyTasksWindow.hpp"
#include "ui/windows/discoveries/DiscoveriesWindow.hpp"
#include "features/midas/MidasTouchRulesWindow.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/LocationSignals.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"

#include <algorithm>

#include <typeindex>

namespace Tutorial::HardTutorial {
namespace {

using Guidance::Hud::HudShadowType;
using Guidance::PointerArrow::PointerArrowPosition;

// Whether a finger can touch the element over the HUD's shadow: it is shown, its centre lies on
// the screen (the HUD covers the screen), and it is drawn above the shadow (it, or the HUD
// element that holds it, stands after the shadow).
bool CanBeTouched(const ::Guidance::Hud::IHudPresenter& hud, const engine::ViewObject* element) {
    // The alive test comes first because the element may be null or gone (a lookup that found
    // nothing is passed in as it is), and the second test dereferences it.
    if (!engine::ViewObject::IsAlive(element) || !element->ActiveInHierarchy()) return false;
    const ::Guidance::Hud::HudView* view = hud.GetHudView();
    if (view == nullptr) return true;  // nothing to measure against
    const auto* screen = view->Object().Rect();
    const auto* rect = element->Rect();
    // When either rectangle is missing the on-screen test is skipped, not failed; the shadow test
    // below still decides.
    if (screen != nullptr && rect != nullptr) {
        const auto corners = rect->GetWorldCorners();
        // Corners 0 and 2 lie opposite each other, so their average is the centre: (100, 40) and
        // (300, 100) give (200, 70). Just the centre has to be on the screen, so an element cut by
        // the edge still passes.
        const engine::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        if (!screen->ContainsWorldPoint(centre)) return false;
    }
    const engine::ViewObject* shadow = view->_shadow;
    // With no shadow up nothing is compared, so a step has to show its shadow before it runs this
    // test.
    if (shadow == nullptr || !shadow->ActiveSelf()) return true;
    // Climbs from the element to the ancestor that is a sibling of the shadow, because sibling
    // indexes can be compared only under one parent. With the shadow at index 3, a button inside a
    // panel at index 5 passes and one inside a panel at index 2 fails.
    for (const engine::ViewObject* part = element; part != nullptr; part = part->Parent()) {
        if (part->Parent() == shadow->Parent()) return part->GetSiblingIndex() > shadow->GetSiblingIndex();
    }
    return false;  // not in the shadow's layer: under the HUD, the shadow takes its touches
}

// A step whose element cannot be touched lets the player go: the shadow goes, and the step fails
// (the tutorial ends as a failed step does).
void RequireTouchable(::Guidance::Hud::IHudPresenter& hud, const engine::ViewObject* element, const std::string& what) {
    // The steps call this before the arrow and the hint go up, so the shadow is the one thing to
    // take down before the throw.
    if (CanBeTouched(hud, element)) return;
    hud.HideShadow();
    throw std::runtime_error(what + " cannot be touched (not shown, off the screen or under the shadow)");
}

// A step that ends on a signal: `OnSignal` answers whether the signal ends it.
class FeatureStep : public HardTutorialStep {
public:
    // Type, order and id are fixed here and handed back by the getters below. Each step shares
    // ownership of the feature services, so the callbacks last as long as a step holds them.
    FeatureStep(TutorialServices& services, std::shared_ptr<FeatureTutorialServices> feature, HardTutorialType type, int order,
                std::string id)
        : HardTutorialStep(services), feature_(std::move(feature)), type_(type), order_(order), id_(std::move(id)) {}
    HardTutorialType GetHardTutorialType() const override { return type_; }
    std::string StepId() const override { return id_; }
    int Order() const override { return order_; }

protected:
    // Does no work of its own: it suspends until the handler that the derived step connected in
    // OnStartStep calls StepCompleted.
    engine::Task<void> OnProgressStep() override {
        engine::Task<void> wait = StepCompleteAwaiter();
        co_await wait;
    }
    ::Guidance::Hud::IHudPresenter* Hud() const { return feature_->Hud ? feature_->Hud() : nullptr; }
    ::Guidance::PointerArrow::IPointerArrowController* Arrows() const { return feature_->Arrows ? feature_->Arrows() : nullptr; }

    // Hud() and Arrows() call through this each time and do not keep the pointer, since the HUD
    // and the arrows can go while a step waits. Either result may be null, so callers test it.
    std::shared_ptr<FeatureTutorialServices> feature_;

private:
    HardTutorialType type_;
    int order_;
    std::string id_;
};

// Raises the HUD button above the shadow, points at it and waits for its window to open.
class OpenWindowStep final : public FeatureStep {
public:
    // A Setup has to be filled in whole, as the brace lists in AddFeatureTutorials do:
    // std::type_index has no default constructor, so Window cannot be left out.
    struct Setup {
        HudShadowType Shadow;
        PointerArrowPosition Side;
        std::string HintKey;  // empty: no popup
        TutorialHintPopupPosition HintPosition;
        std::type_index Window;
        // Optional extra work, run with the bus after the step has reported its completion.
        std::function<void(engine::SignalBus&)> After;
    };
    OpenWindowStep(TutorialServices& services, std::shared_ptr<FeatureTutorialServices> feature, HardTutorialType type,
                   int order, std::string id, Setup setup)
        : FeatureStep(services, std::move(feature), type, order, std::move(id)), setup_(std::move(setup)) {}

protected:
    // The order matters: the bus and the HUD are checked before anything is shown, the shadow goes
    // up before the touch test that measures against it, and the arrow and the hint follow only
    // when that test passes.
    void OnStartStep() override {
        if (services_.SignalBus == nullptr) throw std::runtime_error("no signal bus for the tutorial step");
        auto* hud = Hud();
        if (hud == nullptr) throw std::runtime_error("the HUD is missing");
        hud->ShowShadow(setup_.Shadow);
        engine::ViewObject* element = hud->GetObjectTransformAboveShadow(setup_.Shadow);
        RequireTouchable(*hud, element, "the HUD element the step points at");
        // A duration of -1 keeps the arrow up until it is hidden, so the handle is stored for the
        // handler below. Without a controller the step goes on with no arrow.
        if (auto* arrows = Arrows()) arrow_ = arrows->ShowOnUIObject(element, setup_.Side, -1.0f);
        if (!setup_.HintKey.empty()) ShowHintPopup(setup_.HintKey, std::nullopt, std::nullopt, {}, setup_.HintPosition);
        opened_ = services_.SignalBus->Connect<Signals::UI::WindowOpenSignal>([this](const Signals::UI::WindowOpenSignal& s) {
            // Another window opening leaves the connection and the guidance in place, and the step
            // waits on.
            if (s.Type != setup_.Window) return;
            // Disconnected first, so that a window opened by anything that follows cannot complete
            // the step a second time.
            opened_.Disconnect();
            // The HUD is asked for again: the pointer from the start of the step may no longer
            // hold after the wait.
            if (auto* hud = Hud()) hud->HideShadow();
            if (arrow_) arrow_->Hide();
            arrow_.reset();
            HideHintPopup();
            StepCompleted();
            // Reads setup_ after StepCompleted, so the step object must still exist at this point.
            if (setup_.After) setup_.After(*services_.SignalBus);
        });
    }

private:
    Setup setup_;
    engine::ScopedConnection opened_;
    Guidance::PointerArrow::PointerArrowHandle arrow_;
};

// A step inside a window (the window shows the arrows): waits for the signal S that passes.
template <typename S>
class InWindowStep final : public FeatureStep {
public:
    // An empty `test` accepts every S. `savedArrows` holds ids, not handles: the window puts those
    // arrows up and saves them itself, so the strings must match on both sides.
    InWindowStep(TutorialServices& services, std::shared_ptr<FeatureTutorialServices> feature, HardTutorialType type, int order,
                 std::string id, std::string hintKey, TutorialHintPopupPosition position, std::vector<std::string> savedArrows,
                 bool hidePopup, std::function<bool(const S&)> test = {})
        : FeatureStep(services, std::move(feature), type, order, std::move(id)),
          hintKey_(std::move(hintKey)),
          position_(position),
          savedArrows_(std::move(savedArrows)),
          hidePopup_(hidePopup),
          test_(std::move(test)) {}

protected:
    void OnStartStep() override {
        if (services_.SignalBus == nullptr) throw std::runtime_error("no signal bus for the tutorial step");
        signal_ = services_.SignalBus->Connect<S>([this](const S& s) {
            // A signal that fails the test leaves the connection up, so the step keeps waiting for
            // a later one.
            if (test_ && !test_(s)) return;
            signal_.Disconnect();
            // Without a controller there is nothing to hide, and the step still completes.
            if (auto* arrows = Arrows())
                for (const auto& id : savedArrows_) arrows->HideSavedArrow(id);
            if (hidePopup_) HideHintPopup();
            StepCompleted();
        });
        if (!hintKey_.empty()) ShowHintPopup(hintKey_, std::nullopt, std::nullopt, {}, position_);
    }

private:
    std::string hintKey_;
    TutorialHintPopupPosition position_;
    std::vector<std::string> savedArrows_;
    bool hidePopup_;
    std::function<bool(const S&)> test_;
    engine::ScopedConnection signal_;
};

// Turns the result of typeid into a value that can be copied, stored in a Setup and compared with
// the signal's Type.
std::type_index Window(const std::type_info& type) { return std::type_index(type); }

// Points at the quest's icon in the story-quest panel and waits for its popup.
class UseStoryQuestStep1 final : public FeatureStep {
public:
    // UseStoryQuestTutorial tests this same constant for readiness, so the quest that makes the
    // tutorial ready is the one pointed at.
    static constexpr const char* NeedQuestId = "10003";
    UseStoryQuestStep1(TutorialServices& services, std::shared_ptr<FeatureTutorialServices> feature)
        : FeatureStep(services, std::move(feature), HardTutorialType::UseStoryQuest, 1, "hard_story_quest_1") {}

protected:
    void OnStartStep() override {
        if (services_.SignalBus == nullptr) throw std::runtime_error("no signal bus for the tutorial step");
        // The handler takes no argument and tests nothing, so the first popup signal ends the
        // step, whichever quest the popup is about.
        shown_ = services_.SignalBus->Connect<Signals::Quests::StoryQuestsShowPopupSignal>([this] {
            shown_.Disconnect();
            if (auto* hud = Hud()) hud->HideShadow();
            if (arrow_) arrow_->Hide();
            arrow_.reset();
            HideHintPopup();
            StepCompleted();
        });
        auto* hud = Hud();
        if (hud == nullptr) throw std::runtime_error("the HUD is missing");
        hud->ShowShadow(HudShadowType::UseStoryQuestHardTutorial);
        // Looked up by quest id through the feature services, where OpenWindowStep asks the HUD by
        // shadow type. A null icon makes RequireTouchable fail the step.
        engine::ViewObject* icon = feature_->StoryQuestIcon ? feature_->StoryQuestIcon(NeedQuestId) : nullptr;
        RequireTouchable(*hud, icon, std::string("the story panel's entry of quest ") + NeedQuestId);
        if (auto* arrows = Arrows()) arrow_ = arrows->ShowOnUIObject(icon, PointerArrowPosition::Right, -1.0f);
        ShowHintPopup("TXT_TUTORIAL_STORY_QUEST", std::nullopt, std::nullopt, {}, TutorialHintPopupPosition::Center);
    }

private:
    engine::ScopedConnection shown_;
    Guidance::PointerArrow::PointerArrowHandle arrow_;
};

// Readiness is worked out afresh on each call, so it can turn false again, for example when the
// quest stops being active before the tutorial starts.
class UseStoryQuestTutorial final : public BaseHardTutorial {
public:
    UseStoryQuestTutorial(engine::SignalBus& bus, const std::vector<std::shared_ptr<IHardTutorialStep>>& steps,
                          TutorialServices& services, std::shared_ptr<FeatureTutorialServices> feature)
        : BaseHardTutorial(bus, steps, HardTutorialType::UseStoryQuest), services_(services), feature_(std::move(feature)) {}
    bool IsReadyToStart() const override {
        // A missing provider or callback counts as not ready; the left-to-right tests keep the
        // later calls from going through a null pointer or an empty function.
        return services_.LocationDataProvider != nullptr && !services_.LocationDataProvider->LocationLocked("2") &&
               feature_->StoryQuestActive && feature_->StoryQuestActive(UseStoryQuestStep1::NeedQuestId);
    }

private:
    TutorialServices& services_;
    std::shared_ptr<FeatureTutorialServices> feature_;
};

// Ready while the field holds at least one playable item of the design. Nothing is remembered, so
// losing the last such item before the start takes readiness back.
class DailyTasksTutorial final : public BaseHardTutorial {
public:
    DailyTasksTutorial(engine::SignalBus& bus, const std::vector<std::shared_ptr<IHardTutorialStep>>& steps, TutorialServices& services)
        : BaseHardTutorial(bus, steps, HardTutorialType::DailyTask), services_(services) {}
    bool IsReadyToStart() const override {
        return services_.ItemsModelsCollection != nullptr &&
               !services_.ItemsModelsCollection->FindPlayableItemsWithDesignModelId("50105").empty();
    }

private:
    TutorialServices& services_;
};

// Asks for discovery, not presence: once the design is in the discoveries the tutorial is ready,
// even when no such item stands on the field.
class OpenShopTutorial final : public BaseHardTutorial {
public:
    OpenShopTutorial(engine::SignalBus& bus, const std::vector<std::shared_ptr<IHardTutorialStep>>& steps,
                     std::shared_ptr<FeatureTutorialServices> feature)
        : BaseHardTutorial(bus, steps, HardTutorialType::OpenShop), feature_(std::move(feature)) {}
    bool IsReadyToStart() const override { return feature_->ItemDiscovered && feature_->ItemDiscovered("50104"); }

private:
    std::shared_ptr<FeatureTutorialServices> feature_;
};

// Points at every sellable item of the open land while the player is in the Midas Touch mode, and
// ends on a tap on such an item.
class MidasStep3 final : public FeatureStep {
public:
    MidasStep3(TutorialServices& services, std::shared_ptr<FeatureTutorialServices> feature)
        : FeatureStep(services, std::move(feature), HardTutorialType::UseMidas, 3, "hard_use_midas_3") {}

protected:
    // Shows the hint, collects the arrows of the sellable items and listens for taps only once
    // there is something to tap.
    void OnStartStep() override {
        if (services_.SignalBus == nullptr) throw std::runtime_error("no signal bus for the tutorial step");
        ShowHintPopup("TXT_TUTORIAL_MIDAS_SELL", std::nullopt, std::nullopt, {}, TutorialHintPopupPosition::BottomLeft);
        auto* locations = services_.LocationDataProvider;
        auto* arrows = Arrows();
        // If any of the three is missing, arrows_ stays empty and the step ends in the throw
        // below.
        if (locations != nullptr && arrows != nullptr && feature_->ItemAtCell) {
            for (const std::string& locationId : locations->GetLocationIds()) {
                if (locations->LocationLocked(locationId)) continue;
                // Starts anew for each location: the first arrow placed in an open location is
                // created with the camera move, the later ones there without. Three sellable items
                // in one location get true, false, false.
                bool moveCamera = true;
                const auto cells = locations->GetCellCoordinatesForLocation(locationId);
                if (!cells) continue;
                for (const auto& cell : *cells) {
                    const std::string runtimeId = feature_->ItemAtCell(cell);
                    if (!CanBeSold(runtimeId)) continue;
                    auto arrow = arrows->ShowOnMapItem(runtimeId, PointerArrowPosition::Top, moveCamera, -1.0f);
                    if (!arrow) continue;  // a second cell of the same item, or no view
                    arrow->ShowInMidasMode(true);
                    arrows_.push_back(std::move(arrow));
                    // Cleared only after an arrow was really made, so a failed attempt hands the
                    // camera move on to the next item.
                    moveCamera = false;
                }
            }
        }
        if (arrows_.empty()) {
            // Nothing to sell, and the mode's exit waits for this step: let the player go.
            HideHintPopup();
            // Thrown before the tap handler is connected, so no subscription is left behind.
            throw std::runtime_error("no item of the open land can be sold (or be pointed at)");
        }
        clicked_ = services_.SignalBus->Connect<Signals::Map::MapCellClickSignal>([this](const Signals::Map::MapCellClickSignal& s) {
            // Looks the cell up at the time of the tap, since items may have moved after the
            // arrows were placed. An empty cell gives an empty id, which CanBeSold refuses, and
            // the step waits on.
            if (!feature_->ItemAtCell || !CanBeSold(feature_->ItemAtCell(s.ClickCellCoordinates))) return;
            clicked_.Disconnect();
            // One valid tap ends the step for all the items, so the whole set of arrows goes, not
            // just the tapped one's.
            for (auto& arrow : arrows_)
                if (arrow) arrow->Hide();
            arrows_.clear();
            HideHintPopup();
            StepCompleted();
        });
    }

private:
    // Goes from runtime id to model to design id, because the selling rule is asked by design.
    // Anything missing on the way gives false, both when placing arrows and when judging a tap.
    bool CanBeSold(const std::string& runtimeId) const {
        if (runtimeId.empty() || services_.ItemsModelsCollection == nullptr || !feature_->MidasSellable) return false;
        auto model = services_.ItemsModelsCollection->GetItemModel(runtimeId);
        return model != nullptr && feature_->MidasSellable(model->DesignId());
    }

    engine::ScopedConnection clicked_;
    std::vector<Guidance::PointerArrow::PointerArrowHandle> arrows_;
};

// Tests the field and not the discoveries, unlike OpenShopTutorial: an item that was found but is
// no longer on the field does not make it ready.
class OpenDiscoveriesTutorial final : public BaseHardTutorial {
public:
    static constexpr const char* NeedItemId = "50103";
    OpenDiscoveriesTutorial(engine::SignalBus& bus, const std::vector<std::shared_ptr<IHardTutorialStep>>& steps,
                            TutorialServices& services)
        : BaseHardTutorial(bus, steps, HardTutorialType::OpenDiscoveries), services_(services) {}
    bool IsReadyToStart() const override {
        return services_.ItemsModelsCollection != nullptr &&
               !services_.ItemsModelsCollection->FindPlayableItemsWithDesignModelId(NeedItemId).empty();
    }

private:
    TutorialServices& services_;
};

// Ready once location "5" is bought (at once when it is open already).
class MidasTutorial final : public BaseHardTutorial {
public:
    static constexpr const char* NeededLocationId = "5";
    MidasTutorial(engine::SignalBus& bus, const std::vector<std::shared_ptr<IHardTutorialStep>>& steps, TutorialServices& services)
        : BaseHardTutorial(bus, steps, HardTutorialType::UseMidas) {
        // The body runs after the member initializer has set _isReady to false, so the value set
        // here stays. The early return makes no subscription, as there is no purchase left to wait
        // for.
        if (services.LocationDataProvider != nullptr && !services.LocationDataProvider->LocationLocked(NeededLocationId)) {
            _isReady = true;
            return;
        }
        // Also reached without a location provider; then the purchase signal is the one way to
        // become ready.
        purchased_ = bus.Connect<Signals::Location::LocationPurchasedSignal>([this](const Signals::Location::LocationPurchasedSignal& s) {
            if (s.LocationId != NeededLocationId) return;
            purchased_.Disconnect();
            _isReady = true;
        });
    }
    bool IsReadyToStart() const override { return _isReady; }

private:
    engine::ScopedConnection purchased_;
    bool _isReady = false;
};

// Ready from the first lack of energy after the map scene built it (not saved: a player who did
// not finish it needs to run out of energy again after the next start).
class EnergyBonusTutorial final : public BaseHardTutorial {
public:
    EnergyBonusTutorial(engine::SignalBus& bus, const std::vector<std::shared_ptr<IHardTutorialStep>>& steps)
        : BaseHardTutorial(bus, steps, HardTutorialType::EnergyBonus) {
        // One signal is enough: the handler disconnects itself and the flag stays set for the life
        // of the object.
        energy_ = bus.Connect<Signals::UI::NotEnoughEnergySignal>([this] {
            energy_.Disconnect();
            _isReady = true;
        });
    }
    bool IsReadyToStart() const override { return _isReady; }

private:
    engine::ScopedConnection energy_;
    bool _isReady = false;
};

}  // namespace

// Expects the start-up and merge-of-five tutorials to be in the list already, because places are
// found relative to them. `feature` must not be null: the readiness tests read through it.
void AddFeatureTutorials(std::vector<std::shared_ptr<IHardTutorial>>& tutorials, TutorialServices& services,
                         std::shared_ptr<FeatureTutorialServices> feature) {
    // Returns with the list untouched, so the tutorials already in it are kept.
    if (services.SignalBus == nullptr) {
        engine::log::Error("HardTutorialsService: no signal bus; the feature tutorials do not run");
        return;
    }
    engine::SignalBus& bus = *services.SignalBus;
    using Setup = OpenWindowStep::Setup;
    const std::type_index shop = Window(typeid(::Shop::ShopWindowPresenter));
    // The HUD's window buttons stand in a column along the right edge: the arrows point at every
    // one of them from the left (the energy bonus's shop button too) and the hints stand on the
    // left, clear of the column; the story panel stands at the left edge, its arrow on the right.

    std::vector<std::shared_ptr<IHardTutorialStep>> steps;
    // All steps go into one vector that each tutorial below receives whole, so the type and order
    // given here must say correctly whose step it is and where it comes.
    steps.push_back(std::make_shared<OpenWindowStep>(
        services, feature, HardTutorialType::OpenShop, 1, "hard_market_1",
        Setup{HudShadowType::OpenShopHardTutorial, PointerArrowPosition::Left, "TXT_TUTORIAL_MARKET_OPEN",
              TutorialHintPopupPosition::BottomLeft, shop, {}}));
    // No test is passed, so the first successful purchase ends the step, whatever was bought.
    steps.push_back(std::make_shared<InWindowStep<Signals::Store::StorePurchaseSuccessSignal>>(
        services, feature, HardTutorialType::OpenShop, 2, "hard_market_2", "TXT_TUTORIAL_MARKET_BUY",
        TutorialHintPopupPosition::BottomRight, std::vector<std::string>{"50104"}, true));
    // The empty key makes OnStartStep skip the popup, hence the position None.
    steps.push_back(std::make_shared<OpenWindowStep>(
        services, feature, HardTutorialType::EnergyBonus, 1, "hard_energy_bonus_1",
        Setup{HudShadowType::EnergyBonusHardTutorial, PointerArrowPosition::Left, "", TutorialHintPopupPosition::None, shop, {}}));
    // Listens to the same signal type as the first step, but lets only the wheel's window through.
    // This step shows no hint, so it leaves the popup alone.
    steps.push_back(std::make_shared<InWindowStep<Signals::UI::WindowOpenSignal>>(
        services, feature, HardTutorialType::EnergyBonus, 2, "hard_energy_bonus_2", "", TutorialHintPopupPosition::None,
        std::vector<std::string>{"10501"}, false, [](const Signals::UI::WindowOpenSignal& s) {
            return s.Type == Window(typeid(::UI::Windows::EnergyBonus::BonusWheelWindowPresenter));
        }));
    // The refresh is fired from After, so it comes once the window has opened and the step is
    // complete, not before.
    steps.push_back(std::make_shared<OpenWindowStep>(
        services, feature, HardTutorialType::DailyTask, 1, "hard_daily_tasks_1",
        Setup{HudShadowType::OpenDailyTasksHardTutorial, PointerArrowPosition::Left, "TXT_TUTORIAL_DAILY_TASKS_OPEN",
              TutorialHintPopupPosition::BottomLeft, Window(typeid(::UI::Windows::DailyTasks::DailyTasksWindowPresenter)),
              [](engine::SignalBus& b) { b.Fire(Signals::DailyTasks::ForceRefreshDailyTasksSignal{}); }}));

    steps.push_back(std::make_shared<UseStoryQuestStep1>(services, feature));

    steps.push_back(std::make_shared<OpenWindowStep>(
        services, feature, HardTutorialType::OpenDiscoveries, 1, "hard_discoveries_1",
        Setup{HudShadowType::OpenDiscoveriesHardTutorial, PointerArrowPosition::Left, "TXT_TUTORIAL_DISCOVERIES_OPEN",
              TutorialHintPopupPosition::BottomLeft, Window(typeid(::UI::Windows::Discoveries::DiscoveriesWindowPresenter)), {}}));
    // The list serves twice: as the ids of the arrows to hide and as the set of rewards that
    // count. The lambda captures its own copy because it outlives this function.
    const std::vector<std::string> bookItems(DiscoveriesTutorialItems.begin(), DiscoveriesTutorialItems.end());
    steps.push_back(std::make_shared<InWindowStep<Signals::Discoveries::DiscoveryRewardCollectedSignal>>(
        services, feature, HardTutorialType::OpenDiscoveries, 2, "hard_discoveries_2", "TXT_TUTORIAL_DISCOVERIES_REWARD_COLLECT",
        TutorialHintPopupPosition::BottomLeft, bookItems, true,
        [bookItems](const Signals::Discoveries::DiscoveryRewardCollectedSignal& s) {
            return std::find(bookItems.begin(), bookItems.end(), s.Id) != bookItems.end();
        }));

    steps.push_back(std::make_shared<OpenWindowStep>(
        services, feature, HardTutorialType::UseMidas, 1, "hard_use_midas_1",
        Setup{HudShadowType::MidasHardTutorial, PointerArrowPosition::Left, "TXT_TUTORIAL_MIDAS_OPEN",
              TutorialHintPopupPosition::BottomLeft, Window(typeid(::Game::MidasTouch::MidasTouchRulesWindowPresenter)), {}}));
    steps.push_back(std::make_shared<InWindowStep<Signals::MidasTouch::EnterMidasTouchModeSignal>>(
        services, feature, HardTutorialType::UseMidas, 2, "hard_use_midas_2", "", TutorialHintPopupPosition::None,
        std::vector<std::string>{"hard_use_midas"}, true));
    steps.push_back(std::make_shared<MidasStep3>(services, feature));

    // Registration order decides which ready tutorial starts first.
    // Registration order decides which ready tutorial starts first: the story quest before the
    // start-up tutorial, the shop before the discoveries, the Midas Touch before the merge of
    // five, then the energy bonus and the daily tasks.
    auto at = [&tutorials](HardTutorialType type) {
        // Gives end() when no tutorial of that type is listed. The search is repeated after a
        // change, since inserting into a vector invalidates iterators.
        return std::find_if(tutorials.begin(), tutorials.end(),
                            [type](const std::shared_ptr<IHardTutorial>& t) { return t->GetHardTutorialType() == type; });
    };
    // Inserts in front of the place found: Startup, MergeFive becomes UseStoryQuest, Startup,
    // MergeFive.
    tutorials.insert(at(HardTutorialType::Startup), std::make_shared<UseStoryQuestTutorial>(bus, steps, services, feature));
    auto afterStartup = at(HardTutorialType::Startup);
    // Moves past Startup so that the next insert lands behind it; end() must not be advanced.
    if (afterStartup != tutorials.end()) ++afterStartup;
    // insert returns the place of the new element, so inserting at + 1 lands right behind it and
    // stays valid. The list grows to UseStoryQuest, Startup, OpenShop, OpenDiscoveries, UseMidas,
    // MergeFive.
    afterStartup = tutorials.insert(afterStartup, std::make_shared<OpenShopTutorial>(bus, steps, feature));
    afterStartup = tutorials.insert(afterStartup + 1, std::make_shared<OpenDiscoveriesTutorial>(bus, steps, services));
    tutorials.insert(afterStartup + 1, std::make_shared<MidasTutorial>(bus, steps, services));
    // Appended behind everything the caller had listed, so these two get their turn last, the
    // energy bonus first.
    tutorials.push_back(std::make_shared<EnergyBonusTutorial>(bus, steps));
    tutorials.push_back(std::make_shared<DailyTasksTutorial>(bus, steps, services));
}

}  // namespace Tutorial::HardTutorial
