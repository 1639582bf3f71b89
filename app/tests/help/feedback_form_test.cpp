// The two feedback dialogs headless: every state change with its text, the checks before Send (what
// was typed stays), the send against a feedback service on 127.0.0.1, the outbox flush it starts, the
// retry when the window becomes active, and support.json after each outcome.
#include <gtest/gtest.h>

#include "app/shell/app_log.hpp"
#include "app/shell/feedback_outbox.hpp"
#include "app/shell/support_memory.hpp"
#include "app/tests/help_support.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "core/project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace feedback_form_test {
namespace {

namespace fs = std::filesystem;
using help_test::reply;
using K = app::FeedbackState::Kind;

// Drives both dialogs through the free functions the app itself exposes, on one test view whose
// sender points at a local service. A change goes in through act, which also runs the work it
// started, so checks after act see the outcome of a send and checks inside it see the moment
// before. Results are read back from three places: the dialog state in the view, the bodies the
// service received, and the outbox and support memory under the temporary data folder. The folder
// and the service are declared before the app and the view, so they are destroyed after them.
struct FeedbackForm : ::testing::Test {
    shell_test::TempDir dir;
    help_test::FeedbackService service;
    gui::TestApp test_app;
    gui::Entity<app::Vexel> view;
    fs::path data = dir.path / "data";

    // The store is data/Projects while memory() looks in data itself, because the app keeps its
    // support memory beside the project store and not in it. The sender is replaced once the view
    // exists and before any test body runs, so no test here sends through the default one.
    // Two-second timeouts keep a stuck request from holding up the run.
    FeedbackForm() {
        app::VexelFakes f;
        f.store_dir = data / "Projects";
        view = app::new_test_vexel(test_app.app(), core::new_project("Trip"), std::move(f));
        act([&](app::Vexel& v) {
            help_of(v).feedback.sender = std::make_shared<app::HttpFeedbackSender>(
                service.base(), app::FeedbackTimeouts{std::chrono::seconds(2), std::chrono::seconds(2)});
        });
    }
    // The callback runs first, as one update of the view, and only then is the app run until
    // nothing is left to do. A send started in the callback therefore finishes before act returns,
    // but not before the callback does.
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        test_app.run_until_parked();
    }
    // Reads the view again on each call. Take a new reference after an act instead of keeping an
    // old one, since a dialog may have been closed or replaced in between.
    const app::Vexel& v() { return vexeltest::read_view(test_app.app(), view); }
    std::size_t queued() { return app::queued_feedback_count(app::feedback_outbox_of(v())); }
    // Loads the support memory from its path each time, so the tests see what the app wrote there
    // and not a value held in the view.
    app::Memory memory() { return app::load_memory(app::support_memory_path(data)); }
};

TEST_F(FeedbackForm, TheRatingChecksItsInputsAndKeepsWhatWasTyped) {
    act([](app::Vexel& v) { app::open_rating_dialog(v); });
    ASSERT_TRUE(help_of(v()).rating);
    EXPECT_EQ(app::rating_label(0), "Choose a rating");
    // No star is chosen yet, so this send must stop at the rating check. Title and message are
    // filled in to show later that a refused send leaves them alone.
    act([](app::Vexel& v) {
        help_of(v).rating->title = "Nice";
        help_of(v).rating->message = "Works well";
        help_of(v).rating->email = "   ";
        app::send_rating(v);
    });
    EXPECT_EQ(help_of(v()).rating->hint, "Choose a star rating first.");
    EXPECT_EQ(help_of(v()).rating->state.kind, K::Form);
    // Hover shows another rating than the chosen one; a click chooses and clears the hint.
    act([](app::Vexel& v) {
        app::click_rating_star(v, 2);
        app::hover_rating_star(v, 4);
    });
    const app::RatingDialog& d = *help_of(v()).rating;
    // The label follows the hovered star if there is one and the chosen rating otherwise: hover 4
    // over rating 2 reads "Good", and once the hover ends the label falls back to 2, "Fair".
    EXPECT_EQ(app::rating_label(d.hover.value_or(d.rating)), "Good");
    EXPECT_FALSE(d.hint);
    act([](app::Vexel& v) { app::hover_rating_star(v, std::nullopt); });
    EXPECT_EQ(app::rating_label(help_of(v()).rating->hover.value_or(help_of(v()).rating->rating)), "Fair");

    act([](app::Vexel& v) {
        // The address has an @ but no dot after it, and is refused. The rating is 2 by now, so the
        // star check passes and the email check is the one that answers.
        help_of(v).rating->email = "ann@example";
        app::send_rating(v);
    });
    EXPECT_EQ(help_of(v()).rating->hint, "That email address doesn't look right. Fix it or leave it empty.");
    EXPECT_EQ(help_of(v()).rating->title, "Nice");
    EXPECT_EQ(help_of(v()).rating->message, "Works well");
    EXPECT_EQ(help_of(v()).rating->rating, 2);
    // Both refused sends ended before any request was made, so the service has nothing.
    EXPECT_TRUE(service.received().empty());
}

TEST_F(FeedbackForm, ASentRatingThanksAndMarksTheReviewDone) {
    act([](app::Vexel& v) {
        app::open_rating_dialog(v);
        app::click_rating_star(v, 5);
        // Sharing starts switched off: one toggle is enough for allow_public to be true in the
        // request below.
        app::toggle_rating_share(v);
        help_of(v).rating->name = "  Ann  ";
        help_of(v).rating->email = " ann@example.test ";
        help_of(v).rating->message = "Great for Shorts";
        app::send_rating(v);
        // Sending is set at once, inside the call to send_rating. The answer cannot be applied
        // until the callback has returned, which gives the next line a dialog that is still
        // sending.
        EXPECT_EQ(help_of(v).rating->state.kind, K::Sending);
        app::close_feedback_dialogs(v);  // "Not now" does nothing while sending
        EXPECT_TRUE(help_of(v).rating);
    });
    EXPECT_EQ(help_of(v()).rating->state.kind, K::Thanks);
    // The second argument picks the dialog: false gives the rating's wording and button ids such
    // as "rate-done", true gives the report's, as in the table test below.
    const auto pane = app::feedback_status_pane(help_of(v()).rating->state, false);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->headline, "Thank you!");
    EXPECT_EQ(pane->second, "Your review is with us. We read every one.");
    ASSERT_EQ(pane->buttons.size(), 1u);
    EXPECT_EQ(pane->buttons[0].id, "rate-done");
    // at(0) throws if no request arrived, so a lost send fails here instead of reading past the
    // end. The name and the email were typed with spaces around them and must arrive trimmed.
    const std::string body = service.received().at(0);
    EXPECT_NE(body.find("\"rating\": 5"), std::string::npos);
    EXPECT_NE(body.find("\"display_name\": \"Ann\""), std::string::npos);
    EXPECT_NE(body.find("\"allow_public\": true"), std::string::npos);
    EXPECT_NE(body.find("\"contact_email\": \"ann@example.test\""), std::string::npos);
    EXPECT_NE(body.find("\"os\": \"linux\""), std::string::npos);
    EXPECT_TRUE(memory().review_done);
    // The same call that was ignored while sending closes the dialog now that it shows its thanks.
    act([](app::Vexel& v) { app::close_feedback_dialogs(v); });
    EXPECT_FALSE(help_of(v()).rating);
}

TEST_F(FeedbackForm, EveryOutcomeOfAProblemReport) {
    // The queued field is the running total after the row, not what the row adds, because the rows
    // share one outbox. The crash_handled field says whether the support memory must then hold the
    // crash as dealt with.
    struct Row {
        help_test::Answer answer;
        K state;
        std::string headline;
        std::string second;
        std::vector<std::string> buttons;
        std::size_t queued;
        bool crash_handled;
    };
    // The order of the rows matters. 200 queues nothing, 503 adds one, 429 adds a second and 400
    // adds none, which gives 0, 1, 2, 2. With the 200 row after a queued one, its success would
    // start a flush of the outbox and the totals would no longer hold.
    const Row rows[] = {
        {reply(200), K::Thanks, "Thank you!", "Your report is with us. We'll look into it.", {"report-done"}, 0, true},
        {reply(503),
         K::Saved,
         "Saved, it will be sent when you're online",
         "Korvane keeps it on this computer and sends it by itself next time it can reach us. Nothing else to do.",
         {"report-email-saved", "report-done"},
         1,
         true},
        {reply(429),
         K::Waiting,
         "Saved, it will be sent a little later",
         "Too many messages were sent from this computer just now, so we're asked to wait. Korvane keeps it and "
         "sends it by itself. Nothing else to do.",
         {"report-email-saved", "report-done"},
         2,
         true},
        {reply(400, R"({"error":{"message":"Please shorten it."}})"),
         K::Failed,
         "That didn't go through",
         "Please shorten it.",
         {"report-email-failed", "report-back", "report-done"},
         2,
         false},
    };
    for (const Row& r : rows) {
        // Forgets the crash handled in the row before. Without this the 400 row, which expects no
        // handled crash, would find the mark left by the 429 row.
        fs::remove(app::support_memory_path(data));
        service.answer({r.answer});
        act([](app::Vexel& v) {
            app::open_problem_report(v, "");
            // The marker is what ties the report to a crash: it is the value under test when
            // crash_handled is checked, and the queued entries below carry the title "Crash
            // report".
            help_of(v).report->crash_marker = "Korvane 1.3.1 on linux \u00b7 t";
            help_of(v).report->wrong = "  It froze on export  ";
            help_of(v).report->doing = "Exporting";
            app::send_problem_report(v);
        });
        const app::ProblemReport& rep = *help_of(v()).report;
        EXPECT_EQ(rep.state.kind, r.state) << r.headline;
        const auto pane = app::feedback_status_pane(rep.state, true);
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->headline, r.headline);
        EXPECT_EQ(pane->second, r.second);
        std::vector<std::string> ids;
        for (const auto& b : pane->buttons) ids.push_back(b.id);
        EXPECT_EQ(ids, r.buttons);
        EXPECT_EQ(queued(), r.queued) << r.headline;
        // A report that was sent or queued settles the crash, since the text is kept either way. A
        // refused one does not, so the crash stays open.
        EXPECT_EQ(memory().crash_handled.empty(), !r.crash_handled) << r.headline;
    }
    // The loop leaves the last row's report in place, so this is the Failed state of the 400
    // answer with the service's own message in it.
    EXPECT_EQ(app::feedback_stage_text(help_of(v())), "Some(Failed(\"Please shorten it.\"))");
    // "Back" from Failed: the form with what was typed.
    act([](app::Vexel& v) { app::feedback_back(v, true); });
    EXPECT_EQ(app::feedback_stage_text(help_of(v())), "Some(Form)");
    EXPECT_EQ(help_of(v()).report->state.kind, K::Form);
    // The form keeps the spaces as typed. Trimming is done on the record that is built from it, as
    // the queued message below shows.
    EXPECT_EQ(help_of(v()).report->wrong, "  It froze on export  ");
    EXPECT_EQ(help_of(v()).report->doing, "Exporting");
    // The queued reports went as crash reports with the details and the separator.
    const auto entries = app::read_feedback_outbox(app::feedback_outbox_of(v()));
    // The two entries come from the 503 and 429 rows. The size is asserted first because
    // entries[0] is read next.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "Crash report");
    EXPECT_EQ(entries[0].message, "It froze on export\n\nWhat I was doing:\nExporting");
    ASSERT_TRUE(entries[0].diagnostics);
    EXPECT_NE(entries[0].diagnostics->find("== Last crash =="), std::string::npos);
}

TEST_F(FeedbackForm, TheReportChecksItsInputsAndLeavesDetailsOutWhenUnticked) {
    act([](app::Vexel& v) {
        // Four characters with the spaces but two without them, and it is refused; "abc" below
        // gets past this check. The text is thus measured after trimming, and three characters are
        // enough.
        app::open_problem_report(v, " ab ");
        app::send_problem_report(v);
    });
    EXPECT_EQ(help_of(v()).report->hint, "Tell us what went wrong first.");
    EXPECT_EQ(help_of(v()).report->wrong, " ab ");
    EXPECT_FALSE(help_of(v()).report->details.empty());
    act([](app::Vexel& v) {
        help_of(v).report->wrong = "abc";
        // There is nothing before the @, so the address fails although its domain has a dot.
        help_of(v).report->email = "@x.y";
        app::send_problem_report(v);
    });
    EXPECT_EQ(help_of(v()).report->hint, "That email address doesn't look right. Fix it or leave it empty.");
    act([](app::Vexel& v) {
        help_of(v).report->email = "";
        // The details were collected when the dialog opened and stay in the form. Unticking keeps
        // them out of the request, where even the key "diagnostics" must be missing.
        app::toggle_report_include(v);
        app::send_problem_report(v);
    });
    EXPECT_EQ(help_of(v()).report->state.kind, K::Thanks);
    EXPECT_EQ(service.received().at(0).find("diagnostics"), std::string::npos);

    // The two texts hold 6000 characters before the separator is counted, and the message comes
    // out at 3920, so building the record shortens what was typed. Plain ASCII letters make size()
    // equal to the number of characters.
    const app::Outgoing long_one =
        app::build_problem_record(std::string(5000, 'w'), std::string(1000, 'd'), std::nullopt);
    EXPECT_EQ(long_one.message.size(), 3920u);
    // A "doing" of nothing but spaces counts as empty, and then the separator is left out as well.
    EXPECT_EQ(app::build_problem_record("x", "  ", std::nullopt).message, "x");
}

TEST_F(FeedbackForm, ReportInsteadCarriesTheMessageAndOpeningOneClosesTheOther) {
    act([](app::Vexel& v) {
        // The shortcuts help is open at the start to show that it does not stay open behind a
        // feedback dialog.
        shortcuts_of(v).help_open = true;
        app::open_rating_dialog(v);
        help_of(v).rating->message = "The captions were late";
        app::report_instead_of_rating(v);
    });
    EXPECT_FALSE(help_of(v()).rating);
    ASSERT_TRUE(help_of(v()).report);
    EXPECT_EQ(help_of(v()).report->wrong, "The captions were late");
    EXPECT_FALSE(shortcuts_of(v()).help_open);
    act([](app::Vexel& v) { app::open_rating_dialog(v); });
    EXPECT_FALSE(help_of(v()).report);
    // The rating starts from no stars when it is opened again, and the report that was open is
    // gone.
    EXPECT_EQ(help_of(v()).rating->rating, 0);
}

TEST_F(FeedbackForm, AMessageQueuedWhileTheServiceIsDownGoesWhenTheWindowIsActiveAgain) {
    act([](app::Vexel& v) {
        // Nothing listens at this address, so the send fails to connect. That counts as being
        // offline: the report is saved and queued instead of failing.
        help_of(v).feedback.sender = std::make_shared<app::HttpFeedbackSender>(help_test::closed_address());
        app::open_problem_report(v, "Audio drifts");
        app::send_problem_report(v);
    });
    EXPECT_EQ(help_of(v()).report->state.kind, K::Saved);
    EXPECT_EQ(queued(), 1u);
    // Losing the focus does nothing; no flush was tried yet, so coming back retries at once.
    act([&](app::Vexel& v) {
        help_of(v).feedback.sender = std::make_shared<app::HttpFeedbackSender>(service.base());
        app::retry_outbox_on_activation(v, false);
        EXPECT_FALSE(help_of(v).last_flush_attempt);
        app::retry_outbox_on_activation(v, true);
        // The flag is raised as soon as the flush starts, inside the call. The delivery itself
        // happens after the callback, when act runs the pending work, and the flag is down again
        // by then.
        EXPECT_TRUE(help_of(v).feedback.flush_running->load());
    });
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(service.messages(), std::vector<std::string>{"Audio drifts"});
    EXPECT_FALSE(help_of(v()).feedback.flush_running->load());

    // Within a minute of the last try nothing starts; at a minute it does.
    act([](app::Vexel& v) { app::queue_feedback(app::feedback_outbox_of(v), help_test::message("later")); });
    // The clock is the test's own. At 59 seconds the try is refused, and the refusal must not
    // count as a new try: one second later exactly 60 have passed since the real one, and the
    // flush starts.
    test_app.advance_clock(std::chrono::seconds(59));
    act([](app::Vexel& v) { app::retry_outbox_on_activation(v, true); });
    EXPECT_EQ(queued(), 1u);
    test_app.advance_clock(std::chrono::seconds(1));
    act([](app::Vexel& v) { app::retry_outbox_on_activation(v, true); });
    EXPECT_EQ(queued(), 0u);
    // An empty outbox starts nothing and leaves the last try as it was.
    const auto last = help_of(v()).last_flush_attempt;
    // 61 seconds put the minute behind us, so the empty outbox is the one thing left that can hold
    // back a new try.
    test_app.advance_clock(std::chrono::seconds(61));
    act([](app::Vexel& v) { app::retry_outbox_on_activation(v, true); });
    EXPECT_EQ(help_of(v()).last_flush_attempt, last);
}

TEST_F(FeedbackForm, AnOutcomeAfterTheDialogClosedChangesNothingButTheLogAndMemory) {
    act([](app::Vexel& v) {
        app::open_rating_dialog(v);
        app::click_rating_star(v, 3);
        app::send_rating(v);
        // Resets the field directly, because close_feedback_dialogs does nothing while a rating is
        // being sent.
        help_of(v).rating.reset();  // closed from elsewhere while sending
        app::open_problem_report(v, "");
    });
    // The rating's outcome arrives with a report open in its place. It must not touch that report,
    // yet the finished review is still remembered.
    EXPECT_EQ(help_of(v()).report->state.kind, K::Form);
    EXPECT_TRUE(memory().review_done);
}

}  // namespace
}  // namespace feedback_form_test
