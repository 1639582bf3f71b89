#include "core/project.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/json_cuts.hpp"
#include "core/project_caps.hpp"

#include "base/heap_warm.hpp"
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

// Counts the records whose read left marks (ReadMark) on this thread, one record after another: made
// just before the first is read, nothing else read between them.
class RecordMarks {
public:
    explicit RecordMarks(ProjectReadNotes* notes) : notes_(notes), before_(read_marks()) {}
    // The record read since the last call (or since this was made) is `record`.
    void count(DocumentRecord record) {
        if (!notes_) return;
        const ReadMarks now = read_marks();
        constexpr std::array<ReadChange, read_mark_kinds> changes{ReadChange::merged, ReadChange::other_form,
                                                                  ReadChange::not_kept};
        for (std::size_t k = 0; k < read_mark_kinds; ++k)
            if (now[k] != before_[k]) ++notes_->at(changes[k], record);
        before_ = now;
    }

private:
    ProjectReadNotes* notes_;
    ReadMarks before_;
};

// Reads an object whose members are stored by key; a repeated key keeps its last value, and counts
// in `notes` as `record` repeated. Each member read is counted as `record` in `marks`.
template <class Map, class ReadOne>
JsonResult<void> read_map(JsonReader& r, Map& out, ReadOne read_one, ProjectReadNotes* notes, DocumentRecord record) {
    if (auto b = r.begin_object(expect_map); !b) return b;
    RecordMarks marks(notes);
    while (true) {
        auto k = r.next_key();
        if (!k) return std::unexpected(std::move(k.error()));
        if (!*k) return {};
        std::string key(**k);
        auto v = read_one();
        if (!v) return std::unexpected(std::move(v.error()));
        marks.count(record);
        if (!out.insert_or_assign(std::move(key), std::move(*v)).second && notes)
            ++notes->at(ReadChange::repeated, record);
    }
}

// A clips map of this much text is read in pieces of about clips_piece_bytes at once: most of a
// large project's text is its clips, and each clip reads on its own.
constexpr std::size_t clips_in_pieces_bytes = 4u << 20;
constexpr std::size_t clips_piece_bytes = 1u << 20;

// The first eight bytes of a key as a number that orders as the bytes do, a shorter key's made up with
// zeros: keys whose heads differ are ordered without comparing their texts.
std::uint64_t key_head(std::string_view key) noexcept {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return head;
}

// The order of two keys by their bytes, as std::string compares them.
int compare_keys(std::uint64_t head_a, const std::string& a, std::uint64_t head_b, const std::string& b) noexcept {
    if (head_a != head_b) return head_a < head_b ? -1 : 1;
    return a.compare(b);
}

// Clips in the order the text gives them.
struct ClipsInOrder {
    std::vector<std::pair<std::string, Clip>> items;
    ProjectReadNotes notes;  // of its clips, sort_by_key's repeats included
    // Into key order, a key given twice keeping the clip given last, as the map would. A document this
    // editor wrote gives its clips in key order already.
    void sort_by_key() {
        const std::size_t given = items.size();
        std::vector<std::uint64_t> heads(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) heads[i] = key_head(items[i].first);
        bool sorted = true;
        for (std::size_t i = 1; sorted && i < items.size(); ++i)
            sorted = compare_keys(heads[i - 1], items[i - 1].first, heads[i], items[i].first) <= 0;
        if (!sorted) {
            // Equal keys stay in the order the text gives them.
            std::vector<std::uint32_t> order(items.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
            std::ranges::sort(order, [&](std::uint32_t a, std::uint32_t b) {
                const int c = compare_keys(heads[a], items[a].first, heads[b], items[b].first);
                return c != 0 ? c < 0 : a < b;
            });
            std::vector<std::pair<std::string, Clip>> in_order;
            in_order.reserve(items.size());
            for (const std::uint32_t i : order) in_order.push_back(std::move(items[i]));
            items = std::move(in_order);
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i + 1 < items.size() && items[i + 1].first == items[i].first) continue;
            if (kept != i) items[kept] = std::move(items[i]);
            ++kept;
        }
        items.resize(kept);
        notes.at(ReadChange::repeated, DocumentRecord::clip) += given - kept;
    }
};

// The clips of pieces each in key order, merged in key order as runs of entries that stand next to
// each other in one piece: a document in key order gives a run a piece. A key in more than one piece
// keeps the clip of the last of them, which the text gives last, and counts in `notes` as repeated.
// The entries stay where the pieces hold them, so a large project's clips are not moved into one
// list of their own on the way to the map.
std::vector<ClipMap::SortedRun> merge_pieces(std::vector<std::optional<ClipsInOrder>>& pieces,
                                             ProjectReadNotes& notes) {
    std::vector<ClipMap::SortedRun> runs;
    // Each piece's next entry, the least key on top, of equal keys the earlier piece's, so the later
    // one comes after it and replaces it.
    struct Head {
        std::uint64_t head;  // of the entry's key
        std::size_t piece, position;
    };
    const auto key = [&](const Head& h) -> const std::string& { return pieces[h.piece]->items[h.position].first; };
    const auto after = [&](const Head& a, const Head& b) {
        const int c = compare_keys(a.head, key(a), b.head, key(b));
        return c != 0 ? c > 0 : a.piece > b.piece;
    };
    const auto head_at = [&](std::size_t piece, std::size_t position) {
        return Head{key_head(pieces[piece]->items[position].first), piece, position};
    };
    std::vector<Head> heap;
    for (std::size_t k = 0; k < pieces.size(); ++k)
        if (!pieces[k]->items.empty()) heap.push_back(head_at(k, 0));
    std::ranges::make_heap(heap, after);
    while (!heap.empty()) {
        std::ranges::pop_heap(heap, after);
        const Head h = heap.back();
        heap.pop_back();
        auto& items = pieces[h.piece]->items;
        // The entries of this piece that come before every other piece's next: the rest of them when
        // its last one does.
        std::size_t end = h.position + 1;
        if (heap.empty() || after(heap.front(), head_at(h.piece, items.size() - 1))) end = items.size();
        else
            while (end < items.size() && after(heap.front(), head_at(h.piece, end))) ++end;
        // Only a run's first key can be the last one taken, given again by a later piece.
        if (!runs.empty() && runs.back().back().first == items[h.position].first) {
            runs.back() = runs.back().first(runs.back().size() - 1);
            if (runs.back().empty()) runs.pop_back();
            ++notes.at(ReadChange::repeated, DocumentRecord::clip);
        }
        runs.emplace_back(items.data() + h.position, end - h.position);
        if (end < items.size()) {
            heap.push_back(head_at(h.piece, end));
            std::ranges::push_heap(heap, after);
        }
    }
    return runs;
}

// The offset of the first byte of the root object's `key` value, when the key is written plainly.
std::optional<std::size_t> find_root_value(std::string_view text, std::string_view key) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i;
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            i = end;
            if (depth != 1 || end != start + key.size() + 1 || text.substr(start + 1, key.size()) != key) continue;
            std::size_t at = end + 1;
            const auto blanks = [&] {
                while (at < text.size() &&
                       (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
                    ++at;
            };
            blanks();
            if (at >= text.size() || text[at] != ':') continue;
            ++at;
            blanks();
            if (at < text.size()) return at;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::nullopt;
}

// The offset of the '{' that starts the root object's "clips" value, when the key is written plainly.
std::optional<std::size_t> find_root_clips(std::string_view text) {
    const auto at = find_root_value(text, "clips");
    if (!at || text[*at] != '{') return std::nullopt;
    return at;
}

// The clips of one piece, read where they stand in the text, as deep as in the document (inside the
// root object and the clips map).
std::optional<ClipsInOrder> read_clips_piece(std::string_view members) {
    // Its clips' records take about as many bytes as their text: made in pages made ready at once,
    // not in a page fault for each page they fill.
    base::warm_heap(members.size());
    JsonReader pr = JsonReader::members_of(members, 2);
    ClipsInOrder got;
    got.items.reserve(members.size() / 256);
    RecordMarks marks(&got.notes);
    while (pr.peek() != JsonToken::end) {
        auto k = pr.next_key();
        // A closing brace here closes the map early: the reading in order tells what is wrong.
        if (!k || !*k) return std::nullopt;
        std::string key(**k);
        auto clip = clip_from_json(pr);
        if (!clip) return std::nullopt;
        marks.count(DocumentRecord::clip);
        got.items.emplace_back(std::move(key), std::move(*clip));
    }
    // A piece with no clip stands for a stray comma the reading in order refuses.
    if (got.items.empty()) return std::nullopt;
    return got;
}

// The reading of the whole text in order on one thread, each clip by `read_clip`.
using ClipReader = std::expected<Clip, JsonError> (*)(JsonReader&);
std::expected<Project, std::string> read_project_in_order(std::string_view text, ProjectReadNotes* notes,
                                                          ClipReader read_clip = clip_from_json);

// A clip's text as this editor and most writers give it: an object whose first member is its tag.
bool starts_clip(std::string_view v) {
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < v.size() && (v[i] == ' ' || v[i] == '\n' || v[i] == '\r' || v[i] == '\t')) ++i;
    };
    const auto take = [&](std::string_view word) {
        if (v.substr(i, word.size()) != word) return false;
        i += word.size();
        return true;
    };
    if (!take("{")) return false;
    blanks();
    if (!take("\"type\"")) return false;
    blanks();
    if (!take(":")) return false;
    blanks();
    if (!take("\"")) return false;
    const std::size_t end = v.find('"', i);
    if (end == std::string_view::npos) return false;
    const std::string_view tag = v.substr(i, end - i);
    for (std::size_t k = 0; k < std::variant_size_v<Clip::Variant>; ++k)
        if (tag == clip_kind_name(static_cast<ClipKind>(k))) return true;
    return false;
}

// The clips map whose '{' is text[at], read in the pieces `cuts` makes at once, beside the rest of the
// document read with an empty clips map. None when anything fails to read.
std::optional<Project> read_cut_clips(std::string_view text, std::size_t at, const JsonMemberCuts& cuts,
                                      ProjectReadNotes* notes) {
    const std::size_t count = cuts.starts.size();
    std::vector<std::optional<ClipsInOrder>> pieces;
    std::optional<std::expected<Project, std::string>> rest;
    ProjectReadNotes rest_notes;
    base::parallel_invoke(
        [&] {
            pieces =
                base::parallel_chunk_results<std::optional<ClipsInOrder>>(count, 1, [&](std::size_t k, std::size_t) {
                    const std::size_t begin = cuts.starts[k];
                    const std::size_t end = k + 1 < count ? cuts.starts[k + 1] - 1 : cuts.close;
                    auto piece = read_clips_piece(text.substr(begin, end - begin));
                    if (piece) piece->sort_by_key();
                    return piece;
                });
        },
        [&] {
            std::string others;
            others.reserve(text.size() - (cuts.close - at));
            others += text.substr(0, at);
            others += "{}";
            others += text.substr(cuts.close + 1);
            rest = read_project_in_order(others, &rest_notes);
        });
    if (!rest || !*rest) return std::nullopt;
    for (const auto& piece : pieces)
        if (!piece) return std::nullopt;
    Project p = std::move(**rest);
    for (const auto& piece : pieces) rest_notes.add(piece->notes);
    p.clips = ClipMap::from_sorted(merge_pieces(pieces, rest_notes));
    if (notes) *notes = rest_notes;
    return p;
}

// A document whose clips are many megabytes: its clips read in pieces at once. The pieces are cut
// first where clips seem to start, which costs no scan of the whole map: each piece read whole shows
// the cut after it was one between clips (the first cut, after the map's '{', is). When one fails,
// the map is scanned for its cuts, and read again only where they differ. None when anything fails to
// read: the reading in order then says what is wrong, and where in the whole text.
std::optional<Project> read_with_clips_in_pieces(std::string_view text, ProjectReadNotes* notes) {
    const auto at = find_root_clips(text);
    if (!at) return std::nullopt;
    const auto guessed = json_member_cuts_guessed(text, *at, clips_piece_bytes, starts_clip);
    if (guessed)
        if (auto p = read_cut_clips(text, *at, *guessed, notes)) return p;
    const auto cuts = json_member_cuts(text, *at, clips_piece_bytes);
    if (!cuts || cuts->starts.size() < 2) return std::nullopt;
    if (guessed && guessed->starts == cuts->starts && guessed->close == cuts->close) return std::nullopt;
    return read_cut_clips(text, *at, *cuts, notes);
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

bool ProjectReadNotes::any() const {
    for (const auto& by_record : records)
        for (const std::size_t n : by_record)
            if (n > 0) return true;
    return false;
}

void ProjectReadNotes::add(const ProjectReadNotes& other) {
    for (std::size_t c = 0; c < read_change_kinds; ++c)
        for (std::size_t r = 0; r < document_record_kinds; ++r) records[c][r] += other.records[c][r];
}

std::expected<Project, std::string> project_from_json(std::string_view text, ProjectReadNotes* notes) {
    ProjectReadNotes noted;
    std::expected<Project, std::string> read = std::unexpected(std::string());
    if (text.size() >= project_detail::clips_in_pieces_bytes)
        if (auto p = project_detail::read_with_clips_in_pieces(text, &noted)) read = std::move(*p);
    if (!read) {
        noted = {};
        read = project_detail::read_project_in_order(text, &noted);
    }
    if (notes && read) *notes = noted;
    return read;
}

std::optional<std::string> project_id_in_text(std::string_view text) {
    const auto at = project_detail::find_root_value(text, "id");
    if (!at || text[*at] != '"') return std::nullopt;
    JsonReader r(text.substr(*at), 1);
    auto id = r.read_string();
    if (!id) return std::nullopt;
    return std::move(*id);
}

std::expected<Project, std::string> project_from_json_in_order(std::string_view text) {
    return project_detail::read_project_in_order(text, nullptr, clip_from_json_general);
}

std::expected<Project, std::string> project_detail::read_project_in_order(std::string_view text,
                                                                          ProjectReadNotes* notes,
                                                                          ClipReader read_clip) {
    using project_detail::assign;
    using project_detail::read_map;
    JsonReader r(text);
    Project p;
    p.settings = Settings{};
    BufferedEntries extra;
    using project_detail::RecordMarks;
    auto read =
        json_read_fields(r, "struct Project", project_detail::names, &extra, [&](std::size_t i) -> JsonResult<void> {
            switch (i) {
            case 0: return assign(p.schema_version, r.read_u32());
            case 1: return assign(p.id, r.read_string());
            case 2: return assign(p.name, r.read_string());
            case 3: return assign(p.created_at, r.read_string());
            case 4: return assign(p.updated_at, r.read_string());
            case 5: {
                RecordMarks marks(notes);
                auto read_settings = assign(p.settings, settings_from_json(r));
                marks.count(DocumentRecord::settings);
                return read_settings;
            }
            case 6:
                return read_map(
                    r, p.assets, [&] { return asset_from_json(r); }, notes, DocumentRecord::asset);
            case 7:
            case 9: {
                if (auto b = r.begin_array(json_expect_list); !b) return b;
                RecordMarks marks(notes);
                while (true) {
                    auto more = r.next_element();
                    if (!more) return std::unexpected(std::move(more.error()));
                    if (!*more) return {};
                    if (i == 7) {
                        auto t = track_from_json(r);
                        if (!t) return std::unexpected(std::move(t.error()));
                        p.tracks.push_back(std::move(*t));
                        marks.count(DocumentRecord::track);
                    } else {
                        auto m = marker_from_json(r);
                        if (!m) return std::unexpected(std::move(m.error()));
                        p.markers.push_back(std::move(*m));
                        marks.count(DocumentRecord::marker);
                    }
                }
            }
            case 8:
                return read_map(
                    r, p.clips, [&] { return read_clip(r); }, notes, DocumentRecord::clip);
            case 10:
                return read_map(
                    r, p.transcripts, [&] { return r.read_value(); }, notes, DocumentRecord::transcript);
            default: {
                // A non-finite cover time was written as null; it reads as the default 0.
                RecordMarks marks(notes);
                auto read_cover = assign(p.cover_time, r.read_double_or_null(0.0));
                marks.count(DocumentRecord::project);
                return read_cover;
            }
            }
        });
    if (!read) return std::unexpected(std::move(read.error()));
    if (auto c = json_check_required(*read, project_detail::names, project_detail::required); !c)
        return std::unexpected(std::move(c.error()));
    RecordMarks marks(notes);
    auto ex = collect_extra_fields(std::move(extra));
    if (!ex) return std::unexpected(std::move(ex.error()));
    marks.count(DocumentRecord::project);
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
