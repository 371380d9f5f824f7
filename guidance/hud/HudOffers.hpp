#pragma once
// The HUD's column of timed special-offer buttons.
// - OffersHudPanel: one button per active special offer, built from its button template under
//   its content, each moved first as it is added (so the last added stands first). Every change
//   of the offers rebuilds the whole column. The offers live with the map scene, which may load
//   after the HUD (or load again): while it follows none (or the ones it followed went with
//   their scene) the panel looks for them once a second, and rebuilds when they change.
// - OfferHudView: one button with the countdown to its offer's end. A press opens the offer's
//   window; a countdown that ends while that window is not open expires the offer and hides the
//   button (an open window keeps it: the offer ends when the window closes).
// - OfferHudViewFactory: makes a button from the template and gives it what it needs.

#include "app/time/DateTime.hpp"
#include "engine/core/Event.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
namespace ui {
class Button;
}
}  // namespace engine
namespace Services::Offers {
class ISpecialOffersDataProvider;
class ISpecialOffersService;
}  // namespace Services::Offers
namespace UI::Widget {
class UiTimerPresenter;
}

namespace Guidance::Hud {

class OfferHudView final : public engine::Component {
public:
    engine::ViewObject* _content = nullptr;
    UI::Widget::UiTimerPresenter* _timerPresenter = nullptr;
    engine::ui::Button* _offerButton = nullptr;

    void SetServices(engine::SignalBus* signalBus, std::function<::Services::Offers::ISpecialOffersService*()> offers);
    void Setup(const std::string& offerId, Core::DateTime expirationDate);
    void Dispose();
    // What a press does: asks for the offer's window (false when nothing could be asked).
    bool Press();
    // What the end of the countdown does.
    void OnTimerEnd();

    const std::string& OfferId() const { return _offerId; }
    Core::DateTime ExpirationDate() const { return expiration_; }
    bool IsShown() const;

protected:
    void OnDestroyed() override { Dispose(); }

private:
    engine::SignalBus* signalBus_ = nullptr;
    std::function<::Services::Offers::ISpecialOffersService*()> offers_;
    std::string _offerId;
    Core::DateTime expiration_{};
    engine::Event<>::Id timerEndId_ = 0;
    engine::Event<>::Id clickId_ = 0;
};

class OfferHudViewFactory {
public:
    // `container` gives the buttons' own members (the countdown's clock); may be null.
    OfferHudViewFactory(engine::di::Container* container, engine::SignalBus* signalBus,
                        std::function<::Services::Offers::ISpecialOffersService*()> offers);
    // A new button from the template under `parent`; null (logged) when the template makes none.
    OfferHudView* Create(const engine::ViewTemplate& viewTemplate, engine::ViewObject& parent) const;

private:
    engine::di::Container* container_;
    engine::SignalBus* signalBus_;
    std::function<::Services::Offers::ISpecialOffersService*()> offers_;
};

class OffersHudPanel final : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    static constexpr double kProviderCheckSeconds = 1.0;
    engine::ViewTemplatePtr _offerHudView;
    engine::ViewObject* _content = nullptr;

    void InjectMembers(engine::di::Container& container) override;
    void SetServices(std::function<std::shared_ptr<::Services::Offers::ISpecialOffersDataProvider>()> provider,
                     std::shared_ptr<OfferHudViewFactory> factory);
    // Builds the buttons of the active offers and follows their changes (once; later calls do nothing).
    void Initialize();
    // Takes the offers the lookup gives now; rebuilds when they are other than the ones followed.
    void Refresh();
    // The buttons in the order they stand.
    std::vector<const OfferHudView*> Buttons() const;
    OfferHudView* Find(const std::string& offerId) const;

protected:
    void OnDestroyed() override;

private:
    void Detach();
    void Rebuild();
    void Add(const std::string& offerId, Core::DateTime expirationDate);
    static engine::Task<void> Watch(OffersHudPanel* self);

    std::function<std::shared_ptr<::Services::Offers::ISpecialOffersDataProvider>()> provider_;
    std::shared_ptr<OfferHudViewFactory> factory_;
    std::map<std::string, OfferHudView*> _offerViews;
    std::weak_ptr<::Services::Offers::ISpecialOffersDataProvider> followed_;
    const void* followedRaw_ = nullptr;
    engine::Event<>::Id updatedId_ = 0;
    engine::TaskScope tasks_{"OffersHudPanel"};
    bool initialized_ = false;
};

// Builds the column of offer buttons in the HUD; returns the column.
engine::ViewObject& BuildHudOffersPanel(engine::ViewObject& gameHud);
// The offer buttons as they stand, each with its offer id and the whole seconds left at `now`.
nlohmann::ordered_json DumpHudOffers(const engine::ViewObject& hud, Core::DateTime now);

}  // namespace Guidance::Hud
