#pragma once
// A private X server for tests that need a real display: starts `Xvfb -displayfd` on a free display
// number, points DISPLAY at it for this process, and stops the server when the object goes away.
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace testsupport {

class PrivateDisplay {
public:
    // Starts the server; available() is false (with a reason) when Xvfb is missing or fails.
    PrivateDisplay(int width = 1280, int height = 800);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    [[nodiscard]] bool available() const { return pid_ > 0; }
    [[nodiscard]] const std::string& name() const { return name_; }  // ":N"
    [[nodiscard]] const std::string& failure() const { return failure_; }
    [[nodiscard]] pid_t pid() const { return pid_; }  // the server's process

    // Puts `keysym` (with `shifted` on Shift) on a spare keycode of the server's keymap. xdotool
    // types a character missing from the keymap by remapping a keycode for one key press and back,
    // and a busy client can read the keymap after it was put back and see nothing; a character
    // that stays mapped is typed without that race. False when no keycode is free.
    bool bind_keysym(std::uint32_t keysym, std::uint32_t shifted);

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string failure_;
    std::string old_display_;
    bool had_display_ = false;
};

}  // namespace testsupport
