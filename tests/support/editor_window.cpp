/*
 * Runs the editor on a private X display with a folder tree of its own, so that a test can send it
 * real input and read its state. The constructor picks a port, passes it to the child in the
 * environment and waits until the child answers there; each later question is one line over a new
 * loopback connection and one line back. Clicks go through xdotool, while windows and pictures are
 * read over short-lived xcb connections. Starting, waiting and stopping share pid_ and
 * exit_status_: once the status is set, the child is not waited for again. Stopping ends the child
 * before its display goes.
 */
#include "tests/support/editor_window.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "tests/support/xvfb.hpp"

extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Spawns `argv` with `env` in a process group of its own, standard output and error to the files.
pid_t spawn_child(const std::string& program, const std::vector<std::string>& argv_text,
                  const std::vector<std::string>& env_text, const std::filesystem::path& out,
                  const std::filesystem::path& err, std::string& failure) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Group 0 makes the child the leader of a new group whose number is its own pid. Signals to
    // -pid then reach its children too, and listened_by can take the pid as a group.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    // The spawn call wants writable strings, so it gets pointers into these copies, which must
    // stay unchanged until it returns.
    std::vector<std::string> a = argv_text, e = env_text;
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp gives its error as the return value, not in errno.
    if (rc != 0) {
        failure = program + " could not be started: " + std::strerror(rc);
        return -1;
    }
    return pid;
}

// Follows the shell's convention: a normal exit keeps its code, and death by signal 9 becomes 137.
// Anything else is -1.
int status_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Waits up to `timeout` for `pid`; its exit code, or none while it still runs.
std::optional<int> wait_child(pid_t pid, std::chrono::milliseconds timeout) {
    // Looks every 20 ms, and at least once even with a timeout of 0. A waitpid that fails for
    // another reason than a signal gives -1, which callers take as an ended child.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status_code(status);
        if (r < 0 && errno != EINTR) return -1;
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The caller owns the descriptor and closes it; -1 means nothing accepted the connection or no
// socket could be made.
int connect_local(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A file that cannot be opened reads as empty text.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Gives 0xRRGGBB from bytes stored blue first. In a picture 100 wide, pixel (3, 2) starts at byte
// (2 * 100 + 3) * 4 = 812. A point outside gives 0, the same as black.
std::uint32_t Screenshot::rgb(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return (std::uint32_t{bgra[i + 2]} << 16) | (std::uint32_t{bgra[i + 1]} << 8) | bgra[i];
}

// Binding to port 0 lets the kernel choose, and getsockname tells which port it chose. The socket
// is closed before returning, so the port is no longer held when the caller gets it.
std::optional<std::uint16_t> free_local_port() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    std::optional<std::uint16_t> port;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

namespace {

// The inode of the socket listening on 127.0.0.1:`port` (or on every address), from /proc/net/tcp.
std::optional<unsigned long> listening_inode(std::uint16_t port) {
    std::ifstream tcp("/proc/net/tcp");
    if (!tcp) return std::nullopt;
    std::string line;
    std::getline(tcp, line);  // the heading
    char wanted_loopback[32], wanted_any[32];
    std::snprintf(wanted_loopback, sizeof wanted_loopback, "0100007F:%04X", port);
    std::snprintf(wanted_any, sizeof wanted_any, "00000000:%04X", port);
    while (std::getline(tcp, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
        unsigned long inode = 0;
        // The inode is the tenth field; the names before it are there to step over the others.
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
            continue;
        if (state == "0A" && (local == wanted_loopback || local == wanted_any)) return inode;  // 0A: listening
    }
    return std::nullopt;
}

// An open socket shows up under the process's fd folder as a link reading "socket:[inode]". A
// folder that may not be read counts as not holding it.
bool holds_socket(const std::string& pid, unsigned long inode) {
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + pid + "/fd", ec)) {
        std::error_code link_ec;
        if (std::filesystem::read_symlink(fd.path(), link_ec).string() == wanted) return true;
    }
    return false;
}

// The process group of /proc/<pid>/stat: the fifth field, after the name in brackets.
std::optional<pid_t> group_of(const std::string& pid) {
    const std::string stat = read_file("/proc/" + pid + "/stat");
    // The name may itself hold spaces and brackets, so the search is for the last one. From "42
    // (a) b) S 1 42" the rest is "S 1 42", whose third field is the group.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long parent = 0, group = 0;
    if (!(rest >> state >> parent >> group)) return std::nullopt;
    return static_cast<pid_t>(group);
}

}  // namespace

// Has three answers: none when no listener is found, true when a process of the group holds the
// socket, and false when a listener exists but no such holder was found. Callers compare with
// false explicitly, so that none is not taken for another program.
std::optional<bool> listened_by(pid_t group, std::uint16_t port) {
    const std::optional<unsigned long> inode = listening_inode(port);
    if (!inode) return std::nullopt;
    if (group <= 0) return false;
    // The leader is tried first, which often spares the walk through all of /proc.
    if (holds_socket(std::to_string(group), *inode)) return true;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        // Only entries named by digits alone are processes.
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        if (group_of(pid) == group && holds_socket(pid, *inode)) return true;
    }
    return false;
}

// The pid in the name keeps suites running side by side apart. Each call empties the folder, so a
// second call with the same name in one process loses what the first one put there.
std::filesystem::path own_test_folder(std::string_view name) {
    // Removed at exit, after every editor of the process has gone.
    struct Made {
        std::vector<std::filesystem::path> folders;
        ~Made() {
            std::error_code ec;
            for (const auto& f : folders) std::filesystem::remove_all(f, ec);
        }
    };
    static Made made;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    // A repeated name is listed once for removal.
    if (std::ranges::find(made.folders, folder) == made.folders.end()) made.folders.push_back(folder);
    return folder;
}

// A failed start does not throw: it leaves a reason in failure_ and ends the child. The folder
// stays until destruction, so the child's error output can still be read.
EditorWindow::EditorWindow(EditorLaunch launch) {
    std::string templ = (std::filesystem::temp_directory_path() / "korvane-e2e-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, hence the writable string.
    if (!mkdtemp(templ.data())) {
        failure_ = "no temporary folder";
        return;
    }
    root_ = templ;
    start(launch);
    if (!ready_) stop();
}

// The program must end before its folder is removed, or it could write there again meanwhile.
EditorWindow::~EditorWindow() {
    stop();
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

std::filesystem::path EditorWindow::store_dir() const { return root_ / "data" / "Korvane" / "Projects"; }
std::filesystem::path EditorWindow::data_dir() const { return root_ / "data" / "Korvane"; }

// Returns a reference, so without a display it needs an empty string that lives on.
const std::string& EditorWindow::display() const {
    static const std::string none;
    return display_ ? display_->name() : none;
}

// Settles the environment in layers, later ones winning: the inherited one if asked for, the
// values set here, launch.env, and last the removals of unset_env.
void EditorWindow::start(const EditorLaunch& launch) {
    display_ = std::make_unique<PrivateDisplay>(launch.screen_width, launch.screen_height);
    if (!display_->available()) {
        failure_ = display_->failure();
        no_display_ = true;
        return;
    }

    std::map<std::string, std::string> defaults;
    for (char** e = environ; launch.inherit_env && *e; ++e) {
        const std::string_view kv(*e);
        const auto eq = kv.find('=');
        if (eq != std::string_view::npos) defaults[std::string(kv.substr(0, eq))] = std::string(kv.substr(eq + 1));
    }
    // With this gone and the video driver set to x11, the window opens on the private display, not
    // on the desktop of whoever runs the tests.
    defaults.erase("WAYLAND_DISPLAY");
    defaults["DISPLAY"] = display_->name();
    defaults["SDL_VIDEODRIVER"] = "x11";
    defaults["HOME"] = (root_ / "home").string();
    defaults["XDG_DATA_HOME"] = (root_ / "data").string();
    defaults["XDG_CACHE_HOME"] = (root_ / "cache").string();
    defaults["XDG_CONFIG_HOME"] = (root_ / "config").string();
    defaults["VEXEL_DATA_DIR"] = store_dir().string();
    defaults["VEXEL_CACHE_DIR"] = (root_ / "cache" / "Korvane").string();
    defaults["VEXEL_NO_WELCOME"] = "1";
    defaults["VEXEL_NO_UPDATE_CHECK"] = "1";
    std::filesystem::create_directories(root_ / "home");

    // A port that was free when chosen can be bound by another program before this one binds it (two
    // suites side by side may even be given the same one): that program then answers here, or this
    // one cannot listen. Such a start is ended and made again on another port.
    std::optional<std::uint16_t> wanted = launch.qa_port;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::optional<std::uint16_t> port = wanted ? wanted : free_local_port();
        // The port asked for is tried once; later attempts take a free one.
        wanted.reset();
        if (!port) {
            failure_ = "no free port on 127.0.0.1";
            return;
        }
        port_ = *port;
        std::map<std::string, std::string> env = defaults;
        env["VEXEL_QA_PORT"] = std::to_string(port_);
        for (const auto& [k, v] : launch.env) env[k] = v;
        for (const std::string& k : launch.unset_env) env.erase(k);
        std::vector<std::string> env_text;
        for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
        if (start_program(launch, env_text)) {
            ready_ = handed_over_opened(launch);
            return;
        }
        // Just a taken port is worth another try. Any other failure would come again, and failure_
        // already holds its reason.
        if (!port_taken_) return;
        end_program();
        // Forgets the ended child. With the old status left in place, reap would do nothing and
        // the next attempt would be reported as ended at once.
        pid_ = -1;
        exit_status_.reset();
    }
}

// False means failure_ holds the reason, and port_taken_ tells start whether another port may
// help. Both output files are emptied by each spawn, so they hold the latest attempt's text.
bool EditorWindow::start_program(const EditorLaunch& launch, const std::vector<std::string>& env_text) {
    port_taken_ = false;
    std::vector<std::string> argv{launch.program.string()};
    argv.insert(argv.end(), launch.args.begin(), launch.args.end());
    pid_ = spawn_child(launch.program.string(), argv, env_text, root_ / "stdout.txt", root_ / "stderr.txt", failure_);
    if (pid_ <= 0) return false;

    // Ready once the port answers "map" with the probes of a drawn frame, from this program.
    const auto deadline = Clock::now() + launch.start_timeout;
    while (Clock::now() < deadline) {
        // The exit is looked at first, so that a program that crashed is reported with its status
        // and error output instead of running into the timeout.
        reap(false);
        if (exit_status_) {
            failure_ = "korvane ended with status " + std::to_string(*exit_status_) + ": " + stderr_text();
            return false;
        }
        // Only a definite false counts. None is normal here while the child has not begun to
        // listen.
        if (listened_by(pid_, port_) == false) {
            failure_ = "another program listens on the QA port " + std::to_string(port_);
            port_taken_ = true;
            return false;
        }
        if (auto map = qa_json("map", std::chrono::seconds(2))) {
            const core::JsonValue* items = map->is_object() ? map->as_object().find("items") : nullptr;
            // The listener is looked at again: the answer may have come from a program that bound the port
            // between the two looks. (Where /proc cannot tell, the answer is taken as before.)
            if (items && items->is_object() && !items->as_object().empty() && listened_by(pid_, port_) != false)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    failure_ = "the QA port did not answer in time: " + stderr_text();
    return false;
}

bool EditorWindow::handed_over_opened(const EditorLaunch& launch) {
    // The files on the command line open beside the window: the test starts once they have.
    if (launch.args.empty()) return true;
    const auto opened = wait_for(
        "state",
        [](const core::JsonValue& s) {
            // Nothing but a boolean false ends the wait; an answer without the member, or with
            // another type, is asked for again.
            const core::JsonValue* opening = s.is_object() ? s.as_object().find("opening") : nullptr;
            return opening && opening->is_bool() && !opening->as_bool();
        },
        launch.start_timeout);
    if (!opened) failure_ = "the files on the command line did not open in time: " + stderr_text();
    return opened.has_value();
}

// Once the child has been collected its pid may belong to another process, so nothing is asked
// about it after the status is known.
void EditorWindow::reap(bool block) {
    if (pid_ <= 0 || exit_status_) return;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (r == pid_) exit_status_ = status_code(status);
}

// None means the program still runs when the time is up. The first status found is kept and given
// again by later calls.
std::optional<int> EditorWindow::wait_exit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return exit_status_;
    if (!exit_status_) exit_status_ = wait_child(pid_, timeout);
    return exit_status_;
}

std::string EditorWindow::stderr_text() const { return read_file(root_ / "stderr.txt"); }

void EditorWindow::stop() {
    end_program();
    display_.reset();
}

// Asks the whole group to end, gives the program 5 s, then kills it. A negative pid addresses the
// group, which lives on after its leader while any member remains, so the last signal still
// reaches leftover children.
void EditorWindow::end_program() {
    if (pid_ > 0 && !exit_status_) {
        kill(-pid_, SIGTERM);
        exit_status_ = wait_child(pid_, std::chrono::seconds(5));
        if (!exit_status_) {
            kill(-pid_, SIGKILL);
            exit_status_ = wait_child(pid_, std::chrono::seconds(5));
        }
    }
    // Children the program left behind in its group.
    if (pid_ > 0) kill(-pid_, SIGKILL);
}

// Opens a connection for each command and gives the reply without its line end. A reply cut off
// before the line end counts as no answer. The timeout covers the wait for the reply and starts
// once the command is sent.
std::optional<std::string> EditorWindow::qa(std::string_view command, std::chrono::milliseconds timeout) {
    if (port_ == 0) return std::nullopt;
    const int fd = connect_local(port_);
    if (fd < 0) return std::nullopt;
    std::string line(command);
    line += '\n';
    std::size_t sent = 0;
    while (sent < line.size()) {
        // Without MSG_NOSIGNAL, writing to an editor that has just closed the connection would
        // raise SIGPIPE and end the test program.
        const ssize_t n = send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            close(fd);
            return std::nullopt;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The time left is worked out again for each piece, so a reply arriving in small parts
        // cannot stretch the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        reply.append(buf, static_cast<std::size_t>(n));
        if (const auto nl = reply.find('\n'); nl != std::string::npos) {
            close(fd);
            return reply.substr(0, nl);
        }
    }
    close(fd);
    return std::nullopt;
}

// No reply and a reply that is not JSON both come back as none.
std::optional<core::JsonValue> EditorWindow::qa_json(std::string_view command, std::chrono::milliseconds timeout) {
    auto text = qa(command, timeout);
    if (!text) return std::nullopt;
    auto value = core::json_from_str(*text);
    if (!value) return std::nullopt;
    return std::move(*value);
}

// Asks again every 50 ms until done accepts an answer, and gives that answer. A single ask may
// take 5 s, so the wait can run past timeout by about that much.
std::optional<core::JsonValue> EditorWindow::wait_for(std::string_view command,
                                                      const std::function<bool(const core::JsonValue&)>& done,
                                                      std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::optional<std::string> last;
    int unanswered = 0;
    while (Clock::now() < deadline) {
        if (auto text = qa(command, std::chrono::seconds(5))) {
            if (auto v = core::json_from_str(*text); v && done(*v)) return std::move(*v);
            // Kept for the log below: the last answer shows what the program said instead of what
            // was waited for, even when it was not JSON.
            last = std::move(text);
        } else {
            ++unanswered;
        }
        reap(false);
        // An ended program cannot answer any more, so the rest of the time is not waited out.
        if (exit_status_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Why the wait ended, for the log of a test that fails on it.
    std::fprintf(
        stderr, "waiting on \"%.*s\" ended: %s; %d asks unanswered; the last answer: %.400s\n",
        static_cast<int>(command.size()), command.data(),
        exit_status_ ? ("the program ended with status " + std::to_string(*exit_status_)).c_str() : "the time ran out",
        unanswered, last ? last->c_str() : "(none)");
    // A program that ended said why on its error output (its last lines are enough).
    if (exit_status_) {
        const std::string said = stderr_text();
        std::fprintf(stderr, "its error output ends: %s\n",
                     said.substr(said.size() > 2000 ? said.size() - 2000 : 0).c_str());
    }
    return std::nullopt;
}

// The condition is tested before the clock, so it gets at least one look even with a timeout of 0.
// It does not notice by itself that the program has ended.
bool EditorWindow::wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

namespace {

// The text must be a number to its last character: "12" passes, while "12px" and an empty text do
// not.
bool whole_number(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto [at, failed] = std::from_chars(text.data(), end, out);
    return failed == std::errc() && at == end;
}

}  // namespace

// Compares in coordinates of the whole screen, as mousemove uses them. Any failure to ask counts
// as not there, which leaves --sync in place.
bool EditorWindow::pointer_is_at(int x, int y) const {
    if (!display_ || !display_->available()) return false;
    xcb_connection_t* c = xcb_connect(display_->name().c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        // xcb_connect gives a connection object even when it fails, and that object still has to
        // be released.
        if (c) xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    bool at = false;
    if (xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr)) {
        at = r->root_x == x && r->root_y == y;
        std::free(r);
    }
    xcb_disconnect(c);
    return at;
}

// Runs one xdotool command line to its end. True means that it exited with 0, not that the editor
// reacted as a test expects.
bool EditorWindow::xdotool(const std::vector<std::string>& args) {
    if (!display_ || !display_->available()) return false;
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // xdotool's `mousemove --sync` waits for the pointer to leave where it was, and gives up only
    // after 15 s when it is there already (a second wheel or click at one place): the wait is
    // dropped for a move to where the pointer stands.
    for (std::size_t i = 1; i + 3 < argv.size(); ++i) {
        // With the pointer at (40, 60), "mousemove --sync 40 60 click 1" becomes "mousemove 40 60
        // click 1". The loop's bound keeps both coordinates within the list.
        if (argv[i] != "mousemove" || argv[i + 1] != "--sync") continue;
        int x = 0, y = 0;
        if (whole_number(argv[i + 2], x) && whole_number(argv[i + 3], y) && pointer_is_at(x, y))
            argv.erase(argv.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    // xdotool gets no more than the private display and the search path, so it cannot reach the
    // display of the person running the tests.
    std::vector<std::string> env{"DISPLAY=" + display_->name()};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    std::string failure;
    const pid_t pid = spawn_child("xdotool", argv, env, "/dev/null", root_ / "xdotool.txt", failure);
    if (pid <= 0) return false;
    // The limit lies above the 15 s after which --sync gives up by itself, so xdotool can still
    // end with its own status.
    auto code = wait_child(pid, std::chrono::seconds(20));
    if (!code) {
        kill(pid, SIGKILL);
        (void)wait_child(pid, std::chrono::seconds(5));
        return false;
    }
    if (*code != 0) return false;
    // The next command must see what this one sent. A program that has ended (or was asked to) and one
    // without the command are not waited for: their steps wait on what they check.
    (void)sync_input();
    return true;
}

// True only if the running program confirms in time. The confirmation is searched as plain text,
// so it must be written without a space after the colon.
bool EditorWindow::sync_input(std::chrono::milliseconds timeout) {
    reap(false);
    if (!running()) return false;
    const auto reply = qa("sync", timeout);
    return reply && reply->find("\"synced\":true") != std::string::npos;
}

namespace {

// The top-level window titled `title` on connection `c`; 0 when there is none.
xcb_window_t find_top_level(xcb_connection_t* c, xcb_window_t root, std::string_view title) {
    // Looks at direct children of the root window only and wants the exact title. The first match
    // in the server's order wins when two windows share one.
    xcb_window_t found = 0;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            xcb_get_property_reply_t* name = xcb_get_property_reply(
                c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr);
            if (!name) continue;
            const std::string_view text(static_cast<const char*>(xcb_get_property_value(name)),
                                        static_cast<std::size_t>(xcb_get_property_value_length(name)));
            if (text == title) found = children[i];
            std::free(name);
        }
        // The list of children points into this reply, so it is freed only after the loop.
        std::free(tree);
    }
    return found;
}

}  // namespace

// Translates the window's own point (0, 0) to the root window, which gives its top left corner on
// the screen. None when no window has that title.
std::optional<std::pair<int, int>> EditorWindow::window_origin(std::string_view title) const {
    if (!display_ || !display_->available()) return std::nullopt;
    xcb_connection_t* c = xcb_connect(display_->name().c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return std::nullopt;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::optional<std::pair<int, int>> origin;
    if (const xcb_window_t w = find_top_level(c, root, title)) {
        if (auto* r = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr)) {
            origin = std::pair<int, int>{r->dst_x, r->dst_y};
            std::free(r);
        }
    }
    xcb_disconnect(c);
    return origin;
}

// The point is relative to the window, and fractions are cut off: (10.7, 20.2) in a window at
// (100, 50) clicks at (110, 70). The origin is asked for on each click, so a window that moved is
// still hit.
bool EditorWindow::click(std::string_view title, double x, double y, int button) {
    const auto origin = window_origin(title);
    if (!origin) return false;
    return xdotool({"mousemove", "--sync", std::to_string(origin->first + static_cast<int>(x)),
                    std::to_string(origin->second + static_cast<int>(y)), "click", std::to_string(button)});
}

// Sends the message a window manager sends when its close button is pressed, so the program goes
// through its ordinary closing and may ask or refuse. True means that the message was sent, not
// that the window is gone.
bool EditorWindow::close_window(std::string_view title) const {
    if (!display_ || !display_->available()) return false;
    xcb_connection_t* c = xcb_connect(display_->name().c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        // Freeing is right for a failed request too: the reply is then null and the atom is none.
        std::free(r);
        return a;
    };
    const xcb_atom_t protocols = atom("WM_PROTOCOLS"), delete_window = atom("WM_DELETE_WINDOW");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    bool sent = false;
    if (const xcb_window_t w = find_top_level(c, screen->root, title)) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = protocols;
        ev.data.data32[0] = delete_window;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        // An empty event mask delivers the event to the client that created the window.
        xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        // A round trip before hanging up: the server can drop a sent event of a connection that
        // closes right behind it, and the window then never hears of the close.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        sent = true;
    }
    xcb_disconnect(c);
    return sent;
}

// Copies the whole screen, not one window, as four bytes per pixel. None when the display cannot
// be reached or its pixels have another layout.
std::optional<Screenshot> EditorWindow::screenshot() const {
    if (!display_ || !display_->available()) return std::nullopt;
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(display_->name().c_str(), &screen_number);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return std::nullopt;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen that the display name selects; past the last one the pointer is not
    // usable, hence the check on rem.
    for (int i = 0; i < screen_number && it.rem; ++i) xcb_screen_next(&it);
    const xcb_screen_t* screen = it.data;
    std::optional<Screenshot> shot;
    if (screen && screen->root_depth == 24) {
        auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                                    screen->height_in_pixels, ~0u);
        if (xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr)) {
            const int w = screen->width_in_pixels, h = screen->height_in_pixels;
            const auto* data = xcb_get_image_data(reply);
            const auto length = static_cast<std::size_t>(xcb_get_image_data_length(reply));
            // Makes sure the reply holds four bytes for each pixel before copying: 1280 by 720
            // needs 3,686,400.
            if (length >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
                shot = Screenshot{w, h, std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w) * h * 4)};
                // At depth 24 the fourth byte carries no colour. Setting it to 0xFF makes each
                // pixel opaque and keeps equal pictures equal byte for byte.
                for (std::size_t i = 3; i < shot->bgra.size(); i += 4) shot->bgra[i] = 0xFF;
            }
            std::free(reply);
        }
    }
    xcb_disconnect(c);
    return shot;
}

}  // namespace testsupport
