/*
 * Posts one feedback record with a blocking libcurl request and turns the outcome into an id or
 * one of three error kinds. While the transfer runs, curl calls back into two helpers: one gathers
 * the reply up to a size limit, the other ends the call after too long a silence. The HTTP status
 * decides the result; the reply's JSON only supplies the id or the error text. The start state for
 * the editor, with its sender and shared flags, is also made here.
 */
#include "app/shell/feedback.hpp"

#include <chrono>
#include <cstdlib>

#include <curl/curl.h>

#include "core/json.hpp"

namespace app {

namespace feedback_detail {

constexpr std::string_view refused_text = "The server didn't accept it. Please try again.";

struct Reply {
    std::string body;
    bool too_long = false;
};

// Called by curl for each piece of the body. Returning fewer bytes than were offered makes curl
// stop with a write error, so rc is then not CURLE_OK. A body of exactly the limit is still
// accepted.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* reply = static_cast<Reply*>(user);
    const std::size_t n = size * count;
    if (reply->body.size() + n > kFeedbackReplyMaxBytes) {
        reply->too_long = true;
        return 0;  // stops the transfer; the status is already in
    }
    reply->body.append(data, n);
    return n;
}

void init_curl_once() {
    static std::once_flag once;
    // Sends may start on several background jobs at once, and global set-up is not thread-safe in
    // every libcurl build, so it runs once under the flag.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The text at outer.inner when it is a string.
std::optional<std::string> string_at(const core::JsonValue& doc, std::string_view outer, std::string_view inner) {
    // Each level is checked for its type before it is entered, so a null document, a missing key
    // or a value of another type gives none.
    const core::JsonObject* o = doc.if_object();
    if (o == nullptr) return std::nullopt;
    const core::JsonValue* first = o->find(outer);
    if (first == nullptr || !first->is_object()) return std::nullopt;
    const core::JsonValue* second = first->as_object().find(inner);
    if (second == nullptr || !second->is_string()) return std::nullopt;
    return second->as_string();
}

// Ends a transfer that moved no byte either way for longer than the limit: there is no limit on the
// whole call, only on silence (before the answer's headers and within its body alike).
struct Silence {
    std::chrono::steady_clock::duration limit;
    // Starts when the object is made, so time spent connecting counts as silence too.
    std::chrono::steady_clock::time_point last_moved = std::chrono::steady_clock::now();
    curl_off_t down = 0;
    curl_off_t up = 0;
};

// Curl's progress callback, run repeatedly even while no data flows; a non-zero return aborts the
// transfer. The byte counts are compared with the last ones seen, so with a 15 s limit a slow
// reply that moves something every 10 s may go on for minutes.
int watch_silence(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* s = static_cast<Silence*>(user);
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != s->down || ulnow != s->up) {
        s->down = dlnow;
        s->up = ulnow;
        s->last_moved = now;
        return 0;
    }
    return now - s->last_moved > s->limit ? 1 : 0;
}

// Owns the header list. Curl keeps only the pointer, so this must outlive the transfer; the
// destructor then frees the list on every way out.
struct CurlHeaders {
    curl_slist* list = nullptr;
    ~CurlHeaders() { curl_slist_free_all(list); }
    void add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

}  // namespace feedback_detail

std::string feedback_body(const Outgoing& r) { return core::json_to_string(core::feedback_request_body(r)); }

FeedbackResult post_feedback(const Outgoing& record, const std::optional<std::string>& token,
                             std::string_view base_address, FeedbackTimeouts timeouts) {
    using Kind = FeedbackError::Kind;
    feedback_detail::init_curl_once();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return std::unexpected(FeedbackError{Kind::Offline, {}});

    const std::string url = std::string(base_address) + "/v1/feedback";
    const std::string body = feedback_body(record);
    feedback_detail::CurlHeaders headers;
    headers.add("Content-Type: application/json; charset=utf-8");
    if (token) headers.add("Authorization: Bearer " + *token);
    // Left out, curl would add "Expect: 100-continue" and wait for the server before the body.
    headers.add("Expect:");
    feedback_detail::Reply reply;

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // Curl does not copy the body, so the string has to stay alive and unchanged until
    // curl_easy_perform() returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    feedback_detail::Silence silence{timeouts.quiet};
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, feedback_detail::watch_silence);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &silence);
    // Curl calls the progress callback only when this is switched off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // Keeps curl from using signals for time-outs, which would be unsound in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name as well.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, feedback_detail::collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // Read even when rc reports an error: a transfer cut short after the status line still has its
    // status, and that is what counts below.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // No status line: no network, no connection, a time-out, or not HTTP at all.
    if (status == 0) return std::unexpected(FeedbackError{Kind::Offline, {}});
    core::JsonValue doc;  // null unless a whole, short, well-formed reply came
    if (rc == CURLE_OK && !reply.too_long && !reply.body.empty()) {
        if (auto parsed = core::json_from_str(reply.body)) doc = std::move(*parsed);
    }
    // Accepted even when the reply was too long, cut off or not JSON; the id is then empty.
    // Reporting an error here would invite sending a message the service has already taken.
    if (status == 200 || status == 201) return feedback_detail::string_at(doc, "data", "id").value_or("");
    if (status == 429) return std::unexpected(FeedbackError{Kind::AskedToWait, {}});
    if (status >= 500 && status <= 599) return std::unexpected(FeedbackError{Kind::Offline, {}});
    // Whatever is left lands here, including redirects, which curl does not follow unless told to.
    return std::unexpected(FeedbackError{
        Kind::Refused,
        feedback_detail::string_at(doc, "error", "message").value_or(std::string(feedback_detail::refused_text))});
}

std::string feedback_service_address() {
    const char* value = std::getenv("VEXEL_FEEDBACK_SERVICE");
    std::string_view text = value != nullptr ? std::string_view(value) : std::string_view();
    while (!text.empty() && (text.back() == '/' || text.back() == ' ')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.starts_with("https://") || text.starts_with("http://")) return std::string(text);
    return std::string(kFeedbackServiceAddress);
}

FeedbackSenderState feedback_sender_new() {
    FeedbackSenderState state;
    state.sender = std::make_shared<HttpFeedbackSender>(feedback_service_address());
    // The flag and the lock are held by shared pointer, so copies of the state and background jobs
    // use the same ones and keep them alive.
    state.flush_running = std::make_shared<std::atomic<bool>>(false);
    state.outbox_lock = std::make_shared<std::mutex>();
    return state;
}

}  // namespace app
