#include "core/project.hpp"

#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/project_caps.hpp"

#include "base/pool.hpp"

namespace core {

namespace project_detail {

constexpr std::array<std::string_view, 12> names = {"schemaVersion", "id",       "name",        "createdAt",
                                                    "updatedAt",     "settings", "assets",      "tracks",
                                                    "clips",         "markers",  "transcripts", "coverTime"};
// The first nine keys are required, reported in this order.
constexpr std::uint64_t required = 0b000111111111;
constexpr std::string_view expect_map = "a map";

void write(JsonWriter& w, const Project& p) {
    w.begin_object();
    w.member_uint("schemaVersion", p.schema_version);
    w.member_string("id", p.id);
    w.member_string("name", p.name);
    w.member_string("createdAt", p.created_at);
    w.member_string("updatedAt", p.updated_at);
    w.key("settings");
    settings_to_json(w, p.settings);
    w.key("assets");
    w.begin_object();
    for (const auto& [k, a] : p.assets) {
        w.key(k);
        asset_to_json(w, a);
    }
    w.end_object();
    w.key("tracks");
    w.begin_array();
    for (const auto& t : p.tracks) track_to_json(w, t);
    w.end_array();
    w.key("clips");
    w.begin_object();
    for (const auto& [k, c] : p.clips) {
        w.key(k);
        clip_to_json(w, c);
    }
    w.end_object();
    w.key("markers");
    w.begin_array();
    for (const auto& m : p.markers) marker_to_json(w, m);
    w.end_array();
    w.key("transcripts");
    w.begin_object();
    for (const auto& [k, v] : p.transcripts) w.member_value(k, v);
    w.end_object();
    w.member_double("coverTime", p.cover_time);
    w.open_keys(p.extra);
    w.end_object();
}

// Reads an object whose members are stored by key; a repeated key keeps its last value.
template <class Map, class ReadOne>
JsonResult<void> read_map(JsonReader& r, Map& out, ReadOne read_one) {
    if (auto b = r.begin_object(expect_map); !b) return b;
    while (true) {
        auto k = r.next_key();
        if (!k) return std::unexpected(std::move(k.error()));
        if (!*k) return {};
        std::string key(**k);
        auto v = read_one();
        if (!v) return std::unexpected(std::move(v.error()));
        out.insert_or_assign(std::move(key), std::move(*v));
    }
}

// A clips map of this much text is read in pieces of about clips_piece_bytes at once: most of a
// large project's text is its clips, and each clip reads on its own.
constexpr std::size_t clips_in_pieces_bytes = 4u << 20;
constexpr std::size_t clips_piece_bytes = 1u << 20;

// Where the members of the object at text[at] are cut into pieces (just after a comma between two of
// its members), and its closing brace. None when no closing brace ends it; what else is wrong with
// it is found by reading the pieces.
struct ClipsCuts {
    std::vector<std::size_t> starts;
    std::size_t close = 0;
};
std::optional<ClipsCuts> cut_clips_text(std::string_view text, std::size_t at) {
    ClipsCuts cuts;
    cuts.starts.push_back(at + 1);
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) {
                cuts.close = i;
                return cuts;
            }
        } else if (c == ',' && depth == 1 && i + 1 - cuts.starts.back() >= clips_piece_bytes) {
            cuts.starts.push_back(i + 1);
        }
    }
    return std::nullopt;
}

// Clips in the order the text gives them, for read_map.
struct ClipsInOrder {
    std::vector<std::pair<std::string, Clip>> items;
    void insert_or_assign(std::string key, Clip clip) { items.emplace_back(std::move(key), std::move(clip)); }
};

// Reads a large clips object in pieces at once, each piece inside "[{" "}]" so its clips stand as
// deep as they do in the document. False (the reader unmoved) when any piece fails: the reading in
// order then says what is wrong and where.
bool read_clips_in_pieces(JsonReader& r, ClipMap& out) {
    const std::string_view text = r.text();
    const auto cuts = cut_clips_text(text, r.offset());
    if (!cuts || cuts->starts.size() < 2) return false;
    const std::size_t count = cuts->starts.size();
    std::vector<std::optional<ClipsInOrder>> pieces =
        base::parallel_chunk_results<std::optional<ClipsInOrder>>(count, 1, [&](std::size_t k, std::size_t) {
            const std::size_t begin = cuts->starts[k];
            const std::size_t end = k + 1 < count ? cuts->starts[k + 1] - 1 : cuts->close;
            std::string piece;
            piece.reserve(end - begin + 4);
            piece += "[{";
            piece += text.substr(begin, end - begin);
            piece += "}]";
            JsonReader pr(piece);
            ClipsInOrder got;
            const auto element = [&pr](bool expected) {
                const auto more = pr.next_element();
                return more && *more == expected;
            };
            if (!pr.begin_array(expect_map) || !element(true)) return std::optional<ClipsInOrder>();
            if (!read_map(pr, got, [&] { return clip_from_json(pr); })) return std::optional<ClipsInOrder>();
            // A piece with no clip stands for a stray comma the reading in order refuses.
            if (got.items.empty() || !element(false) || !pr.finish()) return std::optional<ClipsInOrder>();
            return std::optional<ClipsInOrder>(std::move(got));
        });
    for (const auto& piece : pieces)
        if (!piece) return false;
    for (auto& piece : pieces)
        for (auto& [key, clip] : piece->items) out.insert_or_assign(std::move(key), std::move(clip));
    r.resume_after(cuts->close + 1);
    return true;
}

JsonResult<void> read_clips(JsonReader& r, ClipMap& out) {
    if (r.peek() == JsonToken::object && r.text().size() - r.offset() >= clips_in_pieces_bytes &&
        read_clips_in_pieces(r, out))
        return {};
    return read_map(r, out, [&] { return clip_from_json(r); });
}

template <class T, class R>
JsonResult<void> assign(T& field, R&& result) {
    if (!result) return std::unexpected(std::move(result.error()));
    field = std::move(*result);
    return {};
}

}  // namespace project_detail

const Track* Project::track_by_id(std::string_view track_id) const noexcept {
    for (const auto& t : tracks)
        if (t.id == track_id) return &t;
    return nullptr;
}

Track* Project::track_by_id(std::string_view track_id) noexcept {
    for (auto& t : tracks)
        if (t.id == track_id) return &t;
    return nullptr;
}

void end_edits(Project& project) noexcept {
    project.clips.end_edits();
    for (auto& [id, record] : project.transcripts) record.end_edits();
}

Project new_project(std::string name) {
    Project p;
    const std::string now = now_iso8601();
    p.id = new_id();
    p.name = std::move(name);
    p.created_at = now;
    p.updated_at = now;
    p.settings.aspect = FrameFormat::Portrait;
    p.settings.fps = 30;
    p.settings.background = "#000000";
    p.settings.magnetic = true;
    p.tracks.push_back(Track::create(TrackKind::Text, "Text"));
    p.tracks.push_back(Track::create(TrackKind::Video, "Video 1"));
    p.tracks.push_back(Track::create(TrackKind::Audio, "Audio 1"));
    return p;
}

std::string project_to_json(const Project& project) {
    JsonWriter w(JsonStyle::pretty);
    w.reserve(4096 + project.clips.size() * 900);
    project_detail::write(w, project);
    return w.take();
}

std::string project_to_compact_json(const Project& project) {
    JsonWriter w(JsonStyle::compact);
    w.reserve(2048 + project.clips.size() * 500);
    project_detail::write(w, project);
    return w.take();
}

ProjectCaps project_caps() {
    ProjectCaps caps;
    if (const char* v = std::getenv("VEXEL_PROJECT_MAX_BYTES"); v != nullptr && *v != '\0') {
        const std::string_view text(v);
        std::uint64_t bytes = 0;
        const auto [end, bad] = std::from_chars(text.data(), text.data() + text.size(), bytes);
        if (bad == std::errc() && end == text.data() + text.size() && bytes > 0 && bytes <= caps.content) {
            caps.content = bytes;
            caps.file = 2 * bytes;
        }
    }
    return caps;
}

std::uint64_t json_content_bytes(std::string_view text) noexcept {
    std::uint64_t blanks = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++blanks;
        }
    }
    return text.size() - blanks;
}

ProjectFit project_text_fit(std::string_view text, const ProjectCaps& caps) noexcept {
    if (text.size() > caps.file) return ProjectFit::FileTooLarge;
    if (text.size() > caps.content && json_content_bytes(text) > caps.content) return ProjectFit::ContentTooLarge;
    return ProjectFit::Fits;
}

std::expected<Project, std::string> project_from_json(std::string_view text) {
    using project_detail::assign;
    using project_detail::read_map;
    JsonReader r(text);
    Project p;
    p.settings = Settings{};
    BufferedEntries extra;
    auto read =
        json_read_fields(r, "struct Project", project_detail::names, &extra, [&](std::size_t i) -> JsonResult<void> {
            switch (i) {
            case 0: return assign(p.schema_version, r.read_u32());
            case 1: return assign(p.id, r.read_string());
            case 2: return assign(p.name, r.read_string());
            case 3: return assign(p.created_at, r.read_string());
            case 4: return assign(p.updated_at, r.read_string());
            case 5: return assign(p.settings, settings_from_json(r));
            case 6: return read_map(r, p.assets, [&] { return asset_from_json(r); });
            case 7: {
                if (auto b = r.begin_array(json_expect_list); !b) return b;
                while (true) {
                    auto more = r.next_element();
                    if (!more) return std::unexpected(std::move(more.error()));
                    if (!*more) return {};
                    auto t = track_from_json(r);
                    if (!t) return std::unexpected(std::move(t.error()));
                    p.tracks.push_back(std::move(*t));
                }
            }
            case 8: return project_detail::read_clips(r, p.clips);
            case 9: return assign(p.markers, markers_from_json(r));
            case 10: return read_map(r, p.transcripts, [&] { return r.read_value(); });
            default:
                // A non-finite cover time was written as null; it reads as the default 0.
                return assign(p.cover_time, r.read_double_or_null(0.0));
            }
        });
    if (!read) return std::unexpected(std::move(read.error()));
    if (auto c = json_check_required(*read, project_detail::names, project_detail::required); !c)
        return std::unexpected(std::move(c.error()));
    auto ex = collect_extra_fields(std::move(extra));
    if (!ex) return std::unexpected(std::move(ex.error()));
    p.extra = std::move(*ex);
    if (auto f = r.finish(); !f) return std::unexpected(std::move(f.error()));
    // The version is looked at last, so a faulty document reports its fault first.
    if (p.schema_version != 1)
        return std::unexpected("Unsupported project version " + std::to_string(p.schema_version));
    // Nothing read is held: the clips are cut into their chunks.
    p.clips.end_edits();
    return p;
}

}  // namespace core
