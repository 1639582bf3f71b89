#pragma once
// A drive of a few megabytes that fills as a real one does (writes fail with "No space left on
// device"): a tmpfs mounted in a holder process's own user and mount namespaces, which an ordinary
// user may make too. This process, and the programs it starts, reach it through the holder's root
// (/proc/<pid>/root/...); the drive and all it holds go with the object.
//
//   testsupport::SmallDrive drive(4 << 20);
//   if (drive.missing()) GTEST_SKIP() << drive.failure();
//   ASSERT_TRUE(drive.ready()) << drive.failure();
//   write into drive.path() / "file"
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

class SmallDrive {
public:
    explicit SmallDrive(std::uint64_t bytes);
    ~SmallDrive();
    SmallDrive(const SmallDrive&) = delete;
    SmallDrive& operator=(const SmallDrive&) = delete;

    [[nodiscard]] bool ready() const { return ready_; }
    // The system lets no process make a namespace of its own: the only reason for a test to skip.
    [[nodiscard]] bool missing() const { return missing_; }
    [[nodiscard]] const std::string& failure() const { return failure_; }
    // The drive's top folder, as seen from outside the holder.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    pid_t holder_ = -1;
    int keep_ = -1;  // the holder ends when this end of its pipe closes
    std::filesystem::path mount_point_;
    std::filesystem::path path_;
    bool ready_ = false;
    bool missing_ = false;
    std::string failure_;
};

}  // namespace testsupport
