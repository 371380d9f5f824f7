/*
 * Turns the settings JSON into an AudioSettings that answers lookups from memory. FromJson starts
 * from an object holding the defaults and replaces a member only once its value has passed the
 * check, so a bad part is left out and reading goes on with the next. ReadMixer reads the two
 * optional mixers in the same way, group by group. Later GetSoundData scans the rows in file
 * order, and MasterGroup finds the group whose volume AudioPlayer takes at set-up.
 */
#include "app/audio/AudioSettings.hpp"

#include "engine/core/FastJson.hpp"
#include "engine/core/Log.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Torvane::Audio {
namespace {

using nlohmann::json;

// An absent or null member means no mixer and is not an error; another non-object is logged. An
// object without a Groups array still gives a mixer, but an empty one: MasterGroup then returns
// null and AudioPlayer uses volume 1.
std::optional<AudioMixer> ReadMixer(const json& root, const char* member, std::string_view origin) {
    const auto it = root.find(member);
    if (it == root.end() || it->is_null()) return std::nullopt;
    if (!it->is_object()) {
        engine::log::Error("AudioSettings: {}: \"{}\" is not an object; no mixer", origin, member);
        return std::nullopt;
    }
    AudioMixer mixer;
    mixer.Name = it->value("Name", std::string(member));
    const auto groups = it->find("Groups");
    if (groups != it->end() && groups->is_array()) {
        for (const auto& group : *groups) {
            const auto name = group.find("Name");
            const auto volume = group.find("Volume");
            // In nlohmann/json, find on a value that is not an object returns end(), so the two
            // lookups above may run before is_object is tested.
            if (!group.is_object() || name == group.end() || !name->is_string() ||
                (volume != group.end() && !volume->is_number())) {
                engine::log::Error("AudioSettings: {}: a group of \"{}\" is malformed: {}", origin, member,
                                   group.dump());
                continue;
            }
            float value = volume == group.end() ? 1.0f : volume->get<float>();
            // 1.5 becomes 1.0 and -0.2 becomes 0.0. A non-finite value is replaced by 1.0 instead,
            // since std::clamp would let a NaN through.
            if (!std::isfinite(value) || value < 0.0f || value > 1.0f) {
                engine::log::Error("AudioSettings: {}: group \"{}\" volume {} outside 0..1; clamped", origin,
                                   name->get<std::string>(), value);
                value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
            }
            mixer.Groups.push_back({name->get<std::string>(), value});
        }
    }
    return mixer;
}

}  // namespace

const AudioMixerGroup* AudioMixer::MasterGroup() const {
    for (const auto& group : Groups) {
        if (group.Name.find("Master") != std::string::npos) return &group;
    }
    return nullptr;
}

AudioSettings::AudioSettings(int maxSoundsCount, std::vector<SoundData> sounds, std::optional<AudioMixer> musicMixer,
                             std::optional<AudioMixer> soundMixer)
    : maxSoundsCount_(maxSoundsCount),
      sounds_(std::move(sounds)),
      musicMixer_(std::move(musicMixer)),
      soundMixer_(std::move(soundMixer)) {}

std::shared_ptr<AudioSettings> AudioSettings::FromJson(std::string_view text, std::string_view origin) {
    auto settings = std::make_shared<AudioSettings>();
    const json root = engine::json::ParseOrDiscarded(text);
    if (root.is_discarded() || !root.is_object()) {
        engine::log::Error("AudioSettings: {} is not a JSON object; no sounds will play", origin);
        return settings;
    }
    if (const auto count = root.find("MaxSoundsCount"); count != root.end()) {
        // The range is tested as long long before the value is narrowed to int. 1 and 32 are
        // taken; 0, 33, 4.5 and "8" are logged and leave the default of 5.
        if (count->is_number_integer() && count->get<long long>() >= 1 && count->get<long long>() <= kMostSoundsCount) {
            settings->maxSoundsCount_ = count->get<int>();
        } else {
            engine::log::Error("AudioSettings: {}: MaxSoundsCount {} is not 1..{}; using {}", origin, count->dump(),
                               kMostSoundsCount, kDefaultMaxSoundsCount);
        }
    }
    if (const auto sounds = root.find("Sounds"); sounds != root.end() && sounds->is_array()) {
        for (const auto& row : *sounds) {
            const auto id = row.is_object() ? row.find("SoundId") : row.end();
            if (!row.is_object() || id == row.end() || !id->is_string() || id->get<std::string>().empty()) {
                engine::log::Error("AudioSettings: {}: a sound row has no SoundId: {}", origin, row.dump());
                continue;
            }
            SoundData data;
            data.SoundId = id->get<std::string>();
            const auto parallel = row.find("ParallelSoundsCount");
            if (parallel != row.end()) {
                // 0 is accepted, and a row without the member keeps 0 as well.
                if (!parallel->is_number_integer() || parallel->get<long long>() < 0 ||
                    parallel->get<long long>() > kMostSoundsCount) {
                    engine::log::Error("AudioSettings: {}: sound \"{}\" has a bad ParallelSoundsCount {}; dropped",
                                       origin, data.SoundId, parallel->dump());
                    continue;
                }
                data.ParallelSoundsCount = parallel->get<int>();
            }
            const auto clip = row.find("AudioClip");
            if (clip != row.end() && !clip->is_null()) {
                if (!clip->is_string()) {
                    engine::log::Error("AudioSettings: {}: sound \"{}\" has a bad AudioClip {}; dropped", origin,
                                       data.SoundId, clip->dump());
                    continue;
                }
                data.AudioClip = clip->get<std::string>();
            }
            // A repeated id is stored all the same, so Sounds() shows both rows while GetSoundData
            // finds the earlier one. Only accepted rows are compared: a dropped row does not make
            // a later one a duplicate.
            for (const auto& earlier : settings->sounds_) {
                if (earlier.SoundId == data.SoundId) {
                    engine::log::Warning("AudioSettings: {}: sound \"{}\" is listed twice; the first row counts",
                                         origin, data.SoundId);
                    break;
                }
            }
            settings->sounds_.push_back(std::move(data));
        }
    } else if (sounds != root.end()) {
        engine::log::Error("AudioSettings: {}: \"Sounds\" is not an array; no sounds will play", origin);
    }
    settings->musicMixer_ = ReadMixer(root, "MusicAudioMixer", origin);
    settings->soundMixer_ = ReadMixer(root, "SoundAudioMixer", origin);
    return settings;
}

// The row is returned by value. For an unknown id its SoundId is empty, which tells it from a row
// read by FromJson, where an empty id is refused.
SoundData AudioSettings::GetSoundData(const std::string& soundId) const {
    for (const auto& row : sounds_) {
        if (row.SoundId == soundId) return row;
    }
    engine::log::Warning("AudioManager: no AudioClip with id {}", soundId);
    return {};
}

}  // namespace Torvane::Audio
