#pragma once
// For a catch-all that handles a failure itself and still wants it in the log: the same sink an
// escaped exception reaches (set_thread_failure_sink), under the calling thread's name.
#include <string_view>

namespace base {

// Tells the thread failure sink of `text`, under the calling thread's full name ("" when unnamed).
void tell_current_thread_failure(std::string_view text);

}  // namespace base
