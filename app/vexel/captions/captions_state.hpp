#pragma once
// What the view keeps about captions and listening: the caption language and speech model choice
// (captions.json), the last make's count and error, and the one listening job with the words it has
// brought so far. The job's thread shares only the cancel flag and the message channel.
#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/shell/settings_files.hpp"
#include "app/vexel/captions/request_threads.hpp"
#include "core/json.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/forms/text_style.hpp"
#include "gui/task.hpp"
#include "captions/model.hpp"
#include "core/passes/transcript_words.hpp"
#include "core/project.hpp"
#include "gui/app.hpp"

namespace app {

namespace kit {
class TextInput;  // app/vexel/kit/text_input.hpp
}

struct Vexel;

using HeardWord = core::TranscriptWord;  // text, start and end in the asset's own seconds
using SourceRange = std::pair<double, double>;

// One asset to listen to: the whole file, or only `range` of it (seconds of its own time).
struct ListenItem {
    std::string asset_id;
    std::filesystem::path file;
    double duration = 0.0;
    std::optional<SourceRange> range;
    friend bool operator==(const ListenItem&, const ListenItem&) = default;
};

enum class ListenPhaseKind : std::uint8_t { GettingModel = 0, GettingSound = 1, Listening = 2 };

struct ListenPhase {
    ListenPhaseKind kind = ListenPhaseKind::GettingSound;
    double fraction = 0.0;  // downloaded (model), or of the whole job done (getting the sound, listening)
};

struct ListenParts {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    std::optional<double> time_left;  // seconds
};

// ----- what the job's thread sends -----

struct ListenPhaseMsg {
    ListenPhaseKind phase = ListenPhaseKind::GettingSound;
    double fraction = 0.0;
};
struct ListenProgressMsg {
    std::optional<double> time_left;
    std::string asset_id;
    std::vector<HeardWord> words;  // the part just heard, in the file's own time; may be empty
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    double fraction = 0.0;  // of the whole job
};
struct ListenDoneMsg {
    std::vector<std::pair<std::string, std::vector<HeardWord>>> results;  // per item heard, in order
};
struct ListenNeedsLanguageMsg {
    std::vector<std::pair<std::string, float>> candidates;  // most likely first; at least one
};
struct ListenFailedMsg {
    std::string text;
};

struct ListenMessage {
    std::variant<ListenPhaseMsg, ListenProgressMsg, ListenDoneMsg, ListenNeedsLanguageMsg, ListenFailedMsg> body;
    std::optional<std::string> language;  // the code asked for; none: detected
    captions::SpeechModel model;          // the model the run uses
};

struct ListeningState {
    std::optional<ListenPhase> phase;  // none: no job runs
    std::optional<ListenParts> parts;
    std::shared_ptr<std::atomic<bool>> cancel;
    // Which job's messages are applied: the receiving task of another (stopped) job ignores its own.
    std::uint64_t job = 0;
    std::map<std::string, std::vector<HeardWord>> heard_words;
    std::map<std::string, SourceRange> listened_ranges;
    std::optional<core::Project> snapshot;  // the project before the first heard words
    bool captions_wanted = false;           // make captions as the words arrive
    std::optional<std::string> message;     // the last outcome worth showing
    // A language the job heard but could not be sure of: the codes it offers, most likely first.
    std::optional<std::string> language_question;
    std::vector<std::pair<std::string, float>> detected_languages;
    // Models fetched during this run need not be asked about again.
    bool downloads_agreed = false;
};

// The pause count shown on "Remove pauses", kept for one revision and pause length.
struct PauseCount {
    std::uint64_t revision = 0;
    std::size_t pause_length = 0;
    std::size_t count = 0;
    double total = 0.0;
};

// The transcript drawer's own choices; the word selection and the review list are the edit state's.
struct TranscriptDrawerState {
    bool dragging_words = false;
    std::size_t pause_length = 0;  // Short, Medium, Long
    std::optional<PauseCount> pause_count;
};

// What the AI account is asked with: provider, key, model, request; the answer text or a sentence.
using AiAsk = std::function<std::expected<std::string, std::string>(core::AiProvider, std::string_view,
                                                                    std::string_view, const core::JsonValue&)>;

// The running translation of the spoken captions.
struct TranslationState {
    bool running = false;
    std::size_t target = 0;
    std::optional<gui::Task<void>> task;
    std::chrono::milliseconds time_limit{180'000};  // no answer by then: the translation ends
};

// The chapters section beyond the list itself (kept in the edit state): the titles job and the field
// that shows the list.
struct ChaptersUiState {
    bool busy = false;  // a titles request runs
    std::optional<gui::Task<void>> task;
    std::optional<gui::Entity<kit::TextInput>> editor;
    std::optional<gui::Subscription> editor_changes;
};

// The lyrics box of the captions panel and a timing by taps in progress. The box's text is copied
// into `text` as it changes, so the operations read it without the field.
struct LyricsState {
    bool open = false;
    bool mix_open = false;
    std::string text;
    std::optional<gui::Entity<kit::TextInput>> box;
    std::optional<gui::Subscription> box_changes;
    std::optional<std::vector<double>> taps;  // present while a timing runs
    double song_start = 0.0;
    double song_end = 0.0;
    std::size_t style = 0;              // position in the caption style choices
    std::size_t place = 2;              // Top, Middle, Bottom
    std::optional<core::Anim> anim_in;  // none: the look's own
    std::optional<core::Anim> anim_out;
};

// How the words that flows wait for failed to come: the listening ended without them, failed, or was
// refused before it began (its model download or its language was refused).
enum class WaitEnd : std::uint8_t { Ended, Failed, Refused };

// What the flows that wait on listening (a Write, a moments search, a Short) do as it ends, left by
// the view's creation (install_room_hooks) so listening knows none of them; an empty hook does nothing.
struct ListeningHooks {
    // The words are in; `stopped`: the job was stopped and keeps what it had heard.
    std::function<void(Vexel&, bool stopped)> heard;
    // No words come for them; `why` says so.
    std::function<void(Vexel&, std::string_view why, WaitEnd how)> waiting_ended;
    // A flow (a Short) waits for the words, so stopping the listening ends it.
    std::function<bool(const Vexel&)> awaited;
    // Make captions was taken: the captions are made from words heard, or listening for them began.
    std::function<void(Vexel&)> make_taken;
};

struct CaptionsState {
    CaptionsSettings settings;     // captions.json
    bool options_open = false;     // "Options" of the captions panel
    bool styles_expanded = false;  // every caption style, not only the quick four
    TranscriptDrawerState drawer;
    ChaptersUiState chapters;
    TranslationState translation;
    LyricsState lyrics;
    AiAsk ai_ask;                   // none: the account's own request (tests hand in their answer here)
    RequestThreads requests;        // the titles and translation requests still running
    std::size_t kept_captions = 0;  // edited captions the last make kept
    std::optional<std::string> caption_error;
    // The model whose own file the caption error blames: the drawer offers its download beside it.
    std::optional<captions::SpeechModel> model_to_download;
    ListeningState listening;
    ListeningHooks hooks;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] CaptionsState& captions_of(Vexel& v);
[[nodiscard]] const CaptionsState& captions_of(const Vexel& v);

}  // namespace app
