/*
 * Downloads a small JSON document with libcurl, reads it into trimmed texts and decides from its
 * version text whether it is newer than the running program. The fetch blocks its caller while
 * curl hands the body over piece by piece to a callback that enforces the size limit; the finished
 * text must be valid UTF-8 before the parser sees it. A document whose version cannot be read is
 * dropped as a whole, so a feed that was returned has a version that parses. A failed fetch or
 * parse ends as an empty optional with no reason attached.
 */
#include "app/shell/update_feed.hpp"

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <tuple>

#include <curl/curl.h>

#include "base/unicode.hpp"
#include "core/json.hpp"

namespace app {

namespace update_feed_detail {

struct Body {
    std::string text;
    bool too_long = false;
};

// curl's write callback, called once per received piece. The limit is tested before appending, so
// the text cannot outgrow it: with 65,000 bytes held, a piece of 536 still fits and one of 537 is
// refused. Any return value other than `n` makes curl_easy_perform fail.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t n = size * count;
    if (body->text.size() + n > kUpdateFeedMaxBytes) {
        body->too_long = true;
        return 0;  // stops the transfer
    }
    body->text.append(data, n);
    return n;
}

void init_curl_once() {
    static std::once_flag once;
    // Fetches may begin on several threads; call_once lets one of them set libcurl up while the
    // others wait for it to finish.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace update_feed_detail

std::optional<VersionNumber> parse_version(std::string_view text) {
    while (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
    VersionNumber v;
    // Only the first mark decides: "1.4.0+build-7" is cut at the "+", so the later "-" does not
    // make it a pre-release.
    const std::size_t cut = text.find_first_of("-+");
    if (cut != std::string_view::npos) {
        v.pre_release = text[cut] == '-';
        text = text.substr(0, cut);
    }
    // Pieces the text leaves out keep their 0, so "1.4" reads the same as "1.4.0".
    std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
    std::size_t piece = 0;
    for (std::size_t start = 0;;) {
        if (piece == 3) return std::nullopt;
        const std::size_t dot = text.find('.', start);
        const std::string_view s =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // The empty test refuses "", "1." and "1..2"; the digit test refuses signs and spaces.
        if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *parts[piece]);
        // A number too large for 64 bits is reported here and refuses the whole text.
        if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
        ++piece;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return v;
}

std::optional<UpdateFeed> parse_update_feed(std::string_view text) {
    auto doc = core::json_from_str(text);
    if (!doc) return std::nullopt;
    const core::JsonObject* o = doc->if_object();
    auto member = [&](std::string_view key) -> std::string {
        // A root that is no object leaves every text empty; the version check below then refuses
        // the feed.
        if (!o) return {};
        const core::JsonValue* v = o->find(key);
        if (!v || !v->is_string()) return {};
        return std::string(base::trim_white_space(v->as_string()));
    };
    UpdateFeed feed{member("version"), member("notes"), member("date"), member("mac"),
                    member("windows"), member("linux"), member("page")};
    if (!parse_version(feed.version)) return std::nullopt;
    return feed;
}

std::optional<std::string> update_download_link(const UpdateFeed& feed) {
    const auto web = [](const std::string& text) {
        return text.starts_with("http://") || text.starts_with("https://");
    };
    if (web(feed.linux_link)) return feed.linux_link;
    if (web(feed.page)) return feed.page;
    return std::nullopt;
}

std::string update_feed_url() {
    const char* value = std::getenv("VEXEL_UPDATE_FEED");
    if (value != nullptr) {
        const std::string_view text(value);
        if (base::is_valid_utf8(text) && !base::trim_white_space(text).empty()) return std::string(text);
    }
    return std::string(kBuiltInUpdateFeed);
}

bool is_newer_version(std::string_view feed_version, std::string_view running) {
    const auto feed = parse_version(feed_version);
    const auto now = parse_version(running);
    if (!feed || !now) return false;
    // The tuples compare as numbers from the left, so 1.10.0 is later than 1.9.9.
    const auto a = std::tie(feed->major, feed->minor, feed->patch);
    const auto b = std::tie(now->major, now->minor, now->patch);
    if (a != b) return a > b;
    // Two pre-releases of one version count as equal: 1.4.0-beta.2 is not offered over
    // 1.4.0-beta.1.
    return now->pre_release && !feed->pre_release;
}

std::optional<UpdateFeed> fetch_update_feed(const std::string& url, std::chrono::milliseconds timeout) {
    update_feed_detail::init_curl_once();
    CURL* curl = curl_easy_init();
    if (!curl) return std::nullopt;
    update_feed_detail::Body body;
    const long ms = static_cast<long>(timeout.count());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // A status of 400 or above fails the transfer, so an error page is not parsed as a feed.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    // Keeps curl from using signals for its time-outs, which is needed when fetches run off the
    // main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, update_feed_detail::collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK || body.too_long) return std::nullopt;
    if (!base::is_valid_utf8(body.text)) return std::nullopt;
    return parse_update_feed(body.text);
}

}  // namespace app
