// The probe names a test driver finds the window's elements by, walked state by state: each fixture
// state is drawn once in the real render of a root view, and every name listed for it must be in
// the last frame's registry with a visible rectangle. Names of numbered items appear once per item.
// The overlays among those states (menus, dialogs, sheets, cards) are walked once more as layers
// above the panels: what they cover is neither pressed nor typed into.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/shell/store.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/help/help_overlay.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/paste_look.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/project/storage.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/tests/workspace/framing_support.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/clips/clip_menu.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/go_to_time.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/shell/settings_files.hpp"
#include "captions/download.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/marker.hpp"
#include "gui/events.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace probe_catalogue_test {
namespace {

using frame_test::MainFrame;

struct State {
    const char* name;
    gui::Size size;
    bool editor;
    std::function<void(MainFrame&)> setup;
    std::vector<std::string> probes;
};

core::Project editor_project() {
    core::Project p = workspace_test::every_kind_project();
    p.markers = {core::Marker{"m1", 1.0, "Intro", "#FFC857", {}}, core::Marker{"m2", 2.5, "Drop", "#FFC857", {}}};
    return p;
}

void tool(MainFrame& f, app::Tool t, const char* clip = "video") {
    f.update([&](app::Vexel& v) {
        app::select_only(v, clip);
        app::open_tool(v, static_cast<std::uint8_t>(t));
    });
}

void check_state(const State& s) {
    SCOPED_TRACE(s.name);
    MainFrame f(s.size, s.editor, editor_project());
    s.setup(f);
    const app::ProbeRegistry reg = app::qa_probe_snapshot();
    for (const std::string& name : s.probes) {
        const auto it = reg.find(name);
        if (it == reg.end()) {
            ADD_FAILURE() << "no probe " << name;
            continue;
        }
        EXPECT_GT(it->second.visible.size.width, 0.0f) << name;
        EXPECT_GT(it->second.visible.size.height, 0.0f) << name;
    }
}

const std::vector<State>& states() {
    static const std::vector<State> all{
        {"home with projects",
         {1440, 1400},
         false,
         [](MainFrame& f) {
             for (const char* name : {"Trip", "Party", "Gone"}) {
                 core::Project p = frame_test::project_with_media(name);
                 ASSERT_TRUE(app::project_store_save(app::ProjectStore{f.store_dir}, p));
             }
             f.update([](app::Vexel& v) {
                 for (const auto& p : app::project_store_list(store_of(v)))
                     if (p.name == "Gone") {
                         ASSERT_TRUE(app::project_store_trash(store_of(v), p.id));
                     }
                 app::reload_home_lists(v);
             });
             f.click("recently-deleted");
         },
         {"home-drop-area", "home-open-file", "nav-brand", "nav-help", "nav-home", "nav-templates", "quick-0",
          "quick-1", "quick-screen", "recent-0", "recent-1", "recent-menu-0", "recent-menu-1", "recently-deleted",
          "restore-0", "start-blank", "start-moments", "start-short", "start-template"}},
        {"mask tool with an ellipse",
         {1440, 1400},
         true,
         [](MainFrame& f) {
             tool(f, app::Tool::Mask);
             f.click("mask-ellipse");
         },
         {"mask-hint"}},
        // The side panel's scrollbar shows only when its content is taller than the panel.
        // (its bar is drawn from the layout before, so it shows from the frame after the tool opened).
        {"a long tool in a short window",
         {1440, 700},
         true,
         [](MainFrame& f) {
             tool(f, app::Tool::Effects);
             f.update([](app::Vexel&) {});
         },
         {"edit-scrollbar"}},
        {"editor, simple, media drawer",
         {1440, 1000},
         true,
         [](MainFrame& f) {
             f.update([](app::Vexel& v) {
                 app::select_only(v, "video");
                 panels_of(v).panel = "media";
                 workspace_of(v).drawer_open = true;
             });
         },
         {"add-brand",
          "add-m",
          "add-p",
          "add-v",
          "asset-m",
          "asset-p",
          "asset-v",
          "back",
          "big-preview",
          "ctx-animate",
          "ctx-beats",
          "ctx-bleep",
          "ctx-cinematic",
          "ctx-crop",
          "ctx-delete",
          "ctx-effect",
          "ctx-framing",
          "ctx-look",
          "ctx-mask",
          "ctx-rewind",
          "ctx-speed",
          "ctx-split",
          "ctx-transition",
          "ctx-volume",
          "ctx-zoom",
          "del-m",
          "del-p",
          "del-v",
          "edit-panel",
          "export",
          "filmstrip-photo",
          "format-button",
          "image-sequence",
          "import",
          "level-meter",
          "marker-0",
          "marker-1",
          "media-count",
          "media-drawer",
          "media-expand",
          "mode-advanced",
          "mode-simple",
          "on-top-p",
          "on-top-v",
          "playhead",
          "posts-open",
          "preview",
          "project-name",
          "rail",
          "rail-audio",
          "rail-captions",
          "rail-media",
          "rail-stickers",
          "rail-text",
          "rail-voice",
          "record",
          "record-screen",
          "redo",
          "save-status",
          "shortcuts",
          "stage",
          "tab-ask",
          "tab-properties",
          "template-insert",
          "timeline",
          "timeline-divider",
          "tl-add-track",
          "tl-delete",
          "tl-fit",
          "tl-follow",
          "tl-freeze",
          "tl-magnet",
          "tl-marker",
          "tl-mic",
          "tl-mirror",
          "tl-play",
          "tl-reverse",
          "tl-rotate",
          "tl-snap",
          "tl-split",
          "tl-timecode",
          "tl-toggle-words",
          "tl-track-scroll",
          "tl-zoom-in",
          "tl-zoom-out",
          "tl-zoom-readout",
          "tool-strip",
          "topbar-ask",
          "topbar-ask-new",
          "track-mute-1",
          "track-mute-2",
          "track-mute-3",
          "track-name-1",
          "track-name-2",
          "track-name-3",
          "undo"}},
        // Tall enough for every section open: the inspector ends at the side panel's bottom.
        {"editor, advanced, inspector open",
         {1600, 2700},
         true,
         [](MainFrame& f) {
             f.update([](app::Vexel& v) {
                 app::select_only(v, "video");
                 panels_of(v).mode = app::EditorMode::Advanced;
                 inspector_of(v).all_sections_open = true;
             });
         },
         {"animate-bounce",
          "animate-drop-in",
          "animate-float",
          "animate-none",
          "animate-out-drop-out",
          "animate-out-fade-out",
          "animate-out-grow-out",
          "animate-out-none",
          "animate-out-pop-out",
          "animate-out-slide-out-down",
          "animate-out-slide-out-left",
          "animate-out-slide-out-right",
          "animate-out-slide-out-up",
          "animate-out-spin-out",
          "animate-out-zoom-out",
          "animate-pan-left",
          "animate-pan-right",
          "animate-pop-in",
          "animate-pulse",
          "animate-punch-in",
          "animate-slide-in-left",
          "animate-slide-in-right",
          "animate-slide-in-up",
          "animate-spin",
          "animate-spin-in",
          "animate-wiggle",
          "animate-zoom-in",
          "animate-zoom-out",
          "between-hold",
          "between-smooth",
          "between-steady",
          "graph-opacity",
          "graph-rotation",
          "graph-scale",
          "graph-x",
          "graph-y",
          "insp-blend-add",
          "insp-blend-darken",
          "insp-blend-multiply",
          "insp-blend-normal",
          "insp-blend-overlay",
          "insp-blend-screen",
          "insp-blend-softlight",
          "insp-fill",
          "insp-fit",
          "insp-transition-blinds",
          "insp-transition-blur",
          "insp-transition-circle",
          "insp-transition-clock-wipe",
          "insp-transition-cover",
          "insp-transition-cross-zoom",
          "insp-transition-diagonal",
          "insp-transition-dissolve",
          "insp-transition-doors",
          "insp-transition-fade",
          "insp-transition-film-burn",
          "insp-transition-film-roll",
          "insp-transition-flash",
          "insp-transition-flashback",
          "insp-transition-glitch",
          "insp-transition-heart",
          "insp-transition-heartbeat",
          "insp-transition-iris",
          "insp-transition-light-leak",
          "insp-transition-none",
          "insp-transition-offset",
          "insp-transition-pixelate",
          "insp-transition-rewind",
          "insp-transition-rgb-split",
          "insp-transition-roll",
          "insp-transition-shake",
          "insp-transition-slices",
          "insp-transition-slide",
          "insp-transition-slide-over",
          "insp-transition-spin",
          "insp-transition-spin-blur",
          "insp-transition-spyglass",
          "insp-transition-squeeze",
          "insp-transition-star",
          "insp-transition-tv-off",
          "insp-transition-whip",
          "insp-transition-wipe",
          "insp-transition-zoom",
          "inspector",
          "inspector-scrollbar",
          "key-graph",
          "key-opacity",
          "key-rotation",
          "key-scale",
          "key-x",
          "key-y",
          "keyframe-next",
          "keyframe-prev",
          "keyframe-toggle",
          "play",
          "sec-blend",
          "sec-crop",
          "sec-fit--position---size",
          "sec-slow-zoom",
          "sec-transition-in",
          "slider-crop-bottom",
          "slider-crop-left",
          "slider-crop-right",
          "slider-crop-top",
          "slider-opacity",
          "slider-rotation",
          "slider-x",
          "slider-y",
          "slider-zoom",
          "tab-audio",
          "tab-colour",
          "tab-speed",
          "tab-tools",
          "tab-video",
          "tl-crop",
          "tl-split-audio",
          "tl-sync-audio",
          "to-end",
          "to-start",
          "track-delete-1",
          "track-delete-2",
          "track-delete-3",
          "track-delete-4",
          "track-delete-5",
          "track-hide-1",
          "track-hide-2",
          "track-hide-3",
          "track-hide-5",
          "track-lock-1",
          "track-lock-2",
          "track-lock-3",
          "track-lock-4",
          "track-lock-5",
          "track-mute-4",
          "volume-band-music",
          "zoom-remove",
          "zoom-slow-in",
          "zoom-slow-out",
          "zoom-spot",
          "zoom-strength-gentle",
          "zoom-strength-normal",
          "zoom-strength-strong"}},
    };
    return all;
}

// One state per tool of the tools panel, on the clip that tool works on.
struct ToolState {
    app::Tool tool;
    const char* clip;
    std::vector<std::string> probes;
};

const std::vector<ToolState>& tool_states() {
    using T = app::Tool;
    static const std::vector<ToolState> all{
        {T::Speed,
         "video",
         {"edit-body", "play", "speed-0.5", "speed-1", "speed-1.5", "speed-2", "to-end", "to-start", "tool-more",
          "tool-panel", "tool-reset", "tools-done"}},
        {T::Rewind,
         "video",
         {"play", "rewind-end", "rewind-range", "rewind-reverse", "rewind-rewind", "rewind-speed-1", "rewind-speed-2",
          "rewind-speed-4", "rewind-start", "rewind-tape", "to-end", "to-start", "tool-panel", "tool-reset",
          "tools-done"}},
        {T::Volume,
         "video",
         {"bleep-here", "duck-under-voices", "fade-in", "fade-out", "noise-light", "noise-off", "noise-strong", "play",
          "to-end", "to-start", "tool-panel", "tool-reset", "tools-done", "volume-0.5", "volume-1", "volume-1.5",
          "volume-2", "volume-key", "volume-mute"}},
        {T::FitFill,
         "video",
         {"framing-blur", "framing-fill", "framing-fit", "framing-follow", "framing-layout", "framing-rotate", "play",
          "to-end", "to-start", "tool-panel", "tool-reset", "tools-done"}},
        {T::Filters,
         "video",
         {"filter-bright",
          "filter-bw",
          "filter-cinematic",
          "filter-cool",
          "filter-dramatic",
          "filter-fade",
          "filter-moody",
          "filter-none",
          "filter-pictures-problem",
          "filter-sunset",
          "filter-vibrant",
          "filter-vintage",
          "filter-warm",
          "green-screen",
          "look-save",
          "look-str-100%",
          "look-str-25%",
          "look-str-50%",
          "look-str-75%",
          "lut",
          "play",
          "to-end",
          "to-start",
          "tool-more",
          "tool-panel",
          "tool-reset",
          "tools-done"}},
        {T::Transition,
         "video",
         {"play",
          "to-end",
          "to-start",
          "tool-more",
          "tool-panel",
          "tool-reset",
          "tools-done",
          "transition-blur",
          "transition-dissolve",
          "transition-fade",
          "transition-fade-out",
          "transition-flash",
          "transition-glitch",
          "transition-none",
          "transition-rewind",
          "transition-slide",
          "transition-spin",
          "transition-whip",
          "transition-wipe",
          "transition-zoom"}},
        {T::Beats, "music", {"find-beats", "play", "to-end", "to-start", "tool-panel", "tools-done"}},
        {T::Animate,
         "title",
         {"canvas-corner-0",
          "canvas-corner-1",
          "canvas-corner-2",
          "canvas-corner-3",
          "canvas-selection",
          "colour-000000",
          "colour-32d4ff",
          "colour-34c759",
          "colour-a259ff",
          "colour-ff3b30",
          "colour-ffd400",
          "colour-ffffff",
          "font-alfa-slab",
          "font-anton",
          "font-archivo-black",
          "font-bangers",
          "font-bebas",
          "font-caveat",
          "font-cinzel",
          "font-comfortaa",
          "font-dancing-script",
          "font-fjalla",
          "font-fredoka",
          "font-inter",
          "font-inter-black",
          "font-kalam",
          "font-league-spartan",
          "font-merriweather",
          "font-montserrat",
          "font-orbitron",
          "font-oswald",
          "font-pacifico",
          "font-permanent-marker",
          "font-playfair",
          "font-quicksand",
          "font-righteous",
          "font-rubik",
          "font-satisfy",
          "font-shadows",
          "font-space-mono",
          "font-syne",
          "font-titan-one",
          "notice",
          "notice-close",
          "notice-text",
          "play",
          "safe-zone",
          "text-bigger",
          "text-more",
          "text-pos-bottom",
          "text-pos-middle",
          "text-pos-top",
          "text-smaller",
          "to-end",
          "to-start"}},
        {T::Zoom,
         "video",
         {"play", "to-end", "to-start", "tool-panel", "tool-reset", "tools-done", "zoom-remove", "zoom-slow-in",
          "zoom-slow-out", "zoom-spot", "zoom-strength-gentle", "zoom-strength-normal", "zoom-strength-strong"}},
        {T::Mask,
         "video",
         {"mask-ellipse", "mask-face", "mask-person-blur", "mask-person-remove", "play", "to-end", "to-start",
          "tool-more", "tool-panel", "tool-reset", "tools-done"}},
        {T::Cinematic,
         "video",
         {"cinematic-bars",
          "cinematic-blur-medium",
          "cinematic-blur-off",
          "cinematic-blur-soft",
          "cinematic-blur-strong",
          "cinematic-colour",
          "cinematic-glow",
          "cinematic-grain",
          "cinematic-look-classic-bw",
          "cinematic-look-soft-film",
          "cinematic-look-teal-orange",
          "cinematic-look-warm-print",
          "cinematic-on",
          "play",
          "to-end",
          "to-start",
          "tool-more",
          "tool-panel",
          "tool-reset",
          "tools-done"}},
        {T::Bubble, "video", {"notice", "notice-close", "notice-text", "play", "to-end", "to-start"}},
        {T::Cursor, "video", {"notice", "notice-close", "notice-text", "play", "to-end", "to-start"}},
        {T::Crop,
         "video",
         {"crop-reset", "play", "slider-crop-bottom", "slider-crop-left", "slider-crop-right", "slider-crop-top",
          "to-end", "to-start", "tool-panel", "tool-reset", "tools-done"}},
        {T::Effects,
         "video",
         {"effect-camera-shake",
          "effect-glitch",
          "effect-light-leak",
          "effect-none",
          "effect-old-film",
          "effect-rewind",
          "effect-sparkle",
          "effect-str-25%",
          "effect-str-50%",
          "effect-str-75%",
          "effect-str-100%",
          "effect-vhs",
          "effect-zoom-blur",
          "effectctl-speed-fast",
          "effectctl-speed-faster",
          "effectctl-speed-normal",
          "effectctl-speed-slow",
          "play",
          "to-end",
          "to-start",
          "tool-more",
          "tool-panel",
          "tool-reset",
          "tools-done"}},
    };
    return all;
}

// Drawers of the left side and sheets over the window, each opened on the editor.
struct Opened {
    const char* name;
    bool editor;
    std::function<void(app::Vexel&)> open;
    std::vector<std::string> probes;
    gui::Size size{1440, 1000};
};

// The Advanced panel's inspector on the video clip, one tab with every section open.
std::function<void(app::Vexel&)> inspector_tab(app::InspectorTab tab) {
    return [tab](app::Vexel& v) {
        app::select_only(v, "video");
        panels_of(v).mode = app::EditorMode::Advanced;
        inspector_of(v).tab = tab;
        inspector_of(v).all_sections_open = true;
    };
}

const std::vector<Opened>& opened_states() {
    const auto drawer = [](const char* panel) {
        return [panel](app::Vexel& v) {
            panels_of(v).panel = panel;
            workspace_of(v).drawer_open = true;
        };
    };
    static const std::vector<Opened> all{
        {"drawer audio",
         true,
         drawer("audio"),
         {"audio-add-folder", "audio-add-mine", "audio-drawer", "audio-tab-music", "audio-tab-sounds", "your-music"}},
        {"drawer stickers",
         true,
         drawer("stickers"),
         {"seg-diagrams", "seg-stickers", "stickers-drawer", "stickers-more"}},
        {"drawer infographic",
         true,
         drawer("infographic"),
         {"gfx-add-badge", "gfx-add-box", "gfx-add-circle", "gfx-add-diamond", "gfx-add-pill", "gfx-add-rbox",
          "gfx-add-star", "gfx-add-triangle", "gfx-search", "gfx-tab-callouts", "gfx-tab-lines", "gfx-tab-numbers",
          "gfx-tab-shapes", "gfx-tab-templates", "graphics-cards", "infographic-drawer", "seg-diagrams",
          "seg-stickers"}},
        {"drawer text",
         true,
         drawer("text"),
         {"text-looks-hint", "add-title", "template-0", "template-1", "template-2", "template-3", "template-4",
          "template-5", "template-6", "template-7", "template-8", "template-9", "text-brand-hint", "text-drawer",
          "text-to-infographic", "titles-more"}},
        {"drawer captions",
         true,
         drawer("captions"),
         {"bleep-mask",      "bleep-mask-first", "bleep-mask-none",
          "bleep-mask-tag",  "caption-style-0",  "caption-style-1",
          "caption-style-2", "caption-style-5",  "captions-graphics",
          "lang-0",          "lang-1",           "lang-10",
          "lang-11",         "lang-12",          "lang-13",
          "lang-2",          "lang-3",           "lang-4",
          "lang-5",          "lang-6",           "lang-7",
          "lang-8",          "lang-9",           "length-0",
          "length-1",        "length-2",         "make-captions",
          "model-0",         "model-1",          "model-2",
          "seg-captions",    "seg-transcript"},
         {1440, 1200}},
        {"drawer words",
         true,
         drawer("words"),
         {"get-transcript", "moments-open", "remove-pauses", "seg-captions", "seg-transcript", "transcript-drawer",
          "words-needs-transcript"}},
        {"drawer voice",
         true,
         drawer("voice"),
         {"voice-drawer", "voice-generate", "voice-script-box", "voice-speed-Fast", "voice-speed-Normal",
          "voice-speed-Slow"}},
        {"inspector colour",
         true,
         inspector_tab(app::InspectorTab::Colour),
         {"insp-look-save",
          "insp-filter-none",
          "insp-colour-reset",
          "insp-cinematic",
          "insp-cinematic-look-warm-print",
          "slider-exposure",
          "slider-contrast",
          "slider-highlights",
          "slider-shadows",
          "slider-saturation",
          "slider-temperature",
          "slider-tint",
          "slider-fade",
          "slider-vignette",
          "slider-grain",
          "slider-glow",
          "curve-box",
          "scope-off",
          "scope-wave",
          "scope-vector",
          "scope-hist"},
         {1600, 4000}},
        {"inspector speed",
         true,
         inspector_tab(app::InspectorTab::Speed),
         {"slider-speed", "ramp-none", "ramp-graph", "ramp-now"},
         {1600, 4000}},
        {"inspector sound",
         true,
         inspector_tab(app::InspectorTab::Audio),
         {"slider-volume", "slider-fade-in", "slider-fade-out", "insp-mute", "insp-duck", "insp-volume-level",
          "volume-key"},
         {1600, 4000}},
        {"title selected",
         true,
         [](app::Vexel& v) { app::select_only(v, "title"); },
         {"tool-strip-hint", "edit-title"}},
        // The panel's file check runs on its own thread; its answer is given here so the walk never
        // depends on when that thread ends.
        {"export",
         true,
         [](app::Vexel& v) {
             app::open_export_panel(v);
             (void)app::on_file_check_result(v, app::unreadable_sources(app::export_source_files(v)),
                                             project_revision_of(v));
         },
         {"export-cancel",     "export-find-0",     "export-go",         "export-more",       "export-problem",
          "export-scroll",     "export-size",       "export-window",     "export-x",          "platform-0",
          "platform-1",        "platform-2",        "platform-3",        "platform-4",        "platform-limits-0",
          "platform-limits-1", "platform-limits-2", "platform-limits-3", "platform-limits-4", "quality-audio"}},
        {"posts",
         true,
         [](app::Vexel& v) { app::open_posts_panel(v); },
         {"post-for-instagram", "post-for-linkedin", "post-for-tiktok", "post-for-x", "post-for-youtube",
          "post-model-account", "post-model-better", "post-model-quick", "post-text", "post-tone-bold",
          "post-tone-friendly", "post-tone-funny", "post-tone-professional", "posts-window", "posts-write",
          "posts-write-all", "posts-x"}},
        {"help features",
         true,
         [](app::Vexel& v) {
             app::open_help(v);
             app::choose_help_tab(v, 0);
         },
         {"feature-add-a-template-inside-a-video",
          "feature-blank-project-and-formats",
          "feature-blurred-background-strength",
          "feature-make-a-short-from-a-video",
          "feature-preview-a-template",
          "feature-record-your-screen",
          "feature-simple-and-advanced",
          "feature-templates",
          "help-contact",
          "help-features",
          "help-search",
          "help-shortcuts",
          "help-support",
          "help-tour",
          "help-version",
          "howto-captions",
          "howto-captions-show",
          "howto-export",
          "howto-export-show",
          "howto-short",
          "howto-short-show",
          "howto-youtube",
          "howto-youtube-show",
          "howto-zoom",
          "shortcuts-window",
          "shortcuts-x",
          "show-blank-project-and-formats",
          "show-make-a-short-from-a-video",
          "show-preview-a-template",
          "show-record-your-screen",
          "show-templates"}},
        {"help keys",
         true,
         [](app::Vexel& v) {
             app::open_help(v);
             app::choose_help_tab(v, 1);
         },
         {"help-contact",
          "help-features",
          "help-shortcuts",
          "help-support",
          "help-tour",
          "help-version",
          "key-big-preview-0",
          "key-big-preview-add",
          "key-camera-1-0",
          "key-camera-1-add",
          "key-camera-2-0",
          "key-camera-2-add",
          "key-camera-3-0",
          "key-camera-3-add",
          "key-camera-4-0",
          "key-camera-4-add",
          "key-delete-0",
          "key-delete-1",
          "key-delete-add",
          "key-dismiss-0",
          "key-dismiss-add",
          "key-export-0",
          "key-export-add",
          "key-go-end-0",
          "key-go-end-add",
          "key-go-start-0",
          "key-go-start-add",
          "key-go-to-time-0",
          "key-go-to-time-add",
          "key-import-0",
          "key-import-add",
          "key-jump-back-0",
          "key-jump-back-add",
          "key-jump-forward-0",
          "key-jump-forward-add",
          "key-loop-0",
          "key-loop-add",
          "key-new-0",
          "key-new-add",
          "key-next-edit-0",
          "key-next-edit-add",
          "key-nudge-left-0",
          "key-nudge-left-add",
          "key-nudge-right-0",
          "key-nudge-right-add",
          "key-open-0",
          "key-open-add",
          "key-play-0",
          "key-play-add",
          "key-prev-edit-0",
          "key-prev-edit-add",
          "key-ripple-delete-0",
          "key-ripple-delete-1",
          "key-ripple-delete-add",
          "key-save-0",
          "key-save-add",
          "key-save-as-0",
          "key-save-as-add",
          "key-shortcuts-0",
          "key-shortcuts-1",
          "key-shortcuts-add",
          "key-shuttle-back-0",
          "key-shuttle-back-add",
          "key-shuttle-forward-0",
          "key-shuttle-forward-add",
          "key-shuttle-stop-0",
          "key-shuttle-stop-add",
          "key-snapping-0",
          "key-snapping-add",
          "key-split-0",
          "key-split-1",
          "key-split-2",
          "key-split-add",
          "key-step-back-0",
          "key-step-back-add",
          "key-step-forward-0",
          "key-step-forward-add",
          "key-trim-end-0",
          "key-trim-end-add",
          "key-trim-start-0",
          "key-trim-start-add",
          "key-zoom-fit-0",
          "key-zoom-fit-add",
          "key-zoom-in-0",
          "key-zoom-in-1",
          "key-zoom-in-add",
          "key-zoom-out-0",
          "key-zoom-out-add",
          "keys-preset-0",
          "keys-preset-1",
          "keys-preset-2",
          "keys-preset-3",
          "shortcuts-window",
          "shortcuts-x"}},
        {"help support",
         true,
         [](app::Vexel& v) {
             app::open_help(v);
             app::choose_help_tab(v, 2);
         },
         {"help-contact", "help-features", "help-shortcuts", "help-support", "help-tour", "help-version",
          "shortcuts-window", "shortcuts-x", "support-contact", "support-copy", "support-credits", "support-panel",
          "support-rate", "support-report", "support-update"}},
        {"settings",
         true,
         [](app::Vexel& v) { app::open_storage_settings(v); },
         {"settings-close", "settings-window", "storage-clear", "storage-limit-2", "storage-limit-20",
          "storage-limit-8", "storage-location", "storage-move", "storage-used", "storage-voice-clear",
          "storage-voice-used"}},
        {"brand kit",
         false,
         [](app::Vexel& v) { app::open_brand_panel(v); },
         {"brand-colour-000000",
          "brand-colour-1e6bff",
          "brand-colour-32d4ff",
          "brand-colour-34c759",
          "brand-colour-a259ff",
          "brand-colour-ff3b30",
          "brand-colour-ff4fa3",
          "brand-colour-ff8a00",
          "brand-colour-ffd400",
          "brand-colour-ffffff",
          "brand-done",
          "brand-font-alfa-slab",
          "brand-font-anton",
          "brand-font-archivo-black",
          "brand-font-bangers",
          "brand-font-bebas",
          "brand-font-caveat",
          "brand-font-cinzel",
          "brand-font-comfortaa",
          "brand-font-dancing-script",
          "brand-font-fjalla",
          "brand-font-fredoka",
          "brand-font-inter",
          "brand-font-inter-black",
          "brand-font-kalam",
          "brand-font-league-spartan",
          "brand-font-merriweather",
          "brand-font-montserrat",
          "brand-font-orbitron",
          "brand-font-oswald",
          "brand-font-pacifico",
          "brand-font-permanent-marker",
          "brand-font-playfair",
          "brand-font-quicksand",
          "brand-font-righteous",
          "brand-font-rubik",
          "brand-font-satisfy",
          "brand-font-shadows",
          "brand-font-space-mono",
          "brand-font-syne",
          "brand-font-titan-one",
          "brand-hex-accent",
          "brand-hex-bg",
          "brand-hex-text",
          "brand-howto",
          "brand-name",
          "brand-no-files",
          "brand-palette",
          "brand-pick-intro",
          "brand-pick-logo",
          "brand-pick-outro",
          "brand-preview",
          "brand-preview-caption",
          "brand-preview-logo",
          "brand-preview-text",
          "brand-reset",
          "brand-saved",
          "brand-slot-accent",
          "brand-slot-bg",
          "brand-slot-text",
          "brand-window",
          "brand-x"}},
        {"template gallery",
         false,
         [](app::Vexel& v) { app::open_template_gallery(v, std::nullopt); },
         {"template-before-after",  "template-cat-all",    "template-cat-business",  "template-cat-classics",
          "template-cat-education", "template-cat-events", "template-cat-fitness",   "template-cat-food",
          "template-cat-fun",       "template-cat-gaming", "template-cat-lifestyle", "template-cat-social",
          "template-cat-travel",    "template-count",      "template-gaming",        "template-grid",
          "template-more",          "template-pov",        "template-promo",         "template-reel",
          "template-sample",        "template-scrim",      "template-study",         "template-top-5",
          "template-travel",        "template-x",          "template-youtube-intro", "tpreview-gaming",
          "tpreview-promo",         "tpreview-reel",       "tpreview-study",         "tpreview-travel",
          "tpreview-youtube-intro"}},
        {"moments",
         true,
         [](app::Vexel& v) { app::open_moments_window(v); },
         {"moments-error", "moments-find", "moments-make", "moments-quick", "moments-scrim", "moments-window",
          "moments-x"}},
        {"podcast",
         true,
         [](app::Vexel& v) { app::open_podcast_setup(v); },
         {"podcast-bullet-0", "podcast-bullet-1", "podcast-bullet-2", "podcast-choose", "podcast-hint", "podcast-make",
          "podcast-scrim", "podcast-window", "podcast-x"}},
        {"rating",
         true,
         [](app::Vexel& v) { app::open_rating_dialog(v); },
         {"rate-notnow", "rate-send", "rate-share", "rate-star-1", "rate-star-2", "rate-star-3", "rate-star-4",
          "rate-star-5", "rate-window", "rate-word"}},
        {"report",
         true,
         [](app::Vexel& v) { app::open_problem_report(v, ""); },
         {"report-cancel", "report-email", "report-include", "report-see", "report-send", "report-window"}},
        {"paste look",
         true,
         [](app::Vexel& v) {
             clip_commands_of(v).copied_look = project_of(v).clips.at("video");
             app::select_only(v, "photo");
             clip_commands_of(v).paste_look_open = true;
         },
         {"paste-look-window", "paste-look-apply", "paste-look-cancel", "paste-look-scrim", "paste-part-0",
          "paste-part-1", "paste-part-2", "paste-part-3", "paste-part-4", "paste-part-5"}},
        {"download question",
         true,
         [](app::Vexel& v) {
             writing_of(v).pending_download = app::PendingDownload{"writer", 900, {}, app::DownloadAction::WritePosts};
         },
         {"download-ask", "download-ask-scrim", "download-no", "download-yes"}},
        {"language question",
         true,
         [](app::Vexel& v) { captions_of(v).listening.language_question = "hi"; },
         {"heard-bn", "heard-en", "heard-gu", "heard-hi", "heard-kn", "heard-ml", "heard-mr", "heard-pa", "heard-ta",
          "heard-te", "language-ask", "language-ask-no", "language-ask-scrim"}},
        {"record setup",
         true,
         [](app::Vexel& v) { screen_rec_of(v).pending = core::RecordWith{}; },
         {"camera-choice", "record-camera-none", "record-cursor-fx", "record-hide-app", "record-mic", "record-system",
          "screen-setup", "screen-setup-cancel", "screen-setup-scrim", "screen-setup-x", "screen-start",
          "stop-shortcut-note"}},
        {"format chooser",
         false,
         [](app::Vexel& v) { frame_of(v).format_chooser_open = true; },
         {"format-chooser", "format-chooser-scrim", "fmt-youtube", "fmt-shorts", "fmt-square", "fmt-portrait",
          "fmt-later", "fmt-cancel"}},
        {"welcome",
         false,
         [](app::Vexel& v) { tour_of(v).welcome_step = 0; },
         {"welcome", "welcome-next", "welcome-skip"}},
        {"tour",
         true,
         [](app::Vexel& v) { tour_of(v).tour_step = 0; },
         {"tour", "tour-next", "tour-skip", "tour-title"}},
        {"crash notice",
         true,
         [](app::Vexel& v) {
             help_of(v).crash_notice = app::CrashEntry{"Korvane 1.0 on Linux · x", "x"};
         },
         {"crash-no", "crash-notice", "crash-send"}},
        {"update notice",
         true,
         [](app::Vexel& v) {
             help_of(v).update_notice = app::UpdateNotice{"9.0", "notes", {}};
         },
         {"update-later", "update-notice", "update-skip"}},
        {"review card",
         true,
         [](app::Vexel& v) { help_of(v).review_card_shown = true; },
         {"review-card", "review-never", "review-no", "review-x", "review-yes"}},
        {"short window", true, [](app::Vexel& v) { menus_of(v).menu_bar_on = true; }, {"menu-burger"}, {1440, 700}},
        {"menu file",
         true,
         [](app::Vexel& v) {
             menus_of(v).menu_bar_on = true;
             menus_of(v).open_menu = 0;
         },
         {"menu-bar", "menu-edit", "menu-file", "menu-help", "menu-item-add-videos,-photos-or-music-",
          "menu-item-back-to-home", "menu-item-exit", "menu-item-export-video-", "menu-item-new-project",
          "menu-item-open-project-", "menu-item-save", "menu-item-save-as-", "menu-item-settings-",
          "menu-item-show-projects-folder", "menu-list", "menu-playback", "menu-view"}},
        {"menu edit",
         true,
         [](app::Vexel& v) {
             menus_of(v).menu_bar_on = true;
             menus_of(v).open_menu = 1;
         },
         {"menu-bar", "menu-edit", "menu-file", "menu-help", "menu-item-copy", "menu-item-cut", "menu-item-delete",
          "menu-item-duplicate", "menu-item-paste", "menu-item-redo", "menu-item-ripple-delete", "menu-item-select-all",
          "menu-item-split-at-playhead", "menu-item-undo", "menu-list", "menu-playback", "menu-view"}},
        {"menu view",
         true,
         [](app::Vexel& v) {
             menus_of(v).menu_bar_on = true;
             menus_of(v).open_menu = 2;
         },
         {"menu-bar", "menu-edit", "menu-file", "menu-help", "menu-item-big-preview", "menu-item-zoom-in",
          "menu-item-zoom-out", "menu-item-zoom-to-fit", "menu-list", "menu-playback", "menu-view"}},
        {"menu playback",
         true,
         [](app::Vexel& v) {
             menus_of(v).menu_bar_on = true;
             menus_of(v).open_menu = 3;
         },
         {"menu-bar", "menu-edit", "menu-file", "menu-help", "menu-item-go-to-end", "menu-item-go-to-start",
          "menu-item-play---pause", "menu-list", "menu-playback", "menu-view"}},
        {"menu help",
         true,
         [](app::Vexel& v) {
             menus_of(v).menu_bar_on = true;
             menus_of(v).open_menu = 4;
         },
         {"menu-bar", "menu-edit", "menu-file", "menu-help", "menu-item-check-for-updates",
          "menu-item-contact-support-", "menu-item-features-and-shortcuts", "menu-item-rate-korvane-",
          "menu-item-report-a-problem-", "menu-item-show-the-tour-again", "menu-list", "menu-playback", "menu-view"}},
        {"clip menu",
         true,
         [](app::Vexel& v) { app::open_clip_menu(v, "video", 300, 300); },
         {"context-menu", "menu-catcher", "menu-copy", "menu-cut", "menu-delete", "menu-duplicate", "menu-more",
          "menu-paste", "menu-split-at-playhead"}},
        {"go to time", true, [](app::Vexel& v) { app::open_go_to_time(v); }, {"go-to-time"}},
        {"format menu",
         true,
         [](app::Vexel& v) { frame_of(v).format_menu_open = true; },
         {"format-16:9", "format-1:1", "format-4:5", "format-9:16", "format-menu", "format-same"}},
        {"media sheet",
         true,
         [](app::Vexel& v) { imports_of(v).media_big_view = true; },
         {"media-close", "media-sheet"}},
        {"drawer voice without its engine",
         true,
         [](app::Vexel& v) {
             panels_of(v).panel = "voice";
             workspace_of(v).drawer_open = true;
             voice_of(v).engine_library = store_of(v).dir / "no-such-library.so";
             voice_of(v).guessed_words = {"Korvane"};
         },
         {"voice-problem", "voice-script", "voice-unknown"}},
        {"drawer voice, files missing",
         true,
         [](app::Vexel& v) {
             panels_of(v).panel = "voice";
             workspace_of(v).drawer_open = true;
             std::ofstream(store_of(v).dir / "libonnxruntime.so") << "x";
             voice_of(v).worker_command.reset();
             voice_of(v).engine_library = store_of(v).dir / "libonnxruntime.so";
             voice_of(v).model_folder = store_of(v).dir / "pack";
             voice_of(v).manifest =
                 std::vector<captions::VoicePackFile>{{"voices/af_heart.bin", std::string(64, '0'), 16}};
             voice_of(v).download_error = "The voices were damaged on the way. Please try again.";
         },
         {"voice-pack", "voice-pack-error"}},
        {"media drawer asking to remove a file",
         true,
         [](app::Vexel& v) {
             panels_of(v).panel = "media";
             workspace_of(v).drawer_open = true;
             edit_of(v).pending_media_removal = "v";
         },
         {"media-remove-confirm", "media-remove-no", "media-remove-yes"}},
        {"bleep clip selected", true, [](app::Vexel& v) { app::select_only(v, "beep"); }, {"bleep-row"}},
        {"framing offer",
         true,
         [](app::Vexel& v) {
             const std::vector<std::string> added{"video"};
             framingtest::frame_imported_clips(v, added);
         },
         {"framing-offer", "framing-offer-scroll"}},
        {"assistants card",
         true,
         [](app::Vexel& v) {
             app::open_ask_tab(v, false);
             assistant_of(v).agent.section_open = true;
         },
         {"agent-card", "agent-on", "agent-words"}},
        {"title with a spoken-word colour and a word box",
         true,
         [](app::Vexel& v) {
             core::JsonObject style;
             style.set("highlight", core::JsonValue(std::string("#ffd400")));
             style.set("highlightBox", core::JsonValue(std::string("#ff3b30")));
             project_of(v).clips.at("title").get_if<core::TextClip>()->style = core::JsonValue(std::move(style));
             ++project_revision_of(v);
             app::select_only(v, "title");
             app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Animate));
             workspace_of(v).title_more_open = true;
         },
         {"hl-ffffff", "hl-ffd400", "hl-ff3b30", "hl-34c759", "hlbox-ffffff", "hlbox-ffd400", "hlbox-ff3b30",
          "hlbox-34c759"},
         {1440, 1400}},
        {"ask tab",
         true,
         [](app::Vexel& v) { app::open_ask_tab(v, false); },
         {"ask-agents", "ask-input", "ask-intro", "ask-panel", "ask-send", "ask-server", "ask-shortcut",
          "ask-suggest-0", "ask-suggest-4"}},
        {"ask tab while the assistant downloads",
         true,
         [](app::Vexel& v) {
             app::open_ask_tab(v, false);
             assistant_of(v).chat.download.stage = app::ModelDownload::Stage::Downloading;
         },
         {"ask-downloading", "ask-download-cancel"}},
        {"project menu",
         false,
         [](app::Vexel& v) {
             home_of(v).project_menu = app::ProjectMenu{"", 600.0f, 300.0f};
         },
         {"project-delete", "project-duplicate", "project-menu", "project-menu-scrim", "project-rename"}},
        {"effects browser",
         true,
         [](app::Vexel& v) {
             app::select_only(v, "video");
             app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Effects));
             previews_of(v).picker_open = true;
         },
         {"browse-close",
          "browse-group-all",
          "browse-group-cinema",
          "browse-group-colour",
          "browse-group-funny",
          "browse-group-motion",
          "browse-group-retro",
          "browse-group-sparkleweather",
          "browser-panel",
          "browser-preview",
          "effect-blur-pulse",
          "effect-bw-flash",
          "effect-camera-shake",
          "effect-chromatic-aberration",
          "effect-duotone",
          "effect-electric-sparks",
          "effect-embers",
          "effect-film-burn",
          "effect-ghost",
          "effect-glitch",
          "effect-heartbeat",
          "effect-light-leak",
          "effect-lightning",
          "effect-mirror",
          "effect-mirror-four",
          "effect-neon-glow",
          "effect-none",
          "effect-old-film",
          "effect-old-tv",
          "effect-pixelate",
          "effect-posterize",
          "effect-rain",
          "effect-rgb-split",
          "effect-smoke",
          "effect-snow",
          "effect-sparkle",
          "effect-str-25%",
          "effect-str-50%",
          "effect-str-75%",
          "effect-str-100%",
          "effect-strobe",
          "effect-vhs",
          "effect-zoom-blur",
          "effectctl-speed-fast",
          "effectctl-speed-faster",
          "effectctl-speed-normal",
          "effectctl-speed-slow",
          "tool-more",
          "tool-panel",
          "tool-reset",
          "tools-done"}},
    };
    return all;
}

// Names of numbered items come once per item: a marker's flag per marker, a row with its buttons per
// file (sound files have no layers button), a card per project and a row per deleted project.
TEST(ProbeCatalogue, NumberedItemsAppearOncePerItem) {
    const auto count = [](const app::ProbeRegistry& reg, std::string_view prefix) {
        return std::ranges::count_if(reg, [&](const auto& e) { return e.first.starts_with(prefix); });
    };
    {
        MainFrame f({1440, 1000}, true, editor_project());
        f.update([](app::Vexel& v) {
            panels_of(v).panel = "media";
            workspace_of(v).drawer_open = true;
        });
        const app::ProbeRegistry reg = app::qa_probe_snapshot();
        const core::Project& p = project_of(f.vexel());
        EXPECT_EQ(count(reg, "marker-"), static_cast<std::ptrdiff_t>(p.markers.size()));
        for (std::size_t i = 0; i < p.markers.size(); ++i) EXPECT_TRUE(reg.contains("marker-" + std::to_string(i)));
        std::ptrdiff_t pictures = 0;
        for (const auto& [id, asset] : p.assets) {
            for (const char* prefix : {"asset-", "add-", "del-"})
                EXPECT_TRUE(reg.contains(prefix + id)) << prefix << id;
            const bool sound = asset.kind == core::AssetKind::Audio;
            EXPECT_EQ(reg.contains("on-top-" + id), !sound) << id;
            if (!sound) ++pictures;
        }
        EXPECT_EQ(count(reg, "asset-"), static_cast<std::ptrdiff_t>(p.assets.size()));
        EXPECT_EQ(count(reg, "on-top-"), pictures);
    }
    {
        MainFrame f({1440, 1400});
        for (const char* name : {"A", "B", "C", "D"}) {
            ASSERT_TRUE(app::project_store_save(app::ProjectStore{f.store_dir}, frame_test::project_with_media(name)));
        }
        f.update([](app::Vexel& v) {
            for (const auto& p : app::project_store_list(store_of(v)))
                if (p.name == "C" || p.name == "D") {
                    ASSERT_TRUE(app::project_store_trash(store_of(v), p.id));
                }
            app::reload_home_lists(v);
        });
        f.click("recently-deleted");
        const app::ProbeRegistry reg = app::qa_probe_snapshot();
        EXPECT_EQ(count(reg, "recent-menu-"), 2);
        for (const char* name : {"recent-0", "recent-1", "recent-menu-0", "recent-menu-1", "restore-0", "restore-1"})
            EXPECT_TRUE(reg.contains(name)) << name;
        EXPECT_EQ(count(reg, "restore-"), 2);
    }
}

TEST(ProbeCatalogue, EveryToolShowsItsProbes) {
    for (const ToolState& t : tool_states()) {
        const State s{"tool", {1440, 1400}, true, [&t](MainFrame& f) { tool(f, t.tool, t.clip); }, t.probes};
        SCOPED_TRACE(static_cast<int>(t.tool));
        check_state(s);
    }
}

TEST(ProbeCatalogue, EveryDrawerAndSheetShowsItsProbes) {
    for (const Opened& o : opened_states()) {
        const State s{o.name, o.size, o.editor, [&o](MainFrame& f) { f.update(o.open); }, o.probes};
        check_state(s);
    }
}

TEST(ProbeCatalogue, EveryListedProbeIsDrawnInItsState) {
    for (const State& s : states()) check_state(s);
}

}  // namespace
}  // namespace probe_catalogue_test

namespace probe_catalogue_test {
namespace {

// Menus, dialogs, sheets and cards that stand over the panels. While one is open it is a layer above
// the window: a press on it (on its buttons or its empty part) never reaches what it covers, and no
// key but Escape edits the project, opens a tool or changes the selection behind it.
struct Overlay {
    const char* name;
    bool editor;
    std::function<void(app::Vexel&)> open;
    const char* box;  // the probe of the overlay's own box
    gui::Size size{1440, 900};
    bool menu_bar = false;  // the window shows its menu bar before the overlay opens
};

const std::vector<Overlay>& overlays() {
    const auto menu = [](std::size_t index) { return [index](app::Vexel& v) { menus_of(v).open_menu = index; }; };
    static const std::vector<Overlay> all{
        {"menu file", true, menu(0), "menu-list", {1440, 900}, true},
        {"menu edit", true, menu(1), "menu-list", {1440, 900}, true},
        {"menu help", true, menu(4), "menu-list", {1440, 900}, true},
        {"menu from the menu button", true, menu(0), "menu-list", {1440, 700}, true},
        {"clip menu", true, [](app::Vexel& v) { app::open_clip_menu(v, "video", 300, 500); }, "context-menu"},
        {"project menu", true,
         [](app::Vexel& v) {
             home_of(v).project_menu = app::ProjectMenu{"", 600.0f, 300.0f};
         },
         "project-menu"},
        {"card menu on Home", false,
         [](app::Vexel& v) {
             home_of(v).project_menu = app::ProjectMenu{"x", 300.0f, 300.0f};
         },
         "project-menu"},
        {"format menu", true, [](app::Vexel& v) { frame_of(v).format_menu_open = true; }, "format-menu", {1440, 700}},
        {"export", true, [](app::Vexel& v) { app::open_export_panel(v); }, "export-window"},
        {"posts", true, [](app::Vexel& v) { app::open_posts_panel(v); }, "posts-window"},
        {"help", true, [](app::Vexel& v) { app::open_help(v); }, "shortcuts-window"},
        {"help on Home", false, [](app::Vexel& v) { app::open_help(v); }, "shortcuts-window"},
        {"settings", true, [](app::Vexel& v) { app::open_storage_settings(v); }, "settings-window"},
        {"brand kit", false, [](app::Vexel& v) { app::open_brand_panel(v); }, "brand-window"},
        // Its cards fill the grid: the footer's count is the part a click leaves alone.
        {"template gallery", false, [](app::Vexel& v) { app::open_template_gallery(v, std::nullopt); },
         "template-count"},
        {"moments", true, [](app::Vexel& v) { app::open_moments_window(v); }, "moments-window"},
        {"podcast", true, [](app::Vexel& v) { app::open_podcast_setup(v); }, "podcast-window"},
        {"rating", true, [](app::Vexel& v) { app::open_rating_dialog(v); }, "rate-window"},
        {"report", true, [](app::Vexel& v) { app::open_problem_report(v, ""); }, "report-window"},
        {"paste look", true,
         [](app::Vexel& v) {
             clip_commands_of(v).copied_look = project_of(v).clips.at("photo");
             clip_commands_of(v).paste_look_open = true;
         },
         "paste-look-window"},
        {"download question", true,
         [](app::Vexel& v) {
             writing_of(v).pending_download = app::PendingDownload{"writer", 900, {}, app::DownloadAction::WritePosts};
         },
         "download-ask"},
        {"language question", true, [](app::Vexel& v) { captions_of(v).listening.language_question = "hi"; },
         "language-ask"},
        {"record setup", true, [](app::Vexel& v) { screen_rec_of(v).pending = core::RecordWith{}; }, "screen-setup"},
        {"format chooser", false, [](app::Vexel& v) { frame_of(v).format_chooser_open = true; }, "format-chooser"},
        {"welcome sheet", false, [](app::Vexel& v) { tour_of(v).welcome_step = 0; }, "welcome"},
        {"tour card", true, [](app::Vexel& v) { tour_of(v).tour_step = 0; }, "tour"},
        {"media sheet", true, [](app::Vexel& v) { imports_of(v).media_big_view = true; }, "media-sheet"},
    };
    return all;
}

struct Watched {
    std::uint64_t revision;
    std::optional<std::uint8_t> tool;
    std::optional<std::string> selection;
    bool operator==(const Watched&) const = default;
};
Watched watched(const app::Vexel& v) {
    return {project_revision_of(v), frame_of(v).active_tool, selection_of(v).selected_clip};
}

gui::Point centre(const gui::Bounds& b) { return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}; }

// A point of `box` that no smaller probe covers: the overlay's empty part.
std::optional<gui::Point> empty_point(const app::ProbeRegistry& reg, const gui::Bounds& box) {
    for (int row = 1; row < 16; ++row) {
        for (int col = 1; col < 16; ++col) {
            const gui::Point p{box.origin.x + box.size.width * static_cast<float>(col) / 16,
                               box.origin.y + box.size.height * static_cast<float>(row) / 16};
            const bool covered = std::ranges::any_of(reg, [&](const auto& e) {
                const gui::Bounds& b = e.second.visible;
                return b.contains(p) && b.size.width * b.size.height < box.size.width * box.size.height;
            });
            if (!covered) return p;
        }
    }
    return std::nullopt;
}

// Space presses the focused control of a dialog (see gui/tab_focus.hpp): it is stray only where no
// dialog takes it.
void type_stray_keys(MainFrame& f, bool dialog) {
    for (const char* key : {"s", "m", "w", "delete", "space"}) {
        if (dialog && std::string_view(key) == "space") continue;
        const std::string k = key;
        const std::optional<std::string> typed = k.size() == 1  ? std::optional(k)
                                                 : k == "space" ? std::optional<std::string>(" ")
                                                                : std::nullopt;
        f.kit.t.inject(gui::KeyInput{k, typed, {}, true, false});
        f.kit.t.inject(gui::KeyInput{k, typed, {}, false, false});
    }
}

TEST(ProbeCatalogue, EveryOverlayTakesThePointerAndTheKeysAboveWhatItCovers) {
    for (const Overlay& o : overlays()) {
        SCOPED_TRACE(o.name);
        MainFrame f(o.size, o.editor, editor_project(), nullptr, o.menu_bar);
        if (o.editor) {
            f.update([](app::Vexel& v) {
                app::select_only(v, "video");
                const core::Clip& clip = project_of(v).clips.at("video");
                app::seek_to(v, clip.start() + clip.duration() / 2);
            });
        }
        const app::ProbeRegistry below = app::qa_probe_snapshot();
        f.update(o.open);
        const app::ProbeRegistry reg = app::qa_probe_snapshot();
        const auto it = reg.find(o.box);
        ASSERT_NE(it, reg.end()) << "no probe " << o.box;
        const gui::Bounds box = it->second.visible;
        ASSERT_FALSE(box.empty());

        // Nothing drawn before the overlay opened (still drawn, under it) is reached through it: not
        // where it overlaps the overlay's box, not under any of the overlay's own probes.
        // A name drawn again by the overlay (the files sheet shows the drawer's rows) moved with it.
        const auto under = [&](const std::string& name) {
            const auto was = below.find(name);
            const auto now = reg.find(name);
            return was != below.end() && now != reg.end() && name != o.box &&
                   was->second.visible == now->second.visible;
        };
        std::vector<gui::Point> points;
        for (const auto& [name, b] : reg) {
            if (!below.contains(name) && box.contains(centre(b.visible))) points.push_back(centre(b.visible));
            const gui::Bounds overlap = b.visible.intersect(box);
            if (under(name) && !overlap.empty()) points.push_back(centre(overlap));
        }
        for (const gui::Point& p : points) {
            for (const auto& [name, b] : reg) {
                if (!under(name) || !b.visible.contains(p)) continue;
                EXPECT_FALSE(f.window().press_reaches(p, name))
                    << name << " is pressed through the overlay at " << p.x << ", " << p.y;
            }
        }

        // A click on its empty part and stray keys change nothing behind it and leave it open.
        const Watched before = watched(f.vexel());
        if (const auto p = empty_point(reg, box)) {
            f.kit.t.click(*p);
            EXPECT_EQ(watched(f.vexel()), before) << "after a click at " << p->x << ", " << p->y;
        }
        type_stray_keys(f, !gui::tab_stops(f.window()).stops.empty());
        EXPECT_EQ(watched(f.vexel()), before) << "after the keys";
        EXPECT_TRUE(app::qa_probe_snapshot().contains(o.box)) << "the overlay closed";
    }
}

}  // namespace
}  // namespace probe_catalogue_test
