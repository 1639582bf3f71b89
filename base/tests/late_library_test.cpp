#include <gtest/gtest.h>
#include <link.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/curl/late_curl.hpp"
#include "base/late_library.hpp"

namespace {

// A library opened on first use names itself when it cannot be had, in the loader's words and once.
TEST(LateLibrary, AMissingOneIsNamedInTheLoadersSentence) {
    const std::string missing = "libkorvane-missing.so.1";
    auto opened = base::open_late_library(missing);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find(missing), std::string::npos) << opened.error();
    EXPECT_EQ(opened.error().find(missing), opened.error().rfind(missing)) << opened.error();

    auto curl = base::check_curl_library(missing);
    ASSERT_FALSE(curl);
    EXPECT_TRUE(curl.error().starts_with("The network library could not be opened (libkorvane-missing.so.1"))
        << curl.error();
    EXPECT_TRUE(curl.error().ends_with(").")) << curl.error();

    // A library that opens but is not libcurl is refused by name, not called.
    auto other = base::check_curl_library("libm.so.6");
    ASSERT_FALSE(other);
    EXPECT_NE(other.error().find("is not a usable version of libcurl"), std::string::npos) << other.error();
}

TEST(LateLibrary, TheSystemsLibcurlOpensWithEveryFunctionTheProgramCalls) {
    EXPECT_TRUE(base::check_curl_library(base::kCurlLibrary));
    auto process = base::curl_library();
    EXPECT_TRUE(process) << process.error();
}

extern "C" void* korvane_late_bind(const base::LateImports* group, std::size_t index);

// A group of libraries opened on first call: its first call binds the function from the library the
// build named for it, and a group with one library missing names that one, the same at every ask.
TEST(LateLibrary, AGroupBindsFromItsOwnLibraryAndNamesTheOneThatIsMissing) {
    void* slots[] = {nullptr, nullptr};
    const char* const names[] = {"cos", "inflate"};
    const unsigned char owner[] = {0, 1};
    const char* const files[] = {"libm.so.6", "libz.so.1"};
    const base::LateImports group{slots, names, owner, files, 2, 2};
    ASSERT_TRUE(base::open_late_imports(group));
    auto libz = base::open_late_library("libz.so.1");
    ASSERT_TRUE(libz);
    void* inflate = korvane_late_bind(&group, 1);
    EXPECT_EQ(inflate, base::late_symbol(*libz, "inflate"));
    EXPECT_EQ(slots[1], inflate) << "later calls would ask again";
    EXPECT_EQ(slots[0], nullptr);

    const char* const with_missing[] = {"libm.so.6", "libkorvane-missing.so.1"};
    const base::LateImports broken{slots, names, owner, with_missing, 2, 2};
    const auto& opened = base::open_late_imports(broken);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("libkorvane-missing.so.1"), std::string::npos) << opened.error();
    EXPECT_EQ(&base::open_late_imports(broken), &opened);
}

// The files the loader has open, in the order they were opened.
std::vector<std::string> loaded_in_order() {
    std::vector<std::string> out;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name ? info->dlpi_name : "");
            return 0;
        },
        &out);
    return out;
}

std::ptrdiff_t place_of(const std::vector<std::string>& files, std::string_view name) {
    for (std::size_t i = 0; i < files.size(); ++i)
        if (std::filesystem::path(files[i]).filename().string().starts_with(name)) return std::ptrdiff_t(i);
    return -1;
}

constexpr const char* group_child_variable = "KORVANE_LATE_GROUP_CHILD";

// The child's half of the test below: a program of its own, in which nothing has done parallel work yet.
TEST(LateLibrary, GroupBeforeParallelWorkChild) {
    if (!std::getenv(group_child_variable)) GTEST_SKIP() << "runs only as the child of the test below";
    ASSERT_EQ(place_of(loaded_in_order(), "libtbbmalloc"), -1) << "the pool's library was open before the group";
    void* slots[] = {nullptr};
    const char* const names[] = {"curl_version"};
    const unsigned char owner[] = {0};
    const char* const files[] = {base::kCurlLibrary};
    const base::LateImports group{slots, names, owner, files, 1, 1};
    ASSERT_TRUE(base::open_late_imports(group));
    const std::vector<std::string> loaded = loaded_in_order();
    const std::ptrdiff_t pool = place_of(loaded, "libtbbmalloc"), curl = place_of(loaded, "libcurl");
    ASSERT_NE(curl, -1);
    EXPECT_NE(pool, -1) << "the pool's first parallel call would still open its library, and wait for the loader";
    EXPECT_LT(pool, curl);
}

// The pool opens what it opens at its first parallel call before a group of libraries is opened, so
// that parallel work started beside the group's loading (a project read as FFmpeg's hundred
// libraries open) never waits for the loader, which opens one library at a time.
TEST(LateLibrary, APoolsOwnLibraryIsOpenBeforeAGroupIs) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=LateLibrary.GroupBeforeParallelWorkChild";
    std::string variable = std::string(group_child_variable) + "=1";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(variable.data());
    env.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, env.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failure is printed above";
}

TEST(LateLibrary, AModuleIsTakenFromBesideTheProgramFirst) {
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(base::module_file("base_tests", "/built"), program);
    EXPECT_EQ(base::module_file("korvane-no-such-module.so", "/built"), "/built/korvane-no-such-module.so");
}

}  // namespace
