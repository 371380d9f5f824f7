#pragma once
// The discoveries book: every merge chain of the design configuration, grouped by item type, one
// tab per type (a category); each category a column of panels, one per chain, each panel a row of
// item tiles. A tile is locked until its design is discovered, shows its gift (the reward's icon
// and amount) while the discovery reward waits, and its picture and name once collected.
// Tapping a gift pays the reward (RewardCollectedSignal), marks it (DiscoveryRewardCollectedSignal,
// handled by the discoveries service), flies the reward to the HUD and redraws the tile; a tile
// that is locked or already collected does nothing, so a reward is paid once.
//
// The Character category is one panel over every character: a strip of character tiles, the
// selected character's card (photo, name and description once collected; "???" and a hint
// before) and, while a character still needs it, the strip of its parts.
//
// Opening builds everything anew from templates; the tabs keep the order of each type's first
// chain in the design file, the categories are kept in the reverse order, so the first category
// shown is the type whose first chain comes last. With searched items (the model's, or, when the
// window is opened without a model, every discovery whose reward waits) the first panel holding
// one is shown and scrolled to. Tab badges follow every discovery and collection while open.
//
// A category shows as many panels as its area holds; scrolling moves the column by panels and
// panels outside the area are hidden (the interface draws no clipping).

#include "app/graphics/GraphicsProvider.hpp"
#include "app/localization/LocalizationService.hpp"
#include "data/ItemType.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Component.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "ui/widgets/QuestWidgets.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class TemplateRegistry;
class ViewObject;
namespace di {
class Container;
}
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace ConfigsData {
class BaseFieldObjectData;
class ItemTypesConfig;
class ItemTypesData;
class DiscoveriesRewardConfig;
}  // namespace ConfigsData
namespace Models {
class DiscoveriesDataModel;
class DiscoveryInfo;
}  // namespace Models
namespace Services::Rewards {
class IRewardDataProvider;
}

namespace UI::Windows::Discoveries {

using ItemType = ::Models::Locations::ItemType;
using SpritePtr = ::Services::Graphics::SpritePtr;

// What every piece of the window reads.
class DiscoveriesWindowDataProvider {
public:
    struct Sources {
        const ::Models::DiscoveriesDataModel* Discoveries = nullptr;
        std::function<std::shared_ptr<const ::ConfigsData::ItemTypesConfig>()> ItemTypes;
        std::function<std::optional<ItemType>(const std::string&)> TypeOf;
        std::function<std::shared_ptr<const ::ConfigsData::BaseFieldObjectData>(const std::string&)> FieldInfo;
        std::function<std::shared_ptr<const ::ConfigsData::DiscoveriesRewardConfig>()> RewardConfig;
        std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> Rewards;
        std::shared_ptr<::Services::Graphics::IGraphicsProvider> Graphics;  // may be null
        // The character ids that have collection-book art.
        std::function<bool(const std::string&)> HasCharacterArt;
    };
    explicit DiscoveriesWindowDataProvider(Sources sources) : s_(std::move(sources)) {}

    // Type -> chain ids, types in the order of their first chain; the Character list is one
    // entry, all character chain ids joined with ",". Chains without items, or whose first item
    // has no type, are left out.
    std::vector<std::pair<ItemType, std::vector<std::string>>> GetCategoriesData() const;
    std::optional<ItemType> GetType(const std::string& id) const;
    const ::Models::DiscoveryInfo* GetInfo(const std::string& id) const;
    std::shared_ptr<const ::ConfigsData::BaseFieldObjectData> GetFieldInfo(const std::string& id) const;
    std::string GetSequenceId(const std::string& id) const;
    const ::ConfigsData::ItemTypesData* GetSequenceInfo(const std::string& sequenceId) const;
    std::string GetRewardId(const std::string& id) const;
    int GetRewardAmount(const std::string& rewardId) const;
    // The first item of the reward, for its icon; null when it has none.
    ::Services::Graphics::RewardItemPtr GetRewardIconItem(const std::string& rewardId) const;
    bool HasNotification(ItemType type) const;
    // The id under which a character's book art is kept: its own, else the first id of its chain
    // that has art (the sample keeps it under the chain's first stage), else its own.
    std::string GetCharacterArtId(const std::string& characterId) const;
    static std::string GetUnknownKey() { return "TXT_UNKNOWN"; }
    static std::string GetContinuePlayingKey() { return "TXT_DISCOVERIES_CONTINUE_PLAYING"; }
    ::Services::Graphics::IGraphicsProvider* Graphics() const { return s_.Graphics.get(); }

private:
    Sources s_;
};

// ---- views ----

class DiscoveriesItemView : public engine::Component {
public:
    engine::ui::Image* _background = nullptr;
    engine::ui::Image* _icon = nullptr;
    engine::ViewObject* _locked = nullptr;
    engine::ui::Button* _button = nullptr;
    engine::ViewObject* _gift = nullptr;
    engine::ui::Image* _giftIcon = nullptr;
    engine::ui::Text* _giftAmount = nullptr;
    engine::ui::Text* _description = nullptr;  // may be null
    engine::ViewObject* _progressArrow = nullptr;  // may be null
    engine::ViewObject* _craftIcon = nullptr;  // obstacles
    engine::ViewObject* _selected = nullptr;  // characters
    engine::ViewObject* _notificationSign = nullptr;  // characters

    engine::Event<> ClickEvent;
    void SetIcon(const SpritePtr& sprite);
    // The look of the three states: none (locked), waiting (gift), collected (picture).
    void ShowState(bool recorded, bool collected);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    ::UI::Widget::Quests::ButtonLink click_;
};

class DiscoveriesCommonPanelView : public engine::Component {
public:
    engine::ViewObject* _itemsContainer = nullptr;
    engine::ui::Text* _title = nullptr;
    // Character panels.
    engine::ui::Image* _photo = nullptr;
    engine::ui::Text* _cardTitle = nullptr;
    engine::ui::Text* _description = nullptr;
    engine::ViewObject* _locked = nullptr;
    engine::ViewObject* _progressionContainer = nullptr;
    float _height = 150.0f;
};

class DiscoveriesTabView : public engine::Component {
public:
    engine::ui::Button* _button = nullptr;
    engine::ViewObject* _notificationSign = nullptr;
    engine::ViewObject* _active = nullptr;
    engine::ViewObject* _inactive = nullptr;
    engine::ui::Image* _activeIcon = nullptr;
    engine::ui::Image* _inactiveIcon = nullptr;
    engine::ui::Text* _label = nullptr;
    engine::Event<> OnTabClickedEvent;
    void SetShown(bool shown);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    ::UI::Widget::Quests::ButtonLink click_;
};

class DiscoveriesCategoryView : public engine::Component {
public:
    engine::ViewObject* _panelsContainer = nullptr;
    engine::ui::Button* _upButton = nullptr;
    engine::ui::Button* _downButton = nullptr;
    float _spacing = 8.0f;
    float _areaHeight = 900.0f;
};

class DiscoveriesWindowView final : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Button* _exitButton = nullptr;
    engine::ui::Button* _exitBackground = nullptr;
    engine::ViewObject* _tabsContainer = nullptr;
    engine::ViewObject* _categoryContainer = nullptr;
    engine::Event<> ExitEvent;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    ::UI::Widget::Quests::ButtonLink exit_, background_;
};

// ---- controllers ----

class DiscoveriesUIFactories;
class IDiscoveriesItemController;

// A type's name in lower case ("building"), as its tab is named ("Tab_building").
const char* TabTypeName(ItemType type);

// What a tile or panel needs besides the data provider.
struct DiscoveriesPieceServices {
    const DiscoveriesWindowDataProvider* Data = nullptr;
    engine::SignalBus* Bus = nullptr;
    ::Services::Localization::ILocalizationService* Localization = nullptr;
    // Given to the click sounds of the pieces made while the window is open.
    std::shared_ptr<engine::SignalBus> ClickBus;
    // The glide of a category's column and the tab's short wait before it; without them the
    // column jumps at once.
    engine::TweenManager* Tweens = nullptr;
    engine::TaskScope* Tasks = nullptr;
    engine::CancellationToken Token;  // the window's opening
    std::string Translate(const std::string& key) const;
};

class IDiscoveriesItemController {
public:
    virtual ~IDiscoveriesItemController() = default;
    virtual DiscoveriesItemView& ItemView() const = 0;
    virtual const std::string& ItemId() const = 0;
    engine::Event<IDiscoveriesItemController&> ItemClickedEvent;
    // Sets up the tile once it stands in its panel; the icons load later (LoadIconsAsync).
    virtual void Init() = 0;
    // Loads what the tile shows as a picture; once per tile.
    virtual engine::Task<void> LoadIconsAsync(engine::CancellationToken token) = 0;
    virtual void Dispose() = 0;
    virtual void SelectItem() {}
    virtual void UnSelectItem() {}
    virtual void UpdateData() = 0;
};

class IDiscoveriesPanelController {
public:
    virtual ~IDiscoveriesPanelController() = default;
    virtual DiscoveriesCommonPanelView& PanelView() const = 0;
    virtual const std::string& SequenceId() const = 0;
    virtual void CreateContent() = 0;
    virtual void UpdatePanel() = 0;
    virtual void Dispose() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool HasRequestedItem(const std::string& id) = 0;
    virtual bool HasNotification() const = 0;
    // Every tile of the panel (progression strips included).
    virtual void CollectItems(std::vector<IDiscoveriesItemController*>& out) const = 0;
    engine::Event<IDiscoveriesPanelController&> PanelChangedEvent;
};

class DiscoveriesCategoryController {
public:
    DiscoveriesCategoryController(ItemType category, std::vector<std::string> sequences, DiscoveriesCategoryView& view,
                                  DiscoveriesTabView& tab, DiscoveriesUIFactories& factories, DiscoveriesPieceServices services);
    ~DiscoveriesCategoryController();

    void SetupView(engine::ViewObject& viewParent, engine::ViewObject& tabParent);
    void Initialize();
    void UpdateCategory();
    void Show();
    void Hide();
    // Moves the column so that the panel at this offset (a CalculateSnapPosition result) is on top.
    void SnapTo(engine::Vector2 position);
    engine::Vector2 CalculateSnapPosition(std::size_t startIndex, std::size_t endIndex) const;
    // Scrolls to the first panel with a waiting reward; the scroll stays when none has one.
    void ApplyScrollRule();
    void Dispose();

    ItemType Category() const { return category_; }
    const std::vector<std::unique_ptr<IDiscoveriesPanelController>>& Panels() const { return panels_; }
    DiscoveriesCategoryView& View() const { return view_; }
    DiscoveriesTabView& Tab() const { return tab_; }
    // Where the column stands now, and where it is gliding to (the same once it stands still).
    float ScrollOffset() const { return scroll_; }
    float ScrollTarget() const { return target_; }
    bool Shown() const { return shown_; }
    static constexpr float SnapDuration = 0.5f;
    static constexpr double TabScrollDelay = 0.05;
    engine::Event<DiscoveriesCategoryController&> CategoryChangeEvent;

private:
    void Layout();
    void ScrollBy(int panels);
    engine::Task<void> ScrollAfterTabClick();

    ItemType category_;
    std::vector<std::string> sequences_;
    DiscoveriesCategoryView& view_;
    DiscoveriesTabView& tab_;
    DiscoveriesUIFactories& factories_;
    DiscoveriesPieceServices s_;
    std::vector<std::unique_ptr<IDiscoveriesPanelController>> panels_;
    std::vector<std::pair<IDiscoveriesPanelController*, engine::Event<IDiscoveriesPanelController&>::Id>> panelIds_;
    engine::Event<>::Id tabId_ = 0;
    ::UI::Widget::Quests::ButtonLink up_, down_;
    float scroll_ = 0.0f;
    float target_ = 0.0f;
    engine::TweenHandle glide_;
    bool shown_ = false;
};

// Builds the window's pieces from their templates.
class DiscoveriesUIFactories {
public:
    DiscoveriesUIFactories(const engine::TemplateRegistry& templates, DiscoveriesPieceServices services)
        : templates_(templates), s_(services) {}
    // "Assets/Prefabs/Windows/DiscoveriesWindow/" + class name + ".prefab".
    static std::string TemplateKey(const std::string& className);

    DiscoveriesTabView* CreateTab(engine::ViewObject& parent) const;
    std::unique_ptr<DiscoveriesCategoryController> CreateCategory(ItemType category, std::vector<std::string> sequences,
                                                                  DiscoveriesTabView& tab, engine::ViewObject& parent);
    std::unique_ptr<IDiscoveriesPanelController> CreatePanel(const std::string& sequenceId, ItemType type,
                                                             engine::ViewObject& parent);
    std::unique_ptr<IDiscoveriesItemController> CreateItem(const std::string& id, ItemType type, engine::ViewObject& parent,
                                                           int indexInChain, int chainLength);

private:
    template <typename T>
    T* Load(const std::string& className, engine::ViewObject& parent) const;

    const engine::TemplateRegistry& templates_;
    DiscoveriesPieceServices s_;
};

// Registers the templates of tabs, categories, panels and tiles.
void RegisterDiscoveriesPieceTemplates(engine::TemplateRegistry& templates);

// The progress arrow after a tile: not after the last of its chain, nor after every sixth tile
// (a row ends there). `partsOnly`: the tile is one of a character's parts, whose strip leaves out
// the chain's last id.
bool ProgressArrowVisible(int index, int chainLength, bool partsOnly);

// The character panel's selected character, and the one whose photo it still waits for (taken
// once); empty for other panels.
std::string SelectedCharacter(const IDiscoveriesPanelController& panel);
std::string CharacterPhotoRequest(IDiscoveriesPanelController& panel);

// The character panel's rule: whether character c still shows the strip of its parts.
bool ProgressionNeeded(bool anyPartRecorded, bool partsCollected, bool locked);

// ---- window ----

class DiscoveriesWindowModel final : public ::Core::Ui::Models::IModel {
public:
    std::vector<std::string> SearchedItems;
};

struct DiscoveriesWindowServices {
    std::shared_ptr<const DiscoveriesWindowDataProvider> data;
    std::shared_ptr<engine::TemplateRegistry> templates;
    std::shared_ptr<::Services::Localization::ILocalizationService> localization;
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager;
    std::shared_ptr<engine::SignalBus> bus;
    std::shared_ptr<engine::TweenManager> tweens;
    // The active hard-tutorial step (empty when none runs).
    std::function<std::string()> activeTutorialStep;
};

class DiscoveriesWindowPresenter final
    : public BaseWindowPresenter<DiscoveriesWindowView, ::Core::Ui::Models::IModel> {
public:
    DiscoveriesWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                               DiscoveriesWindowServices services);
    ~DiscoveriesWindowPresenter() override;

    // The open window, or null (one at a time: the driver and the state dump read it).
    static DiscoveriesWindowPresenter* Shown();

    const std::vector<std::unique_ptr<DiscoveriesCategoryController>>& Categories() const { return categories_; }
    DiscoveriesCategoryController* ShownCategory() const;
    // The tile of a design id in the shown category (characters: also in the parts strips).
    IDiscoveriesItemController* FindItem(const std::string& id) const;
    // Shows the category of this type, as its tab does; false when the window has none.
    bool ShowCategory(ItemType type);
    // Taps the tile of the design id in the shown category; false when it has none.
    bool ClickItem(const std::string& id);
    bool Ready() const { return ready_; }

protected:
    engine::Task<void> OnInitialize() override;
    void OnWindowClosed() override;

private:
    void OnExitClick();
    void OnCategoryChange(DiscoveriesCategoryController& category);
    // While the discoveries tutorial runs: arrows on its items that wait for their reward.
    void ShowTutorialArrows(DiscoveriesCategoryController& category);
    // While the discoveries tutorial runs, the one category the book may show: the first that
    // holds one of the tutorial's items waiting for its reward (the characters when none does).
    DiscoveriesCategoryController* TutorialCategory() const;
    void TrackDiscoveryNotifications();
    void LoadPicturesOf(const std::string& id);
    bool TutorialRunning() const;
    std::vector<std::string> SearchedItems() const;
    engine::Task<void> SnapToSearchedAsync(engine::CancellationToken token);
    void Detach();

    DiscoveriesWindowServices s_;
    DiscoveriesPieceServices pieces_;
    std::unique_ptr<DiscoveriesUIFactories> factories_;
    std::vector<std::unique_ptr<DiscoveriesCategoryController>> categories_;
    std::vector<std::pair<DiscoveriesCategoryController*, engine::Event<DiscoveriesCategoryController&>::Id>> categoryIds_;
    std::set<std::string> tutorialArrows_;  // the items pointed at during this opening
    std::vector<engine::ScopedConnection> connections_;
    engine::Event<>::Id exitId_ = 0;
    engine::CancellationSource opening_;
    // Pictures of tiles collected while the window is open.
    engine::TaskScope loads_{"DiscoveriesWindow"};
    bool ready_ = false;
    bool closing_ = false;
    // Its token tells the callbacks and loads this window started that it is gone.
    engine::TaskScope scope_{"DiscoveriesWindowPresenter"};
};

}  // namespace UI::Windows::Discoveries

namespace Installers {
// The window's templates, its data provider and its presenter, in the interface scene.
void InstallDiscoveriesWindow(engine::di::Container& container, engine::TemplateRegistry& templates);
}  // namespace Installers
