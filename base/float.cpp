#include "base/float.hpp"

#include <cmath>

namespace base {

double round_half_away(double v) noexcept { return std::round(v); }
float round_half_away(float v) noexcept { return std::round(v); }

}  // namespace base
