#include "platform/local_http_server.hpp"

#include <httplib.h>
#include <pthread.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <thread>
#include <utility>

namespace platform {

struct LocalHttpServer::Running {
    std::shared_ptr<httplib::Server> server;
};

namespace {

std::optional<std::string> first_header(const httplib::Request& req, const char* name) {
    if (!req.has_header(name)) return std::nullopt;
    return req.get_header_value(name, 0);
}

// The declared body length; none when absent or not a plain decimal number.
std::optional<std::uint64_t> declared_length(const httplib::Request& req) {
    const auto text = first_header(req, "Content-Length");
    if (!text) return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return n;
}

void send(httplib::Response& res, const HttpReply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
}

}  // namespace

std::expected<LocalHttpServer, std::string> LocalHttpServer::start(LocalHttpOptions options) {
    auto opts = std::make_shared<const LocalHttpOptions>(std::move(options));
    auto server = std::make_shared<httplib::Server>();
    server->new_task_queue = [] { return new httplib::ThreadPool(1); };
    // One call per connection, so one client cannot hold the only worker between its calls.
    server->set_keep_alive_max_count(1);
    server->set_read_timeout(opts->read_timeout);
    server->set_payload_max_length(opts->body_cap);
    server->set_pre_routing_handler([opts](const httplib::Request& req, httplib::Response& res) {
        const HttpGateHeaders headers{first_header(req, "Host"), first_header(req, "Origin"),
                                      first_header(req, "Authorization")};
        if (opts->gate) {
            if (auto refusal = opts->gate(headers)) {
                send(res, *refusal);
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        // A declared length above the cap is refused before a body byte is read.
        if (const auto n = declared_length(req); n && *n > opts->body_cap) {
            send(res, opts->too_big);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The library's own refusals (a chunked body over the cap among them) come without a body.
    server->set_error_handler(httplib::Server::HandlerWithResponse([opts](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        if (res.status == 413) {
            send(res, opts->too_big);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }));
    auto answer = [opts](const httplib::Request& req, httplib::Response& res) {
        HttpCall call;
        call.method = req.method;
        call.path = req.path;
        if (const auto q = call.path.find('?'); q != std::string::npos) {
            call.query = call.path.substr(q + 1);
            call.path.resize(q);
        }
        call.body = req.body;
        if (call.body.size() > opts->body_cap) {
            send(res, opts->too_big);
            return;
        }
        send(res, opts->answer ? opts->answer(std::move(call)) : HttpReply{404, "{}"});
    };
    server->Get(".*", answer);
    server->Post(".*", answer);
    server->Put(".*", answer);
    server->Delete(".*", answer);
    server->Options(".*", answer);
    server->Patch(".*", answer);

    const int port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) return std::unexpected(std::string("127.0.0.1 could not be bound (") + std::strerror(errno) + ")");

    auto running = std::make_shared<Running>();
    running->server = server;
    try {
        std::thread thread([server, name = opts->thread_name] {
            (void)pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
            try {
                (void)server->listen_after_bind();
            } catch (...) {
                // A failure inside the library ends serving; the listener closes with the server.
            }
        });
        thread.detach();
    } catch (const std::exception& e) {
        return std::unexpected(std::string("the server thread could not start (") + e.what() + ")");
    }
    // stop() only reaches a server that has begun listening.
    for (int i = 0; i < 2000 && !server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(500));
    return LocalHttpServer(std::move(running), static_cast<std::uint16_t>(port));
}

LocalHttpServer& LocalHttpServer::operator=(LocalHttpServer&& other) noexcept {
    if (this != &other) {
        stop();
        running_ = std::move(other.running_);
        port_ = other.port_;
    }
    return *this;
}

LocalHttpServer::~LocalHttpServer() { stop(); }

void LocalHttpServer::stop() noexcept {
    if (!running_) return;
    if (running_->server) running_->server->stop();
    running_.reset();
}

}  // namespace platform
