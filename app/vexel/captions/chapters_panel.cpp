/*
 * Checks the typed chapter list and swaps its titles for ones asked of an AI account.
 * start_chapter_titles gathers the marks, the key and the prompt, starts a worker thread and
 * spawns a task that waits on a channel; the answer then goes through finish_chapter_titles to
 * apply_chapter_titles. The busy flag spans that whole path, so each way out of it has to clear
 * the flag. The key comes from a cache of one provider, filled on the spot or by a second waiting
 * task. The list may be edited while a request runs, so the answer is matched against the text as
 * it stands on arrival.
 */
#include "app/vexel/captions/chapters_panel.hpp"

#include <memory>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/writer/ai_account.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/stage/stage.hpp"
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "base/unicode.hpp"
#include "core/ops/chapter_words.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/chapters.hpp"
#include "platform/credentials.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace chapters_ai {

using TitlesResult = std::expected<std::string, std::string>;

// Receives once. An empty result means the channel closed without a value; it is turned into an
// error so that finish_chapter_titles still runs and frees the panel.
gui::Task<void> chapter_titles_wait(base::Receiver<TitlesResult> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                                    std::size_t requested) {
    auto receiving = gui::receive(rx);
    std::optional<TitlesResult> result = co_await receiving;
    (void)with_vexel(app, view, [&](Vexel& v) {
        finish_chapter_titles(v, result ? std::move(*result) : std::unexpected(std::string(no_answer_text)), requested);
    });
}

// The keychain's answer fills the key cache, unless another provider's key was asked for since.
gui::Task<void> ai_key_read_task(base::Receiver<std::optional<std::string>> rx, gui::WeakEntity<Vexel> view,
                                 gui::App& app, core::AiProvider provider) {
    auto receiving = gui::receive(rx);
    std::optional<std::optional<std::string>> key = co_await receiving;
    (void)with_vexel(app, view, [&](Vexel& v) {
        AiAccountState& ai = writing_of(v).ai;
        // key_reading names the provider asked for last. Ask for A, then for B: A's answer finds B
        // here and leaves, and B's own answer clears the mark.
        if (ai.key_reading != provider) return;
        ai.key_reading.reset();
        // An entry already cached for this provider wins over the late answer. A read that ended
        // without a value is cached as no key, so the next call doesn't ask again.
        if (!ai.key_cache || ai.key_cache->first != provider)
            ai.key_cache.emplace(provider, key ? std::move(*key) : std::nullopt);
    });
}

}  // namespace chapters_ai

// Two checks make the list: each line on its own here, then core::check_chapters on the parsed
// chapters against the project's end.
std::vector<std::string> chapter_problems(const Vexel& v) {
    const std::string_view text = edit_of(v).chapter_text;
    if (base::trim_white_space(text).empty()) return {};
    std::vector<std::string> problems;
    // A line that is not a time and a title would be left out of the markers without a word.
    std::size_t number = 0;
    std::size_t from = 0;
    // The <= lets a last line without a newline, or the empty one after it, have its turn. For
    // "0:00 A\n" (7 bytes) the second pass starts at 7, finds no newline, sees an empty line and
    // sets from to 8, which ends the loop.
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        std::string_view line = text.substr(from, end - from);
        // Blank lines are counted too, so the number in the sentence matches the line in the
        // field.
        ++number;
        if (!base::trim_white_space(line).empty() && !core::parse_chapter_line(line))
            problems.push_back(fmt::format("Line {} needs a time and a title, like 1:30 Setup.", number));
        from = end + 1;
    }
    // Read on every draw of the chapters: the drawn project's index knows its end without walking its clips.
    const std::shared_ptr<const core::ClipIndex> drawn = current_clip_index(v);
    const double end = drawn ? drawn->duration() : core::duration(project_of(v));
    for (std::string& p : core::check_chapters(core::parse_chapter_list(text), end)) problems.push_back(std::move(p));
    return problems;
}

// An empty result stands both for no stored key and for one still being read; callers can't tell
// the two apart.
std::optional<std::string> cached_ai_key(Vexel& v, core::AiProvider provider) {
    AiAccountState& ai = writing_of(v).ai;
    auto& cache = ai.key_cache;
    // A cached "no key" is a hit as well, so a missing key doesn't send each call back to the
    // keychain.
    if (cache && cache->first == provider) return cache->second;
    const std::optional<std::filesystem::path> folder = data_dir();
    // A keychain may take up to its time limit to answer (or not answer at all): with a window it is
    // asked off the window's thread, and the key counts as not there until it answers.
    if (!folder || services_of(v).app == nullptr || platform::credentials_in_memory()) {
        cache.emplace(provider, folder ? read_ai_key(*folder, provider) : std::nullopt);
        return cache->second;
    }
    // While a read for this provider is under way, further calls fall through to the empty result
    // instead of starting another.
    if (ai.key_reading != provider) {
        auto rx = ask_keychain<std::optional<std::string>>(
            [folder = *folder, provider] { return read_ai_key(folder, provider); });
        if (!rx) {
            // A read that couldn't start is cached as no key, and later calls for this provider
            // stop at the cache.
            cache.emplace(provider, std::nullopt);
            return std::nullopt;
        }
        // Set before the task is spawned, because the task drops its answer unless this still
        // names its provider.
        ai.key_reading = provider;
        services_of(v)
            .app->foreground()
            .spawn(chapters_ai::ai_key_read_task(std::move(*rx), services_of(v).self, *services_of(v).app, provider))
            .detach();
    }
    return std::nullopt;
}

void set_chapter_text(Vexel& v, std::string text) {
    // Setting the same text again must not clear the two flags below: they speak of this very
    // list, and become untrue only when it changes.
    if (text == edit_of(v).chapter_text) return;
    edit_of(v).chapter_text = std::move(text);
    edit_of(v).chapters_copied = false;
    edit_of(v).chapters_placed = false;
}

void mark_chapters_copied(Vexel& v) { edit_of(v).chapters_copied = true; }

// Settings are read on the first call and kept, as defaults when there is no data folder.
// start_chapter_titles dereferences provider and model on the strength of a true answer here.
bool ai_account_ready(Vexel& v) {
    auto& settings = writing_of(v).ai.settings;
    if (!settings) {
        const std::optional<std::filesystem::path> folder = data_dir();
        settings = folder ? read_ai_settings_file(*folder) : core::AiSettings{};
    }
    return settings->provider.has_value() && settings->model.has_value();
}

void start_chapter_titles(Vexel& v) {
    ChaptersUiState& ui = captions_of(v).chapters;
    if (ui.busy || !ai_account_ready(v)) return;
    const core::AiProvider provider = *writing_of(v).ai.settings->provider;
    const std::string model = *writing_of(v).ai.settings->model;
    const std::vector<core::ChapterMark> marks = core::parse_chapter_list(edit_of(v).chapter_text);
    if (marks.size() < 3) return;  // the problem list already says why
    const std::optional<std::string> key = cached_ai_key(v, provider);
    if (!key || key->empty()) {
        edit_of(v).chapter_error = fmt::format("Add your {} key in Write post first.", ai_display_name(provider));
        return;
    }
    const auto [system, user] =
        core::chapter_titles_prompt(core::chapter_texts(core::chapter_words(project_of(v)), marks));
    core::JsonObject fields;
    fields.set("system", system);
    fields.set("user", user);
    core::JsonValue request(std::move(fields));
    if (services_of(v).app == nullptr) return;  // a view without a window runs no jobs
    // From here on the flag must come down again: below if the thread doesn't start, otherwise in
    // finish_chapter_titles.
    ui.busy = true;
    edit_of(v).chapter_error.reset();
    // Room for one message is enough, as the waiting task receives just once.
    auto [tx, rx] = base::Channel<chapters_ai::TitlesResult>::bounded(1);
    AiChaptersJob job{provider,
                      *key,
                      model,
                      std::move(request),
                      std::move(tx),
                      captions_of(v).ai_ask,
                      captions_of(v).requests.stop_flag()};
    auto thread = captions_of(v).requests.start("chapters-ai", [job = std::move(job)]() mutable {
        try {
            run_ai_chapters_job(std::move(job));
        } catch (...) {
            log_caught_failure("the chapters request hit a problem");
            // The channel closes unanswered, which the waiting task reports.
        }
    });
    if (!thread) {
        // The panel stays free for another try rather than waiting on a request that never ran.
        ui.busy = false;
        edit_of(v).chapter_error = "Couldn't start writing the chapter titles: " + thread.error();
        return;
    }
    // The number of chapters asked about travels with the task, so the answer can be checked
    // against it later.
    ui.task = services_of(v).app->foreground().spawn(
        chapters_ai::chapter_titles_wait(std::move(rx), services_of(v).self, *services_of(v).app, marks.size()));
}

void finish_chapter_titles(Vexel& v, std::expected<std::string, std::string> result, std::size_t requested) {
    // Cleared before the result is looked at, so an error frees the button as well as an answer
    // does.
    captions_of(v).chapters.busy = false;
    if (!result) {
        edit_of(v).chapter_error = std::move(result.error());
        return;
    }
    apply_chapter_titles(v, *result, requested);
}

void apply_chapter_titles(Vexel& v, std::string_view answer, std::size_t requested) {
    // The marks are parsed again from the present text, so times edited during the wait are kept.
    std::vector<core::ChapterMark> marks = core::parse_chapter_list(edit_of(v).chapter_text);
    const auto titles = core::parse_titles_answer(answer, requested);
    // Titles are matched by position, so the counts must agree: asked for 5 chapters with 6 in the
    // list now, no title is touched.
    if (!titles || requested != marks.size()) {
        edit_of(v).chapter_error = std::string(titles_kept_text);
        return;
    }
    for (std::size_t i = 0; i < marks.size(); ++i) marks[i].title = (*titles)[i];
    // The text is written anew from the marks alone, so it is a new list that has been neither
    // copied nor placed.
    edit_of(v).chapter_text = core::chapter_list_text(marks);
    edit_of(v).chapters_copied = false;
    edit_of(v).chapters_placed = false;
}

}  // namespace app
