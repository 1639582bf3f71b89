#pragma once
// Where the scheduler groups the programs of each session (Linux's autogroup), a thread's priority
// only orders it among this program's threads, and the program as a whole shares the processors
// with every other session as one: on a machine busy with other programs the whole editor gets one
// session's share, however its threads are raised. So while something the person waits on must be
// in time (a picture played with its sound, a take, a capture falling behind), the program's group
// is raised (nice −5 at most, as far as the system lets this user; a user without the right gets no
// change and no error), and put back once no hold is left. Only a change made here is undone, and
// only while the group still has the priority given it: another program of the session may have
// moved it since.
#include <optional>

namespace base {

// One hold on the program's raised group, counted with every other hold of the program: the group
// is raised from the first hold and put back at the last release.
class GroupRaiseHold {
public:
    GroupRaiseHold() = default;
    explicit GroupRaiseHold(bool on) { set(on); }
    GroupRaiseHold(GroupRaiseHold&& other) noexcept : held_(other.held_) { other.held_ = false; }
    GroupRaiseHold& operator=(GroupRaiseHold&& other) noexcept;
    GroupRaiseHold(const GroupRaiseHold&) = delete;
    GroupRaiseHold& operator=(const GroupRaiseHold&) = delete;
    ~GroupRaiseHold() { set(false); }
    // Takes the hold (true) or lets it go (false); a second call the same way does nothing.
    void set(bool on);
    [[nodiscard]] bool held() const { return held_; }

private:
    bool held_ = false;
};

// The priority (nice) of this program's scheduling group; none where the system has no such groups.
[[nodiscard]] std::optional<int> program_group_nice();

}  // namespace base
