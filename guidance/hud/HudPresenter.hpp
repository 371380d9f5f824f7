#pragma once
// The HUD presenter: opened once on the HUD layer when the interface scene starts. It wires the
// settings and discoveries buttons, keeps the discoveries badge, switches between the game HUD
// and the Midas HUD, gives the visibility steps their requirements, and raises one HUD element
// above the tutorial shadow for a feature tutorial.
//
// Other features see it through IHudPresenter, bound to HudPresenterProxy: the presenter puts
// itself into the proxy when it is built, and the proxy answers null or nothing without one.

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "guidance/hud/HudView.hpp"
#include "items/FlyItemType.hpp"
#include "ui/presenters/BasePresenter.hpp"

#include <functional>
#include <memory>
#include <string>

namespace Models {
class UserProfileModel;
}

namespace Guidance::Hud {

class HudModel final : public ::Core::Ui::Models::IModel {};

class IHudPresenter {
public:
    virtual ~IHudPresenter() = default;
    virtual engine::ViewObject* RuntimeHudTransform() const = 0;
    virtual HudView* GetHudView() const = 0;
    // Energy, the three currencies, XP (the progression view); null for anything else.
    virtual IAnimatedCounter* GetAnimatedCounter(::Game::FlyItems::FlyItemType type) const = 0;
    virtual engine::ViewObject* GetObjectTransformAboveShadow(HudShadowType type) const = 0;
    virtual void ShowMidasMode(bool show) = 0;
    virtual void ShowShadow(HudShadowType type) = 0;
    virtual void HideShadow() = 0;
};

class HudPresenter;

class HudPresenterProxy final : public IHudPresenter {
public:
    void Initialize(HudPresenter* presenter) { presenter_ = presenter; }
    HudPresenter* Presenter() const { return presenter_; }

    engine::ViewObject* RuntimeHudTransform() const override;
    HudView* GetHudView() const override;
    IAnimatedCounter* GetAnimatedCounter(::Game::FlyItems::FlyItemType type) const override;
    engine::ViewObject* GetObjectTransformAboveShadow(HudShadowType type) const override;
    void ShowMidasMode(bool show) override;
    void ShowShadow(HudShadowType type) override;
    void HideShadow() override;

private:
    HudPresenter* presenter_ = nullptr;
};

class HudPresenter final : public ::Core::Ui::Presenters::BasePresenter<HudView, HudModel>, public IHudPresenter {
public:
    struct Services {
        engine::SignalBus* SignalBus = nullptr;
        ::Models::UserProfileModel* UserProfile = nullptr;
        std::shared_ptr<HudPresenterProxy> Proxy;
        // The requirements the visibility steps wait for (owned by the HUD's bindings).
        std::shared_ptr<::Game::RequirementSystem::RequirementsFactory> Requirements;
        // The running hard-tutorial step id ("" when none runs).
        std::function<std::string()> ActiveStepId;
        // Opens a window by its presenter's name; false when there is none.
        std::function<bool(const std::string&)> OpenWindow;
    };

    HudPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, Services services);
    ~HudPresenter() override;

    engine::ViewObject* RuntimeHudTransform() const override;
    HudView* GetHudView() const override { return View(); }
    IAnimatedCounter* GetAnimatedCounter(::Game::FlyItems::FlyItemType type) const override;
    engine::ViewObject* GetObjectTransformAboveShadow(HudShadowType type) const override;
    void ShowMidasMode(bool show) override;
    void ShowShadow(HudShadowType type) override;
    void HideShadow() override;

    // Counts the discoveries whose reward is not collected and shows the count on the badge.
    void UpdateDiscoveriesBadge();

protected:
    engine::Task<void> OnInitialize() override;
    void OnViewClosed() override;

private:
    void OnDiscoveriesClick();
    // Every recorded discovery whose reward is not collected yet (what the book opens on).
    std::vector<std::string> UncollectedDiscoveries() const;
    ::Core::Ui::Models::ModelPtr DiscoveriesWindowModel() const;
    void OnSettingsClick();
    void OnExitMidasClick();
    void Unsubscribe();
    static engine::Task<void> WaitForMidasTutorialEnd(HudPresenter* self, engine::CancellationToken token);

    Services services_;
    engine::TaskScope tasks_{"HudPresenter"};
    // One source per wait for the end of the Midas tutorial; the exit press cancels only that one.
    std::unique_ptr<engine::CancellationSource> midasWait_;
    engine::Event<>::Id discoveriesId_ = 0;
    engine::Event<>::Id settingsId_ = 0;
    engine::Event<>::Id exitMidasId_ = 0;
    std::vector<engine::ScopedConnection> connections_;
    bool subscribed_ = false;
};

}  // namespace Guidance::Hud
