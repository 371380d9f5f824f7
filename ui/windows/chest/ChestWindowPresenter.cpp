/*
 * Builds the chest window's view template, fills it with pictures, and turns its buttons into
 * closing the window or opening the chest. The presenter takes the ids from the model, hands them
 * to the view's InitializeAsync, and repeats that when a character signal brings a different list.
 * shownIds_ remembers the last list given to the view, and opened_ lets the opening happen once.
 * Detach comes before the close, since both the buttons and the signals call back into the
 * presenter.
 */
#include "ui/windows/chest/ChestWindowPresenter.hpp"

#include "app/signals/QuestSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/Texture.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <algorithm>
#include <stdexcept>

namespace UI::Windows::Chest {

namespace {

constexpr const char* kTemplate = "Prefabs/Windows/ChestWindow/ChestWindow";
constexpr float kEntry = 96.0f, kEntryGap = 12.0f;
constexpr int kEntriesPerRow = 4;

}  // namespace

void ChestWindowView::SetViewInteractable(bool isInteractable) {
    for (engine::ui::Button* button : {OpenButton, CloseButton, CloseBackgroundButton}) {
        if (button != nullptr) button->interactable = isInteractable;
    }
}

// Rebuilds the whole list on each call, so the first fill and a refresh share it. The pictures are
// awaited one after another, which keeps the entries in the order of ids; the window may be closed
// during any of these waits.
engine::Task<void> ChestWindowView::InitializeAsync(Services::Graphics::IGraphicsProvider* graphics, std::string designId,
                                                    std::vector<std::string> ids) {
    if (ChestIcon != nullptr) {
        ChestIcon->sprite = "Icon_" + designId;
        if (graphics != nullptr) {
            Services::Graphics::SpriteTask loading = graphics->GetItemIconAsync(designId);
            Services::Graphics::SpritePtr icon = co_await loading;
            if (icon && engine::ViewObject::IsAlive(&Object())) ChestIcon->spriteAsset = icon;
        }
    }
    // Entries may have been destroyed along with their parent, so each is checked before Destroy;
    // the pointers are dropped either way.
    for (engine::ViewObject* entry : Entries) {
        if (engine::ViewObject::IsAlive(entry)) entry->Destroy();
    }
    Entries.clear();
    if (Content == nullptr) co_return;
    // Capped by the id count, so that a single short row is centred too; with no ids it is 0 and
    // the loop does not run.
    const int columns = std::min(kEntriesPerRow, static_cast<int>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Services::Graphics::SpritePtr icon;
        if (graphics != nullptr) {
            Services::Graphics::SpriteTask loading = graphics->GetItemIconAsync(ids[i]);
            icon = co_await loading;
        }
        if (!engine::ViewObject::IsAlive(Content)) co_return;  // closed while the pictures came
        const int column = static_cast<int>(i) % kEntriesPerRow, row = static_cast<int>(i) / kEntriesPerRow;
        // With 3 ids columns is 3 and the pitch 96 + 12 = 108, giving x of -108, 0 and 108. With 5
        // ids columns is 4, so the first row sits at -162, -54, 54 and 162, and the fifth entry
        // starts the next row at x -162, y -108, under the first one and not centred.
        const float x = (static_cast<float>(column) - (static_cast<float>(columns) - 1.0f) / 2.0f) * (kEntry + kEntryGap);
        const float y = -static_cast<float>(row) * (kEntry + kEntryGap);
        engine::ViewObject& entry = UI::Widget::Build::Child(*Content, "ChestWindowItemView", {x, y}, {kEntry, kEntry});
        auto& image = UI::Widget::Build::Panel(entry, engine::Color::White(), "Icon_" + ids[i]);
        image.preserveAspect = true;
        if (icon) image.spriteAsset = icon;
        Entries.push_back(&entry);
    }
}

ChestWindowPresenter::ChestWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                           std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                                           std::shared_ptr<Services::Graphics::IGraphicsProvider> graphics,
                                           engine::SignalBus* signalBus)
    : BaseWindowPresenter(view, std::move(model)),
      uiManager_(std::move(uiManager)),
      graphics_(std::move(graphics)),
      signalBus_(signalBus) {}

engine::Task<void> ChestWindowPresenter::OnInitialize() {
    ChestWindowView* view = View();
    if (view == nullptr) throw std::runtime_error("the chest window has no view");
    designId_ = Model() ? Model()->ItemGeneratorDesignId : std::string{};
    runtimeId_ = Model() ? Model()->ItemGeneratorRuntimeId : std::string{};
    std::vector<std::string> ids = Model() ? Model()->GeneratedIds : std::vector<std::string>{};
    // The line may have moved on between the tap and the window's opening.
    if (Model() && Model()->CurrentContents) {
        if (std::vector<std::string> now = Model()->CurrentContents(); !now.empty()) ids = std::move(now);
    }
    Listen(view->OpenButton, [this] { OnOpenPressed(); });
    Listen(view->CloseButton, [this] { OnClosePressed(); });
    Listen(view->CloseBackgroundButton, [this] { OnClosePressed(); });
    // Without CurrentContents there is nothing to ask again, so the signals are left unconnected.
    if (signalBus_ != nullptr && Model() && Model()->CurrentContents) {
        characterSignals_.push_back(signalBus_->Connect<Signals::Quests::CharacterUnlockedSignal>([this] { RefreshContents(); }));
        characterSignals_.push_back(
            signalBus_->Connect<Signals::Quests::CharacterProgressUpdatedSignal>([this] { RefreshContents(); }));
    }
    // Copied before the move below, so that RefreshContents can compare against what the view was
    // given.
    shownIds_ = ids;
    engine::Task<void> filling = view->InitializeAsync(graphics_.get(), designId_, std::move(ids));
    co_await filling;
}

void ChestWindowPresenter::RefreshContents() {
    ChestWindowView* view = View();
    // After an opening the window is on its way out, so a late signal changes nothing.
    if (view == nullptr || opened_ || !Model() || !Model()->CurrentContents) return;
    std::vector<std::string> ids = Model()->CurrentContents();
    // Nothing to say (the chest's view is gone) or nothing new: the list stays.
    if (ids.empty() || ids == shownIds_) return;
    shownIds_ = ids;
    // Kept in a member because nothing here awaits the task: it must outlive this call while the
    // pictures load.
    refill_ = view->InitializeAsync(graphics_.get(), designId_, std::move(ids));
    refill_.Start();
}

void ChestWindowPresenter::Listen(engine::ui::Button* button, std::function<void()> handler) {
    if (button == nullptr) return;
    listeners_.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
}

void ChestWindowPresenter::Detach() {
    // Dropping the scoped connections disconnects them; this needs no view, unlike the buttons
    // below.
    characterSignals_.clear();
    if (View() != nullptr) {
        for (auto& [button, id] : listeners_) button->onClick.Unsubscribe(id);
    }
    listeners_.clear();
}

void ChestWindowPresenter::CloseWindow() {
    if (auto manager = uiManager_.lock()) {
        engine::Task<bool> closing = manager->Close<ChestWindowPresenter>();
        (void)closing;
    }
}

void ChestWindowPresenter::OnOpenPressed() {
    if (opened_) return;  // a second tap does nothing
    // Set before the close and the callback, so a tap arriving in the middle of either already
    // returns above.
    opened_ = true;
    std::function<void()> callback = Model() ? Model()->ChestOpenPressedCallback : nullptr;
    const std::string designId = designId_, runtimeId = runtimeId_;
    Detach();
    // The close may free this presenter at once: only locals are used after it.
    CloseWindow();
    // Only this path calls the chest back, after the close was requested; the callback may be
    // empty.
    if (callback) callback();
    engine::log::Info("Opened Chest with DesignId: {} and RuntimeId: {}", designId, runtimeId);
}

void ChestWindowPresenter::OnClosePressed() {
    Detach();
    CloseWindow();
}

void RegisterChestWindowTemplate(engine::TemplateRegistry& templates) {
    if (templates.Contains(kTemplate)) return;
    templates.Register(kTemplate, [](engine::ViewObject& root) {
        using namespace UI::Widget::Build;
        FullSize(root);
        engine::ViewObject& background = Child(root, "Background", {}, {});
        FullSize(background);
        Panel(background, engine::Color{0.0f, 0.0f, 0.0f, 0.5f});
        auto& backgroundButton = background.AddComponent<engine::ui::Button>();
        engine::ViewObject& panel = Child(root, "Panel", {}, {480.0f, 560.0f});
        Panel(panel, engine::Color{0.96f, 0.92f, 0.84f, 1.0f}, "Sprites/UI/WindowPanel");
        Label(panel, "Title", {0.0f, 230.0f}, {340.0f, 60.0f}, "TXT_CHEST_WINDOW_TITLE", true, 40.0f);
        // The view component goes on the root and its pointers are filled here by hand;
        // InitializeAsync and the presenter reach the children only through them.
        auto& view = root.AddComponent<ChestWindowView>();
        view.CloseBackgroundButton = &backgroundButton;
        view.CloseButton = &ButtonChild(panel, "CloseButton", {210.0f, 250.0f}, {50.0f, 50.0f}, {}, "Sprites/UI/Close");
        engine::ViewObject& icon = Child(panel, "ChestIcon", {0.0f, 120.0f}, {140.0f, 140.0f});
        view.ChestIcon = &Panel(icon, engine::Color::White());
        view.ChestIcon->preserveAspect = true;
        Label(panel, "Contents", {0.0f, 25.0f}, {400.0f, 40.0f}, "TXT_CHEST_WINDOW_CONTENTS", true, 26.0f);
        view.Content = &Child(panel, "Content", {0.0f, -50.0f}, {440.0f, 110.0f});
        view.OpenButton = &ButtonChild(panel, "OpenButton", {0.0f, -210.0f}, {260.0f, 80.0f}, "TXT_CHEST_WINDOW_OPEN");
    });
}

void BindChestWindowPresenter(engine::di::Container& container) {
    using ::Core::Ui::Models::ModelPtr;
    using ::Core::Ui::Views::IView;
    ::Core::Ui::Factories::BindPresenter<ChestWindowPresenter>(container, [](engine::di::Container& c, IView* view,
                                                                             ModelPtr model) {
        // A service that cannot be resolved is passed as null, and the window works with less: no
        // manager means no close, no graphics means pictures by name, no bus means no refresh. The
        // bus goes in as a raw pointer, so it must be kept alive elsewhere.
        return std::make_shared<ChestWindowPresenter>(view, std::move(model), c.TryResolve<::Core::Ui::Manager::IUiManager>(),
                                                      c.TryResolve<Services::Graphics::IGraphicsProvider>(),
                                                      c.TryResolve<engine::SignalBus>().get());
    });
}

}  // namespace UI::Windows::Chest
