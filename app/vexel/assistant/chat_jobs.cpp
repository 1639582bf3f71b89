// The chat's watch on the jobs its steps started: each ends with one sentence in the chat.
#include "app/vexel/assistant/chat_jobs.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/writer/download_question.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/voice/voice_clean.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace chat_jobs_detail {

using core::ChatAction;

// A reason as a sentence of its own: first letter up, a stop at the end.
std::string as_sentence(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    if (text.empty()) return text;
    if (text.front() >= 'a' && text.front() <= 'z') text.front() = static_cast<char>(text.front() - 'a' + 'A');
    const char last = text.back();
    if (last != '.' && last != '!' && last != '?' && !text.ends_with("\u2026")) text += '.';
    return text;
}

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

// The kinds of job a step leaves running.
enum class Job : std::uint8_t {
    Captions,
    Loudness,
    Colour,
    GreenScreen,
    FaceBlur,
    Reframe,
    VoiceClean,
    Voice,
    Moments
};

// What a watching entry keeps, in fields its kind (a bubble or a results card) does not show: the
// step that started the job, the clip it works on, the status line's sentence when it started.
struct Watch {
    Job job = Job::Captions;
    std::string clip_id;
    std::string status_then;
};

std::optional<Job> job_of(ChatAction a) {
    switch (a) {
    case ChatAction::Captions: return Job::Captions;
    case ChatAction::Loudness: return Job::Loudness;
    case ChatAction::AutoColour: return Job::Colour;
    case ChatAction::GreenScreen: return Job::GreenScreen;
    case ChatAction::FaceBlur: return Job::FaceBlur;
    case ChatAction::Reframe: return Job::Reframe;
    case ChatAction::VoiceClean: return Job::VoiceClean;
    case ChatAction::Narrate: return Job::Voice;
    case ChatAction::BestMoments: return Job::Moments;
    default: return std::nullopt;
    }
}

std::optional<Watch> watch_of(const ChatEntry& e) {
    if (e.kind != ChatEntryKind::AssistantText && e.kind != ChatEntryKind::Results) return std::nullopt;
    if (e.steps.size() != 1) return std::nullopt;
    const std::optional<Job> job = job_of(e.steps.front().a);
    if (!job) return std::nullopt;
    return Watch{*job, e.request, e.close_label};
}

// What the job said on the status line since it started, if anything.
std::optional<std::string> own_sentence(const Vexel& v, const Watch& w) {
    if (status_of(v).text.empty() || status_of(v).text == w.status_then) return std::nullopt;
    return status_of(v).text;
}

// Whether the job still runs (or waits for the person, as a download or language question does).
// The green screen's scan is held by nothing: it counts as running until its key or its sentence.
bool running(const Vexel& v, const Watch& w) {
    switch (w.job) {
    case Job::Captions:
        return listening(v) || download_question_open(v) || captions_of(v).listening.language_question.has_value();
    case Job::Loudness: return voice_of(v).loudness_running;
    case Job::Colour: return clip_tools_of(v).colour_fix.has_value();
    case Job::GreenScreen: {
        const auto clip = project_of(v).clips.find(w.clip_id);
        if (clip == project_of(v).clips.end()) return false;
        return !core::clip_chroma_key(clip->second) && !own_sentence(v, w);
    }
    case Job::FaceBlur: return clip_tools_of(v).face_job.has_value();
    case Job::Reframe: return clip_tools_of(v).reframe_job.has_value();
    case Job::VoiceClean: return voice_clean_busy_text(v).has_value();
    case Job::Voice: return voice_of(v).job.has_value();
    case Job::Moments:
        return moments_of(v).job || moments_of(v).find_after_listening || moments_of(v).find_after_import ||
               moments_of(v).finding > 0;
    }
    return false;
}

std::string captions_end(const Vexel& v, const Watch& w) {
    if (const std::optional<std::string>& error = captions_of(v).caption_error)
        return "I couldn't make the captions. " + as_sentence(*error);
    // A stop says so on the status line; other sentences there are not the captions'.
    if (const std::optional<std::string> said = own_sentence(v, w);
        said && (*said == stopped_text || *said == stopped_kept_text || *said == stopped_done_text))
        return "Making the captions was stopped. " + *said;
    const auto n = static_cast<std::size_t>(
        std::ranges::count_if(project_of(v).clips, [](const auto& c) { return core::is_spoken_caption(c.second); }));
    if (n == 0)
        return "I couldn't make the captions. " +
               as_sentence(captions_of(v).listening.message.value_or(std::string(no_speech_text)));
    return fmt::format("The captions are made: {}. Their style is in the Captions panel on the left.",
                       counted(n, "caption", "captions"));
}

std::string voice_end(const Vexel& v, const Watch& w) {
    if (voice_of(v).error) return "I couldn't make the voice. " + as_sentence(*voice_of(v).error);
    if (auto said = own_sentence(v, w)) return *said;
    return "The voice is made and placed at the playhead.";
}

std::string moments_end(const Vexel& v) {
    const MomentsState& m = moments_of(v);
    if (m.moments.empty())
        return "I couldn't find any best moments. " +
               as_sentence(m.message.value_or("Nothing stood out in this video"));
    return fmt::format("Found {}: tick the ones you want in the window and make them.",
                       counted(m.moments.size(), "best moment", "best moments"));
}

std::string_view done_text(Job job) {
    switch (job) {
    case Job::Loudness: return "The loudness is even now.";
    case Job::Colour: return "The colours are fixed.";
    case Job::GreenScreen: return "The green is taken out of the clip.";
    case Job::FaceBlur: return "The face blur is on.";
    case Job::Reframe: return "Following the speaker's face has ended.";
    case Job::VoiceClean: return "The voice is cleaned: the clip plays clean now.";
    default: return "Done.";
    }
}

// The sentence for a job that has ended; none while it still runs.
std::optional<std::string> end_text(const Vexel& v, const Watch& w) {
    if (running(v, w)) return std::nullopt;
    switch (w.job) {
    case Job::Captions: return captions_end(v, w);
    case Job::Voice: return voice_end(v, w);
    case Job::Moments: return moments_end(v);
    case Job::GreenScreen:
        if (!project_of(v).clips.contains(w.clip_id))
            return "The clip was removed before the green could be taken out.";
        break;
    default: break;
    }
    if (auto said = own_sentence(v, w)) return *said;
    return std::string(done_text(w.job));
}

}  // namespace chat_jobs_detail

std::string best_moments_found_text(const Vexel& v) { return chat_jobs_detail::moments_end(v); }

void watch_chat_job(Vexel& v, core::ChatAction action) {
    namespace d = chat_jobs_detail;
    ChatState& chat = assistant_of(v).chat;
    if (chat.entries.empty() || !d::job_of(action)) return;
    ChatEntry& e = chat.entries.back();
    if (e.kind != ChatEntryKind::AssistantText && e.kind != ChatEntryKind::Results) return;
    const std::string clip = selection_of(v).selected_clip.value_or(std::string());
    const d::Watch w{*d::job_of(action), clip, status_of(v).text};
    // A step that ended at once (no face in the clip, nothing to listen to) said so in its reply:
    // only a job left running is watched.
    if (!d::running(v, w)) return;
    // An older entry watching the same kind gives way: the newer start is the job that runs.
    for (ChatEntry& older : chat.entries)
        if (const auto o = d::watch_of(older); o && o->job == w.job) older.steps.clear();
    e.steps = {core::ChatStep{action, std::nullopt, ""}};
    e.request = clip;
    e.close_label = status_of(v).text;
}

bool chat_watches_jobs(const Vexel& v) {
    return std::ranges::any_of(assistant_of(v).chat.entries,
                               [](const ChatEntry& e) { return chat_jobs_detail::watch_of(e).has_value(); });
}

void report_ended_chat_jobs(Vexel& v) {
    namespace d = chat_jobs_detail;
    std::vector<std::string> said;
    for (ChatEntry& e : assistant_of(v).chat.entries) {
        const std::optional<d::Watch> w = d::watch_of(e);
        if (!w) continue;
        std::optional<std::string> text = d::end_text(v, *w);
        if (!text) continue;
        e.steps.clear();
        said.push_back(std::move(*text));
    }
    for (std::string& text : said) add_assistant_text(v, std::move(text));
}

}  // namespace app
