#pragma once
// What the root view keeps of the Ask tab's conversation: the chat entries, the wait for typed words,
// the language-model request that runs, the writer kept between requests, and the Ask box.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/vexel/kit/child_slot.hpp"
#include "app/vexel/writer/writer_hold.hpp"
#include "core/ops/phrase_match.hpp"
#include "gui/app.hpp"
#include "gui/scroll.hpp"
#include "gui/task.hpp"

namespace app {

namespace kit {
class TextInput;  // app/vexel/kit/text_input.hpp
}

// The revision and the selected clips a request was made against.
struct RequestContext {
    std::uint64_t revision = 0;
    std::vector<std::string> selection;  // the primary clip first, then the others by id
    friend bool operator==(const RequestContext&, const RequestContext&) = default;
};

struct ResultLine {
    bool ok = false;
    std::string text;
    friend bool operator==(const ResultLine&, const ResultLine&) = default;
};

// A choice of a question: its label and the whole request's steps it stands for.
struct QuestionChoice {
    std::string label;
    std::vector<core::ChatStep> steps;
};

enum class ChatEntryKind : std::uint8_t { PersonText, AssistantText, Plan, Results, GoTo, Question };
enum class PlanState : std::uint8_t { Waiting = 0, Applied = 1, Cancelled = 2, OutOfDate = 3 };
enum class QuestionState : std::uint8_t { Waiting = 0, Answered = 1, Closed = 2, OutOfDate = 3 };

struct ChatEntry {
    ChatEntryKind kind = ChatEntryKind::AssistantText;
    std::string text;  // the words of a bubble, the prompt of a question
    // Plan
    std::vector<core::ChatStep> steps;
    PlanState plan_state = PlanState::Waiting;
    std::uint64_t revision = 0;  // plan: when it was made; results: right after the steps
    // Results
    std::vector<ResultLine> outcomes;
    std::optional<std::string> note;  // what the request acted on
    bool undone = false;
    bool changed = false;    // some step was a plain edit
    bool made_edit = false;  // the request put an entry on the undo list
    // Question
    std::vector<QuestionChoice> choices;
    std::string request;  // the typed request it belongs to
    RequestContext context;
    std::string close_label;
    bool force_plan = false;
    QuestionState question_state = QuestionState::Waiting;
    std::size_t chosen = 0;
};

// Steps of a request one of whose steps waits for the person's typed words.
struct PendingWords {
    std::vector<core::ChatStep> steps;
    std::size_t index = 0;
    RequestContext context;
    bool force_plan = false;
};

enum class ChatModelUse : std::uint8_t { Off, On, WhenDownloaded };
// Off when VEXEL_CHAT_NO_MODEL is set (to any value), else used when its file is there.
[[nodiscard]] ChatModelUse initial_model_use();

struct ModelDownload {
    enum class Stage : std::uint8_t { None, OfferMade, Downloading };
    Stage stage = Stage::None;
    std::string request;
    double progress = 0.0;
    // Set to tell a running download to stop; what it fetched stays for the next one to carry on from.
    std::shared_ptr<std::atomic<bool>> cancel;
};

// The Ask tab's "Assistant server" card.
struct ChatServerPanel {
    bool open = false;
    bool enabled = false;  // the settings as last read or saved
    std::string url;
    bool send_footage = false;
    bool key_saved = false;
    bool key_reading = false;  // the keychain is being asked whether a key is kept
    std::optional<std::string> message;
    std::optional<gui::Task<void>> test;  // the running test; dropping it forgets its result
    std::optional<gui::Entity<kit::TextInput>> address_input;
    std::optional<gui::Entity<kit::TextInput>> key_input;
};

struct ChatState {
    std::vector<ChatEntry> entries;
    std::optional<PendingWords> pending_words;
    std::uint64_t generation = 0;  // raised by clearing the chat; buttons drawn before are ignored
    bool busy = false;             // a language-model request runs
    bool warming = false;          // the writer is being started ahead of use
    bool stop_wanted = false;      // stop the writer when the running job ends
    bool model_offer_made = false;
    ModelDownload download;
    ChatModelUse model_use = initial_model_use();
    std::shared_ptr<WriterHold> writer = std::make_shared<WriterHold>();
    std::shared_ptr<RunningChild> running = std::make_shared<RunningChild>();
    std::optional<gui::Task<void>> ask_task;
    std::optional<gui::Task<void>> warm_task;
    // The idle stop: the writer unloads its model this long after its last answer or warm-up.
    std::optional<gui::Task<void>> idle_task;
    std::chrono::milliseconds idle_limit = std::chrono::seconds(300);
    ChatServerPanel server;
    // The Ask box and its events, made by the tab's first drawing.
    std::optional<gui::Entity<kit::TextInput>> input;
    std::optional<gui::Subscription> input_events;
    gui::ScrollHandle scroll;
    bool scroll_to_end = false;
};

}  // namespace app
