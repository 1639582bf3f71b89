#pragma once
// The project a new user tries the Ask tab on: a 36.7 s talk cut into four pieces on the magnetic
// main track, the music under all of it and on to 40 s, a made narration over 0.9-2.13 s, the title
// "Pasta night" over 0-3 s (linked to the first piece, so the magnet's delete takes it along) and one
// caption line per piece. With it, what a request changed and what the chat said last.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/chat_state.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "core/ids.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace pasta_project {

using namespace opstest;

inline core::CaptionClip caption_line(std::string id, double start, double duration, std::string words) {
    core::CaptionClip c;
    c.id = std::move(id);
    c.track_id = "caps";
    c.start = start;
    c.duration = duration;
    c.words.push_back({std::move(words), 0.0, duration, {}});
    return c;
}

// p1 0-8, p2 8-17, p3 17-27, p4 27-36.7 of talk.mp4 on "main"; m1 music.mp3 0-40 on "music"; v1
// "Narration 1" on "voice"; t1 the title on "text"; k1-k4 the captions on "caps".
inline core::Project project() {
    core::Project p = empty_project();
    p.settings.magnetic = true;
    core::Track text = track("text", TrackKind::Text);
    text.name = "Text 1";
    core::Track caps = track("caps", TrackKind::Text);
    caps.name = "Captions";
    core::Track main = track("main", TrackKind::Video);
    main.name = "Layer 1";
    core::Track music = track("music", TrackKind::Audio);
    music.name = "Audio 1";
    core::Track voice = track("voice", TrackKind::Audio);
    voice.name = "Voice";
    p.tracks = {text, caps, main, music, voice};
    p.assets.emplace("talk", asset("talk", AssetKind::Video, 40.0, true, "talk.mp4"));
    p.assets.emplace("song", asset("song", AssetKind::Audio, 60.0, true, "music.mp3"));
    // A narration made from typed words: the asset keeps what it says.
    core::Asset narration = asset("said", AssetKind::Audio, 1.23, true, "Narration 1");
    narration.extra.set("aiVoice", core::JsonObject{{"text", core::JsonValue("Pasta tonight")}});
    p.assets.emplace("said", std::move(narration));
    const double cuts[] = {0.0, 8.0, 17.0, 27.0, 36.7};
    for (int i = 0; i < 4; ++i) {
        core::MediaClip piece =
            opstest::media("p" + std::to_string(i + 1), "main", cuts[i], cuts[i + 1] - cuts[i], "talk");
        piece.source_in = cuts[i];
        if (i == 0) piece.link_id = "first";
        put(p, piece);
        put(p,
            caption_line("k" + std::to_string(i + 1), cuts[i], cuts[i + 1] - cuts[i], "line " + std::to_string(i + 1)));
    }
    put(p, opstest::media("m1", "music", 0.0, 40.0, "song"));
    put(p, opstest::media("v1", "voice", 0.9, 1.23, "said"));
    core::TextClip title = opstest::text("t1", "text", 0.0, 3.0);
    title.text = "Pasta night";
    title.link_id = "first";
    put(p, title);
    return p;
}

// The view of the project as a new user asks about it: the first piece selected, the playhead over it
// and the music, no language model.
struct AskView {
    shell_test::TempDir dir;
    core::ScopedIdSeed seed{23};
    app::TestView v;
    AskView() : v(make(dir.path)) {
        assistant_of(v).chat.model_use = app::ChatModelUse::Off;
        app::select_only(v, "p1");
        playhead_of(v) = 5.0;
    }
    static app::TestView make(const std::filesystem::path& dir) {
        app::VexelFakes fakes;
        fakes.store_dir = dir / "projects";
        return app::TestView(project(), std::move(fakes));
    }
    std::vector<app::ChatEntry>& entries() { return assistant_of(v).chat.entries; }
};

// The clips of `before` that are gone or changed in `after`, leaving out those that only moved
// along their track (the magnet closing the gap of a delete).
inline std::vector<std::string> changed_clips(const core::Project& before, const core::Project& after) {
    std::vector<std::string> out;
    for (const auto& [id, clip] : before.clips) {
        const auto it = after.clips.find(id);
        if (it == after.clips.end()) {
            out.push_back(id);
            continue;
        }
        core::Clip moved = it->second;
        moved.common().start = clip.start();
        if (!(moved == clip)) out.push_back(id);
    }
    return out;
}

// How the chat names each clip of the project; the captions' lines share one name.
inline constexpr std::pair<const char*, const char*> clip_words[] = {
    {"p1", "\u201ctalk.mp4\u201d (0-8 s)"},
    {"p2", "\u201ctalk.mp4\u201d (8-17 s)"},
    {"p3", "\u201ctalk.mp4\u201d (17-27 s)"},
    {"p4", "\u201ctalk.mp4\u201d (27-36.7 s)"},
    {"m1", "\u201cmusic.mp3\u201d"},
    {"v1", "\u201cNarration 1\u201d"},
    {"t1", "the title \u201cPasta night\u201d"},
    {"k1", "the captions"},
    {"k2", "the captions"},
    {"k3", "the captions"},
    {"k4", "the captions"},
};

// What the chat said last: a bubble, or the first refused line of a results card.
inline std::string last_answer(const std::vector<app::ChatEntry>& entries) {
    const app::ChatEntry& e = entries.back();
    if (e.kind == app::ChatEntryKind::Results)
        for (const app::ResultLine& r : e.outcomes)
            if (!r.ok) return r.text;
    return e.text;
}

// The clips a request typed into the Ask box changed, its plan applied ("p1 t1 "); the answer when it changed
// nothing.
inline std::string request_changed(AskView& f, std::string_view request) {
    const core::Project before = project_of(f.v);
    app::submit_chat_request(f.v, std::string(request));
    if (f.entries().back().kind == app::ChatEntryKind::Plan) app::apply_plan(f.v);
    std::vector<std::string> changed = changed_clips(before, project_of(f.v));
    std::ranges::sort(changed);
    std::string out;
    for (const std::string& id : changed) out += id + " ";
    return out.empty() ? "nothing: " + last_answer(f.entries()) : out;
}

// Each request typed on a new user's project: a line for each that changed other clips than the wanted ones.
inline std::string rows_changed_otherwise(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string failures;
    for (const auto& [request, want] : rows) {
        AskView f;
        if (const std::string got = request_changed(f, request); got != want)
            failures += fmt::format("\n  {} -> {} (want {})", request, got, want);
    }
    return failures;
}

}  // namespace pasta_project
