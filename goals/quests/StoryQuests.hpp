#pragma once
// The story quest line. The data provider lists the active and the locked story quests (both in
// configuration order, rebuilt at every change of the progress model). The service runs the
// quests' life on the map: at start it restores the active quests and tracks their conditions
// (QuestProgress.hpp) and the unlock conditions of the locked ones (QuestUnlock.hpp); unlocked
// quests are received (receive dialog, receive window, active and tracked); a ready quest is
// completed (completion or new-character window, completion dialog, completed list,
// StoryQuestCompletedSignal). The progress model is uploaded as the "storyQuests" document after
// every receive and every completion, when counts changed (at most once every 5 s) and when the
// game loses focus, so counts survive a kill of the game.
//
// The quest windows open one after another: the service keeps its own queue and opens the next
// window in the frame after the previous one closed (the window manager would drop a second request for a
// window type it is showing, and the completion window is what grants the quest's reward).
// Ids the configuration lacks are logged and skipped. Main thread only.

#include "data/config/FieldObjectData.hpp"
#include "data/config/QuestConfigs.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "goals/quests/QuestProgress.hpp"
#include "goals/quests/QuestUnlock.hpp"
#include "goals/quests/QuestWindowModels.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Models {
class IStoryQuestsProgressDataModel;
}

namespace Quests {

using StoryQuestPtr = std::shared_ptr<ConfigsData::Quests::StoryQuestData>;
using StoryQuestsConfigGetter = std::function<std::shared_ptr<const ConfigsData::StoryQuestsConfig>()>;
using CharactersConfigGetter = std::function<std::shared_ptr<const ConfigsData::CharactersConfig>()>;

class IStoryQuestDataProvider {
public:
    virtual ~IStoryQuestDataProvider() = default;
    virtual int GetQuestProgress(const std::string& questId) const = 0;
    // Neither active nor completed (quests waiting to be received count as locked).
    virtual const std::vector<StoryQuestPtr>& LockedQuests() const = 0;
    virtual const std::vector<StoryQuestPtr>& ActiveQuests() const = 0;
};

class StoryQuestDataProvider final : public IStoryQuestDataProvider {
public:
    StoryQuestDataProvider(IQuestsProgressHandler& progressHandler, Models::IStoryQuestsProgressDataModel& model,
                           StoryQuestsConfigGetter config);
    ~StoryQuestDataProvider() override;

    int GetQuestProgress(const std::string& questId) const override { return progressHandler_.GetQuestProgress(questId); }
    const std::vector<StoryQuestPtr>& LockedQuests() const override { return locked_; }
    const std::vector<StoryQuestPtr>& ActiveQuests() const override { return active_; }
    // The configured quest with this id; null when none.
    StoryQuestPtr FindQuest(const std::string& questId) const;

private:
    void Rebuild();

    IQuestsProgressHandler& progressHandler_;
    Models::IStoryQuestsProgressDataModel& model_;
    StoryQuestsConfigGetter config_;
    engine::Event<>::Id subscription_ = 0;
    std::vector<StoryQuestPtr> active_;
    std::vector<StoryQuestPtr> locked_;
};

class StoryQuestsService final : public engine::di::IInitializable,
                                 public engine::di::ITickable,
                                 public engine::di::IDisposable {
public:
    static constexpr double kProgressUploadInterval = 5.0;  // seconds

    struct Dependencies {
        engine::SignalBus& signalBus;
        Models::IStoryQuestsProgressDataModel& model;
        StoryQuestDataProvider& dataProvider;
        IQuestsProgressHandler& progressHandler;
        IQuestsUnlockHandler& unlockHandler;
        CharactersConfigGetter characters;
        // Uploads the progress model as the "storyQuests" document.
        std::function<void()> upload;
        // The unscaled time in seconds, for the upload interval.
        std::function<double()> now;
    };

    explicit StoryQuestsService(Dependencies dependencies);
    ~StoryQuestsService() override;

    void Initialize() override;
    void Tick() override;
    void Dispose() override;
    // Uploads counts not yet sent (the game lost focus).
    void OnFocusLost();

    // The quest windows not yet shown (the first is the one on screen, when any is open).
    std::size_t QueuedWindows() const { return windows_.size(); }

private:
    struct WindowRequest {
        std::type_index type;
        ::Core::Ui::Models::ModelPtr model;
    };

    void OnInitialLoadingFinished();
    void OnQuestsUnlocked(const std::vector<std::string>& ids);
    void OnQuestReadyToComplete(const std::string& questId);
    void ReceiveSequence();
    void CompletionSequence();
    void QueueCompletionWindow(const StoryQuestPtr& quest);
    void QueueWindow(std::type_index type, ::Core::Ui::Models::ModelPtr model);
    void OpenFrontWindow();
    void OnWindowClosed(std::type_index type);
    void Upload();

    Dependencies d_;
    std::vector<StoryQuestPtr> pendingUnlock_;
    std::vector<StoryQuestPtr> pendingCompletion_;
    std::deque<WindowRequest> windows_;
    bool windowShown_ = false;
    bool openNext_ = false;
    bool started_ = false;
    bool progressDirty_ = false;
    double lastUpload_ = -1e9;
    engine::ScopedConnection loadingFinished_;
    engine::ScopedConnection windowClosed_;
    engine::Event<>::Id modelSubscription_ = 0;
    engine::Event<const std::string&>::Id readySubscription_ = 0;
    engine::Event<const std::vector<std::string>&>::Id unlockSubscription_ = 0;
};

}  // namespace Quests
