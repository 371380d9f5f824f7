#pragma once
// The clip cache and the clip factory of the audio library.
//
// AudioPool: units {sound id, the asset loader's operation for its clip}, newest first. A unit's
// clip is null while its load is pending or after the load failed. Removing a unit releases its
// operation and with it the clip (a voice that still plays the clip keeps it until it stops).
//
// AudioFactory::GetAudioClip(id): a cached unit answers at once (so a request during a pending
// load, or after a failed one, gets no clip until the unit is removed); otherwise the id's row is
// looked up and its clip loaded, the unit cached before the load ends. A failed load is logged
// once, when it ends.

#include "app/audio/AudioSettings.hpp"
#include "engine/assets/AssetLoader.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/tasks/Task.hpp"

#include <cstddef>
#include <list>
#include <memory>
#include <string>

namespace Torvane::Audio {

using ClipPtr = std::shared_ptr<engine::audio::AudioClip>;
using ClipOperation = engine::AssetOperation<engine::audio::AudioClip>;

struct PoolUnit {
    std::string SoundId;
    std::shared_ptr<ClipOperation> Handle;

    ClipPtr AudioClip() const;
};

class AudioPool {
public:
    void AddToFront(PoolUnit unit) { units_.push_front(std::move(unit)); }
    // The first unit with the id; null when there is none.
    const PoolUnit* Find(const std::string& soundId) const;
    void RemoveFromPoolWithSoundId(const std::string& soundId);
    // Keeps the first unit with the id and removes every other (all of them when none has it).
    void RemoveAllFromPoolExcludeSoundId(const std::string& soundId);
    void ClearPool() { units_.clear(); }
    std::size_t Count() const { return units_.size(); }

private:
    std::list<PoolUnit> units_;
};

class IAudioFactory {
public:
    virtual ~IAudioFactory() = default;
    virtual engine::Task<ClipPtr> GetAudioClip(std::string soundId) = 0;
    virtual void RemoveFromCache(const std::string& soundId) = 0;
};

class AudioFactory final : public IAudioFactory {
public:
    AudioFactory(const IAudioSettings& settings, engine::AssetLoader& loader) : settings_(settings), loader_(loader) {}

    engine::Task<ClipPtr> GetAudioClip(std::string soundId) override;
    void RemoveFromCache(const std::string& soundId) override { pool_.RemoveFromPoolWithSoundId(soundId); }

    AudioPool& Pool() { return pool_; }

private:
    // Ends with `ready` when there is no operation to wait for, else with the operation's clip.
    static engine::Task<ClipPtr> WaitForLoad(std::shared_ptr<ClipOperation> operation, std::string soundId,
                                             std::string address, ClipPtr ready);

    const IAudioSettings& settings_;
    engine::AssetLoader& loader_;
    AudioPool pool_;
};

}  // namespace Torvane::Audio
