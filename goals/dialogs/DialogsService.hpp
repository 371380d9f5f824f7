#pragma once
// Character dialogs. DialogsService opens the dialog popup for each InitDialogSignal whose id the
// dialogs configuration holds (queued on the Window layer behind the windows waiting there); an
// unknown id is logged and opens nothing. DialogRun is the popup's logic: which line is on screen,
// who speaks, and where a tap leads (finish the line's text, the next line, or the end, which
// fires DialogCompleteSignal). A line whose speaker is not among the acting characters is logged
// and skipped. Main thread only.

#include "data/config/QuestConfigs.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "ui/presenters/IModel.hpp"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace engine {
class SignalBus;
}

namespace Dialogs {

class DialogsModel final : public ::Core::Ui::Models::IModel {
public:
    explicit DialogsModel(std::shared_ptr<const ConfigsData::DialogData> dialog) : CurrentDialogData(std::move(dialog)) {}
    std::shared_ptr<const ConfigsData::DialogData> CurrentDialogData;
    const ConfigsData::DialogData::DialogPart* CurrentDialogPart = nullptr;
    std::string CurrentActingCharacter;
};

// The presenter type of the dialog popup.
std::type_index DialogsWindowType();

class DialogsService final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    DialogsService(engine::SignalBus& signalBus, std::function<std::shared_ptr<const ConfigsData::DialogsConfig>()> config)
        : signalBus_(signalBus), config_(std::move(config)) {}

    void Initialize() override;
    void Dispose() override { connection_.Disconnect(); }

private:
    void OnInitDialog(const std::string& id);

    engine::SignalBus& signalBus_;
    std::function<std::shared_ptr<const ConfigsData::DialogsConfig>()> config_;
    engine::ScopedConnection connection_;
};

// The progress through one dialog. Start shows the first line the dialog can show; Tap answers a
// tap: it shows the rest of a line still typing, else moves on; false once the dialog is over.
class DialogRun {
public:
    explicit DialogRun(DialogsModel& model) : model_(model) {}

    // False when the dialog has no line to show.
    bool Start();
    // Called once the line's text is fully shown (typing done or skipped).
    void SetLineShown(bool shown) { lineShown_ = shown; }
    bool LineShown() const { return lineShown_; }
    // Returns false when the tap ended the dialog.
    bool Tap();
    bool Finished() const { return finished_; }
    bool IsLastLine() const;
    // Is the character on this side the speaker now.
    ConfigsData::CharacterPosition SpeakerPosition() const;

private:
    bool ShowFrom(std::size_t index);
    bool ActorActs(const std::string& actorId) const;

    DialogsModel& model_;
    std::size_t index_ = 0;
    bool lineShown_ = false;
    bool finished_ = false;
};

}  // namespace Dialogs
