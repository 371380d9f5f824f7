#pragma once
// The Midas Touch rules window, opened by the HUD's Midas button: what the mode does, and a Start
// button that turns it on (EnterMidasTouchModeSignal) and closes the window. While the Midas
// hard tutorial's step runs, the Start button is the only way on: the close button and the
// background do nothing.

#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "ui/presenters/IModel.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class SignalBus;
class TemplateRegistry;
namespace di {
class Container;
}
namespace ui {
class Button;
}
}  // namespace engine

namespace Game::MidasTouch {

class MidasTouchRulesWindowModel final : public ::Core::Ui::Models::IModel {};

class MidasTouchRulesWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Button* _startButton = nullptr;
    engine::ui::Button* _closeButton = nullptr;
    engine::ui::Button* _tintBackgroundButton = nullptr;
};

class MidasTouchRulesWindowPresenter final
    : public ::UI::Windows::BaseWindowPresenter<MidasTouchRulesWindowView, MidasTouchRulesWindowModel> {
public:
    static constexpr const char* kTutorialStep = "hard_use_midas";

    MidasTouchRulesWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                   engine::SignalBus* signalBus, std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                                   std::function<std::string()> activeStepId);
    ~MidasTouchRulesWindowPresenter() override { Detach(); }

    void OnStart();
    void OnClose();
    bool ClosableWithoutStart() const { return closable_; }

protected:
    engine::Task<void> OnInitialize() override;

private:
    void Listen(engine::ui::Button* button, std::function<void()> handler);
    void Detach();
    void CloseWindow();

    engine::SignalBus* signalBus_;
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    std::function<std::string()> activeStepId_;
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> listeners_;
    bool closable_ = true;
    bool closed_ = false;
};

}  // namespace Game::MidasTouch

namespace Installers {
void InstallMidasTouchRulesWindow(engine::di::Container& uiSceneContainer, engine::TemplateRegistry& templates);
}
