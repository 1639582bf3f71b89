// Resumable downloads and the voice pack against servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "captions/download.hpp"
#include "standin.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/raw_http.hpp"

namespace captions {
namespace {

namespace fs = std::filesystem;
using captions_test::read_all;
using captions_test::TempDir;
using captions_test::write_all;
using namespace std::chrono_literals;

// The i / 251 term shifts the pattern a little every 251 bytes, so it does not simply repeat every
// 256. A piece written at the wrong offset, or twice, therefore shows up when the file is
// compared. With seed 7, byte 1 is 7 and byte 251 is (1757 + 1) % 256 = 222. Different seeds give
// the voice files different contents.
std::string body_of(std::size_t n, int seed = 7) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * static_cast<std::size_t>(seed) + i / 251) % 256);
    return s;
}

// Hashes through a file because file_sha256_hex takes a path. Whatever stood at scratch is
// overwritten and then removed, so the path must not be one the test still needs.
std::string sha_of(std::string_view bytes, const fs::path& scratch) {
    write_all(scratch, bytes);
    auto hex = file_sha256_hex(scratch);
    fs::remove(scratch);
    return hex.value_or("");
}

// A file server on 127.0.0.1 that honours ranges (416 past the end), can cut bodies short and logs
// each request's Range header.
class Loopback {
public:
    // Keys carry the leading slash, as they are compared with the request's path. The handlers
    // read this map, cut_after and pace without the mutex, so a test sets them before it starts a
    // request that uses them.
    std::map<std::string, std::string> files;  // path -> body
    std::atomic<int> cuts{0};                  // this many answers end early
    std::size_t cut_after = 0;                 // bytes into the answer's body
    std::chrono::milliseconds pace{0};         // pause before each 16 KiB of body

    // httplib tries the routes in the order they were added, so /nolength and /hop must come
    // before the pattern that matches any path. The port is bound before the thread starts, so
    // url() is right as soon as the constructor returns.
    Loopback() {
        server_.Get(R"(/nolength)", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            // A chunked answer carries no Content-Length, so the client learns the size only when
            // the body ends, after ten bytes.
            res.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
                sink.write("0123456789", 10);
                sink.done();
                return true;
            });
        });
        server_.Get(R"(/hop)", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            // The target is a plain http address on this same server, so a client that followed it
            // would leave a second entry in ranges().
            res.set_redirect(url("/f.bin"));
        });
        server_.Get(R"(/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            const auto it = files.find(req.path);
            if (it == files.end()) {
                res.status = 404;
                return;
            }
            // The provider runs after this handler has returned, so it keeps a pointer into the
            // map. Adding other entries does not move a std::map value, but the entry itself must
            // stay until the answer is sent.
            const std::string* body = &it->second;
            // fetch_sub returns the old value: with cuts at 2, the first two answers see 2 and 1
            // and are cut, the third sees 0 and is whole. The counter then runs on below zero,
            // which still means no cut.
            const bool cut = cuts.fetch_sub(1) > 0;
            // Given the full size, httplib works out the range itself and passes offset as a
            // position in the file. The sent counter belongs to one answer and starts at 0, so
            // cut_after counts from where the range begins, not from the start of the file.
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [this, body, cut, sent = std::size_t{0}](std::size_t offset, std::size_t length,
                                                                              httplib::DataSink& sink) mutable {
                                         if (pace.count() > 0) std::this_thread::sleep_for(pace);
                                         std::size_t n = std::min<std::size_t>(length, 16384);
                                         // Trims the last piece so that the cut is exact: with
                                         // cut_after at 100000, six pieces make 98304 bytes and
                                         // the seventh is shortened to 1696.
                                         if (cut && sent + n > cut_after) n = cut_after - sent;
                                         if (n > 0) sink.write(body->data() + offset, n);
                                         sent += n;
                                         return !(cut && sent >= cut_after);  // false drops the connection
                                     });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The stop must come first: it makes listen_after_bind return, and join would otherwise wait
    // without end.
    ~Loopback() {
        server_.stop();
        thread_.join();
    }
    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // Returns a copy made under the lock, because the server's threads may append while the test
    // reads. One entry stands for each request that reached a handler, in order, and an empty
    // entry means no Range header was sent.
    std::vector<std::string> ranges() {
        std::lock_guard lock(mutex_);
        return ranges_;
    }

private:
    void note(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        ranges_.push_back(req.has_header("Range") ? req.get_header_value("Range") : "");
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> ranges_;
};

// One answer, written by hand: status 200 with the whole body whatever the request asked for.
class IgnoresRange {
public:
    // The port is left at 0 in the address, so the system picks a free one and getsockname tells
    // which. The socket listens before the thread starts, so a client may connect at once and wait
    // in the queue. The thread accepts a single connection; a client that retried would get no
    // second answer.
    explicit IgnoresRange(std::string body) : body_(std::move(body)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 1);
        thread_ = std::thread([this] {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string request;
            char buf[1024];
            // The request may arrive in several reads, so they are gathered until the blank line
            // that ends the headers. A closed or failed connection ends the wait too.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            // Stored before the answer goes out, so a test that has received the whole file can
            // look at the request.
            request_ = request;
            const std::string head =
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n";
            (void)!::write(c, head.data(), head.size());
            (void)!::write(c, body_.data(), body_.size());
            ::close(c);
        });
    }
    // The shutdown wakes a thread still waiting in accept, which would otherwise block the join if
    // no client ever came. The descriptor is closed only after the join, so the thread does not
    // use a number that has been given to something else.
    ~IgnoresRange() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/file"; }
    std::string request_;

private:
    std::string body_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Shortens only the pause between attempts, so that tests with retries stay quick. The other
// time-outs keep their defaults, and a test about silence sets body itself.
DownloadTimeouts quick() {
    DownloadTimeouts t;
    t.retry_pause = 10ms;
    return t;
}

// Records each progress report in order. The callback holds a pointer to this object, so the
// object must stay in place until the download has returned.
struct Fractions {
    std::vector<double> seen;
    DownloadProgress callback() {
        return [this](double f) { seen.push_back(f); };
    }
};

TEST(CaptionsDownload, FetchesAndResumesWithARange) {
    Loopback server;
    const std::string body = body_of(300000);
    server.files["/m/model.bin"] = body;
    TempDir dir;
    // The models folder does not exist yet: the download has to create it before it can write the
    // partial file.
    const fs::path target = dir.path / "models" / "model.bin";
    std::atomic<bool> stop{false};
    Fractions f;
    auto got = download_resumable(server.url("/m/model.bin"), target, 0, stop, f.callback(), quick());
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(*got, target);
    EXPECT_TRUE(read_all(target) == body);
    EXPECT_FALSE(fs::exists(dir.path / "models" / "model.bin.part"));
    EXPECT_TRUE(std::is_sorted(f.seen.begin(), f.seen.end()));
    // The reports may not go backwards and must end at exactly 1, even though the expected size
    // was passed as 0 and the total comes from the answer.
    EXPECT_DOUBLE_EQ(f.seen.back(), 1.0);

    // A partial file of 1,000 bytes: only the rest is asked for, and appended.
    fs::remove(target);
    write_all(dir.path / "models" / "model.bin.part", body.substr(0, 1000));
    Fractions g;
    ASSERT_TRUE(download_resumable(server.url("/m/model.bin"), target, 0, stop, g.callback(), quick()));
    EXPECT_EQ(server.ranges().back(), "bytes=1000-");
    EXPECT_TRUE(read_all(target) == body);
    // The first report counts the bytes already on disk: 1000 plus one piece of 16384 out of
    // 300000 is about 0.058. The tolerance leaves room for a client that reads in pieces of
    // another size.
    EXPECT_NEAR(g.seen.front(), (1000.0 + 16384) / 300000, 0.06);
}

TEST(CaptionsDownload, AServerThatIgnoresTheRangeStartsTheFileOver) {
    const std::string body = body_of(1500);
    IgnoresRange server(body);
    TempDir dir;
    // The old bytes are all x, unlike the body, so appending to them or keeping any of them would
    // show in the comparison below.
    write_all(dir.path / "f.bin.part", std::string(1000, 'x'));
    std::atomic<bool> stop{false};
    Fractions f;
    ASSERT_TRUE(download_resumable(server.url(), dir.path / "f.bin", 0, stop, f.callback(), quick()));
    // The client did ask to resume. It must tell from the status 200, instead of 206, that the
    // body starts at byte 0, and drop the 1000 bytes it had.
    EXPECT_NE(server.request_.find("Range: bytes=1000-"), std::string::npos);
    EXPECT_TRUE(read_all(dir.path / "f.bin") == body);
    EXPECT_DOUBLE_EQ(f.seen.back(), 1.0);
}

// The partial file lives in the editor's own folder: a link put in its place may point anywhere, and
// is replaced by a file of the download's own rather than appended to.
TEST(CaptionsDownload, ALinkInThePartialFilesPlaceIsReplacedNotWrittenThrough) {
    Loopback server;
    const std::string body = body_of(5000);
    server.files["/f.bin"] = body;
    TempDir dir;
    // Followed through the link, this would look like a partial file of 4 bytes, and a resume
    // would append the download to it.
    write_all(dir.path / "outside.txt", "kept");
    fs::create_symlink(dir.path / "outside.txt", dir.path / "f.bin.part");
    std::atomic<bool> stop{false};
    auto got = download_resumable(server.url("/f.bin"), dir.path / "f.bin", 0, stop, {}, quick());
    ASSERT_TRUE(got) << got.error();
    EXPECT_TRUE(read_all(dir.path / "outside.txt") == "kept") << "written through the link";
    // Renaming the partial file would carry a link over to the target's name, so the target is
    // looked at as well.
    EXPECT_FALSE(fs::is_symlink(dir.path / "f.bin"));
    EXPECT_TRUE(read_all(dir.path / "f.bin") == body);
}

TEST(CaptionsDownload, A416MeansThePartialFileIsComplete) {
    Loopback server;
    const std::string body = body_of(5000);
    server.files["/f.bin"] = body;
    TempDir dir;
    // The older file under the final name must not be taken for the result: the finished partial
    // file replaces it.
    write_all(dir.path / "f.bin", "an older file, replaced");
    write_all(dir.path / "f.bin.part", body);
    std::atomic<bool> stop{false};
    ASSERT_TRUE(download_resumable(server.url("/f.bin"), dir.path / "f.bin", 0, stop, {}, quick()));
    // The range starts at 5000 in a body of 5000 bytes, so there is nothing to send. The single
    // entry shows that the client took the 416 as the end, and did not fetch the file again.
    EXPECT_EQ(server.ranges(), std::vector<std::string>{"bytes=5000-"});
    EXPECT_TRUE(read_all(dir.path / "f.bin") == body);
}

TEST(CaptionsDownload, ABodyCutTwiceArrivesInThreeRequests) {
    Loopback server;
    const std::string body = body_of(300000);
    server.files["/f.bin"] = body;
    // The first two answers stop after 100000 bytes each and the third brings the last 100000. The
    // resuming happens inside one call, and each new request starts at the size the partial file
    // has reached.
    server.cuts = 2;
    server.cut_after = 100000;
    TempDir dir;
    std::atomic<bool> stop{false};
    auto got = download_resumable(server.url("/f.bin"), dir.path / "f.bin", 0, stop, {}, quick());
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(server.ranges(), (std::vector<std::string>{"", "bytes=100000-", "bytes=200000-"}));
    EXPECT_TRUE(read_all(dir.path / "f.bin") == body);
}

TEST(CaptionsDownload, ASlowButSteadyBodyArrivesInOneRequest) {
    // The body time-out is for silence: a transfer that keeps moving is never cut, however long it takes.
    Loopback server;
    const std::string body = body_of(16384 * 16);
    server.files["/slow.bin"] = body;
    // Sixteen pieces with a pause of 60 ms before each take at least 960 ms, more than twice the
    // body time-out of 400 ms set below. A time-out on the whole transfer would cut it, while one
    // on silence does not.
    server.pace = 60ms;
    TempDir dir;
    std::atomic<bool> stop{false};
    DownloadTimeouts t = quick();
    t.body = 400ms;
    Fractions f;
    auto got = download_resumable(server.url("/slow.bin"), dir.path / "slow.bin", 0, stop, f.callback(), t);
    ASSERT_TRUE(got) << got.error();
    EXPECT_TRUE(read_all(dir.path / "slow.bin") == body);
    // One entry without a Range header: the transfer was neither cut nor resumed.
    EXPECT_EQ(server.ranges(), std::vector<std::string>{""});
    EXPECT_TRUE(std::is_sorted(f.seen.begin(), f.seen.end()));
}

// A host that ignores Range and sends slowly: its first answer stops halfway and goes silent; every
// later one is a 200 with the whole body again, in small pieces that take longer than the silence
// window in all. The resume starts over from byte 0 and the file arrives whole, size and digest checked.
TEST(CaptionsDownload, ASlowHostThatIgnoresTheRangeStartsOverAndFinishes) {
    const std::string body = body_of(60 * 1000);
    std::atomic<int> answers{0};
    testsupport::RawHttpServer server([&](int fd, const std::string&, testsupport::RawHttpServer& self) {
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        if (!testsupport::RawHttpServer::send_all(fd, head)) return;
        // The first answer promises 60000 bytes, sends 30000 and then holds the connection open.
        // That makes the client's own time-out end it, not a closed connection.
        if (answers.fetch_add(1) == 0) {
            if (!testsupport::RawHttpServer::send_all(fd, std::string_view(body).substr(0, body.size() / 2))) return;
            // Silent until the client gives up on this answer and hangs up.
            char c;
            while (!self.stopping() && ::recv(fd, &c, 1, 0) > 0) {}
            return;
        }
        // Sixty pieces with 25 ms after each take about 1.5 s in all, longer than the 1000 ms
        // time-out below, but no single gap comes near it.
        for (std::size_t at = 0; at < body.size() && !self.stopping(); at += 1000) {
            if (!testsupport::RawHttpServer::send_all(fd, std::string_view(body).substr(at, 1000))) return;
            std::this_thread::sleep_for(25ms);
        }
    });
    ASSERT_TRUE(server.ready());
    TempDir dir;
    const std::string digest = sha_of(body, dir.path / "scratch");
    std::atomic<bool> stop{false};
    DownloadTimeouts t = quick();
    t.body = 1000ms;
    Fractions f;
    // Size is tested before the digest, so a failure tells a half file appended to a whole one
    // (90000 bytes) from a file of the right length with wrong contents.
    const DownloadCheck check = [&](const fs::path& part) -> std::expected<void, std::string> {
        if (read_all(part).size() != body.size()) return std::unexpected(std::string("wrong size"));
        if (file_sha256_hex(part).value_or("") != digest) return std::unexpected(std::string("wrong digest"));
        return {};
    };
    auto got =
        download_resumable(server.url("/model.bin"), dir.path / "model.bin", body.size(), stop, f.callback(), t, check);
    ASSERT_TRUE(got) << got.error();
    EXPECT_TRUE(read_all(dir.path / "model.bin") == body);
    const auto heads = server.heads();
    // Exactly two requests: the one that went silent and the one that finished. A third would mean
    // that the slow second answer had been cut as well.
    ASSERT_EQ(heads.size(), 2u);
    // The resume asks from byte 30000, the half that did arrive, although this host answers with
    // the whole body.
    EXPECT_NE(heads[1].find("Range: bytes=" + std::to_string(body.size() / 2) + "-"), std::string::npos) << heads[1];
    EXPECT_DOUBLE_EQ(f.seen.back(), 1.0);
}

// A file past the file size limit is told as a full drive: the program takes the limit as an error,
// never as the signal that would end it.
TEST(CaptionsDownload, AFilePastTheFileSizeLimitIsToldAsAFullDrive) {
    Loopback server;
    server.files["/f.bin"] = body_of(300000);
    TempDir dir;
    std::atomic<bool> stop{false};
    // Declared outside the block so that the limit covers the download alone and is lifted before
    // the results are checked.
    std::expected<fs::path, std::string> got;
    {
        const testsupport::FileSizeLimit limit(65536);
        got = download_resumable(server.url("/f.bin"), dir.path / "f.bin", 0, stop, {}, quick());
    }
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "Couldn't save the download: there isn't enough free space on the drive.");
    EXPECT_FALSE(fs::exists(dir.path / "f.bin"));
}

TEST(CaptionsDownload, FailuresAndStops) {
    Loopback server;
    const std::string body = body_of(400000);
    server.files["/f.bin"] = body;
    TempDir dir;
    std::atomic<bool> stop{false};

    // Nobody listens on a port just given back: three attempts, then the sentence.
    int port = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        ::close(fd);
    }
    const auto unreachable = download_resumable("http://127.0.0.1:" + std::to_string(port) + "/f.bin",
                                                dir.path / "sub" / "f.bin", 0, stop, {}, quick());
    // The folder is made before the first attempt and stays, but no partial file is left when not
    // a single byte arrived.
    EXPECT_EQ(unreachable.error(),
              "Couldn't download. Check the internet connection and try again: it carries on where it stopped.");
    EXPECT_TRUE(fs::exists(dir.path / "sub"));
    EXPECT_FALSE(fs::exists(dir.path / "sub" / "f.bin.part"));

    const auto missing = download_resumable(server.url("/none.bin"), dir.path / "none.bin", 0, stop, {}, quick());
    EXPECT_EQ(missing.error(), "Couldn't download (the server said 404). Try again later.");
    // One request in all: a 404 is a definite answer and is not tried again, unlike a connection
    // that fails.
    EXPECT_EQ(server.ranges().size(), 1u);

    for (const char* refused : {"http://example.invalid/f.bin", "ftp://127.0.0.1/f.bin", "file:///etc/passwd"})
        EXPECT_EQ(download_resumable(refused, dir.path / "r.bin", 0, stop, {}, quick()).error(),
                  "Couldn't download: only secure (https) addresses are allowed.")
            << refused;

    // A redirect may lead only to https, never to plain http (even on this machine).
    const auto requests = server.ranges().size();
    EXPECT_EQ(download_resumable(server.url("/hop"), dir.path / "h.bin", 0, stop, {}, quick()).error(),
              "Couldn't download: only secure (https) addresses are allowed.");
    // Only the request for /hop itself is added. The address it points to was refused before
    // anything was asked of it.
    EXPECT_EQ(server.ranges().size(), requests + 1);
    EXPECT_FALSE(fs::exists(dir.path / "h.bin.part"));

    // A stop during the body keeps what arrived; the next call carries on from there.
    const auto stopped = download_resumable(
        server.url("/f.bin"), dir.path / "f.bin", 0, stop, [&](double) { stop = true; }, quick());
    // The callback sets stop at the first progress report, so the download ends after some of the
    // body has been written but well before its end.
    EXPECT_EQ(stopped.error(), "Download stopped.");
    const auto kept = fs::file_size(dir.path / "f.bin.part");
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, body.size());
    // The flag belongs to the caller and stays set after a stop. Left as it is, it would stop the
    // next download too.
    stop = false;
    ASSERT_TRUE(download_resumable(server.url("/f.bin"), dir.path / "f.bin", 0, stop, {}, quick()));
    EXPECT_EQ(server.ranges().back(), "bytes=" + std::to_string(kept) + "-");
    EXPECT_TRUE(read_all(dir.path / "f.bin") == body);

    // No length in the answer: the expected size is the total, and the end of the body completes it.
    Fractions f;
    ASSERT_TRUE(download_resumable(server.url("/nolength"), dir.path / "n.bin", 0, stop, f.callback(), quick()));
    // With neither a length nor an expected size there is no total to divide by, so the only
    // report is the 1.0 at the end.
    EXPECT_EQ(f.seen, std::vector<double>{1.0});
}

TEST(CaptionsDownload, SpeechModelsAreCheckedAndADamagedOneDeleted) {
    Loopback server;
    const std::string body = body_of(20000);
    server.files["/ggml-test.bin"] = body;
    TempDir dir;
    SpeechModel model;
    model.file = "ggml-test.bin";
    model.url = server.url("/ggml-test.bin");
    model.size = body.size();
    model.sha256 = sha_of(body, dir.path / "scratch");
    std::atomic<bool> stop{false};
    auto ok = download_speech_model(dir.path, model, stop, {}, quick());
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_TRUE(speech_model_ok(*ok, model));
    // Clears the good file away, so that the check further down that the name is free speaks about
    // the damaged download alone.
    fs::remove(*ok);

    // Changes one hex digit and leaves the size right, so only the digest can refuse the file.
    model.sha256[10] = model.sha256[10] == '0' ? '1' : '0';
    const auto damaged = download_speech_model(dir.path, model, stop, {}, quick());
    EXPECT_EQ(damaged.error(), "The downloaded model was damaged. Try the download again.");
    EXPECT_FALSE(fs::exists(dir.path / "ggml-test.bin"));

    // Without size or digest the record's size in MB is the total for progress, and ten bytes are
    // not a 75 MB model.
    SpeechModel sized;
    sized.file = "n.bin";
    sized.url = server.url("/nolength");
    sized.size_mb = 75;
    Fractions f;
    // Reports 2^40 free bytes in place of the real figure, so that the result does not hang on the
    // drive the tests run on.
    const auto plenty = [](const fs::path&) { return std::optional<std::uint64_t>(1ull << 40); };
    EXPECT_EQ(download_speech_model(dir.path, sized, stop, f.callback(), quick(), plenty).error(),
              "The downloaded model was damaged. Try the download again.");
    // A megabyte counts as 1,000,000 bytes here: 75 of them make the total, against which ten
    // bytes were received.
    EXPECT_DOUBLE_EQ(f.seen.back(), 10.0 / 75000000.0);
    EXPECT_FALSE(fs::exists(dir.path / "n.bin"));
    EXPECT_FALSE(fs::exists(dir.path / "n.bin.part"));
}

// A model record with neither size nor digest: the file must be about its size in MB and start
// with the ggml mark; an empty file never passes.
TEST(CaptionsDownload, AModelWithoutSizeOrDigestIsCheckedBySizeAndMarkBeforeItTakesItsName) {
    Loopback server;
    std::string good = body_of(1000000);
    // These four bytes are the ggml mark as it lies in a file: the number is stored with its low
    // byte first, so the letters appear reversed.
    good.replace(0, 4, "lmgg");
    std::string unmarked = good;
    unmarked[0] = 'x';
    server.files["/good.bin"] = good;
    server.files["/unmarked.bin"] = unmarked;
    // Carries the right mark but only 80% of the stated 1 MB, so its size alone must refuse it.
    // The unmarked file is the opposite case: right size, wrong first byte.
    server.files["/short.bin"] = good.substr(0, 800000);
    TempDir dir;
    std::atomic<bool> stop{false};
    const auto plenty = [](const fs::path&) { return std::optional<std::uint64_t>(1ull << 40); };
    // Each model gets the same file name, so whatever a refused download left behind would be in
    // the way of the next one and show up in the checks.
    const auto model = [&](const std::string& path) {
        SpeechModel m;
        m.file = "ggml-x.bin";
        m.url = server.url(path);
        m.size_mb = 1;
        return m;
    };
    for (const char* bad : {"/unmarked.bin", "/short.bin"}) {
        const auto got = download_speech_model(dir.path, model(bad), stop, {}, quick(), plenty);
        EXPECT_EQ(got.error(), "The downloaded model was damaged. Try the download again.") << bad;
        EXPECT_FALSE(fs::exists(dir.path / "ggml-x.bin")) << bad;
        EXPECT_FALSE(fs::exists(dir.path / "ggml-x.bin.part")) << bad;
    }
    const auto got = download_speech_model(dir.path, model("/good.bin"), stop, {}, quick(), plenty);
    ASSERT_TRUE(got) << got.error();
    EXPECT_TRUE(speech_model_ok(*got, model("/good.bin")));
    EXPECT_TRUE(speech_model_present_at(*got, model("/good.bin")));

    // What the editor takes for present without hashing: a regular file with the mark, never an
    // empty file or a FIFO (which is not even opened).
    write_all(dir.path / "empty.bin", "");
    EXPECT_FALSE(speech_model_present_at(dir.path / "empty.bin", model("/")));
    EXPECT_FALSE(speech_model_ok(dir.path / "empty.bin", model("/")));
    EXPECT_FALSE(model_download_check(dir.path / "empty.bin", ModelFormat::Ggml, 0, 0, ""));
    EXPECT_FALSE(model_download_check(dir.path / "empty.bin", ModelFormat::Gguf, 0, 0, ""));
    // Opening a FIFO for reading waits until someone writes to it, so a check that opened it
    // before looking at its type would hang this test.
    ASSERT_EQ(::mkfifo((dir.path / "fifo.bin").c_str(), 0600), 0);
    EXPECT_FALSE(speech_model_present_at(dir.path / "fifo.bin", model("/")));
    EXPECT_FALSE(speech_model_ok(dir.path / "fifo.bin", model("/")));
}

// The check runs on the partial file: the target's name only ever holds a file that passed.
TEST(CaptionsDownload, TheCheckSeesThePartialFileAndARefusalKeepsNothing) {
    Loopback server;
    server.files["/f.bin"] = body_of(50000);
    TempDir dir;
    std::atomic<bool> stop{false};
    const fs::path target = dir.path / "f.bin";
    std::vector<fs::path> seen;
    // Overwritten by the check with what it finds at that moment, which shows whether the older
    // file was still in place while the new one was being judged.
    bool target_there = true;
    const auto refuse = [&](const fs::path& part) -> std::expected<void, std::string> {
        seen.push_back(part);
        target_there = fs::exists(target);
        return std::unexpected(std::string("Not this one."));
    };
    write_all(target, "an older, good file");
    EXPECT_EQ(download_resumable(server.url("/f.bin"), target, 50000, stop, {}, quick(), refuse).error(),
              "Not this one.");
    // The check runs once: a refusal is final and does not lead to another attempt.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].filename(), "f.bin.part");
    EXPECT_TRUE(target_there);
    EXPECT_EQ(read_all(target), "an older, good file");
    // The refused bytes must go. Left in place, they would be resumed by the next download, and
    // refused again.
    EXPECT_FALSE(fs::exists(dir.path / "f.bin.part"));
    const auto accept = [](const fs::path&) -> std::expected<void, std::string> { return {}; };
    // The same address and target, now with a check that passes, shows that the refusal left
    // nothing that blocks a later try and that the older file is then replaced.
    ASSERT_TRUE(download_resumable(server.url("/f.bin"), target, 50000, stop, {}, quick(), accept));
    EXPECT_TRUE(read_all(target) == server.files["/f.bin"]);
}

// An endless body, or a declared length of 10 GB, for a file of 1 MB: the download stops at the
// expected size and its margin, and nothing of it is kept.
TEST(CaptionsDownload, AnEndlessBodyOrAHugeLengthStopsAtTheLimit) {
    constexpr std::uint64_t safety = 256ull << 20;  // the server gives up here, limit or not
    const std::string chunk(65536, 'z');
    testsupport::RawHttpServer endless([&](int fd, const std::string&, testsupport::RawHttpServer& self) {
        // No length and no chunks, so by the rules of HTTP the body lasts until the connection
        // closes, which this server puts off until the safety limit.
        if (!testsupport::RawHttpServer::send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
        while (!self.stopping() && self.body_bytes < safety && testsupport::RawHttpServer::send_all(fd, chunk))
            self.body_bytes += chunk.size();
    });
    testsupport::RawHttpServer huge([&](int fd, const std::string&, testsupport::RawHttpServer& self) {
        if (!testsupport::RawHttpServer::send_all(
                fd, "HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\nConnection: close\r\n\r\n"))
            return;
        while (!self.stopping() && self.body_bytes < safety && testsupport::RawHttpServer::send_all(fd, chunk))
            self.body_bytes += chunk.size();
    });
    ASSERT_TRUE(endless.ready() && huge.ready());
    TempDir dir;
    std::atomic<bool> stop{false};
    const std::uint64_t expected = 1000000;
    // Both servers send far too much, but only one says so beforehand. The result must be the same
    // whether the client notices it in the header or by counting bytes.
    for (testsupport::RawHttpServer* server : {&endless, &huge}) {
        const fs::path target = dir.path / "m.bin";
        const auto got = download_resumable(server->url("/m.bin"), target, expected, stop, {}, quick());
        ASSERT_FALSE(got) << server->url("/m.bin");
        EXPECT_EQ(
            got.error(),
            "Couldn't download: the server sent far more than the file should hold, so the download was stopped.");
        EXPECT_FALSE(fs::exists(target));
        EXPECT_FALSE(fs::exists(dir.path / "m.bin.part"));
        // No second request: too much data is not treated as a broken connection worth another
        // attempt.
        EXPECT_EQ(server->heads().size(), 1u);
        // Keeps the margin itself small: for 1000000 bytes the limit may be at most 1000000 +
        // 31250 + 1048576 = 2079826.
        EXPECT_LE(download_size_limit(expected), expected + expected / 32 + 1048576);
    }
}

// A full disk is found before the download starts, not after it.
TEST(CaptionsDownload, ASpeechModelWithoutRoomOnTheDiskIsNotStarted) {
    // Would answer 404 to anyone who asked. It is there to record requests, and the test expects
    // none.
    testsupport::RawHttpServer server([](int fd, const std::string&, testsupport::RawHttpServer&) {
        (void)testsupport::RawHttpServer::send_all(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    });
    ASSERT_TRUE(server.ready());
    TempDir dir;
    SpeechModel model;
    model.file = "ggml-base.bin";
    model.url = server.url("/ggml-base.bin");
    model.size_mb = 148;
    std::atomic<bool> stop{false};
    // 100 << 20 bytes are told as 100 MB, so the sentence counts in units of 1,048,576 bytes,
    // unlike size_mb, which counts in millions.
    const auto little = [](const fs::path&) { return std::optional<std::uint64_t>(100ull << 20); };
    EXPECT_EQ(download_speech_model(dir.path, model, stop, {}, quick(), little).error(),
              "There is not enough free space on the disk for the speech model (it needs 342 MB, 100 MB is free).");
    EXPECT_TRUE(server.heads().empty());
}

TEST(CaptionsModels, RecordsAddressesAndChecks) {
    EXPECT_EQ(indic_model_for_language("ta")->file, "ggml-tamil-small-q8_0.bin");
    EXPECT_EQ(indic_model_for_language("bn")->size, 823414983u);
    // Marathi and Punjabi have no record of their own, and codes must be the two-letter ones.
    // Having no record is not the same as being outside the group: mr still counts as an Indic
    // model language below, while ur is an Indian language but not an Indic model one.
    EXPECT_FALSE(indic_model_for_language("mr"));
    EXPECT_FALSE(indic_model_for_language("pa"));
    EXPECT_FALSE(indic_model_for_language("tam"));
    EXPECT_TRUE(is_indic_model_language("mr") && !is_indic_model_language("ur"));
    EXPECT_TRUE(is_indian_language("ur") && !is_indian_language("en") && !is_indian_language("hin"));

    SpeechModel base;
    base.file = "ggml-base.bin";
    EXPECT_EQ(speech_model_url(base), std::string(default_model_repository) + "ggml-base.bin");
    SpeechModel tamil = *indic_model_for_language("ta");
    // The order of sources: an address in the record wins over this variable, and the variable
    // supplies the address for a record that has none. The environment is shared by the whole
    // process, so it is cleared again before the test ends.
    setenv("VEXEL_MODEL_HOST", "https://models.example/", 1);
    EXPECT_EQ(speech_model_url(tamil), "https://models.example/ggml-tamil-small-q8_0.bin");
    tamil.url = "https://own.example/t.bin";
    EXPECT_EQ(speech_model_url(tamil), "https://own.example/t.bin");
    setenv("VEXEL_MODEL_HOST", "", 1);
    EXPECT_TRUE(model_source_available(tamil));
    // Without its own address this model has no source left here, while the base model still has
    // one.
    tamil.url.reset();
    EXPECT_FALSE(model_source_available(tamil));
    EXPECT_TRUE(model_source_available(base));
    unsetenv("VEXEL_MODEL_HOST");

    const std::uint8_t bytes[] = {0x00, 0x0f, 0xab};
    // Each byte gives two lowercase digits, so leading zeros are kept: 0x0f becomes 0f, not f.
    EXPECT_EQ(digest_hex(bytes), "000fab");

    TempDir dir;
    write_all(dir.path / "m.bin", "abc");
    SpeechModel check;
    EXPECT_FALSE(speech_model_ok(dir.path / "absent.bin", check));  // nothing to check against: not a model
    check.size = 3;
    // The digest of the three bytes written above. Size and digest must both agree: below, the
    // right digest with a size of 4 fails.
    check.sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_TRUE(speech_model_ok(dir.path / "m.bin", check));
    check.size = 4;
    EXPECT_FALSE(speech_model_ok(dir.path / "m.bin", check));
    check.size = 3;
    // The same digest in capitals is refused, so records must hold lowercase digits.
    check.sha256 = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    EXPECT_FALSE(speech_model_ok(dir.path / "m.bin", check));
}

TEST(CaptionsModels, GraphicsMarkersAndTheUseCount) {
    // This style starts the test program anew for the child, which suits a body that starts
    // threads. The graphics switch, the use count and the environment belong to the process, so
    // changes made in the child do not reach other tests. The ok flag gathers the steps, and exit
    // code 0 means that all held: a marker left from before turns graphics off, allowing them
    // removes that mark, and the in-use marker stays until the last guard is released.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TempDir models;
            write_all(models.path / "graphics-in-use", "");
            check_gpu_markers(models.path);
            bool ok = fs::exists(models.path / "graphics-off") && !fs::exists(models.path / "graphics-in-use") &&
                      !gpu_in_use();
            set_gpu_allowed(true);
            ok = ok && !fs::exists(models.path / "graphics-off") && gpu_in_use();
            setenv("VEXEL_NO_GPU", "", 1);
            ok = ok && !gpu_in_use();
            unsetenv("VEXEL_NO_GPU");

            GraphicsUseGuard a = GraphicsUseGuard::acquire();
            GraphicsUseGuard b = GraphicsUseGuard::acquire();
            ok = ok && graphics_use_count() == 2 && fs::exists(models.path / "graphics-in-use");
            a.release();
            ok = ok && graphics_use_count() == 1 && fs::exists(models.path / "graphics-in-use");
            GraphicsUseGuard unarmed;
            unarmed.release();
            ok = ok && graphics_use_count() == 1;
            b.release();
            ok = ok && graphics_use_count() == 0 && !fs::exists(models.path / "graphics-in-use");

            // Two threads releasing at once, many times over: the count never goes below 0.
            for (int round = 0; round < 200 && ok; ++round) {
                // Both guards exist before either thread starts, so each round has the two
                // releases race from a count of 2. The joins come before the count is read, and
                // the first bad round ends the loop.
                GraphicsUseGuard x = GraphicsUseGuard::acquire();
                GraphicsUseGuard y = GraphicsUseGuard::acquire();
                std::thread t1([&] { x.release(); });
                std::thread t2([&] { y.release(); });
                t1.join();
                t2.join();
                ok = graphics_use_count() == 0 && !fs::exists(models.path / "graphics-in-use");
            }
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------------------------

struct Pack {
    TempDir dir;
    // One level below the temporary folder and not created here, so the scratch file stays outside
    // the pack and the download has to make the folder itself.
    fs::path folder() const { return dir.path / "kokoro"; }
    std::vector<VoicePackFile> files;
    std::map<std::string, std::string> bodies;
    // Size and digest are taken from the body itself, so a pack is correct as built. Tests that
    // need a damaged or harmful one alter a copy of files.
    void add(const std::string& name, std::size_t size, int seed) {
        const std::string body = body_of(size, seed);
        bodies[name] = body;
        files.push_back({name, sha_of(body, dir.path / "scratch"), size});
    }
    // The server answers under /voice/ plus the listed name, so the pack's address in the tests is
    // /voice. Names with a subfolder are served and stored with it.
    void serve(Loopback& server) const {
        for (const auto& [name, body] : bodies) server.files["/voice/" + name] = body;
    }
};

FreeSpaceFn plenty() {
    return [](const fs::path&) { return std::optional<std::uint64_t>(1ull << 40); };
}

TEST(CaptionsVoices, DownloadsVerifiesAndRecords) {
    Loopback server;
    Pack pack;
    pack.add("model.onnx", 300, 3);
    pack.add("voices/af_heart.bin", 100, 5);
    pack.serve(server);
    std::atomic<bool> stop{false};
    SharedProgress progress;
    auto done = download_voice_pack(server.url("/voice"), pack.folder(), pack.files, stop, progress, plenty(), quick());
    ASSERT_TRUE(done) << done.error();
    EXPECT_DOUBLE_EQ(progress.get(), 1.0);
    EXPECT_TRUE(read_all(pack.folder() / "voices" / "af_heart.bin") == pack.bodies["voices/af_heart.bin"]);
    const std::string list = read_all(pack.folder() / "verified.txt");
    // One line per file in the order of the pack: name, digest and size with single spaces
    // between. Later runs rely on this text to skip files, so a change of format would have them
    // checked again.
    EXPECT_EQ(list,
              "model.onnx " + pack.files[0].sha256 + " 300\nvoices/af_heart.bin " + pack.files[1].sha256 + " 100\n");

    // All listed with the right lengths: nothing is asked for.
    const auto requests = server.ranges().size();
    SharedProgress again;
    ASSERT_TRUE(download_voice_pack(server.url("/voice/"), pack.folder(), pack.files, stop, again, plenty(), quick()));
    EXPECT_EQ(server.ranges().size(), requests);
    EXPECT_DOUBLE_EQ(again.get(), 1.0);

    // A file on disk with the right length but unlisted is hashed and listed, not fetched.
    write_all(pack.folder() / "verified.txt", "model.onnx " + pack.files[0].sha256 + " 300\r\n");
    // The rewritten list names only the model and ends its line with CR LF, which must still be
    // understood. The voice file is on disk with its 100 bytes, so it is hashed and listed again
    // without a request.
    ASSERT_TRUE(download_voice_pack(server.url("/voice"), pack.folder(), pack.files, stop, again, plenty(), quick()));
    EXPECT_EQ(server.ranges().size(), requests);
    EXPECT_TRUE(verified_list_has(read_all(pack.folder() / "verified.txt"), pack.files[1]));
}

// The built-in list has no digests: nothing is fetched, and the sentence says why at once.
TEST(CaptionsVoices, AListThatCannotBeCheckedIsRefusedBeforeAnyRequest) {
    // Would answer any request with success and log it, so the empty log at the end shows that the
    // refusal came first.
    testsupport::RawHttpServer server([](int fd, const std::string&, testsupport::RawHttpServer&) {
        (void)testsupport::RawHttpServer::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nvoic");
    });
    ASSERT_TRUE(server.ready());
    TempDir dir;
    std::atomic<bool> stop{false};
    SharedProgress progress;
    const auto done = download_voice_pack(server.url("/voice/"), dir.path / "kokoro", builtin_voice_pack_files(), stop,
                                          progress, plenty(), quick());
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(),
              "The voices can't be downloaded with this version: it has no way to check them, so nothing was fetched.");
    // The same sentence is available without starting a download, so the two must not drift apart.
    EXPECT_EQ(voice_pack_unchecked(builtin_voice_pack_files()), done.error());
    EXPECT_TRUE(server.heads().empty());
}

TEST(CaptionsVoices, VerifiedListLines) {
    const VoicePackFile f{"voices/a.bin", "ab", 10};
    // A match needs the whole line: exact name, digest and size with single spaces. The line may
    // end with LF, CR LF or the end of the text, but a trailing space, a double space or another
    // size makes it a different line.
    EXPECT_TRUE(verified_list_has("x y 1\nvoices/a.bin ab 10\r\n", f));
    EXPECT_TRUE(verified_list_has("voices/a.bin ab 10", f));
    EXPECT_FALSE(verified_list_has("voices/a.bin ab 10 \n", f));
    EXPECT_FALSE(verified_list_has("voices/a.bin  ab 10\n", f));
    EXPECT_FALSE(verified_list_has("voices/a.bin ab 11\n", f));
    EXPECT_EQ(builtin_voice_pack_files().size(), 16u);
    EXPECT_EQ(builtin_voice_pack_files()[3].name, "voices/af_heart.bin");
}

TEST(CaptionsVoices, RefusalsAndDamage) {
    Loopback server;
    Pack pack;
    pack.add("model.onnx", 300, 3);
    pack.add("voices/af_heart.bin", 100, 5);
    pack.serve(server);
    std::atomic<bool> stop{false};
    SharedProgress progress;

    {
        // Takes the place of another window. The path ends with a separator here and without one
        // in the download, and both must mean the same folder. The claim lasts until the end of
        // the block, so the downloads below can go ahead.
        const auto claim = claim_voice_pack_folder(pack.folder() / "");
        ASSERT_TRUE(claim);
        EXPECT_EQ(
            download_voice_pack(server.url("/voice"), pack.folder(), pack.files, stop, progress, plenty(), quick())
                .error(),
            "The voices are already being downloaded in another window.");
        // The claim is tested before anything is written: not even the folder is made.
        EXPECT_FALSE(fs::exists(pack.folder()));
    }

    // 400 bytes of pack plus a reserve of 200 MiB make 209715600. One byte less is refused here;
    // the exact number is used further down, where the download gets as far as the digest check.
    // At this scale both figures read as 200 MB in the sentence.
    const std::uint64_t need = 400 + 200ull * 1048576;
    const auto exactly = [&](std::uint64_t free) {
        return [free](const fs::path&) { return std::optional<std::uint64_t>(free); };
    };
    EXPECT_EQ(
        download_voice_pack(server.url("/voice"), pack.folder(), pack.files, stop, progress, exactly(need - 1), quick())
            .error(),
        "There is not enough free space on the disk for the voices (they need 200 MB, 200 MB is free).");
    EXPECT_TRUE(server.ranges().empty());

    std::vector<VoicePackFile> sneaky = pack.files;
    // Joined to the folder, this name would land beside it. The names come with the pack, so they
    // are checked before any file is fetched.
    sneaky[1].name = "../outside.bin";
    EXPECT_EQ(
        download_voice_pack(server.url("/voice"), pack.folder(), sneaky, stop, progress, plenty(), quick()).error(),
        "The voice pack names a file outside its folder (../outside.bin).");
    // Joining an absolute path with the filesystem library discards the folder altogether, so this
    // needs refusing as much as the dots do.
    sneaky[1].name = "/etc/passwd";
    EXPECT_FALSE(download_voice_pack(server.url("/voice"), pack.folder(), sneaky, stop, progress, plenty(), quick()));

    // A wrong digest: the fetched file is deleted and not listed.
    std::vector<VoicePackFile> wrong = pack.files;
    // Swaps the first digit for another valid one, so the list still looks well formed and only
    // the comparison with the fetched bytes fails.
    wrong[1].sha256[0] = wrong[1].sha256[0] == 'a' ? 'b' : 'a';
    EXPECT_EQ(
        download_voice_pack(server.url("/voice"), pack.folder(), wrong, stop, progress, exactly(need), quick()).error(),
        "The voices were damaged on the way. Please try again.");
    EXPECT_FALSE(fs::exists(pack.folder() / "voices" / "af_heart.bin"));
    // Only the failing file is removed. The model came first and passed, so it stays and need not
    // be fetched again.
    EXPECT_TRUE(fs::exists(pack.folder() / "model.onnx"));
    EXPECT_FALSE(verified_list_has(read_all(pack.folder() / "verified.txt"), wrong[1]));

    std::vector<VoicePackFile> absent{{"voices/none.bin", std::string(64, '0'), 5}};
    // An answer from the server is passed on in the words of the general download, whereas the
    // failed connection below gets a sentence of its own that names the voices.
    EXPECT_EQ(
        download_voice_pack(server.url("/voice"), pack.folder(), absent, stop, progress, plenty(), quick()).error(),
        "Couldn't download (the server said 404). Try again later.");
    EXPECT_EQ(
        download_voice_pack("http://127.0.0.1:1/voice", pack.folder(), absent, stop, progress, plenty(), quick())
            .error(),
        "Couldn't download the voices. Check the internet connection and try again: it carries on where it stopped.");
}

}  // namespace
}  // namespace captions
