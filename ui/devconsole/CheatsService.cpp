/*
 * Registers a set of named actions with the developer console and carries them out against the
 * game's services. Initialize adds the actions, Dispose takes them away again, and in between the
 * console calls back into this object. Some actions call a service directly, others fire a signal
 * or reload the loading scene. Input such as a user id, an item id or a cell is read from console
 * variables when an action runs. The installer at the end builds the object from whatever the
 * scene container can supply, and outside development builds it is an empty function.
 */
#include "ui/devconsole/CheatsService.hpp"

#ifdef MERGE_DEVELOPMENT_BUILD

#include "app/scenes/SceneLoader.hpp"
#include "app/signals/Signals.hpp"
#include "backend/DeviceLoginId.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/economy/EnergyService.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/DevConsole.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/CellCoordinates.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "field/MapItems/SimpleItemModels.hpp"
#include "platform/ads/AdsService.hpp"

#include <random>

namespace Services::Cheats {

// Each string is both the label and the key of a console variable. Initialize and the actions must
// use the same constant, or an action would read a different variable from the one set up.
struct Variables {
    static constexpr const char* UserId = "User Id";
    static constexpr const char* ItemId = "Item id";
    static constexpr const char* CreateXPosition = "X grid coordinate";
    static constexpr const char* CreateYPosition = "Y grid coordinate";
};

class CheatsService final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    // Pointer parameters may be null and are checked where they are used; reference parameters are
    // required. With a null console, console_ refers to the private fallback_, so the reference is
    // valid in either case, while consolePtr_ keeps the fact that there was none.
    CheatsService(engine::DevConsole* console, Core::Scenes::SceneLoader& sceneLoader,
                  Services::Progression::IUserProgressionService* progression,
                  Services::Wallet::IWalletService* wallet, Services::Energy::IEnergyService* energy,
                  engine::IPreferences& preferences, engine::SignalBus& signalBus,
                  Game::Map::IFieldDataProvider* field, Models::IItemsCollectionDataModel* items,
                  Torvane::Ads::Service::IAdsService* ads, const ConfigsData::ConfigurationProvider* configs)
        : consolePtr_(console), console_(console ? *console : fallback_), sceneLoader_(sceneLoader), progression_(progression), wallet_(wallet), energy_(energy),
          preferences_(preferences), signalBus_(signalBus), field_(field), items_(items), ads_(ads), configs_(configs) {}

    // The placement the console's rewarded ad is shown on.
    static constexpr const char* TestAdPlacement = "test";

    void Initialize() override {
        if (!consolePtr_) return;  // no console window in this run
        // The results of these four calls are dropped: they are made for their effect on the
        // console, before an action asks for the same names.
        console_.TextVariable(Variables::UserId);
        console_.TextVariable(Variables::ItemId);
        console_.IntVariable(Variables::CreateXPosition);
        console_.IntVariable(Variables::CreateYPosition);
        using Models::CurrencyType;
        // The actions capture this, so they must not stay in the console after the object is gone;
        // Dispose sees to that. A service is checked when the action runs, not when it is added,
        // so the entry is listed even without the service and then does nothing.
        Add("Add experience: 100", [this] { if (progression_) progression_->IncreaseExperience(100); });
        Add("Add experience: 2500", [this] { if (progression_) progression_->IncreaseExperience(2500); });
        Add("Add energy: 20", [this] { if (energy_) energy_->AddEnergy(20); });
        Add("Use energy: 10", [this] { if (energy_) energy_->UseEnergy(10); });
        Add("Use energy: 100", [this] { if (energy_) energy_->UseEnergy(100); });
        Add("Add Soft Currency: 1000", [this] { if (wallet_) wallet_->AddCurrency(CurrencyType::Soft, 1000); });
        Add("Use Soft Currency: 50", [this] { if (wallet_) wallet_->UseCurrency(CurrencyType::Soft, 50); });
        Add("Add Hard Currency: 100", [this] { if (wallet_) wallet_->AddCurrency(CurrencyType::Hard, 100); });
        Add("Use hard currency: 10", [this] { if (wallet_) wallet_->UseCurrency(CurrencyType::Hard, 10); });
        Add("Add Location Currency: 10", [this] { if (wallet_) wallet_->AddCurrency(CurrencyType::Location, 10); });
        Add("Use Location Currency: 10", [this] { if (wallet_) wallet_->UseCurrency(CurrencyType::Location, 10); });
        Add("Login With User Id", [this] { LoginWithUserId(); });
        Add("Restart", [this] { Restart(); });
        Add("Init Test Dialog", [this] { InitTestDialog(); });
        // Goes through the signal bus rather than touching the field, so whether the item appears
        // is up to the signal's receivers. No check is made here for an empty id or an occupied
        // cell.
        Add("Create item", [this] {
            Signals::Map::SpawnSingleItemSignal spawn;
            spawn.ItemId = console_.TextVariable(Variables::ItemId);
            spawn.SpawnCoordinates = Game::Map::CellCoordinates::FromGridCoordinates(
                console_.IntVariable(Variables::CreateXPosition), console_.IntVariable(Variables::CreateYPosition));
            // Marks the request as coming from the console, so that receivers can tell it from
            // other spawns.
            spawn.Placement = Game::Map::SpawnItemPlacement::Cheats;
            signalBus_.Fire(spawn);
        });
        Add("Remove item", [this] { RemoveItem(); });
        Add("Reset User Data", [this] {
            // The login id goes too: the next start is a new player's.
            engine::log::Info("CheatsService: every preference deleted");
            // Deletion comes before the restart, so the loading scene starts from empty
            // preferences.
            preferences_.DeleteAll();
            Restart();
        });
        Add("Show Rewarded Ad", [this] {
            if (!ads_) {
                engine::log::Error("CheatsService: no ads service for a rewarded ad");
                return;
            }
            ads_->ShowRewarded(TestAdPlacement);
        });
        Add("Simulate App Focus Regain", [this] { signalBus_.Fire(Signals::SimulateFocusRegainSignal{}); });
    }

    // Safe to call more than once, because the list is emptied afterwards. If Initialize stopped
    // early for lack of a console, the list is empty and nothing is unregistered.
    void Dispose() override {
        for (const auto& name : registered_) console_.UnregisterAction(name);
        registered_.clear();
    }

private:
    // Every registration goes through here so that its name is remembered. An action registered
    // directly on the console would be missed by Dispose and keep a dangling this.
    void Add(const std::string& name, engine::DevConsole::Action action) {
        console_.RegisterAction(name, std::move(action));
        registered_.push_back(name);
    }

    // Turns the grid coordinates into a cell, the cell into a runtime id and the id into a model.
    // An empty cell is logged; missing services, or an id without a model, end the action
    // silently.
    void RemoveItem() {
        if (!field_ || !items_) return;
        const int x = console_.IntVariable(Variables::CreateXPosition);
        const int y = console_.IntVariable(Variables::CreateYPosition);
        const auto cell = Game::Map::CellCoordinates::FromGridCoordinates(x, y);
        const std::string id = field_->GetItemRuntimeIdAtCell(cell);
        if (id.empty()) {
            engine::log::Error("No item on ({}, {})", x, y);
            return;
        }
        const auto model = items_->GetItem(id);
        if (!model) return;
        // Characters and houses belong to the map's story: they stay.
        if (std::dynamic_pointer_cast<Game::Map::MapItems::CharacterItemModel>(model) ||
            std::dynamic_pointer_cast<Game::Map::MapItems::HouseItemModel>(model)) {
            return;
        }
        // The model announces its own destruction; neither the field nor the item collection is
        // changed directly here.
        model->SendItemDestroyed();
    }

    // One of the dialogs the design data has, drawn at random: an id it lacks would open nothing.
    void InitTestDialog() {
        // A missing provider and a missing dialogs configuration both lead to an empty list, and
        // so to the one error below.
        const auto dialogs = configs_ ? configs_->GetConfiguration<ConfigsData::DialogsConfig>() : nullptr;
        std::vector<std::string> ids;
        if (dialogs)
            for (const auto& dialog : dialogs->DialogsData)
                if (!dialog.Id.empty()) ids.push_back(dialog.Id);
        // Must come before the draw: with no ids, size() - 1 would wrap round to the largest
        // std::size_t and the index would be out of range.
        if (ids.empty()) {
            engine::log::Error("CheatsService: the design data has no dialog to test");
            return;
        }
        // Both bounds are inclusive, hence the - 1: three ids give an index of 0, 1 or 2.
        std::uniform_int_distribution<std::size_t> pick(0, ids.size() - 1);
        const std::string& id = ids[pick(random_)];
        engine::log::Info("CheatsService: test dialog {}", id);
        signalBus_.Fire(Signals::Dialogs::InitDialogSignal{id});
    }

    // Loads the loading scene again and clears nothing itself, so callers change the preferences
    // first.
    void Restart() { sceneLoader_.LoadScene(Core::Scenes::SceneLoader::GetSceneNameByType(Core::Scenes::SceneType::Loading)); }

    // An empty id is refused before anything is stored, so the current login stays as it was.
    void LoginWithUserId() {
        const std::string id = console_.TextVariable(Variables::UserId);
        if (id.empty()) {
            engine::log::Error("Try to login with null or empty User Id.");
            return;
        }
        // The id is the player's only credential: it is stored, never logged.
        engine::log::Info("CheatsService: logging in with another user id");
        // Stored ahead of the restart so that the new id is already in place when the loading
        // scene runs.
        preferences_.SetString(ClientApi::kUserIdPreference, id);
        Restart();
    }

    // Gives console_ something to refer to when no console was passed in; Initialize registers
    // nothing on it.
    engine::DevConsole fallback_;
    engine::DevConsole* consolePtr_;
    engine::DevConsole& console_;
    Core::Scenes::SceneLoader& sceneLoader_;
    Services::Progression::IUserProgressionService* progression_;
    Services::Wallet::IWalletService* wallet_;
    Services::Energy::IEnergyService* energy_;
    engine::IPreferences& preferences_;
    engine::SignalBus& signalBus_;
    Game::Map::IFieldDataProvider* field_;
    Models::IItemsCollectionDataModel* items_;
    Torvane::Ads::Service::IAdsService* ads_;
    const ConfigsData::ConfigurationProvider* configs_;
    std::vector<std::string> registered_;
    // Seeded once per object, so successive test dialogs continue one random sequence.
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace Services::Cheats

namespace Installers {

void InstallDeveloperConsole(engine::di::Container& sceneContainer) {
    using engine::di::Container;
    // Binding the interfaces as well as the class lets the container find the object as
    // IInitializable and IDisposable. It is created without being asked for, which matters because
    // nothing here resolves it.
    sceneContainer.BindInterfacesAndSelfTo<Services::Cheats::CheatsService>()
        .FromFactory([](Container& c) {
            // TryResolve marks what the scene may lack and ends up as a null pointer; Resolve
            // marks the scene loader, preferences and signal bus, which the service cannot work
            // without.
            auto console = c.TryResolve<engine::DevConsole>();
            return std::make_shared<Services::Cheats::CheatsService>(
                console.get(), *c.Resolve<Core::Scenes::SceneLoader>(),
                c.TryResolve<Services::Progression::IUserProgressionService>().get(),
                c.TryResolve<Services::Wallet::IWalletService>().get(),
                c.TryResolve<Services::Energy::IEnergyService>().get(), *c.Resolve<engine::IPreferences>(),
                *c.Resolve<engine::SignalBus>(), c.TryResolve<Game::Map::IFieldDataProvider>().get(),
                c.TryResolve<Models::IItemsCollectionDataModel>().get(),
                c.TryResolve<Torvane::Ads::Service::IAdsService>().get(),
                c.TryResolve<ConfigsData::ConfigurationProvider>().get());
        })
        .AsSingle()
        .NonLazy();
}

}  // namespace Installers

#else

namespace Installers {

// Keeps the same signature, so callers need no conditional compilation of their own.
void InstallDeveloperConsole(engine::di::Container&) {}

}  // namespace Installers

#endif
