#include "media/record/sound_device.hpp"

#include "base/exception_text.hpp"
#include "base/thread_failure.hpp"
#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace media {

namespace pulse_detail {

// The longest the server may take to answer one question; a server that hangs is a failure, not
// a frozen editor.
constexpr pa_usec_t reply_limit = 5 * PA_USEC_PER_SEC;
// About 10 ms of sound per block.
constexpr pa_usec_t block_time = 10 * PA_USEC_PER_MSEC;

// The threaded main loop and its context; the loop's thread runs every server callback.
struct Connection {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (!loop) return;
        pa_threaded_mainloop_lock(loop);
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    [[nodiscard]] std::string error_text() const {
        const int code = context ? pa_context_errno(context) : PA_ERR_INTERNAL;
        return pa_strerror(code == PA_OK ? PA_ERR_UNKNOWN : code);
    }
};

class Lock {
public:
    explicit Lock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Lock() { pa_threaded_mainloop_unlock(loop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

void wake(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }

// With the loop locked: waits until `done` holds, or until the reply limit passes (false).
bool wait_for(Connection& c, const std::function<bool()>& done) {
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool rang = false;
    } alarm{c.loop};
    pa_time_event* timer = pa_context_rttime_new(
        c.context, pa_rtclock_now() + reply_limit,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
            auto* a = static_cast<Alarm*>(data);
            a->rang = true;
            wake(a->loop);
        },
        &alarm);
    while (!done() && !alarm.rang) pa_threaded_mainloop_wait(c.loop);
    if (timer) pa_threaded_mainloop_get_api(c.loop)->time_free(timer);
    return done();
}

// With the loop locked: waits for an operation to end; false when it did not in time.
bool finish_operation(Connection& c, pa_operation* op) {
    if (!op) return false;
    const bool ended = wait_for(c, [op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
    if (!ended) pa_operation_cancel(op);
    pa_operation_unref(op);
    return ended;
}

struct ServerNames {
    Connection* c = nullptr;
    std::string default_source;
    std::string default_sink;
};

struct SourceReply {
    Connection* c = nullptr;
    bool found = false;
    pa_sample_spec spec{};
    bool is_monitor = false;
};

struct SinkReply {
    Connection* c = nullptr;
    bool found = false;
    pa_sample_spec spec{};
    std::string monitor;
};

class PulseStream final : public SoundInputStream {
public:
    PulseStream(std::shared_ptr<Connection> c, SoundBlockHandler handler)
        : connection_(std::move(c)), handler_(std::move(handler)) {}

    ~PulseStream() override {
        if (!stream_) return;
        Lock lock(connection_->loop);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_moved_callback(stream_, nullptr, nullptr);
        pa_stream_set_suspended_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }

    // With the loop locked: creates the paused stream and waits until the server has it ready.
    std::expected<void, std::string> open(const SoundDevice& device) {
        Connection& c = *connection_;
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, device.config.sample_rate, std::uint8_t(device.config.channels)};
        if (device.config.channels == 0 || device.config.channels > PA_CHANNELS_MAX || !pa_sample_spec_valid(&spec))
            return std::unexpected(std::string(pa_strerror(PA_ERR_INVALID)));
        stream_ = pa_stream_new(c.context, "Recording", &spec, nullptr);
        if (!stream_) return std::unexpected(c.error_text());
        pa_stream_set_state_callback(stream_, &PulseStream::on_state, this);
        pa_stream_set_read_callback(stream_, &PulseStream::on_read, this);
        pa_stream_set_moved_callback(
            stream_, [](pa_stream*, void* data) { static_cast<PulseStream*>(data)->lose(SoundInputLoss::Gone); }, this);
        pa_stream_set_suspended_callback(
            stream_,
            [](pa_stream* s, void* data) {
                if (pa_stream_is_suspended(s) == 1) static_cast<PulseStream*>(data)->lose(SoundInputLoss::Suspended);
            },
            this);
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.tlength = std::uint32_t(-1);
        attr.prebuf = std::uint32_t(-1);
        attr.minreq = std::uint32_t(-1);
        attr.fragsize = std::uint32_t(pa_usec_to_bytes(block_time, &spec));
        const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_record(stream_, device.source.c_str(), &attr, flags) < 0)
            return std::unexpected(c.error_text());
        const bool settled = wait_for(c, [this] {
            const pa_stream_state_t s = pa_stream_get_state(stream_);
            return s == PA_STREAM_READY || s == PA_STREAM_FAILED || s == PA_STREAM_TERMINATED;
        });
        if (!settled) return std::unexpected(std::string(pa_strerror(PA_ERR_TIMEOUT)));
        if (pa_stream_get_state(stream_) != PA_STREAM_READY) return std::unexpected(c.error_text());
        return {};
    }

    std::expected<void, std::string> start() override {
        Connection& c = *connection_;
        Lock lock(c.loop);
        struct Reply {
            Connection* c;
            int success = 0;
        } reply{&c};
        pa_operation* op = pa_stream_cork(
            stream_, 0,
            [](pa_stream*, int success, void* data) {
                auto* r = static_cast<Reply*>(data);
                r->success = success;
                wake(r->c->loop);
            },
            &reply);
        if (!finish_operation(c, op)) return std::unexpected(std::string(pa_strerror(PA_ERR_TIMEOUT)));
        if (!reply.success) return std::unexpected(c.error_text());
        started_.store(true);
        return {};
    }

    [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> first_sample_at() const override {
        const std::int64_t ticks = first_sample_.load();
        if (ticks == unknown) return std::nullopt;
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ticks));
    }

    [[nodiscard]] std::optional<SoundInputLoss> loss() const override {
        const int lost = loss_.load();
        if (lost == not_lost) return std::nullopt;
        return static_cast<SoundInputLoss>(lost);
    }

private:
    static constexpr std::int64_t unknown = INT64_MIN;
    static constexpr int not_lost = -1;

    // The first loss is the one that tells what happened. An idle source is suspended before the
    // stream starts, and resumes as it does: only a suspension of the running stream counts.
    void lose(SoundInputLoss why) {
        if (why == SoundInputLoss::Suspended && !started_.load()) return;
        int expected = not_lost;
        (void)loss_.compare_exchange_strong(expected, static_cast<int>(why));
    }

    // A stream the server ended (its source removed and nowhere to move it, or the server going)
    // records nothing more; opening waits on the state too.
    static void on_state(pa_stream* s, void* data) {
        auto* self = static_cast<PulseStream*>(data);
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) self->lose(SoundInputLoss::Gone);
        wake(self->connection_->loop);
    }

    // With the loop locked, once sound flows: asks the server where the stream stands. A latency
    // read once at the start says nothing of a source that was behind then and caught up later.
    void ask_timing(pa_stream* s) {
        if (asking_ || first_sample_.load() != unknown) return;
        pa_operation* op = pa_stream_update_timing_info(s, &PulseStream::on_timing, this);
        if (!op) return;
        asking_ = true;
        pa_operation_unref(op);
    }

    // The server's answer: at its time stamp the sample being captured lies the stream's written
    // bytes plus the source's own delay after the first one (less an output's delay, for the
    // monitor of one). Its clock is the system's: the first sample moves to the steady clock by
    // the two clocks' difference now.
    static void on_timing(pa_stream* s, int success, void* data) {
        auto* self = static_cast<PulseStream*>(data);
        self->asking_ = false;
        const pa_timing_info* info = success ? pa_stream_get_timing_info(s) : nullptr;
        const pa_sample_spec* spec = pa_stream_get_sample_spec(s);
        if (!info || !spec || info->write_index_corrupt || info->write_index <= 0) return;
        const auto written = std::int64_t(pa_bytes_to_usec(std::uint64_t(info->write_index), spec));
        const std::int64_t captured_us = written + std::int64_t(info->source_usec) - std::int64_t(info->sink_usec);
        const std::int64_t stamp_us = std::int64_t(info->timestamp.tv_sec) * 1'000'000 + info->timestamp.tv_usec;
        const auto system_now =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        const auto steady_now = std::chrono::steady_clock::now();
        const auto first = steady_now - std::chrono::microseconds(system_now - stamp_us + captured_us);
        self->first_sample_.store(first.time_since_epoch().count());
    }

    static void on_read(pa_stream* s, std::size_t, void* data) {
        auto* self = static_cast<PulseStream*>(data);
        self->ask_timing(s);
        for (;;) {
            const void* bytes = nullptr;
            std::size_t size = 0;
            if (pa_stream_peek(s, &bytes, &size) < 0 || size == 0) return;
            self->deliver(bytes, size);
            pa_stream_drop(s);
        }
    }

    // A hole in the stream is delivered as silence, so later sound keeps its place in time.
    void deliver(const void* bytes, std::size_t size) noexcept {
        try {
            const std::size_t count = size / sizeof(float);
            if (bytes && reinterpret_cast<std::uintptr_t>(bytes) % alignof(float) == 0) {
                handler_(std::span<const float>(static_cast<const float*>(bytes), count));
                return;
            }
            aligned_.assign(count, 0.0f);
            if (bytes) std::memcpy(aligned_.data(), bytes, count * sizeof(float));
            handler_(std::span<const float>(aligned_));
        } catch (...) {
            // The block is lost and the stream goes on; the first loss of a stream is logged, as a
            // failing handler would otherwise fill the log at every block.
            if (!told_loss_) {
                told_loss_ = true;
                try {
                    base::tell_current_thread_failure("a block of recorded sound was lost: " +
                                                      base::current_exception_text());
                } catch (...) {
                    // Telling it failed as well (out of memory); this runs in a noexcept callback.
                }
            }
        }
    }

    std::shared_ptr<Connection> connection_;
    SoundBlockHandler handler_;
    pa_stream* stream_ = nullptr;
    std::vector<float> aligned_;
    bool asking_ = false;  // a timing question is on its way; with the loop locked
    std::atomic<std::int64_t> first_sample_{unknown};
    bool told_loss_ = false;  // only the stream's read callback touches it
    std::atomic<int> loss_{not_lost};
    std::atomic<bool> started_{false};
};

class PulseHost final : public SoundHost {
public:
    explicit PulseHost(std::shared_ptr<Connection> c) : connection_(std::move(c)) {}

    std::optional<std::string> default_input() override {
        Connection& c = *connection_;
        Lock lock(c.loop);
        const std::optional<ServerNames> names = server_names();
        if (!names || names->default_source.empty()) return std::nullopt;
        // Without any microphone the server falls back to an output's monitor: that is no microphone.
        const SourceReply source = source_info(names->default_source);
        if (source.found && source.is_monitor) return std::nullopt;
        return names->default_source;
    }

    std::optional<std::string> default_output() override {
        Connection& c = *connection_;
        Lock lock(c.loop);
        const std::optional<ServerNames> names = server_names();
        if (!names || names->default_sink.empty()) return std::nullopt;
        return names->default_sink;
    }

    std::expected<SoundDevice, std::string> input_device(const std::string& name) override {
        Connection& c = *connection_;
        Lock lock(c.loop);
        const SourceReply source = source_info(name);
        if (!source.found) return std::unexpected(c.error_text());
        return SoundDevice{name, {source.spec.rate, source.spec.channels}};
    }

    std::expected<SoundDevice, std::string> output_monitor(const std::string& name) override {
        Connection& c = *connection_;
        Lock lock(c.loop);
        SinkReply reply{&c};
        pa_operation* op = pa_context_get_sink_info_by_name(
            c.context, name.c_str(),
            [](pa_context*, const pa_sink_info* info, int, void* data) {
                auto* r = static_cast<SinkReply*>(data);
                if (info) {
                    r->found = true;
                    r->spec = info->sample_spec;
                    r->monitor = info->monitor_source_name ? info->monitor_source_name : "";
                }
                wake(r->c->loop);
            },
            &reply);
        if (!finish_operation(c, op) || !reply.found || reply.monitor.empty()) return std::unexpected(c.error_text());
        return SoundDevice{reply.monitor, {reply.spec.rate, reply.spec.channels}};
    }

    std::expected<std::unique_ptr<SoundInputStream>, std::string> build_input(const SoundDevice& device,
                                                                              SoundBlockHandler handler) override {
        auto stream = std::make_unique<PulseStream>(connection_, std::move(handler));
        std::expected<void, std::string> opened;
        {
            Lock lock(connection_->loop);
            opened = stream->open(device);
        }
        // A stream that failed is dropped outside the lock: its destructor takes the lock itself.
        if (!opened) return std::unexpected(opened.error());
        return std::unique_ptr<SoundInputStream>(std::move(stream));
    }

private:
    // With the loop locked.
    std::optional<ServerNames> server_names() {
        Connection& c = *connection_;
        ServerNames names{&c};
        pa_operation* op = pa_context_get_server_info(
            c.context,
            [](pa_context*, const pa_server_info* info, void* data) {
                auto* n = static_cast<ServerNames*>(data);
                if (info) {
                    n->default_source = info->default_source_name ? info->default_source_name : "";
                    n->default_sink = info->default_sink_name ? info->default_sink_name : "";
                }
                wake(n->c->loop);
            },
            &names);
        if (!finish_operation(c, op)) return std::nullopt;
        return names;
    }

    // With the loop locked.
    SourceReply source_info(const std::string& name) {
        Connection& c = *connection_;
        SourceReply reply{&c};
        pa_operation* op = pa_context_get_source_info_by_name(
            c.context, name.c_str(),
            [](pa_context*, const pa_source_info* info, int, void* data) {
                auto* r = static_cast<SourceReply*>(data);
                if (info) {
                    r->found = true;
                    r->spec = info->sample_spec;
                    r->is_monitor = info->monitor_of_sink != PA_INVALID_INDEX;
                }
                wake(r->c->loop);
            },
            &reply);
        (void)finish_operation(c, op);
        return reply;
    }

    std::shared_ptr<Connection> connection_;
};

}  // namespace pulse_detail

std::expected<std::shared_ptr<SoundHost>, std::string> SoundHost::connect() {
    using namespace pulse_detail;
    auto c = std::make_shared<Connection>();
    c->loop = pa_threaded_mainloop_new();
    if (!c->loop) return std::unexpected(std::string(pa_strerror(PA_ERR_INTERNAL)));
    pa_threaded_mainloop_set_name(c->loop, "sound-input");
    c->context = pa_context_new(pa_threaded_mainloop_get_api(c->loop), "Korvane");
    if (!c->context) return std::unexpected(std::string(pa_strerror(PA_ERR_INTERNAL)));
    pa_context_set_state_callback(
        c->context, [](pa_context*, void* data) { wake(static_cast<Connection*>(data)->loop); }, c.get());
    // Never start a server of our own: no server means no sound devices.
    if (pa_context_connect(c->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return std::unexpected(c->error_text());
    if (pa_threaded_mainloop_start(c->loop) < 0) return std::unexpected(std::string(pa_strerror(PA_ERR_INTERNAL)));
    {
        Lock lock(c->loop);
        const bool settled = wait_for(*c, [&] {
            const pa_context_state_t s = pa_context_get_state(c->context);
            return s == PA_CONTEXT_READY || s == PA_CONTEXT_FAILED || s == PA_CONTEXT_TERMINATED;
        });
        if (!settled) return std::unexpected(std::string(pa_strerror(PA_ERR_TIMEOUT)));
        if (pa_context_get_state(c->context) != PA_CONTEXT_READY) return std::unexpected(c->error_text());
    }
    return std::shared_ptr<SoundHost>(std::make_shared<PulseHost>(std::move(c)));
}

}  // namespace media
