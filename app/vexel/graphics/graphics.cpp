/*
 * Turns a catalogue name or a diagram layout into text clips that carry a graphic, and makes small
 * pictures of both. A name goes through graphic_sample_values, which resolves a table row against
 * the frame size and the project's counts into a GraphicPiece; a layout gives a list of such
 * pieces. place_graphic_piece then writes a piece into the project as a clip and settles its
 * track. Both adding commands do this inside the edit passed to edit_beside_with and set the
 * selection in the callback after it. Shape thumbnails reuse the same sample values, rescaled to a
 * small canvas.
 */
#include "app/vexel/graphics/graphics.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/graphics/graphics_state.hpp"
#include "app/vexel/library/drawer_state.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/text/text_state.hpp"
#include "core/graphics/search_and_times.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "core/forms/lookup.hpp"
#include "media/graphics/diagram_pieces.hpp"
#include "media/graphics/diagram_render.hpp"
#include "media/text/font_book.hpp"
#include "media/text/raster.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace graphics_detail {

// Indexed by the project's graphic count plus the row's offset, modulo 6, so a change in length
// must also change that 6.
constexpr std::array<const char*, 6> palette{"#3b9cff", "#2ecc8f", "#ff9f43", "#ffd23f", "#ff4d5e", "#14b8a6"};
constexpr double graphic_seconds = 3.0;
// Bounds the search for a free place: after 30 shifts the piece is placed where it stands, even if
// that spot is taken.
constexpr std::uint32_t max_attempts = 30;

// One row of the starting values: sizes in units of the frame's shorter side.
struct SampleRow {
    // The lookup key, compared exactly; graphic_sample_values also tests these names for its
    // special cases, so renaming a row here drops its arrow heads, rounding or number text.
    std::string_view name;
    core::GKind kind;
    // Width of a shape or horizontal run of a line; a line leaves b at 0 because it starts out
    // level.
    float a;
    float b;
    int fill_palette;  // palette offset; -1 a fixed fill below, -2 no fill
    const char* fill;
    const char* stroke;
    float text_k;  // 0: the default text size
    core::Anim anim_in;
};

using core::Anim;
using core::GKind;
// Rows with fill -2 and no stroke are the counting numbers: their words and colour come from the
// counted table in graphic_sample_values instead.
constexpr std::array<SampleRow, 20> rows{{
    {"box", GKind::Rect, 0.42f, 0.25f, 0, nullptr, nullptr, 0.07f, Anim::Pop},
    {"rbox", GKind::Rect, 0.42f, 0.25f, 1, nullptr, nullptr, 0.07f, Anim::Pop},
    {"circle", GKind::Ellipse, 0.31f, 0.31f, 1, nullptr, nullptr, 0.07f, Anim::Pop},
    {"pill", GKind::Rect, 0.47f, 0.15f, 2, nullptr, nullptr, 0.055f, Anim::Pop},
    {"triangle", GKind::Triangle, 0.33f, 0.29f, 3, nullptr, nullptr, 0.06f, Anim::Pop},
    {"diamond", GKind::Diamond, 0.33f, 0.33f, 4, nullptr, nullptr, 0.06f, Anim::Pop},
    {"star", GKind::Star, 0.32f, 0.31f, 5, nullptr, nullptr, 0.06f, Anim::Pop},
    {"badge", GKind::Ellipse, 0.145f, 0.145f, -1, "#3b9cff", nullptr, 0.075f, Anim::Pop},
    {"hbox", GKind::Rect, 0.56f, 0.145f, -1, "#ffd23f", nullptr, 0.05f, Anim::SlideLeft},
    {"hcircle", GKind::Ellipse, 0.36f, 0.36f, -2, nullptr, "#ffd23f", 0.0f, Anim::Draw},
    {"line", GKind::Line, 0.39f, 0.0f, -2, nullptr, "#ffffff", 0.0f, Anim::Draw},
    {"arrow", GKind::Line, 0.39f, 0.0f, -2, nullptr, "#ffffff", 0.0f, Anim::Draw},
    {"double", GKind::Line, 0.39f, 0.0f, -2, nullptr, "#ffffff", 0.0f, Anim::Draw},
    {"curve", GKind::Line, 0.39f, 0.0f, -2, nullptr, "#ffffff", 0.0f, Anim::Draw},
    {"dashed", GKind::Line, 0.39f, 0.0f, -2, nullptr, "#ffffff", 0.0f, Anim::Draw},
    {"underline", GKind::Line, 0.44f, 0.0f, -2, nullptr, "#ffd23f", 0.0f, Anim::Draw},
    {"number", GKind::Rect, 0.58f, 0.2f, -2, nullptr, nullptr, 0.15f, Anim::Fade},
    {"money", GKind::Rect, 0.58f, 0.2f, -2, nullptr, nullptr, 0.15f, Anim::Fade},
    {"percent", GKind::Rect, 0.58f, 0.2f, -2, nullptr, nullptr, 0.15f, Anim::Fade},
    {"growth", GKind::Rect, 0.58f, 0.2f, -2, nullptr, nullptr, 0.15f, Anim::Fade},
}};

std::optional<core::Graphic> graphic_of_clip(const core::TextClip& clip) {
    // The clip's stored style is laid over the defaults first, so the graphic is read from the
    // resolved style and not from the raw JSON.
    return core::TextStyle::merge_json(core::TextStyle::default_style(), clip.style).graphic;
}

// One to three ASCII digits: "7" and "120" pass, while "", "1,250" and "-3" do not. This is how a
// number badge is told from an ellipse with words.
bool is_small_number(std::string_view text) {
    return !text.empty() && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Touching ends do not count, with a microsecond of slack for rounding: a clip from 0 to 3 s does
// not overlap a span from 3 to 6 s, because 3 is not greater than 3.000001.
bool overlaps(const core::Clip& c, double start, double end) {
    return c.start() < end - 1e-6 && c.start() + c.common().duration > start + 1e-6;
}

}  // namespace graphics_detail

std::string text_color_for_fill(std::string_view fill) {
    const media::Rgb c = media::parse_hex_color(fill);
    // Weighted brightness from 0 to 255, with green counting most. "#ffd23f" gives about 207 and
    // gets dark words; "#3b9cff" gives about 138 and gets white ones. "#2ecc8f" gives about 149.8,
    // just under the limit, so a small change to the weights or to 150 flips it.
    const float lum =
        0.299f * static_cast<float>(c.r) + 0.587f * static_cast<float>(c.g) + 0.114f * static_cast<float>(c.b);
    return lum > 150.0f ? "#15171b" : "#ffffff";
}

std::optional<core::Graphic> graphic_of_clip(const core::Clip& clip) {
    const auto* text = clip.get_if<core::TextClip>();
    return text != nullptr ? graphics_detail::graphic_of_clip(*text) : std::nullopt;
}

// Resolves the style of each text clip anew, so the cost grows with the project. The result feeds
// the palette turn and the next badge number.
GraphicCounts count_graphics(const core::Project& project) {
    GraphicCounts n;
    for (const auto& [id, clip] : project.clips) {
        const auto* text = clip.get_if<core::TextClip>();
        if (text == nullptr) continue;
        const auto g = graphics_detail::graphic_of_clip(*text);
        // Lines are left out, so adding an arrow does not move the next shape on to another
        // palette colour.
        if (!g || g->kind == core::GKind::Line) continue;
        ++n.graphics;
        // A badge has no mark of its own: any filled ellipse whose words are a small number
        // counts, including a plain circle in which someone typed "5".
        if (g->kind == core::GKind::Ellipse && g->fill && graphics_detail::is_small_number(text->text)) ++n.numbers;
    }
    return n;
}

void set_sample_shape(float a, float b, float c, float d, core::Graphic& graphic, core::GKind kind, float fw, float fh,
                      std::string_view colour) {
    graphic.kind = kind;
    // Scaling by the shorter side keeps proportions the same in each frame format. A box of 0.42 x
    // 0.25 in a 1920 x 1080 frame gets w = 1080 x 0.42 / 1920 = 0.23625 and h = 0.25, which is
    // 453.6 x 270 pixels.
    graphic.w = a * fw / b;
    graphic.h = c * fh / d;
    // The fill is set even when the colour is empty, so a caller that wants no fill must reset it
    // afterwards.
    graphic.fill = std::string(colour);
}

// Depends on its arguments alone, so the same name, format and counts give the same piece;
// add_graphic relies on this when it calls again with just the attempt raised.
std::optional<GraphicPiece> graphic_sample_values(std::string_view name, core::FrameFormat format,
                                                  const GraphicCounts& counts) {
    using namespace graphics_detail;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const SampleRow& r) { return r.name == name; });
    if (row == rows.end()) return std::nullopt;
    const auto [fw, fh] = format.frame_size();
    // A side of 0 is raised to 1 because W and H are divisors below.
    const float W = static_cast<float>(std::max<std::uint32_t>(fw, 1));
    const float H = static_cast<float>(std::max<std::uint32_t>(fh, 1));
    const float S = std::min(W, H);

    GraphicPiece piece;
    core::TextStyle& style = piece.style;
    style.font = "inter-black";
    style.outline = false;
    style.shadow = false;
    style.anim_in = row->anim_in;
    style.anim_out = core::Anim::Fade;

    core::Graphic g;
    g.kind = row->kind;
    // Starting values for the fields a row does not set: shapes replace w and h but keep this dx,
    // lines replace dx and thick but keep this size.
    g.w = 0.3f;
    g.h = 0.12f;
    g.dx = 0.25f;
    g.dy = 0.0f;
    g.bend = 0.0f;
    g.thick = 0.011f;
    g.round = 0.0f;
    g.fill.reset();
    g.stroke.reset();
    if (row->kind == core::GKind::Line) {
        // The run is a share of the shorter side, while dx is a share of the width: 0.39 in a 1920
        // x 1080 frame becomes 0.39 x 1080 / 1920, about 0.219.
        g.dx = row->a * S / W;
        g.dy = 0.0f;
        g.thick = 0.014f;
    }
    std::optional<std::string> fill;
    // With 5 graphics in the project, "rbox" (offset 1) takes (5 + 1) % 6 = 0, the first colour
    // again. A row with -1 falls through to its fixed fill, and one with -2 has a null fill and
    // stays empty.
    if (row->fill_palette >= 0) fill = palette[(counts.graphics + static_cast<std::uint32_t>(row->fill_palette)) % 6];
    else if (row->fill != nullptr) fill = row->fill;
    if (row->kind != core::GKind::Line) {
        set_sample_shape(S, W, S, H, g, row->kind, row->a, row->b, fill.value_or(""));
        if (!fill) g.fill.reset();  // an outline-only shape
    } else {
        g.fill = fill;
    }
    if (row->stroke != nullptr) g.stroke = row->stroke;

    if (name == "rbox" || name == "hbox") g.round = 0.4f;
    if (name == "pill") g.round = 1.0f;
    // This is the opacity of the clip, not of the fill, so the words typed into the highlight box
    // fade with it.
    if (name == "hbox") piece.opacity = 0.4;
    if (name == "hcircle") g.thick = 0.014f;
    if (name == "arrow" || name == "double" || name == "curve" || name == "dashed") g.head_end = true;
    if (name == "double") g.head_start = true;
    if (name == "curve") g.bend = -0.4f;
    if (name == "dashed") g.dashed = true;
    if (name == "underline") g.thick = 0.02f;
    // The number follows from how many badges exist, not from the highest one: with two in the
    // project the next says "3".
    if (name == "badge") piece.text = std::to_string(counts.numbers + 1);

    static constexpr std::array<std::pair<std::string_view, std::pair<const char*, const char*>>, 4> counted{{
        {"number", {"1,250", "#ffffff"}},
        {"money", {"$4,800", "#2ecc8f"}},
        {"percent", {"85%", "#ffd23f"}},
        {"growth", {"+300%", "#ff4d5e"}},
    }};
    const auto count_row = std::find_if(counted.begin(), counted.end(), [&](const auto& c) { return c.first == name; });
    // Text size is measured against the smaller of the height and 1.6 times the width. For 0.07 a
    // 1920 x 1080 frame gives 0.07 x 1080 / 1080 = 0.07, and a 1080 x 1920 one 0.07 x 1080 / 1728
    // = 0.04375, so the words keep their size relative to the shape. A zero keeps the default
    // size.
    if (row->text_k > 0.0f) style.size = row->text_k * S / std::min(H, 1.6f * W);
    // Numbers must be tested first: they have neither fill nor stroke and would otherwise keep the
    // default colour. A line or outline-only shape passes its stroke colour on to its words, and a
    // filled shape gets a readable contrast.
    if (count_row != counted.end()) {
        g.count = true;
        piece.text = count_row->second.first;
        style.outline = true;
        style.color = count_row->second.second;
    } else if (g.kind == core::GKind::Line) {
        style.color = g.stroke.value_or("#ffffff");
    } else if (g.fill) {
        style.color = text_color_for_fill(*g.fill);
    } else if (g.stroke) {
        style.color = *g.stroke;
    }

    // Each attempt moves the piece by the same number of pixels right and down. In a 1920 x 1080
    // frame attempt 1 is 32.4 pixels, so x = 0.516875 and y = 0.53.
    const float o = static_cast<float>(counts.attempt) * 0.03f * S;
    piece.x = 0.5f + o / W;
    piece.y = 0.5f + o / H;
    // x is a line's start, so half its run is taken off to centre it; dy is 0 for each line row,
    // so y needs no such step.
    if (g.kind == core::GKind::Line) piece.x -= g.dx / 2.0f;
    if (name == "underline") piece.y += 0.03f * S / H;
    style.graphic = g;
    return piece;
}

// Time plays no part: a matching graphic anywhere along the timeline makes the place taken.
// Colour, words, bend and dashes are not compared either, so a dashed arrow steps aside for a
// plain arrow, which has the same kind and ends.
bool same_place_taken(const core::Project& project, const GraphicPiece& piece) {
    const auto& g = piece.style.graphic;
    if (!g) return false;
    for (const auto& [id, clip] : project.clips) {
        const auto* text = clip.get_if<core::TextClip>();
        if (text == nullptr) continue;
        const auto other = graphics_detail::graphic_of_clip(*text);
        if (!other || other->kind != g->kind || other->head_start != g->head_start || other->head_end != g->head_end)
            continue;
        // The tolerance must stay well below one shift of an attempt, or the search could stop
        // seeing its own moves: the shift is 0.03 of the shorter side, about 0.017 of the width in
        // a 16:9 frame. Both axes have to match.
        if (std::abs(static_cast<float>(text->transform.x) - piece.x) < 0.004f &&
            std::abs(static_cast<float>(text->transform.y) - piece.y) < 0.004f)
            return true;
    }
    return false;
}

std::optional<std::string> place_graphic_piece(core::Project& project, const GraphicPiece& piece, double start,
                                               double duration) {
    const core::AddResult added = core::add_text_clip(project, piece.text, start, duration);
    // A refused add ends here, before any style or track has been touched.
    if (!added) return std::nullopt;
    const std::string id = *added;
    core::Clip& clip = project.clips.at(id);
    auto* text = clip.get_if<core::TextClip>();
    // The style is written whole, so later readers resolve exactly the sample's values over the
    // defaults.
    text->style = piece.style.to_value();
    text->transform = core::Transform{piece.x, piece.y, 1.0, 0.0, piece.opacity};

    // A graphic goes in front of any text it overlaps: over a title on a higher track it takes a new
    // top track of its own.
    const auto own_index = core::track_position(project, clip.track_id());
    // Without a position there is nothing to compare with, so the clip stays on the track it was
    // given.
    if (!own_index) return id;
    const double from = clip.start();
    const double to = from + clip.common().duration;
    bool covered = false;
    for (const auto& [other_id, other] : project.clips) {
        // Captions count as text here, while clips of other types may lie on a higher track
        // without pushing the graphic up.
        if (other_id == id || !(other.is<core::TextClip>() || other.is<core::CaptionClip>())) continue;
        if (!graphics_detail::overlaps(other, from, to)) continue;
        const auto index = core::track_position(project, other.track_id());
        // A smaller track position is nearer the front, which is why the new track goes in at 0.
        if (index && *index < *own_index) {
            covered = true;
            break;
        }
    }
    if (!covered) return id;
    // Has to be a copy: the clip's own track id is replaced two steps further down, and the former
    // one is still needed for the clean-up.
    const std::string former = clip.track_id();
    const std::string top = core::insert_track(project, core::TrackKind::Text, 0);
    project.clips.at(id).set_track_id(top);
    const bool former_used = std::any_of(project.clips.begin(), project.clips.end(),
                                         [&](const auto& entry) { return entry.second.track_id() == former; });
    // Moving the clip may have emptied the track it came from; that track is removed so that
    // adding a graphic leaves no empty one behind.
    if (!former_used) {
        std::erase_if(project.tracks, [&](const core::Track& t) { return t.id == former; });
    }
    return id;
}

void add_graphic(Vexel& v, std::string_view name, std::optional<std::pair<float, float>> drop) {
    // The counts, the free place and the free track are looked for through the whole project: the piece is
    // made and placed as edit_beside makes an edit, from the project it lands on.
    if (!graphic_sample_values(name, project_of(v).settings.aspect, GraphicCounts{})) return;
    // Read before the edit is handed over, so the graphic lands where the playhead was at the
    // command.
    const double at = playhead_of(v);
    edit_beside_with<std::optional<std::string>>(
        v,
        [name = std::string(name), drop, at](core::Project& p) -> std::optional<std::string> {
            // Counted in the project given to the edit, so palette colour and badge number fit the
            // project that is being changed.
            GraphicCounts counts = count_graphics(p);
            const core::FrameFormat format = p.settings.aspect;
            std::optional<GraphicPiece> piece = graphic_sample_values(name, format, counts);
            if (!piece) return std::nullopt;
            // A drop point is taken as it is: the search for a free place is skipped, and a
            // graphic may land exactly on an identical one.
            if (drop) {
                piece->x = drop->first;
                piece->y = drop->second;
                // A drop point means the centre, but a line is stored by its start, so half its
                // run is taken off on both axes.
                if (piece->style.graphic && piece->style.graphic->kind == core::GKind::Line) {
                    piece->x -= piece->style.graphic->dx / 2.0f;
                    piece->y -= piece->style.graphic->dy / 2.0f;
                }
            } else {
                while (counts.attempt < graphics_detail::max_attempts && same_place_taken(p, *piece)) {
                    // Raising the attempt alone keeps colour and badge number the same while the
                    // piece moves diagonally away from the centre.
                    ++counts.attempt;
                    piece = graphic_sample_values(name, format, counts);
                }
            }
            return place_graphic_piece(p, *piece, at, graphics_detail::graphic_seconds);
        },
        [](Vexel& x, const std::optional<std::string>& added) {
            // The id is looked up once more before it is selected; when nothing was added the
            // former selection stays. The animation picker is closed either way.
            if (added && project_of(x).clips.contains(*added)) select_only(x, *added);
            text_tool_of(x).anim_picker.reset();
        });
}

void select_clips(Vexel& v, std::vector<std::string> ids) {
    // Zoom and gap selections are dropped too, even for an empty list, so that they do not stay
    // beside the clips' selection.
    selection_of(v).selected_zoom.reset();
    edit_of(v).selected_gap.reset();
    selection_of(v).also_selected.clear();
    selection_of(v).selected_clip.reset();
    if (ids.empty()) return;
    selection_of(v).selected_clip = ids.front();
    std::vector<std::string> rest(ids.begin() + 1, ids.end());
    // Sorting comes first because unique removes just neighbouring duplicates. The ids c, b, a, b,
    // c give c as primary and a, b as the others.
    std::sort(rest.begin(), rest.end());
    rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
    std::erase(rest, ids.front());
    selection_of(v).also_selected = std::move(rest);
}

// Words and style are moved out of the pieces the diagram code returns, which are not used again;
// x and y keep its meaning of position.
std::vector<GraphicPiece> diagram_graphic_pieces(core::DiagramKind kind, core::FrameFormat format) {
    std::vector<GraphicPiece> out;
    for (media::DiagramPiece& d : media::diagram_pieces(kind, format, media::shared_font_book())) {
        GraphicPiece piece;
        piece.text = std::move(d.text);
        piece.style = std::move(d.style);
        piece.opacity = 1.0;
        piece.delay = d.delay;
        piece.x = d.x;
        piece.y = d.y;
        out.push_back(std::move(piece));
    }
    return out;
}

// Pieces are placed in list order, and each sees the ones before it as text it may overlap, so a
// later piece ends up in front of the earlier ones. Changing the order changes the stacking.
std::vector<std::string> place_diagram_pieces(core::Project& project, const std::vector<GraphicPiece>& pieces,
                                              double at) {
    constexpr double diagram_seconds = 8.0;
    // A frame rate below 1 is raised to 1, because it is a divisor in the rounding.
    const double fps = std::max(1.0, static_cast<double>(project.settings.fps));
    // The shared end is rounded to a whole frame: at 1.01 s and 30 fps, 9.01 x 30 = 270.3 becomes
    // 270, so the end is 9.0 s.
    const double end = std::round((at + diagram_seconds) * fps) / fps;
    std::vector<std::string> ids;
    for (const GraphicPiece& piece : pieces) {
        const auto id =
            place_graphic_piece(project, piece, at + piece.delay, std::max(diagram_seconds - piece.delay, 1.0));
        // A piece that could not be placed is skipped, so the list of ids can be shorter than the
        // list of pieces.
        if (!id) continue;
        // Every piece ends on the same frame, however late it comes in.
        core::Clip& clip = project.clips.at(*id);
        // The length is worked out from the clip's actual start, with at least 0.1 s left for a
        // piece whose delay reaches past the end.
        clip.common().duration = std::max(end - clip.start(), 0.1);
        ids.push_back(*id);
    }
    return ids;
}

std::string_view diagram_id_suffix(std::uint8_t kind) {
    return kind < core::diagram_command_names.size() ? core::diagram_command_names[kind] : std::string_view{};
}

std::string diagram_added_text(std::uint8_t kind, std::size_t pieces) {
    const std::string_view label = kind < core::diagram_layout_labels.size() ? core::diagram_layout_labels[kind] : "";
    return "Added \"" + std::string(label) + "\": " + std::to_string(pieces) +
           " pieces you can change one by one. They come in one after another.";
}

void add_diagram(Vexel& v, std::uint8_t kind) {
    // Checked before the cast below, so the enum receives a value that has a label.
    if (kind >= core::diagram_layout_labels.size()) return;
    const std::vector<GraphicPiece> pieces =
        diagram_graphic_pieces(static_cast<core::DiagramKind>(kind), project_of(v).settings.aspect);
    const double at = playhead_of(v);
    // The pieces look for free tracks through the whole project: made as edit_beside makes an edit.
    edit_beside_with<std::vector<std::string>>(
        v, [pieces, at](core::Project& p) { return place_diagram_pieces(p, pieces, at); },
        [kind](Vexel& x, std::vector<std::string>& ids) {
            // Ids that are not in the project are dropped first, so neither the selection nor the
            // number in the status counts them.
            std::erase_if(ids, [&](const std::string& id) { return !project_of(x).clips.contains(id); });
            // Taken before the list is moved into the selection, after which its size can no
            // longer be relied on.
            const std::size_t placed = ids.size();
            select_clips(x, std::move(ids));
            text_tool_of(x).anim_picker.reset();
            set_status(x, diagram_added_text(kind, placed));
        });
}

void drop_graphic_on_canvas(Vexel& v, const DraggedGraphic& graphic, float window_x, float window_y) {
    const auto [w, h] = preview_canvas_size(v);
    // Written as a negation so that a NaN size is refused along with zero and negative ones,
    // before the divisions.
    if (!(w > 0.0f) || !(h > 0.0f)) return;
    // Window position to share of the picture: with the left edge at 200 and a width of 800, a
    // drop at 600 gives 0.5.
    const float x = (window_x - stage_of(v).stage_rect.left()) / w;
    const float y = (window_y - stage_of(v).stage_rect.top()) / h;
    // The edges 0 and 1 count as inside; a drop beyond them adds nothing.
    if (!(x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f)) return;
    add_graphic(v, graphic.name, std::pair{x, y});
}

bool frame_is_tall(core::FrameFormat format) {
    if (format.kind() == core::FrameFormat::Kind::Landscape) return false;
    if (format.kind() != core::FrameFormat::Kind::Custom) return true;
    return format.custom_height() >= format.custom_width();
}

std::optional<gui::BgraImage> shape_thumbnail(std::string_view name, core::FrameFormat format) {
    // Empty counts make the picture independent of the project: each shape shows its own palette
    // offset and the badge says "1".
    const std::optional<GraphicPiece> sample = graphic_sample_values(name, format, GraphicCounts{});
    if (!sample || !sample->style.graphic) return std::nullopt;
    // Drawn at twice the final 80 x 56 and averaged down at the end, which smooths the edges.
    constexpr std::uint32_t pw = 160;
    constexpr std::uint32_t ph = 112;
    const auto [fw, fh] = format.frame_size();
    const float W = static_cast<float>(std::max<std::uint32_t>(fw, 1));
    const float H = static_cast<float>(std::max<std::uint32_t>(fh, 1));
    core::Graphic g = *sample->style.graphic;
    const bool line = g.kind == core::GKind::Line;
    const float size_w = line ? std::abs(g.dx) * W : g.w * W;
    // A level line has no height of its own, so a bent one is given half its bend times its
    // length: a run of 421.2 pixels with bend 0.4 counts as 84.24 high.
    const float size_h = line ? std::max(std::abs(g.dy) * H, std::abs(g.dx) * W * std::abs(g.bend) * 0.5f) : g.h * H;
    // Fits the graphic into 78% of the width and 70% of the height, whichever limit is reached
    // first. A 453.6 x 270 box gives min(0.275, 0.290) = 0.275. The floor of 1 keeps a flat line
    // from dividing by zero.
    const float f = std::min(124.8f / std::max(1.0f, size_w), 78.4f / std::max(1.0f, size_h));

    media::TextLayer layer;
    layer.text = sample->text;
    layer.style = sample->style;
    layer.opacity = static_cast<float>(sample->opacity);
    if (line) {
        // From share of the frame to pixels, scaled, then to share of the picture: a run of 421.2
        // pixels comes out as 124.8 / 160 = 0.78.
        g.dx = g.dx * W * f / pw;
        g.dy = g.dy * H * f / ph;
        layer.x = 0.5f - g.dx / 2.0f;
        // A bent line bulges to one side of its ends, so it is moved down by 0.12 of the height to
        // sit nearer the middle.
        layer.y = 0.5f - g.dy / 2.0f + (g.bend != 0.0f ? 0.12f : 0.0f);
    } else {
        g.w = size_w * f / pw;
        g.h = size_h * f / ph;
        layer.x = 0.5f;
        layer.y = 0.5f;
    }
    // Strokes and words keep their share of the graphic: lengths measured against the frame's
    // reference sides become lengths against the picture's height.
    g.thick = g.thick * std::min(W, H) * f / static_cast<float>(ph);
    // The height is the right divisor because for 160 x 112 it is both the shorter side and the
    // smaller of height and 1.6 times width. The box's 0.07 becomes 0.07 x 1080 x 0.275 / 112,
    // about 0.186.
    layer.style.size = sample->style.size * std::min(1.6f * W, H) * f / static_cast<float>(ph);
    layer.style.graphic = g;

    std::vector<std::uint8_t> big(static_cast<std::size_t>(pw) * ph * 4);
    for (std::size_t i = 0; i < big.size(); i += 4) {
        // Bytes run blue, green, red, alpha. The full alpha matters: the averaging below depends
        // on an opaque picture.
        big[i] = 0x25;
        big[i + 1] = 0x1F;
        big[i + 2] = 0x1C;
        big[i + 3] = 0xFF;
    }
    media::draw_text_premultiplied(media::shared_font_book(), big, pw, ph, std::span(&layer, 1));

    // Half size: each picture pixel is the mean of a 2 x 2 block (opaque, so straight and
    // premultiplied agree).
    gui::BgraImage out{pw / 2, ph / 2, std::vector<std::uint8_t>(static_cast<std::size_t>(pw / 2) * (ph / 2) * 4)};
    for (std::uint32_t y = 0; y < ph / 2; ++y) {
        for (std::uint32_t x = 0; x < pw / 2; ++x) {
            for (std::uint32_t c = 0; c < 4; ++c) {
                const auto at = [&](std::uint32_t sx, std::uint32_t sy) {
                    return static_cast<unsigned>(big[(static_cast<std::size_t>(sy) * pw + sx) * 4 + c]);
                };
                // Adding 2 before dividing by 4 rounds to the nearest value: 10, 10, 11, 11 sum to
                // 42 and give 11. Four times 255 still gives 255, so the result fits a byte.
                const unsigned sum =
                    at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                out.bytes[(static_cast<std::size_t>(y) * (pw / 2) + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

void refresh_graphic_thumbnails(Vexel& v) {
    const core::FrameFormat format = project_of(v).settings.aspect;
    const bool tall = frame_is_tall(format);
    ShapeThumbnails& shapes = drawers_of(v).shape_thumbnails;
    // Pictures are remade when the orientation flips, not for each change of format: going from
    // 1:1 to 9:16 keeps them, since both are tall.
    if (shapes.tall != tall) {
        std::map<std::string, gui::Image, std::less<>> pictures;
        for (const core::GraphicCatalogEntry& entry : core::graphic_catalog) {
            if (auto picture = shape_thumbnail(entry.name, format))
                pictures.emplace(std::string(entry.name), gui::Image::from_bgra(picture->view()));
        }
        // The finished map replaces the old one in one step, and the orientation is noted with it,
        // so the next call finds nothing to do.
        shapes.pictures = std::move(pictures);
        shapes.tall = tall;
        ++shapes.made;
    }
    DiagramThumbnails& diagrams = drawers_of(v).diagram_thumbnails;
    if (diagrams.tall != tall) {
        // The order has to follow the numeric kinds, 0 flow to 6 cycle, because the pictures are
        // stored under their index in this list.
        constexpr std::array<core::DiagramKind, 7> kinds{core::DiagramKind::Flow,      core::DiagramKind::Branch,
                                                         core::DiagramKind::OneToFour, core::DiagramKind::Compare,
                                                         core::DiagramKind::Steps,     core::DiagramKind::Timeline,
                                                         core::DiagramKind::Cycle};
        const std::uint32_t w = tall ? 72 : 128;
        const std::uint32_t h = tall ? 128 : 72;
        const std::vector<media::BgraFrame> frames =
            media::diagram_previews(media::shared_font_book(), kinds, w, h, format);
        std::map<std::uint8_t, gui::Image> pictures;
        // Bounded by both lists, so fewer previews than kinds leave the last kinds without a
        // picture.
        for (std::size_t i = 0; i < frames.size() && i < kinds.size(); ++i) {
            const auto& f = frames[i];
            pictures.emplace(static_cast<std::uint8_t>(i),
                             gui::Image::from_bgra(
                                 {f.width, f.height, std::span<const std::uint8_t>(f.data.data(), f.data.size())}));
        }
        diagrams.pictures = std::move(pictures);
        diagrams.tall = tall;
    }
}

}  // namespace app
