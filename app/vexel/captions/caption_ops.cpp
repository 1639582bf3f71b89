#include "app/vexel/captions/caption_ops.hpp"

#include <array>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "app/vexel/writer/writer_state.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/writer/download_question.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/transcript.hpp"
#include "gui/task.hpp"
#include "captions/words.hpp"
#include "core/export/flatten.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/lyrics.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

gui::Task<void> srt_window_task(gui::OneShot<platform::PathAnswer> answer, gui::WeakEntity<Vexel> view, gui::App& app,
                                std::string text) {
    std::optional<platform::PathAnswer> got = co_await answer;
    if (!got) co_return;  // nobody answered: as if cancelled
    if (!*got) {
        const std::string why = got->error();
        (void)with_vexel(app, view,
                         [&](Vexel& v) { set_status(v, fmt::format("The file window couldn't open ({}).", why)); });
        co_return;
    }
    if (!**got) co_return;  // cancelled
    const fs::path chosen = ***got;
    (void)with_vexel(app, view, [&](Vexel& v) { write_captions_srt(v, chosen, text); });
}

bool has_sound_to_hear(const core::Project& p) {
    for (const auto& [id, clip] : p.clips) {
        const auto* m = clip.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        const auto asset = p.assets.find(m->asset_id);
        std::error_code ec;
        if (asset != p.assets.end() && asset->second.has_audio && fs::exists(asset->second.src, ec)) return true;
    }
    return false;
}

}  // namespace

std::string captions_srt(const Vexel& v) {
    const core::FlatProject flat = core::flatten_compounds(v.project);
    std::vector<captions::SubtitleCue> cues;
    for (core::CaptionCue& c : core::sort_caption_cues(core::caption_cues(*flat)))
        cues.push_back(captions::SubtitleCue{c.start, c.end, std::move(c.text)});
    return captions::srt_text(cues);
}

bool has_spoken_captions(const Vexel& v) {
    for (const auto& [id, clip] : v.project.clips)
        if (core::is_spoken_caption(clip)) return true;
    return false;
}

void set_caption_animation(Vexel& v, core::Anim animation) {
    edit_with_undo(v, [&](core::Project& p) {
        p.clips.edit_of_kind(core::ClipKind::Caption, [animation](core::Clip& clip) {
            if (!core::is_spoken_caption(clip)) return;
            auto* caption = clip.get_if<core::CaptionClip>();
            core::TextStyle style = core::TextStyle::merge_json(core::TextStyle::uppercase_default(), caption->style);
            style.anim_in = animation;
            caption->style = style.to_value();
        });
    });
}

std::string_view words_at_a_time_label(std::size_t choice) {
    static constexpr std::array<std::string_view, 3> labels{"1 word", "3 words", "Full lines"};
    return labels[std::min<std::size_t>(choice, 2)];
}

void make_captions_from_words(Vexel& v, bool already_in_edit) {
    if (core::timeline_words(v.project).empty()) {
        v.captions->caption_error = std::string(no_speech_text);
        return;
    }
    const std::size_t n = core::words_at_a_time(v.panels.caption_words_choice);
    std::size_t kept = 0;
    if (already_in_edit) kept = core::build_caption_clips(v.project, n, true);
    else edit_with_undo(v, [&](core::Project& p) { kept = core::build_caption_clips(p, n, true); });
    v.captions->kept_captions = kept;
}

void make_captions(Vexel& v) {
    // The writer program's memory is wanted for listening.
    if (v.writing->stop_serving) v.writing->stop_serving(v);
    if (v.captions->listening.captions_wanted) return;  // already on their way, once listening ends
    v.captions->model_to_download.reset();
    if (!has_sound_to_hear(v.project) || !(core::duration(v.project) > 0.0)) {
        v.captions->caption_error = std::string(nothing_to_listen_text);
        return;
    }
    v.captions->caption_error.reset();
    // Words heard with another language or model are heard again with the one chosen now.
    if (const std::vector<std::string> stale = stale_transcript_assets(v); !stale.empty()) {
        edit_with_undo(v, [&](core::Project& p) {
            for (const std::string& id : stale) p.transcripts.erase(id);
        });
    }
    if (untranscribed_sources(v).empty()) {
        make_captions_from_words(v, false);
        if (v.captions->hooks.make_taken) v.captions->hooks.make_taken(v);
        return;
    }
    v.captions->listening.captions_wanted = true;
    start_transcript(v);
    if (!listening(v) && !download_question_open(v)) {
        // Nothing started: the reason goes where the captions panel shows it.
        v.captions->listening.captions_wanted = false;
        v.captions->caption_error = v.captions->listening.message;
    } else if (v.captions->hooks.make_taken) v.captions->hooks.make_taken(v);
}

void turn_captions_off(Vexel& v) {
    // The spoken captions are looked for through the whole project and their going places the words
    // again: made as edit_beside makes an edit, the captions found where it is made.
    edit_beside_with<std::size_t>(
        v,
        [](core::Project& p) {
            std::vector<std::string> ids;
            for (const auto& [id, clip] : p.clips)
                if (core::is_spoken_caption(clip) && !core::clip_is_locked(p, id)) ids.push_back(id);
            if (ids.empty()) return std::size_t{0};
            const std::vector<std::string> tracks = core::touched_track_ids(p, ids);
            core::delete_clips(p, ids);
            (void)core::remove_empty_tracks(p, tracks);
            return ids.size();
        },
        [](Vexel& x, std::size_t removed) {
            if (removed == 0) return;
            clear_selection(x);
            set_status(x, fmt::format("Captions are off ({} removed, including any you had edited). Press Undo to "
                                      "bring them back.",
                                      removed));
        });
}

void save_captions_srt(Vexel& v) {
    std::string text = captions_srt(v);
    if (!v.services.file_windows || !v.services.app) {
        set_status_str(v, "The file window couldn't open (no window can show it).");
        return;
    }
    platform::NewPathOptions options;
    options.folder = export_save_folder();
    options.suggested_name = v.project.name + ".srt";
    options.prompt = "Save captions";
    auto answer = v.services.file_windows->ask_new_path(std::move(options));
    v.services.app->foreground()
        .spawn(srt_window_task(std::move(answer), v.services.self, *v.services.app, std::move(text)))
        .detach();
}

void write_captions_srt(Vexel& v, const fs::path& file, std::string_view text) {
    if (auto written = core::write_file_safely(file, text); !written) {
        set_status(v, "Couldn't save the captions: " + written.error());
        return;
    }
    set_status_str(v, "Captions saved.");
}

}  // namespace app
