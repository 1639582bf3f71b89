#pragma once

// The calling thread, and every thread it starts from here on, made as a person's own process
// usually is: without the right to raise a priority again (no CAP_SYS_NICE, RLIMIT_NICE 0). Meant for
// a death test's child, since the process cannot get the right back.

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

// False when the system refused a step.
inline bool give_up_the_right_to_raise() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (::syscall(SYS_capget, &header, caps) != 0) return false;
    for (auto& c : caps) {
        c.effective &= ~(1u << CAP_SYS_NICE);
        c.permitted &= ~(1u << CAP_SYS_NICE);
        c.inheritable &= ~(1u << CAP_SYS_NICE);
    }
    if (::syscall(SYS_capset, &header, caps) != 0) return false;
    const rlimit none{0, 0};
    return ::setrlimit(RLIMIT_NICE, &none) == 0;
}

}  // namespace testsupport
