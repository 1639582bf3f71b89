/*
 * Turns a set of numbered pictures into a video file and imports it. The output's name holds a
 * fingerprint of the pictures' paths, sizes and change times, so an unchanged set finds its
 * earlier video and skips the work. Otherwise a worker thread writes the video and sends one
 * message, and a foreground task imports the file or shows why it failed. The running flag is read
 * and written on the UI side only, and lets one job run at a time.
 */
#include "app/vexel/media/media.hpp"

#include <sys/stat.h>

#include <atomic>
#include <system_error>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/kit/failure_causes.hpp"
#include "app/shell/store.hpp"
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "base/unicode.hpp"
#include "media/export/progress.hpp"
#include "media/image_sequence.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

namespace media_sequence_detail {

namespace fs = std::filesystem;

// ----- SipHash-1-3 -----

struct SipHash13 {
    // The four starting words that SipHash defines; the constructor mixes the key into them.
    std::uint64_t v0 = 0x736f6d6570736575ULL;
    std::uint64_t v1 = 0x646f72616e646f6dULL;
    std::uint64_t v2 = 0x6c7967656e657261ULL;
    std::uint64_t v3 = 0x7465646279746573ULL;
    // Bytes still short of a full 8-byte word, lowest first, with ntail counting them. Between
    // writes ntail is 0 to 7.
    std::uint64_t tail = 0;
    std::size_t ntail = 0;
    std::uint64_t length = 0;

    SipHash13(std::uint64_t k0, std::uint64_t k1) {
        v0 ^= k0;
        v1 ^= k1;
        v2 ^= k0;
        v3 ^= k1;
    }
    // The shift must be 1 to 63: with 0, the right shift by 64 would be undefined.
    static std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    // One round for each word is the 1 in SipHash-1-3; the three rounds in finish are the 3.
    void block(std::uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
    // The result depends on the bytes alone, not on how they are split: writing 3 and then 5 bytes
    // equals writing 8 at once. The bytes 01 02 leave tail at 0x0201.
    void write(const void* data, std::size_t n) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            tail |= static_cast<std::uint64_t>(bytes[i]) << (8 * ntail);
            if (++ntail == 8) {
                block(tail);
                tail = 0;
                ntail = 0;
            }
        }
        length += n;
    }
    void write_u64(std::uint64_t x) {
        std::uint8_t b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(x >> (8 * i));
        write(b, 8);
    }
    // The last word holds the leftover bytes, at most 7, with the total length's low byte on top.
    // After 11 bytes, that is 3 leftovers and 0x0B. It changes the state, so call it once, after
    // the last write.
    std::uint64_t finish() {
        block(tail | ((length & 0xff) << 56));
        v2 ^= 0xff;
        round();
        round();
        round();
        return v0 ^ v1 ^ v2 ^ v3;
    }
};

// Sends one message however the work ends: empty for success, otherwise the reason. Exceptions are
// caught so that the waiting task still gets its answer.
void sequence_thread_main(std::vector<fs::path> pictures, fs::path out, base::Sender<std::optional<std::string>> tx,
                          std::stop_token stop) {
    media::lower_thread_priority();
    std::optional<std::string> failure;
    try {
        std::atomic<bool> stopped{false};
        // Passes a stop request on to the plain atomic flag that the video writer takes.
        StopLink link(stop, [&stopped] { stopped.store(true); });
        const media::MediaResult<void> made = media::write_image_sequence_video(pictures, sequence_fps, out, stopped);
        if (!made) {
            // Worded by its code; FFmpeg's words for it go to app.log.
            write_app_log("a picture sequence video was not made: " + made.error().message());
            failure = failure_reason(made.error().code);
        }
    } catch (...) {
        log_caught_failure("the video maker hit a problem");
        failure = "the video maker hit a problem";
    }
    (void)tx.send(std::move(failure));
}

// The parameters are taken by value because the coroutine goes on after its caller has returned.
gui::Task<void> sequence_result_task(gui::WeakEntity<Vexel> view, gui::App& app,
                                     base::Receiver<std::optional<std::string>> rx, fs::path out, std::size_t count) {
    // Three outcomes: no outer value means the worker ended without sending, an empty inner value
    // means success, and text is the reason for failure.
    std::optional<std::optional<std::string>> message = co_await gui::receive(std::move(rx));
    (void)with_vexel(app, view, [&](Vexel& v) {
        // Cleared before the outcome is looked at, so a failed job doesn't block the next one.
        imports_of(v).sequence_job_running = false;
        if (message && !*message) {
            import_files(v, {out}, {});
            set_status(v, fmt::format(fmt::runtime(media_texts::sequence_done), count, sequence_fps));
        } else {
            // A worker that ended without its message frees the slot too.
            const std::string why = message ? **message : std::string("the video maker stopped without a word");
            set_status(v, fmt::format(fmt::runtime(media_texts::sequence_failed), why));
        }
    });
}

}  // namespace media_sequence_detail

// ----- numbered picture sequences -----

std::filesystem::path sequence_folder(const Vexel& v) {
    // A store in /a/store gives /a/Sequences. A bare relative name has no parent, so the folder
    // then goes inside the store itself.
    const std::filesystem::path parent = store_of(v).dir.parent_path();
    return (parent.empty() ? store_of(v).dir : parent) / "Sequences";
}

// The order of the pictures counts, and their contents are not read: a change is noticed by size
// or modification time.
std::uint64_t sequence_fingerprint(const std::vector<std::filesystem::path>& pictures) {
    media_sequence_detail::SipHash13 h(0, 0);
    for (const auto& p : pictures) {
        const std::string text = base::to_valid_utf8(p.string());
        h.write(text.data(), text.size());
        // 0xFF never occurs in valid UTF-8, so it marks where a path ends: "ab", "c" and "a", "bc"
        // hash differently.
        const std::uint8_t end = 0xFF;
        h.write(&end, 1);
        struct stat st {};
        // A picture that can't be examined still counts by its path.
        if (::stat(p.c_str(), &st) != 0) continue;
        h.write_u64(static_cast<std::uint64_t>(st.st_size));
        if (st.st_mtim.tv_sec >= 0) {
            // The 1 or 0 tells whether a time follows. Times before 1970 write just the 0.
            h.write_u64(1);
            // Nanoseconds since 1970 as a 128-bit number, low word first.
            const auto secs = static_cast<std::uint64_t>(st.st_mtim.tv_sec);
            const std::uint64_t billion = 1000000000u;
            const std::uint64_t lo_part = (secs & 0xFFFFFFFFu) * billion;  // below 2^62
            const std::uint64_t hi_part = (secs >> 32) * billion;          // below 2^62, weighs 2^32
            // The upper product weighs 2^32, so its low half is shifted into this word and its
            // high half goes to the next. An unsigned sum smaller than one of its parts has
            // wrapped, which gives the carry. For 1,700,000,000 seconds hi_part is 0, low is
            // 1.7e18 and high is 0.
            std::uint64_t low = lo_part + (hi_part << 32);
            std::uint64_t high = (hi_part >> 32) + (low < lo_part ? 1u : 0u);
            const std::uint64_t before = low;
            low += static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
            high += low < before ? 1u : 0u;
            h.write_u64(low);
            h.write_u64(high);
        } else {
            h.write_u64(0);
        }
    }
    return h.finish();
}

// Three pictures named "shot" give "shot (3) ", then the fingerprint in hexadecimal and ".mp4".
std::filesystem::path sequence_video_path(const std::filesystem::path& folder, std::string_view name,
                                          const std::vector<std::filesystem::path>& pictures) {
    return folder / fmt::format("{} ({}) {:x}.mp4", name, pictures.size(), sequence_fingerprint(pictures));
}

void ask_sequence_pictures(Vexel& v) {
    platform::OpenPathsOptions options;
    options.files = true;
    options.multiple = true;
    options.prompt = "Make a video";
    ask_paths_then(v, std::move(options),
                   [](Vexel& x, std::vector<std::filesystem::path> paths) { make_sequence_video(x, paths); });
}

void make_sequence_video(Vexel& v, const std::vector<std::filesystem::path>& paths) {
    if (imports_of(v).sequence_job_running || services_of(v).app == nullptr) return;
    std::variant<media::ImageSequence, std::string> found = media::import_image_sequence(paths);
    if (auto* why = std::get_if<std::string>(&found)) {
        set_status(v, *why);
        return;
    }
    media::ImageSequence seq = std::move(std::get<media::ImageSequence>(found));
    const std::filesystem::path out = sequence_video_path(sequence_folder(v), seq.name, seq.pictures);
    const std::size_t count = seq.pictures.size();
    std::error_code ec;
    // With the error code, a failed check doesn't throw; it counts as not found, and the video is
    // made.
    if (std::filesystem::exists(out, ec)) {
        import_files(v, {out}, {});
        set_status(v, fmt::format(fmt::runtime(media_texts::sequence_added_existing), count));
        return;
    }
    set_status(v, fmt::format(fmt::runtime(media_texts::sequence_making), count, sequence_fps));
    // Room for one message is enough, as the worker sends just one.
    auto [tx, rx] = base::Channel<std::optional<std::string>>::bounded(1);
    auto thread = start_job_thread(
        v, "sequence", [pictures = seq.pictures, out, tx = std::move(tx)](std::stop_token stop) mutable {
            media_sequence_detail::sequence_thread_main(std::move(pictures), out, std::move(tx), std::move(stop));
        });
    if (!thread) {
        set_status(v, fmt::format(fmt::runtime(media_texts::sequence_failed), thread.error()));
        return;
    }
    // Set only once the thread has started, so a refused thread leaves the way open for another
    // try, and before the task that clears it is spawned.
    imports_of(v).sequence_job_running = true;
    services_of(v)
        .app->foreground()
        .spawn(media_sequence_detail::sequence_result_task(services_of(v).self, *services_of(v).app, std::move(rx), out,
                                                           count))
        .detach();
}

}  // namespace app
