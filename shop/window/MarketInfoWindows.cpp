/*
 * Fills two shop information windows: one lists what a chest can hold, grouped by item type with
 * the chances, the other shows a single description. The chest presenter works from copies of its
 * model, builds one group at a time and waits for that group's pictures before the next, so after
 * each wait it checks that its view objects still exist. Neither scroll level has a mask;
 * ShowInside hides whatever does not lie wholly in view, once after building and again on each
 * scroll. The chest presenter last initialized stays reachable through a global until it closes or
 * is destroyed.
 */
#include "shop/window/MarketInfoWindows.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "app/localization/LocalizationService.hpp"
#include "data/config/ItemExtensions.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/LayoutWidgets.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace Shop {

using namespace UI::Widget::Build;
using engine::ViewObject;

// Groups stand in the order their type first appears, and items keep their order within a group:
// chest, building, chest gives a chest group of two, then a building group of one. No group is
// ever empty. Without a typeOf function the result is empty.
ItemGroups GroupByType(const std::vector<ConfigsData::ItemGenerationParams>& params,
                       const std::function<std::optional<Models::Locations::ItemType>(const std::string&)>& typeOf) {
    ItemGroups groups;
    for (const auto& p : params) {
        const auto type = typeOf ? typeOf(p.Id) : std::nullopt;
        // An id whose type is not known is left out without a message, so the groups can hold
        // fewer items than params.
        if (!type) continue;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == *type; });
        if (group == groups.end()) {
            groups.emplace_back(*type, std::vector<ConfigsData::ItemGenerationParams>{});
            // The insertion may have moved the vector's storage and made the old iterator invalid,
            // so it is taken again from the end.
            group = std::prev(groups.end());
        }
        group->second.push_back(p);
    }
    return groups;
}

namespace {

constexpr const char* kChestTemplate = "Prefabs/Windows/MarketChestInfoWindow/MarketChestInfoWindow";
constexpr const char* kPackTemplate = "Prefabs/Windows/MarketPackInfoWindow/MarketPackInfoWindow";
constexpr float kItem = 110.0f, kItemGap = 14.0f, kGroupHeight = 180.0f, kGroupWidth = 560.0f;
// Four items and three gaps take 4 * 110 + 3 * 14 = 482 and fit; five take 606, so a fifth item
// makes the row scroll.
constexpr float kViewportWidth = 536.0f;  // four items and their gaps
constexpr float kGroupsHeight = 540.0f;  // three groups

// Shows the children of `content` lying wholly inside `viewport` (in world space) and hides the rest.
void ShowInside(engine::ViewObject& viewport, engine::ViewObject& content) {
    // Takes the smallest and largest coordinates of the four corners, so the result does not
    // depend on their order or on a rotation. The object must have a Rect.
    const auto bounds = [](const engine::ViewObject& object) {
        const auto corners = object.Rect()->GetWorldCorners();
        engine::Vector2 low = corners[0], high = corners[0];
        for (const engine::Vector2& c : corners) {
            low = {std::min(low.x, c.x), std::min(low.y, c.y)};
            high = {std::max(high.x, c.x), std::max(high.y, c.y)};
        }
        return std::pair{low, high};
    };
    const auto [viewLow, viewHigh] = bounds(viewport);
    // Absorbs rounding in the world coordinates, so a child flush with the edge does not vanish:
    // an overhang of 0.3 still shows, one of 0.6 hides the child.
    constexpr float kSlack = 0.5f;
    for (std::size_t i = 0; i < content.ChildCount(); ++i) {
        engine::ViewObject& child = content.GetChild(i);
        const auto [low, high] = bounds(child);
        // Sets only the child's own active flag. A hidden group therefore keeps the flags of the
        // items inside it, which Groups has to allow for.
        child.SetActive(low.x >= viewLow.x - kSlack && high.x <= viewHigh.x + kSlack && low.y >= viewLow.y - kSlack &&
                        high.y <= viewHigh.y + kSlack);
    }
}

void Listen(std::vector<std::pair<engine::ui::Button*, std::uint64_t>>& listeners, engine::ui::Button* button,
            std::function<void()> handler) {
    if (button == nullptr) return;
    listeners.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
}

// Gives the key itself back when there is no localization or the key is empty, so callers always
// have something to show.
std::string Translate(::Services::Localization::ILocalizationService* localization, std::string_view key) {
    return localization && !key.empty() ? localization->GetTranslation(std::string(key)) : std::string(key);
}

// The type's title; a plain name while its text is not translated.
std::string GroupTitle(::Services::Localization::ILocalizationService* localization, Models::Locations::ItemType type) {
    const std::string_view key = Models::Extensions::ItemExtensions::GetLocalizationKey(type);
    const std::string text = Translate(localization, key);
    // A result equal to the key means that there was no translation, and the English names below
    // take over.
    if (!text.empty() && text != key) return text;
    // Indexed by the enum's number, so the names must stay in the order of ItemType: 1 gives
    // "Chests", and 8 or more falls back to "Items".
    static const char* const kNames[] = {"Buildings", "Chests", "Characters", "Obstacles", "Quest items", "Collectables",
                                         "Progress", "Items"};
    const auto index = static_cast<std::size_t>(type);
    return index < std::size(kNames) ? kNames[index] : "Items";
}

}  // namespace

namespace {
// Does not own the presenter. It is cleared only by the presenter it points to, so an old window
// that dies late cannot wipe out a newer one.
MarketChestInfoWindowPresenter* gShownChest = nullptr;
}  // namespace

// The order must match ItemType here as well, together with the names in GroupTitle: 1 gives
// "chest_market", and a number past the table gives "default_market".
std::string HeaderSprite(Models::Locations::ItemType type) {
    static const char* const kNames[] = {"building", "chest", "character", "obstacle", "quest", "collectable",
                                         "progression", "default"};
    const auto index = static_cast<std::size_t>(type);
    return std::string(index < std::size(kNames) ? kNames[index] : "default") + "_market";
}

void MarketChestInfoWindowView::SetViewInteractable(bool isInteractable) {
    for (engine::ui::Button* button : {exitButton, backgroundButton})
        if (button) button->interactable = isInteractable;
}

MarketChestInfoWindowPresenter::MarketChestInfoWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                                               Services services)
    : BaseWindowPresenter(view, std::move(model)), services_(std::move(services)) {
    // CloseWindow locks this weak pointer when it needs the manager. The strong one is dropped on
    // the next line so that the presenter does not keep the manager alive.
    uiManager_ = services_.uiManager;
    services_.uiManager.reset();
}

// May suspend at each picture. The buttons are subscribed and the presenter is published before
// the first wait, so the window can be closed while groups are still being built; the checks after
// the waits then end the work.
engine::Task<void> MarketChestInfoWindowPresenter::OnInitialize() {
    MarketChestInfoWindowView* view = View();
    if (view == nullptr) throw std::runtime_error("the market chest info window has no view");
    // Owns the sample for as long as model points into it, so it has to be declared outside the if
    // block.
    std::shared_ptr<MarketChestInfoWindowModel> sample;
    const MarketChestInfoWindowModel* model = Model().get();
    if (model == nullptr && services_.sample) {
        sample = services_.sample();
        model = sample.get();
    }
    Listen(listeners_, view->exitButton, [this] { CloseWindow(); });
    Listen(listeners_, view->backgroundButton, [this] { CloseWindow(); });
    gShownChest = this;
    // With neither a model nor a sample the window stays empty, but its close buttons already
    // work.
    if (model == nullptr) co_return;
    // Copied because the loops below run across waits, during which the presenter and its model
    // may go away.
    const ItemGroups groups = model->PossibleItems;
    const std::string chest = model->ChestDesignId;
    if (view->titleText) view->titleText->SetText(Translate(services_.localization.get(), model->ChestLocalizationKey));
    engine::ViewObject* parent = view->groupsParent;
    if (view->chestIcon && services_.graphics) {
        engine::ui::Image* icon = view->chestIcon;
        engine::ViewObject* iconObject = &icon->Object();
        ::Services::Graphics::SpriteTask loading = services_.graphics->GetItemIconAsync(chest);
        ::Services::Graphics::SpritePtr sprite = co_await loading;
        // A dead icon means that the window is gone, so no groups are built either.
        if (!engine::ViewObject::IsAlive(iconObject)) co_return;
        icon->spriteAsset = sprite;
    }
    // The groups stand from the top of their list, which scrolls up and down when they outgrow it.
    const float listHeight = std::max(static_cast<float>(groups.size()) * kGroupHeight, kGroupsHeight);
    // Keeps the top of the list at the top of its viewport. Five groups are 900 high and move down
    // by (900 - 540) / 2 = 180, which puts the top edge at 450 - 180 = 270, half of 540. Up to
    // three groups keep the height of 540 and do not move.
    if (parent != nullptr && parent->Rect() != nullptr) {
        parent->Rect()->SetSize({kGroupWidth + 20.0f, listHeight});
        parent->SetLocalPosition({0.0f, -(listHeight - kGroupsHeight) / 2.0f, 0.0f});
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Tested on every pass, because the pass before it may have waited for pictures while the
        // window closed.
        if (parent == nullptr || !engine::ViewObject::IsAlive(parent)) co_return;
        const auto& [type, items] = groups[g];
        // Positions count from the centre of the list: with a height of 540 the first three groups
        // stand at 180, 0 and -180.
        ViewObject& group = Child(*parent, "MarketChestInfoWindowItemsGroup",
                                  {0.0f, listHeight / 2.0f - kGroupHeight / 2.0f - static_cast<float>(g) * kGroupHeight},
                                  {kGroupWidth, kGroupHeight - 10.0f});
        Panel(group, {1.0f, 1.0f, 1.0f, 0.6f}, "Sprites/UI/Window_Frame");
        // The header: the type's picture beside its name.
        const std::string title = GroupTitle(services_.localization.get(), type);
        ViewObject& header = Child(group, "Header", {0.0f, kGroupHeight / 2.0f - 32.0f}, {kGroupWidth - 40.0f, 44.0f});
        ViewObject& headerIcon = Child(header, "HeaderIcon", {-(kGroupWidth - 40.0f) / 2.0f + 22.0f, 0.0f}, {40.0f, 40.0f});
        engine::ui::Image& headerImage = Panel(headerIcon, engine::Color::White());
        headerImage.preserveAspect = true;
        headerImage.raycastTarget = false;
        engine::ui::Text& headerText = Label(header, "HeaderText", {24.0f, 0.0f}, {kGroupWidth - 100.0f, 44.0f}, title, false, 28.0f);
        headerText.raycastTarget = false;
        // Keeps the pieces that Groups reads later. The scroll is still null here and is set
        // before the row is stored.
        Row row{&group, &headerText, &headerImage, nullptr, {}};
        // The items in a row that scrolls sideways when it is wider than the group.
        ViewObject& viewport = Child(group, "Viewport", {0.0f, -22.0f}, {kViewportWidth, kItem + 24.0f});
        Panel(viewport, {1.0f, 1.0f, 1.0f, 0.01f});  // takes the drags between the items
        auto& scroll = viewport.AddComponent<Core::Utils::ScrollRectWithRelay>();  // up and down drags move the groups
        scroll.vertical = false;
        // There is one gap fewer than there are items, hence the subtraction: five items give 5 *
        // 124 - 14 = 606.
        const float rowWidth = static_cast<float>(items.size()) * (kItem + kItemGap) - kItemGap;
        // Never narrower than the viewport, so a short row stays centred in it. For a row of 606
        // the shift below is (606 - 536) / 2 = 35, which puts the left edge at 35 - 303 = -268,
        // the viewport's own left edge.
        ViewObject& content = Child(viewport, "Content", {}, {std::max(rowWidth, kViewportWidth), kItem + 24.0f});
        scroll.SetContent(&content);
        // A short row stands centred; a long one starts at the left edge.
        content.SetLocalPosition({std::max(0.0f, rowWidth - kViewportWidth) / 2.0f, 0.0f, 0.0f});
        // Remembers the icons in item order, so the loading loop can find the picture of items[i]
        // at entries[i] after the waits.
        std::vector<std::pair<engine::ViewObject*, engine::ui::Image*>> entries;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Spreads the items evenly around the centre: four items stand at -186, -62, 62 and
            // 186.
            const float x = (static_cast<float>(i) - (static_cast<float>(items.size()) - 1.0f) / 2.0f) * (kItem + kItemGap);
            ViewObject& entry = Child(content, "MarketChestInfoWindowItemView", {x, 0.0f}, {kItem, kItem + 20.0f});
            entry.SetLocalScale({1.0f, 1.0f, 1.0f});
            ViewObject& iconObject = Child(entry, "Icon", {0.0f, 12.0f}, {kItem - 20.0f, kItem - 20.0f});
            auto& image = Panel(iconObject, engine::Color::White());
            image.preserveAspect = true;
            // The picture does not catch the pointer, so a drag that starts on an item reaches the
            // viewport's panel.
            image.raycastTarget = false;
            Label(entry, "Percent", {0.0f, -48.0f}, {kItem, 34.0f}, std::to_string(items[i].Probability) + " %", false, 26.0f)
                .raycastTarget = false;
            // Records every item built, whether or not it is in view, as its id and chance: an
            // item "a" with 25 becomes "a 25".
            shownItems_.push_back(items[i].Id + " " + std::to_string(items[i].Probability));
            entries.emplace_back(&iconObject, &image);
            row.items.emplace_back(items[i].Id, &entry);
        }
        // A row that fits has scrolling switched off. Groups reports this same state as scrolls.
        scroll.SetEnabled(rowWidth > kViewportWidth);
        row.scroll = &scroll;
        // The row is moved from here and must not be used further down.
        rows_.push_back(std::move(row));
        // Without a mask the row shows only the items wholly inside the group; a drag brings the others in.
        engine::ViewObject* viewportObject = &viewport;
        engine::ViewObject* contentObject = &content;
        scroll.onValueChanged.Subscribe([viewportObject, contentObject](engine::Vector2) { ShowInside(*viewportObject, *contentObject); });
        // The handler runs only when the scroll moves, so the first state has to be set by hand.
        ShowInside(viewport, content);
        // Asks for the view again instead of trusting the pointer from the start, since waits may
        // lie between.
        if (auto* alive = View()) {
            alive->groups.push_back(&group);
            alive->rows.push_back(&scroll);
            // Repeated after each new group, so a fourth group, which lies below the visible 540,
            // starts hidden.
            if (alive->groupsScroll != nullptr) ShowInside(alive->groupsScroll->Object(), *parent);
        }
        // Titles and chances are already in place, so the group can be read while its pictures
        // load one after another. The next group is not built until they have all been answered.
        if (services_.graphics) {
            ::Services::Graphics::SpriteTask loading = services_.graphics->GetSpriteAsync(HeaderSprite(type));
            ::Services::Graphics::SpritePtr sprite = co_await loading;
            if (!engine::ViewObject::IsAlive(&headerIcon)) co_return;
            headerImage.spriteAsset = sprite;
            for (std::size_t i = 0; i < items.size(); ++i) {
                ::Services::Graphics::SpriteTask icon = services_.graphics->GetItemIconAsync(items[i].Id);
                ::Services::Graphics::SpritePtr picture = co_await icon;
                // Each wait may outlast the window, so every icon is checked just before its
                // picture is set. A dead one ends the whole build.
                if (!engine::ViewObject::IsAlive(entries[i].first)) co_return;
                entries[i].second->spriteAsset = picture;
            }
        }
    }
}

// Null while no chest window is shown. The pointer is not owned, so callers must not keep it
// beyond the window's life.
MarketChestInfoWindowPresenter* MarketChestInfoWindowPresenter::Shown() { return gShownChest; }

// Covers a window destroyed without CloseWindow: the global must not point to a dead presenter,
// nor the buttons call one.
MarketChestInfoWindowPresenter::~MarketChestInfoWindowPresenter() {
    if (gShownChest == this) gShownChest = nullptr;
    Detach();
}

// Reads the live view objects on each call, so the result follows scrolling and covers the groups
// built so far.
std::vector<MarketChestInfoWindowPresenter::GroupState> MarketChestInfoWindowPresenter::Groups() const {
    std::vector<GroupState> out;
    for (const Row& row : rows_) {
        // The header, its picture and the scroll all sit under the group object, so this check has
        // to come before they are read.
        if (!engine::ViewObject::IsAlive(row.group)) continue;
        GroupState state;
        state.header = row.header->GetText();
        state.headerIcon = row.headerIcon->spriteAsset != nullptr;
        state.scrolls = row.scroll->Enabled();
        // Hiding works on two levels. A group scrolled out of the list is inactive while its items
        // may still have their own flag set, so the group is tested in the hierarchy first and
        // each item by its own flag after that.
        if (row.group->ActiveInHierarchy())
            for (const auto& [id, entry] : row.items)
                if (entry->ActiveSelf()) state.visible.push_back(id);
        out.push_back(std::move(state));
    }
    return out;
}

// The button pointers are followed only while there is a view. Clearing the list lets the
// destructor call this again after CloseWindow without unsubscribing twice.
void MarketChestInfoWindowPresenter::Detach() {
    if (View() != nullptr)
        for (auto& [button, id] : listeners_) button->onClick.Unsubscribe(id);
    listeners_.clear();
}

void MarketChestInfoWindowPresenter::CloseWindow() {
    Detach();
    // Withdrawn at once and not left to the destructor, so Shown does not return a window that is
    // already closing.
    if (gShownChest == this) gShownChest = nullptr;
    if (auto manager = uiManager_.lock()) {
        engine::Task<bool> closing = manager->Close<MarketChestInfoWindowPresenter>();
        (void)closing;
    }
}

void MarketPackInfoWindowView::SetViewInteractable(bool isInteractable) {
    for (engine::ui::Button* button : {exitButton, okButton, backgroundButton})
        if (button) button->interactable = isInteractable;
}

// The manager is kept only weakly, and the strong parameter ends with the constructor.
MarketPackInfoWindowPresenter::MarketPackInfoWindowPresenter(
    ::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
    std::shared_ptr<::Services::Localization::ILocalizationService> localization, std::string sampleKey)
    : BaseWindowPresenter(view, std::move(model)),
      uiManager_(uiManager),
      localization_(std::move(localization)),
      sampleKey_(std::move(sampleKey)) {}

engine::Task<void> MarketPackInfoWindowPresenter::OnInitialize() {
    MarketPackInfoWindowView* view = View();
    if (view == nullptr) throw std::runtime_error("the market pack info window has no view");
    // The sample key serves only an opening without a model. A model with an empty key shows an
    // empty text.
    const std::string key = Model() ? Model()->DescriptionLocalizationKey : sampleKey_;
    if (view->descriptionText) view->descriptionText->SetText(Translate(localization_.get(), key));
    // All three buttons just close the window; there is nothing to confirm or cancel.
    for (engine::ui::Button* button : {view->exitButton, view->okButton, view->backgroundButton})
        Listen(listeners_, button, [this] { CloseWindow(); });
    co_return;
}

void MarketPackInfoWindowPresenter::Detach() {
    if (View() != nullptr)
        for (auto& [button, id] : listeners_) button->onClick.Unsubscribe(id);
    listeners_.clear();
}

// The handlers are removed before the manager is asked, so a second click cannot start another
// close. The task is not awaited.
void MarketPackInfoWindowPresenter::CloseWindow() {
    Detach();
    if (auto manager = uiManager_.lock()) {
        engine::Task<bool> closing = manager->Close<MarketPackInfoWindowPresenter>();
        (void)closing;
    }
}

namespace {

// Builds only the frame, title, icon and empty list; the presenter adds the groups under
// groupsParent and resizes it to fit them.
void BuildChestWindow(ViewObject& root) {
    const WindowFrame frame = BuildWindowFrame(root, {620.0f, 800.0f}, "", "ExitButton");
    auto& view = root.AddComponent<MarketChestInfoWindowView>();
    view.backgroundButton = frame.background;
    view.exitButton = frame.close;
    view.titleText = &Label(*frame.panel, "ChestTitle", {0.0f, 340.0f}, {480.0f, 60.0f}, "", false, 40.0f);
    ViewObject& icon = Child(*frame.panel, "ChestIcon", {0.0f, 252.0f}, {100.0f, 100.0f});
    view.chestIcon = &Panel(icon, engine::Color::White());
    view.chestIcon->preserveAspect = true;
    // The groups' list: up to three show, more scroll up and down.
    ViewObject& list = Child(*frame.panel, "Groups", {0.0f, -80.0f}, {kGroupWidth + 20.0f, kGroupsHeight});
    // The nearly clear panel takes the drags that start between the groups.
    Panel(list, {1.0f, 1.0f, 1.0f, 0.01f});
    view.groupsScroll = &list.AddComponent<engine::ui::ScrollView>();
    // Up and down only: sideways drags belong to the rows, which pass vertical ones on to this
    // list.
    view.groupsScroll->horizontal = false;
    view.groupsParent = &Child(list, "GroupsContent", {}, {kGroupWidth + 20.0f, kGroupsHeight});
    view.groupsScroll->SetContent(view.groupsParent);
    ViewObject* listObject = &list;
    ViewObject* content = view.groupsParent;
    // Captures plain pointers by value, because the local references end with this function. The
    // subscription sits on the list's own component, so it does not outlive the list.
    view.groupsScroll->onValueChanged.Subscribe([listObject, content](engine::Vector2) { ShowInside(*listObject, *content); });
}

void BuildPackWindow(ViewObject& root) {
    const WindowFrame frame = BuildWindowFrame(root, {560.0f, 480.0f}, "TXT_SHOP_MARKET_INFO", "ExitButton");
    auto& view = root.AddComponent<MarketPackInfoWindowView>();
    view.backgroundButton = frame.background;
    view.exitButton = frame.close;
    // Left empty until the presenter writes the description for the key it was given.
    view.descriptionText = &Label(*frame.panel, "Description", {0.0f, 30.0f}, {480.0f, 200.0f}, "", false, 32.0f);
    view.okButton = &ButtonChild(*frame.panel, "OkButton", {0.0f, -160.0f}, {220.0f, 80.0f}, {}, "Sprites/UI/Button_Green");
    Label(view.okButton->Object(), "Label", {}, {200.0f, 70.0f}, "OK", false, 36.0f);
}

}  // namespace

void InstallMarketInfoWindows(engine::di::Container& container, engine::TemplateRegistry& templates) {
    // Each template is tested on its own, so a registry that already holds one of them still
    // receives the other.
    if (!templates.Contains(kChestTemplate)) templates.Register(kChestTemplate, BuildChestWindow);
    if (!templates.Contains(kPackTemplate)) templates.Register(kPackTemplate, BuildPackWindow);
    Core::Ui::Factories::RememberPresenterName("MarketChestInfoWindow", typeid(MarketChestInfoWindowPresenter));
    Core::Ui::Factories::RememberPresenterName("MarketPackInfoWindow", typeid(MarketPackInfoWindowPresenter));
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    // Either service may come back null: the description then shows its bare key, and closing only
    // detaches the buttons.
    Core::Ui::Factories::BindPresenter<MarketPackInfoWindowPresenter>(container, [](engine::di::Container& c, IView* view, ModelPtr model) {
        return std::make_shared<MarketPackInfoWindowPresenter>(view, std::move(model), c.TryResolve<Core::Ui::Manager::IUiManager>(),
                                                               c.TryResolve<::Services::Localization::ILocalizationService>(),
                                                               "STORE_10401_DESC");
    });
}

}  // namespace Shop
