#include "base/channel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Safety net only: no test relies on it for synchronisation.
constexpr auto kGenerous = 30s;

TEST(Channel, KeepsOrderAndDrainsAfterClose) {
    for (bool bounded : {false, true}) {
        auto [tx, rx] = bounded ? base::Channel<std::string>::bounded(100) : base::Channel<std::string>::unbounded();
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(tx.send(std::to_string(i)));
        tx.reset();  // close: what is queued must still arrive, in order
        for (int i = 0; i < 100; ++i) {
            auto v = rx.recv();
            ASSERT_TRUE(v.has_value());
            EXPECT_EQ(*v, std::to_string(i));
        }
        EXPECT_FALSE(rx.recv().has_value());
        EXPECT_EQ(rx.try_recv().error(), base::TryRecvError::closed);
        EXPECT_EQ(rx.recv_timeout(1ms).error(), base::RecvTimeoutError::closed);
        EXPECT_TRUE(rx.is_closed());
    }
}

TEST(Channel, BoundedSendBlocksUntilThereIsRoom) {
    auto [tx, rx] = base::Channel<int>::bounded(2);
    ASSERT_TRUE(tx.send(1));
    ASSERT_TRUE(tx.send(2));
    EXPECT_EQ(tx.try_send(3).error(), base::TrySendError::full);
    EXPECT_EQ(rx.size(), 2u);

    std::atomic<bool> sent{false};
    std::jthread producer([&, tx = tx] {
        EXPECT_TRUE(tx.send(3));  // must wait: the channel is full
        sent = true;
    });
    // The producer cannot finish before we take something: the queue never exceeds its capacity.
    EXPECT_FALSE(sent.load());
    EXPECT_EQ(rx.size(), 2u);
    EXPECT_EQ(rx.recv().value(), 1);
    producer.join();
    EXPECT_TRUE(sent.load());
    EXPECT_EQ(rx.recv().value(), 2);
    EXPECT_EQ(rx.recv().value(), 3);
    EXPECT_EQ(rx.try_recv().error(), base::TryRecvError::empty);
}

TEST(Channel, CapacityIsNeverExceededUnderLoad) {
    auto [tx, rx] = base::Channel<int>::bounded(2);
    std::jthread producer([tx = std::move(tx)] {
        for (int i = 0; i < 2000; ++i) ASSERT_TRUE(tx.send(i));
    });
    std::size_t most = 0;
    int expected = 0;
    while (auto v = rx.recv()) {
        most = std::max(most, rx.size());
        EXPECT_EQ(*v, expected++);
    }
    EXPECT_EQ(expected, 2000);
    EXPECT_LE(most, 2u);
}

TEST(Channel, TimeoutReturnsTimeoutWhileSendersLive) {
    auto [tx, rx] = base::Channel<int>::unbounded();
    const auto start = std::chrono::steady_clock::now();
    auto r = rx.recv_timeout(20ms);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), base::RecvTimeoutError::timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);  // never early
    EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerous);
    EXPECT_EQ(rx.recv_until(std::chrono::steady_clock::now() - 1s).error(),
              base::RecvTimeoutError::timeout);  // a deadline in the past does not wait
    ASSERT_TRUE(tx.send(7));
    EXPECT_EQ(rx.recv_timeout(0ms).value(), 7);  // a queued message wins over the deadline
    ASSERT_TRUE(tx.send(8));
    EXPECT_EQ(rx.recv_timeout(std::chrono::hours::max()).value(), 8);  // no overflow for "forever"
}

TEST(Channel, WaitingReceiverSeesTheCloseWhenTheLastSenderGoes) {
    for (bool with_timeout : {false, true}) {
        auto [tx, rx] = base::Channel<int>::bounded(1);
        base::Sender<int> second = tx;
        std::latch receiving(1);
        std::jthread receiver([&, rx = std::move(rx)]() mutable {
            receiving.count_down();
            if (with_timeout) {
                EXPECT_EQ(rx.recv_timeout(kGenerous).error(), base::RecvTimeoutError::closed);
            } else {
                EXPECT_FALSE(rx.recv().has_value());
            }
        });
        receiving.wait();
        tx.reset();
        second = base::Sender<int>();  // the last sender goes: the receiver must wake
        receiver.join();
    }
}

// A worker that sleeps on its channel wakes for a stop request while a sender is still kept, and
// takes what is queued until then.
TEST(Channel, AWaitForTheNextMessageEndsOnAStopRequest) {
    auto [tx, rx] = base::Channel<int>::unbounded();
    std::stop_source stop;
    ASSERT_TRUE(tx.send(1));
    EXPECT_EQ(rx.recv(stop.get_token()), 1);
    std::latch receiving(1);
    std::jthread receiver([&, rx = rx] {
        receiving.count_down();
        EXPECT_FALSE(rx.recv(stop.get_token()).has_value());
    });
    receiving.wait();
    stop.request_stop();
    receiver.join();  // no message, and the sender still here: only the stop ends the wait
    ASSERT_TRUE(tx.send(2));
    EXPECT_FALSE(rx.recv(stop.get_token()).has_value()) << "a stopped worker takes no more";
    tx.reset();
    EXPECT_EQ(rx.recv(std::stop_token{}), 2);
    EXPECT_FALSE(rx.recv(std::stop_token{}).has_value());  // closed and empty
}

TEST(Channel, SendFailsOnceTheReceiversAreGoneAndWakesBlockedSenders) {
    auto [tx, rx] = base::Channel<std::shared_ptr<int>>::bounded(1);
    auto payload = std::make_shared<int>(5);
    ASSERT_TRUE(tx.send(payload));
    std::latch started(1);
    std::jthread producer([&, tx = tx] {
        started.count_down();
        EXPECT_FALSE(tx.send(std::make_shared<int>(6)));  // blocked on the full channel, then woken
    });
    started.wait();
    base::Receiver<int> unrelated;  // a default handle reads as closed
    EXPECT_FALSE(unrelated.recv().has_value());
    rx.reset();
    producer.join();
    EXPECT_EQ(payload.use_count(), 1);  // the queued copy was destroyed with the last receiver
    EXPECT_FALSE(tx.send(payload));
    EXPECT_EQ(tx.try_send(payload).error(), base::TrySendError::closed);
    EXPECT_TRUE(tx.is_closed());
}

TEST(Channel, ManyProducersOneConsumerLoseNothing) {
    constexpr int kProducers = 8;
    constexpr int kEach = 2000;
    for (std::size_t capacity : {std::size_t{0}, std::size_t{2}, std::size_t{64}}) {
        SCOPED_TRACE(capacity);
        auto [tx, rx] =
            capacity == 0 ? base::Channel<std::uint64_t>::unbounded() : base::Channel<std::uint64_t>::bounded(capacity);
        std::vector<std::jthread> producers;
        for (int p = 0; p < kProducers; ++p) {
            producers.emplace_back([p, tx = tx] {
                for (std::uint64_t i = 0; i < kEach; ++i) {
                    ASSERT_TRUE(tx.send((static_cast<std::uint64_t>(p) << 32) | i));
                }
            });
        }
        tx.reset();  // only the producers' copies keep it open
        std::vector<std::uint64_t> next(kProducers, 0);
        std::size_t total = 0;
        while (auto v = rx.recv()) {
            const auto p = static_cast<std::size_t>(*v >> 32);
            ASSERT_LT(p, next.size());
            ASSERT_EQ(*v & 0xFFFFFFFFu, next[p]) << "lost or reordered from producer " << p;
            ++next[p];
            ++total;
        }
        EXPECT_EQ(total, std::size_t{kProducers} * kEach);
    }
}

TEST(Channel, SeveralReceiversShareTheWork) {
    auto [tx, rx] = base::Channel<int>::unbounded();
    std::atomic<long> sum{0};
    std::atomic<int> count{0};
    std::vector<std::jthread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, rx = rx] {
            while (auto v = rx.recv()) {
                sum += *v;
                ++count;
            }
        });
    }
    rx.reset();
    for (int i = 1; i <= 10000; ++i) ASSERT_TRUE(tx.send(i));
    tx.reset();
    workers.clear();
    EXPECT_EQ(count.load(), 10000);
    EXPECT_EQ(sum.load(), 10000L * 10001 / 2);
}

TEST(Channel, WakeupRunsForEachMessageAndForTheClose) {
    auto [tx, rx] = base::Channel<int>::unbounded();
    auto calls = std::make_shared<std::atomic<int>>(0);
    rx.set_wakeup([calls] { ++*calls; });
    ASSERT_TRUE(tx.send(1));
    ASSERT_TRUE(tx.try_send(2).has_value());
    EXPECT_EQ(calls->load(), 2);
    tx.reset();
    EXPECT_EQ(calls->load(), 3);
}

}  // namespace
