/*
 * Judges whether memory suffices, with the decision kept apart from the system query.
 */
#include "app/shell/local_model_memory.hpp"

namespace app {

bool enough_memory_for(const TotalMemory& memory) { return !memory.known || memory.gib >= kLocalModelMinGib; }

bool enough_memory_for_local_model() { return enough_memory_for(total_memory_gib()); }

}  // namespace app
