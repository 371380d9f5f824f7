/*
 * Records the first item of each design in the discoveries model and settles a record's gift when
 * the backend answers. Initialize subscribes two handlers: TryToDiscover filters an added item
 * through IsDiscoverable, then records, queues and announces it, while OnRewardCollected marks the
 * record first and leaves it to the success or failure callback to pay the gift or take the mark
 * back. Configuration, field and wallet are reached only through the functions in sources_, which
 * InstallDiscoveries fills in.
 */
#include "features/discoveries/DiscoveriesService.hpp"

#include "app/signals/MapSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "backend/discoveries/DiscoveriesClientApi.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/ItemExtensions.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/economy/WalletService.hpp"
#include "app/signals/EconomySignals.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"

#include <algorithm>

namespace Services::Discoveries {

bool DiscoveriesDataProvider::ItemDiscovered(std::string_view itemId) const { return model_.GetInfo(itemId) != nullptr; }

// The client, bus and model are kept as references, so they must outlive the service; its
// destructor still uses the bus.
DiscoveriesService::DiscoveriesService(ClientApi::IDiscoveriesClientApi& client, engine::SignalBus& signalBus,
                                       Models::DiscoveriesDataModel& model, DiscoveriesServiceSources sources)
    : client_(client), signalBus_(signalBus), model_(model), sources_(std::move(sources)) {}

DiscoveriesService::~DiscoveriesService() { Dispose(); }

bool DiscoveriesService::ItemDiscovered(std::string_view itemId) const { return model_.GetInfo(itemId) != nullptr; }

// An unset source or a null chain configuration counts as no, so nothing is recorded without them.
// The model lookup in the first test is what turns away the second item of a design.
bool DiscoveriesService::IsDiscoverable(const std::string& designId) const {
    if (designId.empty() || model_.GetInfo(designId) != nullptr) return false;
    const auto chains = sources_.ItemTypes ? sources_.ItemTypes() : nullptr;
    if (chains == nullptr) return false;
    const bool inChain = std::any_of(chains->ItemTypes.begin(), chains->ItemTypes.end(), [&](const auto& chain) {
        return std::find(chain.ItemIds.begin(), chain.ItemIds.end(), designId) != chain.ItemIds.end();
    });
    return inChain && sources_.DesignDataExists && sources_.DesignDataExists(designId);
}

void DiscoveriesService::Initialize() {
    // A repeated call must not register the handlers again; Dispose clears the flag, so a later
    // Initialize subscribes anew.
    if (subscribed_) return;
    signalBus_.Subscribe<Signals::Map::NewPlayableItemAddedOnFieldSignal>(this, &DiscoveriesService::TryToDiscover);
    signalBus_.Subscribe<Signals::Discoveries::DiscoveryRewardCollectedSignal>(this, &DiscoveriesService::OnRewardCollected);
    subscribed_ = true;
}

void DiscoveriesService::Dispose() {
    if (!subscribed_) return;
    signalBus_.TryUnsubscribe<Signals::Map::NewPlayableItemAddedOnFieldSignal>(this, &DiscoveriesService::TryToDiscover);
    signalBus_.TryUnsubscribe<Signals::Discoveries::DiscoveryRewardCollectedSignal>(this, &DiscoveriesService::OnRewardCollected);
    subscribed_ = false;
}

void DiscoveriesService::TryToDiscover(const Signals::Map::NewPlayableItemAddedOnFieldSignal& signal) {
    if (signal.ItemModel == nullptr) return;
    const std::string designId = signal.ItemModel->DesignId();
    if (!IsDiscoverable(designId)) return;
    // The category is settled before anything is written: a design without one leaves no record,
    // so its next item is tried again.
    const auto type = sources_.TypeOf ? sources_.TypeOf(designId) : std::nullopt;
    if (!type) return;  // the classifier logged it
    // Recorded before the signals go out, so a listener that asks ItemDiscovered gets true, and
    // another item of this design added during a Fire is turned away.
    model_.AddItem(*type, designId);
    client_.UnlockDiscovery(designId);
    // An item of the saved field is announced while the field is being filled: its cell is the
    // one the signal carries (the field cannot look it up yet).
    const Game::Map::CellCoordinates cell = sources_.FieldPosition && !signal.FromSavedField
                                                ? sources_.FieldPosition(signal.ItemModel->RuntimeId())
                                                : signal.ItemPosition;
    engine::log::Info("Discoveries: {} discovered", designId);
    signalBus_.Fire(Signals::Discoveries::UnlockDiscoveryItemSignal{designId, cell});
    // A new gift waits: the HUD's count changes too.
    signalBus_.Fire(Signals::Discoveries::DiscoveriesUpdateNotificationSignal{});
}

void DiscoveriesService::OnRewardCollected(const Signals::Discoveries::DiscoveryRewardCollectedSignal& signal) {
    if (Models::DiscoveryInfo* record = model_.GetInfo(signal.Id); record != nullptr && !record->RewardCollected) {
        // Set before the request rather than on its answer: a second signal that comes while the
        // answer is pending finds the mark and sends nothing. The failure callback takes it back.
        record->RewardCollected = true;
        const std::string designId = record->Id();
        // The callbacks may run after the service is gone, so each holds its own copy of the token
        // and tests it before touching a member.
        const engine::CancellationToken alive = scope_.Token();
        client_.CollectAndPay(
            designId,
            [this, alive, designId](const ClientApi::IDiscoveriesClientApi::Paid& paid) {
                if (alive.IsCancellationRequested()) return;
                const std::string rewardId = sources_.RewardIdOf ? sources_.RewardIdOf(designId) : std::string();
                // The backend paid a gift of wallet currency in the collection's own write.
                if (!paid.empty() && sources_.AddPaid) {
                    engine::log::Info("Discoveries: the gift of {} is paid by the backend ({})", designId, rewardId);
                    // These amounts are already in the backend's balance, so they are only added
                    // locally, and the return skips RewardCollectedSignal; otherwise the gift
                    // would be granted twice. One entry of SC and 50 leads to AddPaid("SC", 50)
                    // and no signal.
                    for (const auto& [code, amount] : paid) sources_.AddPaid(code, amount);
                    return;
                }
                engine::log::Info("Discoveries: the gift of {} is paid ({})", designId, rewardId);
                // Reached when the answer lists no amounts or AddPaid is unset. An empty reward id
                // grants nothing, yet the flush still runs; it comes second so that what listeners
                // add to the wallet during the signal leaves with it.
                if (!rewardId.empty()) signalBus_.Fire(Signals::RewardCollectedSignal{rewardId, std::nullopt});
                if (sources_.FlushWallet) sources_.FlushWallet();
            },
            [this, alive, designId](const ClientApi::RequestError& error) {
                if (alive.IsCancellationRequested()) return;
                engine::log::Error("Discoveries: the gift of {} was not taken ({}); it stays to be collected", designId,
                                   error.Message);
                // Looked up again by id, since the record pointer from the request may no longer
                // be valid when the answer comes.
                if (Models::DiscoveryInfo* again = model_.GetInfo(designId)) again->RewardCollected = false;
                signalBus_.Fire(Signals::Discoveries::DiscoveriesUpdateNotificationSignal{});
            });
    }
    signalBus_.Fire(Signals::Discoveries::DiscoveriesUpdateNotificationSignal{});
}

}  // namespace Services::Discoveries

namespace Installers {

// Configuration and title data are captured by shared pointer and stay alive with the service;
// field and wallet are held weakly, so each function that uses them has to cope with their
// absence.
void InstallDiscoveries(engine::di::Container& container) {
    using engine::di::Container;
    using Services::Discoveries::DiscoveriesService;
    container.BindInterfacesAndSelfTo<DiscoveriesService, Services::Discoveries::IDiscoveriesService>()
        .FromFactory([](Container& c) {
            auto profile = c.Resolve<Models::UserProfileModel>();
            auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
            auto titleData = c.Resolve<TitleData::TitleDataProvider>();
            std::weak_ptr<Game::Map::IFieldDataProvider> field = c.TryResolve<Game::Map::IFieldDataProvider>();
            Services::Discoveries::DiscoveriesServiceSources sources;
            sources.DesignDataExists = [configs](const std::string& id) { return configs->GetObjectDataById(id) != nullptr; };
            sources.ItemTypes = [configs] { return std::shared_ptr<const ConfigsData::ItemTypesConfig>(configs->GetConfiguration<ConfigsData::ItemTypesConfig>()); };
            sources.TypeOf = [configs, titleData](const std::string& id) {
                return Models::Extensions::ItemExtensions::GetType(id, *configs, *titleData);
            };
            sources.FieldPosition = [field](const std::string& runtimeId) {
                auto provider = field.lock();
                return provider ? provider->GetItemFieldPosition(runtimeId) : Game::Map::CellCoordinates{};
            };
            sources.RewardIdOf = [configs](const std::string& id) {
                const auto rewards = configs->GetConfiguration<ConfigsData::DiscoveriesRewardConfig>();
                // Without a reward configuration the id is empty, which OnRewardCollected takes as
                // no reward to announce.
                return rewards != nullptr ? rewards->GetRewardId(id) : std::string();
            };
            std::weak_ptr<Services::Wallet::IWalletService> wallet = c.TryResolve<Services::Wallet::IWalletService>();
            sources.FlushWallet = [wallet] {
                if (auto living = wallet.lock()) living->FlushNow();
            };
            sources.AddPaid = [wallet](const std::string& code, int amount) {
                // SC with 50 becomes 50 of Soft. A code outside these three gives no type, so the
                // amount is logged as an error and not added, as when the wallet is gone.
                const auto type = code == "HC"   ? std::optional(Models::CurrencyType::Hard)
                                  : code == "SC" ? std::optional(Models::CurrencyType::Soft)
                                  : code == "LC" ? std::optional(Models::CurrencyType::Location)
                                                 : std::nullopt;
                auto living = wallet.lock();
                if (!type || !living) {
                    engine::log::Error("Discoveries: the backend paid {} {}, which the wallet does not hold", amount, code);
                    return;
                }
                living->AddConfirmedCurrency(*type, amount);
            };
            return std::make_shared<DiscoveriesService>(*c.Resolve<ClientApi::IDiscoveriesClientApi>(),
                                                        *c.Resolve<engine::SignalBus>(), profile->DiscoveriesModel,
                                                        std::move(sources));
        });
    // This provider reads the profile's model directly, without the service; it keeps a reference,
    // so the model must outlive it.
    container.BindInterfacesTo<Services::Discoveries::DiscoveriesDataProvider>().FromFactory([](Container& c) {
        return std::make_shared<Services::Discoveries::DiscoveriesDataProvider>(c.Resolve<Models::UserProfileModel>()->DiscoveriesModel);
    });
}

}  // namespace Installers
