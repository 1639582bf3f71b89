#include "base/heap_warm.hpp"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t records_bytes = 8u << 20;
constexpr std::size_t record_bytes = 400;  // about a media clip's record

// The page faults a fresh thread takes while it makes `records_bytes` of records and fills them,
// warming its heap for them first when `warm`; in a child whose heap is set up as the editor's
// (app/main.cpp), so this process's heap and threads are not what is measured.
long faults_making_records(bool warm) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        mallopt(M_TOP_PAD, 64 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        long faults = -1;
        std::thread maker([&] {
            std::vector<void*> records;
            records.reserve(records_bytes / record_bytes);
            if (warm) base::warm_heap(records_bytes);
            rusage before{}, after{};
            ::getrusage(RUSAGE_THREAD, &before);
            for (std::size_t made = 0; made < records_bytes; made += record_bytes) {
                void* r = std::malloc(record_bytes);
                if (r == nullptr) break;
                std::memset(r, 1, record_bytes);
                records.push_back(r);
            }
            ::getrusage(RUSAGE_THREAD, &after);
            faults = after.ru_minflt - before.ru_minflt;
            for (void* r : records) std::free(r);
        });
        maker.join();
        (void)!::write(fds[1], &faults, sizeof faults);
        ::_exit(0);
    }
    ::close(fds[1]);
    long faults = -1;
    if (child < 0 || ::read(fds[0], &faults, sizeof faults) != sizeof faults) faults = -1;
    ::close(fds[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return faults;
}

}  // namespace

// Records made after the heap was warmed for them find their pages there: a cold heap takes a fault
// for about every page they fill (2,048 for 8 MB), a warmed one next to none.
TEST(WarmHeap, RecordsMadeAfterwardsTakeNextToNoPageFaults) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator holds freed memory back rather than reusing it";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer's allocator holds freed memory back rather than reusing it";
#endif
#endif
    const long cold = faults_making_records(false);
    const long warmed = faults_making_records(true);
    ASSERT_GE(cold, 0);
    ASSERT_GE(warmed, 0);
    EXPECT_GT(cold, static_cast<long>(records_bytes / 4096 / 2)) << "the cold heap was no fresh memory";
    EXPECT_LT(warmed, cold / 10) << "cold " << cold << " faults, warmed " << warmed;
}
