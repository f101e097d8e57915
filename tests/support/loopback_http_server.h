#pragma once
// A real HTTP server on 127.0.0.1 for tests: serves scripted files and faults on a port of its
// own, on its own thread, until destroyed.
//
//   LoopbackHttpServer server;
//   server.Serve("/ids.json", R"({"Android": []})");
//   server.Stall("/slow.json");                 // answers only when the server stops
//   auto url = server.Url("/ids.json");
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackHttpServer {
public:
    LoopbackHttpServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Bound already: connections made before the loop starts wait in the backlog.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackHttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void Serve(const std::string& path, std::string body) { Set(path, {Kind::File, std::move(body)}); }
    // Holds the answer until the server stops (past any client's time limit).
    void Stall(const std::string& path) { Set(path, {Kind::Stall, ""}); }
    // Announces the whole body's length but sends only its first half, then closes.
    void Truncate(const std::string& path, std::string body) { Set(path, {Kind::Truncate, std::move(body)}); }
    // An answer with the given status and body.
    void Status(const std::string& path, int status) { Set(path, {Kind::Status, "", status}); }

    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

private:
    enum class Kind { File, Stall, Truncate, Status };
    struct Route {
        Kind kind;
        std::string body;
        int status = 200;
    };
    void Set(const std::string& path, Route r) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(r);
    }
    void Answer(const httplib::Request& req, httplib::Response& res) {
        Route route;
        {
            std::unique_lock lock(mutex_);
            ++hits_[req.path];
            auto it = routes_.find(req.path);
            if (it == routes_.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            route = it->second;
            if (route.kind == Kind::Stall) {
                wake_.wait(lock, [this] { return stopping_; });
                res.status = 503;
                return;
            }
        }
        switch (route.kind) {
            case Kind::File: res.set_content(route.body, "application/json"); break;
            case Kind::Status: res.status = route.status; break;
            case Kind::Truncate: {
                const std::string body = route.body;
                res.set_content_provider(body.size(), "application/json",
                                         [body](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset >= body.size() / 2) return false;  // hang up early
                                             sink.write(body.data(), body.size() / 2);
                                             return true;
                                         });
                break;
            }
            case Kind::Stall: break;
        }
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
};

}  // namespace testsupport
