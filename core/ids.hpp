#pragma once
// Record ids: 10 characters drawn uniformly from "_-0-9a-zA-Z".

#include <cstdint>
#include <functional>
#include <string>

namespace core {

inline constexpr std::size_t record_id_length = 10;

// A new random record id. Each call draws from the operating system's random source, unless a
// test has installed a seeded source on this thread (below). Never fails; never checks for
// collisions.
[[nodiscard]] std::string new_id();

// Test seam: while an instance lives, new_id on this thread draws from a generator seeded with
// `seed`, so ids are repeatable. Instances nest; the innermost wins.
class ScopedIdSeed {
public:
    explicit ScopedIdSeed(std::uint64_t seed);
    ~ScopedIdSeed();
    ScopedIdSeed(const ScopedIdSeed&) = delete;
    ScopedIdSeed& operator=(const ScopedIdSeed&) = delete;

private:
    void* previous_;
    void* state_;
};

}  // namespace core
