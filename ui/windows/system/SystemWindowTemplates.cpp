/*
 * Builds the object trees of five system windows in code and ties them to the view registry and
 * the presenter container. Small helpers stack up the common look: a dimmed root, a paper panel,
 * localized labels and buttons with a click sound. Child names and nesting are a contract with the
 * views, which look their parts up by path, so renaming or moving an object here means changing
 * the matching path there. Registration stores only the builders; a presenter is likewise made by
 * its bound maker, which resolves its services at that time.
 */
#include "ui/windows/system/SystemWindowTemplates.hpp"

#include "app/network/NetworkStatus.hpp"
#include "app/scenes/SceneLoader.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/di/Container.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/windows/system/SystemWindowPresenters.hpp"
#include "ui/windows/system/SystemWindowViews.hpp"

#include <memory>

namespace UI::Windows {
namespace {

// Shared by all the builders below, so a change here recolours the five windows together.
const engine::Color kInk{0.2f, 0.15f, 0.1f, 1.0f};
const engine::Color kPaper{0.97f, 0.94f, 0.86f, 1.0f};
const engine::Color kButton{0.36f, 0.7f, 0.32f, 1.0f};
const engine::Color kButtonSecondary{0.85f, 0.42f, 0.3f, 1.0f};

// Stretches the object over its parent: anchors on opposite corners with a zero sizeDelta give it
// the parent's own size, whatever the screen.
void FullSize(engine::ViewObject& object) {
    engine::RectTransform& rect = object.EnsureRectTransform();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    rect.anchoredPosition = {0.0f, 0.0f};
}

// Adds a child of fixed size. The anchors are left as they are, and the layouts below count
// offsets from the parent's centre with y upwards: a title at y 130 sits above a button at y -125.
// The name becomes a part of the path the views search for.
engine::ViewObject& Box(engine::ViewObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at) {
    engine::ViewObject& object = parent.CreateChild(name);
    engine::RectTransform& rect = object.EnsureRectTransform();
    rect.SetSize(size);
    rect.anchoredPosition = at;
    return object;
}

// A dimming layer over the whole screen that takes every tap, so nothing behind reacts.
void Dim(engine::ViewObject& root) {
    FullSize(root);
    auto& shade = root.AddComponent<engine::ui::Image>();
    shade.color = engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
    shade.raycastTarget = true;
}

engine::ViewObject& Panel(engine::ViewObject& parent, engine::Vector2 size) {
    engine::ViewObject& panel = Box(parent, "Panel", size, {0.0f, 0.0f});
    panel.AddComponent<engine::ui::Image>().color = kPaper;
    return panel;
}

// Creates a text that is readable at once and translated later: the fallback is set directly, then
// LocalizedLabel replaces it when injected, and again on each language change. Without a
// localization service the fallback stays. The returned text lets the caller alter its style.
engine::ui::Text& Label(engine::ViewObject& parent, const char* name, const char* key, const char* fallback,
                        float fontSize, engine::Vector2 size, engine::Vector2 at) {
    engine::ViewObject& object = Box(parent, name, size, at);
    auto& text = object.AddComponent<engine::ui::Text>();
    text.SetFontSize(fontSize);
    text.color = kInk;
    text.SetText(fallback);
    object.AddComponent<LocalizedLabel>(key, fallback);
    return text;
}

// Makes a coloured box that can be tapped. A null key means no label is made, and the caller adds
// its own content; fallback is then unused.
engine::ViewObject& ButtonWith(engine::ViewObject& parent, const char* name, const char* key, const char* fallback,
                               engine::Vector2 size, engine::Vector2 at, engine::Color color) {
    engine::ViewObject& object = Box(parent, name, size, at);
    object.AddComponent<engine::ui::Image>().color = color;
    UI::ClickSignalDispatcher::WireTo(object.AddComponent<engine::ui::Button>());  // the click sound
    if (key != nullptr) {
        // The label takes the button's full size and centre, so its text is laid out over the
        // whole button.
        engine::ui::Text& text = Label(object, "Label", key, fallback, 30.0f, size, {0.0f, 0.0f});
        // Replaces the dark ink set by Label, which is meant for the light panel.
        text.color = engine::Color::White();
    }
    return object;
}

// A small "X" in the panel's top right corner.
void CloseCross(engine::ViewObject& panel, engine::Vector2 panelSize) {
    // The centre lies 40 in from the top and right edges, and half the cross is 32, which leaves a
    // margin of 8. For a 560 by 360 panel that is the point (240, 140).
    engine::ViewObject& cross = ButtonWith(panel, "CloseButton", nullptr, nullptr, {64.0f, 64.0f},
                                           {panelSize.x / 2.0f - 40.0f, panelSize.y / 2.0f - 40.0f}, kButtonSecondary);
    // Plain text without a LocalizedLabel, since the mark is the same in every language.
    engine::ViewObject& mark = Box(cross, "Label", {64.0f, 64.0f}, {0.0f, 0.0f});
    auto& text = mark.AddComponent<engine::ui::Text>();
    text.SetFontSize(36.0f);
    text.SetText("X");
}

}  // namespace

// Content and Spinner are siblings, each with its own CanvasGroup, because the view fades one out
// while the other stays untouched. The dimming lies on the root, outside both groups, so it
// remains during the whole retry animation.
void BuildNoInternetWindow(engine::ViewObject& root) {
    engine::ViewBuildScope scope;
    Dim(root);
    engine::ViewObject& content = root.CreateChild("Content");
    FullSize(content);
    content.AddComponent<engine::ui::CanvasGroup>();
    const engine::Vector2 size{560.0f, 380.0f};
    engine::ViewObject& panel = Panel(content, size);
    // Vertical layout in a panel reaching from -190 to 190: the title covers 95 to 165, the
    // message -65 to 85 and the button -165 to -85, so none of them overlap. The next two windows
    // use the same figures.
    Label(panel, "Title", "UI/NO_INTERNET_TITLE", "No internet", 42.0f, {520.0f, 70.0f}, {0.0f, 130.0f});
    Label(panel, "Message", "UI/NO_INTERNET_TEXT", "Check your connection and try again.", 30.0f,
          {500.0f, 150.0f}, {0.0f, 10.0f});
    ButtonWith(panel, "RetryButton", "UI/RETRY", "Retry", {240.0f, 80.0f}, {0.0f, -125.0f}, kButton);

    engine::ViewObject& spinner = root.CreateChild("Spinner");
    // Built visible; the view's Reset hides it by setting alpha to 0 and deactivating the object.
    FullSize(spinner);
    spinner.AddComponent<engine::ui::CanvasGroup>();
    engine::ViewObject& icon = Box(spinner, "Icon", {96.0f, 96.0f}, {0.0f, 0.0f});
    icon.AddComponent<engine::ui::Image>().color = engine::Color{1.0f, 1.0f, 1.0f, 0.9f};
    // The view is added last, once the children it looks up by path exist. The other builders keep
    // this order too.
    root.AddComponent<NoInternetWindowView>();
}

void BuildNetworkErrorWindow(engine::ViewObject& root) {
    engine::ViewBuildScope scope;
    Dim(root);
    const engine::Vector2 size{560.0f, 380.0f};
    engine::ViewObject& panel = Panel(root, size);
    Label(panel, "Title", "UI/NETWORK_ERROR_TITLE", "Connection error", 42.0f, {520.0f, 70.0f}, {0.0f, 130.0f});
    Label(panel, "Message", "UI/NETWORK_ERROR_TEXT", "Something went wrong. Tap to restart.", 30.0f,
          {500.0f, 150.0f}, {0.0f, 10.0f});
    // Named CloseButton although it reads OK: the view finds it under this name and turns its tap
    // into CloseEvent, which starts the restart.
    ButtonWith(panel, "CloseButton", "UI/OK", "OK", {240.0f, 80.0f}, {0.0f, -125.0f}, kButton);
    root.AddComponent<NetworkErrorWindowView>();
}

void BuildUpdateRequiredWindow(engine::ViewObject& root) {
    engine::ViewBuildScope scope;
    Dim(root);
    const engine::Vector2 size{560.0f, 380.0f};
    engine::ViewObject& panel = Panel(root, size);
    Label(panel, "Title", "UI/UPDATE_REQUIRED_TITLE", "Update required", 42.0f, {520.0f, 70.0f}, {0.0f, 130.0f});
    Label(panel, "Message", "UI/UPDATE_REQUIRED_TEXT", "Please install the latest version to keep playing.",
          30.0f, {500.0f, 150.0f}, {0.0f, 10.0f});
    // This window has no close control; its single button leads to the store page and leaves the
    // window open.
    ButtonWith(panel, "UpdateButton", "UI/UPDATE", "Update", {240.0f, 80.0f}, {0.0f, -125.0f}, kButton);
    root.AddComponent<UpdateRequiredWindowView>();
}

void BuildQuitGameWindow(engine::ViewObject& root) {
    engine::ViewBuildScope scope;
    Dim(root);
    const engine::Vector2 size{560.0f, 360.0f};
    engine::ViewObject& panel = Panel(root, size);
    Label(panel, "Title", "UI/QUIT_TITLE", "Leave the game?", 42.0f, {440.0f, 70.0f}, {0.0f, 120.0f});
    Label(panel, "Message", "UI/QUIT_TEXT", "Do you really want to quit?", 30.0f, {500.0f, 120.0f},
          {0.0f, 20.0f});
    // The buttons cover x from -220 to -20 and from 20 to 220, a gap of 40 around the centre. Yes
    // has the warning colour because it ends the game.
    ButtonWith(panel, "YesButton", "UI/YES", "Yes", {200.0f, 80.0f}, {-120.0f, -115.0f}, kButtonSecondary);
    ButtonWith(panel, "NoButton", "UI/NO", "No", {200.0f, 80.0f}, {120.0f, -115.0f}, kButton);
    CloseCross(panel, size);
    root.AddComponent<QuitGameWindowView>();
}

void BuildInGameLoadingWindow(engine::ViewObject& root) {
    engine::ViewBuildScope scope;
    Dim(root);
    const engine::Vector2 size{560.0f, 260.0f};
    engine::ViewObject& panel = Panel(root, size);
    Label(panel, "Title", "UI/LOADING", "Loading...", 40.0f, {520.0f, 70.0f}, {0.0f, 70.0f});
    // The bar's frame; the view adds the LoadingBarWidget to this object when it is injected, and
    // Fill and ProgressText must stay its children for the lookups to succeed.
    engine::ViewObject& frame = Box(panel, "LoadingBar", {460.0f, 44.0f}, {0.0f, -40.0f});
    frame.AddComponent<engine::ui::Image>().color = engine::Color{0.12f, 0.16f, 0.27f, 1.0f};
    engine::ViewObject& fill = frame.CreateChild("Fill");
    engine::RectTransform& fillRect = fill.EnsureRectTransform();
    // Anchor and pivot both sit at the middle of the left edge, so a growing width extends the
    // fill to the right only. It starts 10 inside the 460 wide frame; at the view's full width of
    // 440 it ends at 450, leaving 10 on the other side as well.
    fillRect.anchorMin = {0.0f, 0.5f};
    fillRect.anchorMax = {0.0f, 0.5f};
    fillRect.pivot = {0.0f, 0.5f};
    fillRect.anchoredPosition = {10.0f, 0.0f};
    // Starts with no width, as at zero progress. The height of 28 is repeated as ySize in
    // InGameLoadingWindowView::InjectMembers, so change both together.
    fillRect.SetSize({0.0f, 28.0f});
    fill.AddComponent<engine::ui::Image>().color = engine::Color{0.98f, 0.77f, 0.18f, 1.0f};
    // Created after Fill, as a sibling with the frame's full size, so the percentage stays centred
    // on the bar and does not move with the fill.
    engine::ViewObject& label = Box(frame, "ProgressText", {460.0f, 44.0f}, {0.0f, 0.0f});
    auto& text = label.AddComponent<engine::ui::Text>();
    text.SetFontSize(26.0f);
    text.SetText("0%");
    root.AddComponent<InGameLoadingWindowView>();
}

void RegisterSystemWindowTemplates(engine::TemplateRegistry& templates) {
    const std::pair<const char*, void (*)(engine::ViewObject&)> rows[] = {
        {kNoInternetWindowTemplate, &BuildNoInternetWindow},
        {kNetworkErrorWindowTemplate, &BuildNetworkErrorWindow},
        {kUpdateRequiredWindowTemplate, &BuildUpdateRequiredWindow},
        {kQuitGameWindowTemplate, &BuildQuitGameWindow},
        {kInGameLoadingWindowTemplate, &BuildInGameLoadingWindow},
    };
    for (const auto& [path, build] : rows) {
        // A path already present keeps its builder, so repeated registration changes nothing.
        if (!templates.Contains(path)) templates.Register(path, build);
    }
}

// The makers capture nothing and resolve from the container they are handed when a window is
// created. So the services need not be bound yet when this runs, only before the first such window
// opens.
void BindSystemWindowPresenters(engine::di::Container& container) {
    using engine::di::Container;
    using ::Core::Ui::Factories::BindPresenter;
    using ::Core::Ui::Manager::IUiManager;

    // This presenter and the next take just a view and a model, so the default maker is enough.
    BindPresenter<NoInternetWindowPresenter>(container);
    BindPresenter<UpdateRequiredWindowPresenter>(container);
    // The presenter stores plain references to the resolved services and shares no ownership, so
    // the services must outlive it.
    BindPresenter<NetworkErrorWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<NetworkErrorWindowPresenter>(view, std::move(model),
                                                             *c.Resolve<::Core::Scenes::SceneLoader>(),
                                                             *c.Resolve<IUiManager>());
    });
    BindPresenter<QuitGameWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<QuitGameWindowPresenter>(view, std::move(model), *c.Resolve<IUiManager>(),
                                                         *c.Resolve<engine::FrameLoop>());
    });
    // The network status is optional: when unbound, the presenter gets null. It is passed as a raw
    // pointer, so its binding has to keep it alive while the window exists.
    BindPresenter<InGameLoadingWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<InGameLoadingWindowPresenter>(view, std::move(model), *c.Resolve<IUiManager>(),
                                                              c.TryResolve<::Core::Services::NetworkStatus>().get());
    });
}

}  // namespace UI::Windows
