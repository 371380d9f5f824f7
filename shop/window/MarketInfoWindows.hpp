#pragma once
// The market's info windows, opened from a market pack's info button. The chest info window lists
// what the pack's chest can give now, grouped by item type (groups in the order their type first
// appears, items in their order), each item with its icon and chance; the pack info window shows
// a pack's description. Both close with their exit and background buttons (the pack window also
// with OK). Opened by name without a model they show the first market chest and the first market
// pack.

#include "data/ItemType.hpp"
#include "data/config/ItemsGenerationRules.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class TemplateRegistry;
class ViewObject;
namespace ui {
class Button;
class Image;
class ScrollView;
class Text;
}  // namespace ui
}  // namespace engine
namespace Services::Localization {
class ILocalizationService;
}
namespace Services::Graphics {
class IGraphicsProvider;
}

namespace Shop {

using ItemGroups = std::vector<std::pair<Models::Locations::ItemType, std::vector<ConfigsData::ItemGenerationParams>>>;

// The parameters grouped by type: groups in the order their type first appears; parameters whose
// type is unknown are left out.
ItemGroups GroupByType(const std::vector<ConfigsData::ItemGenerationParams>& params,
                       const std::function<std::optional<Models::Locations::ItemType>(const std::string&)>& typeOf);

// The picture at the head of a type's group: the type's name in lower case and "_market".
std::string HeaderSprite(Models::Locations::ItemType type);

class MarketChestInfoWindowModel final : public ::Core::Ui::Models::IModel {
public:
    std::string ChestDesignId;
    std::string ChestLocalizationKey;
    ItemGroups PossibleItems;
};

class MarketChestInfoWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Text* titleText = nullptr;
    engine::ui::Button* exitButton = nullptr;
    engine::ui::Button* backgroundButton = nullptr;
    engine::ui::Image* chestIcon = nullptr;
    engine::ViewObject* groupsParent = nullptr;  // the content of the groups' list
    engine::ui::ScrollView* groupsScroll = nullptr;
    std::vector<engine::ViewObject*> groups;
    std::vector<engine::ui::ScrollView*> rows;  // each group's row of items, scrolling sideways

protected:
    void SetViewInteractable(bool isInteractable) override;
};

class MarketChestInfoWindowPresenter final
    : public UI::Windows::BaseWindowPresenter<MarketChestInfoWindowView, MarketChestInfoWindowModel> {
public:
    struct Services {
        std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager;
        std::shared_ptr<::Services::Localization::ILocalizationService> localization;
        std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics;
        // A model for a window opened by name.
        std::function<std::shared_ptr<MarketChestInfoWindowModel>()> sample;
    };
    MarketChestInfoWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, Services services);
    ~MarketChestInfoWindowPresenter() override;
    // The chest info window being shown, if any (main thread; for the driver).
    static MarketChestInfoWindowPresenter* Shown();
    // The shown groups' items as "design id percent" lines (for the driver and tests).
    const std::vector<std::string>& ShownItems() const { return shownItems_; }
    // What each group shows now: its header, whether its picture has loaded, whether its row
    // scrolls, and the ids of the items in sight (a scrolled row shows others).
    struct GroupState {
        std::string header;
        bool headerIcon = false;
        bool scrolls = false;
        std::vector<std::string> visible;
    };
    std::vector<GroupState> Groups() const;

protected:
    engine::Task<void> OnInitialize() override;

private:
    void Detach();
    void CloseWindow();
    Services services_;
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> listeners_;
    std::vector<std::string> shownItems_;
    struct Row {
        engine::ViewObject* group = nullptr;
        engine::ui::Text* header = nullptr;
        engine::ui::Image* headerIcon = nullptr;
        engine::ui::ScrollView* scroll = nullptr;
        std::vector<std::pair<std::string, engine::ViewObject*>> items;
    };
    std::vector<Row> rows_;
};

class MarketPackInfoWindowModel final : public ::Core::Ui::Models::IModel {
public:
    std::string DescriptionLocalizationKey;
};

class MarketPackInfoWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Text* descriptionText = nullptr;
    engine::ui::Button* exitButton = nullptr;
    engine::ui::Button* okButton = nullptr;
    engine::ui::Button* backgroundButton = nullptr;

protected:
    void SetViewInteractable(bool isInteractable) override;
};

class MarketPackInfoWindowPresenter final
    : public UI::Windows::BaseWindowPresenter<MarketPackInfoWindowView, MarketPackInfoWindowModel> {
public:
    MarketPackInfoWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                  std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                                  std::shared_ptr<::Services::Localization::ILocalizationService> localization,
                                  std::string sampleKey);
    ~MarketPackInfoWindowPresenter() override { Detach(); }

protected:
    engine::Task<void> OnInitialize() override;

private:
    void Detach();
    void CloseWindow();
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    std::shared_ptr<::Services::Localization::ILocalizationService> localization_;
    std::string sampleKey_;
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> listeners_;
};

void InstallMarketInfoWindows(engine::di::Container& container, engine::TemplateRegistry& templates);

}  // namespace Shop
