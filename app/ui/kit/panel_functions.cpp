/*
 * Three independent helpers without shared state: a chip picked from a fixed table by mode, a
 * folder scan that passes over what it cannot use, and a cut of a path to its leading parts. A
 * mode out of range gives an empty element and an unreadable folder an empty list.
 */
#include "app/ui/kit/panel_functions.hpp"

#include <algorithm>
#include <memory>
#include <system_error>

#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "base/unicode.hpp"
#include "media/preview/copy_map.hpp"

namespace app::kit {

gui::AnyElement gfx_align_button(int mode, std::function<void(int, gui::Window&, gui::App&)> align) {
    struct Row {
        std::string_view name, label, tip;
    };
    // The index is the mode, so the order of the rows matters to callers: mode 4 gives the id
    // "gfx-align-middle".
    static constexpr Row rows[] = {
        {"left", "Left", "Line up the left edges"},
        {"centre", "Centre", "Line up the centres, left to right"},
        {"right", "Right", "Line up the right edges"},
        {"top", "Top", "Line up the top edges"},
        {"middle", "Middle", "Line up the centres, top to bottom"},
        {"bottom", "Bottom", "Line up the bottom edges"},
    };
    if (mode < 0 || mode > 5) return {};
    const Row& row = rows[mode];
    return with_tip(chip("gfx-align-" + std::string(row.name), std::string(row.label), false)
                        .on_click([align = std::move(align), mode](const gui::ClickEvent&, gui::Window& w,
                                                                   gui::App& a) { align(mode, w, a); }),
                    tip_text(row.tip));
}

std::vector<PreviewCopyFile> preview_copy_files(const std::filesystem::path& folder) {
    std::vector<PreviewCopyFile> out;
    // With an error_code a missing folder does not throw; an error midway ends the scan and keeps
    // the entries found so far.
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        const std::string name = p.filename().string();
        if (!media::is_preview_copy_file(p) || name.ends_with(".part.mp4")) continue;
        // Two codes, because a later call that succeeds clears the code it is given and would hide
        // the earlier failure.
        std::error_code size_ec, time_ec;
        const uint64_t size = it->file_size(size_ec);
        const auto modified = it->last_write_time(time_ec);
        if (size_ec || time_ec) continue;
        out.push_back({size, modified, p});
    }
    return out;
}

std::vector<std::string> path_component_texts(const std::filesystem::path& path, size_t n) {
    std::vector<std::string> out;
    for (const std::filesystem::path& part : path) {
        // Counts the texts kept, so a skipped empty part uses up none of `n`: "/a/b" with n = 2
        // gives "/" and "a".
        if (out.size() >= n) break;
        if (part.empty()) continue;  // the empty name after a trailing separator
        out.push_back(base::to_valid_utf8(part.native()));
    }
    return out;
}

}  // namespace app::kit
