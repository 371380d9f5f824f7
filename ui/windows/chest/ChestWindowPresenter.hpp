#pragma once
// The chest window: opened when the player selects an unopened chest on the map, it shows the
// chest's picture and the pictures of what the chest can give, and an open button. Opening is
// the chest's own business: the window closes and calls the chest back, once however often the
// button is pressed; the close buttons only close it and the chest stays shut. While it is open,
// a character unlocked or a step of the character line lists what the chest may give anew.

#include "app/graphics/GraphicsProvider.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class SignalBus;
class TemplateRegistry;
class ViewObject;
namespace di {
class Container;
}
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine

namespace UI::Windows::Chest {

class ChestWindowModel final : public ::Core::Ui::Models::IModel {
public:
    std::string ItemGeneratorDesignId;
    std::string ItemGeneratorRuntimeId;
    std::vector<std::string> GeneratedIds;
    std::function<void()> ChestOpenPressedCallback;
    // What the chest may give now (asked again when the character line moves on); may be empty.
    std::function<std::vector<std::string>()> CurrentContents;
};

class ChestWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Image* ChestIcon = nullptr;
    engine::ui::Button* OpenButton = nullptr;
    engine::ui::Button* CloseButton = nullptr;
    engine::ui::Button* CloseBackgroundButton = nullptr;
    engine::ViewObject* Content = nullptr;  // the entries' parent
    std::vector<engine::ViewObject*> Entries;

    // The chest's picture and one entry per id, in order (a picture still missing leaves its
    // entry empty). `graphics` may be null: the pictures go by name then.
    engine::Task<void> InitializeAsync(Services::Graphics::IGraphicsProvider* graphics, std::string designId,
                                       std::vector<std::string> ids);

protected:
    void SetViewInteractable(bool isInteractable) override;
};

class ChestWindowPresenter final : public BaseWindowPresenter<ChestWindowView, ChestWindowModel> {
public:
    ChestWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                         std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                         std::shared_ptr<Services::Graphics::IGraphicsProvider> graphics,
                         engine::SignalBus* signalBus = nullptr);
    ~ChestWindowPresenter() override { Detach(); }

    // What the buttons do (the view's buttons call these).
    void OnOpenPressed();
    void OnClosePressed();

protected:
    engine::Task<void> OnInitialize() override;
    void OnWindowClosed() override { Detach(); }

private:
    void Listen(engine::ui::Button* button, std::function<void()> handler);
    void Detach();
    void CloseWindow();
    void RefreshContents();

    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    std::shared_ptr<Services::Graphics::IGraphicsProvider> graphics_;
    std::string designId_, runtimeId_;
    engine::SignalBus* signalBus_ = nullptr;
    std::vector<engine::ScopedConnection> characterSignals_;
    std::vector<std::string> shownIds_;
    engine::Task<void> refill_;
    bool opened_ = false;
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> listeners_;
};

// The window's view template and its presenter binding.
void RegisterChestWindowTemplate(engine::TemplateRegistry& templates);
void BindChestWindowPresenter(engine::di::Container& container);

}  // namespace UI::Windows::Chest
