#pragma once
// The support side behind the help overlay, the Help menu and the notices: start-up steps (first
// start, outbox, crash pick-up, daily update check), the update check and its notice, the crash
// notice, the review card, mail to support and the copied details, and the links the support side
// opens (mailto:, https: and http: only).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/shell/update_feed.hpp"

namespace gui {
class Clipboard;
}

namespace app {

struct Vexel;

namespace support_texts {
inline constexpr std::string_view check_failed =
    "Couldn't check for updates just now. Check your internet connection and try again.";
inline constexpr std::string_view up_to_date = "You're up to date ({}).";
inline constexpr std::string_view mail_ready =
    "Your email is ready to look over. Nothing is sent until you press Send.";
inline constexpr std::string_view mail_failed =
    "Couldn't open a mail app. Write to {} and paste: the details are copied.";
inline constexpr std::string_view copied = "Details copied. Paste them into an email to {}.";
inline constexpr std::string_view open_project_first =
    "Open a project first (or start a new one), then use Show me again.";
inline constexpr std::string_view review_card =
    "A quick rating tells us what to keep and what to fix. This is the only time we'll ask.";
}  // namespace support_texts

// Once, after the main window opens: first start, then (unless VEXEL_NO_UPDATE_CHECK) the outbox, the
// crash pick-up and the daily update check. `unix_now`: seconds since 1970.
void run_start_support_steps(Vexel& v, std::uint64_t unix_now);
void pick_up_crash_log(Vexel& v);
// "Review and send" (true) or "No thanks" (false) on the crash notice.
void answer_crash_notice(Vexel& v, bool send);
void check_for_updates_at_start(Vexel& v, std::uint64_t unix_now);
// "Check for updates": one check at a time.
void check_for_updates_now(Vexel& v);
// The check's result (none: the feed could not be had).
void update_check_finished(Vexel& v, std::optional<UpdateFeed> feed, bool manual);
void apply_update_feed(Vexel& v, const std::optional<UpdateFeed>& feed, bool manual);
// "Later" (false) or "Skip this version" (true).
void answer_update_notice(Vexel& v, bool skip);
// "Download".
void open_update_page(Vexel& v);
// The review card: 0 "Rate Korvane", 1 "Not now", 2 "Don't ask again".
void answer_review_card(Vexel& v, int answer);
// "Rate us" on the export panel: the panel closes (stopping a running export) and the rating opens.
void rate_from_export_panel(Vexel& v);

// The support summary: the editor's version, the system text (empty until it is known), the window
// size, the captions choice and the number of clips; no file names, nothing personal.
[[nodiscard]] std::string support_details(Vexel& v);

// Hands a link to the system (after the one link check); a refused link puts its sentence in the
// status line. Every link is remembered on the view.
void open_link(Vexel& v, std::string url);
void open_mail_link(Vexel& v, std::string_view subject, std::string_view body);
// "Contact support".
void email_support(Vexel& v, std::optional<std::string> subject = std::nullopt);
// "Email it instead" in either feedback dialog.
void email_feedback_instead(Vexel& v);
// The mail program was reached (or not: the details go on the clipboard).
void mail_app_finished(Vexel& v, bool opened, const std::string& details, gui::Clipboard* clipboard);
// "Copy details".
void copy_support_details(Vexel& v, gui::Clipboard& clipboard);

// The help overlay's feature list grows by 18 rows per tick while help is open; true when it grew.
bool help_reveal_step(Vexel& v);
// Starts one tick 16 ms from now.
void start_help_reveal_tick(Vexel& v);

}  // namespace app
