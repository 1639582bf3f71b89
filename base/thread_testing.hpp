#pragma once
// For tests of code that starts named threads: a start the system refuses, on demand.
#include <string>

namespace base {

// The next start of a thread named `name` fails as if the system had refused it (EAGAIN).
void fail_next_thread_start_for_tests(std::string name);
// The next thread named `name` that starts throws std::bad_alloc in place of running its body.
void throw_in_next_thread_for_tests(std::string name);

}  // namespace base
