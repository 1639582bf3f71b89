// The program's raised scheduling group: counted holds, only its own change undone, and a user
// without the right left as it was, without an error.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <utility>

#include "base/group_raise.hpp"

namespace {

bool set_group(int nice) {
    std::ofstream out("/proc/self/autogroup");
    out << nice;
    out.flush();
    return bool(out);
}

// The group is this process's alone once it leads a session of its own.
bool own_group() { return (::getsid(0) == ::getpid() || ::setsid() >= 0) && base::program_group_nice(); }

TEST(GroupRaise, HoldsAreCountedAndOnlyTheGroupsOwnChangeIsUndone) {
    if (!own_group()) GTEST_SKIP() << "no scheduling group of its own";
    const std::optional<int> before = base::program_group_nice();
    {
        base::GroupRaiseHold probe(true);
        if (base::program_group_nice() == before) GTEST_SKIP() << "this user may not raise the group";
    }
    ASSERT_EQ(base::program_group_nice(), before);
    const std::optional<int> raised = std::min(*before, -5);

    base::GroupRaiseHold first(true);
    base::GroupRaiseHold second(true);
    EXPECT_EQ(base::program_group_nice(), raised);
    first.set(false);
    EXPECT_EQ(base::program_group_nice(), raised) << "put back while a hold was left";
    // A moved hold is still one hold; the one moved from holds nothing.
    base::GroupRaiseHold moved(std::move(second));
    EXPECT_FALSE(second.held());
    second.set(false);
    EXPECT_EQ(base::program_group_nice(), raised);
    moved.set(false);
    EXPECT_EQ(base::program_group_nice(), before);

    // Another program of the session moved the group meanwhile: its priority stands.
    base::GroupRaiseHold third(true);
    ASSERT_TRUE(set_group(-2));
    third.set(false);
    EXPECT_EQ(base::program_group_nice(), -2);
    ASSERT_TRUE(set_group(*before));
}

TEST(GroupRaise, AUserWithoutTheRightGetsNoChangeAndNoError) {
    if (::geteuid() != 0) {
        // This user: whatever the system allows, a hold never fails.
        base::GroupRaiseHold hold(true);
        hold.set(false);
        SUCCEED();
        return;
    }
    // As a user without the right, in a session of its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setsid() < 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const std::optional<int> before = base::program_group_nice();
        if (!before) ::_exit(3);
        try {
            base::GroupRaiseHold hold(true);
            if (base::program_group_nice() != before) ::_exit(4);
            hold.set(false);
        } catch (...) {
            ::_exit(5);
        }
        ::_exit(base::program_group_nice() == before ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not made a user without the right, 3: no group, 4: raised, "
                                         "5: an error, 6: changed after";
}

}  // namespace
