#pragma once
// The update feed: a small JSON document naming the newest version, fetched over HTTP(S) and read
// into seven texts. The fetch blocks: call it on a background job.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::size_t kUpdateFeedMaxBytes = 65536;
inline constexpr std::chrono::milliseconds kUpdateFeedTimeout{12000};

struct UpdateFeed {
    std::string version;
    std::string notes;
    std::string date;
    std::string mac;
    std::string windows;
    std::string linux_link;  // the member "linux"
    std::string page;
    friend bool operator==(const UpdateFeed&, const UpdateFeed&) = default;
};

struct VersionNumber {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    bool pre_release = false;
    friend bool operator==(const VersionNumber&, const VersionNumber&) = default;
};

// "v1.4.0-beta.2" and the like: leading "v"s dropped, one to three numeric pieces, "-" marks a
// pre-release, "+" a build suffix. Does not trim.
[[nodiscard]] std::optional<VersionNumber> parse_version(std::string_view text);
// One JSON value; each of the seven members trimmed, empty when missing or not a string. None when
// the text does not parse or the version cannot be read.
[[nodiscard]] std::optional<UpdateFeed> parse_update_feed(std::string_view text);

// Where an available update is downloaded for this system: the feed's "linux" address when it is a
// web address ("http://" or "https://", case as written), else its "page" when that is one; none
// otherwise (an empty text or a bare file name is no link).
[[nodiscard]] std::optional<std::string> update_download_link(const UpdateFeed& feed);

// The maker's feed, used when VEXEL_UPDATE_FEED gives none.
inline constexpr std::string_view kBuiltInUpdateFeed = "https://downloads.korvane.app/latest.json";
// The version this program is.
inline constexpr std::string_view kRunningVersion = "1.3.1";

// VEXEL_UPDATE_FEED when it is set, valid UTF-8 and not blank (used as it is, untrimmed), else the
// built-in address. Reads the environment on every call.
[[nodiscard]] std::string update_feed_url();

// Both texts read as versions and the feed's is later: major, minor, patch compared in order; with
// all three equal, only a released feed over a running pre-release counts as newer.
[[nodiscard]] bool is_newer_version(std::string_view feed_version, std::string_view running = kRunningVersion);

// GET `url` (http or https only, TLS verified, redirects followed within those), the body read as
// UTF-8 text of at most kUpdateFeedMaxBytes, then parse_update_feed. Any failure (no connection, an
// error status, a longer body, a time-out of the connection or of the whole request) gives none;
// nothing is reported.
[[nodiscard]] std::optional<UpdateFeed> fetch_update_feed(const std::string& url,
                                                          std::chrono::milliseconds timeout = kUpdateFeedTimeout);

}  // namespace app
