/*
 * Runs the discoveries book: it builds a tab and a category for each item type, shows a single
 * category at a time, marks tabs that have something to notify, and scrolls to a searched item.
 * OnInitialize creates the pieces synchronously and then awaits their pictures, so the book can be
 * used, or closed, while loads are still pending. For that reason code resuming from an await
 * looks at the cancellation tokens and closing_ before it touches the pieces again. Category
 * changes go through OnCategoryChange, which also holds the player in one category while the
 * tutorial runs. Detach undoes the subscriptions and drops the pieces, both on closing and on
 * destruction. The installer at the end registers the view's template and binds the data provider
 * and presenter.
 */
#include "ui/windows/discoveries/DiscoveriesWindow.hpp"

#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"
#include "guidance/HardTutorialType.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/ItemExtensions.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/economy/RewardService.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/RectTransform.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/manager/SceneServices.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace UI::Windows::Discoveries {
namespace {
// Borrowed pointer to the presenter that last finished building. A presenter clears it only if it
// still points to itself, so a late teardown doesn't wipe out a newer window's entry.
DiscoveriesWindowPresenter* gShown = nullptr;
}

DiscoveriesWindowPresenter* DiscoveriesWindowPresenter::Shown() { return gShown; }

DiscoveriesWindowPresenter::DiscoveriesWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                                       DiscoveriesWindowServices services)
    : BaseWindowPresenter(view, std::move(model)), s_(std::move(services)) {}

// The order matters: both cancellation sources fire before Detach frees the categories, so a
// resumed load sees the cancellation before it can reach a destroyed item.
DiscoveriesWindowPresenter::~DiscoveriesWindowPresenter() {
    scope_.Dispose();
    if (gShown == this) gShown = nullptr;
    opening_.Cancel();
    Detach();
}

// Matches the text anywhere in the step's id, so a step such as "hard_discoveries_open" counts.
// Without a callback the id is empty and the answer is false. The step is asked for afresh on each
// call, so the answer can change while the window is open.
bool DiscoveriesWindowPresenter::TutorialRunning() const {
    const std::string step = s_.activeTutorialStep ? s_.activeTutorialStep() : std::string{};
    return step.find("hard_discoveries") != std::string::npos;
}

std::vector<std::string> DiscoveriesWindowPresenter::SearchedItems() const {
    // Without a list (opened by name) the book opens on its default tab; the HUD's button and the
    // story quest's popup pass what they look for.
    if (const auto* model = dynamic_cast<const DiscoveriesWindowModel*>(Model().get())) return model->SearchedItems;
    return {};
}

engine::Task<void> DiscoveriesWindowPresenter::OnInitialize() {
    DiscoveriesWindowView* view = View();
    // Checked before any member is changed, so a throw here leaves no half-built pieces behind.
    if (view == nullptr || !s_.data || !s_.templates || view->_tabsContainer == nullptr || view->_categoryContainer == nullptr)
        throw std::runtime_error("the discoveries window has no view or no data");
    opening_ = engine::CancellationSource{};
    const engine::CancellationToken token = opening_.Token();
    // The pieces get raw pointers taken from s_ and the address of loads_, so they must not
    // outlive this presenter.
    pieces_ = DiscoveriesPieceServices{s_.data.get(), SignalBus(), s_.localization.get(), s_.bus, s_.tweens.get(), &loads_, token};
    factories_ = std::make_unique<DiscoveriesUIFactories>(*s_.templates, pieces_);

    // Build: one tab and one category per type, in the order of the types' first chains.
    const auto categoriesData = s_.data->GetCategoriesData();
    // Kept apart from categories_, which gets reversed below: tabs[i] has to go on matching
    // categoriesData[i] for the layout and the tab icons.
    std::vector<DiscoveriesTabView*> tabs;
    for (const auto& [type, sequences] : categoriesData) {
        DiscoveriesTabView* tab = factories_->CreateTab(*view->_tabsContainer);
        auto category = factories_->CreateCategory(type, sequences, *tab, *view->_categoryContainer);
        category->SetupView(*view->_categoryContainer, *view->_tabsContainer);
        category->Initialize();
        // Each category starts hidden; the OnCategoryChange call further down reveals the opening
        // one.
        category->Hide();
        tabs.push_back(tab);
        categories_.push_back(std::move(category));
    }
    // The tabs share the strip evenly, in creation order.
    const float width = 660.0f / static_cast<float>(std::max<std::size_t>(tabs.size(), 1));
    // With three tabs the width is 220 and the centres fall at -220, 0 and 220; each tab is then
    // drawn 214 wide, leaving a gap of 6. The lower bound of 1 above avoids dividing by zero when
    // there are no types.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        engine::RectTransform& rect = tabs[i]->Object().EnsureRectTransform();
        rect.anchoredPosition = {-330.0f + width * (static_cast<float>(i) + 0.5f), 0.0f};
        rect.SetSize({width - 6.0f, 84.0f});
    }
    // After this the front category is the last type built, whose tab stands at the far right.
    // That makes it the default one, and searches through categories_ run in this reversed order
    // too.
    std::reverse(categories_.begin(), categories_.end());

    exitId_ = view->ExitEvent.Subscribe([this] { OnExitClick(); });
    // The ids are stored beside their category because the handlers capture this; Detach needs
    // both to unsubscribe.
    for (auto& category : categories_)
        categoryIds_.emplace_back(category.get(), category->CategoryChangeEvent.Subscribe(
                                                      [this](DiscoveriesCategoryController& shown) { OnCategoryChange(shown); }));
    if (auto* bus = SignalBus()) {
        connections_.push_back(bus->Connect<::Signals::Discoveries::UnlockDiscoveryItemSignal>([this] { TrackDiscoveryNotifications(); }));
        // A collected reward also reloads the pictures of that one item, while an unlock only
        // refreshes the tab signs.
        connections_.push_back(bus->Connect<::Signals::Discoveries::DiscoveryRewardCollectedSignal>(
            [this](const ::Signals::Discoveries::DiscoveryRewardCollectedSignal& signal) {
                TrackDiscoveryNotifications();
                LoadPicturesOf(signal.Id);
            }));
    }
    for (auto& category : categories_) category->UpdateCategory();
    // The tutorial's category takes precedence over the default one.
    if (DiscoveriesCategoryController* first = TutorialRunning() ? TutorialCategory() : nullptr) {
        OnCategoryChange(*first);
    } else if (!categories_.empty()) {
        OnCategoryChange(*categories_.front());
    }
    TrackDiscoveryNotifications();
    // Set before the first picture is awaited, so Shown() already returns this presenter while
    // icons are still loading.
    ready_ = true;
    gShown = this;

    // Pictures: tab icons (the first item of each type's first chain), tiles, character photos.
    const engine::CancellationToken alive = scope_.Token();
    auto* graphics = s_.data->Graphics();
    if (graphics != nullptr) {
        for (std::size_t i = 0; i < categoriesData.size() && i < tabs.size(); ++i) {
            std::string firstChain = categoriesData[i].second.empty() ? std::string{} : categoriesData[i].second.front();
            // Keeps the text before the first comma: "chain_a,chain_b" becomes "chain_a". Without
            // a comma, find returns npos and substr keeps the whole string.
            firstChain = firstChain.substr(0, firstChain.find(','));
            const auto* chain = s_.data->GetSequenceInfo(firstChain);
            if (chain == nullptr || chain->ItemIds.empty()) continue;
            // A character tab takes the art of the chain's last item, other types the icon of the
            // first.
            const bool character = categoriesData[i].first == ItemType::Character;
            SpritePtr sprite;
            try {
                engine::Task<SpritePtr> load = character ? graphics->GetCharacterDiscoveriesIconAsync(s_.data->GetCharacterArtId(chain->ItemIds.back()))
                                                         : graphics->GetItemIconAsync(chain->ItemIds.front());
                sprite = co_await load;
            } catch (const std::exception& e) {
                engine::log::Warning("Discoveries: no tab icon: {}", e.what());
            }
            // The window may have closed during the await. The two tokens are locals of the
            // coroutine and are tested first, so the member closing_ is read only if neither has
            // been cancelled.
            if (alive.IsCancellationRequested() || token.IsCancellationRequested() || closing_) co_return;
            for (engine::ui::Image* image : {tabs[i]->_activeIcon, tabs[i]->_inactiveIcon}) {
                if (image == nullptr) continue;
                image->spriteAsset = sprite;
                image->preserveAspect = true;
                // Without a sprite the image gets zero alpha, so a failed load leaves it
                // invisible.
                image->color = sprite ? engine::Color::White() : engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
            }
        }
    }
    // Awaited rather than spawned, so OnInitialize completes only after the tiles, the photos and
    // the scroll are done.
    engine::Task<void> snap = SnapToSearchedAsync(token);
    co_await snap;
}

// Loads the tile icons one after another, then the character photos, and finally scrolls to the
// first panel holding a searched item. The token is taken by value so that it stays usable across
// the awaits.
engine::Task<void> DiscoveriesWindowPresenter::SnapToSearchedAsync(engine::CancellationToken token) {
    const engine::CancellationToken alive = scope_.Token();
    // Tile pictures first, so the window is whole before it scrolls.
    std::vector<IDiscoveriesItemController*> items;
    for (auto& category : categories_)
        for (auto& panel : category->Panels()) panel->CollectItems(items);
    // These pointers are borrowed from the panels and dangle once Detach clears categories_, so
    // the check after each await must come before the next item is touched.
    for (IDiscoveriesItemController* item : items) {
        engine::Task<void> load = item->LoadIconsAsync(token);
        co_await load;
        if (alive.IsCancellationRequested() || token.IsCancellationRequested() || closing_) co_return;
    }
    if (auto* graphics = s_.data->Graphics()) {
        for (auto& category : categories_) {
            for (auto& panel : category->Panels()) {
                const std::string character = CharacterPhotoRequest(*panel);
                // Panels that ask for no character, or have no photo image, are skipped.
                if (character.empty() || panel->PanelView()._photo == nullptr) continue;
                SpritePtr photo;
                try {
                    engine::Task<SpritePtr> load = graphics->GetCharacterDiscoveriesPhotoAsync(s_.data->GetCharacterArtId(character));
                    photo = co_await load;
                } catch (const std::exception& e) {
                    engine::log::Warning("Discoveries: no photo of {}: {}", character, e.what());
                }
                if (alive.IsCancellationRequested() || token.IsCancellationRequested() || closing_) co_return;
                panel->PanelView()._photo->spriteAsset = photo;
                panel->PanelView()._photo->preserveAspect = true;
                panel->PanelView()._photo->color = photo ? engine::Color::White() : engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
            }
        }
    }

    const std::vector<std::string> searched = SearchedItems();
    if (searched.empty()) co_return;
    for (auto& category : categories_) {
        // The tutorial keeps the book on its own category: a search elsewhere is not followed.
        if (TutorialRunning() && category.get() != TutorialCategory()) continue;
        const auto& panels = category->Panels();
        for (std::size_t index = 0; index < panels.size(); ++index) {
            // Panel order decides, not the order of the searched ids: with {A, B} searched, a
            // panel holding B wins over a later one holding A.
            const bool holds = std::any_of(searched.begin(), searched.end(),
                                           [&](const std::string& id) { return panels[index]->HasRequestedItem(id); });
            if (!holds) continue;
            // The category is shown first, and the snap position is worked out only after the
            // short wait. Closing the window during the wait cancels the delay, and the exception
            // then ends the coroutine quietly.
            OnCategoryChange(*category);
            DiscoveriesCategoryController* found = category.get();
            try {
                auto wait = engine::Delay(0.1, token, true);
                co_await wait;
            } catch (const engine::OperationCanceledError&) {
                co_return;
            }
            if (alive.IsCancellationRequested() || closing_) co_return;
            found->SnapTo(found->CalculateSnapPosition(0, index));
            co_return;
        }
    }
}

// Picks the first category with a tutorial item whose reward is still uncollected. If there is
// none, it falls back to the first character category, or to null when that is missing too. The
// result is worked out anew on each call, so collecting a reward can move it to another category.
DiscoveriesCategoryController* DiscoveriesWindowPresenter::TutorialCategory() const {
    const auto& wanted = ::Tutorial::HardTutorial::DiscoveriesTutorialItems;
    DiscoveriesCategoryController* characters = nullptr;
    for (const auto& category : categories_) {
        if (category->Category() == ItemType::Character && characters == nullptr) characters = category.get();
        std::vector<IDiscoveriesItemController*> items;
        for (const auto& panel : category->Panels()) panel->CollectItems(items);
        for (IDiscoveriesItemController* item : items) {
            if (std::find(wanted.begin(), wanted.end(), item->ItemId()) == wanted.end()) continue;
            const ::Models::DiscoveryInfo* info = s_.data ? s_.data->GetInfo(item->ItemId()) : nullptr;
            // An item the data doesn't know can't make its category the wanted one.
            if (info != nullptr && !info->RewardCollected) return category.get();
        }
    }
    return characters;
}

// The single place where categories are switched. During the tutorial, requests for another
// category are ignored and the current one stays. Hiding the whole set before showing one keeps
// two from being visible together.
void DiscoveriesWindowPresenter::OnCategoryChange(DiscoveriesCategoryController& category) {
    if (TutorialRunning() && &category != TutorialCategory()) return;
    for (auto& each : categories_) each->Hide();
    category.Show();
    if (TutorialRunning()) ShowTutorialArrows(category);
}

// Fires a pointer arrow for each tutorial item in the category whose reward is uncollected. It
// runs again whenever the category is shown, so tutorialArrows_ remembers which ids already have
// theirs.
void DiscoveriesWindowPresenter::ShowTutorialArrows(DiscoveriesCategoryController& category) {
    auto* bus = SignalBus();
    if (bus == nullptr || !s_.data) return;
    std::vector<IDiscoveriesItemController*> items;
    for (auto& panel : category.Panels()) panel->CollectItems(items);
    for (IDiscoveriesItemController* item : items) {
        const std::string& id = item->ItemId();
        const auto& wanted = ::Tutorial::HardTutorial::DiscoveriesTutorialItems;
        if (std::find(wanted.begin(), wanted.end(), id) == wanted.end()) continue;
        const ::Models::DiscoveryInfo* info = s_.data->GetInfo(id);
        // Once per item and opening: the arrow stands until the tutorial's step hides it.
        if (info == nullptr || info->RewardCollected || !tutorialArrows_.insert(id).second) continue;
        ::Signals::Quests::HighlightUIItemSignal arrow;
        arrow.TargetUI = &item->ItemView().Object();
        arrow.WhereToShow = ::Guidance::PointerArrow::PointerArrowPosition::Top;
        arrow.Duration = -1.0f;
        arrow.SaveAs = id;
        bus->Fire(arrow);
    }
}

// Sets each sign both on and off from the current data, so it can be called after any change
// without knowing what changed.
void DiscoveriesWindowPresenter::TrackDiscoveryNotifications() {
    if (!s_.data) return;
    for (auto& category : categories_) {
        engine::ViewObject* sign = category->Tab()._notificationSign;
        if (sign != nullptr) sign->SetActive(s_.data->HasNotification(category->Category()));
    }
}

// Looks through the hidden categories as well as the shown one. It is called from a signal handler
// that can't await, so the loads are handed to loads_, which Detach disposes of.
void DiscoveriesWindowPresenter::LoadPicturesOf(const std::string& id) {
    if (closing_) return;
    std::vector<IDiscoveriesItemController*> items;
    for (auto& category : categories_)
        for (auto& panel : category->Panels()) panel->CollectItems(items);
    for (IDiscoveriesItemController* item : items)
        if (item->ItemId() == id) loads_.Spawn(item->LoadIconsAsync(opening_.Token()));
}

void DiscoveriesWindowPresenter::OnExitClick() {
    if (TutorialRunning() || closing_) return;
    // Set before the manager is asked to close, so a second click returns early and pending loads
    // stop at their next check.
    closing_ = true;
    opening_.Cancel();
    if (auto manager = s_.uiManager.lock()) (void)manager->Close<DiscoveriesWindowPresenter>();
}

// Repeats the flag and the cancellation because a close need not come from the exit button.
// Cancelling has to precede Detach, which frees what the loads use.
void DiscoveriesWindowPresenter::OnWindowClosed() {
    closing_ = true;
    if (gShown == this) gShown = nullptr;
    opening_.Cancel();
    Detach();
}

// Runs on closing and again from the destructor; the second pass finds empty lists and a zero
// exitId_, so it has nothing left to undo. Signal connections go first, so that no handler runs on
// categories being torn down.
void DiscoveriesWindowPresenter::Detach() {
    connections_.clear();
    loads_.Dispose();
    if (View() == nullptr) {
        // The pieces' views are gone with the window's: nothing is left to unsubscribe from.
        exitId_ = 0;
        categoryIds_.clear();
        categories_.clear();
        ready_ = false;
        return;
    }
    if (DiscoveriesWindowView* view = View(); view != nullptr && exitId_ != 0) view->ExitEvent.Unsubscribe(exitId_);
    exitId_ = 0;
    // Unsubscribing goes through raw category pointers, so it must happen before categories_ is
    // cleared.
    for (auto& [category, id] : categoryIds_) category->CategoryChangeEvent.Unsubscribe(id);
    categoryIds_.clear();
    // The pieces' views go with the window's view; the controllers let go of them first.
    for (auto& category : categories_) category->Dispose();
    categories_.clear();
    ready_ = false;
}

// Null before a category has been shown and after Detach.
DiscoveriesCategoryController* DiscoveriesWindowPresenter::ShownCategory() const {
    for (const auto& category : categories_)
        if (category->Shown()) return category.get();
    return nullptr;
}

// Finds an item only in the shown category and only while its view is active, so an id that exists
// under another tab gives null. The pointer is borrowed and lasts no longer than the categories.
IDiscoveriesItemController* DiscoveriesWindowPresenter::FindItem(const std::string& id) const {
    DiscoveriesCategoryController* shown = ShownCategory();
    if (shown == nullptr) return nullptr;
    std::vector<IDiscoveriesItemController*> items;
    for (const auto& panel : shown->Panels()) panel->CollectItems(items);
    for (IDiscoveriesItemController* item : items)
        if (item->ItemId() == id && item->ItemView().Object().ActiveInHierarchy()) return item;
    return nullptr;
}

// Presses the tab's button instead of switching directly, so the tutorial's restriction still
// applies. The result is read back from the category, as the switch may be refused.
bool DiscoveriesWindowPresenter::ShowCategory(ItemType type) {
    for (auto& category : categories_) {
        if (category->Category() != type) continue;
        if (category->Tab()._button != nullptr) category->Tab()._button->Click();
        return category->Shown();
    }
    return false;
}

// True means the button was clicked, not that the click had an effect.
bool DiscoveriesWindowPresenter::ClickItem(const std::string& id) {
    IDiscoveriesItemController* item = FindItem(id);
    if (item == nullptr || item->ItemView()._button == nullptr) return false;
    item->ItemView()._button->Click();
    return true;
}

}  // namespace UI::Windows::Discoveries

namespace Installers {
namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;
namespace D = UI::Windows::Discoveries;

const Color kTabStrip{0.80f, 0.68f, 0.50f, 1.0f};

// Fills in the two containers OnInitialize insists on; leaving either unset makes opening the
// window throw.
void BuildDiscoveriesWindow(ViewObject& root) {
    const WindowFrame frame = BuildWindowFrame(root, {690.0f, 1150.0f}, "TXT_DISCOVERIES_TITLE");
    auto& view = root.AddComponent<D::DiscoveriesWindowView>();
    view._exitBackground = frame.background;
    view._exitButton = frame.close;
    ViewObject& strip = Child(*frame.panel, "TabsStrip", {0.0f, 446.0f}, {672.0f, 96.0f});
    Panel(strip, kTabStrip);
    // The width of 660 matches the one OnInitialize divides among the tabs, from -330 to 330
    // around the centre. Changing it here means changing it there.
    view._tabsContainer = &Child(*frame.panel, "TabsContainer", {0.0f, 446.0f}, {660.0f, 90.0f});
    view._categoryContainer = &Child(*frame.panel, "CategoryContainer", {0.0f, -40.0f}, {660.0f, 900.0f});
}

}  // namespace

// Nothing is resolved during installation itself: both bindings are factories that fetch their
// services when run. A template already registered under the path is kept.
void InstallDiscoveriesWindow(engine::di::Container& container, engine::TemplateRegistry& templates) {
    using Core::Ui::Factories::BindPresenter;
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    using engine::di::Container;
    const char* path = "Prefabs/Windows/Discoveries/DiscoveriesWindow";
    if (!templates.Contains(path)) templates.Register(path, BuildDiscoveriesWindow);
    D::RegisterDiscoveriesPieceTemplates(templates);

    container.Bind<D::DiscoveriesWindowDataProvider>().FromFactory([](Container& c) {
        auto profile = c.Resolve<Models::UserProfileModel>();
        auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
        auto titleData = c.Resolve<TitleData::TitleDataProvider>();
        D::DiscoveriesWindowDataProvider::Sources sources;
        // A raw pointer into the profile, valid only while the profile lives; the pointer returned
        // below takes care of that.
        sources.Discoveries = &profile->DiscoveriesModel;
        // The lambdas look the configuration up on each call instead of holding on to the one
        // present when the provider is created.
        sources.ItemTypes = [configs] {
            return std::shared_ptr<const ConfigsData::ItemTypesConfig>(configs->GetConfiguration<ConfigsData::ItemTypesConfig>());
        };
        sources.TypeOf = [configs, titleData](const std::string& id) {
            return Models::Extensions::ItemExtensions::GetType(id, *configs, *titleData);
        };
        sources.FieldInfo = [configs](const std::string& id) { return configs->GetObjectDataById(id); };
        sources.RewardConfig = [configs] {
            return std::shared_ptr<const ConfigsData::DiscoveriesRewardConfig>(configs->GetConfiguration<ConfigsData::DiscoveriesRewardConfig>());
        };
        sources.Rewards = Core::Ui::FromLoadedScenes<Services::Rewards::IRewardDataProvider>(c);
        sources.Graphics = c.TryResolve<Services::Graphics::IGraphicsProvider>();
        sources.HasCharacterArt = [configs](const std::string& id) {
            const auto prefabs = configs->GetConfiguration<ConfigsData::UIPrefabsConfig>();
            // With no prefab configuration, no character counts as having art.
            if (prefabs == nullptr) return false;
            for (const auto& row : prefabs->DiscoveriesWindowPrefabsData)
                if (row.CharacterId == id) return true;
            return false;
        };
        // The profile outlives the window's scene; the provider keeps it alive all the same.
        auto provider = std::make_shared<D::DiscoveriesWindowDataProvider>(std::move(sources));
        // The deleter does nothing itself. Its captures own the provider and the profile, and are
        // released together with the last copy of this pointer.
        return std::shared_ptr<D::DiscoveriesWindowDataProvider>(provider.get(), [provider, profile](D::DiscoveriesWindowDataProvider*) {});
    });
    BindPresenter<D::DiscoveriesWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        D::DiscoveriesWindowServices services;
        services.data = c.Resolve<D::DiscoveriesWindowDataProvider>();
        // Looked up as optional here, yet OnInitialize throws without the templates.
        services.templates = c.TryResolve<engine::TemplateRegistry>();
        services.localization = c.TryResolve<Services::Localization::ILocalizationService>();
        services.uiManager = c.TryResolve<Core::Ui::Manager::IUiManager>();
        services.bus = c.TryResolve<engine::SignalBus>();
        services.tweens = c.TryResolve<engine::TweenManager>();
        // Held weakly so that the callback doesn't keep the bus alive. Once the bus is gone the
        // step is empty and TutorialRunning answers false.
        std::weak_ptr<engine::SignalBus> bus = c.TryResolve<engine::SignalBus>();
        services.activeTutorialStep = [bus] {
            auto shared = bus.lock();
            if (!shared) return std::string{};
            Signals::Tutorial::ActiveHardTutorialStepQuery query;
            // The query is read right after Fire, so whoever answers must write StepId during the
            // call.
            shared->Fire(query);
            return query.StepId;
        };
        return std::make_shared<D::DiscoveriesWindowPresenter>(view, std::move(model), std::move(services));
    });
}

}  // namespace Installers
