#pragma once
// The check every local port a web page could reach makes of a request's head, shared by the
// control API and the QA port: a web page's request carries an Origin, or names a Host of its own.
#include <cstdint>
#include <optional>
#include <string>

#include "app/vexel/assistant/agent_server.hpp"

namespace app {

// Checks 1 and 2 of a control-API call: an Origin header (even empty), then a Host that is not
// "127.0.0.1:<port>" or "localhost:<port>". None when the request may pass.
[[nodiscard]] std::optional<AgentReply> check_loopback_caller(const std::optional<std::string>& host,
                                                              const std::optional<std::string>& origin,
                                                              std::uint16_t port);

}  // namespace app
