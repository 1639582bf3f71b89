// The help overlay's support pieces in a headless window: the how-to cards and the credit rows against
// their reference pictures, "Show me →" on a card, and the support buttons.
#include <gtest/gtest.h>

#include "app/tests/vexel_window.hpp"
#include "app/ui/help/help_pieces.hpp"
#include "app/ui/home.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/help/support.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace help_pieces_ui_test {
namespace {

// Shows one of three things: the five how-to cards, the eleven credit rows, or the support section.
enum class Show { cards, credits, section, stars, home };
// Read by the host at every render, so it picks what the window draws. The value outlives a test,
// which is why each test sets it before it opens its window: the first frame must already show the
// right pieces.
Show shown = Show::cards;

// Stands in for the main window: it draws one group of help pieces on a plain panel, from the same
// editor state the tests read and change. The pieces get their click handling through the
// services' `self`, so a click changes that state and the test can look at the result there.
class PiecesHost final : public gui::View {
public:
    explicit PiecesHost(gui::Entity<app::Vexel> e) : entity_(std::move(e)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        app::qa_frame_begin();
        // The whole tree is built inside the entity's update, because the render functions need
        // the editor state itself; the element that the lambda returns becomes the result of
        // render().
        return w->app().update(entity_, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            gui::Div root = gui::div().size_full().p(gui::px(16)).bg(app::kit::PANEL).flex_col().gap(gui::px(10));
            if (shown == Show::cards) {
                // The row wraps: in the 940 px wide window the padding of 16 px on each side
                // leaves 908 px, and cards that don't fit go on to the next line.
                gui::Div row = gui::div().flex_row().flex_wrap().gap(gui::rems(0.75f));
                for (const app::HowToEntry& e : app::howto_entries())
                    row = std::move(row).child(app::render_howto_card(e, services_of(v).self));
                root = std::move(root).child(std::move(row));
            } else if (shown == Show::home) {
                root = std::move(root).child(app::render_home(v, gui::AnyElement(gui::div())));
            } else if (shown == Show::credits) {
                for (const app::CreditEntry& c : app::credit_entries())
                    root = std::move(root).child(app::render_credit_row(c));
            } else if (shown == Show::stars) {
                // The star under the pointer wins over the chosen one: with rating 2 and hover 4
                // this is 4, with no hover it is 2. Without an open rating dialog it is 0.
                const std::uint8_t star =
                    help_of(v).rating ? help_of(v).rating->hover.value_or(help_of(v).rating->rating) : 0;
                // The stars and their label are given the same number, so they can't disagree. The
                // first checkbox follows the dialog's share flag; the second is always drawn
                // unticked, which puts both looks in one picture once share is set.
                root = std::move(root)
                           .child(gui::div()
                                      .flex_row()
                                      .items_center()
                                      .gap(gui::rems(0.25f))
                                      .children(app::rating_stars(star, services_of(v).self))
                                      .child(std::move(
                                          gui::text(std::string(app::rating_label(star))).text_color(app::kit::MUTED))))
                           .child(app::checkbox_row("rate-share", help_of(v).rating && help_of(v).rating->share,
                                                    "Show my review on the Korvane website"))
                           .child(app::checkbox_row("report-include", false, "Include technical details"));
            } else {
                root = std::move(root).child(app::render_support_tab(v, services_of(v).self));
            }
            // The closing element goes in as the last child, after every piece, to end what
            // qa_frame_begin() started for this frame.
            return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
        });
    }

private:
    gui::Entity<app::Vexel> entity_;
};

TEST(HelpPieces, HowToCardsMatchTheirPictureAndShowMeGoesThere) {
    shown = Show::cards;
    vexeltest::VexelWindow w;
    w.open<PiecesHost>(core::new_project("Trip"), {940, 330}, [](app::Vexel& v) { home_of(v).editor_open = true; });
    kittest::expect_reference_picture(w.kit.t, "help_howto_cards");
    for (const char* id : {"howto-short", "howto-youtube", "howto-captions", "howto-zoom", "howto-export"})
        EXPECT_TRUE(w.probe(id)) << id;
    for (const char* id : {"howto-short-show", "howto-youtube-show", "howto-captions-show", "howto-export-show"})
        EXPECT_TRUE(w.probe(id)) << id;
    EXPECT_FALSE(w.probe("howto-zoom-show")) << "the zoom card has no link";
    // The host doesn't draw the overlay; the flag is set only so that the click on the link can be
    // seen to clear it.
    w.act([](app::Vexel& v) { shortcuts_of(v).help_open = true; });
    w.click("howto-captions-show");
    EXPECT_EQ(panels_of(w.vexel()).panel, "captions");
    EXPECT_FALSE(shortcuts_of(w.vexel()).help_open);
    // The two Home questions go to Home itself, where both cards stand side by side.
    for (const char* link : {"howto-short-show", "howto-youtube-show"}) {
        // Each click leaves the editor for Home, so it is opened again for every link; otherwise
        // the second link would be checked against a state the first one had already reached.
        w.act([](app::Vexel& v) { home_of(v).editor_open = true; });
        w.click(link);
        EXPECT_FALSE(home_of(w.vexel()).editor_open) << link;
        EXPECT_FALSE(shortcuts_of(w.vexel()).show_me_point) << link;
    }
}

// Searches the tree depth first and stops at the first hit. A text node must equal `text` as a
// whole: a longer sentence that contains it doesn't count.
bool reads(const gui::ElementNode& n, std::string_view text) {
    if (n.kind == gui::NodeKind::Text && n.text == text) return true;
    return std::ranges::any_of(n.children, [&](const auto& c) { return reads(*c, text); });
}

// A how-to that sends the person to Home names a card Home shows, word for word.
TEST(HelpPieces, AHowToNamesTheHomeCardItSendsTo) {
    shown = Show::home;
    vexeltest::VexelWindow w;
    w.open<PiecesHost>(core::new_project("Trip"), {1280, 900}, [](app::Vexel&) {});
    const std::string_view lead = "On Home, click ";
    for (const app::HowToEntry& e : app::howto_entries()) {
        if (!e.answer.starts_with(lead)) continue;
        const std::string_view rest = e.answer.substr(lead.size());
        // The card's name runs up to the first " and ": from "On Home, click X and choose a file"
        // this takes "X". With no " and " in the answer, find gives npos and the name is all that
        // is left.
        const std::string_view name = rest.substr(0, rest.find(" and "));
        EXPECT_TRUE(reads(w.kit.t.main_window().frame()->root(), name)) << e.id << ": Home has no \"" << name << "\"";
    }
}

TEST(HelpPieces, CreditRowsMatchTheirPicture) {
    shown = Show::credits;
    vexeltest::VexelWindow w;
    w.open<PiecesHost>(core::new_project("Trip"), {760, 560}, [](app::Vexel&) {});
    kittest::expect_reference_picture(w.kit.t, "help_credit_rows");
}

TEST(HelpPieces, TheSupportButtonsReachTheirSteps) {
    shown = Show::section;
    vexeltest::VexelWindow w;
    w.open<PiecesHost>(core::new_project("Trip"), {1000, 900}, [](app::Vexel&) {});
    w.click("support-report");
    ASSERT_TRUE(help_of(w.vexel()).report);
    // The report is still open here on purpose: choosing to rate must replace it, so that the two
    // dialogs never stand together.
    w.click("support-rate");
    EXPECT_TRUE(help_of(w.vexel()).rating);
    EXPECT_FALSE(help_of(w.vexel()).report);
    w.click("support-copy");
    EXPECT_EQ(status_of(w.vexel()).text, "Details copied. Paste them into an email to support@korvane.app.");
    EXPECT_FALSE(w.probe("credits"));
    w.click("support-credits");
    EXPECT_TRUE(w.probe("credits"));
}

TEST(HelpPieces, StarsFollowThePointerAndAClickChooses) {
    shown = Show::stars;
    vexeltest::VexelWindow w;
    w.open<PiecesHost>(core::new_project("Trip"), {420, 160}, [](app::Vexel& v) {
        // The rating is an optional that must hold a value before the next line reaches into it,
        // so the dialog is opened first.
        app::open_rating_dialog(v);
        help_of(v).rating->share = true;
    });
    w.click("rate-star-2");
    EXPECT_EQ(help_of(w.vexel()).rating->rating, 2);
    const auto four = w.probe("rate-star-4");
    ASSERT_TRUE(four);
    // Hovering is kept apart from choosing: the rating stays 2 while hover becomes 4, and the
    // picture is taken in that state, with the stars and label of 4.
    w.kit.t.mouse_move(vexeltest::VexelWindow::centre(*four));
    w.kit.t.run_until_parked();
    EXPECT_EQ(help_of(w.vexel()).rating->hover, 4);
    kittest::expect_reference_picture(w.kit.t, "help_rating_stars");
    // A point near the bottom right corner of the 420 by 160 window, away from the stars. Leaving
    // them empties hover, and the chosen 2 counts again, which reads "Fair".
    w.kit.t.mouse_move({400, 150});
    w.kit.t.run_until_parked();
    EXPECT_FALSE(help_of(w.vexel()).rating->hover);
    EXPECT_EQ(app::rating_label(help_of(w.vexel()).rating->rating), "Fair");
}

}  // namespace
}  // namespace help_pieces_ui_test
