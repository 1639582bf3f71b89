#pragma once
// The two feedback dialogs behind the window's elements: opening and closing them, the stars, the
// ticks, the checks before Send, the send and its outcome, and the outbox flush that delivers what
// could not go at once. Sends and flushes run on the background executor; their results come back
// to the view through a weak handle.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/feedback_outbox.hpp"
#include "app/vexel/help/help_state.hpp"

namespace app {

struct Vexel;

namespace feedback_texts {
inline constexpr std::string_view rating_question = "How is Korvane working for you?";
inline constexpr std::string_view choose_rating = "Choose a rating";
inline constexpr std::string_view no_star = "Choose a star rating first.";
inline constexpr std::string_view nothing_wrong = "Tell us what went wrong first.";
inline constexpr std::string_view bad_email = "That email address doesn't look right. Fix it or leave it empty.";
inline constexpr std::string_view gathering = "Gathering details about this computer\u2026";
inline constexpr std::string_view sorry =
    "Sorry it hasn't been better. If something went wrong, a problem report reaches us faster.";
inline constexpr std::string_view share_label = "Show my review on the Korvane website";
inline constexpr std::string_view include_label = "Include technical details";
inline constexpr std::string_view crash_preset = "Korvane ran into a problem last time.";
inline constexpr std::string_view log_sent = "a report or review was sent";
inline constexpr std::string_view log_saved = "a report or review was saved to send when online";
inline constexpr std::string_view log_waiting = "a report or review was saved: the server asked this computer to wait";
inline constexpr std::string_view log_refused = "a report or review was refused by the server";
}  // namespace feedback_texts

// "Poor" … "Great" for 1 to 5; "Choose a rating" for 0.
[[nodiscard]] std::string_view rating_label(std::uint8_t shown);

// The status pane a dialog shows outside Form.
struct StatusButton {
    std::string id;
    std::string label;
};
struct StatusPane {
    std::string headline;
    std::optional<std::string> second;
    std::vector<StatusButton> buttons;
};
[[nodiscard]] std::optional<StatusPane> feedback_status_pane(const FeedbackState& state, bool is_report);

// The stage of the open dialog for the QA state: "None", "Some(Form)" … "Some(Failed(\"text\"))".
[[nodiscard]] std::string feedback_stage_text(const HelpState& help);

// The problem record: what went wrong (3000 characters), then "What I was doing:" and the rest (900),
// the whole cut to 4000; the details only when given.
[[nodiscard]] Outgoing build_problem_record(std::string_view wrong, std::string_view doing,
                                            const std::optional<std::string>& details);

// The outbox of the view's data folder with the process's one lock.
[[nodiscard]] FeedbackOutbox feedback_outbox_of(const Vexel& v);

void open_rating_dialog(Vexel& v);
void open_problem_report(Vexel& v, std::string preset);
// "Done", "Cancel", "Not now": both dialogs close, unless one is sending.
void close_feedback_dialogs(Vexel& v);
// Escape: true when a dialog was open (both close unless one is sending; the key is taken either way).
bool dismiss_feedback_dialogs(Vexel& v);
// "Back" from Failed: the form again with everything as typed.
void feedback_back(Vexel& v, bool is_report);
void hover_rating_star(Vexel& v, std::optional<std::uint8_t> star);
void click_rating_star(Vexel& v, std::uint8_t star);
void toggle_rating_share(Vexel& v);
void toggle_report_include(Vexel& v);
void toggle_report_details(Vexel& v);
// "Report a problem instead?": the rating's message goes over as the report's first text.
void report_instead_of_rating(Vexel& v);

void send_rating(Vexel& v);
void send_problem_report(Vexel& v);

// The background step of a send: the device's id and token, the sender, and the outbox for a message
// that could not go now.
[[nodiscard]] SendOutcome send_feedback_record(FeedbackSender& sender, const FeedbackOutbox& outbox,
                                               const std::shared_ptr<DeviceIdentity>& device, Outgoing record);
// The send's result on the view: the log line, the dialog's state, the support memory, and a flush
// after a message was taken.
void apply_send_outcome(Vexel& v, bool is_report, const SendOutcome& outcome);

// Starts a flush unless one runs or nothing waits.
void flush_outbox_if_queued(Vexel& v);
// The main window became active (or stopped being it): retry the outbox at most once a minute.
void retry_outbox_on_activation(Vexel& v, bool active);

// The problem report's technical details, scrubbed (waits for the system text when it isn't known).
[[nodiscard]] std::string gather_feedback_diagnostics(Vexel& v);
// The system text has been worked out: the open report's details are built afresh.
void report_details_ready(Vexel& v);
// The system text, cached on the view once it is known.
[[nodiscard]] std::string cached_os_text(Vexel& v);

}  // namespace app
