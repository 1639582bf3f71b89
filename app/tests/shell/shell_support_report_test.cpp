// The support report's pieces: the system text (once per process), the last crash entry of a real
// crash.log, the mail link within 1,900 bytes, and the one link check.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <thread>

#include "app/shell/app_log.hpp"
#include "app/shell/support_report.hpp"
#include "app/tests/shell_support.hpp"

namespace shell_support_report_test {
namespace {

TEST(SupportReport, TheSystemTextIsFoundOnceForEveryThread) {
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    const std::string want = std::string("Linux ") + names.release;
    // Sized before the threads start and never resized, so each thread can write its own element
    // without a lock; the strings are read only after the joins.
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    // Starts the lookup ahead of the eight readers, so they may arrive before, during or after it.
    // The count below must be 1 in each case.
    app::prefetch_os_version_text();
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = app::os_version_text(); });
    for (std::thread& t : threads) t.join();
    for (const std::string& s : seen) EXPECT_EQ(s, want);
    EXPECT_EQ(app::os_version_computations.load(), 1);
    EXPECT_TRUE(app::os_version_ready());
    EXPECT_NE(app::system_summary().find("System: " + want), std::string::npos);

    // The kernel release is trimmed before it is appended, and an empty one gives plain "Linux"
    // with no space after it.
    EXPECT_EQ(app::os_text_from_release(" 6.1.0-18-amd64\n"), "Linux 6.1.0-18-amd64");
    EXPECT_EQ(app::os_text_from_release(""), "Linux");
    // PRETTY_NAME wins even though NAME comes first in the text, and the quotes are removed. NAME
    // is the fallback, quoted or not.
    EXPECT_EQ(
        app::os_name_from_os_release("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
        "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(app::os_name_from_os_release("ID=arch\nNAME=Arch Linux\n"), "Arch Linux");
    EXPECT_EQ(app::os_name_from_os_release(""), "");
}

TEST(SupportReport, TheLastCrashEntryOfACrashLog) {
    const app::Failure f{"app/vexel/stage/stage.cpp", 358, 28, "index out of range"};
    std::string stack;
    // Forty frames are more than an entry may keep, so the cut has to show.
    for (int i = 0; i < 40; ++i) stack += "  " + std::to_string(i) + ": app::frame_" + std::to_string(i) + "\n";
    const std::string first = app::crash_entry_text("2026-01-01T10:00:00Z", f, "  0: main\n");
    const std::string second = app::crash_entry_text("2026-01-02T10:00:00Z", f, stack);
    const auto entry = app::last_crash_entry(first + second);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->header, "Korvane 1.3.1 on linux \u00b7 2026-01-02T10:00:00Z");
    const auto lines = shell_test::lines_of(entry->body);
    // The body is cut to 25 lines. Header, place and message take indexes 0 to 2, so frame 0 sits
    // at 3 and frame 21 at 24; frames 22 to 39 are dropped.
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], entry->header);
    EXPECT_EQ(lines[1], "panicked at app/vexel/stage/stage.cpp:358:28:");
    EXPECT_EQ(lines[24], "  21: app::frame_21");

    // An older entry under the old name that comes last wins; "\r\n" line ends leave no "\r".
    const std::string old = "Quenby 1.2 on linux \u00b7 2025\r\npanicked at x\r\n";
    // Position in the file decides, not the date: the 2025 entry wins over the one from 2026
    // because it stands last.
    const auto later = app::last_crash_entry(second + old);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->header, "Quenby 1.2 on linux \u00b7 2025");
    EXPECT_EQ(later->body, "Quenby 1.2 on linux \u00b7 2025\npanicked at x");
    // Not headers: mid-line, or missing " on " or " · ".
    EXPECT_FALSE(app::last_crash_entry("x Korvane 1 on linux \u00b7 t\nKorvane 1 on linux\nKorvane 1 \u00b7 t\n"));
    EXPECT_FALSE(app::last_crash_entry(""));
}

TEST(SupportReport, OnlyTheEndOfALongCrashLogIsRead) {
    shell_test::TempDir dir;
    const auto path = dir.path / "crash.log";
    const std::string entry = app::crash_entry_text("early", app::Failure{"a.cpp", 1, 1, {}}, "");
    std::string filler;
    while (filler.size() < app::kCrashLogTailBytes) filler += "a line that is no header at all\n";
    // The filler alone is at least as long as the part that is read, which pushes the entry in
    // front of it out of reach.
    shell_test::write_text(path, entry + filler);
    EXPECT_FALSE(app::last_crash_entry_of_file(path.string()));  // the entry lies before the last 256 KiB
    shell_test::write_text(path, entry + filler + app::crash_entry_text("late", app::Failure{"b.cpp", 2, 2, {}}, ""));
    const auto late = app::last_crash_entry_of_file(path.string());
    ASSERT_TRUE(late);
    EXPECT_EQ(late->header, "Korvane 1.3.1 on linux \u00b7 late");
    // A missing log gives the same empty result as a log without entries, so callers need no
    // separate check.
    EXPECT_FALSE(app::last_crash_entry_of_file((dir.path / "missing.log").string()));
}

TEST(SupportReport, TheMailLinkStaysWithinItsBudget) {
    // Line ends are normalised to %0D%0A: both "\r\n" and a lone "\n" become that pair, without
    // doubling the "\r", while a lone "\r" stays %0D.
    EXPECT_EQ(app::mail_link_escape("a b&c\r\nd\ne\r~.-_"), "a%20b%26c%0D%0Ad%0D%0Ae%0D~.-_");
    EXPECT_EQ(app::mail_link_escape("\u00e9"), "%C3%A9");
    const std::string prefix = "mailto:support@korvane.app?subject=Hi%20there&body=";
    EXPECT_EQ(app::support_mail_link("Hi there", "fits"), prefix + "fits");

    const std::string ascii(3000, 'x');
    const std::string cut = app::support_mail_link("Hi there", ascii);
    // The prefix is 51 bytes and the escaped ellipsis 9, so 1840 bytes would fit. The text still
    // stops at 1800 letters, which shows a cap on the body itself besides the one on the link.
    EXPECT_EQ(cut, prefix + std::string(1800, 'x') + "%E2%80%A6");

    // Here the link's limit bites first, as each blank takes three bytes: 1840 / 3 gives 613 whole
    // blanks, or 1839 bytes, and a link of 1899.
    const std::size_t budget = 1900 - prefix.size() - 9;
    const std::string blanks = app::support_mail_link("Hi there", std::string(3000, ' '));
    EXPECT_EQ(
        blanks, prefix + [&] {
            std::string s;
            for (std::size_t i = 0; i < budget / 3; ++i) s += "%20";
            return s + "%E2%80%A6";
        }());

    // Long multibyte texts: every link stays within 1,900 bytes and no character is split.
    for (const char* unit : {"\u00e9", "\u0928\u092e", "\U0001F600", "a\u00e9\n"}) {
        std::string body;
        while (body.size() < 6000) body += unit;
        const std::string link = app::support_mail_link("Korvane help (1.3.1, Linux 6.1, x86_64)", body);
        EXPECT_LE(link.size(), 1900u) << unit;
        EXPECT_TRUE(link.ends_with("%E2%80%A6")) << unit;
        // The cut falls between whole characters, and the longest one here, the emoji, escapes to
        // 12 bytes. At most 11 bytes can therefore stay unused, which keeps a cut link above 1880.
        EXPECT_GT(link.size(), 1880u) << unit;
    }
}

TEST(SupportReport, OnlyMailAndWebLinksAreOpened) {
    // The scheme is compared without regard to case, and plain http is accepted as well as https.
    for (const char* ok : {"mailto:support@korvane.app", "https://korvane.app", "HTTP://x", "http://127.0.0.1:9/x"})
        EXPECT_TRUE(app::check_support_link(ok)) << ok;
    // A link without a scheme is refused just like one with a foreign scheme; nothing is added in
    // front to make it work.
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "ms-settings:privacy-webcam", "", "korvane.app"}) {
        const auto r = app::check_support_link(bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error(), "That link can't be opened here: only web pages and email links are.");
    }
}

}  // namespace
}  // namespace shell_support_report_test
