// The feedback outbox against feedback services on 127.0.0.1 that answer, refuse, stall, drop the
// connection and ask to wait; real threads for a message queued while a flush runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/shell/feedback_outbox.hpp"
#include "app/tests/help_support.hpp"

namespace shell_outbox_test {
namespace {

namespace fs = std::filesystem;
using help_test::message;
using help_test::reply;

// Keeps an outbox in a temporary folder and runs queueing and flushing against local servers.
// Queued messages go into a JSON file; a flush posts them from the oldest on, removes those the
// service accepted or refused and stops at the first it cannot take now, leaving the rest for
// later. The file is the lasting state, and the mutex in the handle guards it between threads. A
// flush must not hold that mutex while it waits on the network, since a message can be queued
// meanwhile.
struct Outbox {
    shell_test::TempDir dir;
    // dir has to stay declared above this member: its path is used here, and members are built in
    // the order they are declared.
    app::FeedbackOutbox box{app::feedback_outbox_file(dir.path / "data"), std::make_shared<std::mutex>()};
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const app::Outgoing& o : app::read_feedback_outbox(box)) out.push_back(o.message);
        return out;
    }
    void queue(std::initializer_list<const char*> texts) {
        for (const char* t : texts) app::queue_feedback(box, message(t));
    }
};

app::HttpFeedbackSender sender_to(const std::string& base) {
    using namespace std::chrono_literals;
    // The short quiet time keeps the stalled row to about half a second.
    return app::HttpFeedbackSender(base, {.connect = 2s, .quiet = 500ms});
}

TEST(FeedbackOutbox, KeepsTheNewestTwentyPrivatelyAndSurvivesDamage) {
    Outbox o;
    EXPECT_EQ(app::queued_feedback_count(o.box), 0u);
    // One message more than the outbox keeps, so m1 falls off the front.
    for (int i = 1; i <= 21; ++i) app::queue_feedback(o.box, message("m" + std::to_string(i)));
    const auto entries = app::read_feedback_outbox(o.box);
    ASSERT_EQ(entries.size(), 20u);
    EXPECT_EQ(entries.front().message, "m2");
    EXPECT_EQ(entries.back().message, "m21");
    EXPECT_EQ(entries.front().local_id.size(), 10u);  // each got an id of its own
    EXPECT_NE(entries.front().local_id, entries.back().local_id);
    struct stat st {};
    ASSERT_EQ(::stat(o.box.path.c_str(), &st), 0);
    // Only the owner may read or write the file, as messages are private. The mask removes the
    // file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = shell_test::read_text(o.box.path);
    EXPECT_TRUE(text.starts_with("[\n  {\n    \"kind\": \"problem\",\n")) << text.substr(0, 60);
    EXPECT_FALSE(text.ends_with("\n"));

    // A second handle (a restart) reads the same.
    const app::FeedbackOutbox again{o.box.path, std::make_shared<std::mutex>()};
    EXPECT_EQ(app::queued_feedback_count(again), 20u);

    // A damaged file reads as empty; the next message replaces it.
    shell_test::write_text(o.box.path, "[{\"kind\": \"problem\"}] x");
    // The array alone would parse; the stray x behind it is enough to make the whole file count as
    // damaged.
    EXPECT_EQ(app::queued_feedback_count(o.box), 0u);
    o.queue({"fresh"});
    EXPECT_EQ(o.texts(), std::vector<std::string>{"fresh"});
    // Trailing white space is fine; writing no entries removes the file.
    shell_test::write_text(o.box.path, shell_test::read_text(o.box.path) + " \n\t");
    EXPECT_EQ(app::queued_feedback_count(o.box), 1u);
    app::write_feedback_outbox(o.box.path, {});
    EXPECT_FALSE(fs::exists(o.box.path));
}

TEST(FeedbackOutbox, AFlushTakesOldestFirstAndStopsWhereTheServiceCannotTakeMore) {
    help_test::FeedbackService s;
    app::HttpFeedbackSender sender = sender_to(s.base());
    struct Row {
        const char* what;
        std::vector<help_test::Answer> answers;
        std::size_t accepted;
        std::vector<std::string> left;
    };
    // The answers go to a, b and c in turn. A refused message leaves the outbox but is not
    // counted, while 503, 429 and a timeout end the flush with the current message kept. In the
    // offline row a is accepted, b meets the 503 and c is not tried, so the count is 1 and b and c
    // stay.
    const Row rows[] = {
        {"all taken", {reply(200), reply(201), reply(200)}, 3, {}},
        {"refused ones go uncounted", {reply(200), reply(400, R"({"error":{"message":"no"}})"), reply(200)}, 2, {}},
        {"offline stops", {reply(200), reply(503), reply(200)}, 1, {"b", "c"}},
        {"asked to wait keeps the rest for later", {reply(400), reply(429), reply(200)}, 0, {"b", "c"}},
        {"stalled", {help_test::stall()}, 0, {"a", "b", "c"}},
    };
    for (const Row& r : rows) {
        Outbox o;
        o.queue({"a", "b", "c"});
        s.answer(r.answers);
        EXPECT_EQ(app::flush_feedback_outbox(o.box, sender, std::nullopt, "dev-9"), r.accepted) << r.what;
        EXPECT_EQ(o.texts(), r.left) << r.what;
        s.release();
        {
            // All rows share one service, so its flag and stored bodies are reset before the next;
            // its handlers run on other threads, hence the lock.
            std::lock_guard g(s.lock);
            s.released = false;
            s.bodies.clear();
        }
    }
}

// A hand-made outbox of 10,000 messages: a flush sends the newest twenty and no more.
TEST(FeedbackOutbox, AHandMadeOutboxOfTenThousandSendsOnlyTheNewestTwenty) {
    help_test::FeedbackService s;
    app::HttpFeedbackSender sender = sender_to(s.base());
    Outbox o;
    std::vector<app::Outgoing> many;
    // Written straight to the file below, because queueing would keep only twenty. The ids are
    // therefore set by hand, and they must differ, since entries leave the outbox by id.
    for (int i = 0; i < 10000; ++i) {
        app::Outgoing m = message("m" + std::to_string(i));
        m.local_id = "id" + std::to_string(i);
        many.push_back(std::move(m));
    }
    app::write_feedback_outbox(o.box.path, many);
    // Reading does not trim: the full number is still there until the flush.
    ASSERT_EQ(app::queued_feedback_count(o.box), 10000u);
    EXPECT_EQ(app::flush_feedback_outbox(o.box, sender, std::nullopt, "dev-9"), 20u);
    std::lock_guard g(s.lock);
    ASSERT_EQ(s.bodies.size(), 20u);
    // Of 0 to 9999 the newest twenty are 9980 to 9999, and they go out oldest first.
    EXPECT_NE(s.bodies.front().find("\"m9980\""), std::string::npos) << s.bodies.front();
    EXPECT_NE(s.bodies.back().find("\"m9999\""), std::string::npos) << s.bodies.back();
    // The 9,980 older messages are dropped, not kept for a later flush.
    EXPECT_FALSE(fs::exists(o.box.path));
}

TEST(FeedbackOutbox, ADroppedConnectionOrNoServiceIsOfflineAndAMessageQueuedMeanwhileSurvives) {
    Outbox o;
    o.queue({"a", "b"});
    help_test::ClosingServer closing;
    app::HttpFeedbackSender to_closing = sender_to(closing.base());
    // Without an answer nothing is known to be accepted, so both messages must stay for the next
    // attempt.
    EXPECT_EQ(app::flush_feedback_outbox(o.box, to_closing, std::nullopt, ""), 0u);
    app::HttpFeedbackSender to_nobody = sender_to(help_test::closed_address());
    EXPECT_EQ(app::flush_feedback_outbox(o.box, to_nobody, std::nullopt, ""), 0u);
    EXPECT_EQ(o.texts(), (std::vector<std::string>{"a", "b"}));

    // The service comes back: the first message waits on it while the form queues another.
    help_test::FeedbackService s;
    s.answer({help_test::stall(), reply(200)});
    // This sender keeps the default time limits: 500 ms might run out while the test queues its
    // message, and the stall would then count as offline.
    app::HttpFeedbackSender sender(s.base());
    std::size_t accepted = 0;
    std::thread flush([&] { accepted = app::flush_feedback_outbox(o.box, sender, "tok", "dev-1"); });
    // The first post has reached the service by now, so the next message is certain to be queued
    // during the flush and not before it.
    ASSERT_TRUE(s.wait_stalled());
    app::queue_feedback(o.box, message("typed during the flush"));
    s.release();
    flush.join();
    // The flush sends the two messages it began with and must not overwrite the one added since.
    // The join above also makes it valid to read the count the thread wrote.
    EXPECT_EQ(accepted, 2u);
    EXPECT_EQ(o.texts(), std::vector<std::string>{"typed during the flush"});
    EXPECT_EQ(s.messages(), (std::vector<std::string>{"a", "b"}));
    // Queued without a device id, they went out with the flush's one; the outbox id never leaves.
    EXPECT_NE(s.received().front().find("\"device_id\": \"dev-1\""), std::string::npos);
    EXPECT_EQ(s.received().front().find("local_id"), std::string::npos);
}

TEST(FeedbackOutbox, EntriesWithTheSameIdLeaveTogetherAndAKeptDeviceIdStays) {
    Outbox o;
    app::Outgoing mine = message("x", "same");
    mine.device_id = "dev-old";
    // Entries are removed by id, so the 200 for x takes y out with it. The 503 that follows ends
    // the flush with z still queued, for a count of 1.
    app::write_feedback_outbox(o.box.path, {mine, message("y", "same"), message("z", "other")});
    help_test::FeedbackService s;
    s.answer({reply(200), reply(503)});
    app::HttpFeedbackSender sender = sender_to(s.base());
    EXPECT_EQ(app::flush_feedback_outbox(o.box, sender, std::nullopt, "dev-new"), 1u);
    EXPECT_EQ(o.texts(), std::vector<std::string>{"z"});
    // The flush's device id only fills a gap; x already had one, and that is what was sent.
    EXPECT_NE(s.received().front().find("dev-old"), std::string::npos);
    // What stays keeps the device id it was queued with.
    EXPECT_EQ(app::read_feedback_outbox(o.box).front().device_id, "");
}

}  // namespace
}  // namespace shell_outbox_test
