/*
 * Holds the settings and the key of the person's assistant server and sends requests to it through
 * libcurl. Settings go to a small JSON file, while the key goes to the credential store and stays
 * out of that file. A request is checked against the address rule first, then posted in one
 * blocking transfer whose reply gathers in memory up to a cap. What curl and the HTTP status
 * report is then turned into either the reply's body or one sentence for the person.
 */
#include "app/vexel/assistant/chat_server.hpp"

#include <curl/curl.h>

#include <mutex>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/shell/file_guard.hpp"
#include "base/unicode.hpp"
#include "core/forms/settings_docs.hpp"
#include "platform/credentials.hpp"

namespace app {

namespace chat_server_detail {

constexpr std::string_view settings_file = "chat-server.json";
constexpr std::string_view key_account = "chat-server";

// What a transfer hands to its write callback: the reply so far, and whether it was cut off for
// its length.
struct Collected {
    std::string body;
    bool too_long = false;
};

// Called by curl for each piece of the reply. Returning fewer bytes than were offered makes curl
// abort the transfer, so an overlong reply stops arriving at once. The cap is 8388608 bytes: with
// 8388600 held, a piece of 8 still fits, while a piece of 9 sets too_long and is not appended.
std::size_t collect(char* data, std::size_t size, std::size_t n, void* user) {
    auto* c = static_cast<Collected*>(user);
    if (c->body.size() + size * n > chat_server_reply_cap) {
        c->too_long = true;
        return 0;
    }
    c->body.append(data, size * n);
    return size * n;
}

// The parts of an address as curl reads them; none when it is not a URL.
struct AddressParts {
    std::string scheme;
    std::string host;
    // Set by a user name or a password, whichever is there; the values themselves are not kept.
    bool user_info = false;
};

// Uses curl's own parser, so the host that is judged is the host the transfer will connect to. A
// handle that can't be made also gives none, which the address rule treats as a refusal.
std::optional<AddressParts> address_parts(const std::string& address) {
    CURLU* url = curl_url();
    if (!url) return std::nullopt;
    std::optional<AddressParts> out;
    if (curl_url_set(url, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK) {
        AddressParts parts;
        char* part = nullptr;
        if (curl_url_get(url, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) parts.scheme = part;
        // The caller owns each string curl_url_get hands out. curl_free accepts null, so a missing
        // part needs no branch of its own.
        curl_free(part);
        part = nullptr;
        if (curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK) parts.host = part;
        curl_free(part);
        part = nullptr;
        if (curl_url_get(url, CURLUPART_USER, &part, 0) == CURLUE_OK) parts.user_info = true;
        curl_free(part);
        part = nullptr;
        if (curl_url_get(url, CURLUPART_PASSWORD, &part, 0) == CURLUE_OK) parts.user_info = true;
        curl_free(part);
        out = std::move(parts);
    }
    curl_url_cleanup(url);
    return out;
}

}  // namespace chat_server_detail

using namespace chat_server_detail;

std::string chat_server_settings_text(const ServerSettings& s) {
    core::JsonObject o;
    o.set("enabled", s.enabled);
    o.set("url", s.url);
    o.set("send_footage", s.send_footage);
    std::string text = core::json_to_string(core::JsonValue(std::move(o)), core::JsonStyle::pretty);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Either the whole record is good or the defaults are returned. "enabled" must be a bool and "url"
// a string; "send_footage" may be missing and is then false. So {"enabled":true,"url":"x"} is
// read, but adding "send_footage":1 discards all of it. The address is not judged here: sending
// checks it each time.
ServerSettings read_chat_server_settings(const std::filesystem::path& folder) {
    // A FIFO or a link to /dev/zero in its place reads as no settings, at once.
    const auto bytes = read_settings_text(folder / settings_file, 1u << 20);
    if (!bytes) return {};
    const auto doc = core::json_from_str(*bytes);
    const core::JsonObject* o = doc ? doc->if_object() : nullptr;
    if (!o) return {};
    const core::JsonValue* enabled = o->find("enabled");
    const core::JsonValue* url = o->find("url");
    const core::JsonValue* footage = o->find("send_footage");
    if (!enabled || !url || !enabled->is_bool() || !url->is_string()) return {};
    if (footage && !footage->is_bool()) return {};
    return {enabled->as_bool(), url->as_string(), footage && footage->as_bool()};
}

void save_chat_server_settings(const std::filesystem::path& folder, const ServerSettings& settings) {
    std::error_code ec;
    // The error_code form keeps a folder that can't be made from throwing.
    std::filesystem::create_directories(folder, ec);
    (void)write_settings_file(folder / settings_file, chat_server_settings_text(settings));
}

bool chat_server_address_allowed(std::string_view typed) {
    const std::string address = std::string(base::trim_white_space(typed));
    // The bare scheme is 8 characters long, so an address needs at least one more to count.
    const bool https = address.starts_with("https://") && address.size() > 8;
    const bool http = address.starts_with("http://");
    if (!https && !http) return false;
    const std::optional<AddressParts> parts = address_parts(address);
    // A name and password in the address would travel to wherever it points, and into logs.
    if (!parts || parts->host.empty() || parts->user_info) return false;
    if (https) return true;
    // Plain http must pass both by its text and by curl's reading of the host. After "localhost",
    // a rest of ":8080/x" is accepted, while ".example" is refused because it makes a longer host
    // name.
    for (std::string_view host : {"localhost", "127.0.0.1"}) {
        const std::string start = "http://" + std::string(host);
        if (!address.starts_with(start)) continue;
        const std::string_view rest = std::string_view(address).substr(start.size());
        if ((rest.empty() || rest.front() == ':' || rest.front() == '/' || rest.front() == '?') && parts->host == host)
            return true;
    }
    return false;
}

std::optional<std::string> read_chat_server_key() { return platform::read_credential(key_account); }

// The store's technical detail goes to the app log; the caller gets just the result with its
// sentence.
std::expected<void, std::string> store_chat_server_key(std::string_view key) {
    std::string detail;
    auto kept = platform::store_credential(key_account, key, &detail);
    if (!detail.empty()) write_app_log("keychain: " + detail);
    return kept;
}

// The address is checked again here, whatever the caller did, before anything is set up. Once the
// curl handle exists there is no early return until it and the header list are freed, so the
// outcome is sorted out only after that.
std::expected<std::string, std::string> send_to_chat_server(std::string_view typed,
                                                            const std::optional<std::string>& key,
                                                            const core::JsonValue& request,
                                                            std::chrono::milliseconds limit) {
    if (!chat_server_address_allowed(typed)) return std::unexpected(std::string(chat_server_texts::not_https));
    static std::once_flag once;
    // curl's global setup has to come before the first handle, and call_once keeps two sending
    // threads from both running it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const std::string address = std::string(base::trim_white_space(typed));
    const std::string body = core::json_to_string(request, core::JsonStyle::compact);
    CURL* curl = curl_easy_init();
    if (!curl) return std::unexpected(std::string(chat_server_texts::unreachable));
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // An empty value removes curl's own Expect header, so a larger body is not held back waiting
    // for an interim "100 Continue".
    headers = curl_slist_append(headers, "Expect:");
    std::string authorization;
    // A key with a line break could add headers of its own: such a key is never sent.
    if (key && !key->empty() && key->find_first_of("\r\n") == std::string::npos) {
        authorization = "Authorization: Bearer " + *key;
        // The list keeps its own copy of the text.
        headers = curl_slist_append(headers, authorization.c_str());
    }
    Collected got;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, address.starts_with("https://") ? "https" : "http");
    // Redirects are not followed, so the key and the request go to no address but the checked one.
    // A 302 comes back as a status and ends in the problem sentence.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // The limit covers the whole transfer, from connecting to the last byte of the reply.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limit.count()));
    // Keeps curl from using signals for its timeouts, which would not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &got);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl does not copy this buffer: body has to stay alive and unchanged until the transfer is
    // over.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // Has to be read before the handle is freed. It stays 0 when no reply head came, which tells
    // the first two failures below apart.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    // No reply head: the server was never reached. A head but no whole body: it stopped answering.
    if (rc != CURLE_OK && status == 0) return std::unexpected(std::string(chat_server_texts::unreachable));
    if (rc != CURLE_OK || got.too_long) return std::unexpected(std::string(chat_server_texts::stopped_answering));
    if (status == 401 || status == 403) return std::unexpected(std::string(chat_server_texts::key_refused));
    // Any 2xx passes, even a 204 with an empty body; making sense of the body is the caller's
    // part. A 500 gives the problem sentence with 500 in it.
    if (status < 200 || status > 299)
        return std::unexpected(fmt::format(fmt::runtime(chat_server_texts::problem), status));
    return std::move(got.body);
}

}  // namespace app
