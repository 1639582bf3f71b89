#include "platform/modules/http_reading.hpp"

#include <httplib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using platform::http_module::Setup;

// A whole request held in memory, with the reply collected: the library parses and answers it
// without touching the socket.
class MemoryStream final : public httplib::Stream {
public:
    explicit MemoryStream(std::string in) : in_(std::move(in)) {}
    bool is_readable() const override { return taken_ < in_.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t n = std::min(size, in_.size() - taken_);
        std::memcpy(ptr, in_.data() + taken_, n);
        taken_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        out_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    int socket() const override { return -1; }
    std::string take_out() { return std::move(out_); }

private:
    std::string in_;
    std::size_t taken_ = 0;
    std::string out_;
};

void send(httplib::Response& res, const platform::HttpReply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
}

class MemoryServer final : public httplib::Server, public platform::http_module::Reader {
public:
    explicit MemoryServer(const Setup& setup) : setup_(std::make_shared<const Setup>(setup)) {
        set_payload_max_length(setup_->body_cap);
        // The library's own refusals (a chunked body over the cap among them) come without a body.
        set_error_handler(HandlerWithResponse([s = setup_](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return HandlerResponse::Unhandled;
            if (res.status == 413) {
                send(res, s->too_big);
                return HandlerResponse::Handled;
            }
            return HandlerResponse::Unhandled;
        }));
        // An answer that throws: the library would reply with an empty body and the exception's text
        // in a header; the caller gets the JSON failure instead and the program is told the text.
        set_exception_handler([s = setup_](const httplib::Request&, httplib::Response& res, std::exception_ptr thrown) {
            if (s->failure) s->failure(thrown);
            send(res, s->failed);
        });
        auto answer = [s = setup_](const httplib::Request& req, httplib::Response& res) {
            platform::HttpCall call;
            call.method = req.method;
            call.path = req.path;
            if (const auto q = call.path.find('?'); q != std::string::npos) {
                call.query = call.path.substr(q + 1);
                call.path.resize(q);
            }
            call.body = req.body;
            if (call.body.size() > s->body_cap) {
                send(res, s->too_big);
                return;
            }
            send(res, s->answer ? s->answer(std::move(call)) : platform::HttpReply{404, "{}"});
        };
        Get(".*", answer);
        Post(".*", answer);
        Put(".*", answer);
        Delete(".*", answer);
        Options(".*", answer);
        Patch(".*", answer);
    }

    std::string answer(std::string request) override {
        MemoryStream stream(std::move(request));
        bool closed = false;
        try {
            (void)process_request(stream, /*close_connection=*/true, closed, [](httplib::Request&) {});
        } catch (...) {
            // A failure inside the library ends this call only.
            if (setup_->failure) setup_->failure(std::current_exception());
        }
        return stream.take_out();
    }

private:
    std::shared_ptr<const Setup> setup_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) platform::http_module::Reader* korvane_http_reader_make(
    const platform::http_module::Setup* setup) {
    return new MemoryServer(*setup);
}
