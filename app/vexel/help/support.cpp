/*
 * Runs the support side of the editor: start-up checks, update and crash notices, and mail that
 * carries a summary of the computer. Answers that must outlast the session go to a memory file in
 * the data folder, while open notices, dialogs and the running flags live in the view's help
 * state. Slow work, such as fetching the feed or starting the mail program, runs in a background
 * job; a foreground coroutine awaits it and passes the result to update_check_finished or
 * mail_app_finished, which change the view.
 */
#include "app/vexel/help/support.hpp"

#include <sys/wait.h>

#include <chrono>
#include <limits>
#include <thread>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/settings_files.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/shell/support_memory.hpp"
#include "app/shell/support_report.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "gui/clipboard.hpp"
#include "gui/keys_layer.hpp"
#include "platform/open_url.hpp"
#include "platform/reaper.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace support_detail {

namespace fs = std::filesystem;

// Without a data folder there is no file: reads then give a default Memory and changes are
// dropped, so callers need no check of their own.
std::optional<fs::path> memory_file(const Vexel& v) {
    if (!storage_of(v).page.data_folder) return std::nullopt;
    return support_memory_path(*storage_of(v).page.data_folder);
}

template <class F>
void change_support_memory(const Vexel& v, F&& change) {
    // The file is loaded afresh for each change, so a caller alters one field and keeps whatever
    // was saved in the others since its own last read. A failed save is not reported.
    const auto file = memory_file(v);
    if (!file) return;
    Memory m = load_memory(*file);
    change(m);
    (void)save_memory(m, *file);
}

Memory read_support_memory(const Vexel& v) {
    const auto file = memory_file(v);
    return file ? load_memory(*file) : Memory{};
}

gui::Task<void> update_check_task(gui::WeakEntity<Vexel> view, gui::App& app, std::string url, bool manual) {
    auto job = app.background().spawn([url = std::move(url)] {
        try {
            return fetch_update_feed(url);
        } catch (...) {
            // A failure becomes an empty feed rather than an exception out of the co_await, so
            // update_check_finished still runs and clears the running flag. Left set, that flag
            // would block later checks.
            log_caught_failure("the update check hit a problem");
            return std::optional<UpdateFeed>();
        }
    });
    std::optional<UpdateFeed> feed = co_await job;
    (void)with_vexel(app, view, [&](Vexel& v) { update_check_finished(v, std::move(feed), manual); });
}

// The opener's own answer counts: one that cannot hand the link to a mail program ends with a failure
// status, and the body then goes on the clipboard. An opener still running after a few seconds has
// reached a program; it is reaped in the background.
bool mail_program_opened(const std::string& link) {
    platform::OpenerOptions options;
    // The exit status is needed below. If a background reaper collected the child first, waitpid
    // would fail and a mail program that did open would count as not opened.
    options.reap_in_background = false;
    const auto pid = platform::open_url(link, options);
    if (!pid) return false;
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        // WNOHANG makes this a poll: 0 means still running and leads to the next 10 ms sleep, the
        // pid means ended, and a negative value is an error. The loop can block for about 5 s, so
        // it belongs on a background thread.
        const pid_t done = ::waitpid(*pid, &status, WNOHANG);
        // An opener killed by a signal has no exit status to read, so WIFEXITED is tested first
        // and such an end counts as a failure.
        if (done == *pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Still running after 5 s: it opened the mail window. The program's reaper collects it later.
    platform::reap_in_background(*pid);
    return true;
}

gui::Task<void> mail_app_task(gui::WeakEntity<Vexel> view, gui::App& app, std::string link, std::string details) {
    auto job = app.background().spawn([link = std::move(link)] {
        try {
            return mail_program_opened(link);
        } catch (...) {
            log_caught_failure("opening the mail program hit a problem");
            return false;
        }
    });
    // The link has moved into the job, but the details stay in the coroutine's frame, ready for
    // the clipboard if the opener fails.
    const bool opened = co_await job;
    (void)with_vexel(app, view,
                     [&](Vexel& v) { mail_app_finished(v, opened, details, &gui::Keyboard::of(app).clipboard()); });
}

gui::Task<void> reveal_tick(gui::WeakEntity<Vexel> view, gui::App& app) {
    co_await app.foreground().timer(std::chrono::milliseconds(16));
    (void)view.update(app, [](Vexel& v, gui::Context<Vexel>& cx) {
        // Cleared before the step and the redraw, so that the next frame can start another tick.
        // Once help is closed the step returns false, no redraw is asked for, and the chain ends.
        help_of(v).help_reveal_waiting = false;
        if (help_reveal_step(v)) cx.notify();
    });
}

void start_update_check(Vexel& v, bool manual) {
    help_of(v).update_check_running = true;
    if (!services_of(v).app) return;
    services_of(v)
        .app->foreground()
        .spawn(update_check_task(services_of(v).self, *services_of(v).app, update_feed_url(), manual))
        .detach();
}

}  // namespace support_detail

using namespace support_detail;

void run_start_support_steps(Vexel& v, std::uint64_t unix_now) {
    // Zero means no first start has been recorded. The stamp comes before the switch-off test, so
    // it is kept even where update checks are turned off.
    if (read_support_memory(v).first_seen == 0) change_support_memory(v, [&](Memory& m) { m.first_seen = unix_now; });
    if (update_check_switched_off()) return;
    flush_outbox_if_queued(v);
    pick_up_crash_log(v);
    check_for_updates_at_start(v, unix_now);
}

void pick_up_crash_log(Vexel& v) {
    // A start that shows the welcome never shows a crash notice: the entry waits for the next start.
    if (tour_of(v).welcome_step || !storage_of(v).page.data_folder) return;
    const auto entry = last_crash_entry_of_file((*storage_of(v).page.data_folder / "crash.log").string());
    // The header identifies the crash. Once it is stored as handled, the same last entry raises no
    // notice at later starts, while a newer entry with another header does.
    if (entry && entry->header != read_support_memory(v).crash_handled) help_of(v).crash_notice = *entry;
}

void answer_crash_notice(Vexel& v, bool send) {
    if (!help_of(v).crash_notice) return;
    const CrashEntry entry = std::move(*help_of(v).crash_notice);
    help_of(v).crash_notice.reset();
    if (send) {
        open_problem_report(v, std::string(feedback_texts::crash_preset));
        // Choosing to send does not mark the crash as handled here; the header only travels with
        // the open report. Declining writes it to the memory at once.
        if (help_of(v).report) help_of(v).report->crash_marker = entry.header;
    } else {
        change_support_memory(v, [&](Memory& m) { m.crash_handled = entry.header; });
    }
}

void check_for_updates_at_start(Vexel& v, std::uint64_t unix_now) {
    if (help_of(v).update_check_running) return;
    const Memory m = read_support_memory(v);
    // The first test guards the unsigned subtraction: with the clock set back, the difference
    // would wrap to a huge number, and the check simply runs instead. With last_check at 1000000,
    // a start at 1086399 is skipped and one at 1086400 checks again.
    if (unix_now >= m.last_check && unix_now - m.last_check <= 86399) return;
    // Stamped before the fetch, so a failed check also uses up the day's automatic one. Checks
    // asked for by hand neither read nor move this time.
    change_support_memory(v, [&](Memory& fresh) { fresh.last_check = unix_now; });
    start_update_check(v, false);
}

void check_for_updates_now(Vexel& v) {
    if (help_of(v).update_check_running) return;
    start_update_check(v, true);
}

void update_check_finished(Vexel& v, std::optional<UpdateFeed> feed, bool manual) {
    help_of(v).update_check_running = false;
    apply_update_feed(v, feed, manual);
}

void apply_update_feed(Vexel& v, const std::optional<UpdateFeed>& feed, bool manual) {
    // An automatic check stays silent when it fails or finds nothing new; only one asked for by
    // hand answers in the status line.
    if (!feed) {
        if (manual) set_status_str(v, support_texts::check_failed);
        return;
    }
    if (!is_newer_version(feed->version)) {
        if (manual) set_status(v, fmt::format(fmt::runtime(support_texts::up_to_date), kRunningVersion));
        return;
    }
    // A skipped version is hidden from automatic checks only, and by exact match: skipping 2.1
    // does not hide 2.2, and a check by hand shows 2.1 again.
    if (!manual && feed->version == read_support_memory(v).skip_version) return;
    help_of(v).update_notice = UpdateNotice{feed->version, feed->notes, update_download_link(*feed)};
}

void answer_update_notice(Vexel& v, bool skip) {
    if (!help_of(v).update_notice) return;
    // Copied out first, because the reset destroys the notice that owns the string.
    const std::string version = help_of(v).update_notice->version;
    help_of(v).update_notice.reset();
    if (skip) change_support_memory(v, [&](Memory& m) { m.skip_version = version; });
}

void open_update_page(Vexel& v) {
    if (!help_of(v).update_notice) return;
    const std::optional<std::string> page = help_of(v).update_notice->page;
    help_of(v).update_notice.reset();
    // The notice closes even when the feed gave no usable page; then nothing is opened.
    if (page) open_link(v, *page);
}

void answer_review_card(Vexel& v, int answer) {
    help_of(v).review_card_shown = false;
    if (answer == 0) open_rating_dialog(v);
    if (answer == 2) change_support_memory(v, [](Memory& m) { m.review_done = true; });
}

void rate_from_export_panel(Vexel& v) {
    close_export_panel(v);
    open_rating_dialog(v);
}

std::string support_details(Vexel& v) {
    // Filled in once the system text is ready and never waited for, so a summary made very early
    // has an empty system entry.
    if (help_of(v).os_text.empty() && os_version_ready()) help_of(v).os_text = os_version_text();
    static constexpr std::string_view model_labels[] = {"Standard", "Fast", "Best"};
    const CaptionsSettings& c = captions_of(v).settings;
    // Both indexes are held inside their tables, so an out-of-range setting shows the last label
    // instead of reading past the end: a model value of 7 becomes 2, "Best".
    const std::size_t language = std::min(c.language, caption_languages.size() - 1);
    const std::size_t model = std::min<std::size_t>(static_cast<std::size_t>(c.model), 2);
    std::string text = fmt::format("App: Korvane {}\nSystem: {} (x86_64)", kRunningVersion, help_of(v).os_text);
    // No "Graphics:" line: the window is drawn by the processor (no OpenGL context is made), so no
    // graphics adapter's name is known.
    // The screen's own size (the first display's), not the window's.
    if (services_of(v).app != nullptr) {
        const std::vector<gui::DisplayInfo> displays = services_of(v).app->platform().displays();
        if (!displays.empty() && displays.front().bounds.size.width > 0 && displays.front().bounds.size.height > 0)
            text += fmt::format("\nScreen: {:.0f} \u00d7 {:.0f}", displays.front().bounds.size.width,
                                displays.front().bounds.size.height);
    }
    text += fmt::format("\nCaptions: {}, {}", caption_languages[language].label,
                        c.trained ? std::string_view("its own trained model") : model_labels[model]);
    text += fmt::format("\nClips in this project: {}", project_of(v).clips.size());
    return text;
}

void open_link(Vexel& v, std::string url) {
    // Remembered before the check, so the list also holds links that were refused.
    help_of(v).opened_links.push_back(url);
    if (auto ok = check_support_link(url); !ok) {
        set_status(v, ok.error());
        return;
    }
    (void)platform::open_url(url);
}

void open_mail_link(Vexel& v, std::string_view subject, std::string_view body) {
    std::string link = support_mail_link(subject, body);
    help_of(v).opened_links.push_back(link);
    if (!services_of(v).app) return;
    // The body is copied into a string because the view points at the caller's local text, which
    // is gone before the coroutine finishes. It is the whole mail text, so a failed opener leaves
    // all of it on the clipboard.
    services_of(v)
        .app->foreground()
        .spawn(mail_app_task(services_of(v).self, *services_of(v).app, std::move(link), std::string(body)))
        .detach();
}

void email_support(Vexel& v, std::optional<std::string> subject) {
    const std::string details = support_details(v);
    const std::string title =
        subject ? *subject : fmt::format("Korvane help ({}, {}, x86_64)", kRunningVersion, cached_os_text(v));
    const std::string body =
        fmt::format("What happened:\n\n\n\n---\nAbout this computer (no files or personal details):\n{}", details);
    open_mail_link(v, title, body);
}

void email_feedback_instead(Vexel& v) {
    const std::string details = support_details(v);
    // An empty line sets the details apart from what the person wrote.
    const std::string block = fmt::format("\n---\nAbout this computer (no files or personal details):\n{}", details);
    // The rating is looked at first, so it wins if both dialogs are present; with neither, no mail
    // is started. A rating mail carries the computer's details in any case, a problem report only
    // when its include choice is on.
    if (help_of(v).rating) {
        const RatingDialog& d = *help_of(v).rating;
        std::string body = fmt::format("Rating: {} out of 5\n", d.rating);
        if (!d.title.empty()) body += d.title + "\n";
        body += "\n" + d.message + "\n" + block;
        open_mail_link(v, "Korvane feedback", body);
    } else if (help_of(v).report) {
        const ProblemReport& r = *help_of(v).report;
        std::string body = fmt::format("What went wrong:\n{}\n\nWhat I was doing:\n{}\n", r.wrong, r.doing);
        if (r.include) body += block;
        open_mail_link(v, fmt::format("Korvane problem report ({}, {})", kRunningVersion, cached_os_text(v)), body);
    }
}

void mail_app_finished(Vexel& v, bool opened, const std::string& details, gui::Clipboard* clipboard) {
    if (opened) {
        set_status_str(v, support_texts::mail_ready);
        return;
    }
    if (clipboard != nullptr) clipboard->write_text(details);
    set_status(v, fmt::format(fmt::runtime(support_texts::mail_failed), kSupportAddress));
}

void copy_support_details(Vexel& v, gui::Clipboard& clipboard) {
    clipboard.write_text(support_details(v));
    set_status(v, fmt::format(fmt::runtime(support_texts::copied), kSupportAddress));
}

bool help_reveal_step(Vexel& v) {
    if (!shortcuts_of(v).help_open) return false;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // The addition stops at the largest value instead of wrapping, which would shrink the list
    // again: at most - 5, adding 18 would wrap to 12, so the count is set to most. From 0 it goes
    // 18, 36, 54.
    help_of(v).help_reveal = help_of(v).help_reveal > most - 18 ? most : help_of(v).help_reveal + 18;
    return true;
}

void start_help_reveal_tick(Vexel& v) {
    // One tick at a time: each frame drawn before it comes would otherwise start one more.
    if (!services_of(v).app || help_of(v).help_reveal_waiting) return;
    help_of(v).help_reveal_waiting = true;
    services_of(v).app->foreground().spawn(reveal_tick(services_of(v).self, *services_of(v).app)).detach();
}

}  // namespace app
