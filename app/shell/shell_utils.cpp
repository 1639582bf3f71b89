/*
 * Computes names, labels, offsets and time ranges from what it is handed, and holds two values for
 * the whole process: the content root, which can be set again under a lock, and the total memory,
 * asked of the system once. The helpers are independent of one another, except that
 * set_content_root and content_root share one locked cell. Two reach outside the process:
 * png_file_names moves the caller's directory iterator on, and read_camera_sounds reads media
 * files.
 */
#include "app/shell/shell_utils.hpp"

#include <sys/sysinfo.h>

#include <mutex>
#include <shared_mutex>

#include <fmt/format.h>

#include "base/unicode.hpp"
#include "core/forms/text_style.hpp"
#include "core/ops/transcript.hpp"
#include "media/podcast.hpp"

namespace app {

namespace fs = std::filesystem;

namespace shell_utils_detail {

// The folder is touched only while the lock is held: shared for reading, exclusive for setting.
struct ContentRoot {
    std::shared_mutex lock;
    std::optional<fs::path> folder;
};

// A static inside the function is built at the first call, once even when several threads arrive
// together, so the cell exists whenever it is asked for.
ContentRoot& content_root_cell() {
    static ContentRoot root;
    return root;
}

}  // namespace shell_utils_detail

// The caller's iterator is the place in the listing: each call goes on from where the last one
// stopped, so the same iterator has to be passed until none comes back.
std::optional<std::string> png_file_names(fs::directory_iterator& listing) {
    std::error_code ec;
    for (; listing != fs::directory_iterator(); listing.increment(ec)) {
        if (ec) return std::nullopt;
        const std::string name = base::to_valid_utf8(listing->path().filename().native());
        std::string lower = name;
        // Only ASCII letters are lowered, which is enough to match ".PNG"; the name returned keeps
        // its own case.
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (lower.ends_with(".png")) {
            // Steps past the entry before returning, or the next call would give the same name
            // again. When the step fails, this name is still returned and the listing is set to
            // its end, so the next call gives none.
            listing.increment(ec);
            if (ec) listing = fs::directory_iterator();
            return name;
        }
    }
    return std::nullopt;
}

std::vector<std::string> numbered_lines(std::span<const std::string> texts) {
    std::vector<std::string> lines;
    lines.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string line = fmt::format("{}. ", i + 1);
        const std::string& t = texts[i];
        // "a\r\nb" and "a\rb" both become "a b"; two breaks in a row stay two blanks.
        for (std::size_t j = 0; j < t.size(); ++j) {
            if (t[j] == '\r' && j + 1 < t.size() && t[j + 1] == '\n') continue;  // one break, one blank
            line += (t[j] == '\n' || t[j] == '\r') ? ' ' : t[j];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

core::JsonValue step_results_json(std::span<const std::pair<bool, std::string>> results) {
    core::JsonArray a;
    a.reserve(results.size());
    for (const auto& [ok, text] : results) {
        core::JsonObject o;
        o.set("ok", core::JsonValue(ok));
        o.set("text", core::JsonValue(text));
        a.emplace_back(std::move(o));
    }
    return core::JsonValue(std::move(a));
}

std::vector<std::pair<float, float>> align_offsets(std::span<const AlignBox> boxes, const AlignBox& r,
                                                   std::uint32_t mode) {
    std::vector<std::pair<float, float>> out;
    out.reserve(boxes.size());
    for (const AlignBox& b : boxes) {
        // For a box from 20 to 60 across and a reference from 0 to 100, mode 0 gives -20, mode 1
        // gives 50 - 40 = 10 and mode 2 gives 100 - 60 = 40. The other axis stays at 0.
        switch (mode) {
        case 0: out.emplace_back(r.left - b.left, 0.0f); break;
        case 1: out.emplace_back((r.left + r.right) / 2 - (b.left + b.right) / 2, 0.0f); break;
        case 2: out.emplace_back(r.right - b.right, 0.0f); break;
        case 3: out.emplace_back(0.0f, r.top - b.top); break;
        case 5: out.emplace_back(0.0f, r.bottom - b.bottom); break;
        default: out.emplace_back(0.0f, (r.top + r.bottom) / 2 - (b.top + b.bottom) / 2); break;
        }
    }
    return out;
}

std::vector<std::pair<double, double>> kept_span_times(std::span<const core::TimelineWord> words,
                                                       std::span<const SpanPhrase> phrases) {
    // Can come out shorter than phrases, so a position here is not the position of its phrase.
    std::vector<std::pair<double, double>> out;
    for (const SpanPhrase& p : phrases) {
        // A phrase that points past the words is the caller's slip; leaving it out beats reading past the end.
        if (p.skip || p.first > p.last || p.last >= words.size()) continue;
        out.push_back(core::word_cut_span(words, p.first, p.last));
    }
    return out;
}

bool keep_post_line(std::string_view line) {
    const std::string s = base::to_lower(std::string(base::trim_white_space(line)));
    std::size_t words = 0;
    bool in_word = false;
    // A word is counted where white space, or the start of the line, turns into something else, so
    // several blanks in a row do not add words.
    for (const char32_t c : base::decode_utf8(s)) {
        const bool white = base::is_white_space(c);
        if (!white && !in_word) ++words;
        in_word = !white;
    }
    // "caption:" is dropped; "title:" and "description:" are kept although they are as short, and
    // so is a line of five words ending in a colon.
    if (s.ends_with(':') && words <= 4 && !s.starts_with("title") && !s.starts_with("description")) return false;
    // The blank before the word matters: "instagram post" is dropped, while "post" alone is kept.
    if (words <= 3 && (s.ends_with(" post") || s.ends_with(" caption"))) return false;
    return true;
}

void set_content_root(fs::path folder) {
    auto& root = shell_utils_detail::content_root_cell();
    std::unique_lock guard(root.lock);
    root.folder = std::move(folder);
}

std::optional<fs::path> content_root() {
    auto& root = shell_utils_detail::content_root_cell();
    std::shared_lock guard(root.lock);
    // Returns a copy made under the lock, so the caller's path stays valid when another thread
    // sets a new folder.
    return root.folder;
}

TotalMemory total_memory_gib() {
    // A failed question is remembered too: known then stays false for the whole run.
    static const TotalMemory memory = [] {
        struct sysinfo info {};
        if (::sysinfo(&info) != 0) return TotalMemory{};
        // totalram counts units of mem_unit bytes. Both are made double before multiplying, so the
        // product cannot wrap: 4194304 units of 4096 bytes give 16.0 GiB.
        const double bytes = static_cast<double>(info.totalram) * static_cast<double>(info.mem_unit);
        return TotalMemory{true, bytes / 1073741824.0};
    }();
    return memory;
}

std::optional<std::string> graphic_clip_label(const core::TextClip& clip) {
    // The clip's own style is laid over the default one, so the tests below see the merged style.
    // Paper is asked first and hides a graphic.
    const core::TextStyle style = core::TextStyle::merge_json(core::TextStyle::default_style(), clip.style);
    if (style.paper) return std::string("Paper");
    if (!style.graphic) return std::nullopt;
    const core::Graphic& g = *style.graphic;
    std::string shape;
    // A count makes it a "Number" whatever shape the graphic has.
    if (g.count) {
        shape = "Number";
    } else {
        switch (g.kind) {
        case core::GKind::Ellipse: shape = "Circle"; break;
        case core::GKind::Triangle: shape = "Triangle"; break;
        case core::GKind::Diamond: shape = "Diamond"; break;
        case core::GKind::Star: shape = "Star"; break;
        case core::GKind::Line: shape = g.head_start || g.head_end ? "Arrow" : "Line"; break;
        // Every kind without a case above ends here, told apart by its rounding alone: 1.0 is a
        // "Pill", 0.5 a "Box".
        default: shape = g.round >= 0.99f ? "Pill" : "Box"; break;
        }
    }
    const std::string text(base::trim_white_space(clip.text));
    if (text.empty()) return shape;
    return shape + " - " + text;
}

std::expected<std::vector<std::vector<float>>, std::string> read_camera_sounds(std::span<const fs::path> sources) {
    std::vector<std::vector<float>> sounds;
    sounds.reserve(sources.size());
    for (const fs::path& source : sources) {
        media::MediaResult<std::vector<float>> levels = media::speaker_levels(source);
        if (!levels) {
            return std::unexpected(
                fmt::format("Couldn't read the sound of {}: {}", source.string(), levels.error().message()));
        }
        sounds.push_back(std::move(*levels));
    }
    return sounds;
}

}  // namespace app
