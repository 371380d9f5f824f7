#include "shop/ads/NoAdsWindow.hpp"

#include "app/localization/LocalizationService.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/widgets/SharedWidgets.hpp"
#include "ui/widgets/ViewBuilding.hpp"

namespace UI::Windows::NoAds {

using namespace WindowsController;

void NoAdsWindowView::OnPointerClick(engine::PointerEventData&) { Close.Raise(); }

engine::Task<void> NoAdsWindowView::Hide() {
    Object().SetActive(false);
    return BaseWindowView::Hide();
}

void NoAdsWindowController::DoInitialize() {
    if (WindowView == nullptr || closeId_ != 0) return;
    // The views of this controller are made without the container: their texts get the
    // translations here.
    UI::Widget::LocalizeTexts(WindowView->Object(), localization_);
    closeId_ = WindowView->Close.Subscribe([this] { OnClose(); });
}

void NoAdsWindowController::DoDispose() {
    if (WindowView != nullptr && closeId_ != 0) WindowView->Close.Unsubscribe(closeId_);
    closeId_ = 0;
}

void NoAdsWindowController::OnClose() {
    if (!hideModalWindow_) return;
    // The command starts its hide at once; the window is gone before the task is looked at.
    engine::Task<void> hiding = hideModalWindow_->Create()->Execute();
    (void)hiding;
}

namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;

// A card over the dimmed screen: the title, a crossed-out screen (no more ads), the text and the
// hint that a tap closes it.
void BuildNoAdsWindow(ViewObject& root) {
    FullSize(root);
    Panel(root, Color{0.0f, 0.0f, 0.0f, 0.6f}).raycastTarget = true;  // the whole screen takes the tap
    ViewObject& card = Child(root, "Card", {0.0f, 40.0f}, {560.0f, 700.0f});
    Panel(card, Color::White(), "Sprites/UI/Window_Panel").raycastTarget = false;
    ViewObject& header = Child(card, "Header", {0.0f, 300.0f}, {420.0f, 84.0f});
    Panel(header, Color::White(), "Sprites/UI/Window_Header").raycastTarget = false;
    Label(header, "Title", {}, {400.0f, 70.0f}, "TXT_NO_ADS_TITLE", true, 40.0f);

    // A screen with a play mark, struck through.
    ViewObject& screen = Child(card, "AdScreen", {0.0f, 90.0f}, {240.0f, 170.0f});
    Panel(screen, Color{0.20f, 0.24f, 0.36f, 1.0f}).raycastTarget = false;
    ViewObject& play = Child(screen, "Play", {0.0f, 0.0f}, {60.0f, 60.0f});
    Panel(play, Color{0.95f, 0.95f, 0.95f, 1.0f}).raycastTarget = false;
    ViewObject& strike = Child(card, "Strike", {0.0f, 90.0f}, {300.0f, 24.0f});
    strike.SetLocalRotation(-32.0f);
    Panel(strike, Color{0.88f, 0.20f, 0.22f, 1.0f}).raycastTarget = false;

    Label(card, "Text", {0.0f, -110.0f}, {500.0f, 150.0f}, "TXT_NO_ADS_TEXT", true, 28.0f).color = Color{0.25f, 0.18f, 0.12f, 1.0f};
    Label(card, "Hint", {0.0f, -290.0f}, {500.0f, 50.0f}, "TXT_NO_ADS_TAP", true, 26.0f).color = Color{0.45f, 0.40f, 0.36f, 1.0f};
    root.AddComponent<NoAdsWindowView>();
}

}  // namespace

engine::ViewTemplatePtr NoAdsWindowTemplate() {
    return std::make_shared<engine::ViewTemplate>("Prefabs/Windows/NoAdsWindow", BuildNoAdsWindow);
}

namespace {

// Brings the window to the older window controller once the scene's bindings are complete.
class NoAdsWindowRegistration final : public engine::di::IInitializable {
public:
    explicit NoAdsWindowRegistration(engine::di::Container& container) : container_(container) {}
    void Initialize() override {
        auto views = container_.TryResolve<WindowsViewContainer>();
        auto controllers = container_.TryResolve<WindowControllersFactory>();
        if (!views || !controllers) {
            engine::log::Error("NoAdsWindow: the older window controller is not bound");
            return;
        }
        views->Add<NoAdsWindowView>(NoAdsWindowTemplate());
        views->Initialize();
        controllers->Register<NoAdsWindowController>([](engine::di::Container& c) {
            return std::make_shared<NoAdsWindowController>(c.TryResolve<HideModalWindowCommandProvider>(),
                                                           c.TryResolve<::Services::Localization::ILocalizationService>());
        });
    }

private:
    engine::di::Container& container_;
};

}  // namespace

void InstallNoAdsWindow(engine::di::Container& container) {
    container.BindInterfacesTo<NoAdsWindowRegistration>()
        .FromFactory([](engine::di::Container& c) { return std::make_shared<NoAdsWindowRegistration>(c); })
        .NonLazy();
}

}  // namespace UI::Windows::NoAds
