#pragma once
// The message of the exception being handled, for a worker's catch-all that must tell what it
// caught (in the log and in the failure the person sees) instead of dropping it.
#include <exception>
#include <string>

namespace base {

// Call only inside a catch block: what() of a std::exception, else a plain note that the thrown
// value was of another kind.
[[nodiscard]] inline std::string current_exception_text() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "a failure that was not a standard exception";
    }
}

}  // namespace base
