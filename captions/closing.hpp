#pragma once
// Waiting for the program to close (set_app_closing in model.hpp), for a thread that must act
// then and would otherwise have to look again and again.
#include <stop_token>

namespace captions {

// Blocks until the program closes (true) or `stop` is asked (false), whichever comes first.
[[nodiscard]] bool wait_for_app_closing(const std::stop_token& stop);

}  // namespace captions
