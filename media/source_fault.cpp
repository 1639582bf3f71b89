#include "media/source_fault.hpp"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

// Stretches this close are told as one: the sentence gives whole seconds.
constexpr double kJoinGap = 1.0;

}  // namespace

void ReadDamage::add(double from, double to, uint64_t errors) {
    if (std::isnan(from) || std::isnan(to)) return;
    if (to < from) std::swap(from, to);
    errors_ += errors;
    // The first stretch that ends at or after `from` less the gap; every one from there that starts
    // within the gap of `to` joins the new one.
    auto first = std::lower_bound(stretches_.begin(), stretches_.end(), from - kJoinGap,
                                  [](const std::pair<double, double>& s, double v) { return s.second < v; });
    auto last = first;
    while (last != stretches_.end() && last->first <= to + kJoinGap) {
        from = std::min(from, last->first);
        to = std::max(to, last->second);
        ++last;
    }
    first = stretches_.erase(first, last);
    stretches_.insert(first, {from, to});
}

void ReadDamage::add(const ReadDamage& other) {
    for (const auto& [from, to] : other.stretches_) add(from, to, 0);
    errors_ += other.errors_;
}

}  // namespace media
