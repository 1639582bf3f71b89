#include <gtest/gtest.h>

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

TEST(LateLibrary, AModuleIsTakenFromBesideTheProgramFirst) {
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(base::module_file("base_tests", "/built"), program);
    EXPECT_EQ(base::module_file("korvane-no-such-module.so", "/built"), "/built/korvane-no-such-module.so");
}

}  // namespace
