#pragma once
// The game's seeded pseudo-random generator. Its sequence depends only on the seed (a 32-bit
// state advanced by the SplitMix32 step, mixed into 32-bit outputs), never on the platform or
// the standard library, so a seed saved on one device gives the same draws on another. It is
// for game play (item generation, seeds of map items); ids come from the OS random source
// (Core::Services::GuidGenerator), never from here.
//
// One shared instance serves the whole game (`Random::Shared()`); the item generator seeds it
// before a reproducible draw and reseeds it from the clock afterwards. Main thread only.

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::int32_t seed = 0) { InitState(seed); }

    // Restarts the sequence: the same seed always gives the same draws.
    void InitState(std::int32_t seed);

    // The next raw 32-bit output.
    std::uint32_t NextUInt();
    // A float in [min, max], both ends included; min when max < min.
    float Range(float minInclusive, float maxInclusive);
    // An int in [min, max), the upper end excluded; min when max <= min. Unbiased.
    int Range(int minInclusive, int maxExclusive);
    // A float in [0, 1], both ends included.
    float Value();

    // The generator shared by the whole game.
    static Random& Shared();

private:
    std::uint32_t state_ = 0;
};

}  // namespace engine
