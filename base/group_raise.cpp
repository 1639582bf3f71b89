#include "base/group_raise.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <string>
#include <utility>

namespace base {

namespace {

constexpr const char* kGroupPath = "/proc/self/autogroup";
constexpr int kMostRaise = -5;

bool write_group_nice(int nice) {
    const int fd = ::open(kGroupPath, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string text = std::to_string(nice);
    const bool done = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return done;
}

class ProgramGroupRaise {
public:
    static void hold() {
        std::lock_guard guard(lock_);
        if (holders_++ > 0) return;
        const std::optional<int> now = program_group_nice();
        if (!now) return;
        for (int nice = kMostRaise; nice < 0 && nice < *now; ++nice) {
            if (write_group_nice(nice)) {
                before_ = *now;
                given_ = nice;
                return;
            }
        }
    }
    static void release() {
        std::lock_guard guard(lock_);
        if (holders_ == 0 || --holders_ > 0) return;
        if (before_ && program_group_nice() == given_) (void)write_group_nice(*before_);
        before_.reset();
    }

private:
    static inline std::mutex lock_;
    static inline int holders_ = 0;
    static inline std::optional<int> before_;
    static inline int given_ = 0;
};

}  // namespace

GroupRaiseHold& GroupRaiseHold::operator=(GroupRaiseHold&& other) noexcept {
    if (this != &other) {
        set(false);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void GroupRaiseHold::set(bool on) {
    if (on == held_) return;
    held_ = on;
    if (on) ProgramGroupRaise::hold();
    else ProgramGroupRaise::release();
}

// "/autogroup-25 nice 0"
std::optional<int> program_group_nice() {
    std::ifstream in(kGroupPath);
    std::string name, word;
    int nice = 0;
    if (!(in >> name >> word >> nice) || word != "nice") return std::nullopt;
    return nice;
}

}  // namespace base
