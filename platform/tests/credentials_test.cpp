// Secrets: memory mode, refused secrets, no keychain reachable, and a real keychain (gnome-keyring's
// Secret Service) on a private session bus of this test.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/child_process.hpp"
#include "platform/credentials.hpp"

namespace platform {
namespace {

using namespace std::chrono_literals;

struct Env {
    std::string name;
    std::optional<std::string> old;
    Env(const char* n, const std::string& value) : name(n) {
        if (const char* o = std::getenv(n)) old = o;
        ::setenv(n, value.c_str(), 1);
    }
    ~Env() {
        if (old) ::setenv(name.c_str(), old->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

TEST(Credentials, MemoryModeKeepsRemovesAndRefuses) {
    Env mode("VEXEL_AI_KEYS", "memory");
    EXPECT_FALSE(read_credential("test-account"));
    ASSERT_TRUE(store_credential("test-account", "s3cret"));
    EXPECT_EQ(read_credential("test-account"), std::optional<std::string>("s3cret"));
    for (const char* bad : {"a\nb", "a\rb", "tab\there", "del\x7f"}) {
        const auto r = store_credential("test-account", bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(
            r.error(),
            "The key couldn't be kept in this computer's keychain (it has line breaks or other control characters).");
    }
    EXPECT_EQ(read_credential("test-account"), std::optional<std::string>("s3cret"));
    ASSERT_TRUE(store_credential("test-account", ""));
    EXPECT_FALSE(read_credential("test-account"));
}

TEST(Credentials, NoKeychainReachableGivesTheSentence) {
    Env mode("VEXEL_AI_KEYS", "keychain");
    Env bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const auto r = store_credential("test-account", "s3cret");
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().starts_with("The key couldn't be kept in this computer's keychain (")) << r.error();
    EXPECT_FALSE(read_credential("test-account"));
    EXPECT_TRUE(store_credential("test-account", ""));  // removing is never a failure
}

// A "session bus" that takes the connection and never says a word: every keychain call gives up at
// the time limit with its sentence instead of holding the caller.
TEST(Credentials, AKeychainThatNeverAnswersGivesUpAtTheTimeLimit) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("silent-bus-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string socket_path = (dir / "bus").string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    socket_path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 16), 0);  // connections wait in the backlog, unanswered
    Env mode("VEXEL_AI_KEYS", "keychain");
    Env bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket_path);
    set_credential_time_limit(1000ms);
    const auto r = store_credential("test-account", "s3cret");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(),
              "The key couldn't be kept in this computer's keychain (it didn't answer within 1 second; is a keychain "
              "service running?).");
    EXPECT_FALSE(read_credential("test-account"));
    EXPECT_TRUE(store_credential("test-account", ""));
    set_credential_time_limit(10000ms);
    // Closing the socket ends the calls still waiting on it.
    ::close(fd);
    std::filesystem::remove_all(dir);
}

// A private session bus and gnome-keyring's Secret Service on it, in a folder of the test's own.
TEST(Credentials, ARealKeychainOnAPrivateBus) {
    const std::filesystem::path daemon = "/usr/bin/gnome-keyring-daemon";
    if (!std::filesystem::exists(daemon) || !std::filesystem::exists("/usr/bin/dbus-daemon"))
        GTEST_SKIP() << "gnome-keyring or dbus-daemon is not installed";
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("credentials-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    Env h("HOME", home.string()), data("XDG_DATA_HOME", (home / "data").string()),
        run("XDG_RUNTIME_DIR", (home / "run").string()), mode("VEXEL_AI_KEYS", "keychain");

    // The bus starts no services by itself: with the system's session set-up, a request made before
    // our daemon has claimed its name would start a second keyring service, locked and without our
    // password, that then holds the name and answers with a prompt no one can see.
    const std::filesystem::path bus_config = home / "bus.conf";
    std::ofstream(bus_config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:tmpdir="
                              << home.string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
    ChildOptions bus_options;
    bus_options.pipe_stdout = true;
    auto bus = ChildProcess::spawn(
        "/usr/bin/dbus-daemon",
        {"dbus-daemon", "--config-file=" + bus_config.string(), "--nofork", "--print-address=1"}, bus_options);
    ASSERT_TRUE(bus) << bus.error();
    std::string address;
    char c = 0;
    while (::read(bus->stdout_fd(), &c, 1) == 1 && c != '\n') address += c;
    ASSERT_FALSE(address.empty());
    Env session("DBUS_SESSION_BUS_ADDRESS", address);

    ChildOptions keyring_options;
    keyring_options.pipe_stdin = true;
    auto keyring = ChildProcess::spawn(
        daemon, {"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, keyring_options);
    ASSERT_TRUE(keyring) << keyring.error();
    const std::string password = "test-password";
    (void)::write(keyring->stdin_fd(), password.data(), password.size());
    keyring->close_handles();

    // Until the service has claimed its name on the bus (on a loaded machine, seconds) a request
    // fails at once, as no service is started for it; the first that is answered stores the key.
    std::expected<void, std::string> stored = std::unexpected(std::string("not tried"));
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!stored && std::chrono::steady_clock::now() < deadline) {
        stored = store_credential("test-account", "s3cret");
        if (!stored) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(stored) << stored.error();
    EXPECT_EQ(read_credential("test-account"), std::optional<std::string>("s3cret"));
    EXPECT_FALSE(read_credential("other-account"));
    EXPECT_TRUE(store_credential("test-account", ""));
    EXPECT_FALSE(read_credential("test-account"));

    keyring->terminate();
    (void)keyring->wait();
    bus->terminate();
    (void)bus->wait();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

// Without a keychain to reach, the sentence says what is wrong and what to do, never the library's
// own words ("Could not connect: No such file or directory", "Failed to execute child process
// "dbus-launch""), which the caller gets apart, for its log.
TEST(Credentials, AKeychainThatCannotBeReachedIsToldInPlainWords) {
    Env mode("VEXEL_AI_KEYS", "keychain");
    Env bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const auto r = store_credential("test-account", "s3cret");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(),
              "The key couldn't be kept in this computer's keychain (no keychain service is running; start your "
              "desktop's keychain, such as GNOME Keyring, and try again).");
}

}  // namespace
}  // namespace platform
