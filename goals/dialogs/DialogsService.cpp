/*
 * Opens a dialog window on a signal and steps through the dialog's lines. OnInitDialog wraps the
 * configured dialog in a model and sends it with the window signal; DialogRun writes the current
 * line and speaker into its model, Start choosing the first line and Tap moving on.
 */
#include "goals/dialogs/DialogsService.hpp"

#include "app/signals/Signals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"

namespace Dialogs {

void DialogsService::Initialize() {
    connection_ = signalBus_.Connect<Signals::Dialogs::InitDialogSignal>(
        [this](const Signals::Dialogs::InitDialogSignal& s) { OnInitDialog(s.Id); });
}

void DialogsService::OnInitDialog(const std::string& id) {
    const auto config = config_ ? config_() : nullptr;
    const auto* dialog = config ? config->GetDialog(id) : nullptr;
    if (!dialog) {
        engine::log::Error("DialogsService::CreateDialog() DialogsConfig don't contain id {}", id);
        return;
    }
    // Shares ownership of the whole config while pointing at one dialog inside it, so the dialog
    // stays valid for as long as the model holds it, even if the config is replaced.
    auto model = std::make_shared<DialogsModel>(std::shared_ptr<const ConfigsData::DialogData>(config, dialog));
    signalBus_.Fire(Signals::UI::ShowWindowSignal{DialogsWindowType(), ::Core::Ui::Manager::LayerType::Window, model});
}

bool DialogRun::ActorActs(const std::string& actorId) const {
    for (const auto& acting : model_.CurrentDialogData->ActingCharacters)
        if (acting.ActorId == actorId) return true;
    return false;
}

bool DialogRun::ShowFrom(std::size_t index) {
    const auto& sequence = model_.CurrentDialogData->DialogSequence;
    for (; index < sequence.size(); ++index) {
        if (ActorActs(sequence[index].ActorId)) {
            index_ = index;
            model_.CurrentDialogPart = &sequence[index];
            model_.CurrentActingCharacter = sequence[index].ActorId;
            lineShown_ = false;
            return true;
        }
        engine::log::Error("Dialog {}: the speaker {} of line {} is not an acting character; the line is skipped",
                           model_.CurrentDialogData->Id, sequence[index].ActorId, index);
    }
    return false;
}

bool DialogRun::Start() {
    // The null test must come first, as ShowFrom and the other methods read CurrentDialogData
    // unchecked.
    if (!model_.CurrentDialogData || !ShowFrom(0)) {
        finished_ = true;
        return false;
    }
    return true;
}

bool DialogRun::IsLastLine() const {
    const auto& sequence = model_.CurrentDialogData->DialogSequence;
    // Uses the same test as ShowFrom, so a line followed only by skipped ones counts as the last.
    for (std::size_t i = index_ + 1; i < sequence.size(); ++i)
        if (ActorActs(sequence[i].ActorId)) return false;
    return true;
}

// Each line takes two taps unless it is already marked shown: the first marks it, the second moves
// on. False means the dialog is over, and stays so for later taps.
bool DialogRun::Tap() {
    if (finished_) return false;
    if (!lineShown_) {
        lineShown_ = true;
        return true;
    }
    if (ShowFrom(index_ + 1)) return true;
    finished_ = true;
    return false;
}

ConfigsData::CharacterPosition DialogRun::SpeakerPosition() const {
    for (const auto& acting : model_.CurrentDialogData->ActingCharacters)
        if (acting.ActorId == model_.CurrentActingCharacter) return acting.Position;
    return ConfigsData::CharacterPosition::Left;
}

}  // namespace Dialogs
