#pragma once
// Ids made on another thread for this one (ids.hpp's test seam carried over).

#include <cstdint>
#include <optional>

namespace core {

// For work this thread hands to another: a seed drawn from the generator a test seeded this thread
// with (ScopedIdSeed), so that ids made there under it repeat as ids made here do; none while this
// thread draws from the system's source.
[[nodiscard]] std::optional<std::uint64_t> id_seed_to_hand_on();

}  // namespace core
