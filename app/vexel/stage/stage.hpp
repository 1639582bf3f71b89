#pragma once
// The stage's operations on the root view: the preview's size, the layer list of a render pass, the
// pictures asked of the preview engine and the frames it sends back, the layer boxes that pair each
// visible layer with its picture, the picture pieces the stage draws, the held sound levels and the
// busy job. UI thread only; nothing here builds elements.
#include <array>
#include <memory>
#include <filesystem>
#include <string_view>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/vexel/stage/busy_source.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "core/forms/look.hpp"
#include "media/preview/copy_map.hpp"
#include "media/preview/preview_frame.hpp"
#include "media/preview/render_image.hpp"

namespace app {

struct Vexel;

// ----- sizes -----

// Whether the inspector's framing offer is due (the history still has the depth it was made at): the
// workspace's answer, through v.stage->hooks.
[[nodiscard]] bool framing_offer_due(const Vexel& v);
// A stage at least this tall has the offer bar above the picture, taking room from it.
inline constexpr float framing_offer_above_height = 360.0f;
// A stage narrower than this has the short offer bar, whose choices wrap onto a second row.
inline constexpr float framing_offer_narrow_width = 1000.0f;
// The room the offer bar above the picture takes from it: a row of choices, two on a narrow stage.
[[nodiscard]] inline float framing_offer_above_room(float stage_width) {
    return stage_width < framing_offer_narrow_width ? 70.0f : 44.0f;
}
// The preview's width and height in px: the project's frame fitted into the measured stage, below the
// full-screen button when there is no room for the button beside it.
[[nodiscard]] std::pair<float, float> preview_canvas_size(const Vexel& v);
// The stage's padding above the preview: 16 px, more when the picture moves below the button.
[[nodiscard]] float stage_top_padding(const Vexel& v);
// The width the full-screen button takes from the stage's right edge, with its margin and a gap.
[[nodiscard]] float big_preview_button_room(const Vexel& v);
// The engine's picture height for a canvas at a window scale: 360, 540, 720 or 1080.
[[nodiscard]] std::uint32_t preview_quality_for(std::pair<float, float> canvas, double scale);

// ----- the layer list of one render pass -----

// The layer list of the open project: built again only when the project changed (or when a layer
// reads a file as it is built), and once per render pass at most.
[[nodiscard]] SharedLayers cached_layers(Vexel& v);
// What the stage shows over the picture at the playhead for its clips whose files are missing or
// unreadable, as the Media list marks them ("Missing: a.mp4 · Unreadable: b.mp4"); none when every
// file there is fine.
[[nodiscard]] std::optional<std::string> stage_file_marks(Vexel& v);
// The clip index of the open project as it is now, made again only when the project changed (see
// ProjectStamp): what a frame reads to find the clips over a span of time.
[[nodiscard]] std::shared_ptr<const core::ClipIndex> clip_index(const Vexel& v);
// Keeps an index made of the open project elsewhere (an open makes it off the UI thread).
void keep_clip_index(Vexel& v, std::shared_ptr<const core::ClipIndex> index);
// For a large project, the index when the one kept is still the project's; else none (nothing is
// made, and a small project is read as it is).
[[nodiscard]] std::shared_ptr<const core::ClipIndex> current_clip_index(const Vexel& v);
// The words on the timeline and whether anything on it is heard, as the transcript drawer shows them: for
// a large project worked out once per state of it and kept with its clip index, so that a frame walks no
// clip.
struct DrawnWords {
    std::shared_ptr<const std::vector<core::TimelineWord>> words;
    bool heard = false;
};
[[nodiscard]] DrawnWords drawn_timeline_words(const Vexel& v);
// For a large project, a copy holding only the clips whose span meets [from, to], found through the
// index: what a frame reads of the clips at the playhead. None for a small project, read as it is.
[[nodiscard]] std::optional<core::Project> project_part(const Vexel& v, double from, double to);
// Brackets one render pass: the layer list may be kept from here until end_render_pass.
void begin_render_pass(Vexel& v);
void end_render_pass(Vexel& v);

// ----- pictures from the preview engine -----

// The layer key the engine's pictures carry: the clip id, ":out" for a transition's outgoing copy,
// ":bg" for a blurred fill.
[[nodiscard]] std::string layer_key(const media::LayerItem& item);
// Whether the layer is drawn at `t` (inside its span, its transition leaves something to see).
[[nodiscard]] bool layer_visible_at(const media::Layer& layer, double t);
// One engine request per layer drawn at `t`, in layer order.
[[nodiscard]] std::vector<media::PreviewLayer> wanted_pictures_of_layers(std::span<const media::LayerItem> layers,
                                                                         double t);
// The time whose pictures the stage shows: the playhead, but at the project's end (after End, or
// when playback ran out) its last frame, which is also the export's last, rather than nothing.
[[nodiscard]] double stage_picture_time(const Vexel& v);
// Asks the engine for the pictures at the playhead at the quality of the preview's size (the render's
// prelude): a changed quality sends the list again, an unchanged list nothing, and while playing
// forward a list that would bring back the pictures shown nothing either (counted in
// StageState::moments_held). Returns whether a request went out.
bool request_stage_pictures(Vexel& v);
// While playing: whether the playhead moved on since it was last drawn with the stage and a picture's
// time (a little under) has passed since; the drawing is then noted with note_playhead_drawn.
[[nodiscard]] bool playhead_draw_due(const Vexel& v, gui::Instant now);
void note_playhead_drawn(Vexel& v, gui::Instant now);
// An arrived frame: shown when it was drawn for the last request (or while playing); pictures no
// longer shown are let go. True when it was shown.
bool take_preview_frame(Vexel& v, media::PreviewFrame frame);
// Takes every frame waiting on the engine's channel; true when one was shown.
bool drain_preview_frames(Vexel& v);
// The window presented a frame: a picture taken since the last one is now on screen, and what an open
// held for its first picture is asked (release_timeline_pictures).
void stage_frame_presented(Vexel& v);
// A preview copy of a source finished: the next render asks again (and gets the copy's pictures)
// while the pictures shown now stay until the new ones arrive.
void preview_copy_finished(Vexel& v);
// Starts the UI task that brings the engine's frames to the view and redraws.
void start_preview_loop(Vexel& v);
// What the window's view starts for its stage: the preview engine over the finished preview copies,
// the task that takes its frames, and the audio mixer as playback's sound.
void start_stage_services(Vexel& v, media::SharedCopyMap ready_copies);
// The UI image of an engine picture (made once per picture).
[[nodiscard]] gui::Image stage_image(Vexel& v, const media::SharedRenderImage& picture);

// ----- layer boxes and picture pieces -----

struct LayerBox {
    float width = 0.0f;  // the layer's frame width × scale
    core::FilmBarRatio bar_kind = core::FilmBarRatio::Classic;
    float bar_amount = 0.0f;
    gui::Image image;
    std::array<float, 2> drawn_size{0.0f, 0.0f};   // the picture before turning
    std::array<float, 2> turned_size{0.0f, 0.0f};  // and after
    std::array<float, 2> fit_size{0.0f, 0.0f};     // the picture fitted into the frame, frame px
    double x = 0.5, y = 0.5, scale = 1.0;
    double cover_scale = 1.0;  // the scale at which the picture covers the whole frame
    float opacity = 1.0f;
    bool covered = false;  // a blurred fill hidden behind a clip that covers the frame
    std::uint8_t blend = 0;
    std::vector<std::array<float, 4>> regions;           // visible rectangles, frame fractions
    media::SharedRenderImage source;                     // the engine's picture behind `image`
    std::vector<std::pair<double, double>> motion_blur;  // canvas fractions; empty without motion blur
};

// For each visible layer's key, the picture it shows: the same key, the key without its first ":out",
// else the picture at its own position when there are as many pictures as layers.
[[nodiscard]] std::vector<std::optional<std::size_t>> pair_layer_pictures(std::span<const std::string> layer_keys,
                                                                          std::span<const std::string> picture_keys);
// The boxes of the layers drawn at the playhead that have a picture, in layer order.
[[nodiscard]] std::vector<LayerBox> layer_boxes_at_playhead(Vexel& v);

struct PicturePiece {
    float bar_amount = 0.0f;
    core::FilmBarRatio bar_kind = core::FilmBarRatio::Classic;
    gui::Image image;
    std::array<float, 2> frame_size{0.0f, 0.0f};
    std::array<float, 2> image_size{0.0f, 0.0f};
    std::array<float, 4> region{0.0f, 0.0f, 1.0f, 1.0f};
    std::array<double, 2> centre{0.5, 0.5};
    double scale = 1.0;
    float opacity = 1.0f;
    bool under_next = false;
    std::uint8_t blend = 0;  // 0 normal
    std::vector<std::pair<double, double>> motion_blur;
    media::SharedRenderImage source;  // the pixels of `image`, for the blend composition
};

// The pieces the stage draws from the layer boxes (one per box that is not covered), passed through
// the blend preview.
[[nodiscard]] std::vector<PicturePiece> blend_preview_pieces(Vexel& v, const std::vector<LayerBox>& boxes);
// Pieces that need neither a blend mode nor motion blur come back as they are. Otherwise the stack is
// composed on the processor into one picture of 540 to 960 px on its long side (following the canvas's
// size on screen), kept under a key of everything that shapes it so an unchanged stack is composed once;
// the one piece that shows it covers the canvas. A replaced picture waits in the cache's retired list.
[[nodiscard]] std::vector<PicturePiece> blend_preview(Vexel& v, std::vector<PicturePiece> pieces);
// The blend picture's size for a canvas at a display scale.
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> blend_preview_size(std::pair<float, float> canvas, float scale);

// ----- handlers shared by the stage's buttons and their actions -----

void toggle_big_preview(Vexel& v);

inline constexpr std::string_view disk_full_copy_text =
    "Your disk is nearly full (under 5 GB free), so Korvane is previewing from the original video. Editing works "
    "as usual; free some space for smoother previews.";
// A preview-copy worker's progress for a source: below 0 the copy was skipped for lack of room, 1 or
// more it is ready (the next render asks for its pictures), else the notice's row follows it. True
// when the view should redraw.
bool on_preview_copy_progress(Vexel& v, const std::filesystem::path& path, double progress);

// The stage's share of the render's prelude, once per render before the stage is built: the window's
// scale, the sound levels read from the output, and the pictures asked of the engine.
void stage_prelude(Vexel& v, float window_scale);

// Draws what playback changed by itself (the stage's picture, the playhead, the sound meter) alone,
// where the window's drawing allows it (set_playback_parts_redraw), and the whole view otherwise.
void redraw_for_playback(Vexel& v, gui::Context<Vexel>& cx);
// The window side's way of drawing those alone: true when it will.
void set_playback_parts_redraw(bool (*redraw)(Vexel&));

// The scope record of the first shown picture that carries one (the selected clip's layer while a
// scope is chosen); none before one arrives.
[[nodiscard]] std::shared_ptr<const media::Scopes> shown_scopes(const Vexel& v);

// ----- levels and jobs -----

// The render's reading of the sound levels: held while playing (falling by 0.82 a frame), the clipped
// flag set at a level of at least 0.88; both levels 0 while stopped.
void update_output_peaks(Vexel& v, std::pair<float, float> read);
inline constexpr float clipped_level = 0.88f;

// The one background job the busy box names, or none: the first running of the rooms' busy sources
// (v.stage->hooks.busy). The editor leaves them in this order: the jobs that report a percentage (face
// following, then listening), picture following, face blur, colour, beat finding, background noise,
// voice clean-up and narration, kinds 0 to 7.
[[nodiscard]] std::optional<BusyJob> busy_label(const Vexel& v);
inline constexpr std::uint8_t listening_busy_kind = 0;
// The busy box's Cancel: the first source that claims the kind drops its job (the clip tools' slots
// are stop_clip_tools_job's). True when the stop put its own sentence on the status line.
bool stop_busy_job(Vexel& v, std::uint8_t kind);

}  // namespace app
