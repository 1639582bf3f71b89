// The writer program in one-shot mode over real pipes: small shell programs stand in for the writer,
// so the chunks, the markers split between them, a flood on standard error, an early exit and Stop
// are real. Then the posts job's three runs with reseeding, and the model download against a file
// server on 127.0.0.1 (a good file, a changed byte, Stop, resuming a part file, no server).
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/vexel/posts/post_requests.hpp"
#include "app/vexel/posts/posts.hpp"
#include "base/channel.hpp"
#include "captions/model.hpp"
#include "tests/support/poll.hpp"

namespace writer_batch_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Writes a shell script and makes it executable. The unnamed stream is closed at the end of its
// statement, before the script is run; a program file still open for writing can fail to start
// with "text file busy". A second call with the same name overwrites the first, which the case
// loops rely on.
fs::path script(const fs::path& folder, const std::string& name, const std::string& body) {
    const fs::path p = folder / name;
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
    return p;
}

// Builds n requests keyed 0 to n-1. The keys come back through the callbacks, so an expected
// "1:..." below means the answer to the second request.
std::vector<app::KeyedRequest> requests(std::size_t n) {
    std::vector<app::KeyedRequest> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back({i, app::build_post_request(i, 0, "words", 5)});
    return out;
}

// Records what a run reports. The callbacks hold a pointer to this object, so it must stay in
// place and outlive the run. Nothing here is locked: the tests read the vectors only after the run
// has returned.
struct Seen {
    std::vector<std::uint64_t> announced;
    std::vector<std::pair<std::string, bool>> pieces;
    app::BatchCallbacks callbacks() {
        app::BatchCallbacks cb;
        cb.announce = [this](std::uint64_t key) { announced.push_back(key); };
        // The text arrives as a view that owns nothing, so it is copied into a string here, with
        // its key in front: key 0 and "abc" become "0:abc".
        cb.deliver = [this](std::uint64_t key, std::string_view text, bool final) {
            pieces.emplace_back(std::to_string(key) + ":" + std::string(text), final);
        };
        return cb;
    }
    // Keeps the closing piece of each answer in order of arrival. Partial pieces are left out,
    // because how many there are depends on how the pipe happens to split the output.
    std::vector<std::string> finals() const {
        std::vector<std::string> out;
        for (const auto& [text, final] : pieces)
            if (final) out.push_back(text);
        return out;
    }
};

TEST(WriterBatch, AnswersAreCutAtTheirMarkersWhateverTheChunks) {
    shell_test::TempDir dir;
    struct Case {
        const char* name;
        const char* body;
        std::size_t requests;
        std::vector<std::string> finals;
    };
    // The first case cuts right at the marker, so the newline after the first <<<END>>> opens the
    // second answer: "1:\ntwo\n". The second case sleeps 0.3 s so that "<<<EN" and "D>>>" arrive
    // in separate reads. The third writes 3,000,000 bytes to standard error, far more than a pipe
    // holds; unless the parent empties that pipe too, the script blocks there and never prints
    // "ok".
    const Case cases[] = {
        {"two answers in one chunk",
         "cat >/dev/null; printf 'one\\n<<<END>>>\\ntwo\\n<<<END>>>\\n'",
         2,
         {"0:one\n", "1:\ntwo\n"}},
        {"a marker split across chunks",
         "cat >/dev/null; printf 'abc\\n<<<EN'; sleep 0.3; printf 'D>>>\\n'",
         1,
         {"0:abc\n"}},
        {"megabytes on standard error first",
         "cat >/dev/null; head -c 3000000 /dev/zero | tr '\\000' x >&2; printf 'ok\\n<<<END>>>\\n'",
         1,
         {"0:ok\n"}},
    };
    for (const Case& c : cases) {
        Seen seen;
        const fs::path w = script(dir.path, "w.sh", c.body);
        const auto ran =
            app::run_writer_batch(w, dir.path / "model.gguf", requests(c.requests), app::ChildSlot(), seen.callbacks());
        EXPECT_TRUE(ran) << c.name << ": " << (ran ? "" : ran.error());
        EXPECT_EQ(seen.finals(), c.finals) << c.name;
        EXPECT_EQ(seen.announced.size(), c.requests) << c.name;
        // Looks at partial pieces as well as final ones: a chunk ending in "<<<EN" must have that
        // tail held back until it is known whether a marker follows.
        for (const auto& [text, final] : seen.pieces) EXPECT_EQ(text.find("<<<"), std::string::npos) << c.name;
    }
}

// The pause falls inside a bold word. The first chunk "**Hel" has an opening mark with no partner
// yet and must still show as "Hel"; the finished "**Hello** world" must show as "Hello world".
TEST(WriterBatch, PartialPostsArriveCleanedWhileTheWriterWrites) {
    shell_test::TempDir dir;
    const fs::path w =
        script(dir.path, "w.sh", "cat >/dev/null; printf '**Hel'; sleep 0.3; printf 'lo** world\\n<<<END>>>\\n'");
    auto [tx, rx] = base::Channel<app::PostMessage>::unbounded();
    app::PostReplies replies;
    const auto ran = app::run_writer_for_posts(w, dir.path / "m", requests(1), app::ChildSlot(), replies, tx);
    ASSERT_TRUE(ran) << ran.error();
    std::vector<std::string> written;
    // The run is over, so its messages are already queued. The sender is still in scope, so the
    // loop ends on an empty queue, not on a closed channel.
    while (auto m = rx.try_recv())
        if (m->kind == app::PostMessage::Kind::Written) written.push_back(m->text);
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.front(), "Hel");
    EXPECT_EQ(written.back(), "Hello world");
    // The reply kept under request key 0 is the cleaned text, not the raw answer with its
    // asterisks.
    EXPECT_EQ(replies.texts.at(0), "Hello world");
}

TEST(WriterBatch, FailuresBecomeOneSentence) {
    shell_test::TempDir dir;
    struct Case {
        const char* name;
        const char* body;
        std::string error;
    };
    // How the sentence is chosen: standard error lines starting with llama_ or ggml_ and blank
    // lines are passed over, and a line that remains becomes the error. With none left, the
    // general stopped text is used. An <<<ERROR>>> answer is a failure although that script exits
    // with 0, and its message follows a fixed opening. Bytes that are not valid UTF-8 with no end
    // marker, then exit code 3, also give the general text.
    const Case cases[] = {
        {"only model-loading noise", "echo 'llama_model_load: x' >&2; echo 'ggml_init: y' >&2; exit 1",
         std::string(app::writer_stopped_text)},
        {"a useful line", "echo 'llama_x' >&2; echo '' >&2; echo 'cannot load the model' >&2; exit 1",
         "cannot load the model"},
        {"the writer's own error", "cat >/dev/null; printf '\\n<<<ERROR>>> bad request: no user\\n<<<END>>>\\n'",
         "The writer couldn't write an answer: bad request: no user"},
        {"garbage and an early end", "cat >/dev/null; printf '\\377\\376 not an answer'; exit 3",
         std::string(app::writer_stopped_text)},
    };
    for (const Case& c : cases) {
        Seen seen;
        const auto ran = app::run_writer_batch(script(dir.path, "w.sh", c.body), dir.path / "m", requests(1),
                                               app::ChildSlot(), seen.callbacks());
        ASSERT_FALSE(ran) << c.name;
        EXPECT_EQ(ran.error(), c.error) << c.name;
        // The error marker and its message belong in the returned error only, so no piece, partial
        // or final, may carry them as answer text.
        for (const auto& [text, final] : seen.pieces) EXPECT_EQ(text.find("ERROR"), std::string::npos) << c.name;
    }
    const fs::path plain = dir.path / "plain.sh";
    std::ofstream(plain) << "#!/bin/sh\n";
    // Read and write permission without execute: the file exists but cannot be started. It must
    // give the same opening words as a path that does not exist, checked next.
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    Seen seen;
    const auto ran = app::run_writer_batch(plain, dir.path / "m", requests(1), app::ChildSlot(), seen.callbacks());
    ASSERT_FALSE(ran);
    EXPECT_TRUE(ran.error().starts_with("Couldn't start the writer: ")) << ran.error();
    const auto missing =
        app::run_writer_batch(dir.path / "nowhere", dir.path / "m", requests(1), app::ChildSlot(), seen.callbacks());
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with("Couldn't start the writer: ")) << missing.error();
}

TEST(WriterBatch, StopEndsTheRunWithTheEmptyText) {
    shell_test::TempDir dir;
    // exec replaces the shell with sleep, so the process in the slot is the sleeper itself. With a
    // plain sleep, ending the shell would leave a child holding the output pipe open for up to 30
    // s.
    const fs::path w = script(dir.path, "w.sh", "printf 'part'; exec sleep 30");
    const app::ChildSlot slot;
    // Stopped once the writer is inside its first answer.
    std::atomic<bool> answering{false};
    app::BatchCallbacks callbacks;
    callbacks.deliver = [&](std::uint64_t, std::string_view, bool) { answering = true; };
    // Written by the run thread and read only after join, so it needs no lock. The outer optional
    // tells "never set" from "returned".
    std::optional<std::expected<void, std::string>> result;
    std::thread run([&] { result = app::run_writer_batch(w, dir.path / "m", requests(2), slot, callbacks); });
    // EXPECT and not ASSERT: an early return here would destroy a thread that is still joinable,
    // which ends the whole test program. The stop and the join below must be reached either way.
    EXPECT_TRUE(testsupport::wait_until([&] { return answering.load(); })) << "the writer's first words never came";
    const auto started = std::chrono::steady_clock::now();
    app::stop_child_process(slot);
    run.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    ASSERT_TRUE(result && !*result);
    // The empty error text is how a caller tells a requested stop from a failure, which carries a
    // sentence.
    EXPECT_EQ(result->error(), "");
}

// A post with foreign characters is asked for again with a new seed, at most twice. If the third
// answer still has them, they are taken out and the rest is kept.
TEST(PostJob, ForeignAnswersAreWrittenAgainThenFiltered) {
    shell_test::TempDir dir;
    fs::create_directories(dir.path / "models");
    const app::WriterModel model{"quick", "Quick", "", "m.gguf", "https://example.invalid/m.gguf", "", 1};
    std::ofstream(dir.path / "models" / "m.gguf") << "GGUF stand-in";
    const std::string d = dir.path.string();
    // The script keeps its run number in the file count and saves each run's input as in1, in2 and
    // so on. Run 1 answers both requests, the second with a foreign character; later runs print
    // one answer, because only the second request should be sent again.
    const fs::path w = script(
        dir.path, "w.sh",
        "n=$(cat '" + d + "/count' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '" + d + "/count'; cat > '" + d +
            "/in'$n; if [ $n = 1 ]; then printf 'fine\\n<<<END>>>\\n\\344\\275\\240 bad\\n<<<END>>>\\n'; "
            "else printf 'still \\344\\275\\240 bad\\n<<<END>>>\\n'; fi");
    auto [tx, rx] = base::Channel<app::PostMessage>::unbounded();
    app::PostJob job{app::post_requests_for_writer({0, 1}, 0, "english words", 500),
                     w,
                     "english words",
                     model,
                     dir.path / "models",
                     std::move(tx),
                     std::make_shared<std::atomic<bool>>(false),
                     app::ChildSlot(),
                     500,
                     {}};
    app::run_post_job(std::move(job));
    std::vector<app::PostMessage> got;
    while (auto m = rx.try_recv()) got.push_back(std::move(*m));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().kind, app::PostMessage::Kind::Done);
    // A later message replaces an earlier one for the same platform, so partial texts and answers
    // from rejected runs drop out and only the last text shown is compared.
    std::map<std::size_t, std::string> last;
    for (const auto& m : got)
        if (m.kind == app::PostMessage::Kind::Written) last[m.platform] = m.text;
    EXPECT_EQ(last[0], "fine");
    // Two spaces remain because only the character between them is removed.
    EXPECT_EQ(last[1], "still  bad");
    // Reads the seeds from the JSON array that a run was given. A file that is missing or is not
    // an array yields an empty list, so the comparison fails instead of crashing.
    const auto seed_in = [&](int run) {
        std::ifstream in(dir.path / ("in" + std::to_string(run)));
        std::stringstream s;
        s << in.rdbuf();
        auto doc = core::json_from_str(s.str());
        std::vector<double> seeds;
        if (doc && doc->is_array())
            for (const auto& r : doc->as_array()) seeds.push_back(r.as_object().find("seed")->as_double());
        return seeds;
    };
    // Seeds start at the base plus the request's place: 500 and 501. Each repeat adds 7919 to the
    // request's first seed, giving 8420 and then 16339. One seed in runs 2 and 3 shows that the
    // good post was not written again.
    EXPECT_EQ(seed_in(1), (std::vector<double>{500, 501}));
    EXPECT_EQ(seed_in(2), (std::vector<double>{501 + 7919}));
    EXPECT_EQ(seed_in(3), (std::vector<double>{501 + 2 * 7919}));
    EXPECT_FALSE(fs::exists(dir.path / "in4"));
}

// ----- model downloads -----

class FileServer {
public:
    // Bodies by request path, leading slash included. The tests fill this before their first
    // request, which is why they do so without the lock.
    std::map<std::string, std::string> files;
    // One entry per request in order of arrival, empty when the request had no Range header.
    // Handlers run on the server's threads, so tests take the mutex before touching it.
    std::vector<std::string> ranges;
    std::mutex mutex;
    FileServer() {
        server_.Get(R"(/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ranges.push_back(req.has_header("Range") ? req.get_header_value("Range") : "");
            const auto it = files.find(req.path);
            if (it == files.end()) {
                res.status = 404;
                return;
            }
            // The handler always supplies the whole body; httplib itself cuts out the part that a
            // Range header asks for.
            res.set_content(it->second, "application/octet-stream");
        });
        // Binding comes before the thread starts, so url() already has its port. The constructor
        // then waits until the server is running, so a test cannot send a request or stop it too
        // early.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~FileServer() {
        // stop must come before join: the thread sits in the listen loop and would otherwise never
        // finish.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Repeatable bytes for a given length. i * 7 alone would repeat every 256 bytes; adding i / 251
// shifts the pattern, so a part joined at a wrong offset is unlikely to match. Byte 251 is (1757 +
// 1) % 256 = 222.
std::string body(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return s;
}

// Hashes through a scratch file because the hashing function takes a path. The file is removed
// afterwards, and a failed hash gives an empty string.
std::string sha_of(const std::string& bytes, const fs::path& scratch) {
    std::ofstream(scratch, std::ios::binary) << bytes;
    auto hex = captions::file_sha256_hex(scratch);
    fs::remove(scratch);
    return hex.value_or("");
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Short limits and a 10 ms pause between tries keep the failing downloads from slowing the tests.
captions::DownloadTimeouts quick_timeouts() {
    captions::DownloadTimeouts t;
    t.connect = 2000ms;
    t.head = 2000ms;
    t.body = 2000ms;
    t.retry_pause = 10ms;
    return t;
}

TEST(WriterModelDownload, CheckedFileResumeStopAndFailures) {
    shell_test::TempDir dir;
    FileServer server;
    std::string good = body(300000);
    good.replace(0, 4, "GGUF");
    std::string changed = good;
    // Flips one bit and leaves the length and the GGUF mark alone, so only the digest can tell
    // this file from the good one.
    changed[1234] ^= 1;
    // A row without a digest is taken by its size (1 MiB here, give or take a tenth) and GGUF mark.
    std::string unsigned_good = body(1048576);
    unsigned_good.replace(0, 4, "GGUF");
    std::string unmarked = unsigned_good;
    unmarked[0] = 'X';
    server.files["/unsigned.gguf"] = unsigned_good;
    server.files["/unmarked.gguf"] = unmarked;
    const std::string sha = sha_of(good, dir.path / "scratch");
    server.files["/good.gguf"] = good;
    server.files["/changed.gguf"] = changed;
    // Each row states a size of 1 MB. The good file has only 300,000 bytes and is still accepted
    // with its digest, so the size is not what decides when a digest is given.
    const auto row = [&](const std::string& path, const std::string& file, std::string check) {
        return app::WriterModel{"better", "Better writing", "", file, server.url(path), std::move(check), 1};
    };
    std::atomic<bool> stop{false};
    std::vector<double> fractions;
    const auto progress = [&](double f) { fractions.push_back(f); };
    const fs::path models = dir.path / "models";

    auto got = app::download_writer_model(row("/good.gguf", "a.gguf", sha), models, stop, progress, quick_timeouts());
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(read_file(*got), good);
    EXPECT_TRUE(row("/good.gguf", "a.gguf", sha).is_downloaded(models));
    ASSERT_FALSE(fractions.empty());
    for (const double f : fractions) EXPECT_LE(f, 1.0);

    auto damaged =
        app::download_writer_model(row("/changed.gguf", "b.gguf", sha), models, stop, progress, quick_timeouts());
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error(), app::damaged_download_text);
    EXPECT_FALSE(fs::exists(models / "b.gguf"));
    // Without a digest: the size and the mark decide, and a refused file never has the row's name.
    EXPECT_TRUE(
        app::download_writer_model(row("/unsigned.gguf", "c.gguf", ""), models, stop, progress, quick_timeouts()));
    EXPECT_TRUE(row("/unsigned.gguf", "c.gguf", "").is_downloaded(models));
    // One file fails on each test: unmarked.gguf has the right size but the wrong first byte,
    // while changed.gguf has the mark but 300,000 bytes, below the lower limit of about 943,718.
    // The part file must go too, or the next try would resume from refused bytes.
    for (const char* bad : {"/unmarked.gguf", "/changed.gguf"}) {
        auto refused = app::download_writer_model(row(bad, "u.gguf", ""), models, stop, progress, quick_timeouts());
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(refused.error(), app::damaged_download_text) << bad;
        EXPECT_FALSE(fs::exists(models / "u.gguf")) << bad;
        EXPECT_FALSE(fs::exists(models / "u.gguf.part")) << bad;
    }
    // A hand-placed empty file is not a model.
    std::ofstream(models / "empty.gguf").flush();
    EXPECT_FALSE(row("/unsigned.gguf", "empty.gguf", "").is_downloaded(models));

    // Leaves the first 100,000 bytes as an interrupted download would. The next request must ask
    // for "bytes=100000-", and the joined result must equal the whole file.
    std::ofstream(models / "d.gguf.part", std::ios::binary) << good.substr(0, 100000);
    EXPECT_FALSE(row("/good.gguf", "d.gguf", sha).is_downloaded(models));
    {
        std::lock_guard lock(server.mutex);
        // Clears the earlier requests so that the first entry is the one made by the resumed
        // download.
        server.ranges.clear();
    }
    auto resumed =
        app::download_writer_model(row("/good.gguf", "d.gguf", sha), models, stop, progress, quick_timeouts());
    ASSERT_TRUE(resumed) << resumed.error();
    EXPECT_EQ(read_file(*resumed), good);
    {
        std::lock_guard lock(server.mutex);
        ASSERT_FALSE(server.ranges.empty());
        EXPECT_EQ(server.ranges.front(), "bytes=100000-");
    }

    stop = true;
    auto stopped =
        app::download_writer_model(row("/good.gguf", "e.gguf", sha), models, stop, progress, quick_timeouts());
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), "Download stopped.");
    // The same flag is passed to the downloads below, which would otherwise end as stopped and not
    // with their own errors.
    stop = false;

    auto nowhere =
        app::download_writer_model(app::WriterModel{"quick", "Quick", "", "f.gguf", "http://127.0.0.1:1/f.gguf", "", 1},
                                   models, stop, progress, quick_timeouts());
    ASSERT_FALSE(nowhere);
    EXPECT_TRUE(nowhere.error().starts_with("Couldn't download the writer.")) << nowhere.error();
    // Plain http is accepted for the loopback server above but refused for another host, with a
    // message that names https.
    auto plain =
        app::download_writer_model(app::WriterModel{"quick", "Quick", "", "g.gguf", "http://example.com/g.gguf", "", 1},
                                   models, stop, progress, quick_timeouts());
    ASSERT_FALSE(plain);
    EXPECT_NE(plain.error().find("https"), std::string::npos) << plain.error();
}

// Progress runs up to 1.0, and a last message of 2.0 means finished and checked. A digest that
// does not match ends with failed set and the damage text, and leaves no file under the model's
// name.
TEST(WriterModelDownload, TheAssistantModelJobEndsWithTwoOrTheDamageText) {
    shell_test::TempDir dir;
    FileServer server;
    const std::string good = body(200000);
    server.files["/m.gguf"] = good;
    const std::string sha = sha_of(good, dir.path / "scratch");
    for (const bool right : {true, false}) {
        auto [tx, rx] = base::Channel<app::ModelDownloadMessage>::unbounded();
        const app::WriterModel row{"better",
                                   "Better writing",
                                   "",
                                   right ? "ok.gguf" : "bad.gguf",
                                   server.url("/m.gguf"),
                                   right ? sha : std::string(64, '0'),
                                   1};
        app::run_assistant_model_download(row, dir.path, std::move(tx), std::make_shared<std::atomic<bool>>(false),
                                          quick_timeouts());
        std::vector<app::ModelDownloadMessage> got;
        while (auto m = rx.try_recv()) got.push_back(std::move(*m));
        ASSERT_GE(got.size(), 2u);
        // Covers all messages but the last, which is judged separately below. Writing i + 1 < size
        // avoids subtracting from an unsigned size.
        for (std::size_t i = 0; i + 1 < got.size(); ++i) {
            EXPECT_FALSE(got[i].failed);
            EXPECT_LE(got[i].progress, 1.0);
        }
        if (right) {
            EXPECT_FALSE(got.back().failed);
            EXPECT_EQ(got.back().progress, 2.0);
        } else {
            EXPECT_TRUE(got.back().failed);
            EXPECT_EQ(got.back().text, app::damaged_download_text);
            EXPECT_FALSE(fs::exists(dir.path / "bad.gguf"));
        }
    }
}

// Pins the table by position. The first row has no digest, so its downloads are judged by size and
// mark and its size_mb has to be close to the real file; the second is judged by its digest, and
// the assistant's model must share it.
TEST(WriterModels, TableRows) {
    const auto rows = app::writer_models();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, "quick");
    EXPECT_EQ(rows[0].size_mb, 1066u);
    EXPECT_TRUE(rows[0].sha256.empty());
    EXPECT_EQ(rows[1].file, "Qwen3-4B-Instruct-2507-Q4_K_M.gguf");
    EXPECT_EQ(rows[1].sha256, "3605803b982cb64aead44f6c1b2ae36e3acdb41d8e46c8a94c6533bc4c67e597");
    EXPECT_EQ(rows[1].size_mb, 2382u);
    for (const auto& r : rows) EXPECT_TRUE(r.url.starts_with("https://")) << r.url;
    EXPECT_EQ(app::assistant_writer_model().sha256, rows[1].sha256);
}

}  // namespace
}  // namespace writer_batch_test
