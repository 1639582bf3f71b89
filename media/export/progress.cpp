#include "media/export/progress.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace media {

std::filesystem::path part_file_path(const std::filesystem::path& path) {
  // Stem and extension as text: the extension stays last so the container guessed from the
  // name is the same for the temporary and the final file.
  const std::string name = path.filename().string();
  const size_t dot = name.rfind('.');
  std::string out;
  if (dot == std::string::npos || dot == 0) {
    out = name + ".part";
  } else {
    out = name.substr(0, dot) + ".part" + name.substr(dot);
  }
  return path.parent_path() / out;
}

void lower_thread_priority() {
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  const int now = ::getpriority(PRIO_PROCESS, tid);
  if (now == -1 && errno != 0) return;
  if (now < 10) (void)::setpriority(PRIO_PROCESS, tid, 10);
}

namespace {
thread_local int t_saved_nice = 0;
thread_local bool t_nice_saved = false;
}  // namespace

void lower_pool_thread_priority() {
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  const int now = ::getpriority(PRIO_PROCESS, tid);
  if (now == -1 && errno != 0) return;
  t_saved_nice = now;
  t_nice_saved = true;
  if (now < 10) (void)::setpriority(PRIO_PROCESS, tid, 10);
}

void restore_thread_priority() {
  if (!t_nice_saved) return;
  t_nice_saved = false;
  (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), t_saved_nice);
}

}  // namespace media
