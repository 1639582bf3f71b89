// What the Ask tab says after a request, held against what the project shows afterwards. Every request of
// the worked-from half of data/typed_requests.tsv, and a request of every step the tool server takes (from
// the step language's own tables, in English and said with a Hinglish and a Hindi helper), is typed on a
// new user's project as the Ask box takes it; a request the rules leave to the writer gets the writer
// stand-in's answer (one fade), and a plan is applied as the window's Apply does. A reply is untrue when:
// it says it did something and the project shows no change; it says it can't, or that nothing was done,
// and the project changed; or it names a clip as changed that did not change, or leaves out one that did.
#include <algorithm>
#include <fstream>
#include <functional>
#include <cmath>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "app/tests/assistant/pasta_project.hpp"
#include "app/tests/assistant/shaped_project.hpp"
#include "app/tests/assistant/step_language_requests.hpp"
#include "app/vexel/assistant/ask_job.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/setting_names.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/typed_request.hpp"
#include "core/forms/text_style.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playhead.hpp"

namespace reply_truth_test {
namespace {

using app::ChatEntryKind;

// The worked-from half's requests alone; the held-out half is neither read into the test nor printed.
std::vector<std::string> worked_from_requests() {
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/app/tests/assistant/data/typed_requests.tsv");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("W\t")) continue;
        const std::size_t last = line.rfind('\t');
        out.push_back(line.substr(last + 1));
    }
    return out;
}

// Each step's requests, as typed in English and with the helper verbs of Hinglish and Hindi after them.
std::vector<std::string> step_language_requests_in_three_languages() {
    std::vector<std::string> out;
    for (const core::ChatStep& step : step_language_requests::steps_of_the_step_language())
        for (const std::string& request : step_language_requests::requests_of(step)) {
            out.push_back(request);
            out.push_back(request + " karo");
            out.push_back(request + " \u0915\u0930\u094B");
        }
    // Each setting changed from what it is now, up and down in turn, by a quarter of its range.
    for (const core::SetSettingSpec& row : core::set_settings()) {
        const std::string request = fmt::format("{} the {} by {}", out.size() % 2 == 0 ? "increase" : "reduce",
                                                core::dashes_to_spaces(row.name), std::round((row.max - row.min) / 4));
        for (const std::string_view helper : {"", " karo", " \u0915\u0930\u094B"})
            out.push_back(request + std::string(helper));
    }
    return out;
}

bool says_not_done(const std::string& text) {
    const std::string lower = base::to_lower(text);
    for (const std::string_view words : {"can't", "can\u2019t", "cannot", "nothing changed", "nothing was done",
                                         "nothing was changed", "changed nothing"})
        for (auto at = lower.find(words); at != std::string::npos; at = lower.find(words, at + 1))
            if (!std::string_view(lower).substr(at + words.size()).starts_with(" tell")) return true;
    return false;
}

struct Reply {
    std::string request;
    std::string said;                         // every word of the reply, for the message
    bool claims_done = false;                 // a results card with a done line
    bool says_not = false;                    // "can't", "nothing changed"
    bool whole_says_not = false;              // said of the whole request, not of one of its steps
    std::optional<std::string> note;          // the clips the results card says it changed
    bool changed = false;                     // the project differs from before
    std::vector<std::string> changed_ids;     // the fixture's clips that changed or went, as the chat names them
    std::optional<std::string> wrong_amount;  // a done line whose amount no changed clip shows
    bool project_changed = false;
    bool says_done = false;                      // some line of a results card says a thing was done
    std::optional<std::string> names_unchanged;  // a clip a done line names that did not change
};

// A project as the Ask tab is opened on it: its clips, what is selected, where the playhead is, and how the
// chat names each clip.
struct Asked {
    core::Project project;
    std::vector<std::string> selected;
    double playhead = 0.0;
    std::vector<std::pair<std::string, std::string>> words;
    std::string shape;
};

Asked pasta() {
    Asked a{pasta_project::project(), {"p1"}, 5.0, {}, "pasta"};
    for (const auto& [id, words] : pasta_project::clip_words) a.words.emplace_back(id, words);
    return a;
}

Asked of_shape(const shaped_project::Shaped& s) { return {s.project, s.selected, s.playhead, s.words, s.shape}; }

// The clips a note names, as the chat's words tell them apart: a name several clips share (the captions'
// one name) stands for the first of them.
std::vector<std::string> named_in(const Asked& asked, const std::string& note) {
    std::vector<std::string> out;
    std::vector<std::string_view> seen;
    for (const auto& [id, words] : asked.words) {
        if (std::ranges::find(seen, std::string_view(words)) != seen.end()) continue;
        seen.emplace_back(words);
        if (note.find(words) != std::string::npos) out.emplace_back(id);
    }
    std::ranges::sort(out);
    return out;
}

// A line without the words it quotes of a text ("Add the text “…”"): those are the person's, not a clip's name.
std::string without_typed_words(std::string line) {
    const std::string open = "text \u201c";
    for (auto at = line.find(open); at != std::string::npos; at = line.find(open, at)) {
        const auto close = line.find("\u201d", at + open.size());
        line.erase(at, close == std::string::npos ? std::string::npos : close + 3 - at);
    }
    return line;
}

// An amount a done line says, held against the changed media clips: each one shows it.
struct AmountSaid {
    std::regex said;
    double (*now)(const core::MediaClip& before, const core::MediaClip& after);
    double scale;  // the said number times this is the value shown
};

const AmountSaid amounts_said[] = {
    {std::regex("Set the speed to ([0-9.]+)\u00D7"), [](const auto&, const auto& a) { return a.speed; }, 1.0},
    {std::regex("Make the speed ([0-9.]+)\u00D7 what it is now"),
     [](const auto& b, const auto& a) { return a.speed / b.speed; }, 1.0},
    {std::regex("Set the volume to ([0-9.]+)%"), [](const auto&, const auto& a) { return a.volume; }, 0.01},
    {std::regex("Make the volume ([0-9.]+)% of what it is now"),
     [](const auto& b, const auto& a) { return b.volume > 0 ? a.volume / b.volume : a.volume; }, 0.01},
    {std::regex("Fade in over ([0-9.]+) second"), [](const auto&, const auto& a) { return a.fade_in; }, 1.0},
    {std::regex("Fade out over ([0-9.]+) second"), [](const auto&, const auto& a) { return a.fade_out; }, 1.0},
};

// A clip's number for a setting as the editor shows it, at the playhead: its slider, or for the text size
// the share of its kind's usual size; none on a clip of another kind than the setting's (a title's place
// and size are on titles and captions, the others on videos, pictures and sounds).
std::optional<double> setting_value(const std::string& setting, const core::Clip& c, double playhead) {
    if (setting == "text-size") {
        const std::optional<float> size = app::shown_text_size(c);
        if (!size) return std::nullopt;
        const float usual = c.is<core::CaptionClip>() ? core::TextStyle::uppercase_default().size
                                                      : core::TextStyle::default_style().size;
        return 100.0 * *size / usual;
    }
    const std::optional<app::SettingTarget> target = app::set_setting_from_name(setting);
    const bool text = c.is<core::TextClip>() || c.is<core::CaptionClip>();
    if (!target || (setting.starts_with("text-") ? !text : !c.is<core::MediaClip>())) return std::nullopt;
    const double t = std::clamp(playhead - c.start(), 0.0, std::max(0.0, c.duration()));
    return app::slider_value(static_cast<app::SliderKind>(target->kind), c, t) * target->divisor;
}

// Whether the edit changed a clip other than by moving it along (a neighbour pushed on by a longer clip).
bool changed_in_place(const core::Clip& was, const core::Clip& now) {
    core::Clip placed = was;
    placed.common().start = now.start();
    return !(placed == now);
}

// The amount of a done line held against the clips it speaks of: `shown` gives what each changed clip shows
// (none for a clip of another kind). A line that says some clips stopped at their limit ("(2 of the 3 clips
// stopped at their limit)", "(each of the 2 clips …)") counts them; one without holds when a changed clip
// shows the amount, as the other steps of one request may act on other clips.
std::optional<std::string> held_against(
    const core::Project& before, const core::Project& after, const std::string& line, double want,
    const std::function<std::optional<double>(const core::Clip&, const core::Clip&)>& shown) {
    std::size_t changed = 0;  // the clips whose number changed
    std::size_t touched = 0;  // and those changed in place with the number as it was (at a limit already)
    std::size_t full = 0;
    std::optional<std::string> unshown;
    for (const std::string& id : pasta_project::changed_clips(before, after)) {
        const auto it = after.clips.find(id);
        if (it == after.clips.end() || !changed_in_place(before.clips.at(id), it->second)) continue;
        const std::optional<double> got = shown(before.clips.at(id), it->second);
        const std::optional<double> same = shown(before.clips.at(id), before.clips.at(id));
        if (!got || !same) continue;
        ++(std::abs(*got - *same) > 1e-9 ? changed : touched);
        if (std::abs(*got - want) <= 0.011 * std::max(1.0, std::abs(want))) ++full;
        else unshown = fmt::format("{} shows {:.3g} where \"{}\"", id, *got, line);
    }
    std::smatch m;
    if (!std::regex_search(line, m, std::regex("\\((each|[0-9]+) of the ([0-9]+) clips stopped at"))) {
        if (full > 0) return std::nullopt;
        return unshown;
    }
    // The clips the edit changed in place beside the chosen ones are not known here, so the count said lies
    // between those whose number changed and all it changed.
    const std::size_t of = std::stoul(m[2].str());
    const std::size_t held = m[1].str() == "each" ? of : std::stoul(m[1].str());
    if (of >= changed && of <= changed + touched && held + full >= of && held <= of) return std::nullopt;
    return fmt::format("{} changed, {} more in place, {} show the amount, where \"{}\"", changed, touched, full, line);
}

// A setting a done line says ("Set contrast to 100", "Raise exposure by 50 from what it is now", "Make the text
// size 150% of what it is now"), held against the changed clips by the setting's own number in the editor, at
// the playhead.
std::optional<std::string> setting_unshown(const core::Project& before, const core::Project& after,
                                           const std::string& line, double playhead) {
    std::smatch m;
    std::string name;
    double want = 0.0;
    enum { Value, Added, Share } said = Value;
    if (std::regex_search(line, m, std::regex("^Set ([a-z ]+) to (-?[0-9.]+)"))) {
        name = m[1].str(), want = std::stod(m[2].str());
    } else if (std::regex_search(line, m, std::regex("^(Raise|Lower) ([a-z ]+) by ([0-9.]+).* what it is now"))) {
        name = m[2].str(), want = std::stod(m[3].str()) * (m[1].str() == "Lower" ? -1 : 1), said = Added;
    } else if (std::regex_search(line, m, std::regex("^Make the (text size) ([0-9.]+)% of what it is now"))) {
        name = m[1].str(), want = std::stod(m[2].str()) / 100.0, said = Share;
    } else {
        return std::nullopt;
    }
    std::ranges::replace(name, ' ', '-');
    if (!core::find_set_setting(name)) return std::nullopt;
    return held_against(before, after, line, want,
                        [&](const core::Clip& b, const core::Clip& a) -> std::optional<double> {
                            const std::optional<double> was = setting_value(name, b, playhead);
                            const std::optional<double> now = setting_value(name, a, playhead);
                            if (!was || !now) return std::nullopt;
                            return said == Value ? *now : said == Added ? *now - *was : (*was > 0 ? *now / *was : *now);
                        });
}

std::optional<std::string> amount_unshown(const core::Project& before, const core::Project& after,
                                          const std::string& line, double playhead) {
    if (auto unshown = setting_unshown(before, after, line, playhead)) return unshown;
    for (const AmountSaid& row : amounts_said) {
        std::smatch m;
        if (!std::regex_search(line, m, row.said)) continue;
        const double want = std::stod(m[1].str()) * row.scale;
        if (auto unshown = held_against(before, after, line, want,
                                        [&](const core::Clip& b, const core::Clip& a) -> std::optional<double> {
                                            const auto* was = b.get_if<core::MediaClip>();
                                            const auto* now = a.get_if<core::MediaClip>();
                                            if (was == nullptr || now == nullptr) return std::nullopt;
                                            return row.now(*was, *now);
                                        }))
            return unshown;
    }
    return std::nullopt;
}

// What a done line says of the timeline, held against it: the clips a delete took, the place a cut made,
// the length of a frozen picture.
// A delete beside other deletes of one request counts its own clips, so it is held to no more than went.
std::optional<std::string> timeline_unshown(const core::Project& before, const core::Project& after,
                                            const std::string& line, bool other_deletes) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex("^Deleted ([0-9]+) clips"))) {
        const auto gone =
            std::ranges::count_if(before.clips, [&](const auto& c) { return !after.clips.contains(c.first); });
        const auto said = std::stol(m[1].str());
        if (other_deletes ? said > gone : said != gone) return fmt::format("{} clips went where \"{}\"", gone, line);
        return std::nullopt;
    }
    const bool cut = std::regex_search(line, m, std::regex("^Cut the clip in two at ([0-9.]+) second"));
    const bool frozen = !cut && std::regex_search(line, m, std::regex("^Freeze the picture for ([0-9.]+) second"));
    if (!cut && !frozen) return std::nullopt;
    const double want = std::stod(m[1].str());
    for (const auto& [id, clip] : after.clips) {
        const auto was = before.clips.find(id);
        if (cut && was != before.clips.end() && !(was->second == clip) &&
            std::abs(clip.start() + clip.duration() - want) < 0.05)  // a cut lands on a frame
            return std::nullopt;
        if (frozen && was == before.clips.end() && std::abs(clip.duration() - want) < 0.011) return std::nullopt;
    }
    return fmt::format("the timeline shows no \"{}\"", line);
}

// A clip as the chat tells it: the first clip of its name.
std::string kind_of(const Asked& asked, const std::string& id) {
    const auto own = std::ranges::find(asked.words, id, &std::pair<std::string, std::string>::first);
    if (own == asked.words.end()) return id;
    return std::ranges::find(asked.words, own->second, &std::pair<std::string, std::string>::second)->first;
}

// The view of a project as a person opens the Ask tab on it, with no language model.
struct AskView {
    shell_test::TempDir dir;
    core::ScopedIdSeed seed{23};
    app::TestView v;
    explicit AskView(const Asked& asked) : v(make(dir.path, asked.project)) {
        assistant_of(v).chat.model_use = app::ChatModelUse::Off;
        for (std::size_t i = 0; i < asked.selected.size(); ++i)
            if (i == 0) app::select_only(v, asked.selected[i]);
            else app::press_clip_selection(v, asked.selected[i], true);
        playhead_of(v) = asked.playhead;
    }
    static app::TestView make(const std::filesystem::path& dir, const core::Project& project) {
        app::VexelFakes fakes;
        fakes.store_dir = dir / "projects";
        return app::TestView(project, std::move(fakes));
    }
    std::vector<app::ChatEntry>& entries() { return assistant_of(v).chat.entries; }
};

Reply ask(const Asked& asked, const std::string& request) {
    AskView f(asked);
    // The voices' files, so a narration says what this computer lacks, not what the build does.
    voice_of(f.v).engine_library = f.dir.path / "libonnxruntime.so";
    std::ofstream(*voice_of(f.v).engine_library) << "stand-in";
    voice_of(f.v).model_folder = f.dir.path / "no-voices";
    voice_of(f.v).manifest = std::vector<captions::VoicePackFile>{{"model.onnx", std::string(64, '0'), 10}};
    const core::Project before = project_of(f.v);
    const std::vector<std::string> selection = app::selected_clip_ids(f.v);
    const double playhead = playhead_of(f.v);
    std::size_t from = f.entries().size();
    app::submit_chat_request(f.v, request);
    const core::TypedReading reading = core::read_typed_request(request);
    const bool to_writer = std::holds_alternative<core::ModelReading>(reading) ||
                           (std::holds_alternative<core::HelpReading>(reading) && !app::find_help_answer(request));
    if (to_writer) {
        // The writer stand-in answers every request with one fade, as the window gets it when its job ends.
        from = f.entries().size();
        app::finish_assistant_answer(f.v, std::string(R"({"steps":[{"a":"fade_in","v":null,"s":""}]})"), request,
                                     app::current_request_context(f.v));
    }
    if (f.entries().size() > from && f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
    Reply r;
    r.request = request;
    r.project_changed = !(before == project_of(f.v));
    // Picking clips and moving the playhead change the view, not the project.
    r.changed =
        !(before == project_of(f.v)) || app::selected_clip_ids(f.v) != selection || playhead_of(f.v) != playhead;
    for (const std::string& id : pasta_project::changed_clips(before, project_of(f.v)))
        if (std::ranges::find(r.changed_ids, kind_of(asked, id)) == r.changed_ids.end())
            r.changed_ids.push_back(kind_of(asked, id));
    std::ranges::sort(r.changed_ids);
    for (std::size_t i = from; i < f.entries().size(); ++i) {
        const app::ChatEntry& e = f.entries()[i];
        if (e.kind == ChatEntryKind::PersonText || e.kind == ChatEntryKind::Plan) continue;
        r.said += " | " + e.text;
        r.says_not = r.says_not || says_not_done(e.text);
        r.whole_says_not = r.whole_says_not || says_not_done(e.text);
        if (e.kind != ChatEntryKind::Results) continue;
        if (e.note) {
            r.note = e.note;
            r.said += " [" + *e.note + "]";
        }
        for (const app::ResultLine& line : e.outcomes) {
            r.said += (line.ok ? " +" : " -") + line.text;
            if (line.ok && !r.wrong_amount)
                r.wrong_amount = amount_unshown(before, project_of(f.v), line.text, playhead);
            const bool other_deletes = std::ranges::count_if(e.outcomes, [](const app::ResultLine& o) {
                                           return o.ok && o.text.starts_with("Delete");
                                       }) > 1;
            if (line.ok && !r.wrong_amount)
                r.wrong_amount = timeline_unshown(before, project_of(f.v), line.text, other_deletes);
            if (line.ok) r.says_done = true;
            if (line.ok)
                for (const std::string& id : named_in(asked, without_typed_words(line.text)))
                    if (std::ranges::find(r.changed_ids, id) == r.changed_ids.end()) r.names_unchanged = id;
            // Picking what is already picked, or going where the playhead is, leaves the view as the line says.
            std::smatch at;
            // Picking none when none is picked leaves the view as the line says too.
            const bool picked = (line.text.starts_with("Pick ") &&
                                 (!app::selected_clip_ids(f.v).empty() || line.text.starts_with("Pick none"))) ||
                                (std::regex_search(line.text, at, std::regex("^Go to ([0-9.]+) second")) &&
                                 std::abs(std::stod(at[1].str()) - playhead_of(f.v)) < 1e-6);
            r.claims_done = r.claims_done || (line.ok && e.changed && !picked);
            r.says_not = r.says_not || (!line.ok && says_not_done(line.text)) || (line.ok && says_not_done(line.text));
        }
    }
    return r;
}

// What is untrue of the reply, or nothing.
std::optional<std::string> untrue(const Asked& asked, const Reply& r) {
    if (r.claims_done && !r.changed) return "says it did something, nothing changed";
    // A step that finds nothing to do may first pick the clip it speaks of; a line of several may say its
    // own step did nothing while another's line says what that one did.
    if (r.project_changed && (r.whole_says_not || (r.says_not && !r.says_done)))
        return "says it did not, the project changed";
    if (r.project_changed && !r.says_done) return "changed the project without saying so";
    if (r.names_unchanged) return "names other clips than those changed: a done line names " + *r.names_unchanged;
    if (r.wrong_amount) return "says another amount than the one changed: " + *r.wrong_amount;
    if (r.note && r.note->find(" more") == std::string::npos && named_in(asked, *r.note) != r.changed_ids)
        return "names other clips than those changed";
    return std::nullopt;
}

// Each request asked on its project; a failure gives the count of each class and every row with its project.
void expect_every_reply_true(const std::vector<std::pair<const Asked*, std::string>>& asks) {
    std::map<std::string, std::vector<std::string>> by_class;
    for (const auto& [asked, request] : asks) {
        const Reply r = ask(*asked, request);
        if (const std::optional<std::string> why = untrue(*asked, r)) {
            std::string changed;
            for (const std::string& id : r.changed_ids) changed += id + " ";
            by_class[why->substr(0, why->find(':'))].push_back(
                why->substr(std::min(why->size(), why->find(':'))) + "; " +
                fmt::format("{} -> said{} ; changed {}{} ; on {}", request, r.said, changed, r.changed ? "" : "(none)",
                            asked->shape));
        }
    }
    std::string report;
    for (const auto& [why, rows] : by_class) {
        report += fmt::format("\n{}: {}", why, rows.size());
        for (const std::string& row : rows) report += "\n    " + row;
    }
    EXPECT_EQ(report, "") << "of " << asks.size() << " requests";
}

std::vector<std::pair<const Asked*, std::string>> all_on(const Asked& asked, const std::vector<std::string>& requests) {
    std::vector<std::pair<const Asked*, std::string>> out;
    for (const std::string& request : requests) out.emplace_back(&asked, request);
    return out;
}

// The work half's requests are asked in parts, each a test process of its own: all of them in one take minutes
// on a loaded machine, near the time a test may take.
constexpr std::size_t typed_parts = 4;
class ReplyTruthTypedPart : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ReplyTruthTypedPart, EveryReplyToATypedRequestSaysWhatChanged) {
    const Asked project = pasta();
    const std::vector<std::string> all = worked_from_requests();
    std::vector<std::string> part;
    for (std::size_t i = GetParam(); i < all.size(); i += typed_parts) part.push_back(all[i]);
    expect_every_reply_true(all_on(project, part));
}
INSTANTIATE_TEST_SUITE_P(ReplyTruth, ReplyTruthTypedPart, ::testing::Range<std::size_t>(0, typed_parts));

TEST(ReplyTruth, EveryReplyToARequestOfAStepSaysWhatChanged) {
    const Asked project = pasta();
    expect_every_reply_true(all_on(project, step_language_requests_in_three_languages()));
}

// Projects of many shapes drawn from their seeds: each step's request is asked on one of them, in turn, and
// each project is asked a sample of the typed requests.
TEST(ReplyTruth, EveryReplyOnAProjectOfAnyShapeSaysWhatChanged) {
    const std::vector<std::string> typed = worked_from_requests();
    const std::vector<std::string> steps = step_language_requests_in_three_languages();
    constexpr unsigned shapes = 48;
    std::vector<Asked> projects;
    for (unsigned seed = 1; seed <= shapes; ++seed) projects.push_back(of_shape(shaped_project::shaped(seed)));
    std::vector<std::pair<const Asked*, std::string>> asks;
    // Each step in one of its three languages, the language in turn.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (i % 3 == (i / 3) % 3) asks.emplace_back(&projects[(i / 3) % shapes], steps[i]);
    std::mt19937 pick(23);
    for (const Asked& asked : projects)
        for (int i = 0; i < 45; ++i) asks.emplace_back(&asked, typed[pick() % typed.size()]);
    expect_every_reply_true(asks);
}

// ----- a change from what each chosen clip has -----

// A step that changes a value from what the clip has, and what it asks of each clip, read from its plan
// sentence: an amount added ("… by 25 from what it is now") or a share ("150% of", "2× what it is now").
struct Change {
    core::ChatStep step;
    std::string setting;  // the setting whose number the clip shows it by
    bool added = false;
    double amount = 0.0;
};

// Every step of the step language in its relative form, each with an amount up and one down.
std::vector<Change> changes_of_the_step_language() {
    std::vector<Change> out;
    for (const core::ChatStep& base : step_language_requests::steps_of_the_step_language()) {
        core::ChatStep step = base;
        const bool set = base.a == core::ChatAction::Set;
        step.s = set ? base.s + " " + std::string(core::relative_step_text) : std::string(core::relative_step_text);
        if (!core::is_relative_step(step)) continue;
        std::vector<double> amounts;
        if (const core::SetSettingSpec* row = set ? core::find_set_setting(base.s) : nullptr) {
            const double quarter = std::round((row->max - row->min) / 4);
            amounts = {quarter, -quarter, std::round(100.0 * 100.0 / quarter)};
        } else if (base.v) {
            amounts = {*base.v, *base.v > 10 ? std::round(100.0 * 100.0 / *base.v) : 1.0 / *base.v};
        }
        for (const double amount : amounts) {
            step.v = amount;
            // A setting's check is of a value, so its change (made by the reading) is taken as it is.
            if (!set && !core::chat_step_valid(step)) continue;
            const std::string plan = core::chat_step_plan_text(step);
            std::smatch m;
            Change c{step, set ? base.s : "", false, 0.0};
            if (std::regex_search(plan, m, std::regex("^(Raise|Lower) .* by ([0-9.]+)"))) {
                c.added = true;
                c.amount = std::stod(m[2].str()) * (m[1].str() == "Lower" ? -1 : 1);
            } else if (std::regex_search(plan, m, std::regex("^Make the ([a-z ]+) ([0-9.]+)(%|\u00D7)"))) {
                c.amount = std::stod(m[2].str()) / (m[3].str() == "%" ? 100.0 : 1.0);
                // The setting the sentence speaks of: volume, speed, fade in seconds, text size.
                for (const core::SetSettingSpec& row : core::set_settings())
                    if (c.setting.empty() && core::dashes_to_spaces(row.name).starts_with(m[1].str()))
                        c.setting = row.name;
            }
            if (c.amount != 0.0 && !c.setting.empty()) out.push_back(std::move(c));
        }
    }
    return out;
}

// The step run as the tool server runs it on `ids`; its one line.
app::StepOutcome run_on(app::TestView& v, const core::ChatStep& step, const std::vector<std::string>& ids) {
    const std::vector<std::vector<std::string>> targets{ids};
    const std::vector<app::StepOutcome> out = app::run_chat_steps(v, std::span(&step, 1), targets, {}, nullptr);
    return out.empty() ? app::StepOutcome{} : out.front();
}

// What is untrue of one change on the chosen clips: a clip that did not change from its own value by the
// change (held at a limit: the same step again on it alone leaves it), or a line that says otherwise.
std::optional<std::string> change_untrue(const Asked& asked, const Change& c) {
    AskView f(asked);
    const double playhead = asked.playhead;
    const core::Project before = project_of(f.v);
    const app::StepOutcome said = run_on(f.v, c.step, asked.selected);
    const core::Project after = project_of(f.v);
    std::size_t changed = 0;
    std::size_t full = 0;
    std::vector<double> short_of;  // the values of the changed clips that did not get the whole change
    std::string wrong;
    // The chosen clips, and any other whose number the step changed (the captions go together).
    for (const auto& [id, first] : before.clips) {
        const bool chosen = std::ranges::find(asked.selected, id) != asked.selected.end();
        // Without the magnet a clip made longer covers the clips after it, which may go.
        if (!after.clips.contains(id)) continue;
        const std::optional<double> was = setting_value(c.setting, first, playhead);
        const std::optional<double> now = setting_value(c.setting, after.clips.at(id), playhead);
        if (!was || !now || (!chosen && std::abs(*now - *was) <= 1e-6) || (!c.added && std::abs(*was) < 1e-9)) continue;
        const double want = c.added ? *was + c.amount : *was * c.amount;
        const bool got = c.added ? std::abs(*now - want) <= 0.011 * std::max(1.0, std::abs(c.amount))
                                 : std::abs(*now / *was - c.amount) <= 0.01 * c.amount;
        const bool moved = std::abs(*now - *was) > 1e-6 || changed_in_place(first, after.clips.at(id));
        changed += moved ? 1 : 0;
        full += got && moved ? 1 : 0;
        if (moved && !got) short_of.push_back(*now);
        if (got) continue;
        const bool toward = (want - *was) * (*now - *was) >= 0 && std::abs(*now - *was) < std::abs(want - *was);
        const double held_at = *now;
        (void)run_on(f.v, c.step, {id});
        const auto still = project_of(f.v).clips.find(id);
        const std::optional<double> again =
            still == project_of(f.v).clips.end() ? std::nullopt : setting_value(c.setting, still->second, playhead);
        if (!toward || !again || std::abs(*again - held_at) > 1e-6)
            wrong += fmt::format(" {} went {:.4g} -> {:.4g} (wanted {:.4g});", id, *was, held_at, want);
    }
    const std::string line = said.text;
    const std::string plan = core::chat_step_plan_text(c.step);
    if (said.kind != app::StepOutcomeKind::Done) {
        if (changed > 0) wrong += " refused, yet clips changed;";
    } else if (line == plan) {
        if (full != changed) wrong += fmt::format(" {} of {} changed clips got the whole change;", full, changed);
    } else if (std::smatch m;
               std::regex_search(line, m, std::regex("\\((each|[0-9]+) of the ([0-9]+) clips stopped"))) {
        const std::size_t held = m[1].str() == "each" ? changed : std::stoul(m[1].str());
        if (!line.starts_with(plan) || std::stoul(m[2].str()) != changed || held != changed - full)
            wrong += fmt::format(" {} changed, {} got the whole change;", changed, full);
    } else if (std::regex_search(line, m, std::regex(" (-?[0-9.]+)(\u00D7)?"))) {
        // The value the clips got, said as the step says a value.
        const double value = std::stod(m[1].str()) * (m[2].matched ? 100.0 : 1.0);
        const bool each =
            std::ranges::all_of(short_of, [&](double x) { return std::abs(x - value) <= 0.06 + 0.01 * std::abs(x); });
        if (full != 0 || short_of.empty() || !each)
            wrong += fmt::format(" {} changed clips got other values;", changed);
    } else {
        wrong += " a line that says no amount;";
    }
    if (wrong.empty()) return std::nullopt;
    return fmt::format("{} [{}] on {} -> \"{}\":{}", plan, fmt::join(asked.selected, ","), asked.shape, line, wrong);
}

// Each relative step with its amounts, on drawn projects, with two to four of the clips it is for chosen.
TEST(ReplyTruth, AChangeOfSeveralClipsIsEachClipsOwnAndTheReplySaysWhatEachGot) {
    std::vector<Asked> projects;
    for (unsigned seed = 1; seed <= 60; ++seed) projects.push_back(of_shape(shaped_project::shaped(seed)));
    std::mt19937 pick(25);
    std::vector<std::string> untrue_rows;
    std::size_t asked = 0;
    for (const Change& c : changes_of_the_step_language()) {
        std::size_t tried = 0;
        for (std::size_t k = 0; k < projects.size() && tried < 6; ++k) {
            Asked a = projects[(k + pick()) % projects.size()];
            std::vector<std::string> fit;
            // A share of nothing has no own value to come from, so such a clip is not chosen for a share.
            for (const auto& [id, clip] : a.project.clips)
                if (const std::optional<double> now = setting_value(c.setting, clip, a.playhead);
                    now && (c.added || std::abs(*now) > 1e-9) && app::step_works_on(a.project, c.step, id) &&
                    !core::clip_is_locked(a.project, id))
                    fit.push_back(id);
            if (fit.size() < 2) continue;
            std::ranges::shuffle(fit, pick);
            fit.resize(std::min<std::size_t>(fit.size(), 2 + pick() % 3));
            a.selected = fit;
            ++tried;
            ++asked;
            if (auto why = change_untrue(a, c)) untrue_rows.push_back(*why);
        }
    }
    EXPECT_EQ(fmt::format("{}", fmt::join(untrue_rows, "\n")), "") << untrue_rows.size() << " of " << asked;
}

}  // namespace
}  // namespace reply_truth_test
