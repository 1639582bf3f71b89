/*
 * Runs the rating and problem report dialogs from opening to the server's answer. A send checks
 * the form, puts the dialog into Sending and starts a foreground task, which awaits a background
 * job and passes the outcome to apply_send_outcome on the view. Messages that could not go are
 * queued in the outbox; a flush, one at a time behind a shared flag, tries them again after a
 * successful send or when the window becomes active. Both dialogs live in the view's help state,
 * and opening one drops the other.
 */
#include "app/vexel/help/feedback_form.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/feedback_diagnostics.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/shell/support_memory.hpp"
#include "app/vexel/help/support.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "base/unicode.hpp"
#include "core/forms/text_ops.hpp"
#include "media/export/encoder.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

namespace feedback_form_detail {

namespace fs = std::filesystem;

std::string trimmed_text(std::string_view text) { return std::string(base::trim_white_space(text)); }

std::optional<fs::path> help_data_folder(const Vexel& v) { return storage_of(v).page.data_folder; }

std::optional<std::string> help_home_folder() {
    // A HOME that is set but empty counts as missing, and the user's entry in the password
    // database is asked next.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return std::string(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return std::string(pw->pw_dir);
    return std::nullopt;
}

// The app's clock comes first, so the time stored by a flush and the time compared with it later
// have the same source.
gui::Instant help_now(const Vexel& v) { return services_of(v).app ? services_of(v).app->now() : gui::Clock::now(); }

// Changes support.json from its content just before the write.
template <class F>
void change_help_memory(const Vexel& v, F&& change) {
    // Without a data folder nothing is remembered, and the change is not even called.
    const auto folder = help_data_folder(v);
    if (!folder) return;
    const fs::path file = support_memory_path(*folder);
    Memory m = load_memory(file);
    change(m);
    (void)save_memory(m, file);
}

void fill_outgoing_os(Vexel& v, Outgoing& record) {
    auto [os, version] = os_name_and_version(cached_os_text(v));
    record.os = std::move(os);
    record.os_version = std::move(version);
}

// A message's device id and token, copied under the identity's lock.
std::pair<std::string, std::optional<std::string>> device_identity_of(const std::shared_ptr<DeviceIdentity>& device) {
    // No identity gives an empty id and no token.
    if (!device) return {};
    std::lock_guard held(device->lock);
    return {device->device_id, device->token};
}

// The job captures shared pointers and values, nothing of the view, so a message still goes out
// when the view is gone. Only app is held by reference and must outlive the task.
gui::Task<void> feedback_send_task(gui::WeakEntity<Vexel> view, gui::App& app, std::shared_ptr<FeedbackSender> sender,
                                   FeedbackOutbox outbox, std::shared_ptr<DeviceIdentity> device, Outgoing record,
                                   bool is_report) {
    // The lambda is mutable so that the record can be moved on into the send instead of copied.
    auto job = app.background().spawn([sender, outbox, device, record = std::move(record)]() mutable {
        try {
            return send_feedback_record(*sender, outbox, device, std::move(record));
        } catch (...) {
            log_caught_failure("sending the feedback hit a problem");
            return SendOutcome{SendOutcome::Kind::Offline, {}};
        }
    });
    const SendOutcome outcome = co_await job;
    (void)with_vexel(app, view, [&](Vexel& v) { apply_send_outcome(v, is_report, outcome); });
}

gui::Task<void> outbox_flush_task(gui::WeakEntity<Vexel> view, gui::App& app, std::shared_ptr<FeedbackSender> sender,
                                  FeedbackOutbox outbox, std::shared_ptr<DeviceIdentity> device,
                                  std::shared_ptr<std::atomic<bool>> running) {
    auto job = app.background().spawn([sender, outbox, device] {
        try {
            const auto [id, token] = device_identity_of(device);
            return flush_feedback_outbox(outbox, *sender, token, id);
        } catch (...) {
            log_caught_failure("sending the waiting feedback hit a problem");
            // A failure ends as zero sent instead of leaving the job as an exception, so the steps
            // after the await still run and the running flag is cleared.
            return std::size_t{0};
        }
    });
    const std::size_t sent = co_await job;
    // Cleared before the view is looked for, and through a shared pointer, so it happens even
    // without a view. A flag left at true would stop later flushes in flush_outbox_if_queued.
    running->store(false);
    (void)with_vexel(app, view, [sent](Vexel& v) { help_of(v).feedback.sent_total += sent; });
}

gui::Task<void> report_details_task(gui::WeakEntity<Vexel> view, gui::App& app) {
    // Only the wait for the system text is wanted here, away from the UI thread. The value is
    // dropped, since report_details_ready asks for it again through cached_os_text, which writes
    // to the view and so must not run in this job.
    auto job = app.background().spawn([] {
        (void)os_version_text();
        return true;
    });
    (void)co_await job;
    (void)with_vexel(app, view, [](Vexel& v) { report_details_ready(v); });
}

void start_help_task(Vexel& v, gui::Task<void> task) {
    // The app must be there: callers test it before they build a task. Detached, the task runs on
    // without anyone keeping its handle.
    services_of(v).app->foreground().spawn(std::move(task)).detach();
}

}  // namespace feedback_form_detail

using namespace feedback_form_detail;

std::string_view rating_label(std::uint8_t shown) {
    static constexpr std::string_view labels[] = {"Poor", "Fair", "Okay", "Good", "Great"};
    // Zero has to leave here, because the index below is the rating less one. A 5 reads labels[4],
    // "Great", and so does anything higher.
    if (shown == 0) return feedback_texts::choose_rating;
    return labels[std::min<std::uint8_t>(shown, 5) - 1];
}

// No pane means that the form itself is shown. The button ids tell the two dialogs apart; the
// report also has separate ids for emailing after a save and after a failure, while the rating
// uses one for both.
std::optional<StatusPane> feedback_status_pane(const FeedbackState& state, bool is_report) {
    using K = FeedbackState::Kind;
    const StatusButton done{is_report ? "report-done" : "rate-done", "Done"};
    const StatusButton email_saved{is_report ? "report-email-saved" : "rate-email", "Email it instead"};
    switch (state.kind) {
    case K::Form: return std::nullopt;
    case K::Sending: return StatusPane{"Sending\u2026", std::nullopt, {}};
    case K::Thanks:
        return StatusPane{
            "Thank you!",
            is_report ? "Your report is with us. We'll look into it." : "Your review is with us. We read every one.",
            {done}};
    case K::Saved:
        return StatusPane{"Saved, it will be sent when you're online",
                          "Korvane keeps it on this computer and sends it by itself next time it can reach us. "
                          "Nothing else to do.",
                          {email_saved, done}};
    case K::Waiting:
        return StatusPane{"Saved, it will be sent a little later",
                          "Too many messages were sent from this computer just now, so we're asked to wait. "
                          "Korvane keeps it and sends it by itself. Nothing else to do.",
                          {email_saved, done}};
    case K::Failed:
        return StatusPane{"That didn't go through",
                          state.text,
                          {{is_report ? "report-email-failed" : "rate-email", "Email it instead"},
                           {is_report ? "report-back" : "rate-back", "Back"},
                           done}};
    }
    return std::nullopt;
}

std::string feedback_stage_text(const HelpState& help) {
    const FeedbackState* state = help.rating ? &help.rating->state : help.report ? &help.report->state : nullptr;
    if (state == nullptr) return "None";
    switch (state->kind) {
    case FeedbackState::Kind::Form: return "Some(Form)";
    case FeedbackState::Kind::Sending: return "Some(Sending)";
    case FeedbackState::Kind::Thanks: return "Some(Thanks)";
    case FeedbackState::Kind::Saved: return "Some(Saved)";
    case FeedbackState::Kind::Waiting: return "Some(Waiting)";
    // Failed is the one stage that carries text, so it leaves the switch to be written out with
    // escapes below.
    case FeedbackState::Kind::Failed: break;
    }
    std::string out = "Some(Failed(\"";
    for (const char c : state->text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    return out + "\"))";
}

Outgoing build_problem_record(std::string_view wrong, std::string_view doing,
                              const std::optional<std::string>& details) {
    // The two limits leave room for the heading between them: 3000 + 20 + 900 is 3920 characters,
    // below the 4000 of the whole message, so the second part is not cut again.
    std::string message = core::take_chars(base::trim_white_space(wrong), 3000);
    const std::string_view what_doing = base::trim_white_space(doing);
    // When nothing but white space was typed here, the heading is left out too.
    if (!what_doing.empty()) message += "\n\nWhat I was doing:\n" + core::take_chars(what_doing, 900);
    return core::new_problem_message(message, details);
}

// Sends and flushes both get their outbox from here and so share the same lock, which matters as
// they can run in the background at the same time.
FeedbackOutbox feedback_outbox_of(const Vexel& v) {
    const fs::path folder = help_data_folder(v).value_or(fs::path());
    return FeedbackOutbox{feedback_outbox_file(folder), help_of(v).feedback.outbox_lock};
}

std::string cached_os_text(Vexel& v) {
    // An empty cache means not known yet, so an empty answer is asked for again on the next call.
    // The first call may have to wait for the text.
    if (help_of(v).os_text.empty()) help_of(v).os_text = os_version_text();
    return help_of(v).os_text;
}

void open_rating_dialog(Vexel& v) {
    // The report goes with all that was typed into it, and the rating starts from a fresh dialog
    // even if one was open.
    help_of(v).report.reset();
    help_of(v).rating = RatingDialog{};
    help_of(v).review_card_shown = false;
    shortcuts_of(v).help_open = false;
}

void open_problem_report(Vexel& v, std::string preset) {
    // The preset is taken by value, so it outlives the rating dialog its words may have come from.
    help_of(v).rating.reset();
    ProblemReport report;
    report.wrong = std::move(preset);
    // The text counts as known when the process has it ready or this view has cached it; only then
    // can the details be built at once without a wait on the UI thread.
    const bool known = os_version_ready() || !help_of(v).os_text.empty();
    report.details = known ? std::string() : std::string(feedback_texts::gathering);
    // The report has to be stored before the details are gathered, since the branches below write
    // into the stored one.
    help_of(v).report = std::move(report);
    shortcuts_of(v).help_open = false;
    if (known) {
        help_of(v).report->details = gather_feedback_diagnostics(v);
    } else if (services_of(v).app) {
        start_help_task(v, report_details_task(services_of(v).self, *services_of(v).app));
    } else {
        help_of(v).report->details = gather_feedback_diagnostics(v);  // no executor: work it out here
    }
}

void close_feedback_dialogs(Vexel& v) {
    const auto sending = [](const FeedbackState& s) { return s.kind == FeedbackState::Kind::Sending; };
    // A dialog that is sending stays open, so the outcome has a place to appear. One sending
    // dialog keeps both from closing.
    if ((help_of(v).rating && sending(help_of(v).rating->state)) ||
        (help_of(v).report && sending(help_of(v).report->state)))
        return;
    help_of(v).rating.reset();
    help_of(v).report.reset();
}

bool dismiss_feedback_dialogs(Vexel& v) {
    if (!help_of(v).rating && !help_of(v).report) return false;
    close_feedback_dialogs(v);
    return true;
}

void feedback_back(Vexel& v, bool is_report) {
    FeedbackState* state = is_report ? (help_of(v).report ? &help_of(v).report->state : nullptr)
                                     : (help_of(v).rating ? &help_of(v).rating->state : nullptr);
    // Only Failed goes back, so a press that comes in another stage cannot bring the form back
    // under a running send. Just the state is replaced; the typed fields are separate and stay.
    if (state != nullptr && state->kind == FeedbackState::Kind::Failed) *state = FeedbackState{};
}

void hover_rating_star(Vexel& v, std::optional<std::uint8_t> star) {
    if (help_of(v).rating) help_of(v).rating->hover = star;
}

void click_rating_star(Vexel& v, std::uint8_t star) {
    if (!help_of(v).rating) return;
    // Anything above 5 is taken as 5. The hint goes too, as it may be the one asking for a star.
    help_of(v).rating->rating = std::min<std::uint8_t>(star, 5);
    help_of(v).rating->hint.reset();
}

void toggle_rating_share(Vexel& v) {
    if (help_of(v).rating) help_of(v).rating->share = !help_of(v).rating->share;
}

void toggle_report_include(Vexel& v) {
    if (help_of(v).report) help_of(v).report->include = !help_of(v).report->include;
}

void toggle_report_details(Vexel& v) {
    if (help_of(v).report) help_of(v).report->show_details = !help_of(v).report->show_details;
}

void report_instead_of_rating(Vexel& v) {
    // With no rating open the report starts empty.
    std::string preset = help_of(v).rating ? help_of(v).rating->message : std::string();
    open_problem_report(v, std::move(preset));
}

namespace feedback_form_detail {

void start_feedback_send(Vexel& v, Outgoing record, bool is_report) {
    if (!services_of(v).app) return;
    start_help_task(v, feedback_send_task(services_of(v).self, *services_of(v).app, help_of(v).feedback.sender,
                                          feedback_outbox_of(v), help_of(v).device, std::move(record), is_report));
}

}  // namespace feedback_form_detail

void send_rating(Vexel& v) {
    // Only the Form stage may send, so a second press while the first message is on its way does
    // nothing.
    if (!help_of(v).rating || help_of(v).rating->state.kind != FeedbackState::Kind::Form) return;
    RatingDialog& d = *help_of(v).rating;
    const std::string email = trimmed_text(d.email);
    // The checks stop at the first problem, so the missing star is told before a bad email
    // address. An empty address is fine.
    if (d.rating == 0) {
        d.hint = std::string(feedback_texts::no_star);
        return;
    }
    if (!email.empty() && !is_plausible_email(email)) {
        d.hint = std::string(feedback_texts::bad_email);
        return;
    }
    Outgoing record = core::new_review_message(d.rating, trimmed_text(d.title), trimmed_text(d.message));
    // The name goes along only when the review may be shown; otherwise it stays out of the record
    // even if it was typed.
    if (d.share) record.display_name = core::take_chars(trimmed_text(d.name), 60);
    record.allow_public = d.share;
    record.contact_email = email;
    fill_outgoing_os(v, record);
    d.hint.reset();
    // Set before the task starts, so that the Form check above already turns away the next press.
    d.state = FeedbackState{FeedbackState::Kind::Sending, {}};
    start_feedback_send(v, std::move(record), false);
}

void send_problem_report(Vexel& v) {
    if (!help_of(v).report || help_of(v).report->state.kind != FeedbackState::Kind::Form) return;
    ProblemReport& r = *help_of(v).report;
    const std::string email = trimmed_text(r.email);
    // Counts code points after trimming, not bytes: "  no " counts 2 and is turned back, "bug"
    // counts 3 and passes.
    if (base::code_point_count(trimmed_text(r.wrong)) < 3) {
        r.hint = std::string(feedback_texts::nothing_wrong);
        return;
    }
    if (!email.empty() && !is_plausible_email(email)) {
        r.hint = std::string(feedback_texts::bad_email);
        return;
    }
    // With the tick off, no details are passed at all. The texts go in as typed because
    // build_problem_record trims and cuts them.
    Outgoing record =
        build_problem_record(r.wrong, r.doing, r.include ? std::optional<std::string>(r.details) : std::nullopt);
    if (r.crash_marker) record.title = "Crash report";
    record.contact_email = email;
    fill_outgoing_os(v, record);
    r.hint.reset();
    r.state = FeedbackState{FeedbackState::Kind::Sending, {}};
    start_feedback_send(v, std::move(record), true);
}

// Runs on a background thread, so it takes what it needs as arguments and reports back only
// through the returned outcome.
SendOutcome send_feedback_record(FeedbackSender& sender, const FeedbackOutbox& outbox,
                                 const std::shared_ptr<DeviceIdentity>& device, Outgoing record) {
    // Without a device the record keeps the id it came with and no token is sent.
    std::optional<std::string> token;
    if (device) {
        auto [id, t] = device_identity_of(device);
        record.device_id = std::move(id);
        token = std::move(t);
    }
    // The record is lent to the sender and not moved, because the cases below still have to queue
    // it.
    const FeedbackResult result = sender.send(record, token);
    if (result) return {SendOutcome::Kind::Sent, {}};
    switch (result.error().kind) {
    // Offline and AskedToWait both keep the message for a later flush; they differ only in what
    // the dialog and the log say.
    case FeedbackError::Kind::Offline:
        queue_feedback(outbox, std::move(record));
        return {SendOutcome::Kind::Offline, {}};
    case FeedbackError::Kind::AskedToWait:
        queue_feedback(outbox, std::move(record));
        return {SendOutcome::Kind::AskedToWait, {}};
    case FeedbackError::Kind::Refused: break;
    }
    // A refused message is not queued. The server's text goes to the dialog, where the user can go
    // back or email it.
    return {SendOutcome::Kind::Refused, result.error().text};
}

void apply_send_outcome(Vexel& v, bool is_report, const SendOutcome& outcome) {
    using K = SendOutcome::Kind;
    std::string_view line;
    FeedbackState next;
    switch (outcome.kind) {
    case K::Sent:
        line = feedback_texts::log_sent;
        next.kind = FeedbackState::Kind::Thanks;
        break;
    case K::Offline:
        line = feedback_texts::log_saved;
        next.kind = FeedbackState::Kind::Saved;
        break;
    case K::AskedToWait:
        line = feedback_texts::log_waiting;
        next.kind = FeedbackState::Kind::Waiting;
        break;
    case K::Refused:
        line = feedback_texts::log_refused;
        next = {FeedbackState::Kind::Failed, outcome.text};
        break;
    }
    write_app_log(line);
    // The dialog may be gone by now, as opening a report drops a rating that is still sending. The
    // outcome is then logged and remembered without a state to set.
    if (is_report && help_of(v).report) help_of(v).report->state = next;
    if (!is_report && help_of(v).rating) help_of(v).rating->state = next;
    // Saved and waiting messages count as handed in just like sent ones, since the outbox delivers
    // them later. After a refusal the crash stays unhandled and the review not done.
    if (outcome.kind != K::Refused) {
        if (is_report && help_of(v).report && help_of(v).report->crash_marker) {
            const std::string marker = *help_of(v).report->crash_marker;
            change_help_memory(v, [&](Memory& m) { m.crash_handled = marker; });
        } else if (!is_report) {
            change_help_memory(v, [](Memory& m) { m.review_done = true; });
        }
    }
    // A message that has just gone through shows that the server can be reached, so the waiting
    // ones are tried now.
    if (outcome.kind == K::Sent) flush_outbox_if_queued(v);
}

void flush_outbox_if_queued(Vexel& v) {
    FeedbackSenderState& f = help_of(v).feedback;
    // Ends quietly without an executor, without the shared flag, or while another flush runs.
    if (!services_of(v).app || !f.flush_running || f.flush_running->load()) return;
    const FeedbackOutbox outbox = feedback_outbox_of(v);
    // Checked before the flag is raised: returning after that point would leave it set with no
    // task to clear it.
    if (queued_feedback_count(outbox) == 0) return;
    // Raised before the task is started, so a second call on the view cannot begin another flush;
    // outbox_flush_task lowers it.
    f.flush_running->store(true);
    // Flushes that follow a send are stamped too, so the retry on activation keeps its distance
    // from them as well.
    help_of(v).last_flush_attempt = help_now(v);
    start_help_task(v, outbox_flush_task(services_of(v).self, *services_of(v).app, f.sender, outbox, help_of(v).device,
                                         f.flush_running));
}

void retry_outbox_on_activation(Vexel& v, bool active) {
    if (!active) return;
    const auto last = help_of(v).last_flush_attempt;
    // The cast drops fractions: after 59.9 seconds the count is 59 and the retry is skipped, at 60
    // it goes. With no earlier attempt it goes at once. An empty outbox leaves no stamp, so it
    // does not delay a message queued soon after.
    if (last && std::chrono::duration_cast<std::chrono::seconds>(help_now(v) - *last).count() < 60) return;
    flush_outbox_if_queued(v);
}

// Most parts are optional: a missing folder, crash entry, log or encoder leaves its field unset,
// and the rest is still built.
std::string gather_feedback_diagnostics(Vexel& v) {
    (void)cached_os_text(v);
    DiagnosticsSources s;
    s.summary_text = support_details(v);
    const auto folder = help_data_folder(v);
    if (folder) {
        // Only the end of the file is read, and from that only the last crash entry is kept.
        if (auto crash = read_file_tail((*folder / "crash.log").string(), kCrashLogTailBytes))
            if (auto entry = last_crash_entry(*crash)) s.last_crash = entry->body;
        // A log of nothing but white space is left out.
        if (auto log = read_file_tail((*folder / "app.log").string(), kAppLogTailBytes))
            if (!base::trim_white_space(*log).empty()) s.log_tail = std::move(*log);
    }
    if (auto encoder = media::last_export_encoder())
        s.encoder_text =
            fmt::format("{} ({})", *encoder, media::last_export_used_gpu() ? "graphics chip" : "processor");
    // With an error code the read does not throw; if the link to the running program cannot be
    // read, the path is simply left out.
    std::error_code ec;
    if (const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec); !ec)
        s.program_path = base::to_valid_utf8(program.string());
    std::optional<std::string> data;
    // Paths on Linux can hold bytes that are not UTF-8. The data and home folders get the same
    // repair as the program path, so the same folder is spelled the same way in each.
    if (folder) data = base::to_valid_utf8(folder->string());
    std::optional<std::string> home = help_home_folder();
    if (home) home = base::to_valid_utf8(*home);
    return build_diagnostics(s, home, data);
}

void report_details_ready(Vexel& v) {
    // Gathered even if the report has been closed meanwhile, which still fills the view's cache of
    // the system text; the details themselves are then dropped.
    std::string details = gather_feedback_diagnostics(v);
    if (help_of(v).report) help_of(v).report->details = std::move(details);
}

}  // namespace app
