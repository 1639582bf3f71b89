#include "app/vexel/assistant/chat.hpp"

#include <algorithm>
#include <any>
#include <array>
#include <cmath>
#include <deque>
#include <expected>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "app/shell/local_model_memory.hpp"
#include "app/vexel/assistant/app_steps.hpp"
#include "app/vexel/assistant/ask_job.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat_jobs.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/beyond_steps.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat/hinglish.hpp"
#include "core/chat/length_change.hpp"
#include "core/chat/ranged_edit.hpp"
#include "core/chat/suggest.hpp"
#include "core/chat/typed_request.hpp"
#include "core/chat_rules.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/range_cut.hpp"
#include "core/ops/step_targets.hpp"
#include "core/panel_lists.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace chat_detail {

using core::ChatAction;

constexpr std::string_view which_clip_text =
    "I can't tell which clip you mean. Click it on the timeline, or say \u201cthe first clip\u201d, \u201cthe last "
    "clip\u201d or \u201cthe clip at 10 seconds\u201d, and ask me again.";
constexpr std::string_view no_clip_at_time_text = "There is no clip at {} seconds on the main track.";
constexpr std::string_view plan_set_aside_text =
    "I cancelled the plan above without applying it, since you asked for something new.";

// carry_out_steps and run_assistant_app_step, saying whether anything was done or now waits for the
// person (a plan, a question). `targets` are the clips the request named by what they are, selected
// before the steps run; `named_as` is how the request named its clip, said after the clip's name.
// On a large project the steps are worked out beside the window (work_beside), and true comes back while
// they are under way; `nothing_done` is told once they turn out to have done nothing. Steps the rules read
// (`rules_read`) that can't each be given their own clause's thing go to the writer instead.
bool carry_out_request_steps(Vexel& v, std::string_view request, std::vector<core::ChatStep> steps,
                             std::optional<RequestContext> context, bool force_plan,
                             std::function<void(Vexel&)> nothing_done = {}, bool rules_read = false);
bool run_steps_now(Vexel& v, const std::vector<core::ChatStep>& steps, std::optional<std::string> named_as,
                   const std::vector<std::vector<std::string>>& targets,
                   const std::vector<std::optional<StepPieces>>& pieces = {},
                   std::function<void(Vexel&)> nothing_done = {});
// The steps of an applied plan, on the clips its request names (or on `targets`, the clips an AI
// assistant named for every step).
void run_plan_steps(Vexel& v, std::string_view request, std::vector<core::ChatStep> steps,
                    const std::vector<std::string>& targets);

// A request the rules leave to the writer: the writer when there is one, the suggestions otherwise.
void hand_to_writer(Vexel& v, std::string_view text, const RequestContext& context);

// "make the second clip 2 seconds shorter": the playhead moved to where the clip's edge goes, then
// the edge trimmed to it, on that clip; or the sentence that says why it can't be.
void change_clip_length(Vexel& v, const core::LengthChange& change);
// "mute after 20 seconds": a cut at the time, then the edit on the pieces on that side of it alone;
// a plan when it cuts, carried out when `applying` (the plan's Apply) or when nothing needs cutting.
// Read on a large project beside the window: it looks at every clip the request names.
void carry_out_ranged_edit(Vexel& v, std::string_view request, const core::RangedEdit& edit, bool applying);
// What a ranged edit comes to, read on whichever view: the sentence said instead, the plan, or the steps.
struct RangedAnswer {
    std::optional<std::string> text;
    std::optional<ChatEntry> plan;  // its revision is set where it is shown
    std::vector<core::ChatStep> steps;
    std::optional<std::string> named_as;
    std::vector<std::vector<std::string>> targets;
    std::vector<std::optional<StepPieces>> pieces;
};
RangedAnswer read_ranged_edit_answer(const Vexel& v, std::string_view request, const core::RangedEdit& edit,
                                     bool applying);
RangedAnswer read_length_change_answer(const Vexel& v, const core::LengthChange& change);
// Says the sentence, shows the plan, or runs the steps, on the window.
void carry_out_answer(Vexel& v, RangedAnswer answer);
// Reading that looks at the clips a request names, which on a large project may be every clip there is:
// made beside the window there (work_beside), in the call otherwise; `then` goes on from it on the window.
template <class T>
void read_beside(Vexel& v, std::function<T(const Vexel&)> read, std::function<void(Vexel&, T)> then) {
    if (!services_of(v).app || project_of(v).clips.size() < edit_beside_from) {
        then(v, read(v));
        return;
    }
    work_beside(
        v, {}, [read = std::move(read)](Vexel& x) { return std::any(read(x)); },
        [then = std::move(then)](Vexel& x, std::any& found) {
            // The request goes on before the keys pressed while it was being read, as it would in the call.
            auto read_value = std::make_shared<T>(std::move(std::any_cast<T&>(found)));
            edit_next(x, [then, read_value](Vexel& y) { then(y, std::move(*read_value)); });
        });
}
// "fade out after 20 seconds": one fade of the one clip of `of` at the time, or the sentence that says
// why it can't be; a plan when it cuts.
RangedAnswer read_ranged_fade(const Vexel& v, std::string_view request, const core::RangedEdit& edit,
                              const std::vector<std::string>& of, const std::string& words, bool applying);

ChatState& chat_of(Vexel& v) { return assistant_of(v).chat; }

std::string trim_blank(std::string_view s) {
    // Blanks, line ends, no-break and ideographic spaces.
    static constexpr std::array<std::string_view, 9> blanks{" ",  "\t",     "\n",     "\r",    "\f",
                                                            "\v", "\u00a0", "\u3000", "\u2007"};
    bool again = true;
    while (again && !s.empty()) {
        again = false;
        for (std::string_view b : blanks) {
            if (s.starts_with(b)) {
                s.remove_prefix(b.size());
                again = true;
            }
            if (s.ends_with(b)) {
                s.remove_suffix(b.size());
                again = true;
            }
        }
    }
    return std::string(s);
}

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void push_entry(Vexel& v, ChatEntry e) {
    chat_of(v).entries.push_back(std::move(e));
    chat_of(v).scroll_to_end = true;
}

void push_person_text(Vexel& v, std::string text) {
    ChatEntry e;
    e.kind = ChatEntryKind::PersonText;
    e.text = std::move(text);
    push_entry(v, std::move(e));
}

bool is_app_step_action(ChatAction a) {
    // The features a step starts are the ones the step runner hands back, plus help.
    return a == ChatAction::Help || chat_step_route(a) == StepRoute::HandedBack;
}

bool is_question_action(ChatAction a) { return a == ChatAction::Help || a == ChatAction::Unknown; }

bool is_big_change(ChatAction a) {
    switch (a) {
    case ChatAction::Delete:
    case ChatAction::Fillers:
    case ChatAction::Shorten:
    case ChatAction::CutRange:
    case ChatAction::KeepRange:
    case ChatAction::Export: return true;
    default: return false;
    }
}

// A step that edits the project itself (not a feature started, not undo, redo, help or unknown).
bool is_plain_edit(ChatAction a) {
    return !is_app_step_action(a) && a != ChatAction::Undo && a != ChatAction::Redo && a != ChatAction::Unknown;
}

bool is_cancel_word(std::string_view text) {
    static constexpr std::array<std::string_view, 8> words{"no",        "stop",       "nope", "cancel",
                                                           "nevermind", "never mind", "रद्द",  "छोड़ो"};
    const std::string lower = lower_ascii(text);
    return std::ranges::find(words, std::string_view(lower)) != words.end();
}

bool local_model_possible() {
    const TotalMemory memory = total_memory_gib();
    if (memory.known && memory.gib < kLocalModelMinGib) return false;
    std::error_code ec;
    std::filesystem::path folder = models_dir();
    while (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        if (folder == folder.parent_path()) break;
        folder = folder.parent_path();
    }
    const auto space = std::filesystem::space(folder, ec);
    if (ec) return true;  // no disk found: the offer is not held back
    return space.available >= 3ull * (1ull << 30);
}

void run_waiting_words(Vexel& v, PendingWords pending, std::string_view text) {
    for (ChatEntry& e : chat_of(v).entries)
        if (e.kind == ChatEntryKind::Question && e.question_state == QuestionState::Waiting && e.choices.empty())
            e.question_state = QuestionState::Closed;
    if (is_cancel_word(text)) {
        add_assistant_text(v, std::string(chat_texts::left_it));
        return;
    }
    if (pending.context != current_request_context(v)) {
        add_assistant_text(v, std::string(chat_texts::words_too_late));
        return;
    }
    if (pending.index < pending.steps.size()) pending.steps[pending.index].s = core::first_characters(text, 80);
    carry_out_steps(v, text, std::move(pending.steps), std::nullopt, pending.force_plan);
}

// The editor's feature guide: what the where and how questions are answered from.
const std::vector<core::GuideEntry>& feature_guide() {
    // Each place names a control as the window labels it and the part of the window it stands in; a tool
    // that stands elsewhere in Advanced says where.
    static constexpr std::string_view advanced =
        "; in Advanced, the Tools tab of the panel on the right, with a clip "
        "selected";
    static constexpr std::string_view strip_tools[][3] = {
        {"Fit & Fill", "Fit & Fill", "Make the video fit the frame, fill it, or follow a face."},
        {"Crop", "Crop", "Pick a picture first, then cut away its edges."},
        {"Zoom", "Zoom", "Zoom in slowly, zoom out, or zoom in on one spot."},
        {"Speed", "Speed", "Pick a clip first, then choose how fast it plays."},
        {"Rewind", "Rewind", "Play part of the clip backwards, or rewind it like a tape."},
        {"Volume", "Volume", "Pick a clip first, then set how loud it is."},
        {"Filters and looks", "Filters", "Colour filters for the clip."},
        {"Effects", "Effects", "Glitch, VHS, old film and more."},
        {"Cinematic", "Cinematic", "Blur the background behind the person, add film bars and grain."},
        {"Transition", "Transition", "How this clip starts after the one before."},
        {"Animate", "Animate", "Make the clip move: slow zoom, pan or pop in."},
        {"Mask and blur", "Mask", "Show only part of the clip, or blur or pixelate part of it."},
        {"Cut to the beat", "Beats", "Find the beat in a sound and cut your clips to it."},
    };
    static std::deque<std::string> places;  // the made places the entries view; a deque never moves them
    static const std::vector<core::GuideEntry> guide = [] {
        std::vector<core::GuideEntry> g{
            {"Media", "the Media page of the rail on the left",
             "Your videos, photos and sounds, to drag onto the timeline."},
            {"Stickers", "the Stickers page of the rail on the left", "Drag a sticker onto the stage or the timeline."},
            {"Captions", "the Captions page of the rail on the left",
             "Make captions listens to the video and writes them."},
            {"Transcript", "the Captions page of the rail on the left, then Transcript at its top",
             "The words said in the video."},
            {"Audio, music and sound effects", "the Audio page of the rail on the left",
             "Pick a track and it goes under your video."},
            {"Titles and text", "the Text page of the rail on the left", "Pick a title style, then type on the stage."},
            {"Voice from typed words", "the Voice page of the rail on the left", "Type words and a voice speaks them."},
            {"Shapes and diagrams", "the Stickers page of the rail on the left, then Shapes & diagrams at its top",
             "Add an arrow, a number or a diagram."},
            {"Voice-over", "the Voiceover button in the top bar", "It records from your microphone at the playhead."},
            {"Export", "the Export button at the right of the top bar", "Choose the quality and press Export."},
            {"Write a post", "the Post button in the top bar",
             "It writes the caption for a post from what is said in the video."},
            {"Ask", "the Ask button in the top bar; the Ask tab of the panel on the right",
             "Ask for an edit or a question in your own words."},
            {"Properties", "the Properties tab of the panel on the right", "The settings of what is selected."},
            {"Picture, colour, speed and sound",
             "the Picture, Colour, Speed and Sound tabs of the panel on the right in Advanced, with a clip selected",
             "Each tab holds the settings of the selected clip."},
            {"Home", "the Home button at the left of the top bar", "It goes back to your projects."},
            {"Simple and Advanced", "the Simple and Advanced switch in the top bar",
             "Simple has the tool strip; Advanced has more buttons above the timeline and the panel on the right."},
            {"Rename the project", "the project name in the top bar", "Click it to rename the project."},
            {"Save", "the save status in the top bar",
             "Every change is saved by itself; click it to save a draft now."},
            {"Frame format", "the format button in the top bar",
             "It shows the frame's shape: choose 9:16, 16:9, 1:1 and others."},
        };
        for (const auto& [name, label, about] : strip_tools) {
            places.push_back(fmt::format("the {} tool in the tool strip in Simple{}", label, advanced));
            g.push_back({name, places.back(), about});
        }
        const std::initializer_list<core::GuideEntry> timeline{
            {"Split", "the Split button above the timeline", "It cuts the clip at the playhead."},
            {"Delete", "the Delete button above the timeline", "It deletes the selected clips."},
            {"Add a track", "the Track button above the timeline", "Add a video, text or audio track."},
            {"Go to a time", "the timecode above the timeline", "Click it, type a time and it jumps there."},
            {"Follow the playhead", "the Follow button above the timeline",
             "While playing, the timeline follows the red line."},
            {"Split audio", "the Split audio button above the timeline in Advanced",
             "Select a video: its sound goes on a track of its own."},
            {"Sync audio", "the Sync audio button above the timeline in Advanced",
             "Select a video and the recording of the same sound: they are lined up by their sound."},
            {"Files and projects", "the File menu", "New, open, save, add media, export and the settings."},
            {"Undo", "the Edit menu, or Ctrl+Z", "Every change, the assistant's too, can be taken back."},
            {"Big preview and timeline zoom", "the View menu", "A big preview, and zooming the timeline in or out."},
            {"Play and pause", "the Playback menu", "Play or pause, go to the start or the end."},
            {"Shortcuts", "the Help menu", "It lists every keyboard shortcut of the editor."},
        };
        g.insert(g.end(), timeline);
        return g;
    }();
    return guide;
}

std::optional<std::string> clip_label_in(const core::Project& project, std::string_view clip_id);

// What the video holds, from the project itself: its length, the pieces of each file on the main
// track, and every title, sound and the captions with their times.
std::string video_contents_text(const core::Project& project) {
    const double length = core::duration(project);
    if (!(length > 0)) return "Your video is empty. Add a clip from the Media page to start.";
    const auto tenths = [](double t) { return core::format_step_number(std::round(t * 10.0) / 10.0); };
    const auto span = [&](double a, double b) { return " (" + tenths(a) + "-" + tenths(b) + " s)"; };
    std::vector<std::string> parts;
    const std::optional<std::string> main = core::main_track_id(project);
    if (main) {
        struct Pieces {
            std::string name;
            std::size_t count = 0;
            double start = 0.0;
            double end = 0.0;
        };
        std::vector<Pieces> files;
        for (const std::string& id : core::track_clip_ids(project, *main)) {
            const core::Clip& c = project.clips.at(id);
            std::string name = clip_label_in(project, id).value_or("the clip");
            auto it = std::ranges::find(files, name, &Pieces::name);
            if (it == files.end()) {
                files.push_back({std::move(name), 0, c.start(), c.start() + c.duration()});
                it = files.end() - 1;
            }
            ++it->count;
            it->end = std::max(it->end, c.start() + c.duration());
        }
        for (const Pieces& f : files)
            parts.push_back((f.count == 1 ? f.name : fmt::format("{} pieces of {}", f.count, f.name)) +
                            span(f.start, f.end));
    }
    std::vector<std::pair<double, std::string>> others;
    std::size_t caption_lines = 0;
    double captions_start = length;
    double captions_end = 0.0;
    for (const auto& [id, clip] : project.clips) {
        if (main && clip.track_id() == *main) continue;
        const double a = clip.start();
        const double b = a + clip.duration();
        if (clip.is<core::CaptionClip>()) {
            ++caption_lines;
            captions_start = std::min(captions_start, a);
            captions_end = std::max(captions_end, b);
            continue;
        }
        const core::ClipRole role = core::clip_role(project, clip);
        std::string label = clip_label_in(project, id).value_or("a clip");
        if (!clip.is<core::TextClip>()) label = "the " + std::string(core::clip_role_word(role)) + " " + label;
        others.emplace_back(a, label + span(a, b));
    }
    std::ranges::stable_sort(others, [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [start, text] : others) parts.push_back(std::move(text));
    if (caption_lines > 0)
        parts.push_back(fmt::format("{} caption line{}", caption_lines, caption_lines == 1 ? "" : "s") +
                        span(captions_start, captions_end));
    // The frame is said too: a question of the resolution, the format or the frame rate is answered here.
    const core::Settings& frame = project.settings;
    const auto [width, height] = frame.aspect.frame_size();
    std::string out =
        fmt::format("Your video is {:.1f} seconds long, {} at {}\u00D7{} and {} frames a second. It holds ", length,
                    frame.aspect.label(), width, height, frame.fps);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out + ".";
}

std::expected<std::vector<std::string>, std::string> clips_of_reference(const Vexel& v, const core::ClipReference& ref);
std::string capitalised(std::string text);

// " It says “…”.": the words a narration made from typed words speaks, which tell what it is as a title's do; empty
// for any other clip.
std::string words_it_says(const core::Project& project, const std::string& id) {
    const auto* media = project.clips.at(id).get_if<core::MediaClip>();
    const auto asset = media ? project.assets.find(media->asset_id) : project.assets.end();
    if (asset == project.assets.end()) return {};
    const core::JsonValue* voice = asset->second.extra.find("aiVoice");
    const core::JsonValue* text = voice && voice->is_object() ? voice->as_object().find("text") : nullptr;
    if (text == nullptr || !text->is_string() || text->as_string().empty()) return {};
    return fmt::format(" It says \u201c{}\u201d.", text->as_string());
}

// " They say “…”, “…” and 2 more.": the first caption lines' words, which tell what the captions are.
std::string what_the_lines_say(const core::Project& project, const std::vector<std::string>& ids) {
    constexpr std::size_t shown = 3;
    std::vector<std::string> said;
    for (std::size_t i = 0; i < ids.size() && i < shown; ++i) {
        std::string line;
        if (const auto* c = project.clips.at(ids[i]).get_if<core::CaptionClip>())
            for (const core::CaptionWord& w : c->words) line.append(line.empty() ? "" : " ").append(w.text);
        said.push_back("\u201c" + line + "\u201d");
    }
    std::string out = " They say ";
    for (std::size_t i = 0; i < said.size(); ++i)
        out += (i == 0 ? "" : i + 1 == said.size() && ids.size() <= shown ? " and " : ", ") + said[i];
    if (ids.size() > shown) out += fmt::format(" and {} more", ids.size() - shown);
    return out + ".";
}

// What one thing of the video is, from the project: the clip or clips the question names, each with
// where it sits and how long it lasts.
std::string thing_contents_text(const Vexel& v, const core::ClipReference& about) {
    const auto ids = clips_of_reference(v, about);
    if (!ids) return ids.error();
    const auto tenths = [](double t) { return core::format_step_number(std::round(t * 10.0) / 10.0); };
    double start = std::numeric_limits<double>::infinity();
    double end = 0.0;
    for (const std::string& id : *ids) {
        const core::Clip& c = project_of(v).clips.at(id);
        start = std::min(start, c.start());
        end = std::max(end, c.start() + c.duration());
    }
    const std::string words = capitalised(core::clip_reference_words(about));
    if (ids->size() > 1) {
        const bool lines = std::ranges::all_of(
            *ids, [&](const std::string& id) { return project_of(v).clips.at(id).is<core::CaptionClip>(); });
        return fmt::format("{} are {} {} ({}-{} s), {} seconds in all.{}", words, ids->size(),
                           lines ? "lines" : "clips", tenths(start), tenths(end), tenths(end - start),
                           lines ? what_the_lines_say(project_of(v), *ids) : std::string());
    }
    std::string label = clip_label_in(project_of(v), ids->front()).value_or("a clip");
    // A title's words say what it is: "the title “Hi”".
    if (constexpr std::string_view title = "the title "; label.starts_with(title)) label.erase(0, title.size());
    return fmt::format("{} is {} ({}-{} s), {} seconds long.{}", words, label, tenths(start), tenths(end),
                       tenths(end - start), words_it_says(project_of(v), ids->front()));
}

}  // namespace chat_detail

using namespace chat_detail;

std::optional<std::string> find_help_answer(std::string_view question) {
    // The guide is written in English: a question in Devanagari ("स्टिकर कैसे लगाऊं?") is looked up by its
    // English words, as a Latin one is by the English names people write in it.
    const bool devanagari =
        std::ranges::any_of(base::decode_utf8(question), [](char32_t c) { return c >= 0x900 && c <= 0x97F; });
    if (const std::optional<std::string> english = devanagari ? core::english_form(question) : std::nullopt)
        return core::answer_where_question(*english, feature_guide());
    return core::answer_where_question(question, feature_guide());
}

RequestContext current_request_context(const Vexel& v) { return {project_revision_of(v), selected_clip_ids(v)}; }

void add_assistant_text(Vexel& v, std::string text) {
    ChatEntry e;
    e.kind = ChatEntryKind::AssistantText;
    e.text = std::move(text);
    push_entry(v, std::move(e));
}

void submit_chat_request(Vexel& v, std::string_view typed) {
    ChatState& chat = chat_of(v);
    const std::string text = trim_blank(typed);
    if (text.empty() || chat.busy) return;
    push_person_text(v, text);
    if (std::optional<PendingWords> pending = std::exchange(chat.pending_words, std::nullopt)) {
        run_waiting_words(v, std::move(*pending), text);
        return;
    }
    if (chat.download.stage == ModelDownload::Stage::Downloading) {
        const double percent = std::clamp(std::round(chat.download.progress * 100.0), 0.0, 4294967295.0);
        add_assistant_text(
            v, fmt::format(fmt::runtime(chat_texts::still_downloading), static_cast<std::uint64_t>(percent)));
        return;
    }
    bool plan_set_aside = false;
    for (ChatEntry& e : chat.entries) {
        if (e.kind == ChatEntryKind::Plan && e.plan_state == PlanState::Waiting) {
            e.plan_state = PlanState::Cancelled;
            plan_set_aside = true;
        }
        if (e.kind == ChatEntryKind::Question && e.question_state == QuestionState::Waiting)
            e.question_state = QuestionState::Closed;
    }
    // Said before the new request's answer, so a plan is never dropped without a word.
    if (plan_set_aside) add_assistant_text(v, std::string(plan_set_aside_text));
    chat.download = {};
    const RequestContext context = current_request_context(v);
    core::TypedReading reading = core::read_typed_request(text);
    if (auto* change = std::get_if<core::LengthChange>(&reading)) {
        change_clip_length(v, *change);
        return;
    }
    if (auto* edit = std::get_if<core::RangedEdit>(&reading)) {
        carry_out_ranged_edit(v, text, *edit, false);
        return;
    }
    if (auto* read = std::get_if<core::StepsReading>(&reading)) {
        (void)carry_out_request_steps(v, text, std::move(read->steps), std::nullopt, false, {}, true);
        return;
    }
    if (auto* reply = std::get_if<core::ReplyReading>(&reading)) {
        add_assistant_text(v, std::move(reply->text));
        return;
    }
    if (auto* asked = std::get_if<core::ContentsReading>(&reading)) {
        add_assistant_text(v,
                           asked->about ? thing_contents_text(v, *asked->about) : video_contents_text(project_of(v)));
        return;
    }
    if (std::holds_alternative<core::HelpReading>(reading))
        if (std::optional<std::string> answer = find_help_answer(text)) {
            add_assistant_text(v, std::move(*answer));
            return;
        }
    hand_to_writer(v, text, context);
}

void chat_detail::hand_to_writer(Vexel& v, std::string_view text, const RequestContext& context) {
    if (assistant_model_usable(v) && enough_memory_for_local_model()) {
        ensure_assistant_model(v, text, context);
        return;
    }
    offer_choices(v, text, context);
}

void offer_choices(Vexel& v, std::string_view text, const RequestContext& context) {
    std::vector<QuestionChoice> choices;
    for (core::ChatSuggestion& s : core::chat_suggest(text))
        choices.push_back({std::move(s.label), std::move(s.steps)});
    if (choices.empty()) {
        answer_not_understood(v, text);
        return;
    }
    ChatEntry e;
    e.kind = ChatEntryKind::Question;
    e.text = std::string(chat_texts::did_you_mean);
    e.choices = std::move(choices);
    e.request = std::string(text);
    e.context = context;
    e.close_label = std::string(chat_texts::none_of_these);
    push_entry(v, std::move(e));
}

void answer_not_understood(Vexel& v, std::string_view text) {
    ChatState& chat = chat_of(v);
    if (!chat.model_offer_made && !assistant_model_usable(v) && local_model_possible()) {
        chat.model_offer_made = true;
        chat.download = {ModelDownload::Stage::OfferMade, std::string(text), 0.0};
        add_assistant_text(v, std::string(chat_texts::not_sure_offer));
        return;
    }
    add_assistant_text(v, std::string(chat_texts::not_sure));
}

void pick_choice(Vexel& v, std::size_t entry, std::size_t choice, std::uint64_t generation) {
    ChatState& chat = chat_of(v);
    if (generation != chat.generation || entry >= chat.entries.size()) return;
    ChatEntry& e = chat.entries[entry];
    if (e.kind != ChatEntryKind::Question || e.question_state != QuestionState::Waiting) return;
    if (e.context != current_request_context(v)) {
        e.question_state = QuestionState::OutOfDate;
        add_assistant_text(v, std::string(chat_texts::choice_too_late));
        return;
    }
    if (choice >= e.choices.size()) return;
    e.question_state = QuestionState::Answered;
    e.chosen = choice;
    chat.pending_words.reset();
    // Copies: carrying out adds entries, which moves the list.
    const std::string request = e.request;
    std::vector<core::ChatStep> steps = e.choices[choice].steps;
    const bool force_plan = e.force_plan;
    // A choice that did nothing (its step refused, or asked for what it lacks) shows no tick: the
    // answered question keeps that outcome as its one result line.
    const auto mark = [entry, generation](Vexel& x) {
        ChatState& c = chat_of(x);
        if (generation == c.generation && entry < c.entries.size())
            c.entries[entry].outcomes = {ResultLine{false, "Nothing was done."}};
    };
    if (!carry_out_request_steps(v, request, std::move(steps), std::nullopt, force_plan, mark)) mark(v);
}

void close_question(Vexel& v, std::size_t entry, std::uint64_t generation) {
    ChatState& chat = chat_of(v);
    if (generation != chat.generation || entry >= chat.entries.size()) return;
    ChatEntry& e = chat.entries[entry];
    if (e.kind != ChatEntryKind::Question || e.question_state != QuestionState::Waiting) return;
    e.question_state = QuestionState::Closed;
    if (e.choices.empty()) chat.pending_words.reset();
    if (e.close_label == chat_texts::none_of_these) {
        const std::string request = e.request;
        answer_not_understood(v, request);
    }
}

void apply_plan(Vexel& v) {
    ChatState& chat = chat_of(v);
    std::optional<std::size_t> newest;
    for (std::size_t i = 0; i < chat.entries.size(); ++i)
        if (chat.entries[i].kind == ChatEntryKind::Plan && chat.entries[i].plan_state == PlanState::Waiting) newest = i;
    bool applied = false;
    for (std::size_t i = 0; i < chat.entries.size(); ++i) {
        ChatEntry& e = chat.entries[i];
        if (e.kind != ChatEntryKind::Plan || e.plan_state != PlanState::Waiting) continue;
        if (i == newest) {
            applied = e.revision == project_revision_of(v);
            e.plan_state = applied ? PlanState::Applied : PlanState::OutOfDate;
        } else {
            e.plan_state = PlanState::Cancelled;
        }
    }
    if (!applied) {
        add_assistant_text(v, std::string(chat_texts::plan_too_late));
        return;
    }
    const std::string request = chat.entries[*newest].request;
    // A plan without a typed request came from an AI assistant through the control API; the clips
    // its target named are those it was made against.
    const bool from_agent = request.empty();
    const std::vector<std::string> targets =
        from_agent ? chat.entries[*newest].context.selection : std::vector<std::string>{};
    const std::uint64_t before = project_revision_of(v);
    run_plan_steps(v, request, chat.entries[*newest].steps, targets);
    // An assistant's plan the person applied is that assistant's last edit, for it to take back.
    if (from_agent) assistant_of(v).agent.last_edit = {project_revision_of(v) != before, project_revision_of(v)};
}

void cancel_waiting_plans(Vexel& v) {
    for (ChatEntry& e : chat_of(v).entries)
        if (e.kind == ChatEntryKind::Plan && e.plan_state == PlanState::Waiting) e.plan_state = PlanState::Cancelled;
}

bool undo_assistant_edit(Vexel& v) {
    std::vector<std::optional<AssistantRequestMark>> marks;
    for (const ChatEntry& e : chat_of(v).entries) {
        if (e.kind != ChatEntryKind::Results) {
            marks.emplace_back();
            continue;
        }
        // Only a request that put an entry on the undo list may take one off it.
        marks.push_back(AssistantRequestMark{e.changed && e.made_edit, e.undone, e.revision});
    }
    const bool done = undo_assistant_edit(v, marks);
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i] && marks[i]->undone) chat_of(v).entries[i].undone = true;
    return done;
}

void clear_chat(Vexel& v) {
    ChatState& chat = chat_of(v);
    chat.entries.clear();
    chat.pending_words.reset();
    chat.model_offer_made = false;
    ++chat.generation;
    if (chat.download.stage == ModelDownload::Stage::OfferMade) chat.download = {};
}

namespace chat_detail {

std::optional<std::string> clip_label_in(const core::Project& project, std::string_view clip_id) {
    const auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return std::nullopt;
    const core::Clip& clip = it->second;
    if (const auto* media = clip.get_if<core::MediaClip>()) {
        const auto asset = project.assets.find(media->asset_id);
        if (asset == project.assets.end()) return std::string("\u201cthe clip\u201d");
        return "\u201c" + asset->second.name + "\u201d";
    }
    if (const auto* text = clip.get_if<core::TextClip>())
        return "the title \u201c" + core::first_characters(text->text, 24) + "\u201d";
    if (clip.is<core::CaptionClip>()) return std::string("the captions");
    // Every other clip by what it is, never by being chosen: the one named may not be the one selected.
    if (const auto* shape = clip.get_if<core::ShapeClip>()) return "the shape \u201c" + shape->shape + "\u201d";
    return std::string("the bleep");
}

}  // namespace chat_detail

std::optional<std::string> chat_clip_label(const Vexel& v, std::string_view clip_id) {
    return clip_label_in(project_of(v), clip_id);
}

std::vector<std::string> edited_clip_ids(const core::Project& before, const core::Project& after) {
    std::vector<std::pair<double, std::string>> found;
    for (const auto& [id, clip] : before.clips) {
        const auto it = after.clips.find(id);
        if (it != after.clips.end()) {
            if (it->second == clip) continue;
            core::Clip put_back = it->second;
            put_back.common().start = clip.start();
            if (put_back == clip) continue;
        }
        found.emplace_back(clip.start(), id);
    }
    std::ranges::sort(found);
    std::vector<std::string> out;
    for (auto& [start, id] : found) out.push_back(std::move(id));
    return out;
}

std::string clip_list_text(const core::Project& project, std::span<const std::string> ids) {
    const auto tenths = [](double t) { return core::format_step_number(std::round(t * 10.0) / 10.0); };
    chat_detail::clip_list_work = 0;
    // How many clips of the project go by each name, counted in one walk: a media clip goes by its
    // file's name, so the walk counts clips per file and names each file once.
    std::unordered_map<std::string, std::size_t> by_name;
    {
        std::unordered_map<std::string_view, std::size_t> by_asset;
        std::size_t captions = 0;
        for (const auto& [id, clip] : project.clips) {
            ++chat_detail::clip_list_work;
            if (const auto* media = clip.get_if<core::MediaClip>()) ++by_asset[media->asset_id];
            else if (clip.is<core::CaptionClip>()) ++captions;
            else ++by_name[clip_label_in(project, id).value_or("the clip")];
        }
        for (const auto& [asset, count] : by_asset) {
            const auto it = project.assets.find(std::string(asset));
            by_name[it == project.assets.end() ? std::string("\u201cthe clip\u201d")
                                               : "\u201c" + it->second.name + "\u201d"] += count;
        }
        by_name["the captions"] += captions;
    }
    std::vector<std::string> names;
    std::unordered_set<std::string> named;
    for (const std::string& id : ids) {
        ++chat_detail::clip_list_work;
        std::string name = clip_label_in(project, id).value_or("the clip");
        // Pieces of one file are told apart by where they sit; the captions are one thing to the
        // person, however many caption lines they are.
        const core::Clip& clip = project.clips.at(id);
        const auto same = by_name.find(name);
        if (!clip.is<core::CaptionClip>() && same != by_name.end() && same->second > 1)
            name += " (" + tenths(clip.start()) + "-" + tenths(clip.start() + clip.duration()) + " s)";
        if (named.insert(name).second) names.push_back(std::move(name));
    }
    if (names.empty()) return {};
    constexpr std::size_t shown = 3;
    const std::size_t listed = names.size() > shown + 1 ? shown : names.size();
    std::string out = names.front();
    for (std::size_t i = 1; i < listed; ++i) out += (i + 1 == names.size() ? " and " : ", ") + names[i];
    if (listed < names.size()) out += fmt::format(" and {} more", names.size() - listed);
    return out;
}

std::string request_scope_text(const Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.size() == 1) return chat_clip_label(v, ids.front()).value_or("the selected clip");
    if (ids.size() > 1) return fmt::format("{} selected things", ids.size());
    // The clip a step would pick, so the words never name another clip than the one changed.
    if (const std::optional<std::string> id = clip_for_step(v))
        if (std::optional<std::string> label = chat_clip_label(v, *id)) return *label + " (under the playhead)";
    return "the whole project";
}

bool is_scoped_action(ChatAction a) {
    switch (a) {
    case ChatAction::Delete:
    case ChatAction::TrimStart:
    case ChatAction::TrimEnd:
    case ChatAction::Speed:
    case ChatAction::Ramp:
    case ChatAction::Reverse:
    case ChatAction::Freeze:
    case ChatAction::Volume:
    case ChatAction::Mute:
    case ChatAction::FadeIn:
    case ChatAction::FadeOut:
    case ChatAction::Set:
    case ChatAction::Flip:
    case ChatAction::Steady:
    case ChatAction::AutoColour:
    case ChatAction::Remove:
    case ChatAction::Fit:
    case ChatAction::SplitAt:
    case ChatAction::GreenScreen:
    case ChatAction::FaceBlur:
    case ChatAction::Animate:
    case ChatAction::ZoomHere:
    case ChatAction::Transition:
    case ChatAction::TransitionAll:
    case ChatAction::Effect:
    case ChatAction::Movement:
    case ChatAction::Cinematic:
    case ChatAction::BlurBackground:
    case ChatAction::Look:
    case ChatAction::Reframe:
    case ChatAction::VoiceClean: return true;
    default: return false;
    }
}

namespace chat_detail {

// The looks of a title or the captions, which the step gives the chosen ones.
bool is_text_look_action(ChatAction a) {
    return a == ChatAction::TextStyle || a == ChatAction::TextColour || a == ChatAction::TextAnimation ||
           a == ChatAction::TextAnimationOut;
}

// The steps that change the clip the selection names, and so the ones a clip named in the request
// must be picked for first.
bool acts_on_chosen_clip(ChatAction a) {
    if (a == ChatAction::TransitionAll) return false;
    return is_scoped_action(a) || a == ChatAction::Split || a == ChatAction::Duplicate || is_text_look_action(a);
}

struct NamedClip {
    std::optional<std::string> answer;  // said instead of doing anything
    std::optional<std::string> words;   // how the request named its clip ("the last clip"), when one clause named one
    // Per step, the clips it works on, picked just before it runs; empty for the selection.
    std::vector<std::vector<std::string>> targets;
    // The steps can't each be given the thing their own clause names (steps_left_unpaired).
    bool unpaired = false;
};

// carry_out_request_steps once the clips the request names are found.
bool carry_out_named_steps(Vexel& v, std::string_view request, std::vector<core::ChatStep> steps, NamedClip named,
                           std::optional<RequestContext> context, bool force_plan,
                           std::function<void(Vexel&)> nothing_done);

// A step that changes the clips the selection names: those a clip named in the request is picked for.
// A title step changes one when it rewrites the title's words (v set), and adds one otherwise.
bool works_on_named_clip(const core::ChatStep& s) {
    // A track with no number is the track of the clip named ("lock the music track").
    if (s.a == ChatAction::Track) return !s.v.has_value();
    return s.a == ChatAction::Text ? s.v.has_value() : acts_on_chosen_clip(s.a);
}

// Steps that say where they work by a time of their own, whatever clip the request names.
bool carries_its_own_place(ChatAction a) {
    return a == ChatAction::SplitAt || a == ChatAction::GoTo || a == ChatAction::CutRange ||
           a == ChatAction::KeepRange || a == ChatAction::Marker;
}

// A fade at the video's edge fades the sound that plays there too; other steps work on the picture.
bool reaches_the_sound_at_an_edge(ChatAction a) { return a == ChatAction::FadeIn || a == ChatAction::FadeOut; }

std::string missing_role_text(core::ClipRole role) {
    switch (role) {
    case core::ClipRole::Title: return "There is no title in this video. Add one from the Text page first.";
    case core::ClipRole::Music: return "There is no music in this video. Add a track from the Audio page first.";
    case core::ClipRole::Captions: return "There are no captions in this video yet. Ask me to add captions first.";
    case core::ClipRole::VoiceOver: return "There is no voice-over in this video. Record one from the top bar first.";
    default: return "There are no clips on the timeline yet.";
    }
}

std::string left_out_missing_text(core::ClipRole role) {
    return fmt::format(
        "There {} {} in this video, so there is nothing to leave out. Say \u201cevery clip\u201d to "
        "change them all.",
        role == core::ClipRole::Captions ? "are no" : "is no", core::clip_role_word(role));
}

// The clip of the main track (position counted from 0) that a select step would pick now.
std::optional<std::size_t> clip_a_select_picks(const Vexel& v, const std::vector<std::string>& ids,
                                               const core::ChatStep& select) {
    if (ids.empty()) return std::nullopt;
    if (select.s == "first") return 0;
    if (select.s == "last") return ids.size() - 1;
    if (select.s == "clip") {
        const double n = select.v.value_or(0);
        if (n >= 1 && n <= static_cast<double>(ids.size())) return static_cast<std::size_t>(n) - 1;
        return std::nullopt;
    }
    std::optional<std::size_t> at;
    if (selection_of(v).selected_clip) at = core::position_of_id(ids, *selection_of(v).selected_clip);
    for (std::size_t i = 0; i < ids.size() && !at; ++i) {
        const core::Clip& c = project_of(v).clips.at(ids[i]);
        if (c.start() <= playhead_of(v) && playhead_of(v) < c.start() + c.duration()) at = i;
    }
    if (select.s == "this") return at;
    if (select.s == "next") return !at ? 0 : *at + 1 < ids.size() ? std::optional<std::size_t>(*at + 1) : std::nullopt;
    if (select.s == "previous")
        return !at ? ids.size() - 1 : *at > 0 ? std::optional<std::size_t>(*at - 1) : std::nullopt;
    return std::nullopt;
}

// The clips one reference names now, or the sentence that says why there are none.
std::expected<std::vector<std::string>, std::string> clips_of_reference(const Vexel& v,
                                                                        const core::ClipReference& ref) {
    using Kind = core::ClipReference::Kind;
    if (ref.kind == Kind::Unread) return std::unexpected(std::string(which_clip_text));
    if (ref.kind == Kind::Role) {
        std::vector<std::string> ids = core::grounded_clip_ids(project_of(v), ref);
        if (ids.empty()) return std::unexpected(missing_role_text(ref.role));
        return ids;
    }
    const std::optional<std::string> main = core::main_track_id(project_of(v));
    const std::vector<std::string> ids = main ? core::track_clip_ids(project_of(v), *main) : std::vector<std::string>{};
    if (ids.empty()) return std::unexpected(std::string("There are no clips on the timeline yet."));
    if (ref.kind == Kind::AtTime) {
        std::vector<std::string> at = core::grounded_clip_ids(project_of(v), ref);
        if (at.empty())
            return std::unexpected(
                fmt::format(fmt::runtime(no_clip_at_time_text), core::format_step_number(ref.seconds)));
        return at;
    }
    // "every clip except the music" in a video with no music: leaving it out would be said of nothing.
    for (const core::ClipRole role : ref.left_out) {
        core::ClipReference kind{Kind::Role, {}, 0.0, role};
        if (core::grounded_clip_ids(project_of(v), kind).empty()) return std::unexpected(left_out_missing_text(role));
    }
    if (ref.kind == Kind::AllBut && std::ranges::find(ref.places, 0.0) != ref.places.end()) {
        // The clip in hand left out is the one the selection or the playhead is on now.
        const std::optional<std::size_t> at = clip_a_select_picks(v, ids, {core::ChatAction::Select, {}, "this"});
        if (!at) return std::unexpected(std::string(which_clip_text));
        core::ClipReference now = ref;
        std::ranges::replace(now.places, 0.0, static_cast<double>(*at + 1));
        return clips_of_reference(v, now);
    }
    if (ref.kind == Kind::Places || ref.kind == Kind::Middle || ref.kind == Kind::AllBut) {
        std::vector<std::string> picked = core::grounded_clip_ids(project_of(v), ref);
        if (!picked.empty()) return picked;
        if (ref.kind == Kind::Middle)
            return std::unexpected(fmt::format(
                "There are {} clips, so none is in the middle. Name it by its place, for example \u201cthe second "
                "clip\u201d.",
                ids.size()));
        return std::unexpected(fmt::format("There are only {} clip{}.", ids.size(), ids.size() == 1 ? "" : "s"));
    }
    if (ref.kind != Kind::Select) return core::grounded_clip_ids(project_of(v), ref);
    const std::optional<std::size_t> pick = clip_a_select_picks(v, ids, ref.select);
    if (!pick) {
        if (ref.select.s == "clip")
            return std::unexpected(fmt::format("There are only {} clip{}.", ids.size(), ids.size() == 1 ? "" : "s"));
        return std::unexpected(
            std::string(ref.select.s == "next" ? "That is the last clip." : "That is the first clip."));
    }
    return std::vector<std::string>{ids[*pick]};
}

// "Everything": every clip of every kind the step works on, in timeline order, but those left out (the main
// track's clips `main_picked` does not hold, and the kinds the request names). "Every clip" is the pieces of the
// video alone, but for a step on sound alone: the sound of every clip is all the sound the video plays.
// A main clip's own sound, linked to it, goes with it and is not a clip of its own here.
std::vector<std::string> every_clip_for(const Vexel& v, const core::ClipReference& ref, const core::ChatStep& step,
                                        std::vector<std::string> main_picked) {
    const bool on_sound_alone = step.a == core::ChatAction::Mute || step.a == core::ChatAction::Volume ||
                                (step.a == core::ChatAction::Set && core::set_step_setting(step) == "volume");
    if (!ref.every_kind && !on_sound_alone) {
        std::erase_if(main_picked, [&](const std::string& id) { return !step_works_on(project_of(v), step, id); });
        return main_picked;
    }
    std::ranges::sort(main_picked);
    const std::optional<std::string> main = core::main_track_id(project_of(v));
    std::vector<std::string> main_links;
    for (const auto& [id, clip] : project_of(v).clips)
        if (main && clip.track_id() == *main && clip.link_id()) main_links.push_back(*clip.link_id());
    std::ranges::sort(main_links);
    std::vector<std::pair<double, std::string>> found;
    for (const auto& [id, clip] : project_of(v).clips) {
        const bool on_main = main && clip.track_id() == *main;
        if (!on_main && clip.link_id() && std::ranges::binary_search(main_links, *clip.link_id())) continue;
        const bool kept =
            on_main ? std::ranges::binary_search(main_picked, id)
                    : std::ranges::find(ref.left_out, core::clip_role(project_of(v), clip)) == ref.left_out.end();
        if (kept && step_works_on(project_of(v), step, id)) found.emplace_back(clip.start(), id);
    }
    std::ranges::stable_sort(found, [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    out.reserve(found.size());
    for (auto& [start, id] : found) out.push_back(std::move(id));
    return out;
}

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The one reference of a request whose clauses can't be matched to its steps: the whole request's, or where
// that names nothing ("I can barely hear the narration. Louder please."), the one thing its clauses name. Clauses
// naming different things leave it naming nothing, as no one of them is sure to be meant.
core::ClipReference one_reference_of(const std::string& meant, const std::vector<core::ClipReference>& clauses) {
    core::ClipReference whole = core::read_clip_reference(meant);
    if (whole.kind != core::ClipReference::Kind::None) return whole;
    std::optional<core::ClipReference> named;
    for (const core::ClipReference& ref : clauses) {
        if (ref.kind == core::ClipReference::Kind::None) continue;
        if (named && !(*named == ref)) return whole;
        named = ref;
    }
    return named.value_or(whole);
}

// Whether a request's select steps are those its clauses say ("mute clip 4 and select the third clip"): then each
// step pairs with its own clause, and the steps before a pick are not left to what was selected before it.
bool picks_are_the_clauses(const std::vector<core::ClipReference>& refs, const std::vector<core::ChatStep>& steps) {
    if (refs.size() != steps.size()) return false;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].a == ChatAction::Select && (refs[i].kind != core::ClipReference::Kind::Select ||
                                                 refs[i].select.s != steps[i].s || refs[i].select.v != steps[i].v))
            return false;
    return true;
}

bool takes_a_thing(const core::ChatStep& s) { return works_on_named_clip(s) && !carries_its_own_place(s.a); }

// Whether the steps can't all be given the thing their own clause names, where the clauses name things: a step on a
// thing before a pick the clauses don't say, which would work on what was selected before it ("turn the music down and
// select all"); or steps not one to one with clauses that name different things, where the request's one reference is
// none of the clips a step works on ("कैप्शन को नीला करो, क्लिप 1 को म्यूट करो" read as one colour step, its one
// reference the first clip) or there is none.
bool steps_left_unpaired(const Vexel& v, const std::vector<core::ClipReference>& refs, const core::ClipReference& one,
                         const std::vector<core::ChatStep>& steps) {
    using Kind = core::ClipReference::Kind;
    std::vector<const core::ClipReference*> things;
    for (const core::ClipReference& ref : refs)
        if (ref.kind != Kind::None && std::ranges::none_of(things, [&](const auto* t) { return *t == ref; }))
            things.push_back(&ref);
    if (things.empty()) return false;
    const auto select = std::ranges::find(steps, ChatAction::Select, &core::ChatStep::a);
    if (select != steps.end() && !picks_are_the_clauses(refs, steps))
        return std::any_of(steps.begin(), select, takes_a_thing);
    if (refs.size() == steps.size() || things.size() == 1) return false;
    if (one.kind == Kind::None) return true;
    const auto ids = clips_of_reference(v, one);
    if (!ids) return false;  // said as the steps are pointed at it
    return std::ranges::any_of(steps, [&](const core::ChatStep& s) {
        return takes_a_thing(s) &&
               std::ranges::none_of(*ids, [&](const std::string& id) { return step_works_on(project_of(v), s, id); });
    });
}

// Each clause of a request names its own clips ("fade in at the start and fade out at the end"):
// each step that works on a clip gets the clips its clause names, picked just before it runs, so no
// edit lands on whatever happened to be selected. A clip named in words that can't be read, or that
// isn't there, is said so and nothing runs. Steps of a request whose clauses can't be matched to
// them one to one (a model's answer) all take the request's one reference.
NamedClip point_steps_at_named_clip(const Vexel& v, std::string_view request, std::vector<core::ChatStep>& steps) {
    using Kind = core::ClipReference::Kind;
    NamedClip named;
    named.targets.resize(steps.size());
    if (std::ranges::none_of(steps, works_on_named_clip)) return named;
    // Steps that pick their own clip (a model's select step) say where they work.
    // One that names a clip by a number past the clips there are picks none, and the steps after it would
    // work on the selection: nothing runs.
    for (const core::ChatStep& s : steps) {
        if (s.a != ChatAction::Select || s.s != "clip") continue;
        core::ClipReference place;
        place.kind = Kind::Select;
        place.select = s;
        if (auto ids = clips_of_reference(v, place); !ids) return {std::move(ids.error()), std::nullopt, {}};
    }
    // A thing taken back for another ("delete clip 2, no wait, clip 3") is not among the things the steps work on.
    const std::string meant = core::request_as_corrected(request);
    std::vector<core::ClipReference> refs = core::read_clause_references(meant);
    const core::ClipReference one = one_reference_of(meant, refs);
    named.unpaired = steps_left_unpaired(v, refs, one, steps);
    if (std::ranges::any_of(steps, [](const core::ChatStep& s) { return s.a == ChatAction::Select; }) &&
        !picks_are_the_clauses(refs, steps))
        return named;
    if (refs.size() != steps.size()) refs.assign(steps.size(), one);
    // A step whose clause names nothing after one that does ("… aur use fade karo") works on that thing, not on
    // whatever a step between them left selected.
    for (std::size_t i = 1; i < refs.size(); ++i)
        if (refs[i].kind == Kind::None && takes_a_thing(steps[i])) refs[i] = refs[i - 1];
    std::vector<std::string> words;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const core::ClipReference& ref = refs[i];
        const core::ChatStep& step = steps[i];
        // "split the second clip at 5 seconds": the time is on the timeline, and must fall in that clip.
        if (step.a == ChatAction::SplitAt && step.v && ref.kind != Kind::None && ref.kind != Kind::AtTime) {
            auto ids = clips_of_reference(v, ref);
            if (!ids) return {std::move(ids.error()), std::nullopt, {}};
            const double t = *step.v;
            if (std::ranges::none_of(*ids, [&](const std::string& id) {
                    const core::Clip& c = project_of(v).clips.at(id);
                    return c.start() < t && t < c.start() + c.duration();
                })) {
                const core::Clip& c = project_of(v).clips.at(ids->front());
                return {fmt::format("{} runs from {} to {} seconds, so there is no {} seconds in it to cut at.",
                                    capitalised(core::clip_reference_words(ref)),
                                    core::format_step_number(std::round(c.start() * 10.0) / 10.0),
                                    core::format_step_number(std::round((c.start() + c.duration()) * 10.0) / 10.0),
                                    core::format_step_number(t)),
                        std::nullopt,
                        {}};
            }
        }
        if (ref.kind == Kind::None || !works_on_named_clip(step)) continue;
        if (carries_its_own_place(step.a)) continue;
        auto ids = clips_of_reference(v, ref);
        if (!ids) return {std::move(ids.error()), std::nullopt, {}};
        if (ref.kind == Kind::Every || ref.kind == Kind::AllBut) ids = every_clip_for(v, ref, step, std::move(*ids));
        if ((ref.kind == Kind::VideoEnd || ref.kind == Kind::VideoStart) && !reaches_the_sound_at_an_edge(step.a))
            ids->resize(1);
        // A cut at the playhead on a clip the playhead is not over would cut nothing the person named.
        if (step.a == ChatAction::Split && step.s != "half" && std::ranges::none_of(*ids, [&](const std::string& id) {
                const core::Clip& c = project_of(v).clips.at(id);
                return c.start() < playhead_of(v) && playhead_of(v) < c.start() + c.duration();
            }))
            return {fmt::format("The playhead is not over {}. Move the playhead to where it should be cut, or say "
                                "\u201csplit it in half\u201d.",
                                core::clip_reference_words(ref)),
                    std::nullopt,
                    {}};
        named.targets[i] = std::move(*ids);
        std::string said = core::clip_reference_words(ref);
        if (!said.empty() && std::ranges::find(words, said) == words.end()) words.push_back(std::move(said));
    }
    if (words.size() == 1) named.words = std::move(words.front());
    return named;
}

// The clips the steps will change, worked out as they will run: each step's named clips, or the
// selection (what a step would pick under the playhead), with the clips a delete takes along (those
// linked to it) and those a range cut reaches on every track. None when that can't be known before
// they run.
std::optional<std::vector<std::string>> clips_steps_will_change(const Vexel& v,
                                                                const std::vector<core::ChatStep>& steps,
                                                                const std::vector<std::vector<std::string>>& targets) {
    std::vector<std::string> current = selected_clip_ids(v);
    const std::optional<std::string> main = core::main_track_id(project_of(v));
    const std::vector<std::string> main_ids =
        main ? core::track_clip_ids(project_of(v), *main) : std::vector<std::string>{};
    std::vector<std::string> out;
    std::unordered_set<std::string> added;
    plan_clips_work = 0;
    const auto add = [&](const std::string& id) {
        ++plan_clips_work;
        if (added.insert(id).second) out.push_back(id);
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const core::ChatStep& step = steps[i];
        if (i < targets.size() && !targets[i].empty()) current = targets[i];
        if (step.a == ChatAction::Select) {
            if (step.s == "all" || step.s == "none") return std::nullopt;
            const std::optional<std::size_t> pick = clip_a_select_picks(v, main_ids, step);
            if (!pick) return std::nullopt;
            current = {main_ids[*pick]};
            continue;
        }
        if (step.a == ChatAction::SplitAt) {
            if (!step.v) return std::nullopt;
            if (const std::optional<std::string> id = core::main_track_clip_at(project_of(v), *step.v)) add(*id);
            continue;
        }
        if (step.a == ChatAction::CutRange || step.a == ChatAction::KeepRange) {
            // The very cut, on a copy.
            core::Project copy = project_of(v);
            (void)core::cut_ranges(copy, core::video_range_cuts(copy, step.s, step.a == ChatAction::KeepRange),
                                   core::MusicInCut::CutLikeTheRest);
            for (const std::string& id : edited_clip_ids(project_of(v), copy)) add(id);
            continue;
        }
        if (!works_on_named_clip(step) && !is_scoped_action(step.a)) continue;
        if (current.empty())
            if (const std::optional<std::string> id = clip_for_step(v)) current = {*id};
        if (step.a == ChatAction::Delete) {
            // The very delete of the editor, on a copy: the magnet takes the clips linked to it along.
            core::Project copy = project_of(v);
            if (core::magnet_on(copy)) (void)core::delete_clips_closing_gaps(copy, current, false);
            else core::delete_clips(copy, current);
            for (const std::string& id : edited_clip_ids(project_of(v), copy))
                if (!copy.clips.contains(id)) add(id);
            continue;
        }
        for (const std::string& id : current) add(id);
    }
    if (out.empty()) return std::nullopt;
    std::vector<std::pair<double, std::string>> by_start;
    for (std::string& id : out) by_start.emplace_back(project_of(v).clips.at(id).start(), std::move(id));
    std::ranges::stable_sort(by_start, [](const auto& a, const auto& b) { return a.first < b.first; });
    out.clear();
    for (auto& [start, id] : by_start) out.push_back(std::move(id));
    return out;
}

// What the plan says it will change: each clip by name, and how the request named it.
std::optional<std::string> plan_note(const Vexel& v, const std::vector<core::ChatStep>& steps, const NamedClip& named) {
    const std::optional<std::vector<std::string>> ids = clips_steps_will_change(v, steps, named.targets);
    if (!ids) return std::nullopt;
    std::string note = clip_list_text(project_of(v), *ids);
    if (named.words && ids->size() == 1) note += ", " + *named.words;
    return note;
}

}  // namespace chat_detail

// Worked out as Apply finds the clips, from the selection and playhead of now: a plan waits while they
// change. On a large project that walk is made beside the window, so the line is the one it gave.
std::string plan_scope_text(const Vexel& v, const ChatEntry& plan) {
    if (!plan.request.empty() && project_of(v).clips.size() < edit_beside_from) {
        std::vector<core::ChatStep> steps = plan.steps;
        const NamedClip named = point_steps_at_named_clip(v, plan.request, steps);
        if (!named.answer)
            if (std::optional<std::string> note = plan_note(v, steps, named)) return std::move(*note);
    }
    return plan.note.value_or(request_scope_text(v));
}

void carry_out_steps(Vexel& v, std::string_view request, std::vector<core::ChatStep> steps,
                     std::optional<RequestContext> context, bool force_plan) {
    (void)carry_out_request_steps(v, request, std::move(steps), context, force_plan);
}

bool chat_detail::carry_out_request_steps(Vexel& v, std::string_view request, std::vector<core::ChatStep> steps,
                                          std::optional<RequestContext> context, bool force_plan,
                                          std::function<void(Vexel&)> nothing_done, bool rules_read) {
    if (steps.empty()) {
        answer_not_understood(v, request);
        return false;
    }
    // The writer's answer of none of the steps: said so, with what the steps do.
    if (std::ranges::all_of(steps, [](const core::ChatStep& s) { return s.a == core::ChatAction::Unknown; })) {
        add_assistant_text(v, core::none_of_the_steps_reply());
        return true;
    }
    if (std::ranges::all_of(steps, [](const core::ChatStep& s) { return is_question_action(s.a); })) {
        add_assistant_text(v, find_help_answer(request).value_or(std::string(chat_texts::help_not_sure)));
        return true;
    }
    if (services_of(v).app && project_of(v).clips.size() >= edit_beside_from) {
        // The clips the request names are found beside the window; it goes on from them once they land.
        read_beside<NamedClip>(
            v,
            [request = std::string(request), steps](const Vexel& x) {
                std::vector<core::ChatStep> own = steps;
                return point_steps_at_named_clip(x, request, own);
            },
            [request = std::string(request), steps, context, force_plan, nothing_done, rules_read](Vexel& x,
                                                                                                   NamedClip named) {
                // A writer's steps are its own pairing: they are not handed back to it.
                named.unpaired = named.unpaired && rules_read;
                if (!carry_out_named_steps(x, request, steps, std::move(named), context, force_plan, nothing_done) &&
                    nothing_done)
                    nothing_done(x);
            });
        return true;
    }
    NamedClip named = point_steps_at_named_clip(v, request, steps);
    named.unpaired = named.unpaired && rules_read;
    return carry_out_named_steps(v, request, std::move(steps), std::move(named), context, force_plan,
                                 std::move(nothing_done));
}

bool chat_detail::carry_out_named_steps(Vexel& v, std::string_view request, std::vector<core::ChatStep> steps,
                                        NamedClip named, std::optional<RequestContext> context, bool force_plan,
                                        std::function<void(Vexel&)> nothing_done) {
    ChatState& chat = chat_of(v);
    if (named.answer) {
        add_assistant_text(v, std::move(*named.answer));
        return false;
    }
    if (named.unpaired) {
        hand_to_writer(v, request, context.value_or(current_request_context(v)));
        return true;
    }
    if (auto asked = core::first_follow_up_question(steps, request)) {
        const RequestContext ctx = context.value_or(current_request_context(v));
        ChatEntry e;
        e.kind = ChatEntryKind::Question;
        e.text = std::string(core::question_text(asked->second));
        e.request = std::string(request);
        e.context = ctx;
        e.close_label = "Cancel";
        e.force_plan = force_plan;
        if (const auto* with_choices = std::get_if<core::ChatChoiceQuestion>(&asked->second);
            with_choices && !with_choices->choices.empty()) {
            for (const core::ChatChoice& c : with_choices->choices) {
                std::vector<core::ChatStep> filled = steps;
                filled[asked->first] = c.step;
                e.choices.push_back({c.label, std::move(filled)});
            }
        } else {
            chat.pending_words = PendingWords{steps, asked->first, ctx, force_plan};
        }
        push_entry(v, std::move(e));
        return true;
    }
    const auto edits = static_cast<std::size_t>(
        std::ranges::count_if(steps, [](const core::ChatStep& s) { return !is_app_step_action(s.a); }));
    const bool big = std::ranges::any_of(steps, [](const core::ChatStep& s) { return is_big_change(s.a); });
    const bool changed = context && *context != current_request_context(v);
    if (force_plan || big || changed || steps.size() >= 4 || edits < steps.size()) {
        cancel_waiting_plans(v);
        // The note names the clips the steps will change, found as they will run them: on a large project
        // a walk of it, made beside the window and shown when it lands.
        const bool note_beside = services_of(v).app && project_of(v).clips.size() >= edit_beside_from;
        ChatEntry e;
        e.kind = ChatEntryKind::Plan;
        if (!note_beside) e.note = plan_note(v, steps, named);
        e.steps = steps;
        e.revision = project_revision_of(v);
        e.request = std::string(request);  // Apply grounds it again
        push_entry(v, std::move(e));
        if (note_beside)
            work_beside(
                v, {},
                [steps = std::move(steps), named = std::move(named)](Vexel& x) {
                    return std::any(plan_note(x, steps, named));
                },
                [at = chat.entries.size() - 1, generation = chat.generation](Vexel& x, std::any& found) {
                    ChatState& c = chat_of(x);
                    if (c.generation == generation && at < c.entries.size() &&
                        c.entries[at].kind == ChatEntryKind::Plan)
                        c.entries[at].note = std::move(std::any_cast<std::optional<std::string>&>(found));
                });
        return true;
    }
    return run_steps_now(v, steps, std::move(named.words), named.targets, {}, std::move(nothing_done));
}

void chat_detail::run_plan_steps(Vexel& v, std::string_view request, std::vector<core::ChatStep> steps,
                                 const std::vector<std::string>& targets) {
    if (std::optional<core::RangedEdit> edit = core::read_ranged_edit(request)) {
        carry_out_ranged_edit(v, request, *edit, true);
        return;
    }
    // Grounded again: a plan runs only on the project it was made for, so the same clips are found. The
    // plan's note named the clips; the results say again what was in fact changed.
    const auto run = [steps, targets](Vexel& x, NamedClip named) {
        if (!targets.empty()) named.targets.assign(steps.size(), targets);
        (void)run_steps_now(x, steps, named.words, named.targets);
    };
    // An AI assistant's plan names its clips: nothing of the project is read for them.
    if (request.empty()) {
        run(v, point_steps_at_named_clip(v, request, steps));
        return;
    }
    read_beside<NamedClip>(
        v,
        [request = std::string(request), steps](const Vexel& x) {
            std::vector<core::ChatStep> own = steps;
            return point_steps_at_named_clip(x, request, own);
        },
        run);
}

void run_assistant_app_step(Vexel& v, const std::vector<core::ChatStep>& steps) {
    (void)run_steps_now(v, steps, std::nullopt, {});
}

namespace {

// What a request's steps did, on whichever view they were made on.
struct StepsDone {
    std::vector<StepOutcome> outcomes;
    std::optional<std::string> scope;
    // What a chapters step found, which the chapters panel shows.
    struct Chapters {
        std::string text;
        std::optional<std::string> note, error;
        bool copied = false, placed = false;
    };
    std::optional<Chapters> chapters;
};

// Whether the request named the clips its steps work on.
bool request_aimed(const std::vector<std::vector<std::string>>& targets,
                   const std::vector<std::optional<StepPieces>>& pieces) {
    return std::ranges::any_of(targets, [](const auto& t) { return !t.empty(); }) ||
           std::ranges::any_of(pieces, [](const auto& p) { return p.has_value(); });
}

bool nothing_done_of(const StepsDone& done) {
    return std::ranges::none_of(done.outcomes, [](const StepOutcome& o) { return o.kind != StepOutcomeKind::Failed; });
}

// Steps of a request on the view they are made on, each on the clips picked for it just before it runs:
// their outcomes, and what a chapters step found.
StepsDone make_steps(Vexel& v, std::span<const core::ChatStep> steps, std::span<const std::vector<std::string>> targets,
                     std::span<const std::optional<StepPieces>> pieces, StepsCarry* carry) {
    StepsDone done{run_chat_steps(v, steps, targets, pieces, carry), std::nullopt};
    if (std::ranges::any_of(steps, [](const core::ChatStep& s) { return s.a == ChatAction::Chapters; })) {
        const EditState& e = edit_of(v);
        done.chapters =
            StepsDone::Chapters{e.chapter_text, e.chapter_note, e.chapter_error, e.chapters_copied, e.chapters_placed};
    }
    return done;
}

// Whether the results name the clips the steps changed: steps that act on chosen clips.
bool request_scope_wanted(const std::vector<core::ChatStep>& steps) {
    return std::ranges::any_of(steps, [](const core::ChatStep& s) {
        return is_scoped_action(s.a) || acts_on_chosen_clip(s.a) || s.a == ChatAction::CutRange ||
               s.a == ChatAction::KeepRange || (s.a == ChatAction::Text && s.v);
    });
}

// The results' note: the clips the request's steps in fact changed from `before` to `after`, whatever the
// selection or the playhead said; none for steps that name no clip.
std::optional<std::string> request_scope(const core::Project& before, const core::Project& after,
                                         const std::vector<core::ChatStep>& steps,
                                         const std::optional<std::string>& named_as) {
    if (!request_scope_wanted(steps)) return std::nullopt;
    const std::vector<std::string> edited = edited_clip_ids(before, after);
    if (edited.empty()) return std::nullopt;
    std::string scope = clip_list_text(before, edited);
    if (named_as && edited.size() == 1) scope += ", " + *named_as;
    return scope;
}

StepsDone make_request_steps(Vexel& v, const std::vector<core::ChatStep>& steps,
                             const std::optional<std::string>& named_as,
                             const std::vector<std::vector<std::string>>& targets,
                             const std::vector<std::optional<StepPieces>>& pieces) {
    const core::Project before = project_of(v);
    SelectionState selection_before = selection_of(v);
    StepsDone done = make_steps(v, steps, targets, pieces, nullptr);
    done.scope = request_scope(before, project_of(v), steps, named_as);
    // A request on a named clip that changed nothing leaves the person's own selection as it was.
    if (request_aimed(targets, pieces) && nothing_done_of(done)) selection_of(v) = std::move(selection_before);
    return done;
}

void say_app_step_reply(Vexel& v, core::ChatAction action, AppStepReply reply) {
    if (!reply.undoable) {
        add_assistant_text(v, std::move(reply.text));
        watch_chat_job(v, action);
        return;
    }
    // A feature that changed the project at once is taken back like an edit.
    ChatEntry done;
    done.kind = ChatEntryKind::Results;
    done.outcomes.push_back({true, std::move(reply.text)});
    done.revision = project_revision_of(v);
    done.changed = true;
    done.made_edit = !history_of(v).undo.empty();
    push_entry(v, std::move(done));
    watch_chat_job(v, action);
}

// The app steps from `next` on, each once the one before has landed: each acts on what the one before left,
// and says its reply after the one before said its own.
void run_app_steps(Vexel& v, std::shared_ptr<const std::vector<core::ChatStep>> steps, std::size_t next) {
    if (next >= steps->size()) return;
    const core::ChatAction action = (*steps)[next].a;
    run_app_step_then(v, (*steps)[next], [steps, next, action](Vexel& x, std::optional<AppStepReply> reply) {
        if (reply) say_app_step_reply(x, action, std::move(*reply));
        run_app_steps(x, steps, next + 1);
    });
}

// The results card of what the steps did, and the app steps they handed back, on the window's view.
bool show_request_results(Vexel& v, const std::vector<core::ChatStep>& steps, StepsDone made) {
    std::vector<StepOutcome>& outcomes = made.outcomes;
    std::optional<std::string>& scope = made.scope;
    if (made.chapters) {
        EditState& e = edit_of(v);
        e.chapter_text = std::move(made.chapters->text);
        e.chapter_note = std::move(made.chapters->note);
        e.chapter_error = std::move(made.chapters->error);
        e.chapters_copied = made.chapters->copied;
        e.chapters_placed = made.chapters->placed;
    }
    // The request's last group of edits (after its last undo or redo step) is the undo entry the
    // results card may take back; without one, its Undo would take back someone else's edit.
    bool edited_last = false;
    for (const StepOutcome& o : outcomes) {
        if (o.step.a == ChatAction::Undo || o.step.a == ChatAction::Redo) edited_last = false;
        else if (o.kind == StepOutcomeKind::Done && o.step.a != ChatAction::Select && o.step.a != ChatAction::GoTo)
            edited_last = true;
    }
    ChatEntry results;
    results.kind = ChatEntryKind::Results;
    results.note = std::move(scope);
    results.revision = project_revision_of(v);
    results.changed = std::ranges::any_of(steps, [](const core::ChatStep& s) { return is_plain_edit(s.a); });
    results.made_edit = edited_last && !history_of(v).undo.empty();
    std::vector<core::ChatStep> app_steps;
    for (StepOutcome& o : outcomes) {
        // A shape put on the stage closes its animation list, wherever the step was made.
        if (o.kind == StepOutcomeKind::Done && o.step.a == ChatAction::Shape) text_tool_of(v).anim_picker.reset();
        switch (o.kind) {
        case StepOutcomeKind::Done: results.outcomes.push_back({true, std::move(o.text)}); break;
        case StepOutcomeKind::Failed: results.outcomes.push_back({false, std::move(o.text)}); break;
        case StepOutcomeKind::HandedBack: app_steps.push_back(o.step); break;
        }
    }
    const bool some_done = !app_steps.empty() || std::ranges::any_of(results.outcomes, &ResultLine::ok);
    if (!results.outcomes.empty()) push_entry(v, std::move(results));
    run_app_steps(v, std::make_shared<const std::vector<core::ChatStep>>(std::move(app_steps)), 0);
    return some_done;
}

bool history_step(const core::ChatStep& s) { return s.a == ChatAction::Undo || s.a == ChatAction::Redo; }

// A large project's request that steps through the undo list, made as the call makes it but in runs: the
// steps up to each undo or redo step worked out beside the window as one change, and each undo or redo
// step made as the key makes it, each run on what the one before left. The runs hold the keys pressed
// meanwhile until the last has landed; then the results are shown once, for the whole request.
struct RequestRuns {
    std::vector<core::ChatStep> steps;
    std::optional<std::string> named_as;
    std::vector<std::vector<std::string>> targets;
    std::vector<std::optional<StepPieces>> pieces;
    std::function<void(Vexel&)> nothing_done;
    core::Project before;  // as the request found it: the results name the clips changed since
    SelectionState selection;
    std::size_t next = 0;  // the first step not yet made
    StepsCarry carry;
    StepsDone done;
    std::optional<bool> told;
};

template <class T>
std::span<const T> steps_part(const std::vector<T>& all, std::size_t from, std::size_t to) {
    from = std::min(from, all.size());
    return std::span<const T>(all).subspan(from, std::min(to, all.size()) - from);
}

void end_request_runs(Vexel& v, const std::shared_ptr<RequestRuns>& r) {
    if (request_aimed(r->targets, r->pieces) && nothing_done_of(r->done)) selection_of(v) = r->selection;
    let_go_of_project_beside(v, std::move(r->before));
    r->told = show_request_results(v, r->steps, std::move(r->done));
    if (!*r->told && r->nothing_done) r->nothing_done(v);
}

void run_request_runs(Vexel& v, const std::shared_ptr<RequestRuns>& r) {
    const auto later = [&] {
        // Something else is out beside the window: the request goes on after it.
        if (!edit_of(v).edit_beside) return false;
        edit_of(v).edits_after_drag.push_back([r](Vexel& x) { run_request_runs(x, r); });
        return true;
    };
    while (r->next < r->steps.size()) {
        const std::size_t from = r->next;
        if (!history_step(r->steps[from])) {
            std::size_t to = from;
            while (to < r->steps.size() && !history_step(r->steps[to])) ++to;
            r->next = to;
            work_beside(
                v, [](const Vexel& window, Vexel& x) { brand_of(x).kit = brand_of(window).kit; },
                [r, from, to](Vexel& x) {
                    // The carry changes only once the run has landed: a run made again starts as this one.
                    StepsCarry carry = r->carry;
                    const auto pieces = steps_part(r->pieces, from, to);
                    if (!carry.ids_before && std::ranges::any_of(pieces, [](const auto& p) { return p.has_value(); }))
                        carry.ids_before = sorted_clip_ids(r->before);
                    StepsDone made =
                        make_steps(x, steps_part(r->steps, from, to), steps_part(r->targets, from, to), pieces, &carry);
                    return std::any(std::pair(std::move(made), std::move(carry)));
                },
                [r](Vexel& x, std::any& found) {
                    auto& [made, carry] = std::any_cast<std::pair<StepsDone, StepsCarry>&>(found);
                    std::ranges::move(made.outcomes, std::back_inserter(r->done.outcomes));
                    if (made.chapters) r->done.chapters = std::move(made.chapters);
                    r->carry = std::move(carry);
                    edit_next(x, [r](Vexel& y) { run_request_runs(y, r); });
                });
            return;
        }
        if (later()) return;
        commit_pending_drags(v);
        if (later()) return;
        const core::ChatStep& s = r->steps[from];
        const bool back = s.a == ChatAction::Undo;
        ++r->next;
        if ((back ? history_of(v).undo : history_of(v).redo).empty()) {
            r->done.outcomes.push_back(
                {StepOutcomeKind::Failed, s, std::string(back ? nothing_to_undo_reply : nothing_to_redo_reply)});
            continue;
        }
        r->done.outcomes.push_back({StepOutcomeKind::Done, s, core::chat_step_plan_text(s)});
        if (back) undo_key_pressed(v);
        else redo_key_pressed(v);
        if (edit_of(v).edit_beside) {
            // Out beside the window: the request goes on from what it leaves, before any key pressed since.
            edit_next(v, [r](Vexel& x) { run_request_runs(x, r); });
            return;
        }
    }
    if (!request_scope_wanted(r->steps)) {
        end_request_runs(v, r);
        return;
    }
    // The clips the request changed are found beside the window: a walk of the whole project.
    work_beside(
        v, {}, [r](Vexel& x) { return std::any(request_scope(r->before, project_of(x), r->steps, r->named_as)); },
        [r](Vexel& x, std::any& found) {
            r->done.scope = std::move(std::any_cast<std::optional<std::string>&>(found));
            end_request_runs(x, r);
        });
}

}  // namespace

bool chat_detail::run_steps_now(Vexel& v, const std::vector<core::ChatStep>& steps, std::optional<std::string> named_as,
                                const std::vector<std::vector<std::string>>& targets,
                                const std::vector<std::optional<StepPieces>>& pieces,
                                std::function<void(Vexel&)> nothing_done) {
    // A large project's request is worked out on a view of its own beside the window, as one change; one
    // that steps through the undo list is made in runs apart at those steps (RequestRuns).
    if (std::ranges::any_of(steps, history_step) && services_of(v).app &&
        project_of(v).clips.size() >= edit_beside_from &&
        (!edit_of(v).assistant_group || edit_of(v).assistant_group_beside)) {
        auto r = std::make_shared<RequestRuns>(RequestRuns{steps, std::move(named_as), targets, pieces,
                                                           std::move(nothing_done), project_of(v), selection_of(v)});
        run_request_runs(v, r);
        return r->told.value_or(true);
    }
    auto told = std::make_shared<std::optional<bool>>();
    work_beside(
        v, [](const Vexel& window, Vexel& x) { brand_of(x).kit = brand_of(window).kit; },
        [steps, named_as = std::move(named_as), targets, pieces](Vexel& x) {
            return std::any(make_request_steps(x, steps, named_as, targets, pieces));
        },
        [steps, told, nothing_done = std::move(nothing_done)](Vexel& x, std::any& found) {
            *told = show_request_results(x, steps, std::move(std::any_cast<StepsDone&>(found)));
            if (!**told && nothing_done) nothing_done(x);
        });
    // Out beside the window, or waiting for what is: it is under way.
    return told->value_or(true);
}

chat_detail::RangedAnswer chat_detail::read_length_change_answer(const Vexel& v, const core::LengthChange& change) {
    std::vector<std::string> ids;
    if (change.clip.kind == core::ClipReference::Kind::None) {
        ids = selected_clip_ids(v);
        if (ids.empty())
            if (const std::optional<std::string> id = clip_for_step(v)) ids = {*id};
        if (ids.empty()) {
            return RangedAnswer{.text = std::string(pick_clip_reply)};
        }
    } else {
        auto named = clips_of_reference(v, change.clip);
        if (!named) {
            return RangedAnswer{.text = std::move(named.error())};
        }
        ids = std::move(*named);
        // The clip the video ends or starts with, not the sounds still playing there.
        if (change.clip.kind == core::ClipReference::Kind::VideoEnd ||
            change.clip.kind == core::ClipReference::Kind::VideoStart)
            ids.resize(1);
    }
    if (ids.size() != 1) {
        return RangedAnswer{.text =
                                "I can change the length of one clip at a time. Name one, for example \u201cmake the "
                                "second clip 2 seconds shorter\u201d."};
    }
    const std::string words = core::clip_reference_words(change.clip);
    const std::string named = words.empty() ? clip_label_in(project_of(v), ids.front()).value_or("that clip") : words;
    const std::expected<double, std::string> edge = core::length_change_edge(project_of(v), ids.front(), change, named);
    if (!edge) {
        return RangedAnswer{.text = edge.error()};
    }
    // The playhead stops at the video's end, so no edge can be drawn out past it.
    const double video_end = core::duration(project_of(v));
    if (*edge > video_end + 0.5 / core::effective_fps(project_of(v))) {
        return RangedAnswer{.text = fmt::format("{} ends the video, so I can't draw it out past the end from the chat. "
                                                "Drag its end along the timeline.",
                                                capitalised(named))};
    }
    const bool at_end = change.edge == core::TrimEdge::End;
    const std::vector<core::ChatStep> steps = {
        {ChatAction::GoTo, *edge, {}}, {at_end ? ChatAction::TrimEnd : ChatAction::TrimStart, std::nullopt, {}}};
    const std::vector<std::vector<std::string>> targets = {{}, ids};
    return RangedAnswer{.steps = steps,
                        .named_as = words.empty() ? std::nullopt : std::optional<std::string>(words),
                        .targets = targets};
}

chat_detail::RangedAnswer chat_detail::read_ranged_edit_answer(const Vexel& v, std::string_view request,
                                                               const core::RangedEdit& edit, bool applying) {
    using Kind = core::ClipReference::Kind;
    std::vector<std::string> of;
    std::string words = core::clip_reference_words(edit.clip);
    if (edit.clip.kind == Kind::None) {
        if (const std::optional<std::string> main = core::main_track_id(project_of(v)))
            of = core::track_clip_ids(project_of(v), *main);
        if (of.empty()) {
            return RangedAnswer{.text = "There are no clips on the timeline yet."};
        }
    } else {
        auto named = clips_of_reference(v, edit.clip);
        if (!named) {
            return RangedAnswer{.text = std::move(named.error())};
        }
        of = std::move(*named);
    }
    const double t = edit.at;
    double first = std::numeric_limits<double>::infinity();
    double last = 0.0;
    for (const std::string& id : of) {
        const core::Clip& c = project_of(v).clips.at(id);
        first = std::min(first, c.start());
        last = std::max(last, c.start() + c.duration());
    }
    const auto tenths = [](double x) { return core::format_step_number(std::round(x * 10.0) / 10.0); };
    const std::string subject = words.empty() ? std::string("The video") : capitalised(words);
    const double half = 0.5 / core::effective_fps(project_of(v));
    if (edit.after ? t >= last - half : t <= first + half) {
        return RangedAnswer{.text = fmt::format("{} runs from {} to {} seconds, so nothing of it comes {} {} seconds.",
                                                subject, tenths(first), tenths(last), edit.after ? "after" : "before",
                                                core::format_step_number(t))};
    }
    if (edit.step.a == ChatAction::FadeIn || edit.step.a == ChatAction::FadeOut) {
        return read_ranged_fade(v, request, edit, of, words, applying);
    }
    // The clips the time falls inside (not where two meet) are cut there, at the playhead: a cut at a
    // time of its own would cut the main track whatever clip was named.
    std::vector<std::string> across;
    std::vector<std::string> changing;
    for (const std::string& id : of) {
        const core::Clip& c = project_of(v).clips.at(id);
        const double end = c.start() + c.duration();
        if (c.start() + half < t && t < end - half) across.push_back(id);
        if (edit.after ? end > t + half : c.start() < t - half) changing.push_back(id);
    }
    std::vector<core::ChatStep> steps;
    std::vector<std::vector<std::string>> targets;
    if (!across.empty()) {
        steps = {{ChatAction::GoTo, t, {}}, {ChatAction::Split, std::nullopt, {}}};
        targets = {{}, across};
    }
    steps.push_back(edit.step);
    targets.emplace_back();
    std::vector<std::optional<StepPieces>> pieces(steps.size());
    pieces.back() = StepPieces{of, t, edit.after};
    const std::optional<std::string> named_as = words.empty() ? std::nullopt : std::optional<std::string>(words);
    if (!across.empty() && !applying) {
        ChatEntry e;
        e.kind = ChatEntryKind::Plan;
        e.note = clip_list_text(project_of(v), changing) + (named_as && changing.size() == 1 ? ", " + words : "");
        e.steps = std::move(steps);
        e.request = std::string(request);
        return RangedAnswer{.plan = std::move(e)};
    }
    return RangedAnswer{
        .steps = std::move(steps), .named_as = named_as, .targets = std::move(targets), .pieces = std::move(pieces)};
}

chat_detail::RangedAnswer chat_detail::read_ranged_fade(const Vexel& v, std::string_view request,
                                                        const core::RangedEdit& edit,
                                                        const std::vector<std::string>& of, const std::string& words,
                                                        bool applying) {
    const double t = edit.at;
    const double half = 0.5 / core::effective_fps(project_of(v));
    const bool fade_in = edit.step.a == ChatAction::FadeIn;
    const auto tenths = [](double x) { return core::format_step_number(std::round(x * 10.0) / 10.0); };
    const auto end_of = [&](const std::string& id) {
        const core::Clip& c = project_of(v).clips.at(id);
        return c.start() + c.duration();
    };
    const auto start_of = [&](const std::string& id) { return project_of(v).clips.at(id).start(); };
    const std::optional<std::string> named_as = words.empty() ? std::nullopt : std::optional<std::string>(words);
    // The longest fade the fade step gives a clip: half the clip, and 10 seconds at most.
    const auto longest = [&](double clip_length) { return std::min(10.0, clip_length * 0.5); };
    const char* what = fade_in ? "fade-in" : "fade-out";
    // The fade's far edge at the time: one fade of the one clip on the asked side, from the time to its
    // end ("fade out after") or from its start to the time ("fade in before").
    if (fade_in != edit.after) {
        std::vector<std::string> side;
        for (const std::string& id : of)
            if (edit.after ? end_of(id) > t + half : start_of(id) < t - half) side.push_back(id);
        const std::string side_text = clip_list_text(project_of(v), side);
        if (side.size() != 1) {
            return RangedAnswer{.text =
                                    fmt::format("{} come {} {} seconds, and a {} is on one clip. Name that clip, or "
                                                "say a time inside the {} clip.",
                                                capitalised(side_text), edit.after ? "after" : "before",
                                                core::format_step_number(t), what, edit.after ? "last" : "first")};
        }
        const std::string& id = side.front();
        const double from = start_of(id);
        const double to = end_of(id);
        if (edit.after ? from > t + half : to < t - half) {
            return RangedAnswer{.text = fmt::format("{} runs from {} to {} seconds, so its {} can't {} at {} seconds.",
                                                    capitalised(words.empty() ? side_text : words), tenths(from),
                                                    tenths(to), what, edit.after ? "begin" : "end",
                                                    core::format_step_number(t))};
        }
        const double length = edit.after ? to - t : t - from;
        if (length > longest(to - from) + half) {
            return RangedAnswer{.text =
                                    fmt::format("A fade of {} can last at most {} seconds, so its {} can't run from {} "
                                                "to {} seconds.",
                                                side_text, tenths(longest(to - from) - 0.05), what,
                                                tenths(edit.after ? t : from), tenths(edit.after ? to : t))};
        }
        return RangedAnswer{.steps = {{edit.step.a, length, {}}}, .named_as = named_as, .targets = {side}};
    }
    // The fade's near edge at the time: the piece on the asked side fades from the time ("fade in
    // after") or up to it ("fade out before"), the clip cut there first when the time falls inside it.
    std::vector<std::string> across;
    std::vector<std::string> meeting;
    for (const std::string& id : of) {
        if (start_of(id) + half < t && t < end_of(id) - half) across.push_back(id);
        if (std::abs((edit.after ? start_of(id) : end_of(id)) - t) <= half) meeting.push_back(id);
    }
    const std::vector<std::string>& at = across.empty() ? meeting : across;
    if (at.size() != 1) {
        return RangedAnswer{.text = at.empty() ? fmt::format("No clip {} at {} seconds, so I can't fade one {} there.",
                                                             edit.after ? "starts" : "ends",
                                                             core::format_step_number(t), edit.after ? "in" : "out")
                                               : fmt::format("{} all reach {} seconds, and a {} is on one clip. Name "
                                                             "that clip.",
                                                             capitalised(clip_list_text(project_of(v), at)),
                                                             core::format_step_number(t), what)};
    }
    const std::string& id = at.front();
    const double length = edit.step.v.value_or(1.0);
    const double piece = edit.after ? end_of(id) - std::max(t, start_of(id)) : std::min(t, end_of(id)) - start_of(id);
    if (length > longest(piece) + half) {
        return RangedAnswer{
            .text = fmt::format("A fade of the piece {} {} seconds can last at most {} seconds, so it can't "
                                "have a {}-second {}.",
                                edit.after ? "after" : "before", core::format_step_number(t),
                                tenths(longest(piece) - 0.05), core::format_step_number(length), what)};
    }
    core::ChatStep fade{edit.step.a, length, {}};
    if (across.empty()) {
        return RangedAnswer{.steps = {fade}, .named_as = named_as, .targets = {at}};
    }
    const std::vector<core::ChatStep> steps = {{ChatAction::GoTo, t, {}}, {ChatAction::Split, std::nullopt, {}}, fade};
    const std::vector<std::optional<StepPieces>> pieces = {std::nullopt, std::nullopt, StepPieces{at, t, edit.after}};
    if (!applying) {
        ChatEntry e;
        e.kind = ChatEntryKind::Plan;
        e.note = clip_list_text(project_of(v), at) + (named_as ? ", " + words : "");
        e.steps = steps;
        e.request = std::string(request);
        return RangedAnswer{.plan = std::move(e)};
    }
    return RangedAnswer{.steps = steps, .named_as = named_as, .targets = {{}, at, {}}, .pieces = pieces};
}

void chat_detail::carry_out_answer(Vexel& v, RangedAnswer answer) {
    if (answer.text) {
        add_assistant_text(v, std::move(*answer.text));
    } else if (answer.plan) {
        cancel_waiting_plans(v);
        answer.plan->revision = project_revision_of(v);
        push_entry(v, std::move(*answer.plan));
    } else {
        (void)run_steps_now(v, answer.steps, answer.named_as, answer.targets, answer.pieces);
    }
}

void chat_detail::carry_out_ranged_edit(Vexel& v, std::string_view request, const core::RangedEdit& edit,
                                        bool applying) {
    read_beside<RangedAnswer>(
        v,
        [request = std::string(request), edit, applying](const Vexel& x) {
            return read_ranged_edit_answer(x, request, edit, applying);
        },
        carry_out_answer);
}

void chat_detail::change_clip_length(Vexel& v, const core::LengthChange& change) {
    read_beside<RangedAnswer>(
        v, [change](const Vexel& x) { return read_length_change_answer(x, change); }, carry_out_answer);
}

void open_ask_tab(Vexel& v, bool focus_box) {
    frame_of(v).right_panel_tab = 1;
    if (focus_box) frame_of(v).ask_focus_pending = true;
    mark_ask_seen(v);
    warm_up_writer(v);
}

bool chat_waits_for_person(const Vexel& v) {
    return std::ranges::any_of(assistant_of(v).chat.entries, [](const ChatEntry& e) {
        return (e.kind == ChatEntryKind::Plan && e.plan_state == PlanState::Waiting) ||
               (e.kind == ChatEntryKind::Question && e.question_state == QuestionState::Waiting);
    });
}

}  // namespace app
