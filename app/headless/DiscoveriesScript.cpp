/*
 * Lets a script operate the discoveries window and dumps the state of the discoveries as JSON.
 * AddDiscoveriesEffects installs one callback that switches tabs or clicks tiles in whichever
 * window is shown when it runs. DumpDiscoveries combines the profile's entries, the configured
 * items, the client's pending requests and the window's tiles. Only the profile is required;
 * without one of the others the rest is still written.
 */
#include "app/headless/DiscoveriesScript.hpp"

#include "backend/discoveries/DiscoveriesClientApi.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/windows/discoveries/DiscoveriesWindow.hpp"

#include <cctype>
#include <optional>

namespace App::Headless {
namespace {

using Models::Locations::ItemType;
using UI::Windows::Discoveries::DiscoveriesWindowPresenter;

// Ignores case, so "Chest" and "CHEST" both match; an unknown or empty name gives none. The cast
// to unsigned char is needed because tolower is undefined for negative char values.
std::optional<ItemType> TypeNamed(std::string name) {
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, ItemType> kTypes[] = {
        {"building", ItemType::Building}, {"chest", ItemType::Chest},     {"character", ItemType::Character},
        {"obstacle", ItemType::Obstacle}, {"quest", ItemType::Quest},     {"collectable", ItemType::Collectable},
        {"default", ItemType::Default},
    };
    for (const auto& [n, type] : kTypes)
        if (name == n) return type;
    return std::nullopt;
}

const char* TypeName(ItemType type) { return UI::Windows::Discoveries::TabTypeName(type); }

}  // namespace

void AddDiscoveriesEffects(ScriptRunner::Effects& effects) {
    effects.discovery = [](const std::string& verb, const std::string& argument) {
        // Looked up on each call, since the callback captures nothing and may outlast the window.
        // Without a window, or before it is ready, the verb fails with false, as an unknown verb
        // or category does.
        auto* window = DiscoveriesWindowPresenter::Shown();
        if (window == nullptr || !window->Ready()) return false;
        if (verb == "tab") {
            const auto type = TypeNamed(argument);
            return type.has_value() && window->ShowCategory(*type);
        }
        if (verb != "claim") return false;
        // Only an item that the window does not find at once starts the search. The first category
        // with a panel that has the item is shown; if none has it, the category stays and
        // ClickItem alone decides the result.
        if (window->FindItem(argument) == nullptr) {
            // The tile lives in another category: show the one that holds it.
            for (const auto& category : window->Categories()) {
                bool holds = false;
                for (const auto& panel : category->Panels()) holds = holds || panel->HasRequestedItem(argument);
                if (holds) {
                    window->ShowCategory(category->Category());
                    break;
                }
            }
        }
        return window->ClickItem(argument);
    };
}

nlohmann::ordered_json DumpDiscoveries(engine::di::Container& project, engine::SceneManager& scenes) {
    (void)scenes;
    auto profile = project.TryResolve<Models::UserProfileModel>();
    auto configs = project.TryResolve<ConfigsData::ConfigurationProvider>();
    // Gives a JSON null, not an empty object, so a missing profile can be told from one without
    // discoveries.
    if (!profile) return nullptr;
    const auto& book = profile->DiscoveriesModel;
    nlohmann::ordered_json out;
    nlohmann::ordered_json unlocked = nlohmann::ordered_json::array();
    nlohmann::ordered_json collected = nlohmann::ordered_json::array();
    nlohmann::ordered_json claimable = nlohmann::ordered_json::array();
    for (const auto& [type, entries] : book.GetData()) {
        (void)type;
        for (const auto& entry : entries) {
            // Each entry goes into `unlocked` and into exactly one of the other two lists: three
            // entries with one collected give 3, 1 and 2 ids.
            unlocked.push_back(entry->Id());
            (entry->RewardCollected ? collected : claimable).push_back(entry->Id());
        }
    }
    out["unlocked"] = std::move(unlocked);
    out["collected"] = std::move(collected);
    out["claimable"] = std::move(claimable);
    nlohmann::ordered_json items = nlohmann::ordered_json::object();
    if (configs)
        if (auto chains = configs->GetConfiguration<ConfigsData::ItemTypesConfig>())
            for (const auto& chain : chains->ItemTypes)
                for (const auto& id : chain.ItemIds) {
                    // Runs over the configured ids, so locked items appear too: they have no info
                    // and get false three times. `collected` and `claimable` are never both true.
                    // An id listed in two chains is written once, since the second write replaces
                    // the first with the same values.
                    const auto* info = book.GetInfo(id);
                    items[id] = {{"unlocked", info != nullptr},
                                 {"collected", info != nullptr && info->RewardCollected},
                                 {"claimable", info != nullptr && !info->RewardCollected}};
                }
    out["items"] = std::move(items);
    // Without the client the "pending" key is left out, which differs from the two empty lists of
    // a client with nothing waiting.
    if (auto client = project.TryResolve<ClientApi::DiscoveriesClientApi>()) {
        auto ids = [](const std::vector<ClientApi::DiscoveryRequest>& requests) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const auto& request : requests) list.push_back(request.Id);
            return list;
        };
        out["pending"] = {{"unlock", ids(client->PendingUnlocks())}, {"collect", ids(client->PendingCollections())}};
    }
    // The "window" key exists only while a window is shown. One that is not ready is dumped as
    // well, so check "ready" before relying on the rest.
    if (auto* window = DiscoveriesWindowPresenter::Shown()) {
        nlohmann::ordered_json shown;
        shown["ready"] = window->Ready();
        nlohmann::ordered_json tabs = nlohmann::ordered_json::array();
        for (const auto& category : window->Categories()) {
            // A tab without a notification sign is reported as having no badge.
            const auto* sign = category->Tab()._notificationSign;
            tabs.push_back({{"type", TypeName(category->Category())},
                            {"shown", category->Shown()},
                            {"badge", sign != nullptr && sign->ActiveSelf()}});
        }
        shown["tabs"] = std::move(tabs);
        if (auto* category = window->ShownCategory()) {
            shown["category"] = TypeName(category->Category());
            shown["scroll"] = category->ScrollOffset();
            shown["scrollTarget"] = category->ScrollTarget();
            nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
            std::vector<UI::Windows::Discoveries::IDiscoveriesItemController*> all;
            for (const auto& panel : category->Panels()) {
                // The same list is passed for every panel and read only after the loop, so this
                // counts on CollectItems adding to it.
                panel->CollectItems(all);
                const std::string selected = UI::Windows::Discoveries::SelectedCharacter(*panel);
                // The key is missing when no panel has a selection; if several have one, the last
                // panel wins.
                if (!selected.empty()) shown["selectedCharacter"] = selected;
            }
            for (auto* item : all) {
                auto& view = item->ItemView();
                // Tiles hidden by themselves or by a parent are left out, so this list can be
                // shorter than the category's items.
                if (!view.Object().ActiveInHierarchy()) continue;
                const char* state = "locked";
                // The later test wins: with both the gift and the icon active the state is
                // "collected", and with neither it stays "locked".
                if (view._gift != nullptr && view._gift->ActiveSelf()) state = "gift";
                if (view._icon != nullptr && view._icon->Object().ActiveSelf()) state = "collected";
                // `picture` tells whether the icon has a sprite, whether or not the icon is
                // active, so a "locked" tile can still report true.
                tiles.push_back({{"id", item->ItemId()}, {"state", state},
                                 {"picture", view._icon != nullptr && view._icon->spriteAsset != nullptr}});
            }
            shown["tiles"] = std::move(tiles);
        }
        out["window"] = std::move(shown);
    }
    return out;
}

}  // namespace App::Headless
