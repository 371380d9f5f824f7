/*
 * Keeps one pool of load operations by sound id and answers clip requests from it. A request first
 * looks in the pool, then resolves the id to an address through the settings, starts the load,
 * pools it and waits for its end.
 */
#include "app/audio/AudioFactory.hpp"

#include "engine/core/Log.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"

namespace Torvane::Audio {

ClipPtr PoolUnit::AudioClip() const {
    if (!Handle || Handle->GetStatus() != ClipOperation::Status::Succeeded) return nullptr;
    return Handle->Result();
}

const PoolUnit* AudioPool::Find(const std::string& soundId) const {
    for (const auto& unit : units_) {
        if (unit.SoundId == soundId) return &unit;
    }
    return nullptr;
}

void AudioPool::RemoveFromPoolWithSoundId(const std::string& soundId) {
    for (auto it = units_.begin(); it != units_.end(); ++it) {
        if (it->SoundId == soundId) {
            units_.erase(it);
            return;
        }
    }
}

void AudioPool::RemoveAllFromPoolExcludeSoundId(const std::string& soundId) {
    // Units left by earlier loads of the same id go too: keeping "a" in the list a, b, a leaves
    // only the first a.
    bool kept = false;
    for (auto it = units_.begin(); it != units_.end();) {
        if (!kept && it->SoundId == soundId) {
            kept = true;
            ++it;
        } else {
            it = units_.erase(it);
        }
    }
}

engine::Task<ClipPtr> AudioFactory::GetAudioClip(std::string soundId) {
    if (const PoolUnit* unit = pool_.Find(soundId)) return WaitForLoad(nullptr, {}, {}, unit->AudioClip());
    const SoundData data = settings_.GetSoundData(soundId);
    // Nothing is pooled for a sound without an address, so the next request looks its row up
    // again.
    if (data.AudioClip.empty()) return WaitForLoad(nullptr, {}, {}, nullptr);
    auto operation = loader_.Load<engine::audio::AudioClip>(data.AudioClip);
    // Pooled before the wait, so a second request for the id finds this unit and starts no second
    // load.
    pool_.AddToFront(PoolUnit{soundId, operation});
    return WaitForLoad(std::move(operation), std::move(soundId), data.AudioClip, nullptr);
}

engine::Task<ClipPtr> AudioFactory::WaitForLoad(std::shared_ptr<ClipOperation> operation, std::string soundId,
                                                std::string address, ClipPtr ready) {
    if (!operation) co_return ready;
    // An operation that is already done skips the wait and goes straight to the status check. The
    // coroutine holds its own pointer to the operation, so removing the unit from the pool
    // meanwhile does not take it away.
    if (!operation->IsDone()) {
        engine::TaskCompletionSource<bool> loaded;
        operation->OnCompleted([loaded]() mutable { loaded.TrySetResult(true); });
        auto wait = loaded.GetTask();
        co_await wait;
    }
    if (operation->GetStatus() != ClipOperation::Status::Succeeded) {
        engine::log::Error("AudioFactory: the clip \"{}\" of sound \"{}\" did not load: {}", address, soundId,
                           operation->Error());
        co_return nullptr;
    }
    co_return operation->Result();
}

}  // namespace Torvane::Audio
