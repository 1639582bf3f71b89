/*
 * Builds, restyles, removes and exports the project's captions. The button's function weighs the
 * project beside the window, then either builds caption clips from words the transcripts already
 * hold or starts listening and leaves a flag saying that captions are wanted. Both ways of
 * building use the same words-at-a-time choice and report through the captions state, as a count
 * of kept captions or an error sentence. Saving fixes the subtitle text first, waits for a path in
 * a coroutine and writes once the answer comes.
 */
#include "app/vexel/captions/caption_ops.hpp"

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/writer/download_question.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/transcript.hpp"
#include "captions/words.hpp"
#include "core/export/flatten.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/lyrics.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

// The text is taken by value because the coroutine goes on after the call that spawned it has
// returned. The view is held weakly and reached through with_vexel after the wait. The answer is
// peeled in layers: no answer at all, an error, then a path that may be absent.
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
    // The three stars open the optional answer, the result inside it and the optional path inside
    // that; each layer was tested above.
    const fs::path chosen = ***got;
    (void)with_vexel(app, view, [&](Vexel& v) { write_captions_srt(v, chosen, text); });
}

bool has_sound_to_hear(const core::Project& p) {
    // Each file is looked for on the disk once, however many cuts of it the timeline holds.
    std::set<std::string, std::less<>> looked_at;
    for (const auto& [id, clip] : p.clips) {
        const auto* m = clip.get_if<core::MediaClip>();
        if (m == nullptr || !looked_at.insert(m->asset_id).second) continue;
        const auto asset = p.assets.find(m->asset_id);
        // With an error code, a path that can't be examined counts as a missing file instead of
        // throwing.
        std::error_code ec;
        if (asset != p.assets.end() && asset->second.has_audio && fs::exists(asset->second.src, ec)) return true;
    }
    return false;
}

}  // namespace

std::string captions_srt(const Vexel& v) {
    // The flat project stays in a local so that it outlives the making of the cues.
    const core::FlatProject flat = core::flatten_compounds(project_of(v));
    std::vector<captions::SubtitleCue> cues;
    for (core::CaptionCue& c : core::subtitle_cues(*flat))
        cues.push_back(captions::SubtitleCue{c.start, c.end, std::move(c.text)});
    return captions::srt_text(cues);
}

bool has_spoken_captions(const Vexel& v) {
    for (const auto& [id, clip] : project_of(v).clips)
        if (core::is_spoken_caption(clip)) return true;
    return false;
}

void set_caption_animation(Vexel& v, core::Anim animation) {
    edit_with_undo(v, [&](core::Project& p) {
        p.clips.edit_of_kind(core::ClipKind::Caption, [animation](core::Clip& clip) {
            // Lyrics lines share the Caption kind, so the kind filter alone would restyle them as
            // well.
            if (!core::is_spoken_caption(clip)) return;
            auto* caption = clip.get_if<core::CaptionClip>();
            // The clip's stored style is laid over the uppercase base before the entrance is set,
            // so what the clip had chosen for itself is kept.
            core::TextStyle style = core::TextStyle::merge_json(core::TextStyle::uppercase_default(), caption->style);
            style.anim_in = animation;
            caption->style = style.to_value();
        });
    });
}

std::string_view words_at_a_time_label(std::size_t choice) {
    static constexpr std::array<std::string_view, 3> labels{"1 word", "3 words", "Full lines"};
    // A choice past the end reads as the last label: 7 becomes 2, "Full lines".
    return labels[std::min<std::size_t>(choice, 2)];
}

void make_captions_from_words(Vexel& v, bool already_in_edit) {
    // Having no words ends the call before an undo step is opened, and the count from the last
    // make stays as it was.
    if (core::timeline_words(project_of(v)).empty()) {
        captions_of(v).caption_error = std::string(no_speech_text);
        return;
    }
    const std::size_t n = core::words_at_a_time(panels_of(v).caption_words_choice);
    std::size_t kept = 0;
    // Both branches fill `kept` before it is stored below, so this relies on edit_with_undo
    // running its function before it returns.
    if (already_in_edit) kept = core::build_caption_clips(project_of(v), n, true);
    else edit_with_undo(v, [&](core::Project& p) { kept = core::build_caption_clips(p, n, true); });
    captions_of(v).kept_captions = kept;
}

void make_captions_from_words_beside(Vexel& v, std::function<void(Vexel&)> then) {
    // The choice is read from the window's panels now and carried by value, since the edit
    // function is handed only a project.
    const std::size_t n = core::words_at_a_time(panels_of(v).caption_words_choice);
    edit_beside_with<std::optional<std::size_t>>(
        v,
        [n](core::Project& p) -> std::optional<std::size_t> {
            // None means no words were placed, while zero means captions were built and no edited
            // ones were kept. The landing function needs the two kept apart.
            if (core::timeline_words(p).empty()) return std::nullopt;
            return core::build_caption_clips(p, n, true);
        },
        [then = std::move(then)](Vexel& x, std::optional<std::size_t> kept) {
            if (kept) captions_of(x).kept_captions = *kept;
            else captions_of(x).caption_error = std::string(no_speech_text);
            // Runs after either outcome, so it tells that the attempt has landed, not that
            // captions exist.
            if (then) then(x);
        });
}

namespace {

// What the make-captions button found on the project: nothing to hear, or the sound that has no words yet.
struct CaptionsToMake {
    bool nothing_to_hear = false;
    std::vector<ListenItem> unheard;
};

}  // namespace

void make_captions(Vexel& v) {
    // The writer program's memory is wanted for listening.
    if (writing_of(v).stop_serving) writing_of(v).stop_serving(v);
    if (captions_of(v).listening.captions_wanted) return;  // already on their way, once listening ends
    // A new try withdraws the download that was offered beside the last error.
    captions_of(v).model_to_download.reset();
    // What the button weighs walks the whole project, and the going of stale words places every word
    // again: on a large project both are made beside the window, and the button goes on once they land.
    work_beside(
        v, [](const Vexel& window, Vexel& x) { captions_of(x).settings = captions_of(window).settings; },
        [](Vexel& x) {
            CaptionsToMake found;
            // Written as a negated comparison so that a duration that is not a number counts as
            // nothing to hear, just as zero does.
            if (!has_sound_to_hear(project_of(x)) || !(core::duration(project_of(x)) > 0.0)) {
                found.nothing_to_hear = true;
                return std::any(std::move(found));
            }
            // Words heard with another language or model are heard again with the one chosen now.
            if (const std::vector<std::string> stale = stale_transcript_assets(x); !stale.empty()) {
                edit_with_undo(x, [&](core::Project& p) {
                    for (const std::string& id : stale) p.transcripts.erase(id);
                });
            }
            // Asked after the stale words are erased, so that their sources can count as unheard
            // again.
            found.unheard = untranscribed_sources(x);
            return std::any(std::move(found));
        },
        [](Vexel& x, std::any& result) {
            // Cast to a reference so the list can be moved out below rather than copied. The type
            // must be the one the work stored, or the cast throws.
            CaptionsToMake& found = std::any_cast<CaptionsToMake&>(result);
            if (found.nothing_to_hear) {
                captions_of(x).caption_error = std::string(nothing_to_listen_text);
                return;
            }
            captions_of(x).caption_error.reset();
            // With nothing left to hear the captions are built at once, and make_taken is told
            // only after that edit has landed.
            if (found.unheard.empty()) {
                edit_next(x, [](Vexel& y) {
                    make_captions_from_words_beside(y, [](Vexel& z) {
                        if (captions_of(z).hooks.make_taken) captions_of(z).hooks.make_taken(z);
                    });
                });
                return;
            }
            // Set before listening starts, so the flag is already up when words arrive. It also
            // makes a second press of the button return early.
            captions_of(x).listening.captions_wanted = true;
            start_transcript(x, std::move(found.unheard));
            // An open download question counts as under way: the wish for captions stays up while
            // the person decides.
            if (!listening(x) && !download_question_open(x)) {
                // Nothing started: the reason goes where the captions panel shows it.
                captions_of(x).listening.captions_wanted = false;
                captions_of(x).caption_error = captions_of(x).listening.message;
            } else if (captions_of(x).hooks.make_taken) captions_of(x).hooks.make_taken(x);
        });
}

void turn_captions_off(Vexel& v) {
    // The spoken captions are looked for through the whole project and their going places the words
    // again: made as edit_beside makes an edit, the captions found where it is made.
    edit_beside_with<std::size_t>(
        v,
        [](core::Project& p) {
            std::vector<std::string> ids;
            // Locked captions never enter the list, so they are also absent from the number told
            // to the person.
            for (const auto& [id, clip] : p.clips)
                if (core::is_spoken_caption(clip) && !core::clip_is_locked(p, id)) ids.push_back(id);
            // Returns before anything is deleted; the landing function sees the zero and leaves
            // the selection and the status line alone.
            if (ids.empty()) return std::size_t{0};
            // Noted before the delete, while the clips can still be looked up. Only these tracks
            // are then handed over for removal, so tracks the captions never touched are not
            // considered.
            const std::vector<std::string> tracks = core::touched_track_ids(p, ids);
            core::delete_clips(p, ids);
            (void)core::remove_empty_tracks(p, tracks);
            return ids.size();
        },
        [](Vexel& x, std::size_t removed) {
            if (removed == 0) return;
            // The selection could still name clips that have just been removed.
            clear_selection(x);
            set_status(x, fmt::format("Captions are off ({} removed, including any you had edited). Press Undo to "
                                      "bring them back.",
                                      removed));
        });
}

void save_captions_srt(Vexel& v) {
    // Taken before the window opens, so edits made while the person picks a path do not reach the
    // file.
    std::string text = captions_srt(v);
    if (!services_of(v).file_windows || !services_of(v).app) {
        set_status_str(v, "The file window couldn't open (no window can show it).");
        return;
    }
    platform::NewPathOptions options;
    options.folder = export_save_folder();
    options.suggested_name = project_of(v).name + ".srt";
    options.prompt = "Save captions";
    auto answer = services_of(v).file_windows->ask_new_path(std::move(options));
    services_of(v)
        .app->foreground()
        .spawn(srt_window_task(std::move(answer), services_of(v).self, *services_of(v).app, std::move(text)))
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
