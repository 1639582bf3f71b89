/*
 * Fetches files over HTTP into a ".part" file that later attempts continue, and builds the speech
 * model and voice pack downloads on top of that. download_resumable runs the retry loop: each
 * attempt gets a fresh Attempt, which libcurl's callbacks fill in while curl_easy_perform runs,
 * and attempt_end turns those flags into finished, try again or a sentence for the person. An
 * optional check then judges the partial file before it is renamed to its target. The voice pack
 * adds a process-wide list of claimed folders and a verified.txt in the folder, so that a later
 * run fetches only what is still needed.
 */
#include "captions/download.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include "base/curl/late_curl.hpp"
#include "base/file_errors.hpp"
#include "base/unicode.hpp"
#include "captions/words.hpp"
#include "core/forms/settings_docs.hpp"
#include "media/preview/copies.hpp"

namespace captions {

namespace fs = std::filesystem;

namespace download_detail {

using Clock = std::chrono::steady_clock;

constexpr std::string_view no_progress_text =
    "Couldn't download. Check the internet connection and try again: it carries on where it stopped.";
constexpr std::string_view stopped_text = "Download stopped.";
constexpr std::string_view too_large_text =
    "Couldn't download: the server sent far more than the file should hold, so the download was stopped.";

// The function-local static makes the initialisation run once per process, even when two downloads
// start on different threads together.
void global_init() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

// A file that is missing or can't be measured counts as 0 bytes, the same as an empty one, so
// callers simply start from the beginning.
std::uint64_t length_of(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

bool is_loopback(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

// Which schemes may be fetched: https anywhere; plain http only from this machine.
std::optional<std::string> allowed_protocols(const std::string& address) {
    // The host and scheme are taken from libcurl's own URL parser, so this decision and the
    // transfer read the address alike. An address without a scheme doesn't parse here and ends as
    // none.
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<std::string> out;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const std::string_view s(scheme);
        if (s == "https") out = "https";
        else if (s == "http" && is_loopback(host)) out = "http";
    }
    // All three are released on every path: curl_free accepts the null left by a failed step, and
    // `out` holds its own copy of the scheme.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return out;
}

// Everything one request learns, shared between download_resumable and the callbacks, which
// receive it as their user pointer. It must stay in place until curl_easy_perform returns. The
// callbacks can only abort a transfer, not explain why, so they leave the reason in the flags
// here.
struct Attempt {
    CURL* curl = nullptr;
    const std::atomic<bool>* stop = nullptr;
    const DownloadProgress* progress = nullptr;
    const DownloadTimeouts* timeouts = nullptr;
    fs::path part;
    // The length of the partial file when the attempt began. It is both the offset asked for and
    // the amount added back when the server answers 206.
    std::uint64_t have = 0;
    std::uint64_t expected = 0;
    std::uint64_t limit = 0;  // 0: none
    bool too_large = false;

    Clock::time_point started;
    // The length of this answer's body alone; for a 206 that is only the missing part, not the
    // whole file.
    std::optional<std::uint64_t> content_length;
    bool location = false;
    bool head_done = false;
    Clock::time_point heard;  // the head's arrival, then each piece of body's
    long status = 0;
    bool status_error = false;
    bool stopped = false;
    bool timed_out = false;
    std::optional<std::string> fatal;
    std::FILE* file = nullptr;
    std::uint64_t total = 0;
    bool length_known = false;
    // The position in the file rather than the bytes of this attempt: it starts at `have` when
    // resuming, so it can be compared with `total` and `limit`.
    std::uint64_t written = 0;

    // Needs `status` and `content_length` to be set already. Only a 206 appends; any other answer
    // carries the file from byte 0, so the old bytes are cut off first. With 400 bytes held, a 206
    // declaring 600 gives a total of 1000 and starts at 400, while a 200 declaring 1000 truncates
    // the file and starts at 0.
    bool open_file() {
        const bool resumed = have > 0 && status == 206;
        if (content_length) {
            total = *content_length + (resumed ? have : 0);
            length_known = true;
        } else {
            // The expected size may be rounded, so here it only scales the progress;
            // `length_known` stays false to keep attempt_end from demanding exactly that many
            // bytes.
            total = expected;
            length_known = false;
        }
        // The part lives in our own folder: a link put in its place is replaced, never written through.
        const int fd = core::open_plain_file_for_writing(part, O_WRONLY | O_CREAT | (resumed ? O_APPEND : O_TRUNC));
        if (fd >= 0) file = ::fdopen(fd, resumed ? "ab" : "wb");
        if (!file) {
            fatal = base::write_error_words(errno);
            // Once fdopen succeeds the stream owns the descriptor and close_file releases both;
            // the descriptor is closed by hand only when no stream took it over.
            if (fd >= 0) ::close(fd);
            return false;
        }
        written = resumed ? have : 0;
        return true;
    }
};

// libcurl calls this once per header line, and the data is not null-terminated. Returning anything
// but `n` aborts the transfer, so each refusal sets its flag before it returns 0. The file is
// opened at the blank line that ends the final head, before any of the body arrives.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& a = *static_cast<Attempt*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    // One attempt can see several heads, from interim answers and redirects. Each status line
    // clears what the previous head declared, or a redirect's Content-Length would be taken for
    // the file's.
    if (line.starts_with("HTTP/")) {
        a.content_length.reset();
        a.location = false;
        return n;
    }
    if (line == "\r\n" || line == "\n") {
        long code = 0;
        curl_easy_getinfo(a.curl, CURLINFO_RESPONSE_CODE, &code);
        // The early returns leave `head_done` false, so on_tick's limit for the head covers the
        // whole chain of redirects, counted from the start of the attempt.
        if (code < 200) return n;                               // an interim answer; the real one follows
        if (code >= 300 && code < 400 && a.location) return n;  // a redirect: the client follows or refuses it
        a.status = code;
        a.head_done = true;
        a.heard = Clock::now();
        if (code >= 400) {
            a.status_error = true;
            return 0;
        }
        // A declared length past the limit is refused before a byte of it is kept.
        const bool resumed = a.have > 0 && code == 206;
        if (a.limit != 0 && a.content_length && *a.content_length + (resumed ? a.have : 0) > a.limit) {
            a.too_large = true;
            return 0;
        }
        return a.open_file() ? n : 0;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name(line.substr(0, colon));
    // Header names are case-insensitive, and HTTP/2 sends them in lower case, so they are compared
    // in one case.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "location") a.location = true;
    if (name == "content-length") {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() &&
               (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        a.content_length = parse_decimal_u64(value);
    }
    return n;
}

// Receives the body in pieces; returning anything but `n` aborts the transfer. The limit is tested
// before the write, so an answer that declared no length still can't take the file past it.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& a = *static_cast<Attempt*>(user);
    const std::size_t n = size * count;
    if (a.stop->load(std::memory_order_relaxed)) {
        a.stopped = true;
        return 0;
    }
    if (!a.file) return 0;
    if (a.limit != 0 && a.written + n > a.limit) {
        a.too_large = true;
        return 0;
    }
    if (std::fwrite(data, 1, n, a.file) != n) {
        a.fatal = base::write_error_words(errno);
        return 0;
    }
    a.written += n;
    a.heard = Clock::now();
    // The total can be 0 when neither the server nor the caller gave a size, hence the divisor of
    // 1. It can also be smaller than the real file when it came from the expected size, hence the
    // cap at 1.0.
    const double total = a.total == 0 ? 1.0 : static_cast<double>(a.total);
    if (*a.progress) (*a.progress)(std::min(static_cast<double>(a.written) / total, 1.0));
    return n;
}

// libcurl calls this throughout the transfer, also while no data arrives, which lets a stop or a
// timeout take effect during connecting and silence. A nonzero result aborts. With the default
// timeouts the final head may take 30 seconds in all; after it, 15 seconds without a piece of body
// end the attempt, and the bytes already written stay for the next one.
int on_tick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& a = *static_cast<Attempt*>(user);
    if (a.stop->load(std::memory_order_relaxed)) {
        a.stopped = true;
        return 1;
    }
    const auto now = Clock::now();
    if (!a.head_done && now - a.started > a.timeouts->connect + a.timeouts->head) {
        a.timed_out = true;
        return 1;
    }
    // Silence, not length: a body that keeps coming is never cut, however long it takes in all.
    if (a.head_done && now - a.heard > a.timeouts->body) {
        a.timed_out = true;
        return 1;
    }
    return 0;
}

// Closing flushes what stdio still buffers, so a full disk may only show here. The error goes into
// `fatal` unless an earlier one is already there, and the cleared pointer makes a second call
// harmless.
bool close_file(Attempt& a) {
    if (!a.file) return true;
    const bool ok = std::fclose(a.file) == 0;
    a.file = nullptr;
    if (!ok && !a.fatal) a.fatal = base::write_error_words(errno);
    return ok;
}

// Sleeps in slices of at most 50 ms, so a stop cuts the pause short instead of waiting out the
// default 2 seconds.
void pause_unless_stopped(const std::atomic<bool>& stop, std::chrono::milliseconds span) {
    const auto until = Clock::now() + span;
    while (Clock::now() < until && !stop.load(std::memory_order_relaxed))
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(50), until - Clock::now()));
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, as an empty text is found at every position.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The one format for both writing and looking up verified.txt. Digest and size are part of the
// line, so when the pack list changes either of them the old line no longer matches and the file
// counts as unverified.
std::string file_line(const VoicePackFile& f) { return f.name + " " + f.sha256 + " " + std::to_string(f.size); }

// An unreadable list or one that is not valid UTF-8 reads as empty. Nothing then counts as
// verified, and files of the right length are hashed again.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || !base::is_valid_utf8(text)) return {};
    return text;
}

// Splits at both kinds of slash and refuses a piece that is exactly "..": "voices/../x" is
// refused, "a..b" is accepted. Absolute names are refused too, because joining one to a folder
// would drop the folder.
bool name_stays_inside(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    std::size_t from = 0;
    while (from <= name.size()) {
        const std::size_t slash = name.find_first_of("/\\", from);
        const std::string_view piece =
            name.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
        if (piece == "..") return false;
        if (slash == std::string_view::npos) break;
        from = slash + 1;
    }
    return true;
}

// One spelling per folder: "a/b/", "a//b" and "a/./b" are all "a/b".
fs::path claim_key(const fs::path& folder) {
    // Normalising is purely lexical, so the folder need not exist yet. It keeps a trailing slash,
    // which leaves an empty filename, and parent_path removes that; the root "/" has no relative
    // part and stays as it is.
    fs::path p = folder.lexically_normal();
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

// The folders being downloaded into, as claim_key spells them, shared by the whole process.
// `folders` is touched only with `mutex` held.
struct ClaimList {
    std::mutex mutex;
    std::vector<fs::path> folders;
};
ClaimList& claims() {
    static ClaimList list;
    return list;
}

// The transfer's options for one attempt: https only, redirects followed, `a` told of the head, the
// body and the ticks.
void set_attempt_options(CURL* c, const std::string& address, const std::string& protocols,
                         const DownloadTimeouts& timeouts, Attempt& a) {
    // The handle is reused between attempts, and the reset drops the last attempt's options, among
    // them its Range and its pointers to an Attempt that no longer exists. Open connections
    // survive it. Whatever a request needs must therefore be set again after this line.
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols.c_str());
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for its timeouts, which is needed when transfers run on
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 65536L);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &a);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &a);
    // The progress callback is off by default; without this on_tick would not run, and neither a
    // silent server nor a stop during silence would end the transfer.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_tick);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &a);
}

// What an attempt came to: the file complete, or another attempt to make, after a pause when no
// answer came at all; an error when the download cannot go on.
struct AttemptEnd {
    bool complete = false;
    bool pause = false;
};

// The flags are read before `rc`, because a callback's abort reaches `rc` only as a general write
// or callback error. A stop comes first, so the person who asked for it isn't shown some other
// failure.
std::expected<AttemptEnd, std::string> attempt_end(const Attempt& a, CURLcode rc, const fs::path& part) {
    if (a.stopped) return std::unexpected(std::string(stopped_text));
    if (a.fatal) return std::unexpected("Couldn't save the download: " + *a.fatal + ".");
    if (a.too_large) {
        // What arrived is not the file: nothing of it is kept to be continued.
        std::error_code ignored;
        fs::remove(part, ignored);
        return std::unexpected(std::string(too_large_text));
    }

    // A redirect to an address that is not https is refused, as the address itself would be.
    if (rc == CURLE_UNSUPPORTED_PROTOCOL && !a.head_done)
        return std::unexpected(std::string("Couldn't download: only secure (https) addresses are allowed."));
    AttemptEnd out;
    if (a.status_error) {
        // With a partial file, 416 means that nothing lies past the offset asked for: holding 1000
        // bytes of a 1000-byte file, the request for "1000-" gets this answer. The file counts as
        // complete, and the caller's check, if given, still judges it.
        if (a.status == 416 && a.have > 0) out.complete = true;
        else
            return std::unexpected("Couldn't download (the server said " + std::to_string(a.status) +
                                   "). Try again later.");
    } else if (!a.head_done) {
        out.pause = true;  // no answer at all
    } else if (rc == CURLE_OK) {
        // With a declared length every byte must be there; without one, a transfer that ended
        // cleanly is the only sign of completeness. A transfer that broke off after the head
        // leaves both fields false, so the next attempt follows at once.
        out.complete = a.written >= a.total || !a.length_known;
    }
    return out;
}

}  // namespace download_detail

// For 325532171 bytes the limit is 325532171 + 5086440 + 1048576 = 331667187. The 0 for an unknown
// size is read as "no limit" by the callers.
std::uint64_t download_size_limit(std::uint64_t expected_size) {
    if (expected_size == 0) return 0;
    // Sizes given in whole megabytes are rounded: a sixty-fourth and 1 MiB more covers that.
    return expected_size + expected_size / 64 + 1048576;
}

// Asks for the bytes plus a 200 MiB margin. In the sentence the need is rounded up and the free
// space down, so 522240 bytes are told as 201 MB.
std::optional<std::string> not_enough_space(const FreeSpaceFn& free_space, const fs::path& folder, std::uint64_t needed,
                                            std::string_view what) {
    constexpr std::uint64_t mib = 1048576;
    if (!free_space) return std::nullopt;
    const auto free = free_space(folder);
    if (!free || *free >= needed + 200 * mib) return std::nullopt;
    return "There is not enough free space on the disk for " + std::string(what) + " (it needs " +
           std::to_string((needed + mib - 1) / mib + 200) + " MB, " + std::to_string(*free / mib) + " MB is free).";
}

// Runs attempts over one curl handle until the file is complete, an error is final, or three
// attempts in a row bring nothing new. Except where the partial file is deleted on purpose, a
// failure leaves it in place for the next call to continue.
std::expected<fs::path, std::string> download_resumable(const std::string& address, const fs::path& target,
                                                        std::uint64_t expected_size, const std::atomic<bool>& stop,
                                                        const DownloadProgress& progress,
                                                        const DownloadTimeouts& timeouts, const DownloadCheck& check) {
    using namespace download_detail;
    global_init();
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return std::unexpected(ec.message());
    }
    const auto protocols = allowed_protocols(address);
    if (!protocols)
        return std::unexpected(std::string("Couldn't download: only secure (https) addresses are allowed."));

    fs::path part = target;
    part += ".part";
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        // libcurl is opened on the first request: when it cannot be, the loader's reason is told.
        auto opened = base::curl_library();
        return std::unexpected(opened ? std::string("Couldn't download: the network library could not start.")
                                      : "Couldn't download. " + opened.error());
    }

    // The partial file is ours: a link or anything else in its place is not continued but replaced.
    {
        // symlink_status looks at the link itself, not at what it points to. This has to come
        // before length_of, which follows links and would take the length of some other file as
        // the offset to resume from.
        std::error_code link_ec;
        const auto placed = fs::symlink_status(part, link_ec);
        if (fs::exists(placed) && !fs::is_regular_file(placed)) fs::remove(part, link_ec);
    }
    int tries = 0;
    // The most of the file held so far: a host that ignores Range starts each answer over from byte 0,
    // so an attempt counts as progress only once it brings the file past that.
    std::uint64_t furthest = length_of(part);
    // `tries` counts attempts in a row that didn't pass `furthest`. Starting with 500 bytes
    // against a host that ignores Range, attempts ending at 300 and 450 make it 2; one reaching
    // 600 sets it back to 0.
    for (;;) {
        if (stop.load(std::memory_order_relaxed)) return std::unexpected(std::string(stopped_text));
        Attempt a;
        a.curl = curl.get();
        a.stop = &stop;
        a.progress = &progress;
        a.timeouts = &timeouts;
        a.part = part;
        a.have = length_of(part);
        a.expected = expected_size;
        a.limit = download_size_limit(expected_size);
        a.started = Clock::now();
        // A leftover longer than the file could be isn't a piece of it. Deleting it lets the next
        // call start from nothing instead of failing here again.
        if (a.limit != 0 && a.have > a.limit) {
            std::error_code ignored;
            fs::remove(part, ignored);
            return std::unexpected(std::string(too_large_text));
        }

        CURL* c = curl.get();
        set_attempt_options(c, address, *protocols, timeouts, a);
        // The client sends this as "Range: bytes=<have>-".
        const std::string range = std::to_string(a.have) + "-";
        // Must follow set_attempt_options, whose reset would clear it. With nothing held no range
        // is sent, and the answer is an ordinary 200.
        if (a.have > 0) curl_easy_setopt(c, CURLOPT_RANGE, range.c_str());

        const CURLcode rc = curl_easy_perform(c);
        // Has to come before attempt_end, which reads the `fatal` a failed flush may set, and
        // before the file is measured, since buffered bytes would not be counted yet.
        close_file(a);
        const auto ended = attempt_end(a, rc, part);
        if (!ended) return std::unexpected(ended.error());
        const bool complete = ended->complete;
        const bool pause = ended->pause;
        if (complete) break;
        if (pause) pause_unless_stopped(stop, timeouts.retry_pause);
        std::error_code size_ec;
        const auto now_len = fs::file_size(part, size_ec);
        if (!size_ec && now_len > furthest) {
            furthest = now_len;
            tries = 0;
        } else {
            ++tries;
        }
        if (tries >= 3) return std::unexpected(std::string(no_progress_text));
    }
    // A refused file is deleted: kept, it would be continued from its end by the next call and
    // bring the same bad bytes back.
    if (check) {
        if (auto checked = check(part); !checked) {
            std::error_code ignored;
            fs::remove(part, ignored);
            return std::unexpected(std::move(checked.error()));
        }
    }
    // The partial file lies beside its target, so this is a rename within one folder, which
    // replaces an older target in one step.
    fs::rename(part, target, ec);
    if (ec) return std::unexpected(ec.message());
    return target;
}

std::expected<fs::path, std::string> download_speech_model(const fs::path& models_dir, const SpeechModel& model,
                                                           const std::atomic<bool>& stop,
                                                           const DownloadProgress& progress,
                                                           const DownloadTimeouts& timeouts,
                                                           const FreeSpaceFn& free_space) {
    // The exact size is used when the model has one, otherwise whole megabytes of 1000000 bytes. A
    // model listed only as 75 MB is expected at 75000000 bytes and may bring up to 77220451.
    const std::uint64_t expected = model.size != 0 ? model.size : std::uint64_t{model.size_mb} * 1000000;
    const fs::path target = models_dir_join(models_dir, model);
    fs::path part = target;
    part += ".part";
    const std::uint64_t have = download_detail::length_of(part);
    std::error_code ec;
    fs::create_directories(models_dir, ec);
    // Bytes already in the partial file take no further space, so only the rest is asked for. The
    // comparison keeps the unsigned subtraction from wrapping when the partial file is the longer
    // one.
    if (auto short_of =
            not_enough_space(free_space, models_dir, expected > have ? expected - have : 0, "the speech model"))
        return std::unexpected(*short_of);
    return download_resumable(speech_model_url(model), target, expected, stop, progress, timeouts,
                              [&model](const fs::path& file) { return speech_model_check(file, model); });
}

// ---------------------------------------------------------------------------------------------

std::span<const VoicePackFile> builtin_voice_pack_files() {
    // The digests are those of the published pack; a file that does not match is refetched.
    static const std::array<VoicePackFile, 16> files{{
        {"model.onnx", "", 325532171},
        {"voices/af_alloy.bin", "", 522240},
        {"voices/af_bella.bin", "", 522240},
        {"voices/af_heart.bin", "", 522240},
        {"voices/af_nicole.bin", "", 522240},
        {"voices/af_nova.bin", "", 522240},
        {"voices/af_sarah.bin", "", 522240},
        {"voices/af_sky.bin", "", 522240},
        {"voices/am_adam.bin", "", 522240},
        {"voices/am_fenrir.bin", "", 522240},
        {"voices/am_michael.bin", "", 522240},
        {"voices/am_puck.bin", "", 522240},
        {"voices/bf_emma.bin", "", 522240},
        {"voices/bf_isabella.bin", "", 522240},
        {"voices/bm_george.bin", "", 522240},
        {"voices/bm_lewis.bin", "", 522240},
    }};
    return files;
}

// Builds the same key as claim_voice_pack_folder, so the entry is found however the folder was
// spelled.
VoicePackClaim::~VoicePackClaim() {
    auto& list = download_detail::claims();
    std::lock_guard lock(list.mutex);
    const fs::path key = download_detail::claim_key(folder_);
    std::erase_if(list.folders, [&](const fs::path& p) { return p == key; });
}

// The search and the insertion happen under one lock, so two threads can't both get the folder.
// Claims have to be made here: the constructor only stores the folder, while the destructor
// removes its entry from the list.
std::unique_ptr<VoicePackClaim> claim_voice_pack_folder(const fs::path& folder) {
    auto& list = download_detail::claims();
    std::lock_guard lock(list.mutex);
    const fs::path key = download_detail::claim_key(folder);
    for (const fs::path& p : list.folders)
        if (p == key) return nullptr;
    list.folders.push_back(key);
    return std::make_unique<VoicePackClaim>(folder);
}

// Compares whole lines, so a name that merely begins another one doesn't match. A last line
// without a newline counts as well.
bool verified_list_has(std::string_view list, const VoicePackFile& file) {
    const std::string wanted = download_detail::file_line(file);
    std::size_t from = 0;
    while (from < list.size()) {
        const std::size_t nl = list.find('\n', from);
        std::string_view line = list.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        if (nl != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (line == wanted) return true;
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return false;
}

// Rewrites the whole list with one line added, and nothing when the line is there. A failed write
// is ignored because it costs only time: the next download_voice_pack finds the file without its
// line and hashes it again.
void mark_voice_file_verified(const fs::path& folder, const VoicePackFile& file) {
    std::string text = download_detail::read_text(folder / "verified.txt");
    if (verified_list_has(text, file)) return;
    text += download_detail::file_line(file);
    text += '\n';
    (void)core::write_file_safely(folder / "verified.txt", text);
}

// Opens no pack file: the length on disk and the recorded line decide. Contents are hashed only in
// download_voice_pack, at the moment a line is about to be earned.
std::vector<VoicePackFile> voice_files_needed(const fs::path& folder, std::span<const VoicePackFile> files) {
    const std::string list = download_detail::read_text(folder / "verified.txt");
    std::vector<VoicePackFile> out;
    for (const VoicePackFile& f : files) {
        std::error_code ec;
        const auto len = fs::file_size(folder / f.name, ec);
        if (ec || len != f.size || !verified_list_has(list, f)) out.push_back(f);
    }
    return out;
}

std::optional<std::uint64_t> free_space_for(const fs::path& path) { return media::disk_free_bytes(path); }

std::string voice_pack_url() {
    if (const char* v = std::getenv("VEXEL_VOICE_PACK_URL")) return v;
    return model_host_base() + "voice/kokoro-v1.0/";
}

fs::path voice_pack_dir(const fs::path& models_dir) {
    if (const char* v = std::getenv("VEXEL_VOICE_PACK")) return v;
    return models_dir / "kokoro";
}

// A SHA-256 digest is 32 bytes, so 64 hex digits. Only the length is tested here; the digits are
// compared once a file is hashed.
std::optional<std::string> voice_pack_unchecked(std::span<const VoicePackFile> files) {
    for (const VoicePackFile& f : files)
        if (f.sha256.size() != 64)
            return std::string(
                "The voices can't be downloaded with this version: it has no way to check them, so nothing was "
                "fetched.");
    return std::nullopt;
}

// Works in two passes under one claim: first it adopts files that are already on disk, then it
// downloads the rest one by one. Files finished before a stop or an error stay verified, so the
// next run fetches only the others.
std::expected<void, std::string> download_voice_pack(const std::string& base_address, const fs::path& folder,
                                                     std::span<const VoicePackFile> files,
                                                     const std::atomic<bool>& stop, SharedProgress& progress,
                                                     const FreeSpaceFn& free_space, const DownloadTimeouts& timeouts) {
    for (const VoicePackFile& f : files)
        if (!download_detail::name_stays_inside(f.name))
            return std::unexpected("The voice pack names a file outside its folder (" + f.name + ").");
    if (auto unchecked = voice_pack_unchecked(files)) return std::unexpected(*unchecked);
    // Held until the function returns, by whichever path, so no other download in this process
    // writes to the files or to verified.txt meanwhile.
    const auto claim = claim_voice_pack_folder(folder);
    if (!claim) return std::unexpected(std::string("The voices are already being downloaded in another window."));

    const auto make_folder = [&]() -> std::optional<std::string> {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return "Couldn't make the folder for the voices (" + ec.message() + ").";
        return std::nullopt;
    };
    if (auto e = make_folder()) return std::unexpected(*e);

    // Files of the right length without a line may be good, for example when the program ended
    // between the rename and the marking. They are hashed: a match earns its line, a mismatch is
    // deleted. Files of another length are left to be replaced by the download.
    for (const VoicePackFile& f : voice_files_needed(folder, files)) {
        std::error_code ec;
        const fs::path path = folder / f.name;
        const auto len = fs::file_size(path, ec);
        if (ec || len != f.size) continue;
        auto hex = file_sha256_hex(path);
        if (!hex) return std::unexpected(hex.error());
        if (*hex == f.sha256) mark_voice_file_verified(folder, f);
        else fs::remove(path, ec);
    }

    // Asked again because the pass above may have added lines; what it adopted drops out here and
    // doesn't count towards `total`.
    const std::vector<VoicePackFile> needed = voice_files_needed(folder, files);
    if (needed.empty()) {
        progress.set(1.0);
        return {};
    }
    std::uint64_t total = 0;
    for (const VoicePackFile& f : needed) total += f.size;
    if (auto e = make_folder()) return std::unexpected(*e);

    constexpr std::uint64_t mib = 1048576;
    // The check is skipped when there is no function to ask or the free space can't be told;
    // neither stops the download.
    if (const auto free = free_space ? free_space(folder) : std::nullopt; free && *free < total + 200 * mib)
        return std::unexpected("There is not enough free space on the disk for the voices (they need " +
                               std::to_string(total / mib + 200) + " MB, " + std::to_string(*free / mib) +
                               " MB is free).");

    const std::string base = !base_address.empty() && base_address.back() == '/' ? base_address : base_address + "/";
    std::uint64_t done = 0;
    for (const VoicePackFile& f : needed) {
        const fs::path target = folder / f.name;
        const double size = static_cast<double>(f.size);
        // Passed as the check of download_resumable, so it sees the partial file before the
        // rename, and a refusal deletes that file.
        const auto checked = [&f](const fs::path& part) -> std::expected<void, std::string> {
            auto hex = file_sha256_hex(part);
            if (!hex) return std::unexpected(hex.error());
            if (*hex != f.sha256 || download_detail::length_of(part) != f.size)
                return std::unexpected(std::string("The voices were damaged on the way. Please try again."));
            return {};
        };
        auto got = download_resumable(
            base + f.name, target, f.size, stop,
            [&](double fraction) {
                // Turns one file's fraction into a share of all bytes needed. With two files of
                // 522240 bytes, half of the second gives (261120 + 522240) / 1044480 = 0.75.
                progress.set((fraction * size + static_cast<double>(done)) / static_cast<double>(total));
            },
            timeouts, checked);
        // Only the wording with a full stop after "download" is changed; sentences that go on with
        // a colon or a bracket pass through as they are.
        if (!got)
            return std::unexpected(
                download_detail::replace_all(got.error(), "Couldn't download.", "Couldn't download the voices."));
        mark_voice_file_verified(folder, f);
        done += f.size;
        // Sets the exact share after each file, since a partial file that was already complete is
        // accepted without any body and so without a progress call.
        progress.set(static_cast<double>(done) / static_cast<double>(total));
    }
    return {};
}

}  // namespace captions
