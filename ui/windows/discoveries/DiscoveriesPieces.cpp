// The discoveries window's data access, its tabs, categories, panels, tiles and their factories.

#include "ui/windows/discoveries/DiscoveriesWindow.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/config/ItemExtensions.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/economy/RewardService.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/RectTransform.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/handlers/ClickSignalDispatcher.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <algorithm>
#include <cctype>
#include <exception>
#include <sstream>

namespace UI::Windows::Discoveries {
namespace {

// Accepts null so that views without an optional part can be updated by the same code. The state
// is compared first, so repeated refreshes such as Layout() during a glide don't switch an object
// that already has the wanted state.
void SetActive(engine::ViewObject* object, bool active) {
    if (object != nullptr && object->ActiveSelf() != active) object->SetActive(active);
}

void SetLocal(engine::ViewObject& object, engine::Vector2 position) { object.EnsureRectTransform().anchoredPosition = position; }

// Empty pieces are dropped: "a,,b" gives {"a", "b"}, and an empty text gives an empty list.
// CharacterPanelController uses it to take apart the joined chain ids that GetCategoriesData()
// builds.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Title and tiles keep to the panel's top whatever its height (character panels are laid out
// by their template).
void PlaceCommonPanelParts(DiscoveriesCommonPanelView& view) {
    // Positions count from the panel's centre, so the top edge is half the height. The container
    // sits 46 below it for the title band, plus 56, half of a 112 high tile row. A one-row panel
    // of height 158 has top = 79, which puts the title at 57 and the container at -23. Call it
    // again after a change of _height.
    const float top = view._height / 2.0f;
    if (view._title != nullptr) SetLocal(view._title->Object(), {0.0f, top - 22.0f});
    if (view._itemsContainer != nullptr) SetLocal(*view._itemsContainer, {0.0f, top - 46.0f - 56.0f});
}

}  // namespace

// ---- data provider ----

std::vector<std::pair<ItemType, std::vector<std::string>>> DiscoveriesWindowDataProvider::GetCategoriesData() const {
    // A vector and not a map, so the categories keep the order in which their types first appear
    // in the config.
    std::vector<std::pair<ItemType, std::vector<std::string>>> categories;
    const auto chains = s_.ItemTypes ? s_.ItemTypes() : nullptr;
    if (chains == nullptr) return categories;
    for (const auto& chain : chains->ItemTypes) {
        if (chain.ItemIds.empty()) continue;
        // The first item decides the type of the whole chain. A chain that is empty, or whose
        // first item has no known type, gets no place in the window.
        const auto type = GetType(chain.ItemIds.front());
        if (!type) continue;
        auto found = std::find_if(categories.begin(), categories.end(), [&](const auto& entry) { return entry.first == *type; });
        if (found == categories.end()) {
            categories.emplace_back(*type, std::vector<std::string>{});
            // emplace_back may have moved the storage, so the iterator is taken afresh from the
            // end.
            found = categories.end() - 1;
        }
        found->second.push_back(chain.Id);
    }
    // Character chains share one panel, so their ids are folded into a single sequence id: {"a",
    // "b"} becomes {"a,b"}. CharacterPanelController splits it again, which means that a character
    // chain id must not contain a comma.
    for (auto& [type, ids] : categories) {
        if (type != ItemType::Character) continue;
        std::string joined;
        for (const auto& id : ids) joined += (joined.empty() ? "" : ",") + id;
        ids = {joined};
    }
    return categories;
}

// Gives no value both for an id without a type and when no lookup was supplied; callers choose
// their own fallback, as CommonPanelController does with ItemType::Default.
std::optional<ItemType> DiscoveriesWindowDataProvider::GetType(const std::string& id) const {
    return s_.TypeOf ? s_.TypeOf(id) : std::nullopt;
}

// Null means that the item has no discovery record, which the tiles show as locked. A record whose
// RewardCollected is false is a gift waiting to be taken.
const ::Models::DiscoveryInfo* DiscoveriesWindowDataProvider::GetInfo(const std::string& id) const {
    return s_.Discoveries != nullptr ? s_.Discoveries->GetInfo(id) : nullptr;
}

std::shared_ptr<const ::ConfigsData::BaseFieldObjectData> DiscoveriesWindowDataProvider::GetFieldInfo(const std::string& id) const {
    return s_.FieldInfo ? s_.FieldInfo(id) : nullptr;
}

// Linear search over the chains; the first one that lists the item wins. An item outside the
// chains gives an empty string, for which GetSequenceInfo() then normally finds nothing.
std::string DiscoveriesWindowDataProvider::GetSequenceId(const std::string& id) const {
    const auto chains = s_.ItemTypes ? s_.ItemTypes() : nullptr;
    if (chains == nullptr) return {};
    for (const auto& chain : chains->ItemTypes)
        if (std::find(chain.ItemIds.begin(), chain.ItemIds.end(), id) != chain.ItemIds.end()) return chain.Id;
    return {};
}

// The result points into the config's own list and is not owned by the caller. Null covers both an
// absent config and an unknown id, so callers must check it before use.
const ::ConfigsData::ItemTypesData* DiscoveriesWindowDataProvider::GetSequenceInfo(const std::string& sequenceId) const {
    const auto chains = s_.ItemTypes ? s_.ItemTypes() : nullptr;
    if (chains == nullptr) return nullptr;
    for (const auto& chain : chains->ItemTypes)
        if (chain.Id == sequenceId) return &chain;
    return nullptr;
}

std::string DiscoveriesWindowDataProvider::GetRewardId(const std::string& id) const {
    const auto config = s_.RewardConfig ? s_.RewardConfig() : nullptr;
    return config != nullptr ? config->GetRewardId(id) : std::string{};
}

// Adds up the amounts of the reward's items whatever their kind: items of 5 and 10 give 15. An
// unknown reward gives 0, which the tiles write as no amount.
int DiscoveriesWindowDataProvider::GetRewardAmount(const std::string& rewardId) const {
    const auto* reward = s_.Rewards ? s_.Rewards->GetRewardData(rewardId) : nullptr;
    if (reward == nullptr) return 0;
    int total = 0;
    for (const auto& item : reward->RewardItems)
        if (item) total += item->Amount;
    return total;
}

::Services::Graphics::RewardItemPtr DiscoveriesWindowDataProvider::GetRewardIconItem(const std::string& rewardId) const {
    const auto* reward = s_.Rewards ? s_.Rewards->GetRewardData(rewardId) : nullptr;
    if (reward == nullptr) return nullptr;
    // The softest currency the reward pays reads best on a small gift; else its first item.
    for (const auto& item : reward->RewardItems)
        if (item && item->TypeName().find("SoftCurrency") != std::string_view::npos) return item;
    // The list may be empty, and its first entry may itself be null, so the result has to be
    // checked before an icon is asked for.
    return reward->RewardItems.empty() ? nullptr : reward->RewardItems.front();
}

// True when at least one record of this type still has its reward to give. Items without a record
// don't count, so a category of locked tiles alone shows no notification.
bool DiscoveriesWindowDataProvider::HasNotification(ItemType type) const {
    if (s_.Discoveries == nullptr) return false;
    const auto& data = s_.Discoveries->GetData();
    const auto found = data.find(type);
    if (found == data.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(), [](const auto& info) { return info && !info->RewardCollected; });
}

// Finds an id that has character art: first the character itself, then the first item of its chain
// with art. If none has any, or no check was supplied, the character's own id comes back, so the
// caller gets an id to load in each case.
std::string DiscoveriesWindowDataProvider::GetCharacterArtId(const std::string& characterId) const {
    if (!s_.HasCharacterArt || s_.HasCharacterArt(characterId)) return characterId;
    if (const auto* chain = GetSequenceInfo(GetSequenceId(characterId)))
        for (const auto& id : chain->ItemIds)
            if (s_.HasCharacterArt(id)) return id;
    return characterId;
}

std::string DiscoveriesPieceServices::Translate(const std::string& key) const {
    return Localization != nullptr ? Localization->GetTranslation(key) : key;
}

// The arrow leads to the next tile, so it is left out at the end of a row of six and on the last
// tile. With partsOnly the chain's last item, the character, has no tile, so the last part is at
// chainLength - 2. In a chain of 4, parts 0 and 1 have an arrow and part 2 has none; in a chain of
// 8, index 5 has none because it ends the row.
bool ProgressArrowVisible(int index, int chainLength, bool partsOnly) {
    const bool rowEnd = (index + 1) % 6 == 0;
    if (partsOnly) return index + 2 != chainLength && index + 2 < chainLength && !rowEnd;
    return index + 1 < chainLength && !rowEnd;
}

// Decides whether the strip of parts replaces the character's description. With a recorded part it
// shows until the parts and the character are collected. Without a recorded part it shows just
// when the character is locked and partsCollected is true, as it is for a chain without parts. For
// a chain with parts and no records the result is false.
bool ProgressionNeeded(bool anyPartRecorded, bool partsCollected, bool locked) {
    return (anyPartRecorded && (!partsCollected || locked)) || (!anyPartRecorded && locked && partsCollected);
}

// ---- views ----

const engine::Color kTileLocked{0.74f, 0.72f, 0.70f, 1.0f};
const engine::Color kTileGift{1.0f, 0.83f, 0.35f, 1.0f};
const engine::Color kTileCollected{1.0f, 0.99f, 0.95f, 1.0f};

void DiscoveriesItemView::OnCreated() {
    click_.Connect(_button, [this] { ClickEvent.Raise(); });
}

void DiscoveriesItemView::OnDestroyed() { click_.Disconnect(); }

// Without a sprite the image is made fully transparent, as a plain white rectangle would be drawn
// otherwise. The later arrival of a sprite turns it opaque again.
void DiscoveriesItemView::SetIcon(const SpritePtr& sprite) {
    if (_icon == nullptr) return;
    _icon->spriteAsset = sprite;
    _icon->preserveAspect = true;
    _icon->color = sprite ? engine::Color::White() : engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
}

// Three looks from two flags: no record shows the padlock, a record with its reward waiting shows
// the gift, and a collected one shows the icon. Without a record the collected flag has no
// influence on the background, because the locked colour is tested first.
void DiscoveriesItemView::ShowState(bool recorded, bool collected) {
    SetActive(_gift, recorded && !collected);
    SetActive(_locked, !recorded);
    if (_icon != nullptr) SetActive(&_icon->Object(), recorded && collected);
    if (_background != nullptr) _background->color = !recorded ? kTileLocked : (collected ? kTileCollected : kTileGift);
}

void DiscoveriesTabView::OnCreated() {
    click_.Connect(_button, [this] { OnTabClickedEvent.Raise(); });
}

void DiscoveriesTabView::OnDestroyed() { click_.Disconnect(); }

// Swaps the two looks of the tab. The object itself stays active in both, so a tab that isn't
// shown can still be clicked.
void DiscoveriesTabView::SetShown(bool shown) {
    SetActive(_active, shown);
    SetActive(_inactive, !shown);
    // The shown tab is drawn above its neighbours.
    if (shown) Object().SetAsLastSibling();
}

// The button and the backdrop raise the same event, so a listener can't tell which one closed the
// window. The links live from enable to disable and are made anew when the view is enabled again.
void DiscoveriesWindowView::OnEnabled() {
    exit_.Connect(_exitButton, [this] { ExitEvent.Raise(); });
    background_.Connect(_exitBackground, [this] { ExitEvent.Raise(); });
}

void DiscoveriesWindowView::OnDisabled() {
    exit_.Disconnect();
    background_.Disconnect();
}

// ---- tiles ----

namespace {

// Shared behaviour of the tiles: forwards clicks with the tile as argument, loads the icons and
// shows the state of the record. It refers to the view without owning it, so the view must outlive
// the controller's use; the panel destroys it after disposing its items.
class ItemControllerBase : public IDiscoveriesItemController {
public:
    ItemControllerBase(std::string id, DiscoveriesItemView& view, DiscoveriesPieceServices services, int index, int length)
        : id_(std::move(id)), view_(view), s_(services), index_(index), length_(length) {}

    DiscoveriesItemView& ItemView() const override { return view_; }
    const std::string& ItemId() const override { return id_; }

    // Must run once before the tile is used: a second call would overwrite clickId_ and leave the
    // first subscription without a way to remove it. PartsOnly() is virtual, so the arrow is
    // decided here and not in the constructor, where the derived override wouldn't be reached yet.
    void Init() override {
        clickId_ = view_.ClickEvent.Subscribe([this] { ItemClickedEvent.Raise(*this); });
        SetActive(view_._progressArrow, ProgressArrowVisible(index_, length_, PartsOnly()));
        SetActive(view_._craftIcon, false);
        SetActive(view_._selected, false);
        SetActive(view_._notificationSign, false);
        if (view_._giftAmount != nullptr) {
            const int amount = s_.Data->GetRewardAmount(s_.Data->GetRewardId(id_));
            view_._giftAmount->SetText(amount > 0 ? "+" + std::to_string(amount) : "");
        }
    }

    // May be called repeatedly. The gift icon is loaded on the first call, the item's own icon on
    // the first call after the item got a record, so calling it again after a discovery fills in
    // the missing picture.
    engine::Task<void> LoadIconsAsync(engine::CancellationToken token) override {
        auto* graphics = s_.Data->Graphics();
        if (graphics == nullptr) co_return;
        if (view_._giftIcon != nullptr && !giftLoaded_) {
            // Set before the load is awaited, so that a second call in the meantime doesn't start
            // the same load. It stays set when the load fails, so a failed icon isn't asked for
            // again.
            giftLoaded_ = true;
            auto item = s_.Data->GetRewardIconItem(s_.Data->GetRewardId(id_));
            if (item) {
                SpritePtr sprite;
                try {
                    engine::Task<SpritePtr> load = graphics->GetRewardIconAsync(item);
                    sprite = co_await load;
                } catch (const std::exception& e) {
                    engine::log::Warning("Discoveries: no gift icon for {}: {}", id_, e.what());
                }
                // The window may have closed during the wait, so the token is checked before the
                // view is touched.
                if (token.IsCancellationRequested()) co_return;
                view_._giftIcon->spriteAsset = sprite;
                view_._giftIcon->preserveAspect = true;
                view_._giftIcon->color = sprite ? engine::Color::White() : engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
            }
        }
        // An icon is asked for just when the item has a record; a locked tile shows the padlock
        // instead. The flag stays unset until then, which leaves the load open for a later call.
        if (!iconLoaded_ && s_.Data->GetInfo(IconId()) != nullptr) {
            iconLoaded_ = true;
            SpritePtr sprite;
            try {
                engine::Task<SpritePtr> load = LoadIcon(*graphics);
                sprite = co_await load;
            } catch (const std::exception& e) {
                engine::log::Warning("Discoveries: no icon for {}: {}", id_, e.what());
            }
            if (token.IsCancellationRequested()) co_return;
            view_.SetIcon(sprite);
        }
    }

    // Zero marks "not subscribed", so a second call does nothing. The view's object is left alone
    // here; it goes with the panel that contains it.
    void Dispose() override {
        if (clickId_ != 0) view_.ClickEvent.Unsubscribe(clickId_);
        clickId_ = 0;
    }

    // Reads the record afresh instead of keeping a copy, so it has to be called after a change of
    // the discoveries for the tile to follow.
    void UpdateData() override {
        const auto* info = s_.Data->GetInfo(id_);
        view_.ShowState(info != nullptr, info != nullptr && info->RewardCollected);
    }

protected:
    virtual bool PartsOnly() const { return false; }
    virtual std::string IconId() const { return id_; }
    virtual engine::Task<SpritePtr> LoadIcon(::Services::Graphics::IGraphicsProvider& graphics) {
        return graphics.GetItemIconAsync(id_);
    }

    // Falls back to the raw id when the item has no field data, so a caption isn't left empty.
    std::string DesignName() const {
        const auto data = s_.Data->GetFieldInfo(id_);
        return data != nullptr ? s_.Translate(data->Name) : id_;
    }

    std::string id_;
    DiscoveriesItemView& view_;
    DiscoveriesPieceServices s_;
    int index_;
    int length_;
    engine::Event<>::Id clickId_ = 0;
    bool iconLoaded_ = false;
    bool giftLoaded_ = false;
};

// Adds a caption to the shared tile. The name is written as soon as the item has a record, but the
// caption is shown after the reward is collected, so neither a locked tile nor a waiting gift
// gives the name away.
class CommonItemController : public ItemControllerBase {
public:
    using ItemControllerBase::ItemControllerBase;
    void UpdateData() override {
        ItemControllerBase::UpdateData();
        const auto* info = s_.Data->GetInfo(id_);
        if (view_._description != nullptr) {
            view_._description->SetText(info != nullptr ? DesignName() : s_.Translate(DiscoveriesWindowDataProvider::GetUnknownKey()));
            SetActive(&view_._description->Object(), info != nullptr && info->RewardCollected);
        }
    }
};

class ObstacleItemController final : public CommonItemController {
public:
    using CommonItemController::CommonItemController;
    void Init() override {
        CommonItemController::Init();
        // Switches the craft icon on for odd positions (1, 3, 5...) and off for even ones. It
        // follows the base Init(), which hides the icon on the tiles.
        SetActive(view_._craftIcon, index_ % 2 == 1);
    }
};

// The caption tells what collecting the item pays, or its name when that is nothing or the item is
// no collectable. An item with a total of 25 is captioned "25"; an amount of 0 or -1 gives the
// name.
class CollectableItemController final : public ItemControllerBase {
public:
    using ItemControllerBase::ItemControllerBase;
    void UpdateData() override {
        ItemControllerBase::UpdateData();
        const auto* info = s_.Data->GetInfo(id_);
        if (view_._description == nullptr || s_.Data->GetFieldInfo(id_) == nullptr) return;
        const int amount = Amount();
        std::string text;
        if (info == nullptr)
            text = s_.Translate(DiscoveriesWindowDataProvider::GetUnknownKey());
        else if (amount > 0)
            text = std::to_string(amount);
        else
            text = DesignName();
        view_._description->SetText(text);
        SetActive(&view_._description->Object(), info != nullptr && info->RewardCollected);
    }

private:
    // What collecting the item pays in total; -1 for anything but a collectable.
    int Amount() const {
        const auto data = s_.Data->GetFieldInfo(id_);
        // data may be null, and dynamic_cast on a null pointer gives null, so a missing item and
        // an item of another kind both end in -1.
        const auto* collectable = dynamic_cast<const ::ConfigsData::CollectableData*>(data.get());
        if (collectable == nullptr) return -1;
        if (collectable->RewardId.empty()) {
            engine::log::Warning("Reward id is null for {}", id_);
            return 0;
        }
        return s_.Data->GetRewardAmount(collectable->RewardId);
    }
};

class ProgressionItemController final : public ItemControllerBase {
public:
    using ItemControllerBase::ItemControllerBase;

protected:
    bool PartsOnly() const override { return true; }
};

// The tile of a character in the strip on top of the character panel. It is built as index 0 of a
// chain of 1, which hides the progress arrow. Its caption stays visible in each state and reads as
// unknown until the character is collected.
class CharacterItemController final : public ItemControllerBase {
public:
    CharacterItemController(std::string id, DiscoveriesItemView& view, DiscoveriesPieceServices services, std::vector<std::string> chain)
        : ItemControllerBase(std::move(id), view, services, 0, 1), chain_(std::move(chain)) {}

    void UpdateData() override {
        const auto* info = s_.Data->GetInfo(id_);
        view_.ShowState(info != nullptr, info != nullptr && info->RewardCollected);
        // The badge speaks for the whole chain: a part whose reward waits lights it even while the
        // character is locked, which leads the player to the tile behind which the part is found.
        const bool waiting = std::any_of(chain_.begin(), chain_.end(), [this](const std::string& id) {
            const auto* record = s_.Data->GetInfo(id);
            return record != nullptr && !record->RewardCollected;
        });
        SetActive(view_._notificationSign, waiting);
        if (view_._description != nullptr) {
            view_._description->SetText(info != nullptr && info->RewardCollected ? DesignName()
                                                                                : s_.Translate(DiscoveriesWindowDataProvider::GetUnknownKey()));
            SetActive(&view_._description->Object(), true);
        }
    }
    void SelectItem() override { SetActive(view_._selected, true); }
    void UnSelectItem() override { SetActive(view_._selected, false); }

protected:
    // LoadIconsAsync() calls this once the character has a record; the picture may come from
    // another item of the chain when the character has no art of its own.
    engine::Task<SpritePtr> LoadIcon(::Services::Graphics::IGraphicsProvider& graphics) override {
        return graphics.GetCharacterDiscoveriesIconAsync(s_.Data->GetCharacterArtId(id_));
    }

private:
    std::vector<std::string> chain_;
};

// ---- panels ----

class PanelControllerBase : public IDiscoveriesPanelController {
public:
    PanelControllerBase(std::string sequenceId, DiscoveriesCommonPanelView& view, DiscoveriesUIFactories& factories,
                        DiscoveriesPieceServices services)
        : sequenceId_(std::move(sequenceId)), view_(view), factories_(factories), s_(services) {}

    // The category reads the height and the object from this view to stack the panels, so _height
    // has to be right before the category's Layout() runs.
    DiscoveriesCommonPanelView& PanelView() const override { return view_; }
    const std::string& SequenceId() const override { return sequenceId_; }

    void UpdatePanel() override {
        for (auto& item : items_) item->UpdateData();
    }

    // The click subscriptions go first, as itemIds_ holds plain pointers into items_. The items
    // then let go of their views, and the panel's object is destroyed last, taking the tiles
    // inside it along. It may already be gone with a destroyed parent, hence the check.
    void Dispose() override {
        for (auto& [item, id] : itemIds_) item->ItemClickedEvent.Unsubscribe(id);
        itemIds_.clear();
        for (auto& item : items_) item->Dispose();
        items_.clear();
        if (engine::ViewObject::IsAlive(&view_.Object())) view_.Object().Destroy();
    }

    void Show() override { SetActive(&view_.Object(), true); }
    void Hide() override { SetActive(&view_.Object(), false); }

    bool HasRequestedItem(const std::string& id) override {
        return std::any_of(items_.begin(), items_.end(), [&](const auto& item) { return item->ItemId() == id; });
    }

    // Asks the records and not the look of the tiles, so it is right even before UpdatePanel() has
    // run. ApplyScrollRule() uses it to find the panel to scroll to.
    bool HasNotification() const override {
        return std::any_of(items_.begin(), items_.end(), [this](const auto& item) {
            const auto* info = s_.Data->GetInfo(item->ItemId());
            return info != nullptr && !info->RewardCollected;
        });
    }

    // Hands out plain pointers; they end with Dispose(), so the receiver must not keep them beyond
    // the panel's life.
    void CollectItems(std::vector<IDiscoveriesItemController*>& out) const override {
        for (const auto& item : items_) out.push_back(item.get());
    }

protected:
    // Takes ownership; a null item is ignored. The pointer kept in itemIds_ stays valid when
    // items_ grows, since the vector moves the unique_ptr and not the tile.
    void AddItem(std::unique_ptr<IDiscoveriesItemController> item) {
        if (!item) return;
        item->Init();
        itemIds_.emplace_back(item.get(), item->ItemClickedEvent.Subscribe([this](IDiscoveriesItemController& tile) { OnItemClicked(tile); }));
        items_.push_back(std::move(item));
    }

    // Takes a waiting reward once: a locked or collected tile does nothing. The discoveries
    // service pays it when the backend has taken the collection.
    virtual void OnItemClicked(IDiscoveriesItemController& tile) {
        const std::string designId = tile.ItemId();
        const auto* info = s_.Data->GetInfo(designId);
        if (info == nullptr || info->RewardCollected || s_.Bus == nullptr) return;
        // The reward and the position are read before the first signal, so whatever its listeners
        // change can't affect where the flight starts or what it shows.
        const std::string rewardId = s_.Data->GetRewardId(designId);
        const engine::Vector3 position = tile.ItemView().Object().Position();
        s_.Bus->Fire(::Signals::Discoveries::DiscoveryRewardCollectedSignal{designId});
        ::Signals::FlyItems::UIFlyItemSignal fly;
        fly.RewardId = rewardId;
        fly.WorldPosition = position;
        fly.CollectingSignNeeded = true;
        s_.Bus->Fire(fly);
        tile.UpdateData();
        // Tells the owner about the collection. For a panel in a category this leads to
        // ApplyScrollRule(), which moves on to the first panel that still has a gift.
        PanelChangedEvent.Raise(*this);
    }

    // Places the tiles in rows of six under the title.
    void PlaceTiles() {
        // The pitch of the columns: six of them run from -275 to 275, centred in the 650 wide
        // panel. Tile 7 has column 1 and row 1, so it lands at (-165, -112).
        const float cell = 110.0f;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const int column = static_cast<int>(i % 6);
            const int row = static_cast<int>(i / 6);
            SetLocal(items_[i]->ItemView().Object(), {-275.0f + column * cell, -row * 112.0f});
        }
        // Rounds up to whole rows, and an empty panel keeps the height of one. Seven tiles give (7
        // + 5) / 6 = 2 rows and a height of 46 + 224 = 270. The category stacks its panels by this
        // height, so it must be set before the layout.
        const int rows = items_.empty() ? 1 : static_cast<int>((items_.size() + 5) / 6);
        view_._height = 46.0f + rows * 112.0f;
        view_.Object().EnsureRectTransform().SetSize({650.0f, view_._height});
        PlaceCommonPanelParts(view_);
    }

    std::string sequenceId_;
    DiscoveriesCommonPanelView& view_;
    DiscoveriesUIFactories& factories_;
    DiscoveriesPieceServices s_;
    std::vector<std::unique_ptr<IDiscoveriesItemController>> items_;
    std::vector<std::pair<IDiscoveriesItemController*, engine::Event<IDiscoveriesItemController&>::Id>> itemIds_;
};

// The panel of one ordinary chain with a tile for each of its items. CreateContent() builds the
// tiles once; UpdatePanel() fills in the texts and states and can be repeated.
class CommonPanelController : public PanelControllerBase {
public:
    using PanelControllerBase::PanelControllerBase;

    void CreateContent() override {
        const auto* chain = s_.Data->GetSequenceInfo(sequenceId_);
        if (chain == nullptr || view_._itemsContainer == nullptr) return;
        const int length = static_cast<int>(chain->ItemIds.size());
        for (int i = 0; i < length; ++i) {
            const std::string& id = chain->ItemIds[i];
            // The type is asked per item, so a chain may mix kinds of tiles although its first
            // item chose the category.
            const auto type = s_.Data->GetType(id).value_or(ItemType::Default);
            AddItem(factories_.CreateItem(id, type, *view_._itemsContainer, i, length));
        }
        PlaceTiles();
    }

    void UpdatePanel() override {
        if (const auto* chain = s_.Data->GetSequenceInfo(sequenceId_); chain != nullptr && view_._title != nullptr)
            view_._title->SetText(s_.Translate(chain->Name));
        PanelControllerBase::UpdatePanel();
    }
};

// The parts of one character chain, without the character.
class ProgressionPanelController final : public PanelControllerBase {
public:
    using PanelControllerBase::PanelControllerBase;

    void CreateContent() override {
        const auto* chain = s_.Data->GetSequenceInfo(sequenceId_);
        if (chain == nullptr || view_._itemsContainer == nullptr) return;
        const int length = static_cast<int>(chain->ItemIds.size());
        // Stops before the last item, which is the character with its own tile in the strip. The
        // full length is still passed on, because the arrow rule for parts counts the character:
        // for a length of 4 the tiles are 0 to 2 and the arrow after tile 2 is left out.
        for (int i = 0; i + 1 < length; ++i)
            AddItem(factories_.CreateItem(chain->ItemIds[i], ItemType::Progression, *view_._itemsContainer, i, length));
        PlaceTiles();
    }
    void UpdatePanel() override {
        if (view_._title != nullptr) view_._title->SetText(s_.Translate("TXT_DISCOVERIES_PARTS"));
        PanelControllerBase::UpdatePanel();
    }
};

// One panel for the characters together: a strip of their tiles, a card for the selected one, and
// per character a nested panel with its parts. Select() keeps these three in step, so changes of
// the selection should go through it.
class CharacterPanelController final : public PanelControllerBase {
public:
    using PanelControllerBase::PanelControllerBase;

    void CreateContent() override {
        if (view_._itemsContainer == nullptr) return;
        for (const std::string& chainId : Split(sequenceId_, ',')) {
            const auto* chain = s_.Data->GetSequenceInfo(chainId);
            if (chain == nullptr || chain->ItemIds.empty()) continue;
            // The last item of a chain is the character; the ones before it are its parts.
            auto tile = factories_.CreateItem(chain->ItemIds.back(), ItemType::Character, *view_._itemsContainer, 0, 1);
            if (!tile) continue;
            // Noted before the move, while the tile can still be reached through the local
            // pointer. The map's key stays the same, since the panel takes over the same object.
            chainOf_[tile.get()] = chainId;
            AddItem(std::move(tile));
        }
        for (std::size_t i = 0; i < items_.size(); ++i)
            SetLocal(items_[i]->ItemView().Object(), {-60.0f * (static_cast<float>(items_.size()) - 1.0f) + 120.0f * i, 0.0f});
        for (const auto& item : items_) {
            const std::string character = item->ItemId();
            // A character that is collected together with its parts needs no strip, so none is
            // built. Since a strip is left out just in that case, HasNotification() doesn't miss a
            // waiting part.
            if (!Locked(character) && PartsCollected(chainOf_[item.get()])) continue;
            if (view_._progressionContainer == nullptr) continue;
            auto panel = factories_.CreatePanel(chainOf_[item.get()], ItemType::Progression, *view_._progressionContainer);
            if (!panel) continue;
            panel->CreateContent();
            // A gift taken in the nested panel may change what the card should show, so its
            // character is selected again, and the event is passed on under this panel's name for
            // the category's scroll rule. The character is captured by value because the loop
            // variable ends before the click.
            const auto id = panel->PanelChangedEvent.Subscribe([this, character](IDiscoveriesPanelController&) {
                Select(character);
                PanelChangedEvent.Raise(*this);
            });
            panel->Hide();
            progression_.push_back({character, std::move(panel), id});
        }
    }

    void UpdatePanel() override {
        PanelControllerBase::UpdatePanel();
        for (auto& entry : progression_) entry.panel->UpdatePanel();
        // The first update selects the first character; later ones keep the player's choice.
        // Select() then rewrites the card, so a collection made in the meantime shows up there
        // too.
        if (selected_.empty() && !items_.empty()) selected_ = items_.front()->ItemId();
        Select(selected_);
    }

    // The nested panels go first: their objects lie inside this panel's object, which the base
    // call destroys.
    void Dispose() override {
        for (auto& entry : progression_) {
            entry.panel->PanelChangedEvent.Unsubscribe(entry.id);
            entry.panel->Dispose();
        }
        progression_.clear();
        PanelControllerBase::Dispose();
    }

    // Not a plain query: when a part is found, its character is selected, because the part's strip
    // would be hidden otherwise. This is why the parts are searched before the characters.
    bool HasRequestedItem(const std::string& id) override {
        for (auto& entry : progression_) {
            if (entry.panel->HasRequestedItem(id)) {
                Select(entry.character);
                return true;
            }
        }
        return PanelControllerBase::HasRequestedItem(id);
    }

    bool HasNotification() const override {
        for (const auto& entry : progression_)
            if (entry.panel->HasNotification()) return true;
        return PanelControllerBase::HasNotification();
    }

    void CollectItems(std::vector<IDiscoveriesItemController*>& out) const override {
        PanelControllerBase::CollectItems(out);
        for (const auto& entry : progression_) entry.panel->CollectItems(out);
    }

    const std::string& Selected() const { return selected_; }

protected:
    void OnItemClicked(IDiscoveriesItemController& tile) override {
        // Copied before the base call, whose signals and events run foreign code, so the selection
        // afterwards doesn't depend on the tile.
        const std::string id = tile.ItemId();
        PanelControllerBase::OnItemClicked(tile);
        Select(id);
    }

private:
    // The parts strip of one character. The id is the subscription to its panel, which Dispose()
    // removes before the panel goes.
    struct Progression {
        std::string character;
        std::unique_ptr<IDiscoveriesPanelController> panel;
        engine::Event<IDiscoveriesPanelController&>::Id id = 0;
    };

    const ::ConfigsData::ItemTypesData* ChainOfCharacter(const std::string& character) const {
        for (const auto& [tile, chainId] : chainOf_)
            if (tile->ItemId() == character) return s_.Data->GetSequenceInfo(chainId);
        return nullptr;
    }

    // A waiting gift still counts as locked: the card reveals the character after its reward is
    // collected, not when it gets its record.
    bool Locked(const std::string& character) const {
        const auto* info = s_.Data->GetInfo(character);
        return info == nullptr || !info->RewardCollected;
    }

    // Leaves out the last item, the character. A chain that holds just the character has no parts
    // to miss and gives true; an unknown or empty chain gives false.
    bool PartsCollected(const std::string& chainId) const {
        const auto* chain = s_.Data->GetSequenceInfo(chainId);
        if (chain == nullptr || chain->ItemIds.empty()) return false;
        for (std::size_t i = 0; i + 1 < chain->ItemIds.size(); ++i) {
            const auto* info = s_.Data->GetInfo(chain->ItemIds[i]);
            if (info == nullptr || !info->RewardCollected) return false;
        }
        return true;
    }

    // A record is enough here, whether or not its reward was collected; PartsCollected() asks for
    // the collection.
    bool AnyPartRecorded(const ::ConfigsData::ItemTypesData& chain) const {
        for (std::size_t i = 0; i + 1 < chain.ItemIds.size(); ++i)
            if (s_.Data->GetInfo(chain.ItemIds[i]) != nullptr) return true;
        return false;
    }

    // Brings the strip, the card and the parts in line with one character. It reads the records
    // anew, so calling it with the character already selected is how the card is refreshed. An id
    // without a tile clears the marks and gets no parts strip.
    void Select(const std::string& character) {
        selected_ = character;
        for (auto& item : items_) {
            // The mark is taken off each tile before the matching one gets it, so two characters
            // can't stay marked.
            item->UnSelectItem();
            if (item->ItemId() == character) {
                item->UpdateData();
                item->SelectItem();
            }
        }
        const auto* chain = ChainOfCharacter(character);
        const bool locked = Locked(character);
        // The parts and the description take turns: what shows one hides the other. With one of
        // three parts recorded the strip appears; once the parts and the character are collected
        // it gives way to the description.
        const bool needed =
            chain != nullptr && ProgressionNeeded(AnyPartRecorded(*chain), PartsCollected(chain->Id), locked);
        SetActive(view_._description != nullptr ? &view_._description->Object() : nullptr, !needed);
        if (view_._photo != nullptr) SetActive(&view_._photo->Object(), !locked);
        SetActive(view_._locked, locked);
        const auto data = s_.Data->GetFieldInfo(character);
        if (view_._cardTitle != nullptr)
            view_._cardTitle->SetText(locked || data == nullptr ? s_.Translate(DiscoveriesWindowDataProvider::GetUnknownKey())
                                                                : s_.Translate(data->Name));
        if (view_._description != nullptr) {
            std::string text = s_.Translate(DiscoveriesWindowDataProvider::GetContinuePlayingKey());
            // A collected character without a description of its own is described by its name; a
            // locked one keeps the text that invites the player to go on.
            if (!locked && data != nullptr) text = s_.Translate(data->Description.empty() ? data->Name : data->Description);
            view_._description->SetText(text);
        }
        for (auto& entry : progression_) {
            if (entry.character == character && needed)
                entry.panel->Show();
            else
                entry.panel->Hide();
        }
        if (!locked && view_._photo != nullptr && !view_._photo->spriteAsset) photoWanted_ = character;
    }

public:
    // The photo of the selected, collected character, when one still has to be loaded.
    std::string TakePhotoRequest() { return std::exchange(photoWanted_, {}); }

private:
    // Tile to chain id. It is needed because the panel's own sequence id joins several chains.
    std::map<IDiscoveriesItemController*, std::string> chainOf_;
    std::vector<Progression> progression_;
    std::string selected_;
    std::string photoWanted_;
};

}  // namespace

// ---- category ----

const char* TabTypeName(ItemType type) {
    switch (type) {
        case ItemType::Building: return "building";
        case ItemType::Chest: return "chest";
        case ItemType::Character: return "character";
        case ItemType::Obstacle: return "obstacle";
        case ItemType::Quest: return "quest";
        case ItemType::Collectable: return "collectable";
        case ItemType::Progression: return "progression";
        case ItemType::Default: break;
    }
    return "default";
}

// Just stores its arguments: the panels and subscriptions come with Initialize(). The views, the
// tab and the factories are held by reference and must outlive the category.
DiscoveriesCategoryController::DiscoveriesCategoryController(ItemType category, std::vector<std::string> sequences,
                                                             DiscoveriesCategoryView& view, DiscoveriesTabView& tab,
                                                             DiscoveriesUIFactories& factories, DiscoveriesPieceServices services)
    : category_(category), sequences_(std::move(sequences)), view_(view), tab_(tab), factories_(factories), s_(services) {}

// The glide's callback holds this object's address, so the tween has to stop before the object
// goes, even when Dispose() wasn't called.
DiscoveriesCategoryController::~DiscoveriesCategoryController() { glide_.Kill(); }

void DiscoveriesCategoryController::SetupView(engine::ViewObject& viewParent, engine::ViewObject& tabParent) {
    // Each tab is named after its type ("Tab_building"), so a finger can tell them apart.
    tab_.Object().SetName(std::string("Tab_") + TabTypeName(category_));
    // Passes false and then sets the scale to 1, so that neither the tab nor the view carries over
    // a scale from the place where it was made. The tab comes inactive from CreateTab() and
    // appears here.
    tab_.Object().SetParent(&tabParent, false);
    tab_.Object().SetLocalScale({1.0f, 1.0f, 1.0f});
    SetActive(&tab_.Object(), true);
    view_.Object().SetParent(&viewParent, false);
    view_.Object().SetLocalScale({1.0f, 1.0f, 1.0f});
    SetLocal(view_.Object(), {});
}

// Creates the panels with their content, then connects the events, then lays the column out for
// the first time. Call it once: another call would add the panels a second time. Without a
// container nothing is connected, not even the tab.
void DiscoveriesCategoryController::Initialize() {
    if (view_._panelsContainer == nullptr) return;
    for (const std::string& sequence : sequences_) {
        auto panel = factories_.CreatePanel(sequence, category_, *view_._panelsContainer);
        if (!panel) continue;
        panel->CreateContent();
        panels_.push_back(std::move(panel));
    }
    tabId_ = tab_.OnTabClickedEvent.Subscribe([this] {
        // Raised first, so that the listener can show this category before the scroll is judged;
        // both branches scroll just when shown_ is set by then.
        CategoryChangeEvent.Raise(*this);
        if (s_.Tasks != nullptr) {
            s_.Tasks->Spawn(ScrollAfterTabClick());
        } else if (shown_) {
            ApplyScrollRule();
        }
    });
    // Subscribed after the panels are complete; the plain pointers in panelIds_ stay valid until
    // Dispose() clears panels_.
    for (auto& panel : panels_)
        panelIds_.emplace_back(panel.get(), panel->PanelChangedEvent.Subscribe([this](IDiscoveriesPanelController&) { ApplyScrollRule(); }));
    up_.Connect(view_._upButton, [this] { ScrollBy(-1); });
    down_.Connect(view_._downButton, [this] { ScrollBy(1); });
    if (tab_._label != nullptr) tab_._label->SetText(s_.Translate(std::string(::Models::Extensions::ItemExtensions::GetLocalizationKey(category_))));
    Layout();
}

// The panels take over the current records first; the layout follows, so it works with what they
// have become.
void DiscoveriesCategoryController::UpdateCategory() {
    for (auto& panel : panels_) panel->UpdatePanel();
    Layout();
}

void DiscoveriesCategoryController::Show() {
    shown_ = true;
    SetActive(&view_.Object(), true);
    tab_.SetShown(true);
    Layout();
}

// The glide is stopped before the offsets are reset, as its next step would write scroll_ again.
// Resetting them makes the category open at its top the next time.
void DiscoveriesCategoryController::Hide() {
    shown_ = false;
    glide_.Kill();
    scroll_ = 0.0f;
    target_ = 0.0f;
    SetActive(&view_.Object(), false);
    tab_.SetShown(false);
}

// The distance from the top of panel startIndex to the top of panel endIndex, each panel counting
// with the spacing below it. For heights 158 and 270 and a spacing of 10, (0, 1) gives 168 and (0,
// 2) gives 448. Indices past the end are ignored.
engine::Vector2 DiscoveriesCategoryController::CalculateSnapPosition(std::size_t startIndex, std::size_t endIndex) const {
    float y = 0.0f;
    for (std::size_t i = startIndex; i < endIndex && i < panels_.size(); ++i) y += panels_[i]->PanelView()._height + view_._spacing;
    return {0.0f, y};
}

// Scrolls so that the given offset comes to the top of the area, as far as the column allows.
// Three panels of 400 with a spacing of 10 are 1220 high; in an area of 900 the limit is 320, so a
// wish for 820 ends at 320. A column shorter than the area stays at 0.
void DiscoveriesCategoryController::SnapTo(engine::Vector2 position) {
    // No further than the last panel reaching the bottom of the area.
    const float total = CalculateSnapPosition(0, panels_.size()).y - view_._spacing;
    const float limit = std::max(0.0f, total - view_._areaHeight);
    // A glide still under way ends where it was going before the next one starts from there.
    glide_.Kill(true);
    target_ = std::clamp(position.y, 0.0f, limit);
    // Without a tween manager, or with nothing to move, the offset is set at once.
    if (s_.Tweens == nullptr || target_ == scroll_) {
        scroll_ = target_;
        Layout();
        return;
    }
    // target_ already holds the end of the way while scroll_ follows step by step; Layout() runs
    // at each step to move the column and to switch panels at the edges.
    glide_ = s_.Tweens->To(scroll_, target_, SnapDuration, [this](float offset) {
        scroll_ = offset;
        Layout();
    });
}

engine::Task<void> DiscoveriesCategoryController::ScrollAfterTabClick() {
    // The window shows this category first; the scroll follows a moment later.
    try {
        auto wait = engine::Delay(TabScrollDelay, s_.Token, true);
        co_await wait;
    } catch (const engine::OperationCanceledError&) {
        // A cancelled wait ends here before a member is touched, because the category may be gone
        // by then.
        co_return;
    }
    // Another tab may have been chosen during the wait; a hidden category must keep the offset of
    // 0 that Hide() gave it.
    if (shown_) ApplyScrollRule();
}

// Goes to the first panel with a gift to take. When none has one, the column stays where it is
// instead of returning to the top.
void DiscoveriesCategoryController::ApplyScrollRule() {
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (panels_[i]->HasNotification()) {
            SnapTo(CalculateSnapPosition(0, i));
            return;
        }
    }
}

// Counts from target_ and not from scroll_, so quick taps during a glide add up. With panels of
// 400 and a spacing of 10, an offset of 410 makes panel 1 the top one, and one step down asks for
// 820, which SnapTo() may shorten. The half unit absorbs rounding in the offset.
void DiscoveriesCategoryController::ScrollBy(int panels) {
    // The panel now on top, moved by whole panels.
    std::size_t top = 0;
    while (top < panels_.size() && CalculateSnapPosition(0, top + 1).y <= target_ + 0.5f) ++top;
    // Worked out in signed numbers: a step up from the first panel gives -1, which is clamped to
    // 0, where an unsigned index would wrap around to a huge value.
    const long next = std::clamp<long>(static_cast<long>(top) + panels, 0, static_cast<long>(panels_.size()));
    SnapTo(CalculateSnapPosition(0, static_cast<std::size_t>(next)));
}

// Stacks the panels from the top of the area down and shows just those that lie wholly inside it,
// with half a unit to spare for rounding. A panel must therefore not be taller than the area; the
// character panel's 880 fits into the 900 of the category template.
void DiscoveriesCategoryController::Layout() {
    const float half = view_._areaHeight / 2.0f;
    float top = half;  // in the column, before the scroll
    bool above = false;
    bool below = false;
    for (auto& panel : panels_) {
        auto& object = panel->PanelView().Object();
        const float height = panel->PanelView()._height;
        SetLocal(object, {0.0f, top - height / 2.0f});
        // Where the panel's top edge appears after the scroll. In an area of 900 with three panels
        // of 400 and a spacing of 10, the tops are 450, 40 and -370: unscrolled, the third reaches
        // down to -770 and is hidden. With a scroll of 320 the third ends at -450 and shows, while
        // the first starts at 770 and is hidden.
        const float shownTop = top + scroll_;
        const bool over = shownTop > half + 0.5f;
        const bool under = shownTop - height < -half - 0.5f;
        above = above || over;
        below = below || under;
        SetActive(&object, !over && !under);
        // Hidden panels keep their place in the column, so the offsets agree with
        // CalculateSnapPosition().
        top -= height + view_._spacing;
    }
    // The column moves up by the scroll.
    if (view_._panelsContainer != nullptr) SetLocal(*view_._panelsContainer, {0.0f, scroll_});
    // A scroll button is there just while a panel is hidden on its side, so it also tells the
    // player that there is more to see.
    if (view_._upButton != nullptr) SetActive(&view_._upButton->Object(), above);
    if (view_._downButton != nullptr) SetActive(&view_._downButton->Object(), below);
}

// Cuts the links to the tab, the buttons and the panels before the panels are destroyed, so no
// late event reaches a half-dismantled category. The tab and the category's own view are not
// destroyed here. The ids are cleared, so a second call finds nothing left to do.
void DiscoveriesCategoryController::Dispose() {
    glide_.Kill();
    if (tabId_ != 0) tab_.OnTabClickedEvent.Unsubscribe(tabId_);
    tabId_ = 0;
    up_.Disconnect();
    down_.Disconnect();
    for (auto& [panel, id] : panelIds_) panel->PanelChangedEvent.Unsubscribe(id);
    panelIds_.clear();
    for (auto& panel : panels_) panel->Dispose();
    panels_.clear();
}

// ---- factories ----

std::string DiscoveriesUIFactories::TemplateKey(const std::string& className) {
    return "Assets/Prefabs/Windows/DiscoveriesWindow/" + className + ".prefab";
}

template <typename T>
T* DiscoveriesUIFactories::Load(const std::string& className, engine::ViewObject& parent) const {
    // The instance is already a child of the parent when the checks below run. A missing template
    // or view component throws instead of giving null, so the Create methods can use the result
    // without a check.
    engine::ViewObject* object = templates_.Instantiate(TemplateKey(className), parent);
    if (object == nullptr) throw std::runtime_error("the discoveries template " + className + " is missing");
    T* view = object->GetComponent<T>();
    if (view == nullptr) throw std::runtime_error("the discoveries template " + className + " has no view");
    // Pieces are made while the window is in use, so the dispatchers of their buttons get the
    // click bus here, by hand.
    for (auto* dispatcher : object->GetComponentsInChildren<UI::ClickSignalDispatcher>(true)) dispatcher->Construct(s_.ClickBus);
    return view;
}

DiscoveriesTabView* DiscoveriesUIFactories::CreateTab(engine::ViewObject& parent) const {
    auto* tab = Load<DiscoveriesTabView>("DiscoveriesTabView", parent);
    // Stays hidden until SetupView() has named it and put it into the tab bar.
    tab->Object().SetActive(false);
    return tab;
}

// Gives a category without panels; the caller still has to call SetupView() and Initialize(). The
// category keeps a reference to this factory, so the factory must outlive it.
std::unique_ptr<DiscoveriesCategoryController> DiscoveriesUIFactories::CreateCategory(ItemType category, std::vector<std::string> sequences,
                                                                                    DiscoveriesTabView& tab, engine::ViewObject& parent) {
    auto* view = Load<DiscoveriesCategoryView>("DiscoveriesCategoryView", parent);
    return std::make_unique<DiscoveriesCategoryController>(category, std::move(sequences), *view, tab, *this, s_);
}

// Chooses the template and the controller by type; types other than Progression and Character
// share the common panel. The tiles are not made yet: the caller calls CreateContent() next, as
// Initialize() and CharacterPanelController do.
std::unique_ptr<IDiscoveriesPanelController> DiscoveriesUIFactories::CreatePanel(const std::string& sequenceId, ItemType type,
                                                                                 engine::ViewObject& parent) {
    if (type == ItemType::Progression) {
        auto* view = Load<DiscoveriesCommonPanelView>("DiscoveriesProgressionPanelView", parent);
        return std::make_unique<ProgressionPanelController>(sequenceId, *view, *this, s_);
    }
    if (type == ItemType::Character) {
        auto* view = Load<DiscoveriesCommonPanelView>("DiscoveriesCharacterPanelView", parent);
        return std::make_unique<CharacterPanelController>(sequenceId, *view, *this, s_);
    }
    auto* view = Load<DiscoveriesCommonPanelView>("DiscoveriesCommonPanelView", parent);
    return std::make_unique<CommonPanelController>(sequenceId, *view, *this, s_);
}

// The position and length in the chain serve the progress arrow and, for obstacles, the craft
// icon. The character tile ignores both and gets the ids of its chain instead, for its badge.
// Buildings, chests and quests fall to the common tile.
std::unique_ptr<IDiscoveriesItemController> DiscoveriesUIFactories::CreateItem(const std::string& id, ItemType type,
                                                                               engine::ViewObject& parent, int indexInChain,
                                                                               int chainLength) {
    switch (type) {
        case ItemType::Character: {
            auto* view = Load<DiscoveriesItemView>("DiscoveriesCharacterItemView", parent);
            std::vector<std::string> chain;
            if (const auto* info = s_.Data->GetSequenceInfo(s_.Data->GetSequenceId(id))) chain = info->ItemIds;
            return std::make_unique<CharacterItemController>(id, *view, s_, std::move(chain));
        }
        case ItemType::Obstacle: {
            auto* view = Load<DiscoveriesItemView>("DiscoveriesObstacleItemView", parent);
            return std::make_unique<ObstacleItemController>(id, *view, s_, indexInChain, chainLength);
        }
        case ItemType::Collectable: {
            auto* view = Load<DiscoveriesItemView>("DiscoveriesCollectableItemView", parent);
            return std::make_unique<CollectableItemController>(id, *view, s_, indexInChain, chainLength);
        }
        case ItemType::Progression: {
            auto* view = Load<DiscoveriesItemView>("DiscoveriesProgressionItemView", parent);
            return std::make_unique<ProgressionItemController>(id, *view, s_, indexInChain, chainLength);
        }
        default: {
            auto* view = Load<DiscoveriesItemView>("DiscoveriesCommonItemView", parent);
            return std::make_unique<CommonItemController>(id, *view, s_, indexInChain, chainLength);
        }
    }
}

// Hands a request over once: taking it empties it, so the next call gives an empty string until a
// selection asks for a photo again. Panels of other kinds give an empty string as well, so the
// caller needn't know the panel's type.
std::string CharacterPhotoRequest(IDiscoveriesPanelController& panel) {
    auto* character = dynamic_cast<CharacterPanelController*>(&panel);
    return character != nullptr ? character->TakePhotoRequest() : std::string{};
}

// Empty for other kinds of panels, and for a character panel before its first UpdatePanel() or
// without characters.
std::string SelectedCharacter(const IDiscoveriesPanelController& panel) {
    const auto* character = dynamic_cast<const CharacterPanelController*>(&panel);
    return character != nullptr ? character->Selected() : std::string{};
}

// ---- templates ----

namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;

const Color kPanelRow{0.93f, 0.86f, 0.74f, 1.0f};
const Color kTitleText{0.36f, 0.24f, 0.14f, 1.0f};
const Color kDark{0.25f, 0.22f, 0.20f, 1.0f};
const Color kBadge{0.88f, 0.22f, 0.20f, 1.0f};
const Color kTabOn{0.98f, 0.78f, 0.30f, 1.0f};
const Color kTabOff{0.72f, 0.60f, 0.44f, 1.0f};
const Color kLock{0.50f, 0.48f, 0.47f, 1.0f};
const Color kSelected{0.30f, 0.62f, 0.90f, 1.0f};

// A padlock drawn from two rectangles: the body and its shackle.
ViewObject& Padlock(ViewObject& parent, float scale) {
    ViewObject& lock = Child(parent, "Locked", {0.0f, 0.0f}, {40.0f * scale, 44.0f * scale});
    ViewObject& shackle = Child(lock, "Shackle", {0.0f, 10.0f * scale}, {26.0f * scale, 26.0f * scale});
    Panel(shackle, kLock);
    ViewObject& hole = Child(shackle, "Hole", {0.0f, -3.0f * scale}, {14.0f * scale, 16.0f * scale});
    // Painted in the colour of a locked tile's background, so the shackle looks open although it
    // is a filled rectangle.
    Panel(hole, kTileLocked);
    ViewObject& body = Child(lock, "Body", {0.0f, -8.0f * scale}, {40.0f * scale, 28.0f * scale});
    Panel(body, kLock);
    return lock;
}

// Builds the parts shared by the tile templates and hands back the view, so that a caller can add
// its own. Parts that aren't made here keep the view's default, which is why the controllers check
// optional ones before use.
DiscoveriesItemView& BuildTile(ViewObject& root, bool withCaption) {
    root.EnsureRectTransform().SetSize({96.0f, 108.0f});
    ViewObject& tile = Child(root, "Tile", {0.0f, 6.0f}, {92.0f, 92.0f});
    auto& background = Panel(tile, kTileLocked);
    auto& button = tile.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(button);
    ViewObject& iconObject = Child(tile, "Icon", {0.0f, 4.0f}, {70.0f, 70.0f});
    // Starts transparent, so nothing shows until SetIcon() brings a sprite; the gift icon below
    // does the same.
    auto& icon = Panel(iconObject, Color{1.0f, 1.0f, 1.0f, 0.0f});
    ViewObject& locked = Padlock(tile, 1.0f);
    ViewObject& gift = Child(tile, "Gift", {}, {92.0f, 92.0f});
    ViewObject& giftIconObject = Child(gift, "GiftIcon", {0.0f, 10.0f}, {56.0f, 56.0f});
    auto& giftIcon = Panel(giftIconObject, Color{1.0f, 1.0f, 1.0f, 0.0f});
    auto& giftAmount = Label(gift, "GiftAmount", {0.0f, -30.0f}, {88.0f, 30.0f}, "", false, 24.0f);
    giftAmount.color = kTitleText;
    // Lies in the gap to the next tile: with a pitch of 110 this tile ends at 46 and the next one
    // begins at 64. It hangs on the root and not on the tile, so it isn't part of the clickable
    // square.
    ViewObject& arrow = Child(root, "ProgressArrow", {57.0f, 6.0f}, {20.0f, 30.0f});
    auto& arrowText = Label(arrow, "Arrow", {}, {20.0f, 30.0f}, ">", false, 26.0f);
    arrowText.color = kTitleText;

    auto& view = root.AddComponent<DiscoveriesItemView>();
    view._background = &background;
    view._icon = &icon;
    view._locked = &locked;
    view._button = &button;
    view._gift = &gift;
    view._giftIcon = &giftIcon;
    view._giftAmount = &giftAmount;
    view._progressArrow = &arrow;
    if (withCaption) {
        auto& caption = Label(root, "Description", {0.0f, -48.0f}, {108.0f, 22.0f}, "", false, 17.0f);
        caption.color = kDark;
        view._description = &caption;
    }
    return view;
}

void BuildCommonItem(ViewObject& root) { BuildTile(root, true); }

void BuildObstacleItem(ViewObject& root) {
    auto& view = BuildTile(root, true);
    ViewObject& craft = Child(view._background->Object(), "CraftIcon", {32.0f, 38.0f}, {22.0f, 22.0f});
    Panel(craft, Color{0.55f, 0.42f, 0.30f, 1.0f});
    view._craftIcon = &craft;
}

// Built without a caption, so _description isn't assigned; the controller for parts doesn't write
// one either.
void BuildProgressionItem(ViewObject& root) { BuildTile(root, false); }

void BuildCharacterItem(ViewObject& root) {
    auto& view = BuildTile(root, true);
    ViewObject& selected = Child(root, "Selected", {0.0f, 6.0f}, {104.0f, 104.0f});
    Panel(selected, kSelected);
    selected.SetAsFirstSibling();  // a frame behind the tile
    view._selected = &selected;
    ViewObject& sign = Child(root, "NotificationSign", {38.0f, 44.0f}, {26.0f, 26.0f});
    Panel(sign, kBadge);
    Label(sign, "Mark", {}, {26.0f, 26.0f}, "!", false, 20.0f);
    view._notificationSign = &sign;
    // Characters stand side by side without leading to one another, so the arrow is off from the
    // start.
    if (view._progressArrow != nullptr) view._progressArrow->SetActive(false);
}

void BuildCommonPanel(ViewObject& root) {
    // The height of one tile row, 46 + 112 = 158, until PlaceTiles() sets the real one. The title
    // and the container are moved then too, so their positions below are provisional.
    root.EnsureRectTransform().SetSize({650.0f, 158.0f});
    Panel(root, kPanelRow);
    auto& view = root.AddComponent<DiscoveriesCommonPanelView>();
    auto& title = Label(root, "Title", {0.0f, 0.0f}, {600.0f, 36.0f}, "", false, 26.0f);
    title.color = kTitleText;
    view._title = &title;
    view._itemsContainer = &Child(root, "ItemsContainer", {}, {650.0f, 112.0f});
}

void BuildCharacterPanel(ViewObject& root) {
    // The character strip on top, the card below, the parts strip at the bottom.
    root.EnsureRectTransform().SetSize({650.0f, 880.0f});
    Panel(root, kPanelRow);
    auto& view = root.AddComponent<DiscoveriesCommonPanelView>();
    // Has to repeat the size set above, because the category stacks by _height. No PlaceTiles()
    // corrects it here, as the character panel places its tiles itself.
    view._height = 880.0f;
    view._itemsContainer = &Child(root, "ItemsContainer", {0.0f, 370.0f}, {650.0f, 112.0f});
    ViewObject& card = Child(root, "Card", {0.0f, 60.0f}, {600.0f, 460.0f});
    Panel(card, kTileCollected);
    auto& cardTitle = Label(card, "Title", {0.0f, 195.0f}, {560.0f, 44.0f}, "", false, 32.0f);
    cardTitle.color = kTitleText;
    view._cardTitle = &cardTitle;
    ViewObject& photoObject = Child(card, "Icon", {0.0f, 20.0f}, {260.0f, 260.0f});
    view._photo = &Panel(photoObject, Color{1.0f, 1.0f, 1.0f, 0.0f});
    // Covers the same square as the photo; Select() shows one of the two, depending on whether the
    // character is locked.
    ViewObject& lockedHolder = Child(card, "LockedHolder", {0.0f, 20.0f}, {260.0f, 260.0f});
    Panel(lockedHolder, kTileLocked);
    Padlock(lockedHolder, 2.5f);
    view._locked = &lockedHolder;
    auto& description = Label(card, "Description", {0.0f, -175.0f}, {560.0f, 90.0f}, "", false, 24.0f);
    description.color = kDark;
    view._description = &description;
    // The nested parts panels of the characters share this place, one on top of the other;
    // Select() shows at most the one of the selected character.
    view._progressionContainer = &Child(root, "PersonageProgressionContainer", {0.0f, -310.0f}, {650.0f, 200.0f});
}

// Shares the layout with the common panel, so PlaceTiles() works for both; just the background
// gets a darker shade to set the parts off from the panel around them.
void BuildProgressionPanel(ViewObject& root) {
    BuildCommonPanel(root);
    if (auto* image = root.GetComponent<engine::ui::Image>()) image->color = Color{0.88f, 0.80f, 0.66f, 1.0f};
}

void BuildTab(ViewObject& root) {
    root.EnsureRectTransform().SetSize({104.0f, 84.0f});
    ViewObject& inactive = Child(root, "Inactive", {0.0f, -4.0f}, {100.0f, 76.0f});
    Panel(inactive, kTabOff);
    ViewObject& active = Child(root, "Active", {0.0f, 0.0f}, {104.0f, 84.0f});
    Panel(active, kTabOn);
    auto& button = root.AddComponent<engine::ui::Button>();
    UI::ClickSignalDispatcher::WireTo(button);
    auto& inactiveIcon = Panel(Child(inactive, "InactiveIcon", {0.0f, 10.0f}, {46.0f, 46.0f}), Color{1.0f, 1.0f, 1.0f, 0.0f});
    auto& activeIcon = Panel(Child(active, "ActiveIcon", {0.0f, 12.0f}, {50.0f, 50.0f}), Color{1.0f, 1.0f, 1.0f, 0.0f});
    // A child of the root and not of either look, so a single label serves the active and the
    // inactive tab.
    auto& label = Label(root, "Label", {0.0f, -26.0f}, {100.0f, 26.0f}, "", false, 17.0f);
    label.color = kTitleText;
    ViewObject& sign = Child(root, "NotificationSign", {40.0f, 32.0f}, {26.0f, 26.0f});
    Panel(sign, kBadge);
    Label(sign, "Mark", {}, {26.0f, 26.0f}, "!", false, 20.0f);
    sign.SetActive(false);
    auto& view = root.AddComponent<DiscoveriesTabView>();
    view._button = &button;
    view._active = &active;
    view._inactive = &inactive;
    view._activeIcon = &activeIcon;
    view._inactiveIcon = &inactiveIcon;
    view._label = &label;
    view._notificationSign = &sign;
}

void BuildCategory(ViewObject& root) {
    root.EnsureRectTransform().SetSize({660.0f, 900.0f});
    auto& view = root.AddComponent<DiscoveriesCategoryView>();
    // Must match the height of the root set above: Layout() measures the visible area by this
    // value, not by the rectangle.
    view._areaHeight = 900.0f;
    view._panelsContainer = &Child(root, "PanelsContainer", {}, {660.0f, 900.0f});
    view._upButton = &ButtonChild(root, "ScrollUp", {300.0f, 430.0f}, {44.0f, 44.0f}, {}, "");
    Label(view._upButton->Object(), "Label", {}, {44.0f, 44.0f}, "^", false, 28.0f);
    view._downButton = &ButtonChild(root, "ScrollDown", {300.0f, -430.0f}, {44.0f, 44.0f}, {}, "");
    Label(view._downButton->Object(), "Label", {}, {44.0f, 44.0f}, "v", false, 26.0f);
    for (auto* button : {view._upButton, view._downButton})
        if (auto* image = button->Object().GetComponent<engine::ui::Image>()) image->color = kTabOn;
}

}  // namespace

// Uses the same TemplateKey() as Load(), so the names here must equal the class names that the
// Create methods pass; a difference shows up as an exception when the piece is first made.
// Collectables share the builder of the common tile, as just their controller differs.
void RegisterDiscoveriesPieceTemplates(engine::TemplateRegistry& templates) {
    const std::pair<const char*, engine::ViewTemplate::Builder> builders[] = {
        {"DiscoveriesTabView", BuildTab},
        {"DiscoveriesCategoryView", BuildCategory},
        {"DiscoveriesCommonPanelView", BuildCommonPanel},
        {"DiscoveriesProgressionPanelView", BuildProgressionPanel},
        {"DiscoveriesCharacterPanelView", BuildCharacterPanel},
        {"DiscoveriesCommonItemView", BuildCommonItem},
        {"DiscoveriesObstacleItemView", BuildObstacleItem},
        {"DiscoveriesCollectableItemView", BuildCommonItem},
        {"DiscoveriesProgressionItemView", BuildProgressionItem},
        {"DiscoveriesCharacterItemView", BuildCharacterItem},
    };
    for (const auto& [name, builder] : builders) {
        const std::string key = DiscoveriesUIFactories::TemplateKey(name);
        // A key that is already taken keeps its template, so the function can be called again and
        // a template registered earlier has priority.
        if (!templates.Contains(engine::TemplateRegistry::Normalize(key))) templates.Register(key, builder);
    }
}

}  // namespace UI::Windows::Discoveries
