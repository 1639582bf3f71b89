/*
 * Turns text from the environment and from the window layout file into checked values. The
 * environment is reached through a lookup function: one read_start_options does the parsing with
 * the lookup it is given, the other only hands it env_text. The timeline height is read apart from
 * the options, and nothing is kept between calls.
 */
#include "app/shell/start_options.hpp"

#include <cmath>

#include "app/shell/data_dir.hpp"
#include "app/shell/file_guard.hpp"
#include "base/unicode.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/json.hpp"

namespace app {

namespace fs = std::filesystem;

std::vector<fs::path> split_path_list(std::string_view text) {
    std::vector<fs::path> paths;
    std::size_t start = 0;
    // "a.mp4,,b.mp4" gives two paths. After a trailing comma start equals the size: the last piece
    // is empty, is dropped, and the loop ends.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        if (end > start) paths.emplace_back(std::string(text.substr(start, end - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return paths;
}

StartOptions read_start_options(const EnvLookup& env) {
    auto option = [&](const char* name) {
        std::string v = env(name).value_or("");
        if (!base::is_valid_utf8(v)) v.clear();
        return v;
    };
    StartOptions o;
    o.aspect = core::FrameFormat::parse(option("VEXEL_ASPECT"));
    o.short_paths = split_path_list(option("VEXEL_SHORT"));
    o.open_paths = split_path_list(option("VEXEL_OPEN"));
    // Looks at the split list, not the text: a value of "," holds no path, so panel and tool stay
    // empty.
    if (!o.open_paths.empty()) {
        o.panel = option("VEXEL_PANEL");
        o.tool = option("VEXEL_TOOL");
    }
    o.editor_screen = option("VEXEL_SCREEN") == "editor";
    o.advanced_mode = option("VEXEL_MODE") == "advanced";
    // One value is compared with six words, so at most one of these flags is set.
    const std::string menu = option("VEXEL_MENU");
    o.format_menu = menu == "format";
    o.export_panel = menu == "export";
    o.templates_page = menu == "templates";
    o.brand_page = menu == "brand";
    o.help_overlay = menu == "shortcuts";
    o.add_title = menu == "title";
    o.all_advanced_open = !option("VEXEL_ADV_ALL_OPEN").empty();
    return o;
}

StartOptions read_start_options() {
    return read_start_options([](const char* name) { return env_text(name); });
}

std::optional<float> read_timeline_height(const fs::path& ui_json) {
    auto bytes = read_settings_text(ui_json);
    if (!bytes) return std::nullopt;
    auto doc = core::json_from_str(*bytes);
    if (!doc || !doc->is_object()) return std::nullopt;
    const core::JsonValue* h = doc->as_object().find("timelineHeight");
    if (!h || !h->is_number()) return std::nullopt;
    // A height no drag can give (damaged or hand-edited) is ignored rather than drawn held to a limit.
    const double height = h->as_double();
    // Both limits are accepted: 140 passes, 139.5 gives none. The finite test is needed because a
    // NaN would pass both comparisons.
    if (!std::isfinite(height) || height < kLeastTimelineHeight || height > kMostTimelineHeight) return std::nullopt;
    return static_cast<float>(height);
}

}  // namespace app
