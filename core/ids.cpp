#include "core/ids.hpp"
#include "core/ids_hand_on.hpp"

#include <random>

namespace core {

namespace ids_detail {

constexpr char symbols[] = "_-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
static_assert(sizeof(symbols) - 1 == 64);

// The seeded generator a test installed on this thread, if any.
thread_local std::mt19937_64* test_source = nullptr;

}  // namespace ids_detail

std::string new_id() {
    // 64 symbols: each takes exactly 6 random bits, so every symbol is equally likely.
    std::uint64_t bits = 0;
    if (ids_detail::test_source) {
        bits = (*ids_detail::test_source)();
    } else {
        std::random_device rd;  // fresh per id, as the operating system's source
        bits = (static_cast<std::uint64_t>(rd()) << 32) | rd();
    }
    std::string id(record_id_length, '_');
    for (std::size_t i = 0; i < record_id_length; ++i) {
        id[i] = ids_detail::symbols[bits & 63];
        bits >>= 6;
    }
    return id;
}

std::optional<std::uint64_t> id_seed_to_hand_on() {
    if (!ids_detail::test_source) return std::nullopt;
    return (*ids_detail::test_source)();
}

ScopedIdSeed::ScopedIdSeed(std::uint64_t seed) : previous_(ids_detail::test_source), state_(new std::mt19937_64(seed)) {
    ids_detail::test_source = static_cast<std::mt19937_64*>(state_);
}

ScopedIdSeed::~ScopedIdSeed() {
    ids_detail::test_source = static_cast<std::mt19937_64*>(previous_);
    delete static_cast<std::mt19937_64*>(state_);
}

}  // namespace core
