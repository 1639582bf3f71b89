#pragma once
// Channels between threads: a queue with sending and receiving handles.
//
//   auto [tx, rx] = base::Channel<Frame>::bounded(2);
//   worker: while (auto frame = rx.recv()) use(*frame);   // ends when every sender is gone
//   owner:  if (!tx.send(frame)) stop();                  // false once every receiver is gone
//
// Both ends are reference-counted handles. Copy a Sender for each producer and a Receiver for each
// consumer (several receivers share the queue; each message goes to exactly one of them).
// - The channel is closed for receivers when the last Sender is destroyed or reset: they still get
//   the messages already queued, then recv() gives nullopt and the other calls give `closed`.
// - When the last Receiver is destroyed or reset, every send fails from then on, senders blocked on a
//   full bounded channel wake up and fail, and the messages still queued are destroyed (so resources
//   they hold are freed although nobody will read them).
//
// Threads: every member of Sender and Receiver may be called from any thread, and several threads may
// use the same handle at once for the const members (send, recv and the rest). Copying, assigning, resetting or
// destroying one handle object needs the usual exclusive access to that object (as for any variable). Messages are
// moved in and out; a message's destructor never runs while the channel's lock is held, so a message may itself hold
// handles of this or another channel.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

namespace base {

enum class TryRecvError { empty, closed };
enum class RecvTimeoutError { timeout, closed };
enum class TrySendError { full, closed };

template <typename T>
class Sender;
template <typename T>
class Receiver;

namespace channel_detail {

template <typename T>
struct State {
    explicit State(std::size_t cap) : capacity(cap) {}

    std::mutex mutex;
    std::condition_variable readable;  // a message arrived, or the last sender left
    std::condition_variable writable;  // room freed, or the last receiver left
    std::deque<T> queue;
    const std::size_t capacity;  // 0: unbounded
    std::size_t senders = 1;
    std::size_t receivers = 1;
    std::size_t receivers_waiting = 0;
    std::size_t senders_waiting = 0;
    std::shared_ptr<const std::function<void()>> wakeup;

    bool full() const { return capacity != 0 && queue.size() >= capacity; }
};

}  // namespace channel_detail

// The sending end. A default-constructed Sender is not connected: send fails.
template <typename T>
class Sender {
public:
    Sender() = default;
    Sender(const Sender& other) : state_(other.state_) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { reset(); }

    // Queues `value`. On a bounded channel that is full, blocks until a receiver makes room. Returns
    // false (and drops the value) when every receiver is gone or this handle is not connected.
    bool send(T value) const {
        if (!state_) return false;
        std::shared_ptr<const std::function<void()>> wakeup;
        {
            std::unique_lock lock(state_->mutex);
            // A full queue usually frees up within microseconds; yielding a few times first saves the
            // sleep and wake-up of a blocked thread for each message when producers outpace the consumer.
            for (int spin = 0; spin < 64 && state_->full() && state_->receivers != 0; ++spin) {
                lock.unlock();
                std::this_thread::yield();
                lock.lock();
            }
            if (state_->full() && state_->receivers != 0) {
                ++state_->senders_waiting;
                state_->writable.wait(lock, [&] { return !state_->full() || state_->receivers == 0; });
                --state_->senders_waiting;
            }
            if (state_->receivers == 0) return false;
            state_->queue.push_back(std::move(value));
            if (state_->receivers_waiting != 0) state_->readable.notify_one();
            wakeup = state_->wakeup;
        }
        if (wakeup) (*wakeup)();
        return true;
    }

    // Queues `value` only if that needs no waiting; the value is dropped on failure.
    [[nodiscard]] std::expected<void, TrySendError> try_send(T value) const {
        if (!state_) return std::unexpected(TrySendError::closed);
        std::shared_ptr<const std::function<void()>> wakeup;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->receivers == 0) return std::unexpected(TrySendError::closed);
            if (state_->full()) return std::unexpected(TrySendError::full);
            state_->queue.push_back(std::move(value));
            if (state_->receivers_waiting != 0) state_->readable.notify_one();
            wakeup = state_->wakeup;
        }
        if (wakeup) (*wakeup)();
        return {};
    }

    // True when no receiver is left (or the handle is not connected): sending is pointless.
    [[nodiscard]] bool is_closed() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return state_->receivers == 0;
    }

    // Lets go of this handle now; when it was the last sender the channel closes.
    void reset() {
        if (!state_) return;
        std::shared_ptr<const std::function<void()>> wakeup;
        {
            std::lock_guard lock(state_->mutex);
            if (--state_->senders == 0) {
                state_->readable.notify_all();
                wakeup = state_->wakeup;
            }
        }
        if (wakeup) (*wakeup)();  // a waiting event loop should see the close too
        state_.reset();
    }

    explicit operator bool() const noexcept { return state_ != nullptr; }

private:
    template <typename U>
    friend struct Channel;
    explicit Sender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<channel_detail::State<T>> state_;
};

// The receiving end. A default-constructed Receiver is not connected: it reads as closed.
template <typename T>
class Receiver {
public:
    Receiver() = default;
    Receiver(const Receiver& other) : state_(other.state_) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->receivers;
        }
    }
    Receiver(Receiver&& other) noexcept : state_(std::move(other.state_)) {}
    Receiver& operator=(Receiver other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Receiver() { reset(); }

    // Waits for the next message. nullopt once the channel is closed and empty.
    [[nodiscard]] std::optional<T> recv() const {
        if (!state_) return std::nullopt;
        std::unique_lock lock(state_->mutex);
        if (state_->queue.empty() && state_->senders != 0) {
            ++state_->receivers_waiting;
            state_->readable.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
            --state_->receivers_waiting;
        }
        if (state_->queue.empty()) return std::nullopt;
        return take(lock);
    }

    // Waits for the next message, or until `stop` is requested: nullopt once the channel is closed
    // and empty, or once stopped. A worker that must also end on a stop sleeps here, rather than
    // waking every so often to look at it.
    [[nodiscard]] std::optional<T> recv(const std::stop_token& stop) const {
        if (!state_) return std::nullopt;
        // The request wakes the wait under the channel's lock: it cannot fall between a look and the sleep.
        const std::stop_callback wake(stop, [state = state_.get()] {
            std::lock_guard lock(state->mutex);
            state->readable.notify_all();
        });
        std::unique_lock lock(state_->mutex);
        const auto ready = [&] { return !state_->queue.empty() || state_->senders == 0 || stop.stop_requested(); };
        if (!ready()) {
            ++state_->receivers_waiting;
            state_->readable.wait(lock, ready);
            --state_->receivers_waiting;
        }
        if (stop.stop_requested() || state_->queue.empty()) return std::nullopt;
        return take(lock);
    }

    // The next message if one is queued now.
    [[nodiscard]] std::expected<T, TryRecvError> try_recv() const {
        if (!state_) return std::unexpected(TryRecvError::closed);
        std::unique_lock lock(state_->mutex);
        if (state_->queue.empty()) {
            return std::unexpected(state_->senders == 0 ? TryRecvError::closed : TryRecvError::empty);
        }
        return take(lock);
    }

    // Waits at most `timeout` (measured on the steady clock) for the next message.
    template <typename Rep, typename Period>
    [[nodiscard]] std::expected<T, RecvTimeoutError> recv_timeout(std::chrono::duration<Rep, Period> timeout) const {
        // Beyond a century the deadline could overflow the clock; that long is forever anyway.
        if (std::chrono::duration<double>(timeout).count() > 3.2e9) {
            if (auto v = recv()) return std::move(*v);
            return std::unexpected(RecvTimeoutError::closed);
        }
        return recv_until(std::chrono::steady_clock::now() +
                          std::chrono::ceil<std::chrono::steady_clock::duration>(timeout));
    }

    [[nodiscard]] std::expected<T, RecvTimeoutError> recv_until(std::chrono::steady_clock::time_point deadline) const {
        if (!state_) return std::unexpected(RecvTimeoutError::closed);
        std::unique_lock lock(state_->mutex);
        if (state_->queue.empty() && state_->senders != 0) {
            ++state_->receivers_waiting;
            state_->readable.wait_until(lock, deadline, [&] { return !state_->queue.empty() || state_->senders == 0; });
            --state_->receivers_waiting;
        }
        if (!state_->queue.empty()) return take(lock);
        return std::unexpected(state_->senders == 0 ? RecvTimeoutError::closed : RecvTimeoutError::timeout);
    }

    // Number of messages queued right now (a snapshot: other threads may change it at once).
    [[nodiscard]] std::size_t size() const {
        if (!state_) return 0;
        std::lock_guard lock(state_->mutex);
        return state_->queue.size();
    }

    // True when every sender is gone and nothing is left to read.
    [[nodiscard]] bool is_closed() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return state_->senders == 0 && state_->queue.empty();
    }

    // Runs `wakeup` after every message is queued and when the last sender leaves, on the sending
    // thread, outside the channel's lock. Meant for waking an event loop that drains with try_recv;
    // it must be quick and safe to call from any thread. Replaces an earlier one; empty clears it.
    void set_wakeup(std::function<void()> wakeup) const {
        if (!state_) return;
        auto shared = wakeup ? std::make_shared<const std::function<void()>>(std::move(wakeup)) : nullptr;
        std::lock_guard lock(state_->mutex);
        state_->wakeup = std::move(shared);
    }

    // Lets go of this handle now; when it was the last receiver, sends fail from then on and the
    // queued messages are destroyed.
    void reset() {
        if (!state_) return;
        std::deque<T> dropped;
        {
            std::lock_guard lock(state_->mutex);
            if (--state_->receivers == 0) {
                dropped.swap(state_->queue);
                state_->writable.notify_all();
            }
        }
        state_.reset();
    }

    explicit operator bool() const noexcept { return state_ != nullptr; }

private:
    template <typename U>
    friend struct Channel;
    explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

    T take(std::unique_lock<std::mutex>& lock) const {
        T value = std::move(state_->queue.front());
        state_->queue.pop_front();
        const bool wake_sender = state_->senders_waiting != 0;
        lock.unlock();
        if (wake_sender) state_->writable.notify_one();
        return value;
    }

    std::shared_ptr<channel_detail::State<T>> state_;
};

// A new channel's two ends: `auto [tx, rx] = Channel<int>::unbounded();`
template <typename T>
struct Channel {
    Sender<T> sender;
    Receiver<T> receiver;

    // A channel that holds at most `capacity` messages (a capacity of 0 is taken as 1).
    [[nodiscard]] static Channel bounded(std::size_t capacity) { return make(capacity == 0 ? 1 : capacity); }
    // A channel whose send never waits.
    [[nodiscard]] static Channel unbounded() { return make(0); }

private:
    static Channel make(std::size_t capacity) {
        auto state = std::make_shared<channel_detail::State<T>>(capacity);
        return Channel{Sender<T>(state), Receiver<T>(state)};
    }
};

}  // namespace base
