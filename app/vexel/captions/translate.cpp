/*
 * Sends the texts of the spoken captions to the person's AI account on a worker thread and writes
 * the answer back as evenly timed words. start_translation checks what is needed, starts the
 * thread and spawns a foreground task that polls a one-slot channel. Answer, closed channel and
 * timeout all end in finish_translation, which clears the running flag that blocks a second start.
 * The answer is used only if the captions read again at that point still match the texts sent.
 */
#include "app/vexel/captions/translate.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/writer/ai_account.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/chapters_panel.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "base/unicode.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace translate_detail {

using Answer = std::expected<std::vector<std::string>, std::string>;

// Waits for the one answer, looking every 200 ms, and gives up after the time limit.
gui::Task<void> await_translation(base::Receiver<Answer> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                                  std::vector<std::string> sent, std::string shown, std::chrono::milliseconds limit) {
    // Taken from the same foreground clock as the timer below. The texts and the name are held by
    // value, because this coroutine goes on after start_translation has returned.
    const gui::Instant deadline = app.foreground().now() + limit;
    std::optional<Answer> answer;
    for (;;) {
        auto r = rx.try_recv();
        if (r) {
            answer = std::move(*r);
            break;
        }
        // Closed without an answer means that the sending side is gone, for example after the job
        // threw.
        if (r.error() == base::TryRecvError::closed) {
            answer = std::unexpected(std::string(translation_stopped_text));
            break;
        }
        // Checked after the channel, so an answer that arrives during the last wait is still used.
        if (app.foreground().now() >= deadline) {
            answer = std::unexpected(std::string(translation_timed_out_text));
            break;
        }
        // Hands the foreground back between two looks, so the window is not blocked while waiting.
        co_await app.foreground().timer(std::chrono::milliseconds(200));
    }
    (void)with_vexel(app, view, [&](Vexel& v) { finish_translation(v, std::move(*answer), sent, shown); });
}

}  // namespace translate_detail

std::vector<std::pair<std::string, std::string>> spoken_caption_texts(const Vexel& v) {
    std::vector<std::pair<double, std::pair<std::string, std::string>>> found;
    for (const auto& [id, clip] : project_of(v).clips) {
        if (!clip.is<core::CaptionClip>() || !core::is_spoken_caption(clip)) continue;
        // A caption without display text is kept as an empty string, so texts and ids stay paired
        // by position.
        found.push_back({clip.start(), {id, core::display_text(clip).value_or("")}});
    }
    // Captions with equal starts keep the order of the clip map. finish_translation compares two
    // such lists by position, so the order must be repeatable.
    std::ranges::stable_sort(found,
                             [](const auto& a, const auto& b) { return std::strong_order(a.first, b.first) < 0; });
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

std::vector<core::CaptionWord> spread_translated_words(std::string_view text, double duration) {
    std::vector<std::string> words;
    for (std::string_view w : base::split_white_space(text)) words.emplace_back(w);
    if (words.size() == 1) {
        // Scripts written without blanks come back as one run: shown four letters at a time.
        std::vector<std::string> pieces;
        std::size_t letters = 0;
        // Counts code points and not bytes, so a letter of several bytes is never cut in two.
        for (const base::CodePoint c : base::CodePoints(words.front())) {
            if (letters % 4 == 0) pieces.emplace_back();
            pieces.back() += words.front().substr(c.offset, c.size);
            ++letters;
        }
        // A run of ten letters becomes pieces of 4, 4 and 2; a single word of up to six letters
        // stays whole.
        if (letters >= 7) words = std::move(pieces);
    }
    const std::size_t n = std::max<std::size_t>(words.size(), 1);
    std::vector<core::CaptionWord> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        core::CaptionWord w;
        w.text = std::move(words[i]);
        // Times count from the caption's own start. Three words over 1.5 s get 0 to 0.5, 0.5 to
        // 1.0 and 1.0 to 1.5, each starting where the one before ends. Empty text gives no words.
        w.start = duration * static_cast<double>(i) / static_cast<double>(n);
        w.end = duration * static_cast<double>(i + 1) / static_cast<double>(n);
        out.push_back(std::move(w));
    }
    return out;
}

void start_translation(Vexel& v, std::size_t target) {
    // Ignored without a message while another translation runs, since its answer is still to come.
    if (target >= translate_targets.size() || captions_of(v).translation.running) return;
    const auto items = spoken_caption_texts(v);
    if (items.empty()) {
        set_status_str(v, "Make captions first, then translate them.");
        return;
    }
    if (!ai_account_ready(v)) {
        set_status_str(v,
                       "Translating uses your own AI account (Claude, ChatGPT or Gemini). Add it under Write the "
                       "post, then come back here.");
        return;
    }
    // Provider and model are read without a check of their own; they rely on ai_account_ready
    // having said yes.
    const core::AiProvider provider = *writing_of(v).ai.settings->provider;
    const std::optional<std::string> key = cached_ai_key(v, provider);
    if (!key || key->empty()) {
        set_status(v, fmt::format("Add your {} key first (under Write the post), then come back here.",
                                  ai_display_name(provider)));
        return;
    }
    if (services_of(v).app == nullptr) return;  // a view without a window runs no jobs
    // The job gets a copy of these, and the originals then move into the waiting task, to be
    // compared with the captions later.
    std::vector<std::string> texts;
    for (const auto& item : items) texts.push_back(item.second);
    auto [tx, rx] = base::Channel<translate_detail::Answer>::bounded(1);
    AiTranslationJob job{texts,
                         std::string(translate_targets[target].request_name),
                         provider,
                         *key,
                         *writing_of(v).ai.settings->model,
                         std::move(tx),
                         captions_of(v).ai_ask,
                         captions_of(v).requests.stop_flag()};
    auto thread = captions_of(v).requests.start("translate-captions", [job = std::move(job)]() mutable {
        try {
            run_ai_translation_job(std::move(job));
        } catch (...) {
            log_caught_failure("the translation hit a problem");
            // The channel closes unanswered: "The translation stopped."
        }
    });
    // A thread that did not start leaves the running flag unset, so the person can try again.
    if (!thread) {
        set_status(v, "Couldn't translate: " + thread.error());
        return;
    }
    TranslationState& t = captions_of(v).translation;
    // Set only once the thread runs; finish_translation is where it is cleared.
    t.running = true;
    t.target = target;
    const std::string shown(translate_targets[target].shown);
    t.task = services_of(v).app->foreground().spawn(translate_detail::await_translation(
        std::move(rx), services_of(v).self, *services_of(v).app, std::move(texts), shown, t.time_limit));
    set_status(v, fmt::format("Translating the captions to {}\u2026", shown));
}

void finish_translation(Vexel& v, std::expected<std::vector<std::string>, std::string> answer,
                        const std::vector<std::string>& sent, std::string_view shown) {
    // Cleared before anything else, so every way out below allows a new translation.
    captions_of(v).translation.running = false;
    if (!answer) {
        set_status(v, std::move(answer.error()));
        return;
    }
    const auto items = spoken_caption_texts(v);
    // Compares the texts in start order, not the times: a caption moved without changing that
    // order still takes its translation.
    bool same = items.size() == sent.size();
    for (std::size_t i = 0; same && i < items.size(); ++i) same = items[i].second == sent[i];
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item.first);
    // A differing number of lines, say 4 for 5 captions, is refused by apply_translation and ends
    // in the same message as changed captions.
    if (same && apply_translation(v, ids, *answer)) {
        set_status(v, fmt::format("Captions translated to {}. Undo puts the old words back.", shown));
        return;
    }
    set_status_str(v, translation_changed_text);
}

bool apply_translation(Vexel& v, const std::vector<std::string>& ids, const std::vector<std::string>& texts) {
    if (ids.size() != texts.size()) return false;
    // All ids are checked before the edit begins, so either every caption is changed or none. The
    // edit itself then uses its lookups unchecked.
    for (const std::string& id : ids) {
        const auto it = project_of(v).clips.find(id);
        if (it == project_of(v).clips.end() || !it->second.is<core::CaptionClip>()) return false;
    }
    edit_with_undo(v, [&](core::Project& p) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            auto* c = p.clips.find(ids[i])->second.get_if<core::CaptionClip>();
            // Replaces the old word timings as well; the new words are spread over the caption's
            // unchanged duration.
            c->words = spread_translated_words(texts[i], c->duration);
            c->origin = "translated";
        }
    });
    return true;
}

}  // namespace app
