// support.json through load_memory and save_memory, the update feed address and the version
// comparison, and the feedback service address switch.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "app/shell/feedback.hpp"
#include "app/shell/support_memory.hpp"
#include "app/shell/update_feed.hpp"
#include "app/tests/shell_support.hpp"

namespace shell_support_memory_test {
namespace {

namespace fs = std::filesystem;

// Only the permission bits are kept. A failed stat gives 0, so a missing file cannot pass for one
// with mode 0600.
unsigned mode_of(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

// Sorted because directory iteration has no fixed order, which would make comparing lists
// unreliable.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::ranges::sort(out);
    return out;
}

TEST(SupportMemory, SurvivesARestartIsPrivateAndDamageReadsAsDefaults) {
    shell_test::TempDir dir;
    const fs::path file = app::support_memory_path(dir.path / "new" / "data");
    EXPECT_EQ(app::load_memory(file), app::Memory{});  // no file yet

    // review_done and rate_link_shown stay at their defaults, so the text check below also covers
    // fields that nobody set.
    app::Memory m;
    m.last_check = 1700000000;
    m.skip_version = "v1.4.0";
    m.crash_handled = "Korvane 1.3.1 on linux \u00b7 2026-01-02";
    m.exports = 3;
    m.review_asked = true;
    m.first_seen = 1690000000;
    ASSERT_TRUE(app::save_memory(m, file));  // the folders are made on the way
    EXPECT_EQ(app::load_memory(file), m);
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(names_in(file.parent_path()), std::vector<std::string>{"support.json"});  // no temp left
    // Pins the exact form on disk: two-space indent, fixed key order, defaults written out, and no
    // newline at the end.
    EXPECT_EQ(shell_test::read_text(file),
              "{\n  \"last_check\": 1700000000,\n  \"skip_version\": \"v1.4.0\",\n"
              "  \"crash_handled\": \"Korvane 1.3.1 on linux \u00b7 2026-01-02\",\n  \"exports\": 3,\n"
              "  \"review_done\": false,\n  \"review_asked\": true,\n  \"first_seen\": 1690000000,\n"
              "  \"rate_link_shown\": false\n}");

    // A file an older version left readable by all becomes private at the next save.
    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(app::save_memory(m, file));
    EXPECT_EQ(mode_of(file), 0600u);

    // Damaged files read as defaults, and the next save starts from them.
    for (const char* bad : {R"({"exports": 4294967296})", R"({"last_check": -1})", R"({"last_check": 1.5})",
                            R"({"exports": 1, "exports": 2})", R"({"exports": 1} {})", "\xff{"}) {
        // One bad value discards the whole file, not just its field. 4294967296 is 2^32, one more
        // than a 32-bit count can hold; the others are a negative and a fractional time, a
        // repeated key, a second value after the object, and bytes that are neither UTF-8 nor
        // JSON.
        shell_test::write_text(file, bad);
        EXPECT_EQ(app::load_memory(file), app::Memory{}) << bad;
    }
    // An unknown key does not count as damage: the known fields are still read, and the key
    // disappears with the next save.
    shell_test::write_text(file, R"({"exports": 5, "colour": "red"})");
    app::Memory five = app::load_memory(file);
    EXPECT_EQ(five.exports, 5u);
    ASSERT_TRUE(app::save_memory(five, file));
    EXPECT_EQ(shell_test::read_text(file).find("colour"), std::string::npos);  // unknown keys go
}

TEST(SupportMemory, AnUnwritableFolderIsNoFailureOfTheCaller) {
    shell_test::TempDir dir;
    fs::create_directories(dir.path / "locked");
    ::chmod((dir.path / "locked").c_str(), 0500);
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    // A failed save is reported as false and not thrown, so callers can carry on without the file.
    EXPECT_FALSE(app::save_memory(app::Memory{}, dir.path / "locked" / "support.json"));
    EXPECT_EQ(app::load_memory(dir.path / "locked" / "support.json"), app::Memory{});
}

TEST(SupportMemory, FeedAddressAndVersionComparison) {
    // The address: VEXEL_UPDATE_FEED when it holds something, used exactly as given.
    const std::string built_in(app::kBuiltInUpdateFeed);
    // Unset, empty, blank and non-UTF-8 values all fall back to the built-in address. Blanks are
    // only looked at to decide whether the value holds something; around a real address they stay,
    // as the last row shows.
    const std::pair<std::optional<std::string>, std::string> addresses[] = {
        {std::nullopt, built_in},
        {"", built_in},
        {"   ", built_in},
        {"\xff\xfe", built_in},
        {"http://127.0.0.1:9/latest.json", "http://127.0.0.1:9/latest.json"},
        {" https://x/latest.json ", " https://x/latest.json "},
    };
    for (const auto& [value, want] : addresses) {
        shell_test::EnvGuard env{{"VEXEL_UPDATE_FEED", value}};
        EXPECT_EQ(app::update_feed_url(), want) << value.value_or("(unset)");
    }
    // Newer than the running 1.3.1, or than a running pre-release.
    struct Row {
        const char* feed;
        const char* running;
        bool newer;
    };
    // The numbers decide first, and a leading "v" or a missing third part is accepted. With equal
    // numbers, only a full release over a running pre-release is newer: 1.3.1 beats 1.3.1-beta,
    // but rc.2 does not beat rc.1. Build text after "+" is ignored, and an unreadable version on
    // either side gives false, so no update is offered.
    const Row rows[] = {
        {"1.3.2", "1.3.1", true},
        {"1.4.0", "1.3.1", true},
        {"2.0", "1.3.1", true},
        {"v1.4", "1.3.1", true},
        {"1.3.1", "1.3.1", false},
        {"1.3.1-rc.1", "1.3.1", false},
        {"1.3.0", "1.3.1", false},
        {"0.9.9", "1.3.1", false},
        {"1.3.1", "1.3.1-beta", true},
        {"1.3.1-rc.2", "1.3.1-rc.1", false},
        {"1.3.1+build.9", "1.3.1", false},
        {"nonsense", "1.3.1", false},
        {"9.9.9", "nonsense", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(app::is_newer_version(r.feed, r.running), r.newer) << r.feed << " vs " << r.running;
    EXPECT_TRUE(app::is_newer_version("1.3.2"));  // against the program's own version
}

TEST(SupportMemory, TheFeedbackServiceAddressCanPointAtThisComputer) {
    const std::pair<std::optional<std::string>, std::string> rows[] = {
        {std::nullopt, std::string(app::kFeedbackServiceAddress)},
        {"", std::string(app::kFeedbackServiceAddress)},
        {"ftp://127.0.0.1:9", std::string(app::kFeedbackServiceAddress)},
        {"127.0.0.1:9", std::string(app::kFeedbackServiceAddress)},
        {"http://127.0.0.1:9/", "http://127.0.0.1:9"},
        {"https://feedback.example.test", "https://feedback.example.test"},
    };
    for (const auto& [value, want] : rows) {
        // Made anew in each round, so a row sees only its own value.
        shell_test::EnvGuard env{{"VEXEL_FEEDBACK_SERVICE", value}};
        EXPECT_EQ(app::feedback_service_address(), want) << value.value_or("(unset)");
    }
}

}  // namespace
}  // namespace shell_support_memory_test
