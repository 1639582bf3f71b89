#pragma once
// The help, support and feedback side of the editor: the two feedback dialogs (rating and problem
// report) with their states, the pending crash and update notices, the review card, the outbox
// flush bookkeeping and the links the support side opened.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/feedback.hpp"
#include "app/shell/support_report.hpp"
#include "app/shell/update_feed.hpp"
#include "gui/app.hpp"
#include "gui/task.hpp"

namespace app::kit {
class TextInput;
}

namespace app {

struct Vexel;

// The text boxes a feedback dialog's window made for it, with their subscriptions; they go with the
// dialog, so closing it forgets what was typed and "Back" keeps it.
struct FeedbackFields;

// Where one feedback dialog stands. `text` is the service's sentence in Failed.
struct FeedbackState {
    enum class Kind : std::uint8_t { Form, Sending, Thanks, Saved, Waiting, Failed };
    Kind kind = Kind::Form;
    std::string text;
    friend bool operator==(const FeedbackState&, const FeedbackState&) = default;
};

// What one send came to: taken, or the sender's refusal after the task acted on it (offline and
// asked-to-wait messages are in the outbox by then; a refused one is gone).
struct SendOutcome {
    enum class Kind : std::uint8_t { Sent, Offline, AskedToWait, Refused };
    Kind kind = Kind::Sent;
    std::string text;  // Refused: the service's sentence
    friend bool operator==(const SendOutcome&, const SendOutcome&) = default;
};

// "Rate Korvane".
struct RatingDialog {
    FeedbackState state;
    std::optional<std::string> hint;
    std::string title, message, name, email;
    std::optional<std::uint8_t> hover;       // the star under the pointer, 1 to 5
    bool share = false;                      // "Show my review on the Korvane website"
    std::uint8_t rating = 0;                 // 0: no star chosen yet
    std::shared_ptr<FeedbackFields> fields;  // made by the window's first render
};

// "Report a problem".
struct ProblemReport {
    FeedbackState state;
    std::optional<std::string> hint;
    std::string details;                      // what "Include technical details" sends
    std::optional<std::string> crash_marker;  // the crash entry's header when opened from the crash notice
    std::string wrong, doing, email;
    bool include = true;                     // "Include technical details"
    bool show_details = false;               // "See what's included"
    std::shared_ptr<FeedbackFields> fields;  // made by the window's first render
};

// This computer's id and token with the feedback service, read under its lock by the send and flush.
struct DeviceIdentity {
    std::mutex lock;
    std::string device_id;
    std::optional<std::string> token;
};

struct UpdateNotice {
    std::string version;
    std::string notes;
    std::optional<std::string> page;  // where to download it
};

struct HelpState {
    FeedbackSenderState feedback = feedback_sender_new();  // the shared sender, outbox lock, flush flag
    std::shared_ptr<DeviceIdentity> device;                // none: messages go without id or token
    std::optional<RatingDialog> rating;
    std::optional<ProblemReport> report;
    std::optional<gui::Instant> last_flush_attempt;
    bool update_check_running = false;
    bool review_card_shown = false;
    std::optional<CrashEntry> crash_notice;
    std::optional<UpdateNotice> update_notice;
    std::uint64_t help_reveal = 0;     // rows of the help overlay's feature list it may show; 0: not opened yet
    bool help_reveal_waiting = false;  // a reveal tick is on its way: a frame drawn meanwhile starts none
    bool credits_open = false;         // the help overlay shows the licences and credits
    std::uint8_t help_tab = 0;         // 0 All features, 1 Keyboard shortcuts, 2 Support; kept between openings
    // The features tab's search field, made when the overlay first opens and kept with its text.
    std::optional<gui::Entity<kit::TextInput>> search_input;
    std::optional<gui::Subscription> search_subscription;
    std::string os_text;                    // the system text, copied once it is known
    std::vector<std::string> opened_links;  // every link the support side handed to the system
    bool feedback_was_open = false;         // a feedback dialog was drawn last frame: focus returns once
};

// Reached through the view, which need not be whole here.
[[nodiscard]] HelpState& help_of(Vexel& v);
[[nodiscard]] const HelpState& help_of(const Vexel& v);

}  // namespace app
