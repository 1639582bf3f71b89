// Requests of two or three clauses, each naming a thing of the project (a clip by its place or number, the title,
// the music, the captions, the voice-over, or "it" for the thing before) and an edit of the step language, typed in
// English, Hinglish and Hindi over the new user's project and over projects of every shape. The words are this
// file's own, written as people type them, so the reading's tables never decide what counts as right. Each
// request may change only the things its clauses name; one the app cannot pair with its clauses goes to the
// writer and changes nothing.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "app/tests/assistant/pasta_project.hpp"
#include "app/tests/assistant/shaped_project.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "core/chat.hpp"
#include "core/chat/typed_request.hpp"
#include "app/vexel/view/playhead.hpp"

namespace chat_clause_things_test {
namespace {

using app::ChatEntryKind;

enum class Lang { En, Hl, Hi };

// What a clause names, and the clips of the project that are that thing.
enum class Thing { Place, Number, Title, Music, Captions, VoiceOver, Pointer };

struct Named {
    Thing thing;
    int place = 0;  // for Place and Number, counted from 1
};

// An edit of the step language as a person asks for it; `{}` is where the thing goes.
struct Edit {
    core::ChatAction action;
    const char* en;
    const char* hl;
    const char* hi;
};

const Edit edits[] = {
    {core::ChatAction::Mute, "mute {}", "{} ko mute karo", "{} को म्यूट करो"},
    {core::ChatAction::FadeOut, "fade out {}", "{} ko fade out karo", "{} को फेड आउट करो"},
    {core::ChatAction::FadeIn, "fade in {}", "{} ko fade in karo", "{} को फेड इन करो"},
    {core::ChatAction::Speed, "speed up {}", "{} ko fast karo", "{} को तेज़ करो"},
    {core::ChatAction::Volume, "turn {} down", "{} ki awaaz kam karo", "{} की आवाज़ कम करो"},
    {core::ChatAction::Reverse, "reverse {}", "{} ko reverse karo", "{} को रिवर्स करो"},
    {core::ChatAction::Look, "make {} black and white", "{} ko black and white karo", "{} को ब्लैक एंड व्हाइट करो"},
    {core::ChatAction::TextStyle, "make {} bigger", "{} ko bada karo", "{} को बड़ा करो"},
    {core::ChatAction::TextColour, "make {} blue", "{} ko blue karo", "{} को नीला करो"},
    // A pick edits nothing, but is what an "it" after it points at.
    {core::ChatAction::Select, "select {}", "{} ko select karo", "{} को सेलेक्ट करो"},
};

const char* const joiners[3][4] = {
    {" and ", " then ", ", ", ". "},
    {" aur ", " phir ", ", ", ". "},
    {" और ", " फिर ", ", ", ". "},
};

std::string ordinal(Lang lang, int n) {
    static const char* const en[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    static const char* const hl[] = {"pehli", "dusri", "teesri", "chauthi", "paanchvi", "chhathi"};
    static const char* const hi[] = {"पहली", "दूसरी", "तीसरी", "चौथी", "पाँचवीं", "छठी"};
    const auto at = static_cast<std::size_t>(n - 1);
    return lang == Lang::En ? en[at] : lang == Lang::Hl ? hl[at] : hi[at];
}

// The words of a thing; a pointer says "it" the way the language does before its verb.
std::string words_of(Lang lang, const Named& n, bool first_of_request) {
    switch (n.thing) {
    case Thing::Place:
        if (lang == Lang::En) return "the " + ordinal(lang, n.place) + " clip";
        return ordinal(lang, n.place) + (lang == Lang::Hl ? " clip" : " क्लिप");
    case Thing::Number: return fmt::format("{} {}", lang == Lang::Hi ? "क्लिप" : "clip", n.place);
    case Thing::Title: return lang == Lang::En ? "the title" : lang == Lang::Hl ? "title" : "टाइटल";
    case Thing::Music: return lang == Lang::En ? "the music" : lang == Lang::Hl ? "music" : "म्यूज़िक";
    case Thing::Captions: return lang == Lang::En ? "the captions" : lang == Lang::Hl ? "captions" : "कैप्शन";
    case Thing::VoiceOver: return lang == Lang::En ? "the voice-over" : lang == Lang::Hl ? "voiceover" : "वॉइसओवर";
    case Thing::Pointer:
        if (lang == Lang::En) return first_of_request ? "this" : "it";
        return lang == Lang::Hl ? (first_of_request ? "isko" : "use") : (first_of_request ? "इसे" : "उसे");
    }
    return {};
}

std::string clause_of(Lang lang, const Edit& e, const Named& n, bool first) {
    std::string thing = words_of(lang, n, first);
    std::string form = lang == Lang::En ? e.en : lang == Lang::Hl ? e.hl : e.hi;
    // A pointer carries its own case in Hinglish and Hindi: "isko mute karo", not "isko ko".
    if (n.thing == Thing::Pointer && lang != Lang::En)
        for (std::string_view with : {" ko ", " की ", " को ", " ki "})
            if (const auto at = form.find(std::string("{}") + std::string(with)); at != std::string::npos) {
                form.replace(at + 2, with.size(), " ");
                break;
            }
    return fmt::format(fmt::runtime(form), thing);
}

// The clips of the project a thing is: the main track's clip at a place (none past the last), every clip of the
// title's, music's, captions' or voice's track.
std::vector<std::string> clips_of(const core::Project& p, const Named& n) {
    // With no picture that has its sound, a song may be the only speech there is: "the voice-over" may be it.
    const bool picture_with_sound = std::ranges::any_of(
        p.assets, [](const auto& a) { return a.second.kind == core::AssetKind::Video && a.second.has_audio; });
    std::vector<std::pair<double, std::string>> main;
    std::vector<std::string> out;
    for (const auto& [id, clip] : p.clips) {
        const std::string& track = clip.track_id();
        if (track == "main") main.emplace_back(clip.start(), id);
        const bool is = (n.thing == Thing::Title && clip.is<core::TextClip>()) ||
                        (n.thing == Thing::Captions && clip.is<core::CaptionClip>()) ||
                        (n.thing == Thing::Music && track == "music") ||
                        (n.thing == Thing::VoiceOver && track == "voice") ||
                        (n.thing == Thing::VoiceOver && track == "music" && !picture_with_sound);
        if (is) out.push_back(id);
    }
    std::ranges::sort(main);
    if ((n.thing == Thing::Place || n.thing == Thing::Number) && n.place <= static_cast<int>(main.size()))
        out.push_back(main[static_cast<std::size_t>(n.place - 1)].second);
    return out;
}

struct Asked {
    std::string request;
    std::vector<std::string> allowed;  // the clips the request may change
};

// A request of two or three clauses over the project, drawn from the seed.
Asked draw_request(std::mt19937& rng, const core::Project& p, const std::vector<std::string>& in_hand) {
    const auto upto = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const auto lang = static_cast<Lang>(upto(3));
    const int clauses = upto(3) == 0 ? 3 : 2;
    const char* joiner = joiners[static_cast<int>(lang)][upto(4)];
    Asked out;
    std::vector<std::string> before;  // the clips the clause before named
    for (int i = 0; i < clauses; ++i) {
        Named n{static_cast<Thing>(upto(7)), 1 + upto(5)};
        if (n.thing == Thing::Place && upto(4) == 0) n.place = 6;  // past the clips there are
        const Edit& e = edits[upto(static_cast<int>(std::size(edits)))];
        std::vector<std::string> ids = n.thing == Thing::Pointer ? (i == 0 ? in_hand : before) : clips_of(p, n);
        if (i > 0) out.request += joiner;
        out.request += clause_of(lang, e, n, i == 0);
        out.allowed.insert(out.allowed.end(), ids.begin(), ids.end());
        before = std::move(ids);
    }
    std::ranges::sort(out.allowed);
    out.allowed.erase(std::ranges::unique(out.allowed).begin(), out.allowed.end());
    return out;
}

// A clip whose end stays where it was and whose head only gave way to the clip before it, as the timeline around a
// retimed clip is repaired (a speed-up of a clip under a frame long still leaves it a frame long).
bool only_head_moved(const core::Project& before, const core::Project& after, const std::string& id) {
    const auto* was = before.clips.at(id).get_if<core::MediaClip>();
    const auto it = after.clips.find(id);
    if (was == nullptr || it == after.clips.end() || !it->second.is<core::MediaClip>()) return false;
    core::MediaClip is = *it->second.get_if<core::MediaClip>();
    if (std::abs(is.start + is.duration - was->start - was->duration) > 1e-6) return false;
    is.start = was->start, is.duration = was->duration, is.source_in = was->source_in;
    return core::Clip(is) == before.clips.at(id);
}

// The request typed into the Ask box on a view of the project and its plan applied: the clips changed outside
// `allowed`, in words for a failure, or nothing.
std::string changed_otherwise(app::TestView& v, const Asked& asked) {
    const core::Project before = project_of(v);
    app::submit_chat_request(v, asked.request);
    auto& entries = assistant_of(v).chat.entries;
    if (entries.back().kind == ChatEntryKind::Plan) app::apply_plan(v);
    std::vector<std::string> others;
    for (const std::string& id : pasta_project::changed_clips(before, project_of(v)))
        if (!std::ranges::binary_search(asked.allowed, id) && !only_head_moved(before, project_of(v), id))
            others.push_back(id);
    if (others.empty()) return {};
    std::string read;
    const core::TypedReading reading = core::read_typed_request(asked.request);
    if (const auto* steps = std::get_if<core::StepsReading>(&reading))
        for (const core::ChatStep& s : steps->steps) read += std::string(core::chat_action_name(s.a)) + " ";
    return fmt::format("{} -> also changed {} (may change {}; read as {})", asked.request, fmt::join(others, ","),
                       fmt::join(asked.allowed, ","), read);
}

struct Tally {
    int asked = 0, read = 0;  // read: those the rules read as steps
    std::vector<std::string> wrong;
};

void expect_none_wrong(const Tally& t) {
    std::string shown;
    for (std::size_t i = 0; i < t.wrong.size() && i < 25; ++i) shown += "\n  " + t.wrong[i];
    EXPECT_TRUE(t.wrong.empty()) << t.wrong.size() << " of " << t.asked << " requests (" << t.read
                                 << " read as steps) changed another thing:" << shown;
}

TEST(ChatClauseRequests, EachClauseChangesOnlyWhatItNamesOnTheNewUsersProject) {
    std::mt19937 rng(57);
    Tally t;
    for (int i = 0; i < 900; ++i) {
        pasta_project::AskView f;
        const Asked asked = draw_request(rng, project_of(f.v), app::selected_clip_ids(f.v));
        ++t.asked;
        t.read += std::holds_alternative<core::StepsReading>(core::read_typed_request(asked.request)) ? 1 : 0;
        if (std::string wrong = changed_otherwise(f.v, asked); !wrong.empty()) t.wrong.push_back(std::move(wrong));
    }
    expect_none_wrong(t);
}

// The view of a shaped project as the Ask tab is opened on it, with no language model.
struct ShapedView {
    shell_test::TempDir dir;
    core::ScopedIdSeed seed{23};
    app::TestView v;
    explicit ShapedView(const shaped_project::Shaped& s) : v(make(dir.path, s.project)) {
        assistant_of(v).chat.model_use = app::ChatModelUse::Off;
        for (std::size_t i = 0; i < s.selected.size(); ++i)
            if (i == 0) app::select_only(v, s.selected[i]);
            else app::press_clip_selection(v, s.selected[i], true);
        playhead_of(v) = s.playhead;
    }
    static app::TestView make(const std::filesystem::path& dir, const core::Project& project) {
        app::VexelFakes fakes;
        fakes.store_dir = dir / "projects";
        return app::TestView(project, std::move(fakes));
    }
};

TEST(ChatClauseRequests, EachClauseChangesOnlyWhatItNamesOnProjectsOfEveryShape) {
    std::mt19937 rng(5757);
    Tally t;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const shaped_project::Shaped s = shaped_project::shaped(seed);
        for (int i = 0; i < 15; ++i) {
            ShapedView f(s);
            // "it" first is the selection, or the clip the step would pick under the playhead where none is.
            std::vector<std::string> in_hand = app::selected_clip_ids(f.v);
            if (const auto picked = app::clip_for_step(f.v); in_hand.empty() && picked) in_hand.push_back(*picked);
            const Asked asked = draw_request(rng, s.project, in_hand);
            ++t.asked;
            t.read += std::holds_alternative<core::StepsReading>(core::read_typed_request(asked.request)) ? 1 : 0;
            if (std::string wrong = changed_otherwise(f.v, asked); !wrong.empty())
                t.wrong.push_back(s.shape + ": " + wrong);
        }
    }
    expect_none_wrong(t);
}

// All the clips, in each language, are the pieces of the main track: a step over them changes no music, voice, title
// or caption, on any shape of project, but a main piece's own linked sound or words.
TEST(ChatClauseRequests, EveryClipChangesThePiecesOfTheMainTrackAlone) {
    const char* const requests[] = {"slow down every clip", "sab clips ko slow karo",
                                    "\u0939\u0930 \u0915\u094D\u0932\u093F\u092A \u0915\u094B "
                                    "\u0938\u094D\u0932\u094B \u0915\u0930\u094B"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const shaped_project::Shaped s = shaped_project::shaped(seed);
        std::vector<std::string> main_links;
        for (const auto& [id, clip] : s.project.clips)
            if (clip.track_id() == "main" && clip.link_id()) main_links.push_back(*clip.link_id());
        for (const char* request : requests) {
            SCOPED_TRACE(s.shape + " " + request);
            ShapedView f(s);
            const core::Project before = project_of(f.v);
            app::submit_chat_request(f.v, request);
            if (assistant_of(f.v).chat.entries.back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
            for (const std::string& id : pasta_project::changed_clips(before, project_of(f.v))) {
                const core::Clip& c = before.clips.at(id);
                EXPECT_TRUE(c.track_id() == "main" ||
                            (c.link_id() && std::ranges::find(main_links, *c.link_id()) != main_links.end()))
                    << id << " on " << c.track_id() << " changed";
            }
        }
    }
}

// One verb over a list of things ("mute clip 2 as well as clip 4", "music ke saath voiceover bhi hatao", "क्लिप 2 तथा
// क्लिप 3 को तेज़ करो"), the list said before or after the verb with any joiner of the language: every thing named is
// changed, or the request goes to the writer and nothing is; never the first thing alone.
TEST(ChatClauseRequests, OneVerbOverAListChangesEveryThingNamed) {
    struct ListEdit {
        const char* en;  // {} is the list
        const char* hl;
        const char* hi;
        bool texts;  // works on the title and captions, not on clips and sounds
    };
    const ListEdit verbs[] = {
        {"mute {}", "{} mute karo", "{} को म्यूट करो", false},
        {"delete {}", "{} hata do", "{} हटा दो", false},
        {"{} should be quieter", "{} ki awaaz kam karo", "{} की आवाज़ कम करो", false},
        {"fade out {}", "{} fade out kar do", "{} को फेड आउट करो", false},
        {"speed up {}", "{} tez karo", "{} को तेज़ करो", false},
        {"make {} black and white", "{} ko black and white karo", "{} को ब्लैक एंड व्हाइट करो", false},
        {"stabilize {}", "{} stable kar do", "{} को स्टेबल करो", false},
        {"make {} yellow", "{} peele kar do", "{} को पीला करो", true},
    };
    // The joiners of a list, "{}" and "{}" the two things.
    const std::vector<std::string> joins[3] = {
        {"{} and {}", "both {} and {}", "{} as well as {}", "{} plus {}", "{} along with {}", "{} and also {}"},
        {"{} aur {}", "{} aur {} dono", "{} ke saath {} bhi", "{} bhi aur {} bhi"},
        {"{} और {}", "{} और {} दोनों", "{} के साथ {} भी", "{} तथा {}", "{} एवं {}", "{} व {}"},
    };
    const std::vector<std::pair<Named, Named>> clip_pairs = {{{Thing::Number, 2}, {Thing::Number, 4}},
                                                             {{Thing::Place, 3}, {Thing::Place, 4}},
                                                             {{Thing::Number, 3}, {Thing::Number, 2}},
                                                             {{Thing::Music, 0}, {Thing::VoiceOver, 0}}};
    const std::pair<Named, Named> text_pair = {{Thing::Title, 0}, {Thing::Captions, 0}};
    int asked = 0, read = 0;
    std::vector<std::string> wrong;
    for (const Lang lang : {Lang::En, Lang::Hl, Lang::Hi})
        for (const ListEdit& verb : verbs)
            for (const std::string& join : joins[static_cast<int>(lang)])
                for (const auto& [a, b] : verb.texts ? std::vector{text_pair} : clip_pairs) {
                    pasta_project::AskView f;
                    const std::string list =
                        fmt::format(fmt::runtime(join), words_of(lang, a, false), words_of(lang, b, false));
                    const char* form = lang == Lang::En ? verb.en : lang == Lang::Hl ? verb.hl : verb.hi;
                    const std::string request = fmt::format(fmt::runtime(form), list);
                    std::vector<std::string> named = clips_of(project_of(f.v), a);
                    for (const std::string& id : clips_of(project_of(f.v), b)) named.push_back(id);
                    std::ranges::sort(named);
                    const core::Project before = project_of(f.v);
                    app::submit_chat_request(f.v, request);
                    if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
                    std::vector<std::string> changed = pasta_project::changed_clips(before, project_of(f.v));
                    std::ranges::sort(changed);
                    ++asked;
                    if (changed.empty() &&
                        std::holds_alternative<core::ModelReading>(core::read_typed_request(request)))
                        continue;
                    ++read;
                    if (!std::ranges::includes(changed, named))
                        wrong.push_back(fmt::format("{} -> changed {}, named {}", request, fmt::join(changed, ","),
                                                    fmt::join(named, ",")));
                }
    std::string shown;
    for (std::size_t i = 0; i < wrong.size() && i < 25; ++i) shown += "\n  " + wrong[i];
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << asked << " requests (" << read
                               << " read) left a thing of their list unchanged:" << shown;
}

}  // namespace
}  // namespace chat_clause_things_test
