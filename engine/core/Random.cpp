#include "engine/core/Random.hpp"

namespace engine {

void Random::InitState(std::int32_t seed) { state_ = static_cast<std::uint32_t>(seed); }

std::uint32_t Random::NextUInt() {
    // SplitMix32: a Weyl step followed by an avalanche of the new state.
    state_ += 0x9E3779B9U;
    std::uint32_t z = state_;
    z = (z ^ (z >> 16)) * 0x85EBCA6BU;
    z = (z ^ (z >> 13)) * 0xC2B2AE35U;
    return z ^ (z >> 16);
}

float Random::Value() {
    // 24 bits spread over [0, 1] with both ends reachable: k / (2^24 - 1).
    const std::uint32_t bits = NextUInt() >> 8;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>(0xFFFFFFU));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (!(maxInclusive > minInclusive)) return minInclusive;
    const double t = static_cast<double>(NextUInt() >> 8) / static_cast<double>(0xFFFFFFU);
    const double value = static_cast<double>(minInclusive) + t * (static_cast<double>(maxInclusive) - minInclusive);
    const float result = static_cast<float>(value);
    // Rounding to float never leaves the range.
    if (result < minInclusive) return minInclusive;
    if (result > maxInclusive) return maxInclusive;
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection of the incomplete last block keeps every value equally likely.
    const std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;  // 2^32 mod span
    std::uint32_t draw = NextUInt();
    while (draw < limit) draw = NextUInt();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

}  // namespace engine
