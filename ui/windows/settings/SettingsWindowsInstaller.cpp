/*
 * Builds the settings, language, about, new level and notification hint windows in code and ties
 * their presenters to the container. Each window builder receives an empty root, adds the frame
 * and the children, puts the view component on the root and stores pointers to the parts in that
 * view. The view's hooks later subscribe through those pointers, so a part that is built but not
 * stored stays without effect. Templates are registered by path and presenters are bound by type,
 * in two separate calls. Services are looked up when a presenter is made, not when it is bound.
 */
#include "ui/windows/settings/SettingsWindowsInstaller.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "data/economy/NewLevelWindowModel.hpp"
#include "engine/di/Container.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"
#include "ui/windows/notificationhint/NotificationHintWindowPresenter.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/SharedWidgets.hpp"
#include "ui/widgets/ViewBuilding.hpp"
#include "ui/windows/about/AboutWindowPresenter.hpp"
#include "ui/windows/language/LanguageWindowPresenter.hpp"
#include "ui/windows/newlevel/NewLevelWindowPresenter.hpp"
#include "ui/windows/settings/SettingsWindowPresenter.hpp"

#include <memory>

namespace Installers {
namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;
using Toggle = Core::UI::Control::ObjectToggle;

const Color kOn{0.36f, 0.72f, 0.36f, 1.0f};
const Color kOff{0.6f, 0.6f, 0.6f, 1.0f};

// The first builder registered for a path wins, so a template put there earlier is kept and a
// second call changes nothing.
void RegisterIfMissing(engine::TemplateRegistry& templates, const char* path, engine::ViewTemplate::Builder builder) {
    if (!templates.Contains(path)) templates.Register(path, std::move(builder));
}

// Builds a caption with a switch beside it and returns the toggle for the view to point at. The
// toggle component lives on the inner control object, not on the row.
Toggle& ToggleRow(ViewObject& parent, const char* name, float y, const char* labelKey) {
    ViewObject& row = Child(parent, name, {0.0f, y}, {360.0f, 70.0f});
    Label(row, "Label", {-70.0f, 0.0f}, {220.0f, 60.0f}, labelKey, true, 30.0f);
    ViewObject& control = Child(row, "Toggle", {120.0f, 0.0f}, {110.0f, 56.0f});
    Panel(control, kOff, "Sprites/UI/ToggleBackground");
    auto& toggle = control.AddComponent<Toggle>();
    // The two knobs are 50 wide and sit at x 25 and x -25, so they meet in the middle without
    // overlapping, and showing one or the other looks like a knob sliding.
    ViewObject& on = Child(control, "On", {25.0f, 0.0f}, {50.0f, 50.0f});
    Panel(on, kOn, "Sprites/UI/ToggleKnob");
    ViewObject& off = Child(control, "Off", {-25.0f, 0.0f}, {50.0f, 50.0f});
    Panel(off, kOff, "Sprites/UI/ToggleKnob");
    // The toggle needs both objects to show its state; the knobs are plain panels and do not react
    // by themselves.
    toggle._active = &on;
    toggle._inactive = &off;
    return toggle;
}

// The fields of the view, the tabs and the social buttons are filled after AddComponent returns.
// Their creation hooks read these fields, so the hooks must not run before this builder has set
// them.
void BuildSettingsWindow(ViewObject& root) {
    using namespace UI::Windows::Settings;
    const WindowFrame frame = BuildWindowFrame(root, {400.0f, 640.0f}, "TXT_SETTINGS_TITLE");
    ViewObject* panel = frame.panel;
    auto& view = root.AddComponent<SettingsWindowView>();
    view.backgroundCloseButton = frame.background;
    view.closeButton = frame.close;

    auto& tabs = Child(*panel, "Tabs", {0.0f, 215.0f}, {360.0f, 60.0f}).AddComponent<TabsNavigation>();
    // Makes one tab button with its two looks and links it to the content it shows. The lambda
    // captures tabs by reference, so it is for use inside this builder only.
    auto makeTab = [&](const char* name, float x, const char* key, ViewObject& content) {
        ViewObject& object = Child(tabs.Object(), name, {x, 0.0f}, {170.0f, 56.0f});
        auto& tab = object.AddComponent<Tab>();
        tab.button = &object.AddComponent<engine::ui::Button>();
        UI::ClickSignalDispatcher::WireTo(*tab.button);  // the click sound
        ViewObject& active = Child(object, "Active", {}, {170.0f, 56.0f});
        Panel(active, kOn, "Sprites/UI/TabActive");
        ViewObject& inactive = Child(object, "Inactive", {}, {170.0f, 56.0f});
        Panel(inactive, kOff, "Sprites/UI/TabInactive");
        Label(object, "Label", {}, {160.0f, 50.0f}, key, true, 26.0f);
        tab.activeLook = &active;
        tab.inactiveLook = &inactive;
        tab.content = &content;
        // The position in this list becomes the tab's id. The game tab is made first, gets id 0
        // and is the one open at the start; swapping the two makeTab calls would open the
        // community tab instead.
        tabs.tabs.push_back(&tab);
    };
    // Both pages take the same place and size, which works because TabsNavigation shows one and
    // hides the other.
    ViewObject& game = Child(*panel, "GameTab", {0.0f, -40.0f}, {380.0f, 440.0f});
    ViewObject& community = Child(*panel, "CommunityTab", {0.0f, -40.0f}, {380.0f, 440.0f});
    makeTab("GameTabButton", -90.0f, "TXT_SETTINGS_TAB_GAME", game);
    makeTab("CommunityTabButton", 90.0f, "TXT_SETTINGS_TAB_COMMUNITY", community);

    // Toggle rows are 75 apart (170, 95, 20), and the three buttons below keep the same step (-60,
    // -135, -210). Rows are 70 high, so a new one needs the others moved.
    view.soundToggle = &ToggleRow(game, "Sound", 170.0f, "TXT_SETTINGS_SOUND");
    view.musicToggle = &ToggleRow(game, "Music", 95.0f, "TXT_SETTINGS_MUSIC");
    view.hapticToggle = &ToggleRow(game, "Haptics", 20.0f, "TXT_SETTINGS_HAPTICS");
    // Made without a caption of its own, because it carries two labels: a fixed caption on the
    // left and the current language on the right.
    view.languageButton = &ButtonChild(game, "LanguageButton", {0.0f, -60.0f}, {340.0f, 64.0f});
    Label(view.languageButton->Object(), "Caption", {-90.0f, 0.0f}, {150.0f, 56.0f}, "TXT_SETTINGS_LANGUAGE", true, 26.0f);
    // Starts empty and is filled through ShowActiveLanguage, so it gets a plain text here where
    // the caption gets a key.
    view.currentLanguageText = &Label(view.languageButton->Object(), "CurrentLanguage", {80.0f, 0.0f}, {170.0f, 56.0f},
                                      "", false, 26.0f);
    view.notificationsButton = &ButtonChild(game, "NotificationsButton", {0.0f, -135.0f}, {340.0f, 64.0f});
    Label(view.notificationsButton->Object(), "Caption", {-60.0f, 0.0f}, {210.0f, 56.0f}, "TXT_SETTINGS_NOTIFICATIONS",
          true, 26.0f);
    // Also empty at first; SetNotificationState writes it.
    view.notificationStateText =
        &Label(view.notificationsButton->Object(), "State", {120.0f, 0.0f}, {90.0f, 56.0f}, "", false, 26.0f);
    view.aboutButton = &ButtonChild(game, "AboutButton", {0.0f, -210.0f}, {340.0f, 64.0f}, "TXT_SETTINGS_ABOUT");

    // The name serves twice: "Facebook" gives the object "FacebookButton" and the sprite
    // "Sprites/UI/SocialFacebook". A new network therefore needs a sprite with the matching name.
    // SocialNetworks::None has no button.
    const std::pair<SocialNetworks, const char*> networks[] = {{SocialNetworks::Facebook, "Facebook"},
                                                               {SocialNetworks::Instagram, "Instagram"},
                                                               {SocialNetworks::Youtube, "Youtube"},
                                                               {SocialNetworks::Twitter, "Twitter"}};
    Label(community, "Follow", {0.0f, 170.0f}, {360.0f, 50.0f}, "TXT_SETTINGS_FOLLOW_US", true, 28.0f);
    // Four buttons, 90 apart, land at -135, -45, 45 and 135, which centres the row; being 80 wide,
    // they leave gaps of 10. A fifth would land at 225, so the start and the step have to change
    // with the count.
    float x = -135.0f;
    for (const auto& [network, name] : networks) {
        engine::ui::Button& button =
            ButtonChild(community, std::string(name) + "Button", {x, 100.0f}, {80.0f, 80.0f}, {},
                        std::string("Sprites/UI/Social") + name);
        auto& social = button.Object().AddComponent<SocialButton>();
        social.network = network;
        social.button = &button;
        // The view subscribes to the buttons in this list, so one left out would raise its event
        // with no one to pass it on.
        view.socialButtons.push_back(&social);
        x += 90.0f;
    }
    Label(community, "UserIdCaption", {0.0f, -10.0f}, {360.0f, 40.0f}, "TXT_SETTINGS_USER_ID", true, 26.0f);
    view.userIdButton = &ButtonChild(community, "UserIdButton", {0.0f, -70.0f}, {340.0f, 60.0f});
    // The id text is a child of the button, so hiding the button after a tap hides the id with it.
    view.userIdText = &Label(view.userIdButton->Object(), "UserId", {}, {330.0f, 56.0f}, "", false, 22.0f);
    // The note hangs on the page, not on the id button; otherwise it would vanish together with
    // the button it is meant to replace. The view hides it on awake.
    ViewObject& note = Child(community, "UserIdCopied", {0.0f, -140.0f}, {340.0f, 50.0f});
    Label(note, "Text", {}, {340.0f, 50.0f}, "TXT_SETTINGS_USER_ID_COPIED", true, 24.0f);
    view.userIdCopiedNote = &note;
}

// Builds one entry of the language list. The root is the button itself, and its 320 by 70 size
// equals the cell size of the grid in the language window, so the two should change together.
void BuildLanguageButton(ViewObject& root) {
    root.EnsureRectTransform().sizeDelta = {320.0f, 70.0f};
    Panel(root, engine::Color::White(), "Sprites/UI/Button");
    auto& button = root.AddComponent<UI::Windows::Language::LanguageButton>();
    button.button = &root.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(*button.button);  // the click sound
    ViewObject& active = Child(root, "Active", {}, {320.0f, 70.0f});
    Panel(active, kOn, "Sprites/UI/LanguageActive");
    ViewObject& inactive = Child(root, "Inactive", {}, {320.0f, 70.0f});
    Panel(inactive, kOff, "Sprites/UI/LanguageInactive");
    button.activeLook = &active;
    button.inactiveLook = &inactive;
    // Titles are a list in LanguageButton; this template supplies a single one, empty until a
    // language is assigned.
    button.titles.push_back(&Label(root, "Title", {}, {300.0f, 60.0f}, "", false, 30.0f));
}

// Takes the button template as an argument because the window needs it twice: for the first
// button, created here, and for the view, which keeps the template itself.
void BuildLanguageWindow(ViewObject& root, const engine::ViewTemplatePtr& buttonTemplate) {
    using namespace UI::Windows::Language;
    const WindowFrame frame = BuildWindowFrame(root, {400.0f, 560.0f}, "TXT_LANGUAGE_TITLE", "ExitButton");
    ViewObject* panel = frame.panel;
    auto& view = root.AddComponent<LanguageWindowView>();
    // Only the frame's close button is handed to the view; unlike in the settings window, the
    // background is not.
    view.exitButton = frame.close;
    ViewObject& list = Child(*panel, "Languages", {0.0f, -30.0f}, {340.0f, 420.0f});
    auto& layout = list.AddComponent<engine::ui::GridLayoutGroup>();
    // One column of cells 70 high with gaps of 12: five languages take 5 * 70 + 4 * 12 = 398 of
    // the list's 420, while six would need 480 and run past it.
    layout.cellSize = {320.0f, 70.0f};
    layout.spacing = {0.0f, 12.0f};
    layout.constraint = engine::ui::Constraint::FixedColumnCount;
    layout.constraintCount = 1;
    // Without a template the window is still built, but templateButton and buttonTemplate are both
    // null. The instance is created inside the list, so it takes up a grid cell.
    ViewObject* templateObject = buttonTemplate ? buttonTemplate->Instantiate(list) : nullptr;
    view.templateButton = templateObject ? templateObject->GetComponent<LanguageButton>() : nullptr;
    view.buttonTemplate = buttonTemplate;
}

void BuildAboutWindow(ViewObject& root) {
    using namespace UI::Windows::About;
    // The title key is the only text passed to the frame; the close button and the background it
    // returns are both given to the view.
    const WindowFrame frame = BuildWindowFrame(root, {400.0f, 420.0f}, "TXT_ABOUT_TITLE");
    ViewObject* panel = frame.panel;
    auto& view = root.AddComponent<AboutWindowView>();
    view.CloseBackgroundButton = frame.background;
    view.CloseButton = frame.close;
    view.PrivacyPolicyButton =
        &ButtonChild(*panel, "PrivacyPolicyButton", {0.0f, 40.0f}, {340.0f, 64.0f}, "TXT_ABOUT_PRIVACY_POLICY");
    view.TermsOfUseButton =
        &ButtonChild(*panel, "TermsOfUseButton", {0.0f, -40.0f}, {340.0f, 64.0f}, "TXT_ABOUT_TERMS_OF_USE");
    // Left empty because the version is known only at run time, not to the template.
    view.VersionText = &Label(*panel, "VersionText", {0.0f, -150.0f}, {340.0f, 40.0f}, "", false, 24.0f);
}

// A message with one confirming button; the view also gets the frame's close button and
// background, so it has three parts that can be tapped.
void BuildNotificationHintWindow(ViewObject& root) {
    using namespace UI::Windows::NotificationHint;
    const WindowFrame frame = BuildWindowFrame(root, {400.0f, 420.0f}, "TXT_NOTIFICATION_HINT_TITLE");
    auto& view = root.AddComponent<NotificationHintWindowView>();
    view.CloseBackgroundButton = frame.background;
    view.CloseButton = frame.close;
    Label(*frame.panel, "Message", {0.0f, 20.0f}, {340.0f, 180.0f}, "TXT_NOTIFICATION_HINT_MESSAGE", true, 26.0f);
    view.OkButton = &ButtonChild(*frame.panel, "OkButton", {0.0f, -140.0f}, {240.0f, 70.0f}, "TXT_NOTIFICATION_HINT_OK");
}

void BuildNewLevelWindow(ViewObject& root) {
    // Only the panel is taken from this frame. The view's closeButton is the collect button made
    // at the end, so that button is the window's way out.
    ViewObject* panel = BuildWindowFrame(root, {400.0f, 480.0f}, "TXT_NEW_LEVEL_TITLE", {}).panel;
    // The title arches like a ribbon.
    if (ViewObject* title = panel->Find("Title")) {
        auto& arch = title->AddComponent<UI::CurvedTextWarp>();
        // The keys give 0 at both ends and 1 halfway; times the scale of 14 that is 0, 14, 0, an
        // arch with its top in the middle.
        arch.VertexCurve = engine::ui::KeyCurve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
        arch.CurveScale = 14.0f;
    }
    auto& view = root.AddComponent<UI::Windows::NewLevelWindowView>();
    ViewObject& badge = Child(*panel, "LevelBadge", {0.0f, 100.0f}, {140.0f, 140.0f});
    Panel(badge, engine::Color::White(), "Sprites/UI/LevelStar");
    view.levelText = &Label(badge, "Level", {}, {130.0f, 100.0f}, "", false, 56.0f);
    Label(*panel, "RewardsCaption", {0.0f, -10.0f}, {360.0f, 40.0f}, "TXT_NEW_LEVEL_REWARDS", true, 26.0f);
    ViewObject& rewards = Child(*panel, "RewardsPanel", {0.0f, -90.0f}, {360.0f, 110.0f});
    // The panel starts with no reward items; the builder only reserves its place and gives the
    // view the component.
    view.rewardsPanel = &rewards.AddComponent<UI::Rewards::RewardsPanel>();
    view.closeButton = &ButtonChild(*panel, "CollectButton", {0.0f, -190.0f}, {240.0f, 70.0f}, "TXT_NEW_LEVEL_COLLECT");
}

// Uses TryResolve so that a missing service does not stop the window from being made; the
// presenter has to check what it receives.
template <typename T>
std::shared_ptr<T> Optional(engine::di::Container& c) {
    return c.TryResolve<T>();
}

}  // namespace

// The language button must be registered before the language window, whose builder needs the
// finished template.
void RegisterSettingsWindowTemplates(engine::TemplateRegistry& templates) {
    RegisterIfMissing(templates, kLanguageButtonTemplate, BuildLanguageButton);
    // Looks the template up again instead of using the builder above, so a button registered
    // earlier under the same path is the one the window gets.
    const engine::ViewTemplatePtr buttonTemplate =
        templates.Contains(kLanguageButtonTemplate) ? templates.Find(kLanguageButtonTemplate) : nullptr;
    RegisterIfMissing(templates, kSettingsWindowTemplate, BuildSettingsWindow);
    RegisterIfMissing(templates, kLanguageWindowTemplate,
                      [buttonTemplate](ViewObject& root) { BuildLanguageWindow(root, buttonTemplate); });
    RegisterIfMissing(templates, kAboutWindowTemplate, BuildAboutWindow);
    RegisterIfMissing(templates, kNewLevelWindowTemplate, BuildNewLevelWindow);
    RegisterIfMissing(templates, kNotificationHintWindowTemplate, BuildNotificationHintWindow);
}

// Binds one factory per presenter. The lambdas capture nothing and use the container they are
// given, so a service bound after this call is still found when its window opens.
void BindSettingsWindowPresenters(engine::di::Container& container) {
    using Core::Ui::Factories::BindPresenter;
    using Core::Ui::Manager::IUiManager;
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    using engine::di::Container;

    BindPresenter<UI::Windows::Settings::SettingsWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        // Filled by position, so the order must follow the fields of Services exactly. The UI
        // manager goes into a weak pointer: the presenter does not keep it alive, and something
        // else has to own it.
        UI::Windows::Settings::SettingsWindowPresenter::Services services{
            Optional<Models::UserProfileModel>(c),
            Optional<Services::Vibration::IVibrationService>(c),
            Optional<Services::Localization::ILocalizationService>(c),
            Optional<IUiManager>(c),
            Optional<ConfigsData::ConfigurationProvider>(c),
            Optional<Core::IMonoEvents>(c),
            Optional<Torvane::Audio::IAudioManager>(c),
            Optional<Core::GameStateProvider>(c),
            Optional<engine::device::ILinkOpener>(c),
            Optional<engine::device::IAppSettingsPage>(c)};
        return std::make_shared<UI::Windows::Settings::SettingsWindowPresenter>(view, std::move(model), std::move(services));
    });
    // These presenters take their services as separate constructor arguments, so here the order
    // follows the constructor.
    BindPresenter<UI::Windows::Language::LanguageWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<UI::Windows::Language::LanguageWindowPresenter>(
            view, std::move(model), Optional<Models::UserProfileModel>(c), Optional<IUiManager>(c),
            Optional<Services::Localization::ILocalizationService>(c));
    });
    BindPresenter<UI::Windows::NotificationHint::NotificationHintWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<UI::Windows::NotificationHint::NotificationHintWindowPresenter>(view, std::move(model),
                                                                                                Optional<IUiManager>(c));
    });
    BindPresenter<UI::Windows::About::AboutWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<UI::Windows::About::AboutWindowPresenter>(view, std::move(model), Optional<IUiManager>(c),
                                                                          Optional<engine::device::ILinkOpener>(c));
    });
    BindPresenter<UI::Windows::NewLevelWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<UI::Windows::NewLevelWindowPresenter>(
            view, std::move(model), Optional<Services::Rewards::IRewardDataProvider>(c), Optional<IUiManager>(c),
            Optional<Services::Graphics::IGraphicsProvider>(c));
    });
    // Opened by name: the window of the sample game's first level-up.
    Core::Ui::Factories::RememberSampleModel(typeid(UI::Windows::NewLevelWindowPresenter), [](Container&) {
        return std::make_shared<Services::Progression::NewLevelWindowModel>(2, "LevelReward_2");
    });
}

}  // namespace Installers
