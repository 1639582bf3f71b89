#pragma once
// The tool server mode ("korvane --mcp"): outside assistants speak JSON-RPC 2.0 over standard input
// and output, one message a line, and every tool call becomes one HTTP/1.1 request to the running
// editor's control API, found through agent.json. The mode keeps no state between messages.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.hpp"

namespace app {

inline constexpr std::string_view mcp_not_ready =
    "Korvane isn't ready for AI assistants. Open Korvane, open a project, then in the Ask tab choose \u201cAI "
    "assistants\u201d and switch on \u201cLet AI assistants edit\u201d. (It switches itself off every time Korvane "
    "starts.)";

// One control-API reply that reached the editor: its status (0 when unreadable) and body text.
struct LocalApiReply {
    std::uint16_t status = 0;
    std::string body;
};
using LocalApiResult = std::expected<LocalApiReply, std::string>;
using LocalApiBridge =
    std::function<LocalApiResult(std::string_view method, std::string_view path, std::optional<std::string> body)>;

// The reply line of one input line (without "\n"); none when nothing is to be written.
[[nodiscard]] std::optional<std::string> handle_mcp_message(std::string_view line, const LocalApiBridge& bridge);
// {"jsonrpc":"2.0","id":...,"result":...}; none without an id.
[[nodiscard]] std::optional<std::string> mcp_result_reply(const std::optional<core::JsonValue>& id,
                                                          core::JsonValue result);
// {"jsonrpc":"2.0","id":...,"error":{"code":...,"message":...}}; none without an id.
[[nodiscard]] std::optional<std::string> mcp_error_reply(const std::optional<core::JsonValue>& id, int code,
                                                         std::string_view message);
// The four tools with their descriptions and input schemas.
[[nodiscard]] const core::JsonValue& mcp_tool_list();

// One request to the control API whose agent.json lies in `folder`.
[[nodiscard]] LocalApiResult call_local_api_in(const std::filesystem::path& folder, std::string_view method,
                                               std::string_view path, std::optional<std::string> body);
// The same with the editor's own connection-file folder.
[[nodiscard]] LocalApiResult call_local_api(std::string_view method, std::string_view path,
                                            std::optional<std::string> body);
// The status of a raw HTTP reply: its second word as a 16-bit number, 0 when unreadable.
[[nodiscard]] std::uint16_t raw_reply_status(std::string_view text);

// Answers the lines of standard input until it ends or fails, or output fails; always 0.
int run_mcp_server();

// The two ready-made configuration texts (label, text) for registering this mode in an assistant
// app, for the program at `program` (none: "Korvane").
[[nodiscard]] std::vector<std::pair<std::string, std::string>> mcp_client_configs_for(
    const std::optional<std::string>& program);
[[nodiscard]] std::vector<std::pair<std::string, std::string>> mcp_client_configs();

}  // namespace app
