/*
 * Downloads the content library's catalog and installs its items into the content root.
 * load_catalog_task fetches the bytes and read_catalog checks the ids and file entries, which
 * install_catalog_item_job later joins to paths. Templates and caption styles are written straight
 * from the item's data; sticker and music packs fetch their files one by one and write pack.json
 * last. Both the catalog and the pack files pass through fetch_catalog_bytes, which keeps one size
 * limit for local files and web transfers. Failures come back as sentences for the person.
 */
#include "app/shell/content_catalog.hpp"

#include <curl/curl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#include "app/shell/addons.hpp"
#include "app/shell/app_log.hpp"
#include "base/unicode.hpp"
#include "captions/model.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/json.hpp"

namespace app {

namespace fs = std::filesystem;

namespace content_catalog_detail {

constexpr std::string_view builtin_catalog = "https://content.korvane.app/library/v1/catalog.json";

void init_curl_once() {
    static std::once_flag once;
    // curl's global set-up has to be finished before a handle is made; call_once makes other
    // threads wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What one transfer has gathered. too_large records that collect itself ended the transfer, which
// curl's result code alone can't tell.
struct Body {
    std::string bytes;
    bool too_large = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t n = size * count;
    if (body->bytes.size() + n > catalog_max_bytes) {
        body->too_large = true;
        // Any count other than n makes curl stop with CURLE_WRITE_ERROR.
        return 0;  // ends the transfer
    }
    body->bytes.append(data, n);
    return n;
}

// What the person reads for each way a transfer can fail; curl's own words go to app.log only.
std::string transfer_failure_text(CURLcode rc) {
    switch (rc) {
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return "the download stopped before the end. Try again.";
    case CURLE_OPERATION_TIMEDOUT: return "the library took too long to answer. Try again later.";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return "the library can't be reached. Check the internet connection and try again.";
    // The first address has passed web_protocol before curl starts, so an unsupported protocol
    // here comes from a redirect.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_URL_MALFORMAT: return "the library sent it to an address this editor doesn't use.";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return "the library's secure connection couldn't be trusted, so nothing was downloaded.";
    case CURLE_WRITE_ERROR:
    case CURLE_OUT_OF_MEMORY: return "this computer couldn't keep the download. Try again.";
    default: return "something went wrong on the way. Try again.";
    }
}

std::string status_failure_text(long status) {
    // The order of the tests decides: 404 and 410 mean gone, 429 and 500 upwards mean trouble, and
    // the rest, such as 403, is shown with its number.
    if (status == 404 || status == 410) return "the library doesn't have that file any more.";
    if (status == 429 || status >= 500) return "the library's server is having trouble. Try again later.";
    return fmt::format("the library refused it (it answered {}).", status);
}

bool is_loopback(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

// The one scheme curl may use for `address`: https anywhere, plain http only on this computer.
std::optional<std::string> web_protocol(const std::string& address) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
    if (!u) return std::nullopt;
    // Both start as null so that curl_free can be called on them even when an earlier step failed.
    char* scheme = nullptr;
    char* host = nullptr;
    std::optional<std::string> out;
    // Without flags curl guesses no scheme, so an address that lacks one fails here and gives
    // none.
    if (curl_url_set(u.get(), CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const std::string_view s(scheme);
        if (s == "https") out = "https";
        else if (s == "http" && is_loopback(host)) out = "http";
    }
    curl_free(scheme);
    curl_free(host);
    return out;
}

bool is_file_address(std::string_view address) { return address.size() > 7 && address.starts_with("file://"); }

// The path of a "file://" address; "/C:/x" loses its first "/".
std::string file_address_path(std::string_view address) {
    std::string_view rest = address.substr(7);
    if (rest.size() >= 3 && rest[0] == '/' && rest[2] == ':') rest.remove_prefix(1);
    return std::string(rest);
}

// A relative entry: every "/" step a name of its own. A full address: its last step.
bool entry_allowed(std::string_view entry) {
    if (entry.find("://") != std::string_view::npos) {
        // The address reaches curl as a C string, which a NUL would cut short of the name checked
        // here.
        if (entry.find('\0') != std::string_view::npos) return false;
        return catalog_name_allowed(entry.substr(entry.rfind('/') + 1));
    }
    // "cats/a.png" is checked as "cats" and "a.png". A leading or doubled "/" makes an empty step
    // and "../a.png" a step that begins with a dot; both are refused.
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = entry.find('/', start);
        if (!catalog_name_allowed(
                entry.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start)))
            return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::string file_name_of(std::string_view entry) {
    const std::size_t slash = entry.rfind('/');
    return std::string(slash == std::string_view::npos ? entry : entry.substr(slash + 1));
}

// Only the last extension goes: "a.b.png" gives "a.b", and a name without a dot stays whole.
std::string title_of(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Hex digits may come in either case, so "AB12" equals "ab12".
bool same_hex(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string compact(const core::JsonValue& v) { return core::json_to_string(v, core::JsonStyle::compact); }

std::expected<void, std::string> write_json(const fs::path& file, const core::JsonValue& v) {
    if (auto written = core::write_file_safely(file, compact(v)); !written) return std::unexpected(written.error());
    return {};
}

// Fetches one file of a pack into `folder`: under a private name first, checked against `sha256`
// when there is one, and only then given its name.
std::expected<void, std::string> fetch_pack_file(const std::string& catalog, std::string_view entry,
                                                 const std::optional<std::string>& sha256, long timeout,
                                                 const fs::path& folder) {
    const auto address = resolve_catalog_file(catalog, entry);
    if (!address) return std::unexpected(address.error());
    const auto bytes = fetch_catalog_bytes(*address, timeout);
    if (!bytes) return std::unexpected(bytes.error());
    const std::string name = file_name_of(entry);
    // The part file lies in the same folder, so the rename stays on one file system. The process
    // id keeps two running programs apart: "cat.png" in process 42 becomes ".cat.png.part-42".
    const fs::path part = folder / fmt::format(".{}.part-{}", name, ::getpid());
    if (auto written = core::write_file_safely(part, *bytes); !written) return std::unexpected(written.error());
    std::error_code ec;
    if (sha256) {
        // The digest is taken from the written file, so it covers the disk write as well as the
        // transfer. A file that can't be hashed counts as a mismatch.
        const auto digest = captions::file_sha256_hex(part);
        if (!digest || !same_hex(*digest, *sha256)) {
            fs::remove(part, ec);
            return std::unexpected(fmt::format("\u201C{}\u201D didn't download properly. Please try again.", name));
        }
    }
    // On the same file system this replaces an older file of that name in one step, so a reader
    // finds either the old or the new content.
    fs::rename(part, folder / name, ec);
    if (ec) {
        // A separate code, so that removing the part file doesn't overwrite the rename's error
        // reported below.
        std::error_code ignored;
        fs::remove(part, ignored);
        return std::unexpected(ec.message());
    }
    return {};
}

}  // namespace content_catalog_detail

std::string catalog_url() {
    // The environment variable takes the place of the built-in address, unless its value isn't
    // valid UTF-8.
    if (const char* env = std::getenv("VEXEL_CATALOG_URL"); env != nullptr && base::is_valid_utf8(env)) return env;
    return std::string(content_catalog_detail::builtin_catalog);
}

std::expected<std::string, std::string> fetch_catalog_bytes(const std::string& address, long timeout_seconds) {
    using namespace content_catalog_detail;
    if (is_file_address(address)) {
        auto bytes = core::read_file_bytes(file_address_path(address), catalog_max_bytes);
        if (!bytes) return std::unexpected(bytes.error());
        return std::move(*bytes);
    }
    const std::optional<std::string> protocol = web_protocol(address);
    if (!protocol) return std::unexpected(std::string("only secure (https) addresses are used for the library"));
    init_curl_once();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return std::unexpected(std::string("the network library could not start"));
    CURL* c = curl.get();
    Body body;
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // Pins the first request to the scheme web_protocol chose; redirects have their own, narrower
    // list below.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocol->c_str());
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");  // never down to plain http
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Turns an answer of 400 or above into an error, so a server's error page is not taken for the
    // file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeout_seconds);
    // Keeps curl from using signals for its timeouts, which a program with several threads can't
    // have.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // This limit acts on a length the server announces; collect counts the bytes that arrive,
    // which also covers an answer without a length.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(catalog_max_bytes));
    if (const char* ca = std::getenv("VEXEL_CATALOG_CA_FILE"); ca != nullptr && *ca != '\0')
        curl_easy_setopt(c, CURLOPT_CAINFO, ca);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(c);
    // Has to come before the other tests: a transfer ended by collect reports CURLE_WRITE_ERROR,
    // and its text would blame this computer.
    if (body.too_large || rc == CURLE_FILESIZE_EXCEEDED)
        return std::unexpected(std::string("the download is larger than 50 MB"));
    if (rc == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        write_app_log(fmt::format("library download: {} answered {}", address, status));
        return std::unexpected(status_failure_text(status));
    }
    if (rc != CURLE_OK) {
        write_app_log(fmt::format("library download: {} failed: {}", address, curl_easy_strerror(rc)));
        return std::unexpected(transfer_failure_text(rc));
    }
    return std::move(body.bytes);
}

bool catalog_name_allowed(std::string_view name) {
    // The rule on the first character rules out "." and "..", and also names shaped like the part
    // files.
    if (name.empty() || name.front() == '.') return false;
    for (const char ch : name) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would fail the test
        // against 0x20 without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

std::expected<std::vector<core::CatalogItem>, std::string> read_catalog(std::string_view bytes) {
    auto catalog = core::catalog_from_json(bytes);
    if (!catalog) return std::unexpected(std::string(catalog_unreadable));
    for (const core::CatalogItem& item : catalog->items) {
        // The id becomes a file or folder name on installation. One refused id or entry rejects
        // the whole catalog.
        if (!catalog_name_allowed(item.id)) return std::unexpected(std::string(catalog_unreadable));
        for (const std::string& entry : item.files)
            if (!content_catalog_detail::entry_allowed(entry)) return std::unexpected(std::string(catalog_unreadable));
    }
    return std::move(catalog->items);
}

std::expected<std::vector<core::CatalogItem>, std::string> load_catalog_task(const std::string& address) {
    const auto bytes = fetch_catalog_bytes(address, catalog_timeout_seconds);
    if (!bytes) return std::unexpected(bytes.error());
    return read_catalog(*bytes);
}

// Turns a catalog entry into an address to fetch. A full address stands as it is; a relative entry
// replaces the catalog's own file name, so "cats/a.png" in a catalog at ".../v1/catalog.json"
// becomes ".../v1/cats/a.png".
std::expected<std::string, std::string> resolve_catalog_file(std::string_view catalog, std::string_view entry) {
    using namespace content_catalog_detail;
    const bool local_catalog = is_file_address(catalog);
    if (entry.find("://") != std::string_view::npos) {
        // A catalog from the web never reaches into this computer's files.
        if (entry.starts_with("file://") && !local_catalog)
            return std::unexpected(std::string("a file on this computer can't be part of a library download"));
        return std::string(entry);
    }
    if (local_catalog) {
        const fs::path path = file_address_path(catalog);
        if (path.has_parent_path()) return "file://" + (path.parent_path() / fs::path(entry)).string();
    }
    if (const std::size_t slash = catalog.rfind('/'); slash != std::string_view::npos)
        return fmt::format("{}/{}", catalog.substr(0, slash), entry);
    return std::string(entry);
}

// Expects an item that passed read_catalog: its id and file names are joined to paths here without
// another check. Runs to the end on the calling thread, downloads included.
std::expected<void, std::string> install_catalog_item_job(const core::CatalogItem& item, const std::string& catalog,
                                                          const fs::path& root) {
    using namespace content_catalog_detail;
    const fs::path folder = root / kind_folder_name(item.kind);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return std::unexpected(ec.message());
    switch (item.kind) {
    case core::CatalogKind::Template:
        // Parsed only as a test; the item's data is written as it came, not the parsed form.
        if (!core::Template::from_value(item.data))
            return std::unexpected(fmt::format("\u201C{}\u201D isn't a template this version understands.", item.name));
        return write_json(folder / (item.id + ".json"), item.data);
    case core::CatalogKind::CaptionStyle: {
        // The style's data carries no name of its own here, so it is wrapped in an object beside
        // the item's name.
        core::JsonObject doc;
        doc.set("name", core::JsonValue(item.name));
        doc.set("style", item.data);
        return write_json(folder / (item.id + ".json"), core::JsonValue(std::move(doc)));
    }
    case core::CatalogKind::Stickers:
    // Both pack kinds go on below and differ only in timeout, entry fields and list name.
    case core::CatalogKind::Music: break;
    }
    const bool music = item.kind == core::CatalogKind::Music;
    // This check runs before the pack folder is made, so a refused list leaves no pack behind.
    if (music && item.data.is_array()) {
        // The song list goes into pack.json as it is: a file that would lie outside the pack is refused.
        for (const core::JsonValue& song : item.data.as_array()) {
            const core::JsonValue* file = song.is_object() ? song.as_object().find("file") : nullptr;
            if (file != nullptr && file->is_string() && !pack_file_allowed(file->as_string()))
                return std::unexpected(fmt::format("\u201C{}\u201D lists a song outside its own folder.", item.name));
        }
    }
    const fs::path pack = folder / item.id;
    fs::create_directories(pack, ec);
    if (ec) return std::unexpected(ec.message());
    core::JsonArray entries;
    for (std::size_t k = 0; k < item.files.size(); ++k) {
        const std::string& entry = item.files[k];
        // Hashes pair with files by position: with three files and two hashes, the third is
        // fetched without a comparison.
        const std::optional<std::string> sha = k < item.sha256.size() ? std::optional(item.sha256[k]) : std::nullopt;
        // The first failure ends the job before pack.json is written; files already fetched stay
        // in the folder.
        if (auto got = fetch_pack_file(catalog, entry, sha,
                                       music ? music_file_timeout_seconds : catalog_timeout_seconds, pack);
            !got)
            return got;
        const std::string name = file_name_of(entry);
        core::JsonObject one;
        one.set("title", core::JsonValue(title_of(name)));
        one.set("file", core::JsonValue(name));
        if (music) {
            one.set("mood", core::JsonValue(item.name));
            // The length isn't measured here, so it is written as zero.
            one.set("seconds", core::JsonValue(0.0));
        } else {
            one.set("group", core::JsonValue(item.name));
        }
        entries.push_back(core::JsonValue(std::move(one)));
    }
    core::JsonObject doc;
    doc.set("name", core::JsonValue(item.name));
    doc.set("license", core::JsonValue(item.license));
    // A song list that came with the item takes the place of the entries built from the file
    // names.
    if (music && item.data.is_array()) doc.set("music", item.data);
    else doc.set(music ? "music" : "stickers", core::JsonValue(std::move(entries)));
    return write_json(pack / "pack.json", core::JsonValue(std::move(doc)));
}

}  // namespace app
