#pragma once
// Sending feedback: the message record, the seam through which a message reaches the feedback
// service, the system's sender that posts it over HTTP(S), and the sender state the editor starts
// with. A send blocks until the answer is in: call it on a background job.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/forms/outbox.hpp"

namespace app {

// One problem report or review, from the feedback form until the service has taken it (the same
// record the outbox file holds).
using Outgoing = core::Outgoing;

struct FeedbackError {
    enum class Kind : std::uint8_t {
        Offline,      // the service cannot be reached, or has trouble of its own
        AskedToWait,  // it asks this computer to wait
        Refused,      // it will not take this message; `text` is shown as it is
    };
    Kind kind = Kind::Offline;
    std::string text;
    friend bool operator==(const FeedbackError&, const FeedbackError&) = default;
};

// Accepted: the id the service gave the message (possibly empty).
using FeedbackResult = std::expected<std::string, FeedbackError>;

// Where a message goes. Shared by the form's direct send and the outbox flush, on background jobs.
class FeedbackSender {
public:
    virtual ~FeedbackSender() = default;
    virtual FeedbackResult send(const Outgoing& record, const std::optional<std::string>& token) = 0;
};

// The request body: the record's keys in order, left out when empty or absent as the record's JSON
// form says, without `local_id`; two-blank indent, no final line break.
[[nodiscard]] std::string feedback_body(const Outgoing& record);

// The makers' feedback service; messages go to its path "/v1/feedback".
inline constexpr std::string_view kFeedbackServiceAddress = "https://feedback.korvane.app";
inline constexpr std::size_t kFeedbackReplyMaxBytes = 10 * 1024 * 1024;

struct FeedbackTimeouts {
    std::chrono::milliseconds connect{15000};
    // The longest silence: until the status and headers arrive, and between parts of the body.
    std::chrono::milliseconds quiet{15000};
};

// Posts one record to `base_address` + "/v1/feedback" (no trailing slash on the base), with "Bearer"
// authorisation when a token is given, TLS verified. 200/201 accepted (id at "data"."id"), 429 asked to
// wait, 5xx and every transport failure offline, anything else refused with "error"."message" or a
// fixed sentence. Every call has its own connection.
[[nodiscard]] FeedbackResult post_feedback(const Outgoing& record, const std::optional<std::string>& token,
                                           std::string_view base_address = kFeedbackServiceAddress,
                                           FeedbackTimeouts timeouts = {});

// The system's sender: post_feedback to one service address.
class HttpFeedbackSender final : public FeedbackSender {
public:
    explicit HttpFeedbackSender(std::string base_address = std::string(kFeedbackServiceAddress),
                                FeedbackTimeouts timeouts = {})
        : base_(std::move(base_address)), timeouts_(timeouts) {}
    FeedbackResult send(const Outgoing& record, const std::optional<std::string>& token) override {
        return post_feedback(record, token, base_, timeouts_);
    }

private:
    std::string base_;
    FeedbackTimeouts timeouts_;
};

// The editor's feedback sending state for the whole run. The feedback dialogs replace and read it.
struct FeedbackSenderState {
    std::shared_ptr<FeedbackSender> sender;  // callable from any thread
    bool sending = false;                    // a report is being sent
    std::optional<FeedbackResult> last_result;
    std::shared_ptr<std::atomic<bool>> flush_running;  // shared with the background flush
    std::shared_ptr<std::mutex> outbox_lock;           // one for every outbox handle of the process
    std::uint64_t sent_total = 0;
    std::uint64_t failed_total = 0;
};

// Where messages go: VEXEL_FEEDBACK_SERVICE when it holds an http or https address (without a trailing
// slash; window tests point it at 127.0.0.1), else the makers' service.
[[nodiscard]] std::string feedback_service_address();

// The start state: the system's sender (to feedback_service_address()), nothing being sent, no result, the flag off,
// zero counters.
[[nodiscard]] FeedbackSenderState feedback_sender_new();

}  // namespace app
