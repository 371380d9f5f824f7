#pragma once
// The new-level window: the level number and the items of the level's reward. The close button
// answers only from one second after the window appeared. Closing grants the reward once
// (RewardCollectedSignal, and the icons fly to the HUD from the window) and closes the window; a
// level without a reward grants nothing.

#include "data/economy/NewLevelWindowModel.hpp"
#include "data/economy/RewardService.hpp"
#include "engine/core/Event.hpp"
#include "engine/view/Component.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace Services::Graphics {
class IGraphicsProvider;
}

namespace UI::Rewards {

// A list of a reward's items: one entry per item, with its amount.
class RewardsPanel : public engine::Component {
public:
    // Where the entries go (the panel's own object without one).
    engine::ViewObject* content = nullptr;

    // Shows the items of the reward; nothing for an empty id, an error line for an unknown one.
    // With `graphics`, each entry also shows its item's icon once it has loaded.
    void ShowRewards(const ::Services::Rewards::IRewardDataProvider* rewards, const std::string& rewardsId,
                     std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics = nullptr);
    void Clear();
    std::size_t ItemCount() const { return entries_.size(); }
    // The amount texts, in item order.
    std::vector<std::string> ItemTexts() const;

private:
    std::vector<engine::ViewObject*> entries_;
};

}  // namespace UI::Rewards

namespace UI::Windows {

class NewLevelWindowView : public ::Core::Ui::Views::BaseView {
public:
    static constexpr double CloseDelay = 1.0;

    engine::ui::Text* levelText = nullptr;
    Rewards::RewardsPanel* rewardsPanel = nullptr;
    engine::ui::Button* closeButton = nullptr;

    engine::Event<> CloseEvent;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void SetViewInteractable(bool isInteractable) override;

private:
    void OnCloseButton();

    double shownAt_ = 0.0;
    engine::Event<>::Id closeId_ = 0;
};

class NewLevelWindowPresenter final
    : public BaseWindowPresenter<NewLevelWindowView, ::Services::Progression::NewLevelWindowModel> {
public:
    NewLevelWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                            std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards,
                            std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                            std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics = nullptr);
    ~NewLevelWindowPresenter() override { Detach(); }

protected:
    engine::Task<void> OnInitialize() override;

private:
    void OnClose();
    void Detach();

    std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards_;
    std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics_;
    // Weak: the manager holds the presenter of the window it shows.
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    engine::Event<>::Id closeId_ = 0;
    bool closed_ = false;
};

}  // namespace UI::Windows
