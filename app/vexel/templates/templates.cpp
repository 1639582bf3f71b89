/*
 * Lists the templates and puts one into a new or the open project, first with sample pictures and
 * then, if wanted, with the person's own files. The chosen template waits in pending_new or
 * pending_at while its files are imported; template_import_ended then passes it to apply_template
 * or insert_template. Undo counts taken before and after the sample steps let
 * replace_template_samples take those steps back. A preview instead sets the whole editor aside,
 * and leave_template_preview puts it back.
 */
#include "app/vexel/templates/templates.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <set>
#include <utility>

#include "app/shell/addons.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/vexel/clips/compounds.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/media/window_helpers.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/templates/sample_pictures.hpp"
#include "app/vexel/templates/saved_editor.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/project/save_state.hpp"
#include "base/unicode.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/forms/builtin_templates.hpp"
#include "core/forms/template_build.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace fs = std::filesystem;

namespace templates_detail {

// Template files the catalog installed into the content root, then those of the add-ons folder, each
// folder's files in name order; a template key in both keeps the content root's.
std::vector<fs::path> pack_template_files() {
    // A folder that cannot be opened adds nothing, and an error partway ends that folder but keeps
    // the files already found. Directory order is unspecified, so each folder is sorted by itself:
    // later the first template with a key wins, and that choice must not vary between runs.
    std::vector<fs::path> files;
    for (const fs::path& folder : kind_folders(core::CatalogKind::Template)) {
        std::error_code ec;
        std::vector<fs::path> in_folder;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code kind_error;
            if (it->is_regular_file(kind_error) && !kind_error) in_folder.push_back(it->path());
        }
        std::sort(in_folder.begin(), in_folder.end());
        files.insert(files.end(), in_folder.begin(), in_folder.end());
    }
    return files;
}

std::vector<core::Template> read_pack_templates() {
    std::vector<core::Template> out;
    for (const fs::path& file : pack_template_files()) {
        auto text = core::read_file_bytes(file, 4u << 20);
        if (!text) continue;
        // A file may hold one template or a list of them. The single form is tried first, and a
        // file that is neither is passed over without a message.
        if (auto one = core::Template::from_json(*text)) {
            out.push_back(std::move(*one));
        } else if (auto many = core::Template::list_from_json(*text)) {
            for (core::Template& t : *many) out.push_back(std::move(t));
        }
    }
    return out;
}

gui::Task<void> samples_task(gui::WeakEntity<Vexel> view, gui::App& app) {
    auto job = app.background().spawn([] { return template_sample_pictures(); });
    std::vector<fs::path> pictures = co_await job;
    (void)with_vexel(app, view, [&](Vexel& v) { template_samples_ready(v, std::move(pictures)); });
}

// The key is a string of its own because the coroutine outlives the caller's view of it.
gui::Task<void> preview_task(gui::WeakEntity<Vexel> view, gui::App& app, std::string key) {
    auto job = app.background().spawn([] { return sample_picture_assets(template_sample_pictures()); });
    std::vector<core::Asset> assets = co_await job;
    (void)with_vexel(app, view, [&](Vexel& v) {
        // Cleared before opening, so that a preview which is then refused, for example because the
        // gallery was closed, does not block the next one.
        templates_of(v).preview_in_progress = false;
        open_template_preview(v, key, std::move(assets));
    });
}

// Makes the sample pictures off the UI thread (at once without an app) and hands them on.
void start_samples_job(Vexel& v) {
    // On this path template_samples_ready runs before the function returns, so callers set the
    // pending template and the undo mark first.
    if (services_of(v).app == nullptr) {
        template_samples_ready(v, template_sample_pictures());
        return;
    }
    services_of(v).app->foreground().spawn(samples_task(services_of(v).self, *services_of(v).app)).detach();
}

// Lets insert_template tell a locked main track from missing media when nothing went in. A project
// without a main track counts as not locked.
bool main_track_locked(const core::Project& p) {
    const auto main = core::main_track_id(p);
    if (!main) return false;
    return std::any_of(p.tracks.begin(), p.tracks.end(),
                       [&](const core::Track& t) { return t.id == *main && t.locked; });
}

// The template fills or takes in the files it imports, with the frame it sets and its own words; when
// none come in (or the project went) it gives back what it took.
void wait_for_template_files(Vexel& v) {
    // Set up before import_files by both callers, so the waiter is in place however soon the
    // import ends. It counts as waiting while either pending field is set, and both of its failure
    // callbacks lead to template_import_failed.
    wait_for_import(
        v, ImportWaiter{"template",
                        [](const Vexel& x) { return templates_of(x).pending_at || templates_of(x).pending_new; },
                        [](Vexel& x, const std::vector<core::Asset>& added) {
                            std::vector<std::string> ids;
                            for (const core::Asset& a : added) ids.push_back(a.id);
                            template_import_ended(x, ids);
                        },
                        template_import_failed, template_import_failed});
}

}  // namespace templates_detail

// ----- the list -----

std::vector<core::Template> pack_templates() {
    const std::vector<fs::path> folders = kind_folders(core::CatalogKind::Template);
    if (folders.empty()) return {};
    std::any listed =
        cached_listing("templates", folders, [] { return std::any(templates_detail::read_pack_templates()); });
    // The pointer form of any_cast gives null for another type, which ends in an empty list
    // instead of an exception.
    if (const auto* list = std::any_cast<std::vector<core::Template>>(&listed)) return *list;
    return {};
}

// Built-in templates come first in the joined list and the first holder of a key is kept, so a
// pack file cannot replace a built-in template by reusing its key.
std::vector<core::Template> all_templates() {
    std::vector<core::Template> joined = core::builtin_templates();
    std::vector<core::Template> packs = pack_templates();
    joined.insert(joined.end(), std::make_move_iterator(packs.begin()), std::make_move_iterator(packs.end()));
    std::set<std::string, std::less<>> seen;
    std::vector<core::Template> out;
    out.reserve(joined.size());
    for (core::Template& t : joined)
        if (seen.insert(t.key).second) out.push_back(std::move(t));
    return out;
}

// The joined list is built anew for the call, so the match is moved out and the caller owns it. A
// key can stop being found between two calls when its file goes away, which is why callers check
// each time.
std::optional<core::Template> template_by_key(std::string_view key) {
    for (core::Template& t : all_templates())
        if (t.key == key) return std::move(t);
    return std::nullopt;
}

// An exact key wins over any name. Otherwise the template's lower-cased name is looked for inside
// the query, not the other way round: "make a travel vlog" finds "Travel Vlog". The query is
// compared as given, so it must already be in lower case.
std::optional<core::Template> find_template_by_name(const std::vector<core::Template>& list, std::string_view query) {
    for (const core::Template& t : list)
        if (t.key == query) return t;
    for (const core::Template& t : list)
        if (query.find(base::to_lower(t.name)) != std::string_view::npos) return t;
    return std::nullopt;
}

// Categories come in the order they first appear in the list, each once; a template without one
// counts under "Classics".
std::vector<std::string> template_categories(const std::vector<core::Template>& list) {
    std::vector<std::string> out;
    for (const core::Template& t : list) {
        const std::string c = t.category.value_or("Classics");
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

// For example "Year In Review" becomes "template-cat-year-in-review".
std::string template_category_id(std::string_view category) {
    std::string lower = base::to_lower(category);
    std::replace(lower.begin(), lower.end(), ' ', '-');
    return "template-cat-" + lower;
}

// A work height of 600 gives 270, 400 gives the floor of 150 and 1000 the ceiling of 430. Zero, a
// negative height or NaN fails the comparison and gives 430.
float template_grid_max_height(float work_height) {
    return work_height > 0.0f ? std::clamp(work_height - 330.0f, 150.0f, 430.0f) : 430.0f;
}

std::string_view template_aspect_label(const core::FrameFormat& aspect) {
    if (aspect == core::FrameFormat::Portrait) return "Shorts / Reels / TikTok";
    if (aspect == core::FrameFormat::Square) return "Square post";
    if (aspect == core::FrameFormat::Feed) return "Portrait post";
    if (aspect == core::FrameFormat::Landscape) return "YouTube video";
    return "Same as my video";
}

std::string template_time_text(double seconds) {
    // Rounding comes before the split into minutes, so 59.6 reads "1:00" and not "0:60". Negative
    // and non-finite times read "0:00", and the cap keeps the conversion to an integer in range.
    // Minutes do not roll into hours: 3725 reads "62:05".
    const double s = std::isfinite(seconds) ? std::round(std::max(seconds, 0.0)) : 0.0;
    const auto whole = static_cast<std::uint64_t>(std::min(s, 1e15));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

// ----- putting a template in -----

namespace templates_detail {

// Where the place puts a template in `p`: the start, the main track's end, or its cut nearest the
// playhead. The track's clips are looked at in the clip map's order, without sorting them.
double insert_time_in(const core::Project& p, TemplatePlace place, double playhead) {
    // Without a main track or clips on it the answer is 0. With clips at 0 to 4 and 4 to 8 and the
    // playhead at 6, the edges 4 and 8 are both 2 away and 4 is chosen; the tie is settled by
    // value because the map's order says nothing about time.
    if (place == TemplatePlace::Start) return 0.0;
    const auto main = core::main_track_id(p);
    if (!main) return 0.0;
    std::optional<double> best;
    for (const auto& [id, c] : p.clips) {
        if (c.track_id() != *main) continue;
        if (place == TemplatePlace::End) {
            best = std::max(best.value_or(0.0), c.start() + c.duration());
            continue;
        }
        // Of two edges as near, the earlier, as a walk along the track would find it first.
        for (const double edge : {c.start(), c.start() + c.duration()}) {
            const double d = std::abs(edge - playhead);
            if (!best || d < std::abs(*best - playhead) || (d == std::abs(*best - playhead) && edge < *best))
                best = edge;
        }
    }
    return std::max(best.value_or(0.0), 0.0);
}

}  // namespace templates_detail

// The quick way to the answer insert_time_in gives for NearPlayhead; the two must agree, or the
// gallery's label would name another place than the one insert_template uses.
double template_insert_time(const Vexel& v, TemplatePlace place) {
    // The gallery's label reads this on every draw: near the playhead it is found through the drawn
    // project's index, among the main track's clips about the playhead.
    const std::shared_ptr<const core::ClipIndex> drawn =
        place == TemplatePlace::NearPlayhead ? current_clip_index(v) : nullptr;
    const std::optional<std::string> main = drawn ? core::main_track_id(project_of(v)) : std::nullopt;
    const double playhead = playback_of(v).playhead;
    // main is set only when there is an index, so the index is not touched when it is null. Start
    // and End, a track the index does not report as finite and a non-finite playhead all take the
    // full walk.
    if (!main || !drawn->finite(*main) || !std::isfinite(playhead))
        return templates_detail::insert_time_in(project_of(v), place, playhead);
    const std::span<const core::IndexedClip> track = drawn->track(*main);
    if (track.empty()) return 0.0;
    // The nearest start is one of the two about the playhead in start order; an end as near lies within
    // that distance, so its clip meets the span that far either side.
    const auto after = std::partition_point(track.begin(), track.end(),
                                            [&](const core::IndexedClip& c) { return c.start < playhead; });
    // The track is not empty, so at least one neighbour exists and reach ends up finite. With
    // clips at 0 to 4, 4 to 9 and 10 to 12 and the playhead at 8.5, the neighbouring starts are 10
    // and 4 and reach is 1.5; the clip ending at 9 meets the span 7 to 10 and its end wins.
    double reach = std::numeric_limits<double>::infinity();
    if (after != track.end()) reach = after->start - playhead;
    if (after != track.begin()) reach = std::min(reach, playhead - std::prev(after)->start);
    std::optional<double> best;
    const auto weigh = [&](double edge) {
        // Of two edges as near, the earlier, as a walk along the track would find it first.
        const double d = std::abs(edge - playhead);
        if (!best || d < std::abs(*best - playhead) || (d == std::abs(*best - playhead) && edge < *best)) best = edge;
    };
    if (after != track.end()) weigh(after->start);
    if (after != track.begin()) weigh(std::prev(after)->start);
    for (const core::IndexedClip* c : drawn->meeting(*main, playhead - reach, playhead + reach)) {
        weigh(c->start);
        weigh(c->end);
    }
    return std::max(best.value_or(0.0), 0.0);
}

void apply_template(Vexel& v, std::string_view key, const std::vector<std::string>& asset_ids) {
    // Taken and cleared before anything can return, so the flag from a sample import cannot carry
    // over to a later import of other files.
    const bool samples = std::exchange(templates_of(v).sample_import, false);
    const std::optional<core::Template> t = template_by_key(key);
    if (!t) return;
    // The template's clips take the place of every clip of the video: made as edit_beside makes an edit.
    edit_beside(
        v, [t = *t, asset_ids](core::Project& p) { core::fill_template_timeline(p, t, asset_ids); },
        [samples, key = std::string(key)](Vexel& x) {
            // The record stores the undo count as it stands now, so it must be made here, after
            // the edit, and not before edit_beside.
            if (samples) note_sample_template(x, key, std::nullopt);
            timeline_of(x).pending_fit = true;
            playback_of(x).playhead = 0.0;
            clear_selection(x);
        });
}

void insert_template(Vexel& v, std::string_view key, const std::vector<std::string>& asset_ids, TemplatePlace place) {
    const bool samples = std::exchange(templates_of(v).sample_import, false);
    std::optional<core::Template> t = template_by_key(key);
    if (!t) return;
    // The template's clips push every later clip of the main track, and its place is found among the
    // track's clips: both made as edit_beside makes an edit, on the project the edit lands on.
    edit_beside_with<std::pair<double, double>>(
        v,
        [t = *t, asset_ids, place, playhead = playback_of(v).playhead](core::Project& p) {
            // The place is worked out on the project passed in, with the playhead as it was at the
            // call, and handed on with the added length for the message.
            const double at = templates_detail::insert_time_in(p, place, playhead);
            return std::pair{at, core::insert_template_at(p, t, asset_ids, at)};
        },
        [samples, key = std::string(key), name = t->name, place](Vexel& x, std::pair<double, double>& put) {
            const auto [at, added] = put;
            // Written as a negation so that NaN also counts as nothing added. The selection and
            // the playhead are then left alone.
            if (!(added > 0.0)) {
                set_status_str(x, templates_detail::main_track_locked(project_of(x)) ? locked_track_notice
                                                                                     : template_texts::needs_media);
                return;
            }
            clear_selection(x);
            // The playhead goes to a whole frame: at 30 frames a second 1.234 becomes frame 37, or
            // about 1.2333. A rate of zero or less is read as 30.
            const double fps = project_of(x).settings.fps > 0 ? static_cast<double>(project_of(x).settings.fps) : 30.0;
            (void)seek_to(x, std::round(at * fps) / fps);
            if (samples) {
                note_sample_template(x, key, place);
                return;
            }
            set_status(x, fmt::format(fmt::runtime(template_texts::inserted), name, template_time_text(at), added));
        });
}

// ----- the gallery -----

void open_template_gallery(Vexel& v, std::optional<TemplatePlace> place) {
    // The place decides what use_template does later: with one the template goes into the open
    // project, without one it starts a new project.
    templates_of(v).gallery_open = true;
    templates_of(v).place = place;
    templates_of(v).back_from.reset();
}

void close_template_gallery(Vexel& v) {
    templates_of(v).gallery_open = false;
    templates_of(v).place.reset();
    templates_of(v).back_from.reset();
}

void set_template_category(Vexel& v, std::optional<std::string> category) {
    templates_of(v).category = std::move(category);
}

void set_template_place(Vexel& v, TemplatePlace place) { templates_of(v).place = place; }

void use_template(Vexel& v, std::string_view key) {
    if (templates_of(v).place) start_template_at_place(v, key);
    else start_project_from_template(v, key);
}

// ----- sample pictures and the waiting template -----

void start_project_from_template(Vexel& v, std::string_view key) {
    // An unknown key returns before anything changes, so the gallery stays open and the current
    // project stays in place.
    const std::optional<core::Template> t = template_by_key(key);
    if (!t) return;
    templates_of(v).gallery_open = false;
    core::Project project = core::new_project(t->name);
    project.settings.aspect = t->aspect;
    adopt_project(v, std::move(project));
    // At most one of the two pending fields may be set: template_import_ended looks at pending_at
    // first, so one left over would win over the new project.
    templates_of(v).pending_at.reset();
    templates_of(v).pending_new = std::string(key);
    // Read after the new project is adopted and before the import, so the count covers the adopted
    // project's steps and none of the samples'.
    templates_of(v).sample_undo_mark = history_of(v).undo.size();
    templates_detail::start_samples_job(v);
}

void start_template_at_place(Vexel& v, std::string_view key) {
    // The place is used up here, so a later use_template does not insert by a stale choice. With
    // none set the template goes near the playhead.
    const TemplatePlace place =
        std::exchange(templates_of(v).place, std::nullopt).value_or(TemplatePlace::NearPlayhead);
    templates_of(v).gallery_open = false;
    templates_of(v).pending_new.reset();
    templates_of(v).pending_at = std::pair{std::string(key), place};
    templates_of(v).sample_undo_mark = history_of(v).undo.size();
    templates_detail::start_samples_job(v);
}

void template_samples_ready(Vexel& v, std::vector<fs::path> pictures) {
    if (pictures.empty()) {
        // Nothing will be imported, so the waiting template and its mark are dropped together;
        // otherwise a later import could set the template off.
        templates_of(v).pending_at.reset();
        templates_of(v).pending_new.reset();
        templates_of(v).sample_undo_mark.reset();
        set_status_str(v, template_texts::samples_failed);
        return;
    }
    // Set before the import starts, as apply_template and insert_template read it to tell samples
    // from the person's own files.
    templates_of(v).sample_import = true;
    templates_detail::wait_for_template_files(v);
    import_files(v, std::move(pictures), {});
}

void template_import_ended(Vexel& v, const std::vector<std::string>& asset_ids) {
    // Taking the pending value also clears it, so a second call puts nothing in.
    if (auto at = std::exchange(templates_of(v).pending_at, std::nullopt)) {
        insert_template(v, at->first, asset_ids, at->second);
        return;
    }
    if (auto key = std::exchange(templates_of(v).pending_new, std::nullopt)) apply_template(v, *key, asset_ids);
}

void template_import_failed(Vexel& v) {
    const auto at = std::exchange(templates_of(v).pending_at, std::nullopt);
    const auto fresh = std::exchange(templates_of(v).pending_new, std::nullopt);
    const bool samples = std::exchange(templates_of(v).sample_import, false);
    templates_of(v).sample_undo_mark.reset();
    // The person's own files were to take the samples' places, but none could be brought in: the
    // samples come back as they were, from the steps taken back for them.
    if (samples || !(at || fresh) || history_of(v).redo.empty()) return;
    // The redo list holds the steps replace_template_samples undid. With a record of 3 and 5, two
    // steps were undone and before is 3; redoing both brings the count back to 5, and the new
    // record makes the offer due again. The loop also stops when a redo does not shrink the list,
    // which would otherwise never end.
    const std::size_t before = history_of(v).undo.size();
    while (!history_of(v).redo.empty()) {
        const std::size_t left = history_of(v).redo.size();
        redo(v);
        if (history_of(v).redo.size() >= left) break;
    }
    templates_of(v).sample_apply = SampleApply{at ? at->first : *fresh, before, history_of(v).undo.size(),
                                               at ? std::optional(at->second) : std::nullopt};
}

// The mark is the undo count from before the samples came in. With a mark of 3 and 5 steps now,
// the record says that two steps belong to the samples. Without a mark only the hint is shown and
// no replacement is offered.
void note_sample_template(Vexel& v, std::string_view key, std::optional<TemplatePlace> place) {
    const std::optional<std::size_t> mark = std::exchange(templates_of(v).sample_undo_mark, std::nullopt);
    if (!mark) {
        set_status_str(v, template_texts::samples_hint);
        return;
    }
    templates_of(v).sample_apply = SampleApply{std::string(key), *mark, history_of(v).undo.size(), place};
}

bool sample_offer_due(const Vexel& v) {
    const std::optional<SampleApply>& s = templates_of(v).sample_apply;
    // Another edit raises the count and an undo fills the redo list, so either one withdraws the
    // offer. Undoing the template and redoing it brings the offer back.
    return s && history_of(v).undo.size() == s->after && history_of(v).redo.empty();
}

void replace_template_samples(Vexel& v, std::vector<fs::path> paths) {
    const std::optional<SampleApply>& current = templates_of(v).sample_apply;
    if (paths.empty() || !current || history_of(v).undo.size() != current->after || !history_of(v).redo.empty()) return;
    // A full undo list drops its oldest entries, so the samples could not all be taken back: keep them.
    if (current->after <= current->before) return;
    // current refers to the field emptied here, so from this point only record may be used.
    const SampleApply record = *std::exchange(templates_of(v).sample_apply, std::nullopt);
    // Undone steps stay in the redo list, where template_import_failed finds them if the new files
    // do not come in. The inner check ends the loop when an undo takes nothing off the list.
    while (history_of(v).undo.size() > record.before) {
        const std::size_t size = history_of(v).undo.size();
        undo(v);
        if (history_of(v).undo.size() >= size) break;
    }
    // Neither the sample flag nor the undo mark is set this time, so the template is put in as one
    // with the person's own files and no new offer is recorded.
    if (record.place) templates_of(v).pending_at = std::pair{record.key, *record.place};
    else templates_of(v).pending_new = record.key;
    templates_detail::wait_for_template_files(v);
    import_files(v, std::move(paths), {});
}

void ask_own_clips(Vexel& v) {
    platform::OpenPathsOptions options;
    options.files = true;
    options.multiple = true;
    options.prompt = "Use these clips";
    // The record is checked only when the paths arrive, in replace_template_samples, because edits
    // may be made before then. An empty choice changes nothing there.
    ask_paths_then(
        v, std::move(options),
        [](Vexel& x, std::vector<fs::path> paths) { replace_template_samples(x, std::move(paths)); },
        [](const Vexel& x) { return templates_of(x).gallery_open; });
}

// Only the record goes; the sample clips stay in the project and the offer ends.
void keep_template_samples(Vexel& v) { templates_of(v).sample_apply.reset(); }

// ----- the preview -----

void start_template_preview(Vexel& v, std::string_view key) {
    if (!template_by_key(key)) return;
    // One preview is prepared at a time, and further requests are dropped until the flag is
    // cleared.
    if (templates_of(v).preview_in_progress) return;
    templates_of(v).preview_in_progress = true;
    if (services_of(v).app == nullptr) {
        templates_of(v).preview_in_progress = false;
        open_template_preview(v, key, sample_picture_assets(template_sample_pictures()));
        return;
    }
    services_of(v)
        .app->foreground()
        .spawn(templates_detail::preview_task(services_of(v).self, *services_of(v).app, std::string(key)))
        .detach();
}

void open_template_preview(Vexel& v, std::string_view key, std::vector<core::Asset> assets) {
    const std::optional<core::Template> t = template_by_key(key);
    // The samples may take a while, and a gallery closed in the meantime means the preview is no
    // longer wanted.
    if (!t || !templates_of(v).gallery_open) return;
    // The preview is built in a local project, so a failure up to here leaves the open editor
    // untouched.
    core::Project project = core::new_project(t->name);
    project.settings.aspect = t->aspect;
    std::vector<std::string> ids;
    for (core::Asset& a : assets) {
        ids.push_back(a.id);
        // The key needs its own copy because the asset that holds the id is moved from in the next
        // call. ids keeps the order of the assets for filling the template.
        const std::string id = a.id;
        project.assets.insert_or_assign(id, std::move(a));
    }
    if (ids.empty()) {
        set_status_str(v, template_texts::preview_failed);
        return;
    }
    core::fill_template_timeline(project, *t, ids);

    // Stays null when no editor is open, and leave_template_preview reads that as nothing to
    // restore.
    std::unique_ptr<SavedEditor> saved;
    if (home_of(v).editor_open) {
        // Playback and compounds are ended first, so that the save and the copy below both take
        // the state these calls leave behind.
        stop_playback(v);
        close_all_compounds(v);
        save_if_changed(v);
        // The person's project must be safely stored before it is set aside.
        if (save_of(v).save_failed) {
            set_status_str(v, project_texts::draft_failed);
            return;
        }
        saved = std::make_unique<SavedEditor>();
        saved->project = project_of(v);
        // A moved-from history has no state to rely on, so a fresh one replaces it before the
        // preview project is adopted.
        saved->history = std::move(history_of(v));
        history_of(v) = UndoStack{};
        // Both revisions and the playhead are read before adopt_project puts the preview in their
        // place.
        saved->revision = project_revision_of(v);
        saved->saved_revision = save_of(v).saved_revision;
        saved->playhead = playback_of(v).playhead;
    }
    const std::optional<TemplatePlace> place_before = std::exchange(templates_of(v).place, std::nullopt);
    templates_of(v).gallery_open = false;
    adopt_project(v, std::move(project), true);
    // The loop setting is read into the record here, before it is switched on below for the
    // preview.
    template_preview_of(v) =
        TemplatePreview{std::string(key), std::move(saved), playback_of(v).loop_playback, place_before};
    // Home from the preview goes back to the gallery.
    home_of(v).leave_preview = back_to_templates;
    playback_of(v).loop_playback = true;
    start_playback(v, 1.0);
}

std::optional<LeftPreview> leave_template_preview(Vexel& v) {
    if (!template_preview_of(v)) return std::nullopt;
    // The record is moved out and the field cleared first, so everything called from here on, the
    // preview_left hook included, finds no preview active.
    TemplatePreview preview = std::move(*template_preview_of(v));
    template_preview_of(v).reset();
    stop_playback(v);
    playback_of(v).loop_playback = preview.loop_before;
    // Equal revisions mark the preview's project as having nothing to save before it is dropped.
    save_of(v).saved_revision = project_revision_of(v);
    const bool restored = preview.saved != nullptr;
    if (restored) {
        SavedEditor& s = *preview.saved;
        project_of(v) = std::move(s.project);
        history_of(v) = std::move(s.history);
        // The hook runs with the person's project and history already back. Both revisions are set
        // after it, so the saved numbers stand whatever the hook did, and a project that had
        // unsaved changes still counts as having them.
        if (templates_of(v).preview_left) templates_of(v).preview_left(v);
        project_revision_of(v) = s.revision;
        save_of(v).saved_revision = s.saved_revision;
        playback_of(v).playhead = s.playhead;
        home_of(v).editor_open = true;
        timeline_of(v).pending_fit = true;
        clear_selection(v);
        (void)hold_project_lock(v);
        for (const auto& [id, asset] : project_of(v).assets) request_asset_previews(v, asset);
    } else {
        // No editor was open before the preview, so an empty project at revision 0 takes its place
        // and the editor closes.
        project_of(v) = core::new_project("Untitled");
        project_revision_of(v) = 0;
        if (templates_of(v).preview_left) templates_of(v).preview_left(v);
        save_of(v).saved_revision = 0;
        history_of(v) = UndoStack{};
        home_of(v).editor_open = false;
        reload_project_lists(v);
    }
    return LeftPreview{std::move(preview.key), preview.place_before, restored};
}

void back_to_templates(Vexel& v) {
    const std::optional<LeftPreview> left = leave_template_preview(v);
    if (!left) return;
    // A restored editor must have a place, since use_template would start a new project without
    // one. If nothing was restored the place stays empty, for that very reason.
    templates_of(v).place =
        left->restored ? std::optional(left->place_before.value_or(TemplatePlace::NearPlayhead)) : std::nullopt;
    // Set directly, because open_template_gallery would clear back_from, which is set next to the
    // template just previewed.
    templates_of(v).gallery_open = true;
    templates_of(v).back_from = left->key;
}

void use_previewed_template(Vexel& v) {
    // The preview is left first, so that the template goes into the person's restored project and
    // not into the preview's.
    const std::optional<LeftPreview> left = leave_template_preview(v);
    if (!left) return;
    if (left->restored) {
        // start_template_at_place takes its place from this field, so it is set just before the
        // call.
        templates_of(v).place = left->place_before.value_or(TemplatePlace::NearPlayhead);
        start_template_at_place(v, left->key);
    } else {
        start_project_from_template(v, left->key);
    }
}

// Empty both when no preview is open and when its template can no longer be found by key.
std::string previewed_template_name(const Vexel& v) {
    if (!template_preview_of(v)) return {};
    if (auto t = template_by_key((template_preview_of(v))->key)) return t->name;
    return {};
}

}  // namespace app
