// The captions panel and the transcript drawer on the headless test app: reference pictures of fixture
// projects in their states (no words, each listening phase, spoken captions with the options open,
// words with a valid and an out-of-date selection, the two reviews), and clicks on the chips, words and
// tick boxes reaching their operations.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/qa/qa_state.hpp"
#include "app/tests/element_window.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/captions/caption_chips.hpp"
#include "app/ui/captions/language_question.hpp"
#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "captions/graphics_card.hpp"
#include "captions/model.hpp"
#include "core/graphics/caption_words.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/poll.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace captions_panel_ui_test {
namespace {

using kittest::expect_reference_picture;

// Pictures must not depend on the machine's models folder or graphics switch.
const bool fixed_env = [] {
    static shell_test::TempDir models;
    setenv("VEXEL_MODEL_DIR", models.path.c_str(), 1);
    setenv("VEXEL_NO_GPU", "1", 1);
    return true;
}();

// Spoken words on a video clip and three automatic captions over them.
core::Project talking(bool with_captions) {
    using namespace opstest;
    core::Project p = core::new_project("Talk");
    p.id = "talk";
    core::Asset a = asset("a", AssetKind::Video, 8.0, true, "talk.mp4");
    a.src = "local:talk.mp4";
    p.assets.emplace("a", a);
    put(p, opstest::media("c1", p.tracks[1].id, 0.0, 8.0, "a"));
    core::words_to_json(p, "a",
                        std::vector<core::TranscriptWord>{{"So", 0.2, 0.4},
                                                          {"um", 0.5, 0.7},
                                                          {"today", 0.8, 1.2},
                                                          {"we", 1.3, 1.4},
                                                          {"cook", 1.5, 1.9},
                                                          {"rice.", 2.0, 2.4},
                                                          {"First", 4.0, 4.3},
                                                          {"wash", 4.4, 4.7},
                                                          {"it.", 4.8, 5.1}},
                        "en");
    if (with_captions) {
        for (int i = 0; i < 3; ++i) {
            core::CaptionClip c;
            c.id = fmt::format("cap{}", i);
            c.track_id = p.tracks[0].id;
            c.start = i * 2.0;
            c.duration = 1.5;
            c.origin = "auto";
            c.words.push_back(core::CaptionWord{i == 1 ? "we cook" : "rice", 0.0, 1.5, {}});
            const std::string key = c.id;
            p.clips.emplace(key, core::Clip(std::move(c)));
        }
    }
    return p;
}

struct PanelApp : vexeltest::ViewFolder, vexeltest::ElementWindow {
    PanelApp(core::Project p, std::string panel, float height = 1000)
        : vexeltest::ElementWindow(std::move(p), store_fakes()) {
        (void)fixed_env;
        act([&](app::Vexel& v) { panels_of(v).panel = panel; });
        open({300, height}, [](app::Vexel& v) {
            gui::Div root =
                gui::div().relative().size_full().flex_row().bg(app::kit::PANEL).child(app::render_media_drawer(v));
            if (auto ask = app::render_language_question(v)) root.child(std::move(*ask));
            return gui::AnyElement(std::move(root));
        });
    }
    bool shows_text(const std::string& text) {
        kit.t.main_window().refresh();
        kit.t.run_until_parked();
        return holds_text(kit.t.main_window().frame()->root(), text);
    }
    static bool holds_text(const gui::ElementNode& n, const std::string& text) {
        if (n.kind == gui::NodeKind::Text && n.text == text) return true;
        return std::ranges::any_of(n.children, [&](const auto& c) { return holds_text(*c, text); });
    }
    // The middle of the probe `name` in a fresh frame.
    gui::Point centre(const std::string& name) {
        const app::ProbeRegistry r = probes();
        const auto it = r.find(name);
        EXPECT_NE(it, r.end()) << name;
        if (it == r.end()) return {};
        const gui::Bounds b = it->second.full;
        return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    }
    void click_probe(const std::string& name) {
        kit.t.click(centre(name));
        kit.t.run_until_parked();
    }
};

TEST(CaptionsPanelPictures, EachStateAgainstItsReference) {
    struct Case {
        const char* picture;
        bool captions;
        std::function<void(app::Vexel&)> setup;
    };
    const Case cases[] = {
        {"captions_no_words", false, [](app::Vexel&) {}},
        {"captions_getting_model", false,
         [](app::Vexel& v) {
             captions_of(v).listening.phase = app::ListenPhase{app::ListenPhaseKind::GettingModel, 0.3};
         }},
        {"captions_getting_sound", false,
         [](app::Vexel& v) {
             captions_of(v).listening.phase = app::ListenPhase{app::ListenPhaseKind::GettingSound, 0.0};
         }},
        {"captions_listening", false,
         [](app::Vexel& v) {
             captions_of(v).listening.phase = app::ListenPhase{app::ListenPhaseKind::Listening, 0.55};
             captions_of(v).listening.parts = app::ListenParts{2, 5, 100.0};
         }},
        {"captions_lyrics_open", false,
         [](app::Vexel& v) {
             captions_of(v).lyrics.open = true;
             captions_of(v).lyrics.mix_open = true;
             captions_of(v).lyrics.text = "First line of the song\nSecond line";
         }},
        {"captions_spoken_options", true,
         [](app::Vexel& v) {
             captions_of(v).options_open = true;
             captions_of(v).settings.language = 2;
             playhead_of(v) = 2.5;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        PanelApp a(talking(c.captions), "captions", 1500);
        a.act(c.setup);
        expect_reference_picture(a.kit.t, c.picture);
    }
}

TEST(CaptionsPanel, ChipsReachTheirOperations) {
    PanelApp a(talking(true), "captions", 1700);
    for (const char* id : {"lang-2", "length-0", "model-1", "bleep-mask-tag", "caption-style-5", "captions-graphics",
                           "caption-anim-word-by-word", "caption-row-1", "captions-options"})
        EXPECT_TRUE(a.shows(id)) << id;
    EXPECT_FALSE(a.shows("caption-style-3"));  // not a quick style while collapsed

    a.click_probe("lang-2");
    EXPECT_EQ(captions_of(a.v()).settings.language, 2u);
    EXPECT_TRUE(a.shows("captions-language-hint"));
    a.click_probe("length-0");
    EXPECT_EQ(panels_of(a.v()).caption_words_choice, 0u);

    // A mask chip is one undo step; the stored value clicked again adds none.
    const std::size_t undo = history_of(a.v()).undo.size();
    a.click_probe("bleep-mask-tag");
    EXPECT_EQ(core::bleep_mask(project_of(a.v())), "tag");
    EXPECT_EQ(history_of(a.v()).undo.size(), undo + 1);
    a.click_probe("bleep-mask-tag");
    EXPECT_EQ(history_of(a.v()).undo.size(), undo + 1);

    a.click_probe("caption-anim-word-by-word");
    EXPECT_EQ(history_of(a.v()).undo.size(), undo + 2);
    a.click_probe("caption-styles-expand");
    EXPECT_TRUE(a.shows("caption-style-3"));

    a.click_probe("caption-row-1");
    EXPECT_EQ(selection_of(a.v()).selected_clip, "cap1");
    EXPECT_DOUBLE_EQ(playhead_of(a.v()), 2.0);

    a.click_probe("captions-options");
    EXPECT_TRUE(captions_of(a.v()).options_open);
    EXPECT_TRUE(a.shows("chapters"));
    EXPECT_TRUE(a.shows("translate-11"));
}

// No voice finder is installed for these tests: beside Make captions the panel says what listening
// does without it.
TEST(CaptionsPanel, WithoutTheVoiceFinderThePanelSaysEverySoundIsListenedTo) {
    PanelApp a(talking(true), "captions", 1500);
    EXPECT_TRUE(
        a.shows_text("The voice finder isn't installed here, so music and other sounds are listened to as "
                     "well and may leave a stray caption to delete."));
}

// A caption row's times stay on one line whatever the panel's width gives them: the row is one line
// of text high, as tall as a row whose times were never at risk.
TEST(CaptionsPanel, ARowsTimesStayOnOneLine) {
    PanelApp a(talking(true), "captions", 1700);
    const app::ProbeRegistry r = a.probes();
    ASSERT_TRUE(r.contains("caption-row-1"));
    const float h = r.at("caption-row-1").full.size.height;
    EXPECT_LT(h, 4 + 4 + 2 * 11.0f) << "caption row " << h << " px high: its times wrapped";
}

// Before the words come, the captions drawer and the transcript drawer say what the stage says,
// with its percentage: the sound being got ready is worded once, and shows its share from the start.
TEST(CaptionsPanel, EachDrawerWordsTheJobAsTheStageDoes) {
    struct Case {
        app::ListenPhaseKind kind;
        double fraction;
    };
    for (const Case c : {Case{app::ListenPhaseKind::GettingModel, 0.3}, Case{app::ListenPhaseKind::GettingSound, 0.04}})
        for (const char* panel : {"captions", "words"}) {
            PanelApp a(talking(false), panel, 1500);
            a.act([&](app::Vexel& v) {
                project_of(v).transcripts.clear();
                captions_of(v).listening.phase = app::ListenPhase{c.kind, c.fraction};
            });
            const std::optional<app::BusyJob> stage = app::busy_label(a.v());
            ASSERT_TRUE(stage);
            SCOPED_TRACE(std::string(panel) + ": " + stage->text);
            EXPECT_TRUE(stage->text.ends_with("%")) << "the stage shows no share";
            EXPECT_TRUE(a.shows_text(stage->text)) << "the drawer words it otherwise";
        }
}

// A style put on every caption marks its chip chosen; a caption given another style leaves none
// chosen. And the graphics card chip says what the speech engine found.
TEST(CaptionsPanel, TheStyleOnEveryCaptionIsChosenAndTheGraphicsCardIsTheEnginesAnswer) {
    PanelApp a(talking(true), "captions", 1700);
    // A chosen chip's left edge is tinted with the accent (blue above red: 24 levels here); an unchosen
    // one's is grey (9).
    const auto chosen = [&](const std::string& id) {
        (void)a.centre(id);  // redrawn
        const app::ProbeRegistry r = app::qa_probe_snapshot();
        const gui::Bounds b = r.at(id).full;
        const gui::BgraImage shot = a.kit.t.snapshot();
        const auto y = static_cast<std::uint32_t>(b.origin.y + b.size.height / 2);
        int most = 0;
        for (const float x : {b.origin.x, b.origin.x + 1.0f}) {
            const std::uint32_t p = shot.pixel(static_cast<std::uint32_t>(x), y);
            most = std::max(most, static_cast<int>(p & 0xFF) - static_cast<int>((p >> 16) & 0xFF));
        }
        return most >= 16;
    };
    for (const char* id : {"caption-style-0", "caption-style-1", "caption-style-5"}) EXPECT_FALSE(chosen(id)) << id;
    a.click_probe("caption-style-5");
    EXPECT_TRUE(chosen("caption-style-5"));
    EXPECT_FALSE(chosen("caption-style-1"));
    a.act([](app::Vexel& v) {
        auto* c = project_of(v).clips.at("cap1").get_if<core::CaptionClip>();
        ASSERT_NE(c, nullptr);
        c->style = core::JsonValue();
    });
    EXPECT_FALSE(chosen("caption-style-5")) << "the captions no longer share one style";

    // The test machine's speech engine (the pinned processor build) finds no graphics card: the chip
    // says so and is neither chosen nor a switch.
    ASSERT_FALSE(captions::graphics_card_found());
    EXPECT_TRUE(a.shows_text("Graphics card: none found"));
    EXPECT_FALSE(a.shows_text("Graphics card: on"));
    EXPECT_FALSE(chosen("captions-graphics"));
}

TEST(CaptionsPanel, TheLanguageQuestionIsAnsweredByItsChips) {
    PanelApp a(talking(false), "captions");
    a.act([](app::Vexel& v) { captions_of(v).listening.language_question = "hi"; });
    EXPECT_TRUE(a.shows("language-ask-scrim"));
    EXPECT_TRUE(a.shows("heard-ta"));
    a.click_probe("heard-ta");
    EXPECT_FALSE(captions_of(a.v()).listening.language_question);
    EXPECT_EQ(captions_of(a.v()).settings.language, 4u);  // Tamil
    a.act([](app::Vexel& v) { captions_of(v).listening.language_question = "hi"; });
    a.click_probe("language-ask-no");
    EXPECT_FALSE(captions_of(a.v()).listening.language_question);
    EXPECT_FALSE(a.shows("language-ask-scrim"));
}

TEST(CaptionsPanel, QaStateReadsTheOptionsAndChapters) {
    PanelApp a(talking(false), "captions");
    const auto state = [&] {
        auto parsed = core::json_from_str(app::handle_qa_command(a.v(), a.kit.t.main_window(), "state"));
        EXPECT_TRUE(parsed && parsed->is_object());
        return parsed ? *parsed : core::JsonValue();
    };
    EXPECT_FALSE(state().as_object().find("captionsOptions")->as_bool());
    a.click_probe("captions-options");
    a.act([](app::Vexel& v) {
        edit_of(v).chapter_text = "0:00 Intro";
        edit_of(v).chapter_note = "A note";
        edit_of(v).chapter_error = "An error";
    });
    const core::JsonValue s = state();
    EXPECT_TRUE(s.as_object().find("captionsOptions")->as_bool());
    EXPECT_EQ(s.as_object().find("chaptersText")->as_string(), "0:00 Intro");
    EXPECT_EQ(s.as_object().find("chaptersNote")->as_string(), "A note");
    EXPECT_EQ(s.as_object().find("chaptersError")->as_string(), "An error");
}

TEST(CaptionsPanel, ChaptersSectionFromTheWindow) {
    PanelApp a(talking(false), "captions");
    a.act([](app::Vexel& v) { captions_of(v).options_open = true; });
    // Without words the button is inert and says why.
    a.act([](app::Vexel& v) { project_of(v).transcripts.clear(); });
    EXPECT_TRUE(a.shows("chapters-no-captions"));
    a.click_probe("make-chapters");
    EXPECT_TRUE(edit_of(a.v()).chapter_text.empty());

    a.act([](app::Vexel& v) { edit_of(v).chapter_text = "0:00 Intro\n0:20 Part 2"; });
    EXPECT_TRUE(a.shows("chapters-problem"));
    EXPECT_TRUE(a.shows("chapters-text"));
    a.click_probe("chapters-copy");
    EXPECT_TRUE(edit_of(a.v()).chapters_copied);
    EXPECT_EQ(gui::Keyboard::of(a.kit.t.app()).clipboard().read_text(), "0:00 Intro\n0:20 Part 2");
    const std::size_t undo = history_of(a.v()).undo.size();
    a.click_probe("chapters-markers");
    EXPECT_EQ(history_of(a.v()).undo.size(), undo + 1);
    EXPECT_EQ(project_of(a.v()).markers.size(), 2u);
    // The field shows the list, and typing in it changes the list.
    ASSERT_TRUE(captions_of(a.v()).chapters.editor);
    EXPECT_EQ(captions_of(a.v()).chapters.editor->read(a.kit.t.app()).str(), "0:00 Intro\n0:20 Part 2");
    vexeltest::update_view(a.kit.t.app(), a.view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        captions_of(v).chapters.editor->update(a.kit.t.app(), [](app::kit::TextInput& t, app::kit::TextInput::Cx& cx) {
            t.select_all(cx);
            t.replace_text_in_range(std::nullopt, "0:00 Intro\n0:20 Part 2\n0:40 End", cx);  // typed over it
        });
    });
    a.kit.t.run_until_parked();
    EXPECT_EQ(edit_of(a.v()).chapter_text, "0:00 Intro\n0:20 Part 2\n0:40 End");
    EXPECT_FALSE(edit_of(a.v()).chapters_copied);
}

// Whatever error the drawer tells, it is drawn whole inside the window, even when the person had
// scrolled the drawer to its end (with the options open, or closed) before it came; the model's own
// file fault has its Download beside it.
TEST(CaptionsPanel, EveryErrorIsInViewWhereverTheDrawerWasScrolled) {
    const captions::SpeechModel base = app::general_speech_models()[0];
    const std::string damaged = std::string(captions::model_file_failure) + std::string(captions::model_file_damaged);
    struct Case {
        const char* error;
        const char* probe;
        std::function<void(app::Vexel&)> tell;
        bool download;
    };
    const auto listening_failed = [](std::string failure, captions::SpeechModel model) {
        return [failure, model](app::Vexel& v) {
            captions_of(v).listening.phase = app::ListenPhase{};
            captions_of(v).listening.captions_wanted = true;
            app::ListenMessage m;
            m.body = app::ListenFailedMsg{failure};
            m.model = model;
            app::apply_listen_message(v, std::move(m));
        };
    };
    const Case cases[] = {
        {"the model's file", "captions-error", listening_failed(damaged, base), true},
        {"the listening", "captions-error", listening_failed("the helper crashed", base), false},
        {"no sound", "captions-error",
         [](app::Vexel& v) {
             project_of(v).assets.at("a").has_audio = false;
             app::make_captions(v);
         },
         false},
        {"the chapters", "chapters-error",
         [](app::Vexel& v) { edit_of(v).chapter_error = "Add your Claude key in Write post first."; }, false},
    };
    constexpr float height = 420;
    for (const bool options_open : {true, false}) {
        for (const bool scrolled_to_end : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.error) + (options_open ? ", options open" : ", options closed") +
                             (scrolled_to_end ? ", scrolled to the end" : ", at the top"));
                PanelApp a(talking(true), "captions", height);
                a.act([&](app::Vexel& v) { captions_of(v).options_open = options_open; });
                if (scrolled_to_end) {
                    a.kit.t.scroll({150, height / 2}, gui::ScrollDelta{{0, -20000}});
                    a.kit.t.run_until_parked();
                }
                a.act(c.tell);
                const app::ProbeRegistry r = a.probes();
                const auto told = r.find(c.probe);
                if (told == r.end()) {
                    ADD_FAILURE() << "the error is not drawn";
                    continue;
                }
                const gui::Bounds full = told->second.full;
                EXPECT_GE(full.top(), 0.0f);
                EXPECT_LE(full.top() + full.size.height, height);
                EXPECT_NEAR(told->second.visible.size.height, full.size.height, 0.5f)
                    << "cut off by the drawer's scrolling";
                const auto download = r.find("captions-model-download");
                EXPECT_EQ(download != r.end(), c.download);
                if (download != r.end()) {
                    const gui::Bounds b = download->second.visible;
                    EXPECT_GT(b.size.height, 0.0f);
                    EXPECT_LT(std::abs((b.top() + b.size.height / 2) - (full.top() + full.size.height / 2)),
                              full.size.height)
                        << "beside the error";
                }
                const std::string text = c.probe == std::string("captions-error")
                                             ? captions_of(a.v()).caption_error.value_or("")
                                             : edit_of(a.v()).chapter_error.value_or("");
                ASSERT_FALSE(text.empty());
                EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[0]))) << text;
            }
        }
    }
}

// The Download beside the model's own file fault takes the damaged file away and fetches the model
// through listening's checked download (here from a host on this machine that refuses, so the
// download fails and its own fallback is told).
TEST(CaptionsPanel, TheModelsDownloadBesideItsErrorFetchesItAgain) {
    shell_test::TempDir data;
    shell_test::EnvGuard env{{"VEXEL_MODEL_HOST", std::string("http://127.0.0.1:1/")},
                             {"VEXEL_DATA_DIR", (data.path / "Projects").string()}};
    const captions::SpeechModel tamil = *captions::indic_model_for_language("ta");
    core::Project p = talking(false);
    p.transcripts.clear();
    const std::filesystem::path talk = data.path / "talk.mp4";
    std::ofstream(talk) << "talk";
    p.assets.at("a").src = talk.string();
    PanelApp a(std::move(p), "captions", 700);
    const std::filesystem::path file = captions::models_dir_join(std::getenv("VEXEL_MODEL_DIR"), tamil);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "lmgg damaged";
    a.act([&](app::Vexel& v) {
        captions_of(v).settings = {4, app::SpeechModel::Base, true};
        captions_of(v).listening.phase = app::ListenPhase{};
        captions_of(v).listening.captions_wanted = true;
        app::ListenMessage m;
        m.body =
            app::ListenFailedMsg{std::string(captions::model_file_failure) + std::string(captions::model_file_damaged)};
        m.model = tamil;
        app::apply_listen_message(v, std::move(m));
    });
    a.click_probe("captions-model-download");
    EXPECT_FALSE(std::filesystem::exists(file));
    const std::string fell_back =
        "Couldn't get the Tamil model, so Best accuracy is chosen instead. Press Make captions again to use it.";
    // The download's own pauses between its tries take a few seconds.
    EXPECT_TRUE(testsupport::poll_until([&] { return captions_of(a.v()).caption_error == fell_back; },
                                        [&] { a.kit.t.run_ui_until_idle(); }, std::chrono::seconds(90)))
        << captions_of(a.v()).caption_error.value_or("(none)");
    a.kit.t.run_until_parked();
    EXPECT_FALSE(app::listening(a.v()));
}

TEST(TranscriptDrawerPictures, EachStateAgainstItsReference) {
    struct Case {
        const char* picture;
        bool words;
        std::function<void(app::Vexel&)> setup;
    };
    const Case cases[] = {
        {"words_none", false, [](app::Vexel& v) { project_of(v).transcripts.clear(); }},
        {"words_listening", false,
         [](app::Vexel& v) {
             project_of(v).transcripts.clear();
             captions_of(v).listening.phase = app::ListenPhase{app::ListenPhaseKind::GettingModel, 0.4};
         }},
        {"words_selected", true,
         [](app::Vexel& v) {
             edit_of(v).word_selection = app::WordSelection{2, 4, project_revision_of(v)};
         }},
        {"words_selection_out_of_date", true,
         [](app::Vexel& v) {
             edit_of(v).word_selection = app::WordSelection{2, 4, project_revision_of(v) + 1};
         }},
        {"words_filler_review", true, [](app::Vexel& v) { app::open_review(v, app::ReviewKind::Fillers); }},
        {"words_pause_review", true,
         [](app::Vexel& v) {
             edit_of(v).cut_review =
                 app::CutReview{{{"0.5 s pause", 2.5, 3.03, true}, {"1.2 s pause", 5.2, 6.4, false}},
                                project_revision_of(v),
                                app::ReviewKind::Pauses};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        PanelApp a(talking(false), "words", 700);
        a.act(c.setup);
        expect_reference_picture(a.kit.t, c.picture);
    }
}

TEST(TranscriptDrawer, PressDragShiftAndTicks) {
    PanelApp a(talking(false), "words", 700);
    EXPECT_TRUE(a.shows("transcript-drawer"));
    // Press on word 2, drag to word 4.
    a.kit.t.mouse_down(a.centre("word-2"));
    // The selection bar now stands above the words: find word 4 where it is drawn now.
    const gui::Point w4 = a.centre("word-4");
    a.kit.t.mouse_move(w4, gui::MouseButton::Left);
    a.kit.t.mouse_up(w4);
    a.kit.t.run_until_parked();
    ASSERT_TRUE(edit_of(a.v()).word_selection);
    EXPECT_EQ(edit_of(a.v()).word_selection->first, 2u);
    EXPECT_EQ(edit_of(a.v()).word_selection->last, 4u);
    EXPECT_TRUE(a.shows("cut-words"));
    // Shift-press keeps the anchor.
    a.kit.t.click(a.centre("word-6"), gui::Modifiers{.shift = true});
    a.kit.t.run_until_parked();
    EXPECT_EQ(edit_of(a.v()).word_selection->first, 2u);
    EXPECT_EQ(edit_of(a.v()).word_selection->last, 6u);

    a.click_probe("remove-fillers");
    ASSERT_TRUE(edit_of(a.v()).cut_review);
    ASSERT_FALSE(edit_of(a.v()).cut_review->entries.empty());
    const bool ticked = edit_of(a.v()).cut_review->entries[0].chosen;
    const double playhead = playhead_of(a.v());
    a.click_probe("review-tick-0");
    EXPECT_NE(edit_of(a.v()).cut_review->entries[0].chosen, ticked);
    EXPECT_DOUBLE_EQ(playhead_of(a.v()), playhead);  // the tick does not play the row
    a.click_probe("review-cancel");
    EXPECT_FALSE(edit_of(a.v()).cut_review);
}

// A long project: the talk and 3,000 silent title cuts after it. The drawer's frames read the words of the
// project's state, worked out once however often the playhead moves, and show what a walk finds, also
// after an edit.
TEST(TranscriptDrawer, ALargeProjectsFramesReadTheWordsOncePerProjectState) {
    core::Project p = talking(false);
    for (int i = 0; i < 3000; ++i) opstest::put(p, opstest::text(fmt::format("t{}", i), p.tracks[0].id, 10.0 + i, 1.0));
    const std::size_t spoken = core::timeline_words(p).size();
    ASSERT_GT(spoken, 0u);
    PanelApp a(std::move(p), "words", 700);
    const auto words_shown = [&] {
        const app::ProbeRegistry r = a.probes();
        std::size_t n = 0;
        while (r.contains(fmt::format("word-{}", n))) ++n;
        return n;
    };
    EXPECT_EQ(words_shown(), spoken);
    EXPECT_TRUE(a.shows("remove-pauses"));
    const std::size_t walked = core::timeline_words_walks;
    for (int i = 0; i < 10; ++i) a.act([i](app::Vexel& v) { playhead_of(v) = 0.3 * i; });
    EXPECT_EQ(words_shown(), spoken);
    EXPECT_EQ(core::timeline_words_walks, walked) << "a frame walked the project again";
    // An edit is a new state: its frames show the words it left.
    a.act([](app::Vexel& v) {
        core::words_to_json(project_of(v), "a", std::vector<core::TranscriptWord>{{"Hello", 0.2, 0.6}}, "en");
        ++project_revision_of(v);
    });
    EXPECT_EQ(words_shown(), 1u);
    EXPECT_EQ(core::timeline_words_walks, walked + 1);
}

}  // namespace
}  // namespace captions_panel_ui_test
