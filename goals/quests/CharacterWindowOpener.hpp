#pragma once
// A tap on a character on the map whose quest is active opens the characters window with that
// character chosen. Map scene.

#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class SignalBus;
}
namespace Quests {
class ICharactersQuestsDataProvider;
}

namespace Quests {

class CharacterWindowOpener final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    // `open` shows the characters window for the character item; false when it cannot.
    CharacterWindowOpener(engine::SignalBus& signalBus, std::shared_ptr<const ICharactersQuestsDataProvider> quests,
                          std::function<bool(const std::string& characterRuntimeId)> open);
    ~CharacterWindowOpener() override { Dispose(); }

    void Initialize() override;
    void Dispose() override { connection_ = {}; }

    // True when the window was asked for: the design id is the character of an active quest.
    bool OnCharacterTapped(const std::string& designId, const std::string& runtimeId);
    int Opened() const { return opened_; }

private:
    engine::SignalBus& signalBus_;
    std::shared_ptr<const ICharactersQuestsDataProvider> quests_;
    std::function<bool(const std::string&)> open_;
    engine::ScopedConnection connection_;
    int opened_ = 0;
};

}  // namespace Quests
