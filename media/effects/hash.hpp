#pragma once
// Counter-based hashes behind every random choice of the effect kernels: the same key and counter
// always give the same number, on every thread and in preview and export alike.
#include <cstdint>

namespace media {

// The splitmix64 finaliser.
[[nodiscard]] constexpr uint64_t mix64(uint64_t z) noexcept {
    z ^= z >> 30;
    z *= 0xbf58476d1ce4e5b9ull;
    z ^= z >> 27;
    z *= 0x94d049bb133111ebull;
    z ^= z >> 31;
    return z;
}

[[nodiscard]] constexpr uint64_t hash64(uint64_t key, uint64_t n) noexcept {
    return mix64((key * 0x517cc1b727220a95ull) ^ (n * 0x9e3779b97f4a7c15ull));
}

// The top 24 bits of hash64 as a float in [0, 1).
[[nodiscard]] constexpr float rand_unit(uint64_t key, uint64_t n) noexcept {
    return float(hash64(key, n) >> 40) * (1.0f / 16777216.0f);
}

// An effect's 32-bit seed moved into the upper half of a 64-bit key.
[[nodiscard]] constexpr uint64_t seed64(uint32_t seed) noexcept { return uint64_t(seed) << 32; }

}  // namespace media
