/*
 * Runs a private pulseaudio in a temporary folder and plays or queries through it with
 * command-line clients. The constructor writes the server's script, starts it with a cleaned
 * environment and waits until its socket answers. After that run and play start clients pointed at
 * that socket, run waiting for the result and play leaving its client in a list. stop ends the
 * listed players, then the server, and the destructor deletes the folder after it. SoundServerEnv
 * points this process itself at a server for as long as the object lives.
 */
#include "tests/support/sound_server.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// A file that cannot be opened gives an empty string, so failure texts can be built without a
// check.
std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The environment of this process without any sound-server settings, with `extra` on top.
std::vector<std::string> child_env(const std::map<std::string, std::string>& extra) {
    // A map holds each name once, so a value in extra replaces the inherited one instead of
    // standing beside it.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view kv(*e);
        const auto eq = kv.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string key(kv.substr(0, eq));
        // Left in, these could lead a child to the sound server of the user's own session.
        if (key.starts_with("PULSE_") || key == "DBUS_SESSION_BUS_ADDRESS") continue;
        env[key] = std::string(kv.substr(eq + 1));
    }
    for (const auto& [k, v] : extra) env[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : env) out.push_back(k + "=" + v);
    return out;
}

// Spawns `args` (the program first) with standard output and error to the files; -1 and the
// spawn error's code when it could not start.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::filesystem::path& out,
            const std::filesystem::path& err, int& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawnp wants writable strings, so copies are made. The pointers below go into them, so
    // neither list may change before the spawn.
    std::vector<std::string> a = args, e = env;
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    // In a login session of its own, as a desktop's sound server is: the scheduler then sets it
    // against the program under test as another program, not as part of the test's own session.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    // The error comes back as the return value and not in errno; the constructor reads ENOENT from
    // it as pulseaudio not being installed.
    error = posix_spawnp(&pid, a[0].c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Waits for `pid` up to `limit`; its exit status, or none while it still runs.
std::optional<int> wait_for_exit(pid_t pid, std::chrono::milliseconds limit) {
    // waitpid has no time limit of its own, so it is polled every 10 ms. The look comes before the
    // deadline check, so a limit of 0 still looks once. A result that is not empty means the pid
    // is gone and must not be signalled again.
    const auto deadline = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        // With no such child to wait for, the answer is -1, which callers take as ended and not as
        // still running.
        if (r < 0 && errno != EINTR) return -1;
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Connects once and hangs up. A socket file can exist before anything listens on it, so its
// presence would not be enough.
bool socket_answers(const std::filesystem::path& socket_path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr starts out zeroed and the copy stops one byte short, so the path always ends in a zero.
    std::strncpy(addr.sun_path, socket_path.c_str(), sizeof addr.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

SoundServer::SoundServer(SoundServerSetup setup) {
    // mkdtemp writes the chosen name over the X's, so it needs a writable string.
    std::string templ = (std::filesystem::temp_directory_path() / "korvane-pulse-XXXXXX").string();
    if (!::mkdtemp(templ.data())) {
        failure_ = "no temporary folder";
        return;
    }
    // Set only once the folder exists: the destructor removes root_ unless it is empty.
    root_ = templ;
    const std::filesystem::path socket_path = root_ / "native";
    address_ = "unix:" + socket_path.string();
    {
        // The enclosing block closes the file, so the whole script is written before pulseaudio
        // reads it.
        std::ofstream config(root_ / "server.pa");
        // auth-anonymous lets clients in without a cookie, which they would not find under the
        // temporary HOME.
        config << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket_path.string() << "\n";
        if (setup.speakers)
            config << "load-module module-null-sink sink_name=speakers rate=" << setup.speaker_rate << " channels=2\n"
                   << "set-default-sink speakers\n";
        if (setup.input == SoundInput::Tone)
            config << "load-module module-sine-source source_name=mic rate=" << setup.input_rate
                   << " frequency=" << setup.tone_hz << "\n";
        if (setup.input == SoundInput::Silence)
            config << "load-module module-null-source source_name=mic rate=" << setup.input_rate << " channels=1\n";
        if (setup.input == SoundInput::Pipe)
            config << "load-module module-pipe-source source_name=mic file=" << (root_ / "mic.fifo").string()
                   << " format=float32le rate=" << setup.input_rate << " channels=1\n";
        if (setup.input != SoundInput::None) config << "set-default-source mic\n";
    }
    const std::string home = root_.string();
    // With all of these set to the temporary folder, the server neither reads nor changes the
    // user's own sound settings.
    const std::vector<std::string> env = child_env({{"HOME", home},
                                                    {"XDG_RUNTIME_DIR", home},
                                                    {"XDG_CONFIG_HOME", home},
                                                    {"PULSE_RUNTIME_PATH", home},
                                                    {"PULSE_STATE_PATH", home}});
    int error = 0;
    // -n skips the default script, leaving the one given by -F. --daemonize=no keeps the spawned
    // pid the server's own, which waiting and killing rely on. --exit-idle-time=-1 stops it from
    // ending while no client is connected, and its log goes to server.err for the failure texts.
    pid_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
                  "--disable-shm=yes", "--realtime=no", "--high-priority=no", "--log-target=stderr",
                  "--log-level=error", "-F", (root_ / "server.pa").string()},
                 env, root_ / "server.out", root_ / "server.err", error);
    if (pid_ < 0) {
        // Set only when the program was not found, which keeps an absent pulseaudio apart from one
        // that fails.
        missing_ = error == ENOENT;
        failure_ = std::string("pulseaudio could not be started: ") + std::strerror(error);
        return;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // The socket's module loads first: a pipe source is there only once its own module has loaded too.
    const auto all_loaded = [&] {
        std::error_code ec;
        return socket_answers(socket_path) && (setup.input != SoundInput::Pipe || std::filesystem::exists(pipe(), ec));
    };
    while (!all_loaded()) {
        // A limit of 0 makes this a single look, so a server that dies early is noticed at once
        // and not after 20 seconds.
        if (wait_for_exit(pid_, std::chrono::milliseconds(0))) {
            // The process has already been waited for, so its number may pass to another one;
            // clearing it keeps stop from signalling that.
            pid_ = -1;
            failure_ = "pulseaudio ended at once: " + read_text(root_ / "server.err");
            return;
        }
        if (Clock::now() > deadline) {
            failure_ = "pulseaudio did not answer: " + read_text(root_ / "server.err");
            // The server still runs here, so it is ended at once; ready_ stays false.
            stop();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ready_ = true;
}

SoundServer::~SoundServer() {
    // The server and its players have files open in the folder, so they end before it is removed.
    stop();
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

void SoundServer::stop() {
    ready_ = false;
    // A player that finished earlier keeps its pid until it is waited for here, so the signal
    // cannot reach an unrelated process.
    for (const pid_t player : players_) {
        ::kill(player, SIGKILL);
        (void)wait_for_exit(player, std::chrono::seconds(5));
    }
    players_.clear();
    // Covers a server that never started or was stopped before, so stop can be called twice. It
    // also keeps -1 from reaching kill, where it means every process this user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // SIGTERM gives the server 3 seconds to end in its own way before it is killed.
    if (!wait_for_exit(pid_, std::chrono::seconds(3))) {
        ::kill(pid_, SIGKILL);
        (void)wait_for_exit(pid_, std::chrono::seconds(5));
    }
    pid_ = -1;
}

// Gives the program's standard output when it ends with status 0 within 20 seconds, and nothing in
// every other case. program also names the output files, so it has to be a bare name without a
// slash; a second run of it overwrites the first one's files.
std::optional<std::string> SoundServer::run(const std::string& program, const std::vector<std::string>& args) const {
    if (!ready_) return std::nullopt;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::vector<std::string> env = child_env({{"PULSE_SERVER", address_}, {"HOME", root_.string()}});
    const std::filesystem::path out = root_ / (program + ".out");
    int error = 0;
    const pid_t pid = spawn(argv, env, out, root_ / (program + ".err"), error);
    if (pid < 0) return std::nullopt;
    std::optional<int> status = wait_for_exit(pid, std::chrono::seconds(20));
    // No status means it is still running, so it is killed and waited for before giving up.
    if (!status) {
        ::kill(pid, SIGKILL);
        (void)wait_for_exit(pid, std::chrono::seconds(5));
        return std::nullopt;
    }
    if (*status != 0) return std::nullopt;
    return read_text(out);
}

// Returns while the sound is still playing: true says that paplay was started, not that it played
// the file.
bool SoundServer::play(const std::filesystem::path& file) {
    if (!ready_) return false;
    const std::vector<std::string> env = child_env({{"PULSE_SERVER", address_}, {"HOME", root_.string()}});
    int error = 0;
    const pid_t pid =
        spawn({"paplay", "--latency-msec=20", file.string()}, env, root_ / "paplay.out", root_ / "paplay.err", error);
    if (pid < 0) return false;
    // Kept so that stop can end it and collect its exit status.
    players_.push_back(pid);
    return true;
}

std::optional<std::string> SoundServer::pactl(const std::vector<std::string>& args) const { return run("pactl", args); }

SoundServerEnv::SoundServerEnv(const std::string& address) {
    // old_ stays unset when the variable was absent, which the destructor tells apart from one
    // that was set but empty.
    if (const char* old = std::getenv("PULSE_SERVER")) old_ = old;
    ::setenv("PULSE_SERVER", address.c_str(), 1);
}

// Puts back the value found at construction, so objects that overlap must end in the reverse order
// of their making.
SoundServerEnv::~SoundServerEnv() {
    if (old_) ::setenv("PULSE_SERVER", old_->c_str(), 1);
    else ::unsetenv("PULSE_SERVER");
}

}  // namespace testsupport
