#include "shop/wheel/WheelInstaller.hpp"

#include "app/audio/AudioManager.hpp"
#include "app/time/ITimeProvider.hpp"
#include "backend/store/StoreClientApi.hpp"
#include "data/economy/RewardService.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "shop/ShopDelivery.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "shop/wheel/BonusWheelWindow.hpp"
#include "shop/wheel/EnergyBonusWheelSource.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/ViewBuilding.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"

#include <cmath>
#include <numbers>

namespace Installers {

namespace {

using engine::ViewObject;
using namespace UI::Widget::Build;
namespace W = UI::Windows::EnergyBonus;

constexpr int kSectors = 8;

void BuildBonusWheelWindow(ViewObject& root) {
    // No panel picture and no close button: the wheel stands on the dimmed map under its title.
    BuildWindowFrame(root, {600.0f, 1040.0f}, "TXT_ENERGY_BONUS_TITLE", {},
                     {.dim = {0.0f, 0.0f, 0.0f, 0.7f}, .panelPicture = false, .titleSize = {600.0f, 80.0f}, .titleFontSize = 48.0f});
    auto& view = root.AddComponent<W::BonusWheelWindowView>();

    ViewObject& wheel = Child(root, "Wheel", {0.0f, 40.0f}, {520.0f, 520.0f});
    Panel(wheel, engine::Color{0.98f, 0.85f, 0.35f, 1.0f});
    view._rotationTransform = &wheel;
    // Sector i sits i sector angles clockwise from the top: a rotation of i * angle brings it
    // under the pointer.
    const float radius = 190.0f;
    for (int i = 0; i < kSectors; ++i) {
        const float phi = static_cast<float>(i) * (2.0f * std::numbers::pi_v<float> / kSectors);
        ViewObject& sector = Child(wheel, "Sector" + std::to_string(i), {radius * std::sin(phi), radius * std::cos(phi)},
                                   {110.0f, 70.0f});
        const bool even = i % 2 == 0;
        Panel(sector, even ? engine::Color{0.2f, 0.55f, 0.9f, 1.0f} : engine::Color{0.25f, 0.75f, 0.4f, 1.0f});
        sector.SetLocalRotation(-static_cast<float>(i) * 360.0f / kSectors);
        view._rewardSectorTexts.push_back(&Label(sector, "Amount", {}, {110.0f, 70.0f}, "0", false, 36.0f));
    }
    ViewObject& blur = Child(wheel, "Blur", {}, {520.0f, 520.0f});
    view._blurWheelCanvas = &Panel(blur, engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    view._blurWheelCanvas->raycastTarget = false;
    // The pointer over the top sector, drawn after the wheel so that no turn of it covers the pointer.
    ViewObject& pointer = Child(root, "Pointer", {0.0f, 330.0f}, {40.0f, 60.0f});
    Panel(pointer, engine::Color{0.9f, 0.1f, 0.1f, 1.0f});

    view._rewardAmountText = &Label(root, "RewardAmount", {0.0f, -290.0f}, {300.0f, 60.0f}, "", false, 44.0f);
    view._stopButton = &ButtonChild(root, "StopButton", {0.0f, -450.0f}, {260.0f, 90.0f});
    view._stopButtonContent = &Child(view._stopButton->Object(), "Content", {}, {260.0f, 90.0f});
    Panel(*view._stopButtonContent, engine::Color{0.85f, 0.2f, 0.2f, 1.0f});
    Label(*view._stopButtonContent, "Label", {}, {260.0f, 90.0f}, "TXT_ENERGY_BONUS_STOP", true, 36.0f);
    // Hidden until the wheel stops: covers the stop button's place.
    ViewObject& claimBackground = Child(root, "ClaimButtonBackground", {0.0f, -450.0f}, {300.0f, 100.0f});
    Panel(claimBackground, engine::Color{0.2f, 0.7f, 0.3f, 1.0f});
    view._claimButtonBackground = &claimBackground;
    view._claimButton = &claimBackground.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(*view._claimButton);  // the click sound
    Label(claimBackground, "Label", {}, {300.0f, 100.0f}, "TXT_ENERGY_BONUS_CLAIM", true, 36.0f);
}

}  // namespace

void InstallBonusWheelWindow(engine::di::Container& container, engine::TemplateRegistry& templates) {
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    using engine::di::Container;
    if (!templates.Contains(kBonusWheelWindowTemplate)) templates.Register(kBonusWheelWindowTemplate, BuildBonusWheelWindow);
    // One source for the scene: a claim in flight is seen by the next opening.
    container.Bind<W::EnergyBonusWheelSource>()
        .FromFactory([](Container& c) -> std::shared_ptr<W::EnergyBonusWheelSource> {
            // Without the store's client (tests) the wheel opened by name stays closed.
            auto store = c.TryResolve<ClientApi::StoreClientApi>();
            std::shared_ptr<const Services::Rewards::IRewardDataProvider> rewards =
                c.TryResolve<Services::Rewards::IRewardDataProvider>();
            if (!rewards) {
                // The reward provider lives in the map scene; this one reads the same title data.
                if (auto titleData = c.TryResolve<TitleData::TitleDataProvider>())
                    rewards = std::make_shared<Services::Rewards::RewardDataProvider>(*titleData);
            }
            auto drones = Services::Store::MapDrones(c.TryResolve<engine::SceneManager>());
            return std::make_shared<W::EnergyBonusWheelSource>(store, rewards, c.TryResolve<Core::Services::ITimeProvider>(),
                                                               c.TryResolve<engine::SignalBus>(), drones);
        })
        .AsSingle();
    Core::Ui::Factories::BindPresenter<W::BonusWheelWindowPresenter>(container, [](Container& c, IView* view, ModelPtr model) {
        return std::make_shared<W::BonusWheelWindowPresenter>(
            view, std::move(model), c.TryResolve<Core::Ui::Manager::IUiManager>(),
            c.TryResolve<Torvane::Audio::IAudioManager>(), c.TryResolve<W::EnergyBonusWheelSource>());
    });
    Core::Ui::Factories::RememberPresenterName(kEnergyWheelWindowName, typeid(W::BonusWheelWindowPresenter));
}

}  // namespace Installers
