#pragma once
// The splash scene's consent window. On its first frame it asks the consent module whether a
// dialog is needed. When not, it raises GdprWindowShown at once, which opens the start gate.
// When it is, it shows its panel, fires GdprWindowShowSignal and waits: "Agree" accepts the
// privacy policy sharing both kinds of data, "Only necessary" accepts it sharing neither. Either
// raises GdprWindowShown once; the buttons stop listening after the first press. The privacy
// policy link opens the configured page in the system's browser, any number of times, and only
// when it is a web address (http or https). The texts are written in the player's language when
// the window shows; every button plays the click sound.

#include "engine/core/Event.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"
#include "telemetry/gdpr/GdprController.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
namespace device {
class ILinkOpener;
}
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace Handlers::Gdpr {

using GDPR::IGdprStateSource;

// Until the consent module is bound, no dialog is ever needed.
class NoDialogNeeded final : public IGdprStateSource {
public:
    engine::Task<bool> GetGdprState() override;
};

class GdprWindowView final : public engine::Component {
public:
    explicit GdprWindowView(std::shared_ptr<IGdprStateSource> state = std::make_shared<NoDialogNeeded>());

    // The consent module to ask; set before the window's first frame.
    void SetStateSource(std::shared_ptr<IGdprStateSource> state) { state_ = std::move(state); }
    // Called when the window becomes visible (the scene fires GdprWindowShowSignal).
    void SetShownCallback(std::function<void()> shown) { shown_ = std::move(shown); }

    // The text of a localization key; without one the window keeps its English texts.
    using Translator = std::function<std::string(const std::string& key)>;
    void SetTranslator(Translator translate) { translate_ = std::move(translate); }
    // The privacy policy page and the opener that hands it to the system.
    void SetPrivacyPolicy(std::string link, std::shared_ptr<engine::device::ILinkOpener> opener);
    const std::string& PrivacyPolicyLink() const { return privacyPolicyLink_; }
    // The bus the click sound listens on; set before the window's first frame.
    void SetClickBus(std::shared_ptr<engine::SignalBus> bus);

    engine::Event<>& GdprWindowShown() { return gdprWindowShown_; }

    bool IsShowing() const;
    // Presses a button as a tap would; false when the window is not showing.
    bool PressAgree();
    bool PressOnlyNecessary();

    static constexpr const char* TitleKey = "TXT_GDPR_TITLE";
    static constexpr const char* MessageKey = "TXT_GDPR_MESSAGE";
    static constexpr const char* AgreeKey = "TXT_GDPR_AGREE";
    static constexpr const char* OnlyNecessaryKey = "TXT_GDPR_ONLY_NECESSARY";
    static constexpr const char* PrivacyPolicyKey = "TXT_GDPR_PRIVACY_POLICY";

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    engine::Task<void> DecideOnFirstFrame();
    void Build();
    void Localize();
    void Answer(bool share);
    void OpenPrivacyPolicy();

    std::shared_ptr<IGdprStateSource> state_;
    std::function<void()> shown_;
    engine::Event<> gdprWindowShown_;
    engine::ViewObject* context_ = nullptr;
    engine::ui::Button* agree_ = nullptr;
    engine::ui::Button* necessary_ = nullptr;
    engine::ui::Button* link_ = nullptr;
    struct LocalizedText {
        engine::ui::Text* text;
        const char* key;
    };
    std::vector<LocalizedText> texts_;
    Translator translate_;
    std::string privacyPolicyLink_;
    std::shared_ptr<engine::device::ILinkOpener> linkOpener_;
    bool answered_ = false;
    engine::TaskScope scope_{"GdprWindowView"};
};

}  // namespace Handlers::Gdpr
