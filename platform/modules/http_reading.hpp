#pragma once
// The HTTP library's reading of a whole request, in a module of its own (http_reading.cpp) that the
// local server opens when it first starts: linked, cpp-httplib and the OpenSSL and Brotli libraries
// it names would load and relocate at every start of the editor, though only the control API serves
// calls. The module is built with the program's own compiler and C++ library, so C++ types cross.
#include <cstddef>
#include <exception>
#include <functional>
#include <string>

#include "platform/local_http_server.hpp"

namespace platform::http_module {

struct Setup {
    std::size_t body_cap = 0;
    HttpReply too_big;  // the library's own refusal of a body over the cap
    HttpReply failed;   // the reply to a call whose answer threw
    std::function<HttpReply(HttpCall)> answer;
    // Told, on the answering thread, of what an answer or the library threw.
    std::function<void(std::exception_ptr)> failure;
};

class Reader {
public:
    virtual ~Reader() = default;
    // The reply's bytes to one whole request held in memory; empty when the library failed before it
    // wrote any.
    virtual std::string answer(std::string request) = 0;
};

}  // namespace platform::http_module

extern "C" platform::http_module::Reader* korvane_http_reader_make(const platform::http_module::Setup* setup);

// The module's file name and its one function's name, as the platform library opens them.
inline constexpr const char* kHttpReadingModule = "korvane-http.so";
inline constexpr const char* kHttpReaderMake = "korvane_http_reader_make";
