/*
 * Registers the factories that build a map scene's goals: requirement trackers, story and
 * character quests, daily tasks and their search, dialogs and the feature gates. The factories
 * pull what they need from the container by nested resolves, so building one service can build
 * those it stands on; for both quest lines a progress handler is built first and then given to the
 * line's data provider and service. Many links between the services are plain references or raw
 * pointers, which rely on the container and the profile outliving their users. The feature gates
 * go through a holder in the project container, so that scenes can share one factory. At the end,
 * DumpGoals turns the current state into JSON and RunScriptGoal starts goal actions from text
 * verbs, both working on a map container set up here.
 */
#include "goals/GoalsInstaller.hpp"

#include "app/signals/Signals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "backend/dailytasks/DailyTasksClientApi.hpp"
#include "backend/quests/QuestsClientApi.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/economy/EnergyService.hpp"
#include "data/economy/RewardService.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/view/ViewObject.hpp"
#include "features/drones/DroneService.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/view/MapView.hpp"
#include "field/view/FieldDrones.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "goals/dailytasks/DailyTasksSearch.hpp"
#include "goals/dailytasks/DailyTasksService.hpp"
#include "goals/dialogs/DialogsService.hpp"
#include "goals/quests/CharacterQuests.hpp"
#include "goals/quests/StoryQuests.hpp"
#include "goals/requirements/FeatureRequirements.hpp"
#include "goals/requirements/RequirementTrackers.hpp"
#include "items/workers/WorkerDataProvider.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/ItemsGenerationRules.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "engine/scene/SceneManager.hpp"
#include "ui/manager/SceneServices.hpp"
#include "items/flyitems/CharacterQuestFlyItems.hpp"
#include "ui/panels/quests/StoryQuestsPanel.hpp"

#include <algorithm>

namespace Goals {

// Where the scenes find the shared feature gates; it holds them only weakly.
struct SharedRequirementsFactoryHolder {
    // Weak, so the factory lives only as long as some user holds it; once the last one lets go,
    // the next request builds a new one.
    std::weak_ptr<Game::RequirementSystem::RequirementsFactory> live;
    // Typed after the context's own field, so the two cannot drift apart. It is copied into the
    // context of every factory made through this holder.
    decltype(Game::RequirementSystem::FeatureRequirementContext::stepOwner) stepOwner;
};

// Returns the factory that is still alive, or builds one and remembers it in the holder. If no
// holder is bound, nothing is remembered and every call builds a separate factory. The context
// gets raw pointers to models inside the profile, so the profile must outlive the factory.
std::shared_ptr<Game::RequirementSystem::RequirementsFactory> SharedRequirementsFactory(engine::di::Container& c) {
    auto holder = c.TryResolve<SharedRequirementsFactoryHolder>();
    // The locked pointer itself is returned, so the factory cannot expire between the check and
    // its use by the caller.
    if (holder)
        if (auto live = holder->live.lock()) return live;
    auto profile = c.Resolve<Models::UserProfileModel>();
    auto progression = c.TryResolve<Services::Progression::IUserProgressionService>();
    auto wallet = c.TryResolve<Services::Wallet::IWalletService>();
    auto energy = c.TryResolve<Services::Energy::IEnergyService>();
    Game::RequirementSystem::FeatureRequirementContext context{*c.Resolve<engine::SignalBus>()};
    // A missing progression service reads as level 0. The callback holds the service by shared
    // pointer, which also keeps the event addressed in the next line valid for as long as the
    // callback exists.
    context.level = [progression] { return progression ? progression->Level() : 0; };
    context.progressionChanged = progression ? &progression->UserProgressionDataChanged : nullptr;
    context.tutorial = &profile->TutorialModel;
    if (holder) context.stepOwner = holder->stepOwner;
    context.storyQuests = &profile->StoryQuestsProgressDataModel;
    context.characterQuests = &profile->CharactersQuestsProgressDataModel;
    context.discoveries = &profile->DiscoveriesModel;
    // Without a wallet the answer is false for any amount, even 0; the energy check below treats a
    // missing service the same way.
    context.enoughCurrency = [wallet](Models::CurrencyType type, int amount) { return wallet && wallet->IsEnoughCurrency(type, amount); };
    context.wallet = &profile->WalletModel;
    context.enoughEnergy = [energy](int amount) { return energy && energy->IsEnoughEnergy(amount); };
    context.energy = &profile->EnergyModel;
    auto made = std::make_shared<Game::RequirementSystem::RequirementsFactory>(context);
    if (holder) holder->live = made;
    return made;
}

// What the daily task search reads of the map, the HUD and the quests.
Services::DailyTask::DailyTasksSearchHandler::Dependencies SearchDependencies(engine::di::Container& c) {
    using Services::DailyTask::SearchHudElement;
    // The callback below captures only the raw provider, so the search handler does not own it and
    // must not ask after the provider is gone.
    auto story = c.Resolve<Quests::StoryQuestDataProvider>();
    Quests::StoryQuestDataProvider* provider = story.get();
    // The items collection and the field data are optional and may be passed as null. The handler
    // gets bare pointers while the shared ones here end with this function or this statement, so
    // something else has to keep both services alive.
    auto items = c.TryResolve<Game::Map::IItemsModelsCollection>();
    Services::DailyTask::DailyTasksSearchHandler::Dependencies d{*c.Resolve<engine::SignalBus>(), items.get(),
                                                                 c.TryResolve<Game::Map::IFieldDataProvider>().get()};
    // Builds the list anew on each call, pairing every active quest with its progress at that
    // moment; the quests themselves are shared, not copied.
    d.storyQuests = [provider] {
        std::vector<std::pair<std::shared_ptr<ConfigsData::Quests::StoryQuestData>, int>> list;
        for (const auto& quest : provider->ActiveQuests()) list.emplace_back(quest, provider->GetQuestProgress(quest->QuestId));
        return list;
    };
    // Held weakly, so the search does not prolong the life of the map's views.
    std::weak_ptr<Game::Map::View::IMapItemsCollectionService> views = c.TryResolve<Game::Map::View::IMapItemsCollectionService>();
    // An item without a presenter and a view service that is gone both give the zero vector, so
    // the caller cannot tell these cases from an item that really stands at the origin.
    d.itemPosition = [views](const std::string& runtimeId) {
        auto live = views.lock();
        auto* presenter = live ? live->GetMapItem(runtimeId) : nullptr;
        return presenter != nullptr ? presenter->Object().Position() : engine::Vector3{};
    };
    std::weak_ptr<Game::Map::Camera::ICameraMovement> camera = c.TryResolve<Game::Map::Camera::ICameraMovement>();
    // Falls back to the origin once the camera has gone, like the item position above.
    d.cameraPosition = [camera] {
        auto live = camera.lock();
        return live ? live->GetCameraPosition() : engine::Vector3{};
    };
    auto scenes = c.TryResolve<engine::SceneManager>();
    engine::SceneManager* sceneManager = scenes.get();
    // The HUD is looked up on every call instead of being kept, so the element comes from a scene
    // loaded at that moment. The result is a borrowed pointer and is null when no HUD is found.
    d.hudElement = [sceneManager](SearchHudElement element) -> engine::ViewObject* {
        auto hud = ::Core::Ui::FromLoadedScenes<Services::DailyTask::IDailyTaskSearchHud>(sceneManager);
        return hud ? hud->Element(element) : nullptr;
    };
    // Walks from the panel's starter to the panel and then to the quest's entry, and gives null as
    // soon as one of them is missing. The entry comes from BringQuestIntoView, so this query acts
    // on the panel and is not a plain read.
    d.storyQuestEntry = [sceneManager](const std::string& questId) -> engine::ViewObject* {
        auto starter = ::Core::Ui::FromLoadedScenes<UI::Panels::Quests::StoryQuestsPanelStarter>(sceneManager);
        UI::Panels::Quests::StoryQuestsPanel* panel = starter ? starter->Panel() : nullptr;
        auto* entry = panel != nullptr ? panel->BringQuestIntoView(questId) : nullptr;
        return entry != nullptr ? &entry->Object() : nullptr;
    };
    auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
    // Reads the configuration at call time. An empty id means that there is no item to search for:
    // either the item types are not available or the currency has no case here.
    d.searchableItem = [configs](Models::CurrencyType type) -> std::string {
        const auto types = configs->GetConfiguration<ConfigsData::ItemTypesConfig>();
        if (!types) return {};
        switch (type) {
            case Models::CurrencyType::Soft: return types->MinSearchableSoftCurrencyItemId;
            case Models::CurrencyType::Hard: return types->MinSearchableHardCurrencyItemId;
            case Models::CurrencyType::Location: return types->MinSearchableLocationCurrencyItemId;
            // None stands for energy in this lookup, not for a missing currency.
            case Models::CurrencyType::None: return types->MinSearchableEnergyItemId;
            default: return {};
        }
    };
    d.characterQuests = c.TryResolve<Quests::ICharactersQuestsDataProvider>().get();
    std::weak_ptr<Game::Workers::IWorkerDataProvider> workers = c.TryResolve<Game::Workers::IWorkerDataProvider>();
    // A worker service that is gone counts as no work in progress.
    d.workInProgress = [workers](const std::string& runtimeId) {
        auto live = workers.lock();
        return live && live->IsWorkInProgress(runtimeId);
    };
    auto profile = c.Resolve<Models::UserProfileModel>();
    auto time = c.TryResolve<Core::Services::ITimeProvider>();
    // Collects the runtime ids of the items whose running work is still costly enough to skip.
    // Without timer settings or a clock the list is empty.
    d.worksWorthSkipping = [profile, time, configs] {
        std::vector<std::string> ids;
        const auto timers = configs->GetConfiguration<Models::Timers::TimerConfiguration>();
        if (!timers || !time) return ids;
        // Read once, so that all works are measured against the same instant.
        const Core::DateTime now = time->CurrentTime();
        // The price is worked out from the time left, not from the whole duration. The limit is 2:
        // a work whose skip costs 1 is left out, one that costs 2 is listed.
        for (const auto& work : profile->WorkersModel.WorksInProgress())
            if (timers->GetTimerSkipPrice(work.EndTime - now) >= 2) ids.push_back(work.ItemRuntimeId);
        return ids;
    };
    // An item generates only if it has rules with a positive count; missing rules and a count of 0
    // both give false.
    d.generates = [configs](const std::string& designId) {
        const auto rules = configs->GetGenerationRulesById(designId, 0);
        return rules && rules->Count > 0;
    };
    // Each coin starts from the clock's ticks (their low 32 bits).
    const auto seed = static_cast<std::uint32_t>(time ? time->CurrentTime().Ticks() : 0);
    // Two coins with the same seed but separate objects, so a toss for one question does not use
    // up a toss of the other. They are shared pointers because the callbacks may be copied: every
    // copy then goes on with the same sequence instead of restarting its own.
    auto spend = std::make_shared<Services::DailyTask::SearchCoin>(seed);
    auto characters = std::make_shared<Services::DailyTask::SearchCoin>(seed);
    d.spendCurrencyCoin = [spend] { return spend->Next(); };
    d.characterQuestsCoin = [characters] { return characters->Next(); };
    return d;
}

// The trackers as one container service: initialized, ticked and disposed with the map.
class RequirementTrackersHolder final : public engine::di::IInitializable,
                                        public engine::di::ITickable,
                                        public engine::di::IDisposable {
public:
    // Takes over the list and sorts out by dynamic cast which trackers tick. A tracker may
    // implement any of the lifecycle interfaces or none; those it lacks are simply passed over
    // here and in the methods below.
    explicit RequirementTrackersHolder(std::vector<std::shared_ptr<Requirements::Trackers::IRequirementTracker>> trackers)
        : trackers_(std::move(trackers)) {
        // The list is fixed: those that tick are found once, not on every frame.
        for (auto& t : trackers_)
            if (auto* i = dynamic_cast<engine::di::ITickable*>(t.get())) tickables_.push_back(i);
    }
    // Returns a reference into this object, so a caller that keeps the reference must not outlive
    // the holder.
    const std::vector<std::shared_ptr<Requirements::Trackers::IRequirementTracker>>& Trackers() const { return trackers_; }
    // Runs in list order. Dispose uses the same order, not the reverse, so trackers must not count
    // on being torn down before those that precede them.
    void Initialize() override {
        for (auto& t : trackers_)
            if (auto* i = dynamic_cast<engine::di::IInitializable*>(t.get())) i->Initialize();
    }
    void Tick() override {
        for (auto* tickable : tickables_) tickable->Tick();
    }
    void Dispose() override {
        for (auto& t : trackers_)
            if (auto* i = dynamic_cast<engine::di::IDisposable*>(t.get())) i->Dispose();
    }

private:
    std::vector<std::shared_ptr<Requirements::Trackers::IRequirementTracker>> trackers_;
    // Owns nothing: the pointers lead to objects kept alive by trackers_, so changing that list
    // would also mean rebuilding this one.
    std::vector<engine::di::ITickable*> tickables_;
};

// The story line's and the character line's own progress handlers.
struct StoryProgressHandler {
    // The wrapper exists for its type. Both quest lines use the same handler class, and the
    // container finds things by type, so distinct wrappers let each line have its own handler.
    std::shared_ptr<Quests::LocalQuestsProgressHandler> handler;
};
struct CharacterProgressHandler {
    std::shared_ptr<Quests::LocalQuestsProgressHandler> handler;
};
struct StoryUnlockHandler {
    // Wrapped in the same way, so that the handler is bound under a name belonging to the story
    // line.
    std::shared_ptr<Quests::LocalQuestsUnlockHandler> handler;
};

// The character-line functions of the quests backend client.
class CharacterQuestsBackend final : public Quests::ICharacterQuestsBackend {
public:
    // Keeps a plain reference, so the client must outlive this adapter. The methods only pass the
    // call on and move the callbacks, which leaves the answers entirely to the client.
    explicit CharacterQuestsBackend(ClientApi::QuestsClientApi& client) : client_(client) {}
    void UnlockCharacter(const std::string& id, Answer success, Failure fail) override {
        client_.UnlockCharacter(id, std::move(success), std::move(fail));
    }
    void UpdateCharacter(int index, Answer success, Failure fail) override {
        client_.UpdateCharacter(index, std::move(success), std::move(fail));
    }
    void CompleteCharacterQuest(const std::string& characterId, const std::string& questId, Answer success,
                                Failure fail) override {
        client_.CompleteCharacterQuest(characterId, questId, std::move(success), std::move(fail));
    }

private:
    ClientApi::QuestsClientApi& client_;
};

// Adapts the daily tasks client to the interface the service expects. It holds no state beyond the
// client reference, which must stay valid for as long as the adapter is used.
class DailyTasksBackend final : public Services::DailyTask::IDailyTasksBackend {
public:
    explicit DailyTasksBackend(ClientApi::DailyTasksClientApi& client) : client_(client) {}
    void GetDailyTasks(Answer success, Failure fail) override { client_.GetDailyTasks(std::move(success), std::move(fail)); }
    void SetBatchedDailyTasksProgress(const std::vector<Services::DailyTask::DailyTaskUpdateData>& updates, Answer success,
                                      Failure fail) override {
        client_.SetBatchedDailyTasksProgress(updates, std::move(success), std::move(fail));
    }
    void CollectDailyTaskReward(const std::string& taskId, Answer success, Failure fail) override {
        client_.CollectDailyTasksReward(taskId, std::move(success), std::move(fail));
    }
    void CollectDailyReward(int dayIndex, Answer success, Failure fail) override {
        client_.CollectDailyReward(dayIndex, std::move(success), std::move(fail));
    }

private:
    ClientApi::DailyTasksClientApi& client_;
};

// Uploads the story progress when the game loses focus, for as long as the map lives.
class StoryQuestsFocusUpload final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    // Only stores the references; nothing is sent on a focus loss until Initialize has run.
    StoryQuestsFocusUpload(engine::FrameLoop& loop, Quests::StoryQuestsService& service) : loop_(loop), service_(service) {}
    void Initialize() override {
        // The listener captures this object, so Dispose has to remove it before the object dies;
        // otherwise the loop would call into freed memory. The id is kept for that removal.
        // Gaining focus does nothing.
        id_ = loop_.AddFocusListener([this](bool focused) {
            if (!focused) service_.OnFocusLost();
        });
    }
    void Dispose() override {
        // An id of 0 means that nothing is registered, so a Dispose without Initialize, or a
        // second Dispose, has no effect.
        if (id_ != 0) loop_.Remove(id_);
        id_ = 0;
    }

private:
    engine::FrameLoop& loop_;
    Quests::StoryQuestsService& service_;
    engine::FrameLoop::ListenerId id_ = 0;
};

}  // namespace Goals

namespace Installers {

using engine::di::Container;

// Puts an empty holder into the project container, where the map scenes can find it; the first
// request for the gates then fills it. Must run before those requests if the scenes are to share
// one factory. The step owners are moved into the holder and are used for every factory built
// later.
void BindSharedRequirementsFactory(Container& projectContainer, StepOwners stepOwners) {
    auto holder = std::make_shared<Goals::SharedRequirementsFactoryHolder>();
    holder->stepOwner = std::move(stepOwners);
    projectContainer.Bind<Goals::SharedRequirementsFactoryHolder>().FromInstance(std::move(holder));
}

void InstallGoals(Container& container) {
    // Bound under its own type as well as its interfaces: the interfaces give it the scene's
    // initialize, tick and dispose calls, while the requirements service below resolves the
    // concrete type to reach the trackers.
    container.BindInterfacesAndSelfTo<Goals::RequirementTrackersHolder>().FromFactory([](Container& c) {
        auto profile = c.Resolve<Models::UserProfileModel>();
        auto progression = c.TryResolve<Services::Progression::IUserProgressionService>();
        auto time = c.Resolve<Core::Services::ITimeProvider>();
        // The context points straight into the profile's models and at the clock without owning
        // them, so both must outlive the trackers. Only the level callback holds its service, and
        // it reads 0 if there is none.
        Requirements::Trackers::TrackerContext context{*c.Resolve<engine::SignalBus>(),
                                                       [progression] { return progression ? progression->Level() : 0; },
                                                       &profile->TutorialModel,
                                                       &profile->StoryQuestsProgressDataModel,
                                                       &profile->DiscoveriesModel,
                                                       time.get()};
        return std::make_shared<Goals::RequirementTrackersHolder>(Requirements::Trackers::CreateTrackers(context));
    });
    container.BindInterfacesTo<Requirements::Service::RequirementsService, Requirements::Service::IRequirementsService>()
        .FromFactory([](Container& c) {
            // Works on the holder's trackers rather than creating its own, so the counters it
            // serves are the ones that are initialized and ticked with the map.
            return std::make_shared<Requirements::Service::RequirementsService>(c.Resolve<Goals::RequirementTrackersHolder>()->Trackers());
        });

    // Makes a fresh tracker factory on each call, so the story and character handlers below do not
    // share one. The characters' quest configuration is fetched through a callback, which reads it
    // when a tracker needs it and not while the container is being built. The items collection may
    // be null.
    auto trackerFactory = [](Container& c) {
        auto profile = c.Resolve<Models::UserProfileModel>();
        auto titleData = c.Resolve<TitleData::TitleDataProvider>();
        return Quests::QuestProgressTrackerFactory(Quests::QuestTrackerContext{
            *c.Resolve<engine::SignalBus>(), profile->StoryQuestsProgressDataModel,
            c.TryResolve<Game::Map::IItemsModelsCollection>().get(), [titleData] { return titleData->GetCharactersQuestsConfig(); }});
    };
    container.Bind<Goals::StoryProgressHandler>().FromFactory([trackerFactory](Container& c) {
        return std::make_shared<Goals::StoryProgressHandler>(Goals::StoryProgressHandler{
            std::make_shared<Quests::LocalQuestsProgressHandler>(trackerFactory(c), *c.Resolve<engine::SignalBus>())});
    });
    container.Bind<Goals::CharacterProgressHandler>().FromFactory([trackerFactory](Container& c) {
        return std::make_shared<Goals::CharacterProgressHandler>(Goals::CharacterProgressHandler{
            std::make_shared<Quests::LocalQuestsProgressHandler>(trackerFactory(c), *c.Resolve<engine::SignalBus>())});
    });
    // Answers the unlock handler's three questions about the player's past from the live profile,
    // so something completed, bought or discovered later counts without rebuilding the handler.
    // The queries hold the profile by raw pointer, so it must outlive them.
    container.Bind<Goals::StoryUnlockHandler>().FromFactory([](Container& c) {
        auto profile = c.Resolve<Models::UserProfileModel>();
        Models::UserProfileModel* p = profile.get();
        Quests::UnlockStateQueries state{
            [p](const std::string& id) {
                // A quest counts as completed if its id is in either list, so a story quest can
                // wait for a character's quest.
                const auto& story = p->StoryQuestsProgressDataModel.CompletedQuests();
                const auto& characters = p->CharactersQuestsProgressDataModel.CompletedQuests();
                return std::find(story.begin(), story.end(), id) != story.end() ||
                       std::find(characters.begin(), characters.end(), id) != characters.end();
            },
            [p](const std::string& id) {
                const auto& bought = p->LocationsDataModel.GetPurchasedLocations();
                return std::find(bought.begin(), bought.end(), id) != bought.end();
            },
            [p](const std::string& id) { return p->DiscoveriesModel.GetInfo(id) != nullptr; }};
        return std::make_shared<Goals::StoryUnlockHandler>(
            Goals::StoryUnlockHandler{std::make_shared<Quests::LocalQuestsUnlockHandler>(*c.Resolve<engine::SignalBus>(), state)});
    });

    // Reads progress through the same handler type that the story service uses, so that what is
    // shown as progress and what decides completion have one source.
    container.BindInterfacesAndSelfTo<Quests::StoryQuestDataProvider, Quests::IStoryQuestDataProvider>().FromFactory([](Container& c) {
        auto titleData = c.Resolve<TitleData::TitleDataProvider>();
        return std::make_shared<Quests::StoryQuestDataProvider>(*c.Resolve<Goals::StoryProgressHandler>()->handler,
                                                                c.Resolve<Models::UserProfileModel>()->StoryQuestsProgressDataModel,
                                                                [titleData] { return titleData->GetStoryQuestsConfig(); });
    });
    container.BindInterfacesAndSelfTo<Quests::StoryQuestsService>().FromFactory([](Container& c) {
        auto titleData = c.Resolve<TitleData::TitleDataProvider>();
        auto profile = c.Resolve<Models::UserProfileModel>();
        auto client = c.Resolve<ClientApi::QuestsClientApi>();
        auto loop = c.Resolve<engine::FrameLoop>();
        // The upload callback keeps the client alive but only points at this model, which belongs
        // to the profile. It sends the model as it stands when the upload runs, not as it was
        // here.
        Models::IStoryQuestsProgressDataModel* model = &profile->StoryQuestsProgressDataModel;
        // Clock and configuration are passed as callbacks and read on demand. The time is the
        // unscaled one, so slowing or pausing the game's time scale does not stretch the service's
        // delays.
        return std::make_shared<Quests::StoryQuestsService>(Quests::StoryQuestsService::Dependencies{
            *c.Resolve<engine::SignalBus>(), *model, *c.Resolve<Quests::StoryQuestDataProvider>(),
            *c.Resolve<Goals::StoryProgressHandler>()->handler, *c.Resolve<Goals::StoryUnlockHandler>()->handler,
            [titleData] { return titleData->GetCharactersConfig(); }, [client, model] { client->UpdateStoryQuests(*model); },
            [loop] { return loop->Time().unscaledTime; }});
    });
    // Bound by interfaces alone, since nothing here needs to resolve it; its work starts and ends
    // through Initialize and Dispose.
    container.BindInterfacesTo<Goals::StoryQuestsFocusUpload>().FromFactory([](Container& c) {
        return std::make_shared<Goals::StoryQuestsFocusUpload>(*c.Resolve<engine::FrameLoop>(), *c.Resolve<Quests::StoryQuestsService>());
    });

    container.Bind<Goals::CharacterQuestsBackend>().FromFactory([](Container& c) {
        return std::make_shared<Goals::CharacterQuestsBackend>(*c.Resolve<ClientApi::QuestsClientApi>());
    });
    // The character line's counterpart of the story provider, on its own handler and its own
    // progress model.
    container.BindInterfacesAndSelfTo<Quests::CharactersQuestsDataProvider, Quests::ICharactersQuestsDataProvider>().FromFactory(
        [](Container& c) {
            auto titleData = c.Resolve<TitleData::TitleDataProvider>();
            return std::make_shared<Quests::CharactersQuestsDataProvider>(
                *c.Resolve<Goals::CharacterProgressHandler>()->handler,
                c.Resolve<Models::UserProfileModel>()->CharactersQuestsProgressDataModel,
                [titleData] { return titleData->GetCharactersQuestsConfig(); });
        });
    // The field data is optional: without it the service is told that there are 0 free cells.
    // Rewards, configuration and the clock are held by their callbacks, whereas the discoveries
    // check goes through a raw profile pointer.
    container.BindInterfacesAndSelfTo<Quests::CharactersQuestsService>().FromFactory([](Container& c) {
        auto titleData = c.Resolve<TitleData::TitleDataProvider>();
        auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
        auto profile = c.Resolve<Models::UserProfileModel>();
        auto field = c.TryResolve<Game::Map::IFieldDataProvider>();
        auto rewards = c.Resolve<Services::Rewards::IRewardDataProvider>();
        auto loop = c.Resolve<engine::FrameLoop>();
        Models::UserProfileModel* p = profile.get();
        return std::make_shared<Quests::CharactersQuestsService>(Quests::CharactersQuestsService::Dependencies{
            *c.Resolve<engine::SignalBus>(), profile->CharactersQuestsProgressDataModel,
            *c.Resolve<Quests::CharactersQuestsDataProvider>(), *c.Resolve<Goals::CharacterProgressHandler>()->handler,
            *c.Resolve<Goals::CharacterQuestsBackend>(), [field] { return field ? field->FreeCellsCount() : 0; },
            [rewards](const std::string& id) { return rewards->GetRewardData(id); },
            [configs] { return std::shared_ptr<const ConfigsData::ItemTypesConfig>(configs->GetConfiguration<ConfigsData::ItemTypesConfig>()); },
            [titleData] { return titleData->GetCharactersConfig(); },
            [p](const std::string& id) { return p->DiscoveriesModel.GetInfo(id) != nullptr; },
            [loop] { return loop->Time().unscaledTime; }});
    });

    container.Bind<Goals::DailyTasksBackend>().FromFactory([](Container& c) {
        return std::make_shared<Goals::DailyTasksBackend>(*c.Resolve<ClientApi::DailyTasksClientApi>());
    });
    // The service gets two clocks: the frame's delta time, which follows the time scale, and the
    // unscaled time, which does not. Requirements, task data and the backend are passed by
    // reference and must outlive it.
    container.BindInterfacesAndSelfTo<Services::DailyTask::DailyTasksService, Services::DailyTask::IDailyTasksService>()
        .FromFactory([](Container& c) {
            auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
            auto loop = c.Resolve<engine::FrameLoop>();
            auto service = std::make_shared<Services::DailyTask::DailyTasksService>(Services::DailyTask::DailyTasksService::Dependencies{
                *c.Resolve<engine::SignalBus>(), *c.Resolve<Requirements::Service::IRequirementsService>(),
                *c.Resolve<Services::DailyTask::IDailyTasksDataWriter>(), *c.Resolve<Services::DailyTask::IDailyTasksDataProvider>(),
                *c.Resolve<Goals::DailyTasksBackend>(), c.Resolve<Models::UserProfileModel>()->TutorialModel,
                [configs] {
                    return std::shared_ptr<const ConfigsData::DailyTasks::DailyTasksConfig>(
                        configs->GetConfiguration<ConfigsData::DailyTasks::DailyTasksConfig>());
                },
                [loop] { return loop->Time().deltaTime; }, [loop] { return loop->Time().unscaledTime; }});
            // A focus loss (and a quit, which begins with one) sends the waiting reports at once.
            loop->AddFocusListener([weak = std::weak_ptr<Services::DailyTask::DailyTasksService>(service)](bool focused) {
                // The frame loop can outlive the map, so the listener holds the service weakly: it
                // does not keep the service alive, and it does nothing once the service is gone.
                if (auto living = weak.lock(); living && !focused) living->FlushNow();
            });
            return service;
        });

    container.BindInterfacesAndSelfTo<Services::DailyTask::DailyTasksSearchHandler, Services::DailyTask::IDailyTasksSearchHandler>()
        .FromFactory([](Container& c) { return std::make_shared<Services::DailyTask::DailyTasksSearchHandler>(Goals::SearchDependencies(c)); });
    // Goes through the shared function, so this scene may receive a factory that another scene has
    // already built.
    container.Bind<Game::RequirementSystem::RequirementsFactory>().FromFactory(
        [](Container& c) { return Goals::SharedRequirementsFactory(c); });
    container.BindInterfacesAndSelfTo<Dialogs::DialogsService>().FromFactory([](Container& c) {
        auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
        return std::make_shared<Dialogs::DialogsService>(*c.Resolve<engine::SignalBus>(), [configs] {
            return std::shared_ptr<const ConfigsData::DialogsConfig>(configs->GetConfiguration<ConfigsData::DialogsConfig>());
        });
    });
}

}  // namespace Installers

namespace Goals {
namespace {

using nlohmann::ordered_json;

// A playable item that only stands in a signal: it joins no registry and no saved field.
class SignalItem final : public Game::Map::MapItems::BaseMapItemModel {
public:
    // Passes null for both arguments of the base class, as the item belongs to nothing. The
    // runtime id is derived from the design id, so "gem" gives "script-gem", and two items of one
    // design have the same id.
    explicit SignalItem(std::string designId) : BaseMapItemModel(nullptr, nullptr), designId_(std::move(designId)) {
        SetPlayable(true);
        SetRuntimeId("script-" + designId_);
    }
    int MergeXp() const override { return 0; }
    const std::string& DesignId() const override { return designId_; }
    engine::Vector2Int Size() const override { return {1, 1}; }
    bool MergeAvailable() const override { return false; }
    bool MoveAvailable() const override { return false; }
    const ConfigsData::BaseFieldObjectData* BaseObjectData() const override { return nullptr; }

private:
    std::string designId_;
};

// Conditions on an owned item or a finished quest are yes-or-no: any progress above 0 meets them,
// whatever their required count says. The others must reach the count. With a required count of 3
// and a progress of 1, an item condition is met while a counting one is not.
bool ConditionMet(const ConfigsData::Quests::QuestCondition& condition, int progress) {
    using namespace ConfigsData::Quests;
    if (dynamic_cast<const RequiredItemQuestCondition*>(&condition) ||
        dynamic_cast<const RequiredQuestCompletionQuestCondition*>(&condition))
        return progress > 0;
    return progress >= condition.RequiredEventsCount;
}

// Describes one quest for the dump. Progress values are matched to conditions by position, so the
// handler's list must follow the quest's order.
ordered_json QuestEntry(const ConfigsData::Quests::QuestData& quest, const Quests::IQuestsProgressHandler& handler) {
    const auto progress = handler.GetConditionsProgress(quest.QuestId);
    ordered_json conditions = ordered_json::array();
    for (std::size_t i = 0; i < quest.QuestCompletionConditions.size(); ++i) {
        const auto& condition = quest.QuestCompletionConditions[i];
        // A null condition is left out of the output, but its index is still used up, so later
        // conditions keep their own progress values.
        if (!condition) continue;
        // A progress list shorter than the conditions is read as 0 for the rest.
        const int value = i < progress.size() ? progress[i] : 0;
        std::string kind(condition->TypeName());
        // Keeps what follows the last dot: "Quests.Merge" becomes "Merge". Without a dot rfind
        // gives npos, and adding 1 wraps it to 0, so the whole name stays.
        kind = kind.substr(kind.rfind('.') + 1);
        conditions.push_back({{"kind", kind},
                              {"progress", value},
                              {"required", condition->RequiredEventsCount},
                              {"met", ConditionMet(*condition, value)}});
    }
    // Readiness is the handler's own answer and is not computed from the "met" flags, so a dump
    // can show where the two disagree.
    return {{"id", quest.QuestId}, {"ready", handler.IsQuestReadyToComplete(quest.QuestId)}, {"conditions", std::move(conditions)}};
}

}  // namespace

// Gives JSON null if the story line is not bound. The other sections are optional, and a missing
// key means that their services were not found, not that they are empty.
nlohmann::ordered_json DumpGoals(engine::di::Container& map) {
    auto story = map.TryResolve<Quests::StoryQuestDataProvider>();
    auto storyHandler = map.TryResolve<StoryProgressHandler>();
    if (!story || !storyHandler) return nullptr;
    auto profile = map.Resolve<Models::UserProfileModel>();
    ordered_json out;
    ordered_json active = ordered_json::array();
    for (const auto& quest : story->ActiveQuests()) active.push_back(QuestEntry(*quest, *storyHandler->handler));
    ordered_json locked = ordered_json::array();
    for (const auto& quest : story->LockedQuests()) locked.push_back(quest->QuestId);
    auto service = map.TryResolve<Quests::StoryQuestsService>();
    out["story"] = {{"active", std::move(active)},
                    {"locked", std::move(locked)},
                    {"completed", profile->StoryQuestsProgressDataModel.CompletedQuests()},
                    {"windowsWaiting", service ? service->QueuedWindows() : 0}};
    // The panel is added only once its starter has actually created one.
    if (auto starter = map.TryResolve<UI::Panels::Quests::StoryQuestsPanelStarter>())
        if (const auto* panel = starter->Panel()) out["story"]["panel"] = panel->Dump();
    if (auto characters = map.TryResolve<Quests::CharactersQuestsDataProvider>()) {
        // Resolved without a check, because a container that has the characters' provider is
        // expected to have their handler too.
        auto handler = map.Resolve<CharacterProgressHandler>();
        ordered_json list = ordered_json::array();
        for (const auto& quest : characters->ActiveQuests()) {
            auto entry = QuestEntry(*quest, *handler->handler);
            entry["character"] = quest->CharacterDesignModelId;
            list.push_back(std::move(entry));
        }
        out["characters"] = {{"active", std::move(list)},
                             {"completed", profile->CharactersQuestsProgressDataModel.CompletedQuests()}};
        if (auto flights = map.TryResolve<Game::FlyItems::CharacterQuestFlyItemService>()) out["characters"]["flights"] = flights->Dump();
    }
    auto daily = map.TryResolve<Services::DailyTask::DailyTasksService>();
    auto provider = map.TryResolve<Services::DailyTask::IDailyTasksDataProvider>();
    if (daily && provider) {
        ordered_json tasks = ordered_json::array();
        for (const auto& info : provider->ActiveTasks()) {
            if (!info.DailyTaskData) continue;
            // A null counter means that the service does not track the task at the moment.
            const auto* counter = daily->Requirement(info.DailyTaskData->Id);
            const int required = info.DailyTaskData->RequirementData ? info.DailyTaskData->RequirementData->RequiredValue : 0;
            // The live counter wins over the saved value: with 2 saved and the counter at 4 the
            // dump shows 4. Without a counter the saved value is used.
            const int progress = counter ? counter->CurrentValue() : info.Progress;
            // Claimable needs a live, fulfilled counter. An untracked task is therefore never
            // claimable here, even if its saved progress has reached the required value.
            tasks.push_back({{"id", info.DailyTaskData->Id},
                             {"progress", progress},
                             {"required", required},
                             {"tracked", counter != nullptr},
                             {"collected", info.Collected},
                             {"claimable", !info.Collected && counter && counter->Fulfilled()}});
        }
        out["dailyTasks"] = {{"tasks", std::move(tasks)}, {"reportsWaiting", daily->PendingReports()}};
    }
    return out;
}

// Runs one verb and returns whether it was accepted. For requests answered later, true means only
// that they were sent. False covers an unknown verb, a wrong number of arguments, unusable values,
// a missing service and a map without story quests.
bool RunScriptGoal(engine::di::Container& map, const std::string& verb, const std::vector<std::string>& args) {
    if (!map.TryResolve<Quests::StoryQuestsService>()) return false;
    auto bus = map.Resolve<engine::SignalBus>();
    // Accepts the text only if the whole of it is a number: "12" passes, while "12x" stops after 2
    // of 3 characters and fails. Empty, non-numeric and too large texts make stoi throw and end as
    // false. After a failure the value may already have been changed, so callers must not use it.
    auto number = [](const std::string& text, int& value) {
        try {
            std::size_t used = 0;
            value = std::stoi(text, &used);
            return used == text.size();
        } catch (const std::exception&) {
            return false;
        }
    };
    if (verb == "tutorial-step" && args.size() == 1) {
        bus->Fire(Signals::Tutorial::TutorialStepCompleteSignal{args[0]});
        return true;
    }
    if (verb == "merge" && (args.size() == 1 || args.size() == 2)) {
        int count = 0;
        // A merge takes at least 3 items, so "merge 2" is refused and "merge 3" goes through.
        if (!number(args[0], count) || count < 3) return false;
        Signals::Merge::MergeResponseSuccessSignal merge;
        merge.MergedItemsCount = count;
        if (args.size() == 2) merge.ItemsToCreate.emplace_back(Game::Map::CellCoordinates{}, args[1]);
        // Only the signals are sent, without touching the field: listeners see a merge of this
        // many items. With a second argument the created item is announced afterwards by a
        // stand-alone item at default coordinates, so listeners get the merge before its result.
        bus->Fire(merge);
        if (args.size() == 2) bus->Fire(Signals::Map::NewPlayableItemAddedOnFieldSignal(Game::Map::CellCoordinates{}, std::make_shared<SignalItem>(args[1])));
        return true;
    }
    if (verb == "daily-claim" && args.size() == 1) {
        auto daily = map.TryResolve<Services::DailyTask::DailyTasksService>();
        auto configs = map.Resolve<ConfigsData::ConfigurationProvider>();
        const auto config = configs->GetConfiguration<ConfigsData::DailyTasks::DailyTasksConfig>();
        const auto* task = config ? config->GetDailyTask(args[0]) : nullptr;
        if (!daily || !task) return false;
        // Copied because the answer may come after this function has returned, and the task
        // pointer belongs to the configuration.
        const std::string reward = task->RewardId;
        engine::SignalBus* appBus = bus.get();  // the application's: it outlives the map
        // The reward is announced only from the success callback. The failure callback is empty,
        // so a refused claim still returns true here and shows no reward signal.
        daily->CollectTaskReward(
            args[0],
            [appBus, reward] { appBus->Fire(Signals::RewardCollectedSignal{reward, std::nullopt}); },
            [] {});
        return true;
    }
    if (verb == "daily-day" && args.size() == 1) {
        auto daily = map.TryResolve<Services::DailyTask::DailyTasksService>();
        auto provider = map.TryResolve<Services::DailyTask::IDailyTasksDataProvider>();
        int day = 0;
        // Days count from 0, so a week of 7 entries accepts 0 to 6. The order of the checks
        // matters: the provider must be known to exist before its size is read, and the text must
        // be parsed before the day is compared.
        if (!daily || !provider || !number(args[0], day) || day < 0 || day >= static_cast<int>(provider->WeeklyProgress().size()))
            return false;
        // Taken from the list before the request, so the callback does not depend on the weekly
        // progress staying unchanged until the answer.
        const std::string reward = provider->WeeklyProgress()[day].RewardId;
        engine::SignalBus* appBus = bus.get();  // the application's: it outlives the map
        daily->CollectDailyReward(day, [appBus, reward] { appBus->Fire(Signals::RewardCollectedSignal{reward, std::nullopt}); });
        return true;
    }
    if (verb == "daily-search" && args.size() == 1) {
        auto search = map.TryResolve<Services::DailyTask::DailyTasksSearchHandler>();
        auto configs = map.Resolve<ConfigsData::ConfigurationProvider>();
        const auto config = configs->GetConfiguration<ConfigsData::DailyTasks::DailyTasksConfig>();
        const auto* task = config ? config->GetDailyTask(args[0]) : nullptr;
        // A task without requirement data gives the search nothing to look for and is refused, as
        // is an unknown task id.
        if (!search || !task || !task->RequirementData) return false;
        search->Search(*task->RequirementData);
        return true;
    }
    if (verb == "unload-drone" && args.size() == 1) {
        // A tap on field drone N: it unloads what fits onto the free cells below it.
        auto drones = map.TryResolve<Game::Drones::DroneService>();
        auto views = map.TryResolve<Game::Map::View::FieldDronesPresenter>();
        int index = 0;
        // The index counts from 0 within the current list of field drones, so the same number can
        // mean another drone after one has left.
        if (!drones || !views || !number(args[0], index) || index < 0 || index >= static_cast<int>(drones->FieldDrones().size()))
            return false;
        const auto drone = drones->FieldDrones()[static_cast<std::size_t>(index)];  // held: an emptied drone leaves the list
        views->OpenDrone(drone);
        return true;
    }
    if (verb == "character-complete" && args.size() == 1) {
        auto characters = map.TryResolve<Quests::CharactersQuestsService>();
        // Here the result is the service's own answer, so false can also mean that it turned the
        // request down.
        return characters && characters->RequestCharacterQuestCompletion(args[0], "");
    }
    return false;
}

}  // namespace Goals
