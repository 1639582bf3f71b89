#pragma once
// A bare HTTP client over a real socket on 127.0.0.1, for tests that must control every header byte.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace app_test {

struct RawReply {
    int status = 0;  // 0: no reply
    std::string body;
};

// Sends `request` whole, reads until the server closes, and splits status and body.
inline RawReply raw_http(std::uint16_t port, std::string_view request) {
    RawReply out;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return out;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{10, 0};
    (void)::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return out;
    }
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string text;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // One reply per connection: stop once the declared body is complete.
        const auto blank = text.find("\r\n\r\n");
        if (blank == std::string::npos) continue;
        const auto cl = text.find("Content-Length: ");
        if (cl != std::string::npos && cl < blank) {
            const std::size_t len = std::stoul(text.substr(cl + 16));
            if (text.size() >= blank + 4 + len) break;
        }
    }
    ::close(fd);
    if (text.size() > 12 && text.starts_with("HTTP/1.1 ")) out.status = std::stoi(text.substr(9, 3));
    if (const auto blank = text.find("\r\n\r\n"); blank != std::string::npos) out.body = text.substr(blank + 4);
    return out;
}

// A request with the usual headers; `extra` lines end in "\r\n".
inline std::string request_text(std::string_view method, std::string_view path, std::uint16_t port,
                                std::string_view key, std::string_view body = {}, std::string_view extra = {}) {
    std::string r = std::string(method) + " " + std::string(path) +
                    " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nAuthorization: Bearer " +
                    std::string(key) + "\r\n" + std::string(extra) + "Content-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n";
    r += body;
    return r;
}

// Whether 127.0.0.1 refuses a connection on the port.
inline bool port_refuses(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool refused = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0;
    ::close(fd);
    return refused;
}

}  // namespace app_test
