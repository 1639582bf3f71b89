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

namespace help_pieces_ui_test {
namespace {

// Shows one of three things: the five how-to cards, the eleven credit rows, or the support section.
enum class Show { cards, credits, section, stars, home };
Show shown = Show::cards;

class PiecesHost final : public gui::View {
public:
    explicit PiecesHost(gui::Entity<app::Vexel> e) : entity_(std::move(e)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        app::qa_frame_begin();
        return w->app().update(entity_, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            gui::Div root = gui::div().size_full().p(gui::px(16)).bg(app::kit::PANEL).flex_col().gap(gui::px(10));
            if (shown == Show::cards) {
                gui::Div row = gui::div().flex_row().flex_wrap().gap(gui::rems(0.75f));
                for (const app::HowToEntry& e : app::howto_entries())
                    row = std::move(row).child(app::render_howto_card(e, v.services.self));
                root = std::move(root).child(std::move(row));
            } else if (shown == Show::home) {
                root = std::move(root).child(app::render_home(v, gui::AnyElement(gui::div())));
            } else if (shown == Show::credits) {
                for (const app::CreditEntry& c : app::credit_entries())
                    root = std::move(root).child(app::render_credit_row(c));
            } else if (shown == Show::stars) {
                const std::uint8_t star = v.help->rating ? v.help->rating->hover.value_or(v.help->rating->rating) : 0;
                root = std::move(root)
                           .child(gui::div()
                                      .flex_row()
                                      .items_center()
                                      .gap(gui::rems(0.25f))
                                      .children(app::rating_stars(star, v.services.self))
                                      .child(std::move(
                                          gui::text(std::string(app::rating_label(star))).text_color(app::kit::MUTED))))
                           .child(app::checkbox_row("rate-share", v.help->rating && v.help->rating->share,
                                                    "Show my review on the Korvane website"))
                           .child(app::checkbox_row("report-include", false, "Include technical details"));
            } else {
                root = std::move(root).child(app::render_support_tab(v, v.services.self));
            }
            return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
        });
    }

private:
    gui::Entity<app::Vexel> entity_;
};

TEST(HelpPieces, HowToCardsMatchTheirPictureAndShowMeGoesThere) {
    shown = Show::cards;
    vexeltest::VexelWindow w;
    w.open<PiecesHost>(core::new_project("Trip"), {940, 330}, [](app::Vexel& v) { v.home.editor_open = true; });
    kittest::expect_reference_picture(w.kit.t, "help_howto_cards");
    for (const char* id : {"howto-short", "howto-youtube", "howto-captions", "howto-zoom", "howto-export"})
        EXPECT_TRUE(w.probe(id)) << id;
    for (const char* id : {"howto-short-show", "howto-youtube-show", "howto-captions-show", "howto-export-show"})
        EXPECT_TRUE(w.probe(id)) << id;
    EXPECT_FALSE(w.probe("howto-zoom-show")) << "the zoom card has no link";
    w.act([](app::Vexel& v) { v.shortcuts->help_open = true; });
    w.click("howto-captions-show");
    EXPECT_EQ(w.vexel().panels.panel, "captions");
    EXPECT_FALSE(w.vexel().shortcuts->help_open);
    // The two Home questions go to Home itself, where both cards stand side by side.
    for (const char* link : {"howto-short-show", "howto-youtube-show"}) {
        w.act([](app::Vexel& v) { v.home.editor_open = true; });
        w.click(link);
        EXPECT_FALSE(w.vexel().home.editor_open) << link;
        EXPECT_FALSE(w.vexel().shortcuts->show_me_point) << link;
    }
}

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
    ASSERT_TRUE(w.vexel().help->report);
    w.click("support-rate");
    EXPECT_TRUE(w.vexel().help->rating);
    EXPECT_FALSE(w.vexel().help->report);
    w.click("support-copy");
    EXPECT_EQ(w.vexel().status.text, "Details copied. Paste them into an email to support@korvane.app.");
    EXPECT_FALSE(w.probe("credits"));
    w.click("support-credits");
    EXPECT_TRUE(w.probe("credits"));
}

TEST(HelpPieces, StarsFollowThePointerAndAClickChooses) {
    shown = Show::stars;
    vexeltest::VexelWindow w;
    w.open<PiecesHost>(core::new_project("Trip"), {420, 160}, [](app::Vexel& v) {
        app::open_rating_dialog(v);
        v.help->rating->share = true;
    });
    w.click("rate-star-2");
    EXPECT_EQ(w.vexel().help->rating->rating, 2);
    const auto four = w.probe("rate-star-4");
    ASSERT_TRUE(four);
    w.kit.t.mouse_move(vexeltest::VexelWindow::centre(*four));
    w.kit.t.run_until_parked();
    EXPECT_EQ(w.vexel().help->rating->hover, 4);
    kittest::expect_reference_picture(w.kit.t, "help_rating_stars");
    w.kit.t.mouse_move({400, 150});
    w.kit.t.run_until_parked();
    EXPECT_FALSE(w.vexel().help->rating->hover);
    EXPECT_EQ(app::rating_label(w.vexel().help->rating->rating), "Fair");
}

}  // namespace
}  // namespace help_pieces_ui_test
