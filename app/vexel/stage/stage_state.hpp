#pragma once
// What the stage keeps between renders: its measured sizes, the preview engine and the pictures it
// delivered, the per-render layer list, the cached image of the styled titles, the last blend
// composition, the held sound levels,
// playback's sound output and the text field bound to the selected title. UI thread only.
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/channel.hpp"
#include "base/thread.hpp"
#include "app/vexel/stage/busy_source.hpp"
#include "app/vexel/stage/canvas_state.hpp"
#include "core/ops/clip_index.hpp"
#include "core/passes/transcript_words.hpp"
#include "core/project.hpp"
#include "core/forms/text_style.hpp"
#include "gui/app.hpp"
#include "gui/image.hpp"
#include "gui/task.hpp"
#include "media/compose/layers.hpp"
#include "media/mix.hpp"

namespace media {
class PreviewCopies;
}
#include "media/preview/preview_engine.hpp"
#include "media/preview/preview_ui.hpp"
#include "media/preview/thumbnails.hpp"
#include "media/preview/waveforms.hpp"
#include "media/text/layer.hpp"

namespace core {
struct FocusBox;
}

namespace app::kit {
class TextInput;
}

namespace app {

// ----- playback -----

// Where playback's sound goes. The editor hands it the audio mixer; a test may wrap a mixer without
// an output device to see what it was told.
class PlaybackSound {
public:
    virtual ~PlaybackSound() = default;
    virtual void play(double from, std::vector<media::MixSource> sources) = 0;
    virtual void stop() = 0;
    // The timeline time now heard, while a play is sounding on a device.
    [[nodiscard]] virtual std::optional<double> clock() const = 0;
    [[nodiscard]] virtual bool has_device() const = 0;
    // The largest left and right sample levels since the last call.
    [[nodiscard]] virtual std::pair<float, float> take_levels() = 0;
};

// ----- the stage -----

// The image of the styled titles, drawn at twice the preview's size.
struct TextLayerCache {
    std::vector<media::TextLayer> keys;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    gui::Image image;
};

// The shared layer list of one render pass.
using SharedLayers = std::shared_ptr<const std::vector<media::LayerItem>>;

struct PreviewCopyProgress {
    std::string path;
    double progress = 0.0;  // 0 .. 1
};

struct Vexel;

// What the stage asks of the rooms above it. The view's creation fills these in (install_room_hooks),
// so the stage knows no feature; an empty hook does nothing and says no.
struct StageHooks {
    std::vector<BusySource> busy;  // in the order the busy box prefers them: the first running one shows
    std::function<bool(const Vexel&)> framing_offer_shows;  // the framing offer bar stands over the picture
    std::function<void(Vexel&)> edit_infographic_words;     // a double-click on an infographic with words
    // A box drawn on the preview for a new focus zoom of the primary clip, as one undo step.
    std::function<void(Vexel&, const core::FocusBox&)> add_focus_zoom;
    // The podcast's camera strip under the picture is folded to its thin bar.
    std::function<bool(const Vexel&)> camera_strip_hidden;
    // A scope of the clip tools is shown: the decoder measures the selected clip's own layer.
    std::function<bool(const Vexel&)> scopes_shown;
};

// The field that edits the selected title's words straight over the picture.
struct CanvasTextEdit {
    std::string clip_id;
    gui::Entity<kit::TextInput> input;
    gui::Subscription subscription;
    bool undo_taken = false;
};

// Where the requests for a new asset's pictures go: the thumbnail and filmstrip workers. An empty
// sender sends nothing. Sound peaks are asked for by the timeline itself (request_timeline_pictures).
struct AssetPreviewRequests {
    std::function<bool(media::ThumbnailRequest)> thumbnail;
    std::function<bool(media::FilmstripRequest)> filmstrip;
};

// What playback changes of the window by itself, apart from the stage's picture: the playhead's
// device pixel on the timeline and the transport's whole seconds.
struct PlayheadLook {
    long pixel = 0;
    long second = 0;
    bool operator==(const PlayheadLook&) const = default;
};

// What a whole frame of the window showed of what playback changes outside the parts it draws alone
// (app/ui/playback_parts.hpp): while it stays the same, a new picture or a moved playhead draws
// those parts alone.
struct PlaybackOutsideLook {
    long second = 0;
    bool playing = false;
    bool clipped = false;
    float scroll_x = 0.0f;
    float zoom = 0.0f;
    std::pair<float, float> stage_size{0.0f, 0.0f};
    gui::Size window;
    bool follow_due = false;
    bool operator==(const PlaybackOutsideLook&) const = default;
};

// What tells a large project's states apart without walking its clips: every edit raises the
// revision, and opening another project changes the id, the clip count or the tracks. A project of up
// to `ProjectStamp::whole_up_to` clips is compared whole, which is as cheap as this and also sees a
// change made without an edit.
struct ProjectStamp {
    static constexpr std::size_t whole_up_to = 2000;
    std::uint64_t revision = 0;
    std::string id;
    std::size_t clips = 0;
    std::size_t assets = 0;
    std::vector<core::Track> tracks;
    core::Settings settings;
    std::optional<core::Project> whole;  // the project itself when small

    [[nodiscard]] static ProjectStamp of(const core::Project& project, std::uint64_t revision);
    // Whether `project` (at `revision`) is still the state this stamp was taken of.
    [[nodiscard]] bool matches(const core::Project& project, std::uint64_t revision) const;
};

struct StageState {
    std::pair<float, float> stage_size{0.0f, 0.0f};
    gui::Bounds stage_rect;
    bool pointer_over_stage = false;

    // The preview engine and the frame it showed last.
    std::shared_ptr<media::PreviewEngine> engine;  // shared so a view is destroyed without linking the engine
    media::PreviewShownState shown;       // layers: the clip states of the shown pictures; images: the pictures
    std::uint64_t requests_sent = 0;      // Render requests handed to the engine
    std::uint32_t ui_scale_milli = 1000;  // the window's scale factor × 1000

    // The layer list of the running render pass.
    SharedLayers layer_cache;
    bool layer_cache_on = false;
    // The last layer list built and the project it was built from: a tick of playback builds none
    // while the project stays the same (a list with a recorded cursor reads its file: never kept).
    struct KeptLayers {
        core::Project project;
        SharedLayers layers;
    };
    std::optional<KeptLayers> kept_layers;
    std::uint64_t layer_lists_built = 0;
    // A large project's layers are those of the clips over a span about the playhead, kept while the
    // project's stamp stays the same and the clips over that span keep their records.
    struct WindowLayers {
        ProjectStamp stamp;
        double from = 0.0;
        double to = 0.0;
        std::vector<core::Clip> clips;  // the clips the list was built from
        SharedLayers layers;
    };
    std::optional<WindowLayers> window_layers;
    // The clip index of the project as last drawn (see clip_index); mutable as a cache of a const view.
    struct KeptIndex {
        ProjectStamp stamp;
        std::shared_ptr<const core::ClipIndex> index;
        // What the timeline worked out from it, by track id (the word Simple mode calls a track).
        std::map<std::string, std::string, std::less<>> track_words;
        // What the transcript drawer worked out from the same state: the words on the timeline, and
        // whether anything is heard.
        std::shared_ptr<const std::vector<core::TimelineWord>> timeline_words;
        bool heard = false;
    };
    mutable std::optional<KeptIndex> kept_index;
    mutable std::uint64_t clip_indexes_built = 0;
    // Playback ticks that asked the engine for nothing because the pictures shown stand at the new
    // moment, and the playhead as last drawn with the stage's pictures (when, and how it looked).
    std::uint64_t moments_held = 0;
    std::optional<PlayheadLook> playhead_drawn;
    // The window whose last whole frame showed `outside_drawn`.
    gui::WindowHandle parts_window;
    std::optional<PlaybackOutsideLook> outside_drawn;
    std::optional<gui::Instant> playhead_drawn_at;
    // While playing with sound, how far past the playhead the stage asks for its pictures: about as
    // long as an answer takes to arrive, learned from the answers, so that on a loaded machine a
    // picture comes as its sound is heard rather than always late (and then left out).
    double picture_lead = 0.0;
    // The picture taken last and not yet on screen: its source frames and, while playing with sound,
    // its moment and the sound heard when it was taken. Its lateness is counted as the window presents
    // it, which on a loaded machine is well after it arrived.
    struct PictureToPresent {
        std::uint64_t source_frames = 0;
        std::optional<std::pair<double, double>> moment_and_heard;
    };
    std::optional<PictureToPresent> picture_to_present;
    // How much sound passes between a picture's arrival and the window presenting it, as lately
    // measured: a picture is as late on screen as it arrives plus this.
    double present_delay = 0.0;

    std::optional<TextLayerCache> text_layer_cache;
    std::uint64_t text_images_made = 0;

    // UI images made from the engine's pictures, by picture id; an entry goes when its picture does.
    std::map<std::uint64_t, gui::Image> images;
    std::vector<std::uint64_t> images_to_release;
    std::size_t laid_out_boxes = 0;  // the layer boxes the last drawn stage laid out

    std::pair<float, float> output_peaks{0.0f, 0.0f};
    bool output_clipped = false;

    std::vector<PreviewCopyProgress> preview_copy_progress;
    // The preview-copy manager and its workers; none until the window starts them.
    std::shared_ptr<media::PreviewCopies> copies;
    AssetPreviewRequests asset_previews;
    std::optional<CanvasTextEdit> canvas_text_edit;
    bool unshowable_letters_warned = false;
    CanvasState canvas;  // the drag on the preview, its guides and the zoom box
    StageHooks hooks;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] StageState& stage_of(Vexel& v);
[[nodiscard]] const StageState& stage_of(const Vexel& v);

}  // namespace app
