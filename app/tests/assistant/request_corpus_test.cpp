// The reading of typed requests measured on a corpus written apart from it (data/typed_requests.tsv):
// for each half, how many requests are read right, how many go to the language model, and how many
// are read wrong (another step, another clip, a refusal, or "can't" for what a step does). Each request
// is read as the Ask box reads it, and carried out on the project of a new user where what is right
// names the clips it changes, what the chat answers, or that it says it can't.
//
// The held-out half is only counted: its requests are never printed, so the reading is not shaped on it.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/tests/assistant/pasta_project.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/typed_request.hpp"
#include "core/phrase.hpp"
#include "app/vexel/view/open_project.hpp"

namespace request_corpus_test {
namespace {

using app::ChatEntryKind;

struct Expected {
    core::ChatAction action = core::ChatAction::Unknown;
    char compare = 0;  // '=', '>' or '<' on the step's number
    double number = 0.0;
    char text_rule = 0;  // ':' the step's text is this, '~' it holds this
    std::string text;
    std::vector<std::string> clips;
};

struct Row {
    int line = 0;
    char half = 'W';
    std::string language;
    std::string expect;
    std::string request;
};

// REQUEST_CORPUS_PROBES names a file of rows in the same form, kept outside the tree by whoever changes the
// reading: its rows count as half P, figures only, so a rule can be tried on forms it was not made from.
std::vector<Row> rows_of(const std::string& path, bool probes);

std::vector<Row> corpus() {
    std::vector<Row> rows =
        rows_of(std::string(KORVANE_SOURCE_DIR) + "/app/tests/assistant/data/typed_requests.tsv", false);
    if (const char* probes = std::getenv("REQUEST_CORPUS_PROBES")) {
        std::vector<Row> more = rows_of(probes, true);
        EXPECT_FALSE(more.empty()) << probes;
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

std::vector<Row> rows_of(const std::string& path, bool probes) {
    std::ifstream in(path);
    std::vector<Row> rows;
    int line = 0;
    for (std::string text; std::getline(in, text);) {
        ++line;
        if (text.empty() || text.front() == '#') continue;
        std::vector<std::string> cells;
        for (std::size_t start = 0;;) {
            const std::size_t tab = text.find('\t', start);
            cells.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        EXPECT_EQ(cells.size(), 4u) << "line " << line;
        if (cells.size() != 4 || cells[0].size() != 1) continue;
        rows.push_back({line, probes ? 'P' : cells[0][0], cells[1], cells[2], cells[3]});
    }
    return rows;
}

std::vector<std::string> cut(std::string_view text, std::string_view at) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        const std::size_t found = text.find(at, start);
        out.emplace_back(text.substr(start, found == std::string_view::npos ? std::string_view::npos : found - start));
        if (found == std::string_view::npos) return out;
        start = found + at.size();
    }
}

// "speed=2@p2", "text~Hello@t1", "look:black and white".
std::optional<Expected> read_expected(std::string_view step) {
    Expected e;
    if (const std::size_t at = step.rfind('@'); at != std::string_view::npos) {
        e.clips = cut(step.substr(at + 1), "+");
        step = step.substr(0, at);
    }
    std::size_t end = 0;
    while (end < step.size() && ((step[end] >= 'a' && step[end] <= 'z') || step[end] == '_')) ++end;
    const std::optional<core::ChatAction> action = core::chat_action_from_name(step.substr(0, end));
    if (!action) return std::nullopt;
    e.action = *action;
    step.remove_prefix(end);
    if (!step.empty() && (step[0] == '=' || step[0] == '>' || step[0] == '<')) {
        e.compare = step[0];
        std::size_t stop = 1;
        while (stop < step.size() && step[stop] != ':' && step[stop] != '~') ++stop;
        e.number = std::stod(std::string(step.substr(1, stop - 1)));
        step.remove_prefix(stop);
    }
    if (!step.empty()) {
        if (step[0] != ':' && step[0] != '~') return std::nullopt;
        e.text_rule = step[0];
        e.text = step.substr(1);
    }
    return e;
}

bool step_holds(const Expected& e, const core::ChatStep& s) {
    if (s.a != e.action) return false;
    if (e.compare == '=' && !(s.v && std::abs(*s.v - e.number) < 1e-9)) return false;
    if (e.compare == '>' && !(s.v && *s.v > e.number)) return false;
    if (e.compare == '<' && !(s.v && *s.v < e.number)) return false;
    // A setting changed from what the clip has names the setting as one set to a value does.
    const std::string got = base::to_lower(s.a == core::ChatAction::Set ? std::string(core::set_step_setting(s)) : s.s);
    const std::string want = base::to_lower(e.text);
    if (e.text_rule == ':' && got != want) return false;
    if (e.text_rule == '~' && got.find(want) == std::string::npos) return false;
    return true;
}

// The steps a reading stands for: a length change is the trim of its edge, an edit over a time its step.
std::optional<std::vector<core::ChatStep>> steps_of(const core::TypedReading& reading) {
    if (const auto* steps = std::get_if<core::StepsReading>(&reading)) return steps->steps;
    if (const auto* change = std::get_if<core::LengthChange>(&reading))
        return std::vector<core::ChatStep>{
            {change->edge == core::TrimEdge::Start ? core::ChatAction::TrimStart : core::ChatAction::TrimEnd,
             std::nullopt,
             {}}};
    if (const auto* edit = std::get_if<core::RangedEdit>(&reading)) return std::vector<core::ChatStep>{edit->step};
    return std::nullopt;
}

// One step over two clips and one step per clip make the same edit ("mute@m1+v1", "mute@m1;mute@v1"): steps
// of the label that differ only in the clips they name are one step over all of those clips.
std::vector<Expected> one_step_per_edit(std::vector<Expected> wanted) {
    std::vector<Expected> out;
    for (Expected& e : wanted) {
        const auto same = std::ranges::find_if(out, [&](const Expected& o) {
            return !o.clips.empty() && !e.clips.empty() && o.action == e.action && o.compare == e.compare &&
                   o.number == e.number && o.text_rule == e.text_rule && o.text == e.text;
        });
        if (same == out.end()) {
            out.push_back(std::move(e));
            continue;
        }
        for (std::string& clip : e.clips)
            if (std::ranges::find(same->clips, clip) == same->clips.end()) same->clips.push_back(std::move(clip));
    }
    return out;
}

// Whether the read steps are the label's edit: a read step said again for another clip is that one step
// over both (which clips it changed is what carrying it out shows), and steps on clips apart from each
// other's may come in any order; steps without clips ("undo;undo") count each time, in their order.
bool steps_make(const std::vector<Expected>& wanted, const std::vector<core::ChatStep>& read) {
    std::vector<core::ChatStep> steps;
    for (const core::ChatStep& s : read) {
        const bool again =
            std::ranges::find(steps, s) != steps.end() &&
            std::ranges::any_of(wanted, [&](const Expected& e) { return !e.clips.empty() && step_holds(e, s); });
        if (!again) steps.push_back(s);
    }
    if (wanted.size() != steps.size()) return false;
    std::vector<std::string> named;
    for (const Expected& e : wanted) named.insert(named.end(), e.clips.begin(), e.clips.end());
    std::ranges::sort(named);
    const bool apart = std::ranges::none_of(wanted, [](const Expected& e) { return e.clips.empty(); }) &&
                       std::ranges::adjacent_find(named) == named.end();
    std::vector<std::size_t> order(steps.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    do {
        bool all = true;
        for (std::size_t i = 0; i < wanted.size() && all; ++i) all = step_holds(wanted[i], steps[order[i]]);
        if (all) return true;
    } while (apart && std::ranges::next_permutation(order).found);
    return false;
}

bool says_cannot(const std::string& answer) {
    const std::string lower = base::to_lower(answer);
    return lower.find("can't") != std::string::npos || lower.find("cannot") != std::string::npos ||
           lower.find("can\u2019t") != std::string::npos;
}

struct Outcome {
    std::vector<std::string> changed;
    std::string answer;
    bool plain_answer = false;  // a bubble, nothing else
};

// The request carried out on the project as the Ask box does it, its plan applied.
Outcome carry_out(const std::string& request) {
    pasta_project::AskView f;
    const core::Project before = project_of(f.v);
    app::submit_chat_request(f.v, request);
    if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
    Outcome out{pasta_project::changed_clips(before, project_of(f.v)), pasta_project::last_answer(f.entries()), false};
    // A clip added as a copy of another ("loop the last clip") is a change of the one copied.
    for (const auto& [id, added] : project_of(f.v).clips) {
        if (before.clips.contains(id)) continue;
        for (const auto& [source_id, source] : before.clips) {
            core::Clip copy = added;
            copy.common().id = source.common().id;
            copy.common().start = source.start();
            copy.common().link_id = source.common().link_id;
            if (copy == source && std::ranges::find(out.changed, source_id) == out.changed.end())
                out.changed.push_back(source_id);
        }
    }
    out.plain_answer = f.entries().back().kind == ChatEntryKind::AssistantText;
    std::ranges::sort(out.changed);
    return out;
}

enum class Verdict { Right, Writer, Wrong };

struct Judged {
    Verdict verdict = Verdict::Wrong;
    std::string why;
};

Judged judge(const Row& row) {
    const core::TypedReading reading = core::read_typed_request(row.request);
    const bool to_writer = std::holds_alternative<core::ModelReading>(reading) ||
                           (std::holds_alternative<core::HelpReading>(reading) && !app::find_help_answer(row.request));
    const std::optional<std::vector<core::ChatStep>> steps = steps_of(reading);
    const auto read_as = [&] {
        if (!steps)
            return std::string(std::holds_alternative<core::HelpReading>(reading)       ? "a help answer"
                               : std::holds_alternative<core::ContentsReading>(reading) ? "the video's contents"
                               : std::holds_alternative<core::ReplyReading>(reading)    ? "a can't-yet sentence"
                                                                                        : "nothing");
        std::string out;
        for (const core::ChatStep& s : *steps)
            out += fmt::format("{}{}{} ", core::chat_action_name(s.a), s.v ? fmt::format("={}", *s.v) : "",
                               s.s.empty() ? "" : ":" + s.s);
        return out.empty() ? std::string("no steps once grounded") : out;
    };
    const std::string& expect = row.expect;
    if (expect == "model") {
        if (to_writer) return {Verdict::Right, ""};
        if (steps) return {Verdict::Wrong, "read as " + read_as()};
        return {Verdict::Right, ""};
    }
    if (to_writer) return {Verdict::Writer, ""};
    if (expect == "help") {
        if (std::holds_alternative<core::HelpReading>(reading)) return {Verdict::Right, ""};
        return {Verdict::Wrong, "read as " + read_as()};
    }
    if (expect.starts_with("answer")) {
        const Outcome done = carry_out(row.request);
        const std::string holds = expect.size() > 7 ? expect.substr(7) : "";
        if (std::holds_alternative<core::HelpReading>(reading))
            return {Verdict::Wrong, "a help answer: " + done.answer};
        if (done.plain_answer && done.changed.empty() && done.answer.find(holds) != std::string::npos && !steps)
            return {Verdict::Right, ""};
        // What the project says of a step it cannot take ("There are only 4 clips.") is its answer too.
        if (steps && !holds.empty() && done.changed.empty() && done.answer.find(holds) != std::string::npos)
            return {Verdict::Right, ""};
        return {Verdict::Wrong, "read as " + read_as() + "; said " + done.answer};
    }
    if (expect == "cant") {
        const Outcome done = carry_out(row.request);
        if (done.changed.empty() && says_cannot(done.answer)) return {Verdict::Right, ""};
        return {Verdict::Wrong, "read as " + read_as() + "; said " + done.answer};
    }
    if (!steps) return {Verdict::Wrong, "read as " + read_as()};
    std::optional<Judged> wrong_clips;
    for (const std::string& alternative : cut(expect, " or ")) {
        std::vector<Expected> wanted;
        for (const std::string& one : cut(alternative, ";"))
            if (std::optional<Expected> e = read_expected(one)) wanted.push_back(std::move(*e));
        wanted = one_step_per_edit(std::move(wanted));
        if (!steps_make(wanted, *steps)) continue;
        std::vector<std::string> clips;
        for (const Expected& e : wanted) clips.insert(clips.end(), e.clips.begin(), e.clips.end());
        std::ranges::sort(clips);
        clips.erase(std::ranges::unique(clips).begin(), clips.end());
        // What a feature started says depends on this computer (the voices, a model), not on the reading.
        const bool edits = std::ranges::any_of(
            *steps, [](const core::ChatStep& s) { return app::chat_step_route(s.a) == app::StepRoute::Executor; });
        if (clips.empty() && !edits) return {Verdict::Right, ""};
        const Outcome done = carry_out(row.request);
        if (says_cannot(done.answer) && done.changed.empty()) return {Verdict::Wrong, "said " + done.answer};
        if (clips.empty() || done.changed == clips) return {Verdict::Right, ""};
        // The same steps on other clips may be another alternative ("fade_out@p4 or fade_out@m1+p4").
        std::string changed;
        for (const std::string& id : done.changed) changed += id + " ";
        wrong_clips = {Verdict::Wrong, "read as " + read_as() + "; changed " + changed + "; said " + done.answer};
    }
    if (wrong_clips) return *wrong_clips;
    return {Verdict::Wrong, "read as " + read_as()};
}

// Everything a reading holds, and what carrying it out changes and says, in one line.
std::string whole_reading(const std::string& request) {
    const auto step_text = [](const core::ChatStep& s) {
        return fmt::format("{}{}:{}", core::chat_action_name(s.a), s.v ? fmt::format("={}", *s.v) : "", s.s);
    };
    const auto clip_text = [&](const core::ClipReference& c) {
        std::string out = fmt::format("clip {} {} {} {} {}", static_cast<int>(c.kind), step_text(c.select), c.seconds,
                                      static_cast<int>(c.role), c.every_kind);
        for (double p : c.places) out += fmt::format(" p{}", p);
        for (core::ClipRole r : c.left_out) out += fmt::format(" o{}", static_cast<int>(r));
        return out;
    };
    const core::TypedReading reading = core::read_typed_request(request);
    std::string out = fmt::format("{} |", reading.index());
    if (const auto* steps = std::get_if<core::StepsReading>(&reading))
        for (const core::ChatStep& s : steps->steps) out += " " + step_text(s);
    if (const auto* reply = std::get_if<core::ReplyReading>(&reading)) out += " " + reply->text;
    if (const auto* contents = std::get_if<core::ContentsReading>(&reading))
        out += contents->about ? " " + clip_text(*contents->about) : " whole";
    if (const auto* change = std::get_if<core::LengthChange>(&reading))
        out += fmt::format(" {} {} {} {}", static_cast<int>(change->edge), change->seconds, change->to_length,
                           clip_text(change->clip));
    if (const auto* edit = std::get_if<core::RangedEdit>(&reading))
        out += fmt::format(" {} {} {} {}", step_text(edit->step), edit->at, edit->after, clip_text(edit->clip));
    const Outcome done = carry_out(request);
    out += " | changed";
    for (const std::string& id : done.changed) out += " " + id;
    return out + " | said " + done.answer;
}

// REQUEST_CORPUS_READINGS names a file each request's whole reading is added to, so a change meant to leave every
// reading as it was is shown to: a held-out request's line holds only a digest of it, never its words.
void record_reading(const Row& row, const std::string& request) {
    const char* path = std::getenv("REQUEST_CORPUS_READINGS");
    if (path == nullptr) return;
    const std::string whole = whole_reading(request);
    std::ofstream out(path, std::ios::app);
    if (row.half == 'W') out << row.line << " W " << request << " -> " << whole << '\n';
    else out << row.line << ' ' << row.half << ' ' << std::hash<std::string>{}(request + whole) << '\n';
}

// Every expectation names actions of the step language, so a slip in the corpus is no figure.
TEST(RequestCorpus, EveryRowSaysWhatIsRight) {
    const std::vector<Row> rows = corpus();
    ASSERT_FALSE(rows.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("line {}: {}", row.line, row.request));
        EXPECT_TRUE(row.half == 'W' || row.half == 'H' || row.half == 'P');
        EXPECT_TRUE(row.language == "en" || row.language == "hl" || row.language == "hi");
        if (row.expect == "model" || row.expect == "help" || row.expect == "cant" || row.expect.starts_with("answer"))
            continue;
        for (const std::string& alternative : cut(row.expect, " or "))
            for (const std::string& one : cut(alternative, ";")) EXPECT_TRUE(read_expected(one)) << one;
    }
}

// Prints the figures of each half and language; the work half's misses are listed with what they were
// read as.
TEST(RequestCorpus, ReadingFigures) {
    struct Tally {
        int right = 0, writer = 0, wrong = 0;
    };
    std::map<std::string, Tally> tallies;
    std::string misses;
    for (const Row& row : corpus()) {
        const Judged j = judge(row);
        record_reading(row, row.request);
        for (const std::string& key : {std::string(1, row.half), std::string(1, row.half) + " " + row.language}) {
            Tally& t = tallies[key];
            (j.verdict == Verdict::Right ? t.right : j.verdict == Verdict::Writer ? t.writer : t.wrong) += 1;
        }
        if (const char* path = std::getenv("REQUEST_CORPUS_VERDICTS"))
            std::ofstream(path, std::ios::app)
                << row.line << ' ' << row.half << ' ' << row.language << ' ' << static_cast<int>(j.verdict) << '\n';
        if (row.half == 'W' && j.verdict != Verdict::Right)
            misses += fmt::format("  {} line {} [{}] {} -> {}\n", j.verdict == Verdict::Writer ? "writer" : "wrong ",
                                  row.line, row.expect, row.request, j.why);
    }
    std::string figures;
    for (const auto& [key, t] : tallies) {
        const int all = t.right + t.writer + t.wrong;
        figures += fmt::format("  {:5} {:4} requests: {:4} right ({:.1f} %), {:4} to the writer, {:4} wrong\n", key,
                               all, t.right, 100.0 * t.right / all, t.writer, t.wrong);
    }
    std::printf("Typed requests of the corpus (W: the half worked from, H: held out, P: probes kept apart):\n%s",
                figures.c_str());
    if (std::getenv("REQUEST_CORPUS_MISSES") != nullptr) std::printf("The work half's misses:\n%s", misses.c_str());
}

// Words said around a request are not the request: a suggestion's head ("why not …") or a question said before it
// ("what is going on? …") leaves the reading of every work-half English request that acts alone the same
// (or hands it to the writer); it is never a help answer or the video's contents.
TEST(RequestCorpus, TalkAroundARequestLeavesItsReading) {
    const std::vector<std::string> around = {"why not {}", "what if we {}", "what is going on? {}",
                                             "why is this so hard, {}"};
    const auto said = [](const core::TypedReading& reading) {
        std::string out;
        for (const core::ChatStep& s : steps_of(reading).value_or(std::vector<core::ChatStep>{}))
            out += fmt::format("{}{}:{} ", core::chat_action_name(s.a), s.v ? fmt::format("={}", *s.v) : "", s.s);
        return out;
    };
    int composed = 0;
    for (const Row& row : corpus()) {
        if (row.half != 'W' || row.language != "en" || !read_expected(cut(row.expect, ";").front())) continue;
        const core::TypedReading alone = core::read_typed_request(row.request);
        if (!steps_of(alone)) continue;
        for (const std::string& form : around) {
            const std::string request = fmt::format(fmt::runtime(form), row.request);
            const core::TypedReading reading = core::read_typed_request(request);
            record_reading(row, request);
            ++composed;
            if (std::holds_alternative<core::ModelReading>(reading)) continue;
            EXPECT_EQ(said(reading), said(alone)) << request;
        }
    }
    EXPECT_GT(composed, 500);
}

// A measure of a thing the project holds, asked as "how long is …", "how loud are …", "how many … are there", or how it
// looks or sounds, is asked of this video: never the guide of where the editor's features are. What a thing may be
// ("how long can my video be") is.
TEST(RequestCorpus, AMeasureOfAThingIsNeverAHelpQuestion) {
    const std::vector<std::string> things = {"the video",      "my video",  "the first clip", "clip 2",
                                             "the last clip",  "the music", "the song",       "the title",
                                             "the voice-over", "the talk",  "the captions"};
    const std::vector<std::string> asked = {"how long is {}",    "how loud is {}",           "how big is {}",
                                            "how fast is {}",    "how long was {}",          "how does {} look",
                                            "how does {} sound", "what is the length of {}", "what's the volume of {}"};
    for (const std::string& thing : things)
        for (const std::string& form : asked) {
            const std::string request = fmt::format(fmt::runtime(form), thing);
            EXPECT_FALSE(std::holds_alternative<core::HelpReading>(core::read_typed_request(request))) << request;
        }
    for (const std::string kinds :
         {"clips", "captions", "pieces", "tracks", "words in the title", "seconds of music"}) {
        const std::string request = "how many " + kinds + " are there";
        EXPECT_FALSE(std::holds_alternative<core::HelpReading>(core::read_typed_request(request))) << request;
    }
    for (const std::string request :
         {"how long can my video be", "how big can the title be", "how do i make it look old"})
        EXPECT_TRUE(std::holds_alternative<core::HelpReading>(core::read_typed_request(request))) << request;
}

}  // namespace
}  // namespace request_corpus_test
