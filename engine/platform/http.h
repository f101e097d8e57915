#pragma once
// HTTP GET of text and of bytes. A request runs off the main thread; its result arrives on the
// main thread at the start of a frame, so a routine simply waits for it:
//
//   auto req = engine::Http::Get(world(), url);
//   const engine::HttpRequest* r = req.get();   // not the shared_ptr: g++ 12 over-releases a
//   co_await engine::WaitUntil([r] { return r->done; });   // shared_ptr captured in a co_await
//   if (!req->ok) Log::Error("... " + req->error);
//
// Only http, https and file URLs are fetched; anything else fails at once with an error. Every
// request has a time limit and a cap on the body size; a body over the cap, a cut-off body or an
// HTTP status of 400 or more is a failure. The frame loop never waits for the network.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct HttpOptions {
    double timeoutSeconds = 10;    // real seconds for the whole request; 0 or less: the default
    size_t maxBodyBytes = 8u << 20;  // 0: the default
};

// One request. Filled on the main thread when it completes.
struct HttpRequest {
    std::string url;
    bool done = false;
    bool ok = false;
    long status = 0;       // HTTP status when an answer came, else 0
    std::string error;     // why it failed; empty on success
    std::string body;      // the text or the bytes
};

// Backends start a request and call `finish` on the main thread when it is over.
class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    virtual void Get(World& world, const std::string& url, const HttpOptions& options,
                     std::function<void(HttpRequest&&)> finish) = 0;
};

// libcurl on one worker thread per request; results go through the world's main-thread queue.
std::unique_ptr<HttpBackend> MakeCurlHttpBackend();

// Answers from a table, delivered at the start of the next frame (or held until Release when
// `holdAnswers` is set). An unknown URL fails with "404 Not Found".
class ScriptedHttpBackend : public HttpBackend {
public:
    struct Answer {
        bool ok = true;
        long status = 200;
        std::string body;
        std::string error;
    };
    void Set(const std::string& url, Answer a) { answers_[url] = std::move(a); }
    void Get(World& world, const std::string& url, const HttpOptions& options,
             std::function<void(HttpRequest&&)> finish) override;
    const std::vector<std::string>& requested() const { return requested_; }

private:
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requested_;
};

namespace Http {
// Whether a URL may be fetched: http://, https:// or file:// (scheme case-insensitive).
bool IsAllowedUrl(const std::string& url);
// Whether a URL is an http:// or https:// one (scheme case-insensitive): the only links a
// download may hand on, so that nothing fetched can point the game at a file of this machine.
bool IsNetworkUrl(const std::string& url);
// The world's backend (the curl one unless a test or the app set another).
HttpBackend& Backend(World& world);
void SetBackend(World& world, std::unique_ptr<HttpBackend> backend);
std::shared_ptr<HttpRequest> Get(World& world, const std::string& url, const HttpOptions& options = {});
}  // namespace Http

}  // namespace engine
