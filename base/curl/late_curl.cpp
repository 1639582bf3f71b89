/*
 * Defines the libcurl functions the program calls and forwards each to the real library, which is
 * opened at run time on first use. Every wrapper asks `functions()` for one shared table of
 * pointers; when the library could not be opened the table is null and the wrapper returns a
 * failure value or does nothing. The program can therefore start without libcurl, and
 * `curl_library` gives the reason as text.
 */
#include "base/curl/late_curl.hpp"

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "base/late_library.hpp"

namespace {

// The library's functions, each taken by its own name.
struct CurlFunctions {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_reset)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    void (*free)(void*) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    CURLU* (*url)() = nullptr;
    void (*url_cleanup)(CURLU*) = nullptr;
    CURLUcode (*url_get)(CURLU*, CURLUPart, char**, unsigned int) = nullptr;
    CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
};

// All or nothing: one missing function fails the whole open, so no wrapper has to test a single
// pointer. The pointers are used after `library` goes out of scope, which relies on the library
// staying loaded.
std::expected<CurlFunctions, std::string> open_curl(const std::string& file) {
    auto library = base::open_late_library(file);
    if (!library) return std::unexpected(library.error());
    CurlFunctions f;
    bool all = true;
    const auto take = [&](auto& slot, const char* name) {
        // The cast takes its type from the slot, and nothing checks it against the library, so
        // each member's signature must agree with curl.h. `slot` is a reference, which has to be
        // stripped to name the pointer type.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(base::late_symbol(*library, name));
        all = all && slot != nullptr;
    };
    take(f.global_init, "curl_global_init");
    take(f.easy_init, "curl_easy_init");
    take(f.easy_setopt, "curl_easy_setopt");
    take(f.easy_perform, "curl_easy_perform");
    take(f.easy_cleanup, "curl_easy_cleanup");
    take(f.easy_getinfo, "curl_easy_getinfo");
    take(f.easy_reset, "curl_easy_reset");
    take(f.easy_strerror, "curl_easy_strerror");
    take(f.free, "curl_free");
    take(f.slist_append, "curl_slist_append");
    take(f.slist_free_all, "curl_slist_free_all");
    take(f.url, "curl_url");
    take(f.url_cleanup, "curl_url_cleanup");
    take(f.url_get, "curl_url_get");
    take(f.url_set, "curl_url_set");
    if (!all) return std::unexpected(library->path + " is not a usable version of libcurl");
    return f;
}

const std::expected<CurlFunctions, std::string>& curl() {
    // Initialised once, even when several threads arrive together. A failure is kept too: later
    // calls return the same error without trying again until the program restarts.
    static const std::expected<CurlFunctions, std::string> opened = open_curl(base::kCurlLibrary);
    return opened;
}

const CurlFunctions* functions() {
    const auto& opened = curl();
    // Points into the static result, so it stays valid until exit.
    return opened ? &*opened : nullptr;
}

}  // namespace

namespace base {

std::expected<void, std::string> curl_library() {
    if (!curl()) return std::unexpected("The network library could not be opened (" + curl().error() + ").");
    return {};
}

std::expected<void, std::string> check_curl_library(const std::string& file) {
    // Opens the named file separately and drops the table, leaving the one the wrappers use
    // untouched.
    auto opened = open_curl(file);
    if (!opened) return std::unexpected("The network library could not be opened (" + opened.error() + ").");
    return {};
}

}  // namespace base

// The functions the program calls, as curl.h declares them.
extern "C" {

CURLcode curl_global_init(long flags) {
    const CurlFunctions* f = functions();
    return f ? f->global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    const CurlFunctions* f = functions();
    return f ? f->easy_init() : nullptr;
}

// The one argument after the option is a long, a pointer (data or function) or a curl_off_t, as the
// option's number says; it is passed on as that type.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const CurlFunctions* f = functions();
    if (!f) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode result;
    // curl.h numbers options by argument type: longs from 0, data pointers from 10000, functions
    // from 20000, `curl_off_t` from 30000, blobs from 40000. CURLOPT_URL is 10002, so it takes the
    // second branch. The tests must stay in rising order, and the type read must be the one the
    // caller passed, so a numeric option needs `1L`, not `1`.
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = f->easy_setopt(handle, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = f->easy_setopt(handle, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        result = f->easy_setopt(handle, option, va_arg(args, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        // Read apart from the longs because `curl_off_t` is 64 bits even where long is 32, as on
        // Windows.
        result = f->easy_setopt(handle, option, va_arg(args, curl_off_t));
    } else {
        result = f->easy_setopt(handle, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

CURLcode curl_easy_perform(CURL* handle) {
    const CurlFunctions* f = functions();
    return f ? f->easy_perform(handle) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* handle) {
    if (const CurlFunctions* f = functions()) f->easy_cleanup(handle);
}

// Every kind of information is written through one pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const CurlFunctions* f = functions();
    if (!f) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    // The target may be a `long*`, `char**`, `double*` or `curl_off_t*`; the library picks the
    // type from `info`, so the address alone is enough here.
    void* out = va_arg(args, void*);
    va_end(args);
    return f->easy_getinfo(handle, info, out);
}

void curl_easy_reset(CURL* handle) {
    if (const CurlFunctions* f = functions()) f->easy_reset(handle);
}

const char* curl_easy_strerror(CURLcode code) {
    const CurlFunctions* f = functions();
    // Gives readable text without the library too, so the CURLE_FAILED_INIT returned by the other
    // wrappers can still be reported.
    return f ? f->easy_strerror(code) : "the network library could not be opened";
}

void curl_free(void* p) {
    // Strings from `curl_url_get` must be released here, by the library that allocated them, not
    // with the program's own `free`.
    if (const CurlFunctions* f = functions()) f->free(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    const CurlFunctions* f = functions();
    // Null means failure and leaves the old list with the caller, so keep the old pointer until
    // the result has been tested.
    return f ? f->slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (const CurlFunctions* f = functions()) f->slist_free_all(list);
}

CURLU* curl_url() {
    const CurlFunctions* f = functions();
    return f ? f->url() : nullptr;
}

void curl_url_cleanup(CURLU* url) {
    if (const CurlFunctions* f = functions()) f->url_cleanup(url);
}

CURLUcode curl_url_get(CURLU* url, CURLUPart what, char** part, unsigned int flags) {
    const CurlFunctions* f = functions();
    // Without the library `*part` is not written, so test the code before reading it.
    return f ? f->url_get(url, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_set(CURLU* url, CURLUPart what, const char* part, unsigned int flags) {
    const CurlFunctions* f = functions();
    return f ? f->url_set(url, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}
}
