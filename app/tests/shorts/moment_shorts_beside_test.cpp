// On a large project the Shorts of the ticked moments are built beside the window: the press leaves the
// open project and the store as they were, and once the work lands the store holds the same Shorts as
// building them in the call makes. The search for the best moments reads the project beside the window
// too, from each of its entry points, and finds what the call finds; a key pressed meanwhile acts after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/store.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/timeline_support.hpp"
#include "app/vexel/assistant/app_steps.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/chat_jobs.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/writer/download_question.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "core/ids.hpp"
#include "core/ops/transcript.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace moment_shorts_beside_test {
namespace {

// The large magnetic project with the video's speech heard, four words in every 2 s, and a moment over
// c10 to c19 ticked.
core::Project talking() {
    core::Project p = tltest::long_magnetic();
    std::vector<core::TranscriptWord> heard;
    for (int i = 0; i < 4; ++i) heard.push_back({"word" + std::to_string(i), 0.1 + i * 0.5, 0.4 + i * 0.5});
    core::words_to_json(p, "v", heard, "en");
    return p;
}

const core::Project& talking_project() {
    static const core::Project p = talking();
    return p;
}

void tick_moment(app::Vexel& v) {
    core::Moment moment;
    moment.title = "The middle";
    moment.text = "word0 word1";
    moment.start = 20.0;
    moment.end = 40.0;
    moments_of(v).moments = {moment};
    moments_of(v).chosen = {true};
}

app::VexelFakes in_store(const std::filesystem::path& dir) {
    app::VexelFakes fakes;
    fakes.store_dir = dir / "projects";
    return fakes;
}

// The saved Short, with what is new in every save (its id and times) left out.
core::Project saved_short(const std::filesystem::path& dir) {
    const app::ProjectStore store{dir / "projects"};
    const std::vector<core::ProjectSummary> listed = app::project_store_list(store);
    EXPECT_EQ(listed.size(), 1u);
    if (listed.empty()) return {};
    auto loaded = app::project_store_load(store, listed.front().id);
    EXPECT_TRUE(loaded);
    if (!loaded) return {};
    core::Project p = std::move(*loaded);
    p.id.clear();
    p.created_at.clear();
    p.updated_at.clear();
    return p;
}

TEST(MomentShortsBeside, TheTickedMomentsShortIsBuiltBesideTheWindowAndSavedAsInTheCall) {
    const core::Project project = talking();
    shell_test::TempDir here_dir;
    {
        // The same press, with what it sent away made on the window's thread at once.
        core::ScopedIdSeed seed{3};
        gui::TestApp t;
        gui::Entity<app::Vexel> here = app::new_test_vexel(t.app(), project, in_store(here_dir.path));
        vexeltest::update_view(t.app(), here, [](app::Vexel& v, gui::Context<app::Vexel>&) {
            tick_moment(v);
            app::make_moment_shorts(v);
            app::finish_edit_beside(v);
        });
        t.run_until_parked();
        ASSERT_EQ(moments_of(vexeltest::read_view(t.app(), here)).saved_count, 1u);
    }
    const core::Project made = saved_short(here_dir.path);
    ASSERT_FALSE(made.clips.empty());

    shell_test::TempDir window_dir;
    core::ScopedIdSeed seed{3};
    gui::TestApp t;
    gui::Entity<app::Vexel> view = app::new_test_vexel(t.app(), project, in_store(window_dir.path));
    vexeltest::update_view(t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        tick_moment(v);
        app::make_moment_shorts(v);
    });
    EXPECT_TRUE(project_of(vexeltest::read_view(t.app(), view)) == project);
    EXPECT_EQ(moments_of(vexeltest::read_view(t.app(), view)).saved_count, 0u)
        << "built and saved in the call, on the window's thread";
    EXPECT_TRUE(app::project_store_list(app::ProjectStore{window_dir.path / "projects"}).empty());
    t.run_until_parked();
    EXPECT_EQ(moments_of(vexeltest::read_view(t.app(), view)).saved_count, 1u);
    EXPECT_TRUE(project_of(vexeltest::read_view(t.app(), view)) == project);
    EXPECT_TRUE(history_of(vexeltest::read_view(t.app(), view)).undo.empty());
    EXPECT_TRUE(saved_short(window_dir.path) == made);
}

// What the search leaves: the moments window's state, the listening it asked for and the project.
struct Search {
    std::vector<core::Moment> moments;
    std::vector<bool> chosen;
    std::optional<std::string> message;
    std::optional<app::MomentsFingerprint> fingerprint;
    bool window_open = false;
    bool find_after_listening = false;
    bool question = false;
    std::size_t entries = 0;
    friend bool operator==(const Search&, const Search&) = default;
};

Search search_of(const app::Vexel& v) {
    const app::MomentsState& m = moments_of(v);
    return {m.moments,
            m.chosen,
            m.message,
            m.fingerprint,
            m.window_open,
            m.find_after_listening,
            app::download_question_open(v),
            history_of(v).undo.size()};
}

// The large project with sixty seconds of talk over its first thirty cuts, cut from their own recording:
// a sentence every four words, so the words make moments.
core::Project talk_of_a_minute() {
    core::Project p = tltest::long_magnetic();
    p.assets.emplace("talk", tltest::asset("talk", core::AssetKind::Video, 60.0));
    for (int i = 0; i < 30; ++i)
        for (const char* kind : {"c", "s"}) {
            auto& m = *p.clips.at(kind + std::to_string(i)).get_if<core::MediaClip>();
            m.asset_id = "talk";
            m.source_in = i * 2.0;
        }
    std::vector<core::TranscriptWord> heard;
    for (int i = 0; i < 120; ++i)
        heard.push_back({"word" + std::to_string(i % 13) + (i % 4 == 3 ? "." : ""), i * 0.5, i * 0.5 + 0.4});
    core::words_to_json(p, "talk", heard, "en");
    return p;
}

TEST(MomentsBeside, TheMomentsFoundBesideTheWindowAreThoseFoundInTheCallAndAKeyMeanwhileFollows) {
    shell_test::TempDir dir;
    // The recording on the disk with no words heard: the search listens first.
    core::Project unheard = tltest::long_magnetic();
    unheard.assets.at("v").src = (dir.path / "v.mp4").string();
    std::ofstream(unheard.assets.at("v").src).put('\0');
    struct Project {
        std::string name;
        core::Project project;
        bool finds = false;  // moments are listed
    };
    const std::vector<Project> projects{{"words of a minute", talk_of_a_minute(), true},
                                        {"words too short", talking()},
                                        {"no words and nothing to hear", tltest::long_magnetic()},
                                        {"a recording not heard yet", unheard}};
    struct Entry {
        std::string name;
        std::function<void(app::Vexel&)> press;
        bool word_list = false;  // the moments stand on the word-list score, as a Quick look picks them
    };
    const std::vector<Entry> entries{
        {"Find", [](app::Vexel& v) { app::find_moments(v); }},
        {"the window opened", [](app::Vexel& v) { app::open_moments_window(v); }},
        {"the listening it waited for ended",
         [](app::Vexel& v) {
             moments_of(v).find_after_listening = true;
             app::moments_listening_ended(v);
         }},
        {"the import it waited for ended",
         [](app::Vexel& v) {
             moments_of(v).find_after_import = true;
             app::moments_import_ended(v);
         }},
        // "Not now" to the writer's download: the moments stand on the word-list score.
        {"Not now to the writer's download",
         [](app::Vexel& v) {
             app::find_moments_download_follow_up().refused(
                 v, app::PendingDownload{"writer", 2000, std::nullopt, app::DownloadAction::FindMoments, std::nullopt});
         },
         true},
        // As the assistant's step asks, inside the group that makes its request one change.
        {"the assistant's step",
         [](app::Vexel& v) {
             app::run_app_step_then(v, core::ChatStep{core::ChatAction::BestMoments, std::nullopt, ""}, {});
         }},
    };
    const auto delete_key = [](app::Vexel& v) { app::edit_after_drag(v, app::delete_key_pressed); };
    for (const Project& on : projects) {
        ASSERT_GE(on.project.clips.size(), app::edit_beside_from);
        for (const bool quick : {false, true}) {
            for (const Entry& entry : entries) {
                SCOPED_TRACE(on.name + ", " + entry.name + (quick ? ", quick look" : ""));
                const auto ready = [&](app::Vexel& v) {
                    moments_of(v).quick_look = quick;
                    app::select_only(v, "c40");
                };
                // The press with what it sent away made on the window's thread at once, then the Delete key.
                gui::TestApp here_app;
                gui::Entity<app::Vexel> here = app::new_test_vexel(here_app.app(), on.project, {});
                vexeltest::update_view(here_app.app(), here, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                    ready(v);
                    entry.press(v);
                    app::finish_edit_beside(v);
                    app::run_edits_after_drag(v);
                    delete_key(v);
                });
                here_app.run_until_parked();
                const Search found = search_of(vexeltest::read_view(here_app.app(), here));
                ASSERT_EQ(found.fingerprint, app::moments_fingerprint(on.project));
                // Without Quick look the writer's download may be asked about first, where it is found.
                if (quick || entry.word_list || !found.question) {
                    EXPECT_EQ(!found.moments.empty(), on.finds) << found.message.value_or("");
                }

                gui::TestApp t;
                gui::Entity<app::Vexel> view = app::new_test_vexel(t.app(), on.project, {});
                vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                    ready(v);
                    entry.press(v);
                    EXPECT_FALSE(moments_of(v).fingerprint)
                        << "the project was read in the call, on the window's thread";
                    EXPECT_TRUE(moments_of(v).window_open) << "the window opens at the press";
                    delete_key(v);
                    EXPECT_TRUE(project_of(v) == on.project) << "the key acted before the search read the project";
                });
                t.run_until_parked();
                EXPECT_TRUE(search_of(vexeltest::read_view(t.app(), view)) == found);
                EXPECT_TRUE(project_of(vexeltest::read_view(t.app(), view)) ==
                            project_of(vexeltest::read_view(here_app.app(), here)));
                EXPECT_EQ(history_of(vexeltest::read_view(t.app(), view)).undo.size(),
                          history_of(vexeltest::read_view(here_app.app(), here)).undo.size());
            }
        }
    }
}

// What Make my Short's steps and the close listening before the Shorts leave: where the maker is, what it
// asked, the moments job and message, the status line, the project and its undo list.
struct Going {
    app::ShortStep step = app::ShortStep::None;
    bool question = false;
    bool job = false;
    std::optional<std::string> message;
    std::string status;
    std::size_t entries = 0;
    friend bool operator==(const Going&, const Going&) = default;
};

Going going_of(const app::Vexel& v) {
    return {
        moments_of(v).short_step, app::download_question_open(v), moments_of(v).job.has_value(), moments_of(v).message,
        status_of(v).text,        history_of(v).undo.size()};
}

// Make my Short's steps after the import and the Make of moments found on a quick listen look through every
// clip (the frame filled, the sources still to hear, the stretches under the moments): each is read beside
// the window on a large project and goes on as in the call, and a key pressed meanwhile acts after it.
TEST(MomentsBeside, MakeMyShortsStepsAndTheCloseListeningGoOnBesideTheWindowAsInTheCall) {
    shell_test::TempDir dir;
    core::Project unheard = tltest::long_magnetic();
    unheard.assets.at("v").src = (dir.path / "v.mp4").string();
    std::ofstream(unheard.assets.at("v").src).put('\0');
    core::Project rough = talking();
    rough.extra.set("roughTranscript", core::JsonValue(true));
    struct Row {
        std::string name;
        const core::Project* on;
        std::function<void(app::Vexel&)> ready;  // where the maker or the window is before the press
        std::function<void(app::Vexel&)> press;
    };
    const auto at = [](app::ShortStep step) { return [step](app::Vexel& v) { moments_of(v).short_step = step; }; };
    const std::vector<Row> rows{
        {"the import ended", &unheard, at(app::ShortStep::Importing), app::short_import_ended},
        {"the face following ended", &unheard, at(app::ShortStep::Reframing),
         [](app::Vexel& v) { app::short_reframe_ended(v, false); }},
        {"the listening ended", &talking_project(), at(app::ShortStep::Listening), app::short_listening_ended},
        {"Make, the moments heard quickly", &rough,
         [](app::Vexel& v) {
             captions_of(v).settings.model = app::SpeechModel::Base;
             tick_moment(v);
         },
         app::make_moment_shorts},
    };
    const auto delete_key = [](app::Vexel& v) { app::edit_after_drag(v, app::delete_key_pressed); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The ids the steps draw, the same in either view.
        std::optional<core::ScopedIdSeed> seed;
        seed.emplace(9);
        gui::TestApp here_app;
        gui::Entity<app::Vexel> here = app::new_test_vexel(here_app.app(), *row.on, {});
        vexeltest::update_view(here_app.app(), here, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            app::select_only(v, "c40");
            row.ready(v);
            row.press(v);
            while (edit_of(v).edit_beside) {
                app::finish_edit_beside(v);
                app::run_edits_after_drag(v);
            }
            delete_key(v);
        });
        here_app.run_until_parked();

        seed.reset();
        seed.emplace(9);
        gui::TestApp t;
        gui::Entity<app::Vexel> view = app::new_test_vexel(t.app(), *row.on, {});
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            app::select_only(v, "c40");
            row.ready(v);
            const Going before = going_of(v);
            row.press(v);
            EXPECT_TRUE(going_of(v) == before) << "the project was looked through in the call, on the window's thread";
            delete_key(v);
            EXPECT_TRUE(project_of(v) == *row.on) << "the key acted before the step it followed";
        });
        t.run_until_parked();
        EXPECT_TRUE(going_of(vexeltest::read_view(t.app(), view)) ==
                    going_of(vexeltest::read_view(here_app.app(), here)));
        EXPECT_TRUE(project_of(vexeltest::read_view(t.app(), view)) ==
                    project_of(vexeltest::read_view(here_app.app(), here)));
    }
}

// The assistant's "find the best moments" on a large project: the chat watches the search while its reading
// is out beside the window and says what it found once it has, as it does when the search is made in the
// call; a Stop meanwhile ends it with nothing found.
TEST(MomentsBeside, TheAssistantWatchesTheSearchOutBesideTheWindowAndAStopMeanwhileEndsIt) {
    const core::Project project = talk_of_a_minute();
    const auto ask = [](app::Vexel& v) {
        moments_of(v).quick_look = true;
        app::run_assistant_app_step(v, {core::ChatStep{core::ChatAction::BestMoments, std::nullopt, ""}});
    };
    const auto said = [](app::Vexel& v) {
        app::report_ended_chat_jobs(v);
        const auto& chat = assistant_of(v).chat.entries;
        return chat.empty() ? std::string() : chat.back().text;
    };
    std::string in_the_call;
    {
        gui::TestApp t;
        gui::Entity<app::Vexel> here = app::new_test_vexel(t.app(), project, {});
        vexeltest::update_view(t.app(), here, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            ask(v);
            while (edit_of(v).edit_beside) {
                app::finish_edit_beside(v);
                app::run_edits_after_drag(v);
            }
        });
        t.run_until_parked();
        vexeltest::update_view(t.app(), here, [&](app::Vexel& v, gui::Context<app::Vexel>&) { in_the_call = said(v); });
    }
    EXPECT_TRUE(in_the_call.starts_with("Found ")) << in_the_call;
    {
        gui::TestApp t;
        gui::Entity<app::Vexel> view = app::new_test_vexel(t.app(), project, {});
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { ask(v); });
        t.run_until_parked();
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            EXPECT_EQ(said(v), in_the_call) << "the search out beside the window was not watched";
        });
    }
    gui::TestApp t;
    gui::Entity<app::Vexel> view = app::new_test_vexel(t.app(), project, {});
    vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        moments_of(v).quick_look = true;
        app::find_moments(v);
        app::stop_moments(v);
    });
    t.run_until_parked();
    EXPECT_TRUE(moments_of(vexeltest::read_view(t.app(), view)).moments.empty()) << "found after the Stop";
    EXPECT_FALSE(moments_of(vexeltest::read_view(t.app(), view)).fingerprint);
}

}  // namespace
}  // namespace moment_shorts_beside_test
