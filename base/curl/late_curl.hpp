#pragma once
// libcurl is opened the first time a curl function is called, not linked: it and the TLS, Kerberos,
// LDAP and SSH libraries it names would otherwise load at every start, though Home sends nothing.
// Code calls the curl functions as usual (this target defines them and forwards each to the
// library's own); until the library opens they fail as curl itself fails to start: a null handle,
// CURLE_FAILED_INIT.
#include <expected>
#include <string>

namespace base {

// The name of the library opened.
inline constexpr const char* kCurlLibrary = "libcurl.so.4";

// Whether the process's libcurl opens (once; the same answer after), with the loader's sentence.
[[nodiscard]] std::expected<void, std::string> curl_library();

// Opens `file` as libcurl and takes every function the program calls from it, without making it the
// process's: the check behind curl_library, for any file.
[[nodiscard]] std::expected<void, std::string> check_curl_library(const std::string& file);

}  // namespace base
