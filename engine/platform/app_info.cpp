/*
 * Supplies the build's identity strings, a reachability check over the machine's network
 * interfaces, and a URL opener that starts a separate process. The opener filters by scheme before
 * spawning, then leaves a detached thread to collect the child, so Open returns without learning
 * how the child fared.
 */
#include "engine/platform/app_info.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <thread>
#include <cctype>

#include "engine/core/log.h"

#ifndef TTU_APP_IDENTIFIER
// Each of these three is a fallback: a value defined by the build on the command line wins.
#define TTU_APP_IDENTIFIER "com.quillo.traytablesup"
#endif
#ifndef TTU_PRODUCT_NAME
#define TTU_PRODUCT_NAME "Tray Tables Up"
#endif
#ifndef TTU_APP_VERSION
#define TTU_APP_VERSION "0.1.0"
#endif

extern char** environ;

namespace engine {

AppInfo AppInfo::FromBuild() { return AppInfo{TTU_APP_IDENTIFIER, TTU_PRODUCT_NAME, TTU_APP_VERSION}; }

namespace {

class XdgUrlOpener : public UrlOpener {
public:
    // True means the process was started, not that a page was shown, because the exit status is
    // read and dropped.
    bool Open(const std::string& url) override {
        // With no colon, find gives npos and substr takes the whole text, so the test below looks
        // for the colon again; otherwise plain "http" would pass as a scheme.
        std::string scheme = url.substr(0, url.find(':'));
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (url.find(':') == std::string::npos || (scheme != "http" && scheme != "https" && scheme != "mailto")) {
            Log::Error("Refused to open a URL that is not http, https or mailto: " + url);
            return false;
        }
        // The URL is one argument of its own: no shell ever reads it.
        std::string prog = "xdg-open";
        // argv wants writable char pointers, hence the local copies of both strings.
        std::string arg = url;
        char* argv[] = {prog.data(), arg.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
            Log::Error("Could not start xdg-open for " + url);
            return false;
        }
        // xdg-open hands over to the browser and exits; it is reaped off the main thread, so the
        // frame never waits for it and no zombie stays behind.
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
        return true;
    }
};

}  // namespace

NetworkReachability ProbeReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // An interface can be listed without an address, so the pointer is tested too. The first
        // match ends the loop.
        up = a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

std::unique_ptr<UrlOpener> MakeXdgUrlOpener() { return std::make_unique<XdgUrlOpener>(); }

}  // namespace engine
