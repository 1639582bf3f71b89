/*
 * Damages a copy of a media file and works out, from separate runs of the ffmpeg and ffprobe
 * programs, at which times the copy shows or plays something else than the clean file. Each run
 * goes through program_output, whose text is parsed into pictures with their digests, key frame
 * times or sound levels. The two files' results are compared into one set of times in seconds, and
 * a reader's message can then be held against that set. A program that cannot be started gives
 * empty text, which parses as no pictures, no key frames and no sound.
 */
#include "tests/support/damaged_media.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <utility>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

// The exit status is collected but not passed on, so a caller sees a failed program only as
// missing or shortened output. Both pipe ends are close-on-exec: the child keeps just the copy
// that dup2 puts on descriptor 1.
std::string program_output(const std::vector<std::string>& argv) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    // The parent's write end is closed by now. While it stayed open, read would never give 0 and
    // the loop below would not end.
    std::string out;
    if (rc == 0) {
        char buf[65536];
        for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            out.append(buf, static_cast<std::size_t>(n));
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
    ::close(pipe_fds[0]);
    return out;
}

// The noise starts at half the file's size, so a file under 128 KiB grows: one of 100,000 bytes is
// overwritten from 50,000 on and ends at 115,536.
fs::path damaged_copy(const fs::path& source, const fs::path& out, unsigned seed) {
    fs::copy_file(source, out, fs::copy_options::overwrite_existing);
    // Opening for reading as well as writing keeps the copied bytes; writing alone would empty the
    // file first.
    std::fstream f(out, std::ios::in | std::ios::out | std::ios::binary);
    std::mt19937 random(seed);
    std::string noise(65536, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xff);
    f.seekp(std::streamoff(fs::file_size(out) / 2));
    f.write(noise.data(), std::streamsize(noise.size()));
    return out;
}

namespace {

// Each picture's time and the digest of its bytes, as the ffmpeg program decodes them.
// From `from` seconds on (the first key frame at or after it, decoded afresh), when given.
std::vector<std::pair<double, std::string>> picture_digests(const fs::path& file,
                                                            std::optional<double> from = std::nullopt) {
    std::vector<std::pair<double, std::string>> frames;
    double tb = 0;
    std::vector<std::string> argv = {"ffmpeg", "-v", "quiet"};
    // Given before the input, -ss seeks in the file; -copyts keeps the file's own times, so they
    // compare with those of a run from the start.
    if (from) argv.insert(argv.end(), {"-ss", std::to_string(*from), "-copyts"});
    argv.insert(argv.end(), {"-i", file.string(), "-map", "0:v:0", "-fps_mode", "passthrough", "-f", "framemd5", "-"});
    std::istringstream lines(program_output(argv));
    for (std::string line; std::getline(lines, line);) {
        int num = 0, den = 0;
        // The time base comes in a heading line ahead of the rows. With 1/90000, a row whose third
        // field is 180180 is a picture at 2.002 s.
        if (std::sscanf(line.c_str(), "#tb 0: %d/%d", &num, &den) == 2 && den != 0) tb = double(num) / den;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
        if (fields.size() == 6) frames.emplace_back(double(std::stoll(fields[2])) * tb, fields[5]);
    }
    return frames;
}

// Each block of sound's time and loudness (dB), as the ffmpeg program decodes and measures them.
std::map<double, double> sound_levels(const fs::path& file) {
    std::map<double, double> by_time;
    std::istringstream lines(program_output(
        {"ffmpeg", "-v", "quiet", "-i", file.string(), "-map", "0:a:0", "-af",
         "astats=metadata=1:reset=1,ametadata=print:key=lavfi.astats.Overall.RMS_level:file=-", "-f", "null", "-"}));
    // The filter prints a block's time on one line and its level on a later one, so the time is
    // carried over until the level comes.
    double at = 0;
    for (std::string line; std::getline(lines, line);) {
        if (const auto p = line.find("pts_time:"); p != std::string::npos) {
            at = std::stod(line.substr(p + 9));
        } else if (const auto q = line.find("RMS_level="); q != std::string::npos) {
            // Silence prints as -inf. Stored as -200 dB it keeps differences finite: 0 against
            // silence, 170 against a block at -30 dB.
            by_time[at] = line.find("inf") != std::string::npos ? -200.0 : std::stod(line.substr(q + 10));
        }
    }
    return by_time;
}

}  // namespace

std::string stretch_note_mismatch(const std::string& note, const std::string& name, const std::set<double>& damage) {
    if (damage.empty()) return "no damage to hold";
    std::string pattern;
    // Punctuation in the name is escaped, so the dot of "clip.mp4" matches a dot and not any
    // character.
    for (const char c : name)
        pattern += std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : "\\" + std::string(1, c);
    std::smatch m;
    if (!std::regex_match(note, m,
                          std::regex(pattern + R"( couldn't be read cleanly from (\d+):(\d\d) to (\d+):(\d\d)\.)")))
        return "not a note of one stretch of " + name + ": " + note;
    const double from = std::stod(m[1]) * 60 + std::stod(m[2]), to = std::stod(m[3]) * 60 + std::stod(m[4]);
    const double first = *damage.begin(), last = *damage.rbegin();
    // Damage from 9.4 s to 15.2 s is held by "0:09 to 0:16": 9 lies between 7.4 and 9.4, and 16
    // between 15.2 and 17.2.
    if (from > first || to < last || from < first - 2.0 || to > last + 2.0)
        return note + " does not hold the damage from " + std::to_string(first) + " s to " + std::to_string(last) +
               " s";
    return {};
}

std::set<double> damage_the_ffmpeg_program_sees(const fs::path& clean, const fs::path& bad, bool sound) {
    std::set<double> out;
    const auto want = picture_digests(clean), got = picture_digests(bad);
    std::set<std::string> in_clean, in_bad;
    for (const auto& [at, digest] : want) in_clean.insert(digest);
    std::set<double> shown;
    for (const auto& [at, digest] : got) {
        in_bad.insert(digest);
        shown.insert(at);
        if (!in_clean.contains(digest)) out.insert(at);
    }
    for (const auto& [at, digest] : want) {
        // Times within 1 ms count as the same. A clean picture that is gone is added here only
        // when the bad file shows nothing at its time.
        const auto near = shown.lower_bound(at - 0.001);
        if (!in_bad.contains(digest) && (near == shown.end() || *near > at + 0.001)) out.insert(at);
    }
    // A decoder may carry what damage spoiled past the next key frame (state the key frame does not
    // reset), which a reader that starts afresh there does not show: what a key frame's stretch shows
    // when decoded from that key frame alone is what counts.
    std::vector<double> keys;
    {
        std::istringstream packets(program_output({"ffprobe", "-v", "quiet", "-select_streams", "v:0", "-show_entries",
                                                   "packet=pts_time,flags", "-of", "csv=p=0", bad.string()}));
        for (std::string line; std::getline(packets, line);)
            if (const auto comma = line.find(','); comma != std::string::npos && line.find('K', comma) != line.npos &&
                                                   std::isdigit(static_cast<unsigned char>(line[0])))
                keys.push_back(std::stod(line.substr(0, comma)));
        // Packets come in file order, while each stretch below needs the next key frame in time.
        std::ranges::sort(keys);
    }
    for (std::size_t k = 0; k < keys.size() && !out.empty(); ++k) {
        const double key = keys[k], next = k + 1 < keys.size() ? keys[k + 1] : 1e18;
        // The first damage is looked up afresh each round, as earlier rounds may have erased
        // times.
        if (key <= *out.begin() + 0.001) continue;  // the damage begins in this stretch, or before it
        const auto in_stretch = [&](double at) { return at > key + 0.001 && at < next - 0.001; };
        // A stretch without damage is skipped, which spares a decoder run.
        if (std::ranges::none_of(out, in_stretch)) continue;
        for (const auto& [at, digest] : picture_digests(bad, key + 0.0005))
            if (in_stretch(at) && in_clean.contains(digest)) out.erase(at);
    }
    if (!sound) return out;
    const std::map<double, double> heard = sound_levels(clean), damaged = sound_levels(bad);
    for (const auto& [at, level] : heard) {
        // Exact lookup works on these doubles because equal times are parsed from equal printed
        // text.
        const auto it = damaged.find(at);
        if (it == damaged.end() || std::abs(it->second - level) > 1.0) out.insert(at);
    }
    return out;
}

}  // namespace testsupport
