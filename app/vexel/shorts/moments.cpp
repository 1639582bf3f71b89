// The empty moments block.
#include "app/vexel/shorts/moments.hpp"

namespace app {

MomentsState MomentsState::default_state() { return MomentsState{}; }

}  // namespace app
