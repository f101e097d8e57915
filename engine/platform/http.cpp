/*
 * Fetches URLs without holding up the main thread and hands each result back there. Http::Get
 * checks the scheme, makes a shared request and passes the world's backend a callback that fills
 * it in. The curl backend runs the blocking transfer on a detached thread and posts the callback
 * to the world's main-thread inbox; the scripted backend posts a prepared answer to the same
 * queue. The request is therefore written only on the main thread and needs no lock.
 */
#include "engine/platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/main_thread_queue.h"

namespace engine {

namespace {

struct HttpState {
    std::unique_ptr<HttpBackend> backend;
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct Transfer {
    std::string body;
    size_t cap = 0;
    bool overCap = false;
};

// Curl calls this for each chunk. With a cap of 10 and 8 bytes held, a chunk of 3 is refused
// whole, since 11 > 10, while a chunk of 2 still fits.
size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->cap) {
        t->overCap = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
}

HttpRequest Fetch(const std::string& url, HttpOptions options) {
    // A limit of zero or less would mean "none" to curl: use the defaults instead.
    if (!(options.timeoutSeconds > 0)) options.timeoutSeconds = HttpOptions{}.timeoutSeconds;
    // With a cap of 0, OnData would refuse the first byte of any body.
    if (options.maxBodyBytes == 0) options.maxBodyBytes = HttpOptions{}.maxBodyBytes;
    HttpRequest r;
    r.url = url;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "could not start a request";
        return r;
    }
    Transfer t;
    t.cap = options.maxBodyBytes;
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A caller may name a file URL directly, but a redirect may not lead to one.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    // Refuses early when the size is known beforehand; OnData enforces the cap when it is not.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    const CURLcode code = curl_easy_perform(curl);
    // Must be read before the cleanup frees the handle. It stays 0 when no HTTP answer came, as
    // for a file URL.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);
    // Tested first because a stop by OnData reaches curl as a mere write error, which would hide
    // the real reason.
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "the answer is larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
    } else if (r.status >= 400) {
        // Curl reports success for an answer such as 404, so the status has to be checked
        // separately.
        r.error = "HTTP/1.1 " + std::to_string(r.status);
    } else {
        r.ok = true;
        r.body = std::move(t.body);
    }
    return r;
}

class CurlHttpBackend : public HttpBackend {
public:
    CurlHttpBackend() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }
    void Get(World& world, const std::string& url, const HttpOptions& options,
             std::function<void(HttpRequest&&)> finish) override {
        // Taken before the thread starts, so that the worker holds the inbox and never touches the
        // world.
        auto inbox = MainThreadQueue::Of(world).inbox();
        // The worker owns copies of everything; a world gone before the answer drops it.
        std::thread([inbox, url, options, finish = std::move(finish)]() mutable {
            HttpRequest r = Fetch(url, options);
            inbox->Post([r = std::move(r), finish = std::move(finish)]() mutable { finish(std::move(r)); });
        }).detach();
    }
};

}  // namespace

std::unique_ptr<HttpBackend> MakeCurlHttpBackend() { return std::make_unique<CurlHttpBackend>(); }

void ScriptedHttpBackend::Get(World& world, const std::string& url, const HttpOptions&,
                              std::function<void(HttpRequest&&)> finish) {
    requested_.push_back(url);
    HttpRequest r;
    r.url = url;
    auto it = answers_.find(url);
    if (it == answers_.end()) {
        r.status = 404;
        r.error = "HTTP/1.1 404 Not Found";
    } else {
        r.ok = it->second.ok;
        r.status = it->second.status;
        r.error = it->second.error;
        if (r.ok) r.body = it->second.body;
    }
    // Queued even though the answer is known, so finish never runs inside Get.
    MainThreadQueue::Of(world).Post([r = std::move(r), finish = std::move(finish)]() mutable { finish(std::move(r)); });
}

namespace Http {

bool IsAllowedUrl(const std::string& url) {
    const std::string l = Lower(url.substr(0, 8));
    return l.starts_with("http://") || l.starts_with("https://") || l.starts_with("file://");
}

bool IsNetworkUrl(const std::string& url) {
    const std::string l = Lower(url.substr(0, 8));
    return l.starts_with("http://") || l.starts_with("https://");
}

HttpBackend& Backend(World& world) {
    auto& s = world.State<HttpState>();
    if (!s.backend) s.backend = MakeCurlHttpBackend();
    return *s.backend;
}

// Setting null makes the next Backend call create the curl one.
void SetBackend(World& world, std::unique_ptr<HttpBackend> backend) { world.State<HttpState>().backend = std::move(backend); }

std::shared_ptr<HttpRequest> Get(World& world, const std::string& url, const HttpOptions& options) {
    auto req = std::make_shared<HttpRequest>();
    req->url = url;
    if (!IsAllowedUrl(url)) {
        req->done = true;
        req->error = "unsupported URL (only http, https and file are fetched): " + url;
        return req;
    }
    // The callback doesn't keep the request alive: if the caller drops it, the answer is
    // discarded.
    std::weak_ptr<HttpRequest> weak = req;
    Backend(world).Get(world, url, options, [weak](HttpRequest&& r) {
        if (auto q = weak.lock()) {
            *q = std::move(r);
            // Set after the move, which overwrites the whole request, including done, with the
            // backend's values.
            q->done = true;
        }
    });
    return req;
}

}  // namespace Http

}  // namespace engine
