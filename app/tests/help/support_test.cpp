// The support side headless: the start-up steps, the crash notice, the update check against a feed on
// 127.0.0.1 (at most one in flight), the update notice, the review card after exports, "Show me →",
// the copied details, the mail fallback and the help overlay's reveal ticks.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

#include "app/shell/app_log.hpp"
#include "app/shell/settings_files.hpp"
#include "app/shell/support_memory.hpp"
#include "app/shell/support_report.hpp"
#include "app/tests/help_support.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/help/show_me.hpp"
#include "app/vexel/help/support.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "gui/clipboard.hpp"
#include "gui/keys_layer.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace support_test {
namespace {

namespace fs = std::filesystem;

// An update feed on 127.0.0.1 that counts its requests.
struct FeedServer {
    shell_test::EnvGuard no_proxy{{"no_proxy", "127.0.0.1"}, {"NO_PROXY", "127.0.0.1"}};
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Raised on the server's side and read by the test without taking `lock`, hence atomic.
    std::atomic<int> requests{0};
    // The default answer names a version above the app's 1.3.1, so a check offers an update unless
    // serve() has changed the text. Read and written under `lock`.
    std::string body = R"({"version":"1.4.0","notes":"Faster export","linux":"https://x/k.deb"})";
    std::mutex lock;
    FeedServer() {
        // The handler captures `this` and runs off the test's thread, so the struct has to stay
        // where it was built until the destructor has joined.
        server.Get("/latest.json", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            std::lock_guard g(lock);
            res.set_content(body, "application/json");
        });
        // Bound here rather than in the thread, so that the port is known before anything asks for
        // url().
        port = server.bind_to_any_port("127.0.0.1");
        // The constructor waits until the server reports that it runs. A test's first request then
        // finds it listening, and a very short test cannot call stop() before the listening has
        // begun.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind() return, which lets the join end. Without the join,
    // destroying a thread that is still joinable would terminate the test program.
    ~FeedServer() {
        server.stop();
        thread.join();
    }
    // Takes effect from the next request on. The lock keeps a request that is being answered from
    // reading half-changed text.
    void serve(std::string text) {
        std::lock_guard g(lock);
        body = std::move(text);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/latest.json"; }
};

// The order of the members matters: `env` calls feed.url() while it is being built, so `feed` must
// already have its port. On the way down the view goes before the app that holds it, and the feed
// is still up while both go.
struct Support : ::testing::Test {
    shell_test::TempDir dir;
    FeedServer feed;
    shell_test::EnvGuard env{{"VEXEL_UPDATE_FEED", feed.url()}, {"VEXEL_NO_UPDATE_CHECK", std::nullopt}};
    gui::TestApp test_app;
    gui::Entity<app::Vexel> view;
    fs::path data = dir.path / "data";

    // The store is the "Projects" folder inside `data`. crash.log and the support memory belong
    // one level up, in `data` itself, which is where the tests write and read them.
    Support() {
        app::VexelFakes f;
        f.store_dir = data / "Projects";
        view = app::new_test_vexel(test_app.app(), core::new_project("Trip"), std::move(f));
    }
    // Runs `f` inside an update of the view and then lets the app work until nothing is ready to
    // run. Work that `f` started, such as an update check, has therefore ended when act() returns;
    // a state that exists only in between has to be checked inside `f`.
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        test_app.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(test_app.app(), view); }
    // Reads the file anew at each call, so the tests see what was saved and not what the view
    // still holds.
    app::Memory memory() { return app::load_memory(app::support_memory_path(data)); }
    void remember(const std::function<void(app::Memory&)>& f) {
        app::Memory m = memory();
        f(m);
        ASSERT_TRUE(app::save_memory(m, app::support_memory_path(data)));
    }
};

TEST_F(Support, StartUpPicksUpANewCrashAndChecksOnceADay) {
    shell_test::write_text(
        data / "crash.log",
        app::crash_entry_text("t1", app::Failure{"a.cpp", 1, 2, std::string("boom")}, "  0: main\n"));
    // The second argument is the present time in seconds. No memory has been saved yet, so this
    // counts as the first start and a check is due.
    act([](app::Vexel& v) { app::run_start_support_steps(v, 1'000'000); });
    EXPECT_EQ(memory().first_seen, 1'000'000u);
    EXPECT_EQ(memory().last_check, 1'000'000u);
    EXPECT_EQ(feed.requests.load(), 1);
    ASSERT_TRUE(help_of(v()).crash_notice);
    EXPECT_EQ(help_of(v()).crash_notice->header, "Korvane 1.3.1 on linux \u00b7 t1");
    ASSERT_TRUE(help_of(v()).update_notice);  // 1.4.0 is newer than 1.3.1
    // The feed's answer has a "linux" link and no "page", so the notice takes its page from that
    // link.
    EXPECT_EQ(help_of(v()).update_notice->page, "https://x/k.deb");
    EXPECT_FALSE(help_of(v()).update_check_running);

    // "No thanks" remembers the crash; the next start neither shows it nor checks within a day.
    act([](app::Vexel& v) {
        app::answer_crash_notice(v, false);
        app::answer_update_notice(v, true);  // "Skip this version"
    });
    EXPECT_EQ(memory().crash_handled, "Korvane 1.3.1 on linux \u00b7 t1");
    EXPECT_EQ(memory().skip_version, "1.4.0");
    // One second short of a day after the check at 1,000,000, so the count of requests stays at 1.
    // crash.log still holds the entry, but its header now equals crash_handled, and that keeps the
    // notice away.
    act([](app::Vexel& v) { app::run_start_support_steps(v, 1'000'000 + 86'399); });
    EXPECT_FALSE(help_of(v()).crash_notice);
    EXPECT_EQ(feed.requests.load(), 1);
    // A day later it checks again, but the skipped version is not offered by itself.
    act([](app::Vexel& v) { app::run_start_support_steps(v, 1'000'000 + 86'400); });
    // 1,086,400 - 1,000,000 is exactly 86,400, and a full day is already enough for a new check.
    EXPECT_EQ(feed.requests.load(), 2);
    EXPECT_FALSE(help_of(v()).update_notice);
    // The person's own check offers it all the same; a clock that went back checks at start too.
    act([](app::Vexel& v) { app::check_for_updates_now(v); });
    EXPECT_TRUE(help_of(v()).update_notice);
    // Time 5 lies before the saved last check. Waiting for a day to pass from that saved time
    // would hold the checks back until the clock had caught up.
    act([](app::Vexel& v) { app::check_for_updates_at_start(v, 5); });
    // One request each from the first start, the start a day later, the person's own check and the
    // start with the clock set back.
    EXPECT_EQ(feed.requests.load(), 4);
    EXPECT_EQ(memory().first_seen, 1'000'000u);  // set only once
}

TEST_F(Support, StartUpStaysQuietWhenUpdateChecksAreOff) {
    // Lies over the fixture's guard for the same variable and ends before it, at the end of this
    // test.
    shell_test::EnvGuard off{{"VEXEL_NO_UPDATE_CHECK", "1"}};
    shell_test::write_text(data / "crash.log", app::crash_entry_text("t1", app::Failure{"a.cpp", 1, 2, {}}, ""));
    act([](app::Vexel& v) { app::run_start_support_steps(v, 77); });
    EXPECT_EQ(memory().first_seen, 77u);
    // The switch holds back more than the network: the crash entry is in the log, yet no notice
    // shows.
    EXPECT_FALSE(help_of(v()).crash_notice);
    EXPECT_EQ(feed.requests.load(), 0);
}

// Only an empty value and "0" leave the checks on; the first start is kept either way.
TEST_F(Support, TheSwitchOfTheStartChecksReadsItsValue) {
    shell_test::write_text(data / "crash.log", app::crash_entry_text("t1", app::Failure{"a.cpp", 1, 2, {}}, ""));
    // "00" shows that the value is compared as text: read as a number it would be zero and leave
    // the checks on.
    const std::pair<const char*, bool> values[] = {
        {"0", true}, {"", true}, {"1", false}, {"yes", false}, {"00", false}};
    for (const auto& [value, on] : values) {
        SCOPED_TRACE(value);
        shell_test::EnvGuard env_value{{"VEXEL_NO_UPDATE_CHECK", value}};
        // Each turn needs a first start. With the memory of the turn before, first_seen would
        // already be set and the check at the same second would not be due.
        fs::remove(app::support_memory_path(data));
        act([](app::Vexel& v) {
            // The view lives through all the turns, so a notice from an earlier one would pass for
            // a new one.
            help_of(v).crash_notice.reset();
            app::run_start_support_steps(v, 5'000'000);
        });
        EXPECT_EQ(memory().first_seen, 5'000'000u);
        EXPECT_EQ(help_of(v()).crash_notice.has_value(), on);
        // 0 is what a memory without any check holds.
        EXPECT_EQ(memory().last_check, on ? 5'000'000u : 0u);
    }
}

// A start that shows the welcome shows no crash notice; the entry waits for the next start.
TEST_F(Support, TheWelcomeHoldsTheCrashNoticeBack) {
    shell_test::write_text(data / "crash.log", app::crash_entry_text("t1", app::Failure{"a.cpp", 1, 2, {}}, ""));
    act([](app::Vexel& v) {
        // Having a step at all means that the welcome is showing; 0 counts as much as any other
        // step, and only reset() ends it.
        tour_of(v).welcome_step = 0;
        app::pick_up_crash_log(v);
    });
    EXPECT_FALSE(help_of(v()).crash_notice);
    act([](app::Vexel& v) {
        tour_of(v).welcome_step.reset();
        // The same entry is found at the second try, so holding it back did not mark it as
        // handled.
        app::pick_up_crash_log(v);
    });
    EXPECT_TRUE(help_of(v()).crash_notice);
}

TEST_F(Support, ReviewAndSendOpensACrashReport) {
    shell_test::write_text(data / "crash.log",
                           app::crash_entry_text("t9", app::Failure{"/build/app/a.cpp", 1, 2, {}}, ""));
    act([](app::Vexel& v) {
        app::pick_up_crash_log(v);
        // `true` is "Review and send": the notice gives way to a problem report that is already
        // filled in.
        app::answer_crash_notice(v, true);
    });
    ASSERT_TRUE(help_of(v()).report);
    EXPECT_EQ(help_of(v()).report->wrong, "Korvane ran into a problem last time.");
    // The report carries the crash's header with it, while crash_handled in the memory is still
    // empty at this point, as the end of the test checks.
    EXPECT_EQ(help_of(v()).report->crash_marker, "Korvane 1.3.1 on linux \u00b7 t9");
    EXPECT_FALSE(help_of(v()).crash_notice);
    EXPECT_NE(help_of(v()).report->details.find("panicked at <src>/a.cpp:1:2:"), std::string::npos)
        << help_of(v()).report->details;
    act([](app::Vexel& v) { app::answer_crash_notice(v, false); });  // nothing pending: nothing happens
    EXPECT_TRUE(memory().crash_handled.empty());
}

TEST_F(Support, ManualChecksSayWhatTheyFoundAndOnlyOneRunsAtATime) {
    feed.serve(R"({"version":"1.3.1"})");
    act([](app::Vexel& v) {
        app::check_for_updates_now(v);
        // Has to be checked in here: once act() has returned, the check is over and the flag is
        // down again.
        EXPECT_TRUE(help_of(v).update_check_running);
        app::check_for_updates_now(v);  // a second click while the first runs does nothing
    });
    EXPECT_EQ(feed.requests.load(), 1);
    EXPECT_EQ(status_of(v()).text, "You're up to date (1.3.1).");
    // An answer that cannot be parsed gets the same words as a failed connection.
    feed.serve("not json");
    act([](app::Vexel& v) { app::check_for_updates_now(v); });
    EXPECT_EQ(status_of(v()).text,
              "Couldn't check for updates just now. Check your internet connection and try again.");
    // The flag must fall after a failed check too, or it would turn away each later check as a
    // second click.
    EXPECT_FALSE(help_of(v()).update_check_running);
}

TEST_F(Support, TheThirdExportShowsTheRatingLinkAndLaterTheReviewCardOnce) {
    // The flag belongs to the whole process and not to the fixture, so another test may have left
    // it set.
    app::crash_happened.store(false);  // a run that crashed never asks
    act([](app::Vexel& v) {
        app::note_finished_export(v, 1000);
        app::note_finished_export(v, 1000);
    });
    EXPECT_FALSE(exporting_of(v()).rate_prompt);
    // The third export brings the rating link. The card needs three days since the first one, 3 x
    // 86,400 = 259,200 seconds, and this is one second short.
    act([](app::Vexel& v) { app::note_finished_export(v, 1000 + 259'199); });
    EXPECT_TRUE(exporting_of(v()).rate_prompt);
    EXPECT_FALSE(help_of(v()).review_card_shown);  // not three days yet
    act([](app::Vexel& v) {
        // Lowered by hand, so that a link shown a second time would be noticed.
        exporting_of(v).rate_prompt = false;
        app::note_finished_export(v, 1000 + 259'200);
    });
    EXPECT_FALSE(exporting_of(v()).rate_prompt);  // shown once only
    EXPECT_TRUE(help_of(v()).review_card_shown);
    EXPECT_EQ(memory().exports, 4u);
    EXPECT_TRUE(memory().review_asked);
    act([](app::Vexel& v) { app::answer_review_card(v, 2); });
    EXPECT_FALSE(help_of(v()).review_card_shown);
    EXPECT_TRUE(memory().review_done);
    // Well past the three days, but the answer has been saved, so the card stays away.
    act([](app::Vexel& v) { app::note_finished_export(v, 1000 + 999'999); });
    EXPECT_FALSE(help_of(v()).review_card_shown);

    // "Rate us" closes the export panel and opens the rating.
    act([](app::Vexel& v) {
        app::open_export_panel(v);
        // Raised by hand, because the exports above have used up the one time it shows by itself.
        exporting_of(v).rate_prompt = true;
        app::rate_from_export_panel(v);
    });
    EXPECT_FALSE(exporting_of(v()).panel);
    EXPECT_FALSE(exporting_of(v()).rate_prompt);
    EXPECT_TRUE(help_of(v()).rating);
}

TEST_F(Support, ShowMeAndTheCopiedDetailsAndTheMailFallback) {
    act([](app::Vexel& v) {
        home_of(v).editor_open = false;
        shortcuts_of(v).help_open = true;
        // Without an open editor there is nothing to point at: the help closes all the same and
        // the status line says what to do first.
        app::show_me(v, 2);
    });
    EXPECT_FALSE(shortcuts_of(v()).help_open);
    EXPECT_EQ(status_of(v()).text, "Open a project first (or start a new one), then use Show me again.");
    act([](app::Vexel& v) {
        home_of(v).editor_open = true;
        app::show_me(v, 2);
    });
    // The same topic, 2, now leads to the captions panel.
    EXPECT_EQ(panels_of(v()).panel, "captions");

    gui::MemoryClipboard clipboard;
    act([&](app::Vexel& v) { app::copy_support_details(v, clipboard); });
    std::string summary;
    // Built a second time for the comparison, so the details must come out the same from one call
    // to the next.
    act([&](app::Vexel& v) { summary = app::support_details(v); });
    EXPECT_EQ(clipboard.read_text(), summary);
    EXPECT_TRUE(summary.starts_with("App: Korvane 1.3.1\nSystem: ")) << summary;
    EXPECT_EQ(status_of(v()).text, "Details copied. Paste them into an email to support@korvane.app.");
    // `false` reports that no mail app opened; only then does the text have to reach the
    // clipboard.
    act([&](app::Vexel& v) { app::mail_app_finished(v, false, "the details", &clipboard); });
    EXPECT_EQ(clipboard.read_text(), "the details");
    EXPECT_EQ(status_of(v()).text,
              "Couldn't open a mail app. Write to support@korvane.app and paste: the details are copied.");
    act([&](app::Vexel& v) { app::mail_app_finished(v, true, "x", &clipboard); });
    EXPECT_EQ(status_of(v()).text, "Your email is ready to look over. Nothing is sent until you press Send.");

    // Only mail and web links leave; the mail link stays within its budget.
    act([](app::Vexel& v) { app::open_link(v, "file:///etc/passwd"); });
    EXPECT_EQ(status_of(v()).text, "That link can't be opened here: only web pages and email links are.");
    // PATH names a folder that was never made, so no opener is found and the test starts no mail
    // program on the machine it runs on.
    shell_test::EnvGuard no_opener{{"PATH", (dir.path / "empty").string()}};
    act([](app::Vexel& v) {
        // 4000 characters are more than twice what the link may hold, so the text has to be cut to
        // fit.
        app::open_problem_report(v, std::string(4000, 'x'));
        app::email_feedback_instead(v);
    });
    // The link is noted even though no opener could take it, which lets the tests read it back.
    const std::string link = help_of(v()).opened_links.back();
    EXPECT_TRUE(
        link.starts_with("mailto:support@korvane.app?subject=Korvane%20problem%20report%20%281.3.1%2C%20Linux"));
    EXPECT_LE(link.size(), 1900u);
}

// "Email it instead": the rating, the title line only when there is one, the message, and the
// details after an empty line; the report's details only when ticked.
TEST_F(Support, EmailItInsteadWritesTheFormsIntoTheMail) {
    std::string summary;
    std::string link;
    act([&](app::Vexel& v) {
        summary = app::support_details(v);
        help_of(v).rating = app::RatingDialog{};
        help_of(v).rating->rating = 4;
        help_of(v).rating->message = "Great";
        app::email_feedback_instead(v);
        link = help_of(v).opened_links.back();
    });
    // No title was set, so the message follows the rating after one empty line.
    EXPECT_EQ(link, app::support_mail_link("Korvane feedback",
                                           "Rating: 4 out of 5\n\nGreat\n\n---\nAbout this computer (no files or "
                                           "personal details):\n" +
                                               summary));
    act([&](app::Vexel& v) {
        // The rating is put away first, so that the report is the one form left to write from.
        help_of(v).rating.reset();
        help_of(v).report = app::ProblemReport{};
        help_of(v).report->wrong = "It froze";
        help_of(v).report->doing = "Exporting";
        // Unticked, so the mail ends after what the person was doing, with no "---" and no
        // summary.
        help_of(v).report->include = false;
        app::email_feedback_instead(v);
        link = help_of(v).opened_links.back();
    });
    EXPECT_EQ(link, app::support_mail_link(fmt::format("Korvane problem report (1.3.1, {})", app::os_version_text()),
                                           "What went wrong:\nIt froze\n\nWhat I was doing:\nExporting\n"));
}

// The summary holds fixed facts only: the captions choice by its names, the clip count, the screen's
// size (not the window's); no graphics adapter's name is known, so no "Graphics:" line.
TEST_F(Support, TheSupportSummaryLines) {
    std::string summary;
    act([&](app::Vexel& v) {
        (void)app::os_version_text();  // known by now
        captions_of(v).settings = {0, app::SpeechModel::Turbo, false};
        summary = app::support_details(v);
    });
    const std::string system = "System: " + app::os_version_text() + " (x86_64)";
    EXPECT_EQ(summary, "App: Korvane 1.3.1\n" + system +
                           "\nScreen: 1920 \u00d7 1080\nCaptions: Detect automatically, Best\nClips "
                           "in this project: 0");
    act([&](app::Vexel& v) {
        // With a trained model chosen the summary says so and leaves out the name of the speech
        // model, here Tiny.
        captions_of(v).settings = {99, app::SpeechModel::Tiny, true};
        // A window size unlike the screen's: the line must go on saying 1920 × 1080.
        menus_of(v).window_width = 1280;
        menus_of(v).window_height = 800;
        summary = app::support_details(v);
    });
    EXPECT_EQ(summary, "App: Korvane 1.3.1\n" + system +
                           "\nScreen: 1920 \u00d7 1080\nCaptions: Portuguese, its own trained model\nClips "
                           "in this project: 0");
}

// "Contact support" with an opener that cannot reach a mail program: the mail's body goes on the
// clipboard and the status line says where to write; an opener that works says the mail is ready.
TEST_F(Support, ContactSupportFallsBackToTheClipboard) {
    const fs::path bin = dir.path / "bin";
    fs::create_directories(bin);
    shell_test::write_text(bin / "xdg-open", "#!/bin/sh\nexit 4\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // Only the script's folder is on PATH, so the machine's own xdg-open cannot be reached. The
    // script still runs, as it names its shell by full path and `exit` is built into the shell.
    shell_test::EnvGuard opener{{"PATH", bin.string()}};
    act([](app::Vexel& v) { app::email_support(v); });
    // The opener is a real process, so its result can come after act() has returned. The loop
    // looks every 10 ms, for 3 seconds at most, and stops at the first status text.
    for (int i = 0; i < 300 && status_of(v()).text.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        test_app.run_until_parked();
    }
    EXPECT_EQ(status_of(v()).text,
              "Couldn't open a mail app. Write to support@korvane.app and paste: the details are copied.");
    // No clipboard was passed in here, so the text is looked for on the app's own.
    const std::string body = gui::Keyboard::of(test_app.app()).clipboard().read_text().value_or("");
    EXPECT_TRUE(body.starts_with(
        "What happened:\n\n\n\n---\nAbout this computer (no files or personal details):\nApp: Korvane 1.3.1\n"))
        << body;
    EXPECT_NE(body.find("Clips in this project: 0"), std::string::npos) << body;

    shell_test::write_text(bin / "xdg-open", "#!/bin/sh\nexit 0\n");
    act([](app::Vexel& v) {
        // The failure message is still up; left there, it would end the loop below at once, before
        // the second opener has answered.
        app::dismiss_status(v);
        app::email_support(v);
    });
    for (int i = 0; i < 300 && status_of(v()).text.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        test_app.run_until_parked();
    }
    EXPECT_EQ(status_of(v()).text, "Your email is ready to look over. Nothing is sent until you press Send.");
}

TEST_F(Support, RevealTicksGrowTheListOnlyWhileHelpIsOpen) {
    act([](app::Vexel& v) {
        shortcuts_of(v).help_open = true;
        help_of(v).help_reveal = 12;
        app::start_help_reveal_tick(v);
    });
    // The test's clock moves only when told to, so exactly one tick falls due: 12 + 18 = 30.
    test_app.advance_clock(std::chrono::milliseconds(16));
    test_app.run_until_parked();
    EXPECT_EQ(help_of(v()).help_reveal, 30u);
    act([](app::Vexel& v) {
        // Adding 18 here would wrap round to 12 and shrink the list; the step has to stop at the
        // largest value instead.
        help_of(v).help_reveal = std::numeric_limits<std::uint64_t>::max() - 5;
        EXPECT_TRUE(app::help_reveal_step(v));
        EXPECT_EQ(help_of(v).help_reveal, std::numeric_limits<std::uint64_t>::max());
        shortcuts_of(v).help_open = false;
        help_of(v).help_reveal = 30;
        // `false` tells the caller that there is nothing more to reveal, and the count stays as it
        // was.
        EXPECT_FALSE(app::help_reveal_step(v));
        EXPECT_EQ(help_of(v).help_reveal, 30u);
    });
}

}  // namespace
}  // namespace support_test
