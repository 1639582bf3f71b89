#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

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

TEST(LateLibrary, AModuleIsTakenFromBesideTheProgramFirst) {
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(base::module_file("base_tests", "/built"), program);
    EXPECT_EQ(base::module_file("korvane-no-such-module.so", "/built"), "/built/korvane-no-such-module.so");
}

}  // namespace
