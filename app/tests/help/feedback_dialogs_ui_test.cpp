// The feedback dialogs and the support notices in a headless window: the rate and report forms with
// their checks (the typed text stays), every outcome's view against a feedback service on 127.0.0.1,
// "Back", the dialogs replacing each other, the keyboard going back to the editor, the crash notice
// before the update notice, the update notice waiting for an export, and the rating card's rules.
#include <gtest/gtest.h>

#include "app/shell/app_log.hpp"
#include "app/shell/support_memory.hpp"
#include "app/tests/help_support.hpp"
#include "app/tests/vexel_window.hpp"
#include "app/ui/help/feedback_dialogs.hpp"
#include "app/ui/help/notices.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/help/support.hpp"
#include "gui/keys_layer.hpp"
#include "gui/test_keys.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/vexel.hpp"

namespace feedback_dialogs_ui_test {
namespace {

using K = app::FeedbackState::Kind;

// The notice strip above a plain area, the rating card and the dialogs, as the main window stacks them.
class DialogsHost final : public gui::View {
public:
    explicit DialogsHost(gui::Entity<app::Vexel> e) : entity_(std::move(e)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        app::qa_frame_begin();
        return w->app().update(entity_, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            gui::Div root = gui::div().relative().size_full().flex_col().bg(app::kit::PANEL);
            if (auto notice = app::render_support_notice(v)) root.child(std::move(*notice));
            root.child(gui::div().flex_1());
            if (auto card = app::render_review_card(v)) root.child(std::move(*card));
            for (gui::AnyElement& d : app::render_feedback(v, *w)) root.child(std::move(d));
            return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
        });
    }

private:
    gui::Entity<app::Vexel> entity_;
};

struct Dialogs : ::testing::Test {
    help_test::FeedbackService service;
    vexeltest::VexelWindow w;

    void open(const std::function<void(app::Vexel&)>& setup = [](app::Vexel&) {}) {
        w.open<DialogsHost>(core::new_project("Trip"), {900, 760}, [&](app::Vexel& v) {
            help_of(v).feedback.sender = std::make_shared<app::HttpFeedbackSender>(
                service.base(), app::FeedbackTimeouts{std::chrono::seconds(2), std::chrono::seconds(2)});
            setup(v);
        });
    }
    const app::Vexel& v() { return w.vexel(); }
    bool shown(const char* probe) { return w.probe(probe).has_value(); }
    void click(const char* probe) { w.click(probe); }
    // Clicks into a box and types, as a person does.
    void type_into(const char* probe, std::string_view text) {
        click(probe);
        gui::simulate_typing(w.kit.t, text);
        w.kit.t.run_until_parked();
    }
    // Waits (a few seconds at most) for the send to come back.
    void wait_until(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            w.kit.t.run_until_parked();
        }
    }
    std::optional<gui::FocusHandle> focused() { return gui::focused(w.kit.t.main_window()); }
    app::Memory memory() { return app::load_memory(app::support_memory_path(w.dir.path)); }
};

TEST_F(Dialogs, TheRateFormRefusesWithItsSentencesAndKeepsWhatWasTyped) {
    open([](app::Vexel& v) { app::open_rating_dialog(v); });
    ASSERT_TRUE(shown("rate-window"));
    kittest::expect_reference_picture(w.kit.t, "feedback_rate_form");
    EXPECT_FALSE(shown("rate-sorry"));
    EXPECT_FALSE(shown("rate-name"));
    // The message box has the keyboard from the start.
    gui::simulate_typing(w.kit.t, "Great for Shorts");
    w.kit.t.run_until_parked();
    EXPECT_EQ(help_of(v()).rating->message, "Great for Shorts");
    type_into("rate-email-input", "ann@example");
    click("rate-send");
    EXPECT_TRUE(shown("rate-error"));
    EXPECT_EQ(help_of(v()).rating->hint, "Choose a star rating first.");
    click("rate-star-2");
    EXPECT_FALSE(shown("rate-error"));
    EXPECT_TRUE(shown("rate-sorry"));  // a low chosen rating offers the problem report
    click("rate-send");
    EXPECT_EQ(help_of(v()).rating->hint, "That email address doesn't look right. Fix it or leave it empty.");
    EXPECT_EQ(help_of(v()).rating->state.kind, K::Form);
    EXPECT_EQ(help_of(v()).rating->message, "Great for Shorts");
    EXPECT_TRUE(service.received().empty());
    // Ticking the share box shows the name; unticking hides it and keeps what was typed.
    click("rate-share");
    type_into("rate-name", "Ann B");
    click("rate-share");
    EXPECT_FALSE(shown("rate-name"));
    click("rate-share");
    EXPECT_TRUE(shown("rate-name"));
    EXPECT_EQ(help_of(v()).rating->name, "Ann B");
    // "Report a problem instead?" carries the review over and the rating closes.
    click("rate-report-instead");
    EXPECT_FALSE(help_of(v()).rating);
    ASSERT_TRUE(help_of(v()).report);
    EXPECT_EQ(help_of(v()).report->wrong, "Great for Shorts");
    EXPECT_TRUE(shown("report-window"));
    EXPECT_FALSE(shown("rate-window"));
}

TEST_F(Dialogs, ARatingIsSentThroughTheServiceAndThanks) {
    open([](app::Vexel& v) { app::open_rating_dialog(v); });
    click("rate-star-5");
    EXPECT_FALSE(shown("rate-sorry"));
    type_into("rate-title", "Quick");
    click("rate-send");
    wait_until([&] { return help_of(v()).rating && help_of(v()).rating->state.kind != K::Sending; });
    ASSERT_TRUE(shown("rate-thanks"));
    EXPECT_FALSE(shown("rate-send"));  // the result view has no footer
    EXPECT_EQ(service.received().size(), 1u);
    EXPECT_NE(service.received().front().find("\"rating\": 5"), std::string::npos) << service.received().front();
    EXPECT_TRUE(memory().review_done);
    click("rate-done");
    EXPECT_FALSE(help_of(v()).rating);
    EXPECT_FALSE(shown("rate-window"));
}

// Each answer of the service gives its own view; "Back" from a refusal brings the form with the text.
TEST_F(Dialogs, EveryOutcomeOfAReportHasItsView) {
    struct Case {
        help_test::Answer answer;
        const char* view;
    };
    const Case cases[] = {{help_test::reply(201, R"({"data":{"id":"x"}})"), "report-thanks"},
                          {help_test::reply(503), "report-saved"},
                          {help_test::reply(429), "report-waiting"},
                          {help_test::reply(400, R"({"error":{"message":"Too short to read."}})"), "report-failed"}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        service.answer({c.answer});
        w.act([](app::Vexel& v) { app::open_problem_report(v, ""); });
        EXPECT_TRUE(shown("report-window"));
        type_into("report-wrong", "ab");
        click("report-send");
        EXPECT_EQ(help_of(v()).report->hint, "Tell us what went wrong first.");
        EXPECT_TRUE(shown("report-error"));
        type_into("report-wrong", "c");
        click("report-send");
        wait_until([&] { return help_of(v()).report && help_of(v()).report->state.kind != K::Sending; });
        EXPECT_TRUE(shown(c.view));
    }
    // The refused one: Back shows the form again with what was typed and no error line.
    click("report-back");
    EXPECT_EQ(help_of(v()).report->state.kind, K::Form);
    EXPECT_EQ(help_of(v()).report->wrong, "abc");
    EXPECT_TRUE(shown("report-send"));
    EXPECT_FALSE(shown("report-error"));
}

TEST_F(Dialogs, TheDetailsPanelFollowsItsToggles) {
    open([](app::Vexel& v) { app::open_problem_report(v, "Audio drifts"); });
    EXPECT_EQ(help_of(v()).report->wrong, "Audio drifts");
    EXPECT_FALSE(shown("report-details"));
    w.act([](app::Vexel& v) {
        help_of(v).report->details =
            "App: Korvane 1.3.1\nSystem: Linux 6.1 (x86_64)\n\n== Last crash ==\nnone recorded";
    });
    click("report-see");
    EXPECT_TRUE(shown("report-details"));
    EXPECT_TRUE(shown("report-details-text"));
    kittest::expect_reference_picture(w.kit.t, "feedback_report_details");
    click("report-include");
    EXPECT_FALSE(help_of(v()).report->include);
    EXPECT_TRUE(shown("report-details"));  // unticking greys the text, it stays
    click("report-see");
    EXPECT_FALSE(shown("report-details"));
    // Escape in a box closes the dialog; what was typed goes with it.
    click("report-doing");
    ASSERT_TRUE(gui::simulate_keystrokes(w.kit.t, "escape").has_value());
    w.kit.t.run_until_parked();
    EXPECT_FALSE(help_of(v()).report);
    EXPECT_FALSE(shown("report-window"));
}

TEST_F(Dialogs, ClosingIsRefusedWhileSendingAndGivesTheKeyboardBack) {
    open([](app::Vexel& v) { app::open_problem_report(v, "It froze"); });
    EXPECT_NE(focused(), std::optional(links_of(v()).focus_handle));  // "What went wrong?" has it
    w.act([](app::Vexel& v) { help_of(v).report->state = app::FeedbackState{K::Sending, {}}; });
    EXPECT_TRUE(shown("report-sending"));
    click("report-x");
    w.kit.t.click({8, 8});
    w.kit.t.run_until_parked();
    w.act([](app::Vexel& v) { EXPECT_TRUE(app::dismiss_feedback_dialogs(v)); });  // Escape is taken, nothing closes
    ASSERT_TRUE(help_of(v()).report);
    w.act([](app::Vexel& v) { help_of(v).report->state = app::FeedbackState{K::Saved, {}}; });
    EXPECT_TRUE(shown("report-saved"));
    EXPECT_TRUE(shown("report-email-saved"));
    // A press on the dimmed backdrop closes; the editor has the keyboard again.
    w.kit.t.click({8, 8});
    w.kit.t.run_until_parked();
    EXPECT_FALSE(help_of(v()).report);
    EXPECT_FALSE(shown("report-window"));
    EXPECT_EQ(focused(), std::optional(links_of(v()).focus_handle));
}

TEST_F(Dialogs, TheCrashNoticeComesBeforeTheUpdateAndAnExportHoldsTheUpdateBack) {
    open([](app::Vexel& v) {
        help_of(v).crash_notice =
            app::CrashEntry{"Korvane 1.3.1 on linux \u00b7 t1", "Korvane 1.3.1 on linux \u00b7 t1"};
        help_of(v).update_notice = app::UpdateNotice{"1.4.0", "", std::nullopt};
    });
    EXPECT_TRUE(shown("crash-notice"));
    EXPECT_FALSE(shown("update-notice"));
    click("crash-no");
    EXPECT_EQ(memory().crash_handled, "Korvane 1.3.1 on linux \u00b7 t1");
    EXPECT_TRUE(shown("update-notice"));
    EXPECT_FALSE(shown("update-download"));  // no page: no Download
    EXPECT_EQ(app::update_notice_text(help_of(v()).update_notice.value()), "Korvane 1.4.0 is ready.");
    EXPECT_EQ(app::update_notice_text({"1.4.0", "Faster export", std::nullopt}),
              "Korvane 1.4.0 is ready \u2014 Faster export");
    w.act([](app::Vexel& v) {
        app::open_export_panel(v);
        exporting_of(v).panel->screen = app::ExportRunning{};
    });
    EXPECT_FALSE(shown("update-notice"));
    w.act([](app::Vexel& v) { exporting_of(v).panel.reset(); });
    click("update-skip");
    EXPECT_FALSE(help_of(v()).update_notice);
    EXPECT_EQ(memory().skip_version, "1.4.0");

    // "Download" hands the page to the desktop's opener and the notice goes.
    const std::filesystem::path bin = w.dir.path / "bin";
    std::filesystem::create_directories(bin);
    shell_test::write_text(bin / "xdg-open",
                           "#!/bin/sh\nprintf '%s' \"$1\" > '" + (w.dir.path / "opened").string() + "'\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    shell_test::EnvGuard opener{{"PATH", bin.string()}};
    w.act([](app::Vexel& v) { help_of(v).update_notice = app::UpdateNotice{"1.5.0", "", "https://example.com/get"}; });
    click("update-download");
    EXPECT_FALSE(help_of(v()).update_notice);
    for (int i = 0; i < 300 && !std::filesystem::exists(w.dir.path / "opened"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(shell_test::read_text(w.dir.path / "opened"), "https://example.com/get");

    // "Review and send" opens the report about that crash.
    w.act([](app::Vexel& v) { help_of(v).crash_notice = app::CrashEntry{"Korvane 1.3.1 on linux \u00b7 t2", ""}; });
    click("crash-send");
    ASSERT_TRUE(help_of(v()).report);
    EXPECT_EQ(help_of(v()).report->wrong, "Korvane ran into a problem last time.");
    EXPECT_EQ(help_of(v()).report->crash_marker, "Korvane 1.3.1 on linux \u00b7 t2");
}

TEST_F(Dialogs, TheRatingCardStandsAsideForTheDialogsAndAnswers) {
    open([](app::Vexel& v) { help_of(v).review_card_shown = true; });
    EXPECT_TRUE(shown("review-card"));
    w.act([](app::Vexel& v) { app::open_problem_report(v, ""); });
    EXPECT_FALSE(shown("review-card"));
    w.act([](app::Vexel& v) { app::close_feedback_dialogs(v); });
    click("review-never");
    EXPECT_FALSE(shown("review-card"));
    EXPECT_TRUE(memory().review_done);
    w.act([](app::Vexel& v) { help_of(v).review_card_shown = true; });
    click("review-yes");
    EXPECT_TRUE(shown("rate-window"));
    EXPECT_FALSE(shown("review-card"));
}

}  // namespace
}  // namespace feedback_dialogs_ui_test
