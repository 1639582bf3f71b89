// The feature guide the Ask tab answers where and how questions from, held against the window itself:
// the editor is drawn in Simple and Advanced, with a clip selected and without, and its controls are
// read from the drawn tree (label as shown, region as the QA map names it). Every control of the rail,
// the tool strip, the top bar and the timeline's toolbar has an entry whose place names it; every
// place an entry names is a control drawn in the view the entry says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "core/chat/typed_request.hpp"
#include "core/panel_lists.hpp"
#include "app/vexel/view/panel_state.hpp"

namespace feature_guide_test {
namespace {

// The window's regions by their QA names, and the words a place says them with. The panel on the right
// opens its pages by its tabs ("tab-…"); the rest of it is the settings of what they show.
struct Region {
    std::string_view probe;
    std::string_view words;
    std::string_view opener = {};  // the QA names of the controls that open something begin with it
};
constexpr Region regions[] = {{"rail", "rail"},       {"tool-strip", "tool strip"},
                              {"top-bar", "top bar"}, {"tl-toolbar", "timeline"},
                              {"menu-bar", "menu"},   {"side-panel", "panel on the right", "tab-"}};

struct Control {
    std::string id;  // its QA name
    std::string label;
    std::string_view region;  // its words
    std::string view;
    bool opens = true;  // it opens a tool or a page
};

void texts_under(const gui::ElementNode& n, std::string& out) {
    if (n.kind == gui::NodeKind::Text && !n.text.empty()) out += (out.empty() ? "" : " ") + n.text;
    for (const auto& c : n.children) texts_under(*c, out);
}

// The pressable controls with a label, each in the innermost region it is drawn in and seen on screen.
void collect(const gui::ElementNode& n, const Region* region, const app::ProbeRegistry& probes, const std::string& view,
             std::vector<Control>& out) {
    // Its QA name: the probe it reports, or its element id.
    std::string id = n.id ? n.id->text() : std::string();
    if (const auto* reports = n.find_extension<gui::PaintReports>(); reports && !reports->list.empty())
        id = reports->list.front().name;
    for (const Region& r : regions)
        if (id == r.probe) region = &r;
    const bool pressable = n.interactivity && !n.interactivity->click.empty();
    if (pressable && region && !id.empty()) {
        std::string label;
        texts_under(n, label);
        const auto seen = probes.find(id);
        const bool visible =
            seen == probes.end() || (seen->second.visible.size.width > 0 && seen->second.visible.size.height > 0);
        if (!label.empty() && visible) out.push_back({id, label, region->words, view, id.starts_with(region->opener)});
    }
    for (const auto& c : n.children) collect(*c, region, probes, view, out);
}

struct View {
    std::string name;
    bool advanced;
    bool selected;
};

const View views[] = {{"Simple", false, false},
                      {"Simple, a clip selected", false, true},
                      {"Advanced", true, false},
                      {"Advanced, a clip selected", true, true}};

std::vector<Control> controls_of(const View& view) {
    frame_test::MainFrame f({1440, 1100}, true, frame_test::song_with_files(), nullptr, true);
    f.update([&](app::Vexel& v) {
        panels_of(v).mode = view.advanced ? app::EditorMode::Advanced : app::EditorMode::Simple;
        if (view.selected) app::select_only(v, "c1");
    });
    std::vector<Control> out;
    collect(f.window().frame()->root(), nullptr, app::qa_probe_snapshot(), view.name, out);
    return out;
}

const std::vector<Control>& window_controls() {
    static const std::vector<Control> all = [] {
        std::vector<Control> out;
        for (const View& view : views) std::ranges::move(controls_of(view), std::back_inserter(out));
        return out;
    }();
    return all;
}

bool has_word(std::string_view text, std::string_view words) {
    for (std::size_t at = text.find(words); at != std::string_view::npos; at = text.find(words, at + 1)) {
        const bool starts = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + words.size();
        if (starts && (end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end])))) return true;
    }
    return false;
}

// The views one part of a place speaks of: "in Advanced", "in Simple", "with a clip selected".
bool speaks_of(std::string_view part, const std::string& view) {
    const bool advanced = view.starts_with("Advanced"), selected = view.ends_with("selected");
    if (has_word(part, "in Advanced") && !advanced) return false;
    if (has_word(part, "in Simple") && advanced) return false;
    if ((has_word(part, "with a clip selected") || has_word(part, "select a clip")) && !selected) return false;
    return true;
}

// The parts of a place, each naming one control: "the Crop tool in the tool strip in Simple; the crop
// button above the timeline in Advanced".
std::vector<std::string> place_parts(std::string_view place) {
    std::vector<std::string> out;
    for (std::size_t from = 0;;) {
        const std::size_t at = place.find("; ", from);
        out.emplace_back(place.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return out;
        from = at + 2;
    }
}

// A place names a control by its label, or, for one whose label is the project's own (its name, its save
// state, its frame shape), by its QA name in words without a short prefix: "tl-timecode" is "timecode".
std::string qa_words(std::string_view id) {
    std::string words(id);
    std::ranges::replace(words, '-', ' ');
    if (const std::size_t space = words.find(' '); space != std::string::npos && space <= 3) words.erase(0, space + 1);
    return words;
}

bool names_control(std::string_view part, const Control& c) {
    if (!has_word(part, c.region) || !speaks_of(part, c.view)) return false;
    return has_word(part, c.label) || has_word(part, qa_words(c.id));
}

bool names_region(std::string_view part) {
    return std::ranges::any_of(regions, [&](const Region& r) { return has_word(part, r.words); });
}

TEST(HelpGuide, EveryControlThatOpensAToolOrPageHasAnEntryNamingIt) {
    const std::vector<core::GuideEntry>& guide = app::chat_detail::feature_guide();
    std::vector<std::string> missing;
    for (const Control& c : window_controls()) {
        if (!c.opens) continue;
        const bool named = std::ranges::any_of(guide, [&](const core::GuideEntry& e) {
            return std::ranges::any_of(place_parts(e.place),
                                       [&](const std::string& part) { return names_control(part, c); });
        });
        if (!named && std::ranges::find(missing, c.label + " (" + std::string(c.region) + ")") == missing.end())
            missing.push_back(c.label + " (" + std::string(c.region) + ")");
    }
    EXPECT_TRUE(missing.empty()) << "no guide entry names: " << testing::PrintToString(missing);
}

TEST(HelpGuide, EveryPlaceAnEntryNamesIsDrawnInTheViewItSays) {
    for (const core::GuideEntry& e : app::chat_detail::feature_guide()) {
        bool any = false;
        for (const std::string& part : place_parts(e.place)) {
            if (!names_region(part)) continue;
            any = true;
            const bool drawn =
                std::ranges::any_of(window_controls(), [&](const Control& c) { return names_control(part, c); });
            EXPECT_TRUE(drawn) << e.name << ": \"" << part << "\" is no control the window draws there";
        }
        EXPECT_TRUE(any) << e.name << ": its place names no part of the window";
    }
}

// A where or how question about each tool and page, asked with the label the window shows, in English and
// in Hindi written in Latin letters, is read as a question and answered by an entry naming that control.
TEST(HelpGuide, AQuestionOfEachControlIsAnsweredWithItsPlace) {
    const std::string_view frames[] = {"how do i use {}?", "where do i find {}", "{} kaise use kare",
                                       "{} kahan milega"};
    const auto& guide = app::chat_detail::feature_guide();
    std::vector<std::string> asked;
    for (const Control& c : window_controls()) {
        // A control whose label is the project's own is asked of by the name its place gives it.
        const bool by_label =
            std::ranges::any_of(guide, [&](const core::GuideEntry& e) { return has_word(e.place, c.label); });
        const std::string term = by_label ? c.label : qa_words(c.id);
        if (!c.opens || std::ranges::find(asked, term) != asked.end()) continue;
        asked.push_back(term);
        for (std::string_view frame : frames) {
            const std::string q = fmt::format(fmt::runtime(frame), term);
            EXPECT_TRUE(std::holds_alternative<core::HelpReading>(core::read_typed_request(q))) << q;
            const std::optional<std::string> answer = app::find_help_answer(q);
            EXPECT_TRUE(answer && has_word(*answer, term)) << q << " -> " << answer.value_or("none");
        }
    }
}

// Questions written in Devanagari as people type the tools' names (apart from the reading's tables), each
// answered with the place of the control it names.
TEST(HelpGuide, ADevanagariQuestionOfAToolIsAnsweredWithItsPlace) {
    const std::pair<std::string_view, std::string_view> asked[] = {
        {"ट्रांज़िशन कैसे लगाएं?", "Transition"},
        {"स्पीड कहाँ है", "Speed"},
        {"फ़िल्टर कैसे लगाएं", "Filters"},
        {"ज़ूम कैसे करें", "Zoom"},
        {"कैप्शन कहाँ मिलेगा", "Captions"},
        {"एक्सपोर्ट कैसे करें", "Export"},
        {"स्टिकर कैसे लगाऊं", "Stickers"},
        {"वॉल्यूम कैसे कम करें", "Volume"},
        {"क्रॉप कैसे करें", "Crop"},
        {"इफ़ेक्ट कैसे लगाएं", "Effects"},
    };
    for (const auto& [q, label] : asked) {
        EXPECT_TRUE(std::holds_alternative<core::HelpReading>(core::read_typed_request(q))) << q;
        const std::optional<std::string> answer = app::find_help_answer(q);
        EXPECT_TRUE(answer && has_word(*answer, label)) << q << " -> " << answer.value_or("none");
    }
}

}  // namespace
}  // namespace feature_guide_test
