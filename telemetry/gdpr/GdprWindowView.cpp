/*
 * Builds the consent dialog hidden, asks the state source one frame later whether it is needed,
 * and then either shows it or lets the start continue. Both outcomes end by raising
 * gdprWindowShown_: at once when no dialog is needed, otherwise in Answer after the choice has
 * been handed to the state source. The labels start in English and are translated just before the
 * dialog appears. The buttons exist only after Build, which the click bus and the press methods
 * depend on.
 */
#include "telemetry/gdpr/GdprWindowView.hpp"

#include "engine/core/Log.hpp"
#include "engine/device/DeviceServices.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"

#include <utility>

namespace Handlers::Gdpr {

namespace {

const engine::Color kInk{0.2f, 0.15f, 0.1f, 1.0f};
const engine::Color kPaper{0.97f, 0.94f, 0.86f, 1.0f};
const engine::Color kAgree{0.36f, 0.7f, 0.32f, 1.0f};
const engine::Color kNecessary{0.55f, 0.55f, 0.6f, 1.0f};
const engine::Color kLink{0.12f, 0.35f, 0.75f, 1.0f};

engine::ViewObject& Box(engine::ViewObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at) {
    engine::ViewObject& object = parent.CreateChild(name);
    engine::RectTransform& rect = object.EnsureRectTransform();
    rect.SetSize(size);
    rect.anchoredPosition = at;
    return object;
}

engine::ui::Text& Label(engine::ViewObject& parent, const char* name, const char* text, float fontSize,
                        engine::Vector2 size, engine::Vector2 at, engine::Color color) {
    auto& label = Box(parent, name, size, at).AddComponent<engine::ui::Text>();
    label.SetFontSize(fontSize);
    label.color = color;
    label.SetText(text);
    return label;
}

engine::ui::Button& ButtonWith(engine::ViewObject& parent, const char* name, const char* text, engine::Vector2 at,
                               engine::Color color) {
    const engine::Vector2 size{440.0f, 96.0f};
    engine::ViewObject& object = Box(parent, name, size, at);
    object.AddComponent<engine::ui::Image>().color = color;
    auto& button = object.AddComponent<engine::ui::Button>();
    // Build finds this child by the name "Label" to register it for translation; under another
    // name the button would stay in English.
    Label(object, "Label", text, 36.0f, size, {0.0f, 0.0f}, engine::Color::White());
    return button;
}

}  // namespace

// A window over this source never opens its dialog and raises gdprWindowShown_ after the first
// frame.
engine::Task<bool> NoDialogNeeded::GetGdprState() { co_return false; }

GdprWindowView::GdprWindowView(std::shared_ptr<IGdprStateSource> state) : state_(std::move(state)) {}

void GdprWindowView::OnCreated() {
    // Has to precede the decision, which uses the context and the labels created here.
    Build();
    scope_.Spawn(DecideOnFirstFrame());
}

// The decision coroutine works on this window's members, so its scope is closed together with the
// window.
void GdprWindowView::OnDestroyed() { scope_.Dispose(); }

void GdprWindowView::Build() {
    engine::ViewObject& root = Object();
    // An existing canvas keeps its own sorting order; 100 applies only to one added here.
    if (!root.GetComponent<engine::ui::Canvas>()) root.AddComponent<engine::ui::Canvas>().sortingOrder = 100;
    root.EnsureRectTransform().SetSize({720.0f, 1280.0f});
    engine::ViewObject& context = root.CreateChild("Context");
    context.EnsureRectTransform().SetSize({720.0f, 1280.0f});
    auto& shade = context.AddComponent<engine::ui::Image>();
    shade.color = engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
    // The shade spans the full 720 by 1280 context and catches presses beside the panel, so they
    // do not reach what lies beneath.
    shade.raycastTarget = true;
    engine::ViewObject& panel = Box(context, "Panel", {640.0f, 760.0f}, {0.0f, 0.0f});
    panel.AddComponent<engine::ui::Image>().color = kPaper;
    // Each label is stored with its key, so that Localize can later replace the English text in
    // place.
    texts_.push_back({&Label(panel, "Title", "<b>Your privacy</b>", 48.0f, {580.0f, 80.0f}, {0.0f, 300.0f}, kInk), TitleKey});
    texts_.push_back({&Label(panel, "Message",
                             "We use analytics to improve the game and advertising partners to show ads. Agree to share "
                             "this data, or play with only what the game needs.",
                             30.0f, {560.0f, 240.0f}, {0.0f, 110.0f}, kInk),
                      MessageKey});
    // The link: a text button under the message.
    engine::ViewObject& link = Box(panel, "PrivacyPolicyButton", {440.0f, 60.0f}, {0.0f, -50.0f});
    // Alpha 0 keeps the image invisible while it still gives the link button a surface.
    link.AddComponent<engine::ui::Image>().color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    link_ = &link.AddComponent<engine::ui::Button>();
    texts_.push_back({&Label(link, "Label", "<u>Privacy policy</u>", 30.0f, {440.0f, 60.0f}, {0.0f, 0.0f}, kLink), PrivacyPolicyKey});
    agree_ = &ButtonWith(panel, "AgreeButton", "Agree", {0.0f, -170.0f}, kAgree);
    necessary_ = &ButtonWith(panel, "OnlyNecessaryButton", "Only necessary", {0.0f, -290.0f}, kNecessary);
    // ButtonWith returns the button and not its label, hence the search by name.
    for (auto [button, key] : {std::pair{agree_, AgreeKey}, std::pair{necessary_, OnlyNecessaryKey}})
        if (engine::ViewObject* label = button->Object().Find("Label")) texts_.push_back({label->GetComponent<engine::ui::Text>(), key});
    for (engine::ui::Button* button : {link_, agree_, necessary_}) UI::ClickSignalDispatcher::WireTo(*button);
    agree_->onClick.Subscribe([this] { Answer(true); });
    necessary_->onClick.Subscribe([this] { Answer(false); });
    link_->onClick.Subscribe([this] { OpenPrivacyPolicy(); });
    // Only the context is hidden, not the root; IsShowing relies on its active state.
    context.SetActive(false);
    context_ = &context;
}

engine::Task<void> GdprWindowView::DecideOnFirstFrame() {
    // The one-frame wait leaves time after OnCreated for the state source, translator and
    // callbacks to be set.
    co_await engine::NextFrame(scope_.Token());
    // The local copy keeps the source alive across the wait for its decision, even if state_ is
    // replaced meanwhile.
    std::shared_ptr<IGdprStateSource> state = state_;
    auto decision = state->GetGdprState();
    const bool dialogNeeded = co_await decision;
    if (!dialogNeeded) {
        gdprWindowShown_.Raise();
        co_return;
    }
    // Translated here and not in Build, because the translator and the start language may be set
    // after the labels are created.
    Localize();
    context_->SetActive(true);
    if (shown_) shown_();
}

void GdprWindowView::Localize() {
    if (!translate_) return;
    for (const LocalizedText& entry : texts_) {
        // A button label found without a text component was stored as null.
        if (entry.text == nullptr) continue;
        const std::string text = translate_(entry.key);
        // A key the tables lack comes back as itself: the English text stays.
        if (!text.empty() && text != entry.key) entry.text->SetText(text);
    }
}

void GdprWindowView::SetPrivacyPolicy(std::string link, std::shared_ptr<engine::device::ILinkOpener> opener) {
    privacyPolicyLink_ = std::move(link);
    linkOpener_ = std::move(opener);
}

void GdprWindowView::SetClickBus(std::shared_ptr<engine::SignalBus> bus) {
    // The pointers are null until Build has run, so a bus given earlier reaches no button.
    for (engine::ui::Button* button : {link_, agree_, necessary_})
        if (button != nullptr)
            if (auto* dispatcher = button->Object().GetComponent<UI::ClickSignalDispatcher>()) dispatcher->Construct(bus);
}

void GdprWindowView::OpenPrivacyPolicy() {
    // Answer disables the two choice buttons but not the link, so this check is what stops the
    // link from opening after an answer.
    if (!IsShowing()) return;
    if (!engine::device::IsWebAddress(privacyPolicyLink_)) {
        engine::log::Error("GdprWindowView: the privacy policy address \"{}\" is not a web address; nothing opened",
                           privacyPolicyLink_);
        return;
    }
    if (!linkOpener_) {
        engine::log::Error("GdprWindowView: no link opener for the privacy policy");
        return;
    }
    (void)linkOpener_->OpenURL(privacyPolicyLink_);
}

// The context stays active after an answer, so answered_ is needed to tell an open question from a
// settled one.
bool GdprWindowView::IsShowing() const { return context_ != nullptr && context_->ActiveSelf() && !answered_; }

void GdprWindowView::Answer(bool share) {
    if (answered_) return;
    // Set before anything is notified: the listeners run inside the calls below, and a second
    // press coming from them must not answer again.
    answered_ = true;
    agree_->interactable = false;
    necessary_->interactable = false;
    // One press decides both flags: Agree sends (true, true), Only necessary sends (false, false).
    state_->AcceptPrivacyPolicy(share, share);
    // Raised after the choice is handed over, so whoever continues the start from here finds it
    // already passed on.
    gdprWindowShown_.Raise();
}

bool GdprWindowView::PressAgree() {
    if (!IsShowing()) return false;
    // Goes through the button's click, so the same subscribers run as for a player's press. The
    // result says that the dialog was open to be pressed.
    agree_->Click();
    return true;
}

bool GdprWindowView::PressOnlyNecessary() {
    if (!IsShowing()) return false;
    necessary_->Click();
    return true;
}

}  // namespace Handlers::Gdpr
