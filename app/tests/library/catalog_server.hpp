/*
 * The constructor does the whole set-up in a row: certificate, TLS server, one catch-all route,
 * port and serving thread, and after a successful openssl run it returns once the server reports
 * that it is running. From then on the test and the request handler share the answers and hit
 * counts under one mutex, so a test may change an answer between requests. Check ready() first,
 * because a failed openssl run leaves no server and port 0.
 */
#pragma once
// A content server on 127.0.0.1 over TLS with a certificate made at test time by the openssl command:
// fixed answers by path, and how many requests each path got. The editor trusts it through
// VEXEL_CATALOG_CA_FILE (env()).
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace catalog_server {

class Server {
public:
    explicit Server(const std::filesystem::path& folder) : cert_(folder / "cert.pem"), key_(folder / "key.pem") {
        const std::string make =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key_.string() + "' -out '" + cert_.string() + "' >/dev/null 2>&1";
        // A missing openssl command also gives a non-zero status, so it ends here with no server
        // and no thread started.
        made_ = std::system(make.c_str()) == 0;
        if (!made_) return;
        server_ = std::make_unique<httplib::SSLServer>(cert_.c_str(), key_.c_str());
        server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard guard(lock_);
            // Counted before the lookup, so a request answered with 404 is a hit too.
            ++hits_[req.path];
            const auto found = answers_.find(req.path);
            if (found == answers_.end()) {
                res.status = 404;
                return;
            }
            res.status = found->second.first;
            res.set_content(found->second.second, "application/octet-stream");
        });
        // Bound before the thread starts, so port_ is settled by the time url() can be called.
        port_ = server_->bind_to_any_port("127.0.0.1");
        serving_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        // stop() makes listen_after_bind() return; joining first would wait forever.
        if (server_) server_->stop();
        if (serving_.joinable()) serving_.join();
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    [[nodiscard]] bool ready() const { return made_ && server_ && server_->is_valid(); }
    void answer(const std::string& path, std::string body, int status = 200) {
        std::lock_guard guard(lock_);
        answers_[path] = {status, std::move(body)};
    }
    [[nodiscard]] int hits(const std::string& path) {
        std::lock_guard guard(lock_);
        // operator[] gives 0 for a path not yet requested and adds the entry, so this can't be
        // const.
        return hits_[path];
    }
    [[nodiscard]] std::string url(std::string_view path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    [[nodiscard]] const std::filesystem::path& cert() const { return cert_; }
    // The catalog at /library/v1/catalog.json, trusted.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> env() const {
        return {{"VEXEL_CATALOG_URL", url("/library/v1/catalog.json")}, {"VEXEL_CATALOG_CA_FILE", cert_.string()}};
    }

private:
    std::filesystem::path cert_, key_;
    bool made_ = false;
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    std::thread serving_;
    std::mutex lock_;
    std::map<std::string, std::pair<int, std::string>> answers_;
    std::map<std::string, int> hits_;
};

}  // namespace catalog_server
