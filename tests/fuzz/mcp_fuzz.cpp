// Feeds any bytes to the tool server's message reader as standard input would give them: in pieces
// (the first byte sets their size) to the line reader, with a small cap so that lines over it come
// often, and every line to the message handler with a bridge that answers at once. None may
// crash; an id read from a line too long is a text, a number or null, and one read from a line that
// is a JSON object is a member of it.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/vexel/assistant/mcp_lines.hpp"
#include "app/vexel/assistant/mcp_server.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 128;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const app::LocalApiBridge bridge = [](std::string_view, std::string_view, std::optional<std::string> body) {
        return app::LocalApiResult(app::LocalApiReply{200, body.value_or("{}")});
    };
    app::McpLineReader reader(512);
    auto drain = [&] {
        while (auto item = reader.next()) {
            if (item->kind == app::McpLineReader::Item::Kind::too_long) {
                if (item->id && !item->id->is_string() && !item->id->is_number() && !item->id->is_null()) std::abort();
                continue;
            }
            if (item->line.size() > 512) std::abort();
            (void)app::handle_mcp_message(item->line, bridge);
        }
    };
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.feed(bytes.substr(at, piece));
        drain();
    }
    reader.end();
    drain();

    // The id scanner on the whole input as one line.
    app::McpIdScanner scanner;
    scanner.feed(bytes);
    if (scanner.id()) {
        auto doc = core::json_from_str(bytes);
        if (doc && doc->is_object() && !doc->as_object().contains("id")) std::abort();
    }
    return 0;
}
