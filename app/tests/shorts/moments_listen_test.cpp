// Hearing the ticked moments again closely before their Shorts are made: which stretches are heard,
// the words placed and merged by their midpoints, the "moments-listen" thread on real generated
// files through the scripted stand-in for the captions worker (a real child process), and the
// window's side: the Shorts made on the new words, while a stop, a failure or a declined download
// leaves the open project and the made projects as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/moments_listen.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "app/shell/store.hpp"
#include "captions/worker.hpp"
#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/poll.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace moments_listen_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace opstest;
using opstest::media;

// Start and end are timeline seconds, not file seconds. The other fields are filler, since these
// tests look at moments by their range and title.
core::Moment moment(double start, double end, std::string title = "A moment") {
    return core::Moment{"words", std::move(title), start, end, 5.0, false};
}

// Drops the times so a comparison shows just which words are there and in what order.
std::vector<std::string> texts(const std::vector<core::TranscriptWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

// ----- which stretches are heard -----

TEST(MomentsListen, PiecesFollowTheTickedMomentsThroughEachAudibleClip) {
    // Each clip below is there for one rule of what gives a piece: two audible clips that do, then
    // muted, reversed, picture, soundless and asset-less ones that don't.
    core::Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video), track("over", TrackKind::Video)};
    core::Asset talk = asset("talk", AssetKind::Video, 600.0);
    talk.src = "/videos/talk.mp4";
    core::Asset pic = asset("pic", AssetKind::Image, 0.0, false);
    core::Asset quiet = asset("quiet", AssetKind::Video, 60.0, false);
    for (const core::Asset& a : {talk, pic, quiet}) p.assets.emplace(a.id, a);
    // Two clips of the talk side by side, the second from 100 s of the file at double speed.
    put(p, media("c1", "main", 0.0, 20.0, "talk"));
    // Timeline second t under this clip is file second 100 + (t - 20) × 2, so the clip plays 100
    // to 140 of the file. A piece cut here must be scaled by the speed as well as shifted.
    core::MediaClip fast = media("c2", "main", 20.0, 20.0, "talk");
    fast.source_in = 100.0;
    fast.speed = 2.0;
    put(p, fast);
    // Lies over the whole of c1 and c2 on the same asset, so if muting were ignored the first two
    // moments would give extra pieces for it.
    core::MediaClip muted = media("c3", "over", 0.0, 40.0, "talk");
    muted.audio_muted = true;
    put(p, muted);
    core::MediaClip reversed = media("c4", "over", 40.0, 10.0, "talk");
    reversed.reversed = true;
    put(p, reversed);
    put(p, media("c5", "over", 50.0, 10.0, "pic"));
    put(p, media("c6", "over", 60.0, 10.0, "quiet"));
    put(p, media("c7", "main", 40.0, 5.0, "gone"));  // its asset is not in the project

    // The ranges are deliberately out of time order: the pieces come in the order of the moments,
    // and within one moment in the order of the clips. The first range crosses the cut at 20 s and
    // so gives two pieces; the third, 41 to 65, touches only c4 to c7 and gives none.
    const std::vector<core::Moment> moments = {moment(15.0, 25.0), moment(2.0, 8.0), moment(41.0, 65.0)};
    const std::vector<app::ListenPiece> pieces = app::moment_listen_pieces(p, moments);
    const std::vector<app::ListenPiece> expected = {
        {"talk", "/videos/talk.mp4", 15.0, 20.0},    // the first moment under the first clip
        {"talk", "/videos/talk.mp4", 100.0, 110.0},  // and under the fast one: 5 s of timeline are 10 of the file
        {"talk", "/videos/talk.mp4", 2.0, 8.0},
    };  // muted, reversed, picture-only, soundless and asset-less clips give nothing
    EXPECT_EQ(pieces, expected);
}

// The answer depends on three things together: the project's mark that its words came from a quick
// listen, a chosen model other than the quick one, and at least one ticked moment whose range is
// not in the heard list.
TEST(MomentsListen, OnlyAQuickFirstListenIsHeardAgainAndOnlyMomentsNotHeardYet) {
    core::Project p = empty_project();
    app::TestView v = app::TestView(p);
    moments_of(v).moments = {moment(0, 20), moment(30, 50), moment(60, 80)};
    moments_of(v).chosen = {true, true, false};
    captions_of(v).settings.model = app::SpeechModel::Base;
    EXPECT_FALSE(app::moments_need_close_listen(v)) << "no quick listen was made";

    // The mark sits in the project's extra values and not in the view, so it belongs to the
    // project whose words are rough.
    project_of(v).extra.set("roughTranscript", core::JsonValue(true));
    EXPECT_TRUE(app::moments_need_close_listen(v));
    // Listening again with Tiny would repeat the listen already made, so the mark alone is not
    // enough.
    captions_of(v).settings.model = app::SpeechModel::Tiny;
    EXPECT_FALSE(app::moments_need_close_listen(v)) << "the quick model is the chosen one";
    captions_of(v).settings.model = app::SpeechModel::Turbo;
    EXPECT_TRUE(app::moments_need_close_listen(v));

    // Heard already: the exact pairs only; a hair's difference is heard again.
    moments_of(v).listened = {{0, 20}, {30, 50}};
    // The third moment, 60 to 80, is still unheard here but not ticked, so it doesn't count until
    // the next lines tick it.
    EXPECT_FALSE(app::moments_need_close_listen(v));
    moments_of(v).chosen = {true, true, true};
    EXPECT_TRUE(app::moments_need_close_listen(v));
    // The end differs from 80 by a millionth of a second and still doesn't match: ranges are
    // compared exactly, with no tolerance.
    moments_of(v).listened.emplace_back(60, 80.000001);
    EXPECT_TRUE(app::moments_need_close_listen(v));
    moments_of(v).chosen.assign(3, false);
    EXPECT_FALSE(app::moments_need_close_listen(v)) << "nothing ticked";
}

// ----- the words -----

TEST(MomentsListen, PieceWordsArePlacedAndMergedByTheirMidpoints) {
    // The times and the offset are multiples of a quarter second, which doubles hold exactly, so
    // the words that sit right on a boundary and the equality check below don't depend on
    // rounding.
    const std::vector<captions::SpeechWord> heard = {
        {"before", 0.0, 0.25}, {"edge", 0.25, 0.75}, {"inside", 1.0, 1.5}, {"after", 10.25, 10.75}};
    // Offset 9.5, piece 10 to 20: midpoints 9.625 (out), 10.0 (in: the start counts), 10.75 (in) and
    // 20.0 (out: the end does not).
    const std::vector<core::TranscriptWord> placed = app::place_piece_words(heard, 9.5, 10.0, 20.0);
    // Words are chosen by midpoint but kept whole: "edge" still starts at 9.75, before the piece's
    // own start at 10, and is not trimmed.
    EXPECT_EQ(placed, (std::vector<core::TranscriptWord>{{"edge", 9.75, 10.25}, {"inside", 10.5, 11.0}}));

    // No asset or clip is added: the merge works on the word lists alone, which are found by the
    // asset's id.
    core::Project p = empty_project();
    core::words_to_json(p, "talk",
                        std::vector<core::TranscriptWord>{{"early", 1.0, 1.5},
                                                          {"gone", 10.0, 10.4},    // midpoint 10.2: replaced
                                                          {"rough", 20.0, 20.5},   // replaced
                                                          {"stays", 29.8, 30.4}},  // midpoint 30.1: kept
                        "en");
    // The language, model and covered range are recorded before the merge so that the checks after
    // it can show that replacing some words leaves them alone.
    core::set_transcript(p, "talk", "en", "tiny");
    core::set_transcript_covers(p, "talk", std::pair{0.0, 120.0});
    // Words heard that start before a kept word end up in start order.
    app::merge_heard_words(p, {"talk", {{"new", 10.3, 10.6}, {"late", 29.5, 29.7}, {"close", 25.0, 25.5}}, 10.2, 30.0},
                           std::nullopt);
    // The heard words were handed over as new, late, close and come out by start: 10.3, 25.0,
    // 29.5, then the kept "stays" at 29.8. "gone" has its midpoint right on the range's start,
    // 10.2, which counts as inside, so it is replaced.
    EXPECT_EQ(texts(core::transcript_words(p, "talk")),
              (std::vector<std::string>{"early", "new", "close", "late", "stays"}));
    EXPECT_EQ(core::transcript_covers(p, "talk"), (std::pair{0.0, 120.0})) << "the part of the file heard stays";
    // The merge was given no language, and that must not clear the one stored before.
    EXPECT_EQ(core::transcript_made_with(p, "talk"), (std::pair<std::string, std::string>{"en", "tiny"}));
    // The language is also kept inside the word list's own JSON, which the merge changes, so it is
    // checked there separately.
    const core::JsonValue* language = p.transcripts.at("talk")->as_object().find("language");
    ASSERT_TRUE(language);
    EXPECT_EQ(language->as_string(), "en");

    // Nothing heard changes nothing; an asset without words starts its list with the heard ones.
    const core::Project kept = p;
    // The range covers all the words, so this shows that an empty result is not taken as an order
    // to clear the range. The differing language "de" is not written either.
    app::merge_heard_words(p, {"talk", {}, 0.0, 100.0}, "de");
    EXPECT_EQ(p, kept);
    app::merge_heard_words(p, {"other", {{"hallo", 1.0, 1.2}}, 0.0, 5.0}, "de");
    EXPECT_EQ(texts(core::transcript_words(p, "other")), (std::vector<std::string>{"hallo"}));
}

// ----- the window's side, message by message -----

// A talk of 120 s with a rough word list: "rough" every 5 s, a sentence per slot.
core::Project rough_talk() {
    // One clip lays the whole file on the timeline from 0 at normal speed, so timeline seconds and
    // file seconds are the same number in the message tests.
    core::Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video)};
    p.assets.emplace("talk", asset("talk", AssetKind::Video, 120.0));
    put(p, media("t1", "main", 0.0, 120.0, "talk"));
    std::vector<core::TranscriptWord> words;
    // 24 slots of 6 words make 144 words. A slot's last word starts 4.0 s in and ends at 4.6, so
    // no word crosses a slot's edge, and a 20 s moment that starts on a slot holds exactly 4 × 6 =
    // 24 of them.
    for (int slot = 0; slot < 24; ++slot)
        for (int w = 0; w < 6; ++w)
            words.push_back({w == 5 ? "rough." : "rough", slot * 5.0 + w * 0.8, slot * 5.0 + w * 0.8 + 0.6});
    core::words_to_json(p, "talk", words, "en");
    // Without this mark no close listen would be asked for, and making the Shorts would go
    // straight to saving.
    p.extra.set("roughTranscript", core::JsonValue(true));
    return p;
}

// A view with two ticked moments and no worker or thread: the tests hand the messages over
// themselves, in the order they choose. dir must stay declared before v, since members are built
// in that order and v is made from dir.path.
struct HeadlessView {
    shell_test::TempDir dir;
    core::ScopedIdSeed seed{11};
    app::TestView v;
    HeadlessView() : v(make(dir.path)) {
        moments_of(v).moments = {moment(10.0, 30.0, "First"), moment(60.0, 80.0, "Second")};
        moments_of(v).chosen = {true, true};
        // Taken from the project as it is now, to tell later whether the moments still fit the
        // video. A test that changes the clips after this point gets the out-of-date message in
        // place of Shorts.
        moments_of(v).fingerprint = app::moments_fingerprint(project_of(v));
    }
    // Static because it runs in the initializer list, before v exists. The store is set inside the
    // temporary folder, so the Shorts saved by a test land there and can be counted.
    static app::TestView make(const fs::path& dir) {
        app::VexelFakes fakes;
        fakes.store_dir = dir / "projects";
        return app::TestView(rough_talk(), std::move(fakes));
    }
    // A test must keep one run and pass it with each message of a listen: the words that arrive
    // stay out of the project until the done message, so a fresh run per message would lose them.
    app::MomentsListenRun run() const { return {moments_of(v).moments, "en", std::nullopt, {}}; }
    // A store folder that isn't there yet counts as no projects. The error code overload keeps
    // that check from throwing.
    std::size_t stored() const {
        std::error_code ec;
        if (!fs::exists(dir.path / "projects", ec)) return 0;
        return app::project_store_list(app::ProjectStore{dir.path / "projects"}).size();
    }
};

TEST(MomentsListenMessages, DoneStoresTheWordsMarksTheMomentsAndMakesTheShortsOnThem) {
    HeadlessView h;
    app::MomentsListenRun run = h.run();
    const core::Project open = project_of(h.v);
    // Two word messages follow but the revision may rise by just one, so the words must go into
    // the project in a single change at the end.
    const std::uint64_t revision = project_revision_of(h.v);
    moments_of(h.v).job = app::MomentsJob{app::MomentsPhase::Listening, 0, 2, 0.0, {}};
    app::apply_moments_listen_message(h.v, run, app::MomentsProgressMsg{app::MomentsPhase::Listening, 1, 2, 0.0});
    EXPECT_EQ(moments_of(h.v).job->done, 1u);
    app::apply_moments_listen_message(
        h.v, run, app::MomentsWordsMsg{"talk", {{"Clearly", 10.1, 10.6}, {"said.", 10.7, 11.2}}, 10.0, 30.0});
    // A piece without words is still reported, which lets the moment be marked as heard although
    // its rough words stay.
    app::apply_moments_listen_message(h.v, run, app::MomentsWordsMsg{"talk", {}, 60.0, 80.0});  // silence there
    EXPECT_EQ(project_of(h.v), open) << "kept aside until the listening is done";

    app::apply_moments_listen_message(h.v, run, app::MomentsDoneMsg{});
    EXPECT_FALSE(moments_of(h.v).job);
    EXPECT_FALSE(moments_of(h.v).message);
    EXPECT_EQ(project_revision_of(h.v), revision + 1);
    EXPECT_TRUE(history_of(h.v).undo.empty()) << "no undo step for the words";
    const std::vector<core::TranscriptWord> words = core::transcript_words(project_of(h.v), "talk");
    // The 24 rough words of 10 to 30 s give way to the two heard ones.
    EXPECT_EQ(std::ranges::count_if(words, [](const auto& w) { return w.start >= 10.0 && w.start < 30.0; }), 2);
    EXPECT_EQ(std::ranges::count_if(words, [](const auto& w) { return w.start >= 60.0 && w.start < 80.0; }), 24)
        << "nothing heard: the rough words stay";
    // The second moment is listed too, even though nothing was heard in it; otherwise each new
    // make would listen to it again.
    EXPECT_EQ(moments_of(h.v).listened, (std::vector<app::SecondsRange>{{10.0, 30.0}, {60.0, 80.0}}));

    // The first Short's words and captions are the ones heard closely.
    ASSERT_EQ(moments_of(h.v).saved_count, 2u);
    // Read back from the store instead of from the view, so the checks below cover what was really
    // saved.
    const auto first =
        app::project_store_load(app::ProjectStore{h.dir.path / "projects"}, moments_of(h.v).made_shorts[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "First");
    // The Short spans 10 to 30 s of the talk, so the two words merged there are all it may show; a
    // Short cut before the merge would have 24.
    const std::vector<core::TimelineWord> short_words = core::timeline_words(*first);
    ASSERT_EQ(short_words.size(), 2u);
    EXPECT_EQ(short_words[0].text, "Clearly");
    std::string captions;
    // The captions are clips of their own, built from the words, so they are checked apart from
    // the transcript: new words under old captions would pass the check above.
    for (const auto& [id, clip] : first->clips)
        if (auto text = core::display_text(clip); text && clip.kind() == core::ClipKind::Caption)
            captions += *text + " ";
    EXPECT_NE(captions.find("Clearly"), std::string::npos) << captions;
    EXPECT_EQ(captions.find("rough"), std::string::npos) << captions;

    // Making them again does not listen again: both moments are heard.
    EXPECT_FALSE(app::moments_need_close_listen(h.v));
}

TEST(MomentsListenMessages, AFailureOrAStopLeavesEverythingAsItWas) {
    // The text is the one difference between the two cases: a reason is shown to the person, while
    // an empty one means they stopped it themselves and need no message.
    for (const std::string text : {"the engine ran out of memory", ""}) {
        SCOPED_TRACE(text.empty() ? "stopped" : "failed");
        HeadlessView h;
        app::MomentsListenRun run = h.run();
        const core::Project open = project_of(h.v);
        const std::uint64_t revision = project_revision_of(h.v);
        moments_of(h.v).job = app::MomentsJob{app::MomentsPhase::Listening, 0, 2, 0.0, {}};
        // Words for the first moment have already arrived when the end comes, so the checks below
        // show that a half-finished listen is dropped whole and not merged in part.
        app::apply_moments_listen_message(h.v, run, app::MomentsWordsMsg{"talk", {{"Heard", 10.1, 10.6}}, 10.0, 30.0});
        app::apply_moments_listen_message(h.v, run, app::MomentsFailedMsg{text});
        EXPECT_FALSE(moments_of(h.v).job);
        EXPECT_EQ(project_of(h.v), open);
        EXPECT_EQ(project_revision_of(h.v), revision);
        EXPECT_TRUE(moments_of(h.v).listened.empty());
        EXPECT_EQ(moments_of(h.v).saved_count, 0u);
        EXPECT_EQ(h.stored(), 0u);
        if (text.empty()) EXPECT_FALSE(moments_of(h.v).message);
        else
            EXPECT_EQ(moments_of(h.v).message,
                      "Couldn't listen to the ticked moments again (the engine ran out of memory), so "
                      "no Shorts were made.");
    }
}

TEST(MomentsListenMessages, AVideoChangedMeanwhileKeepsTheWordsButMakesNothing) {
    HeadlessView h;
    app::MomentsListenRun run = h.run();
    moments_of(h.v).job = app::MomentsJob{app::MomentsPhase::Listening, 0, 2, 0.0, {}};
    app::apply_moments_listen_message(h.v, run, app::MomentsWordsMsg{"talk", {{"Heard", 10.1, 10.6}}, 10.0, 30.0});
    // Only the clip goes; the asset and its word list stay, so the heard words still have a place
    // to be merged into.
    project_of(h.v).clips.erase("t1");  // the person cut the video while it was heard
    app::apply_moments_listen_message(h.v, run, app::MomentsDoneMsg{});
    EXPECT_EQ(moments_of(h.v).message, std::string(app::moments_out_of_date_text));
    EXPECT_EQ(moments_of(h.v).saved_count, 0u);
    EXPECT_EQ(h.stored(), 0u);
    // 144 words, less the 24 rough ones of 10 to 30 s, plus the one heard: 121. The words belong
    // to the file and stay right however the timeline is cut.
    EXPECT_EQ(texts(core::transcript_words(project_of(h.v), "talk")).size(), 24u * 6u - 4u * 6u + 1u);
}

TEST(MomentsListenMessages, AMissingLargeModelAsksAndNotNowMakesTheShortsOnTheWordsThere) {
    HeadlessView h;
    // Points the model lookup into the temporary folder, so the result doesn't depend on which
    // models the machine running the test has.
    shell_test::EnvGuard env{{"VEXEL_MODEL_DIR", (h.dir.path / "Models").string()},
                             {"VEXEL_DATA_DIR", (h.dir.path / "Data").string()}};
    captions_of(h.v).settings.model = app::SpeechModel::Turbo;  // "Best", 574 MB, not in the models folder
    const core::Project open = project_of(h.v);
    app::make_moment_shorts(h.v);
    ASSERT_TRUE(writing_of(h.v).pending_download);
    // The question carries the action it was asked for, which is how declining below can go on to
    // make the Shorts instead of just closing.
    EXPECT_EQ(writing_of(h.v).pending_download->action, app::DownloadAction::ListenForMoments);
    EXPECT_EQ(writing_of(h.v).pending_download->size_mb, 574u);
    EXPECT_FALSE(writing_of(h.v).pending_download->folder);
    EXPECT_EQ(moments_of(h.v).saved_count, 0u);

    // Saying no refuses the download, not the Shorts: both are made from the rough words, and the
    // message tells the person so.
    app::decline_pending_download(h.v);
    EXPECT_FALSE(writing_of(h.v).pending_download);
    EXPECT_EQ(status_of(h.v).text, "No problem. Nothing was downloaded.");
    EXPECT_EQ(moments_of(h.v).saved_count, 2u);
    EXPECT_EQ(moments_of(h.v).message,
              "These Shorts use the words of the first, quick listen: without the speech model (574 MB) the moments "
              "weren't heard again closely.");
    EXPECT_EQ(project_of(h.v), open);
    EXPECT_TRUE(moments_of(h.v).listened.empty()) << "the next make asks again";
}

// ----- the thread and the whole road, through the stand-in worker -----

std::string progress_line(const std::string& words) {
    // Builds one reply of the worker as a single line, because the script is written as one reply
    // per line. The argument is the inside of a JSON array, with each word as ["text",start,end]
    // in seconds of the piece's own clock.
    return R"({"progress":{"done":1,"total":1,"secondsDone":1,"secondsTotal":1,"part":null,"language":"en","words":[)" +
           words + "]}}";
}

// Runs the real job against the scripted worker. The script and the log are files because the
// worker is another process and gets their paths through the environment.
struct MomentsListenJob : ::testing::Test {
    shell_test::TempDir dir;
    std::optional<shell_test::EnvGuard> env;
    fs::path script, log;

    void SetUp() override {
        captions::set_worker_command({FAKE_CAPTIONS_WORKER, {"--captions-worker"}});
        fs::create_directories(dir.path / "Models");
        std::ofstream(dir.path / "Models" / "ggml-base.bin")
            << "lmgg";  // a stand-in: only its presence and mark count here
        script = dir.path / "script.txt";
        log = dir.path / "samples.txt";
        // Must be set before a test starts a job, since the child process takes its environment at
        // launch.
        env.emplace(std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
            {"VEXEL_MODEL_DIR", (dir.path / "Models").string()},
            {"VEXEL_DATA_DIR", (dir.path / "Data").string()},
            {"VEXEL_CAPTIONS_WORKER", "always"},
            {"FAKE_CAPTIONS_SCRIPT", script.string()},
            {"FAKE_CAPTIONS_LOG", log.string()}});
    }
    // Writes the replies for a whole test at once: the lines up to a "---" answer one piece, and
    // the lines after it answer the next. Truncating drops an earlier script.
    void write_script(const std::vector<std::string>& lines) {
        std::ofstream out(script, std::ios::trunc);
        for (const std::string& l : lines) out << l << "\n";
    }
    // One number per piece the worker was asked to hear, in order. A log that was never written
    // gives an empty list.
    std::vector<std::size_t> samples_asked() {
        std::vector<std::size_t> out;
        std::ifstream in(log);
        for (std::size_t n = 0; in >> n;) out.push_back(n);
        return out;
    }
    // Returns everything the job sent, in order. The channel has to be unbounded, as nobody reads
    // until the job has ended, and the stop flag is fixed before the start, so a stopped run is
    // stopped from its first check.
    static std::vector<app::MomentsJobMessage> run_job(std::vector<app::ListenPiece> pieces, bool stopped = false) {
        auto [tx, rx] = base::Channel<app::MomentsJobMessage>::unbounded();
        // On a thread of its own, as the editor runs it: the job lowers the thread it runs on for good.
        std::thread([&] {
            app::moments_listen_job(std::move(pieces), app::general_speech_models()[0], "en", std::move(tx),
                                    std::make_shared<std::atomic<bool>>(stopped));
        }).join();
        // The thread has been joined, so all messages are already queued and an empty channel
        // means there are no more.
        std::vector<app::MomentsJobMessage> got;
        while (auto m = rx.try_recv()) got.push_back(std::move(*m));
        return got;
    }
};

TEST_F(MomentsListenJob, EachPieceIsHeardWithHalfASecondEitherSideAndItsWordsPlaced) {
    const fs::path a = testsupport::video_file({.seconds = 6.0, .audio = true});
    const fs::path b = testsupport::video_file({.seconds = 3.0, .audio = true});
    // Piece times are in the piece's clock, which starts half a second before the piece.
    write_script({progress_line(R"(["cut",0.0,0.25],["kept",0.75,1.0])"), R"({"done":true})", "---",
                  progress_line(R"(["second",0.75,1.0])"), R"({"done":true})", "---",
                  progress_line(R"(["other",0.25,0.5])"), R"({"done":true})"});
    // The first piece is heard from 0.5 s, so "kept" at 0.75 lands on 1.25, while "cut" has its
    // midpoint at 0.625, before the piece, and is dropped. For the third, half a second before 0.2
    // would be below zero, so its clock starts at 0 and "other" keeps its times.
    const std::vector<app::MomentsJobMessage> got =
        run_job({{"a", a, 1.0, 2.0}, {"a", a, 3.0, 4.5}, {"b", b, 0.2, 1.0}});
    // Progress comes before each piece and counts the pieces finished so far. After the last piece
    // there is no "3 of 3": the done message takes its place.
    const std::vector<app::MomentsJobMessage> expected = {
        app::MomentsProgressMsg{app::MomentsPhase::Listening, 0, 3, 0.0},
        app::MomentsWordsMsg{"a", {{"kept", 1.25, 1.5}}, 1.0, 2.0},
        app::MomentsProgressMsg{app::MomentsPhase::Listening, 1, 3, 0.0},
        app::MomentsWordsMsg{"a", {{"second", 3.25, 3.5}}, 3.0, 4.5},
        app::MomentsProgressMsg{app::MomentsPhase::Listening, 2, 3, 0.0},
        app::MomentsWordsMsg{"b", {{"other", 0.25, 0.5}}, 0.2, 1.0},  // at the file's start: no padding before
        app::MomentsDoneMsg{},
    };
    EXPECT_EQ(got, expected);
    // 16,000 samples a second: 1 + 2 × 0.5 s, 1.5 + 2 × 0.5 s, and 0.2 + 0.8 + 0.5 s from the start.
    EXPECT_EQ(samples_asked(), (std::vector<std::size_t>{32000, 40000, 24000}));
}

TEST_F(MomentsListenJob, AFailingWorkerAStopAndAnUnreadableFileEndTheJob) {
    const fs::path a = testsupport::video_file({.seconds = 3.0, .audio = true});
    write_script({progress_line(R"(["one",0.6,0.9])"), R"({"done":true})", "---",
                  R"({"error":"the engine ran out of memory"})"});
    std::vector<app::MomentsJobMessage> got = run_job({{"a", a, 0.5, 1.0}, {"a", a, 1.5, 2.0}});
    // Progress, the first piece's words, progress, then the failure. The words go out as soon as a
    // piece is finished, so the receiver must be ready to drop them when a later piece fails.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<app::MomentsWordsMsg>(got[1]));
    EXPECT_EQ(got.back(), app::MomentsJobMessage(app::MomentsFailedMsg{"the engine ran out of memory"}));

    // With the stop already asked for, not even a first progress message is sent, just the failure
    // with no text.
    got = run_job({{"a", a, 0.5, 1.0}}, true);
    EXPECT_EQ(got, (std::vector<app::MomentsJobMessage>{app::MomentsFailedMsg{}}));

    got = run_job({{"a", dir.path / "not a video.mp4", 0.5, 1.0}});
    // The first progress message is sent before the file is opened, so an unreadable file gives
    // two messages.
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<app::MomentsFailedMsg>(got.back()));
    // Only the start is compared, because the rest of the text comes from whatever failed to read
    // the file.
    EXPECT_TRUE(std::get<app::MomentsFailedMsg>(got.back()).text.starts_with("couldn't read the sound: "));
}

// The whole road in a view with a window: Make hears the ticked moments, then saves their Shorts.
struct MomentsListenRoad : MomentsListenJob {
    // Declared before view so that it is destroyed after it: the view's handle must be let go
    // while the app is still there.
    gui::TestApp t;
    gui::Entity<app::Vexel> view;

    // Opens a view on a real file with sound, as the job decodes it. The rough words have
    // midpoints 1.35, 3.35 and 5.25, so each of the two moments replaces exactly one word and
    // "more" lies outside both.
    void open(double seconds) {
        core::Project p = empty_project();
        p.tracks = {track("main", TrackKind::Video)};
        core::Asset talk = asset("talk", AssetKind::Video, seconds);
        talk.src = testsupport::video_file({.seconds = seconds, .audio = true}).string();
        p.assets.emplace("talk", talk);
        put(p, media("t1", "main", 0.0, seconds, "talk"));
        core::words_to_json(
            p, "talk", std::vector<core::TranscriptWord>{{"rough", 1.2, 1.5}, {"words.", 3.2, 3.5}, {"more", 5.0, 5.5}},
            "en");
        p.extra.set("roughTranscript", core::JsonValue(true));
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        view = app::new_test_vexel(t.app(), std::move(p), std::move(fakes));
        act([](app::Vexel& v) {
            moments_of(v).moments = {moment(1.0, 2.0, "One"), moment(3.0, 4.0, "Two")};
            moments_of(v).chosen = {true, true};
            moments_of(v).fingerprint = app::moments_fingerprint(project_of(v));
        });
    }
    // Changes the view, then lets the queued work settle, so a test can check the result on its
    // next line.
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(t.app(), view, [&](app::Vexel& v) { f(v); });
        t.run_until_parked();
    }
    // Read anew at each call, so a check after act or wait_for sees the current state.
    const app::Vexel& v() { return vexeltest::read_view(t.app(), view); }
    // Keeps the UI running while it polls, since the job's messages arrive from another thread and
    // are handled there; plain waiting would never see the job end. Gives false when the condition
    // isn't met in time.
    bool wait_for(const std::function<bool()>& done) {
        if (!testsupport::poll_until(done, [&] { t.run_ui_until_idle(); })) return false;
        t.run_until_parked();
        return true;
    }
    // Until the view's job threads have ended and what they sent has been handled.
    bool wait_threads_ended() {
        return wait_for([&] { return job_threads_of(v())->running() == 0; });
    }
};

TEST_F(MomentsListenRoad, MakeListensToTheTickedMomentsThenSavesTheirShorts) {
    // Both pieces start half a second before their moment, so 0.6 on their clocks is 1.1 s and 3.1
    // s of the file, inside the ranges 1 to 2 and 3 to 4.
    write_script({progress_line(R"(["Heard",0.6,0.9])"), R"({"done":true})", "---",
                  progress_line(R"(["closely.",0.6,0.9])"), R"({"done":true})"});
    open(6.0);
    act([](app::Vexel& v) { app::make_moment_shorts(v); });
    ASSERT_TRUE(moments_of(v()).job);
    EXPECT_EQ(moments_of(v()).job->phase, app::MomentsPhase::Listening);
    EXPECT_EQ(moments_of(v()).job->total, 2u);
    ASSERT_TRUE(wait_for([&] { return !moments_of(v()).job; }));
    EXPECT_FALSE(moments_of(v()).message);
    EXPECT_EQ(texts(core::transcript_words(project_of(v()), "talk")),
              (std::vector<std::string>{"Heard", "closely.", "more"}));
    // Each piece is 1 s with half a second either side: 2 s at 16,000 samples a second.
    EXPECT_EQ(samples_asked(), (std::vector<std::size_t>{32000, 32000}));
    ASSERT_EQ(moments_of(v()).saved_count, 2u);
    const auto second =
        app::project_store_load(app::ProjectStore{dir.path / "Projects"}, moments_of(v()).made_shorts[1]);
    ASSERT_TRUE(second);
    // The saved Short carries the file's full word list, while its timeline, checked next, shows
    // only the word between 3 and 4 s.
    EXPECT_EQ(texts(core::transcript_words(*second, "talk")), (std::vector<std::string>{"Heard", "closely.", "more"}));
    ASSERT_EQ(core::timeline_words(*second).size(), 1u);
    EXPECT_EQ(core::timeline_words(*second)[0].text, "closely.");

    // The same ticks again: made at once, without a listen.
    act([](app::Vexel& v) { app::make_moment_shorts(v); });
    EXPECT_FALSE(moments_of(v()).job);
    EXPECT_EQ(moments_of(v()).saved_count, 2u);
    // Still two entries after the second make, so the worker was not asked again.
    EXPECT_EQ(samples_asked().size(), 2u);
}

TEST_F(MomentsListenRoad, StopWhileListeningKeepsTheOpenProjectAndMakesNothing) {
    // The sleep holds back the answer for the second piece, so the stop arrives with one piece
    // finished and the other still being heard.
    write_script({progress_line(R"(["Heard",0.6,0.9])"), R"({"done":true})", "---", "sleep 1500", R"({"done":true})"});
    open(6.0);
    const core::Project before = project_of(v());
    act([](app::Vexel& v) { app::make_moment_shorts(v); });
    // Waiting for the first piece to be done makes sure there are heard words that the stop has to
    // throw away.
    ASSERT_TRUE(wait_for([&] { return moments_of(v()).job && moments_of(v()).job->done == 1; }));
    act([](app::Vexel& v) { app::stop_moments(v); });
    // The view drops its job at once, without waiting for the thread to end.
    EXPECT_FALSE(moments_of(v()).job);
    // The thread may still send messages after the stop. Checking before it has ended could pass
    // simply because a late change had not come in yet.
    ASSERT_TRUE(wait_threads_ended());
    EXPECT_EQ(project_of(v()), before);
    EXPECT_EQ(moments_of(v()).saved_count, 0u);
    EXPECT_TRUE(moments_of(v()).listened.empty());
    EXPECT_FALSE(moments_of(v()).message);
    std::error_code ec;
    // The store folder may not exist or may exist empty; either way no Short was saved.
    EXPECT_FALSE(fs::exists(dir.path / "Projects", ec) && !fs::is_empty(dir.path / "Projects", ec));
}

}  // namespace
}  // namespace moments_listen_test
