/*
 * Checks an address, then starts xdg-open on it as a child process and returns at once, keeping
 * the child's id so that a later call can collect it.
 */
#include "app/desktop/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace desktop {

std::vector<std::string> UrlOpenCommand(const std::string& url, std::string& why) {
    if (url.empty()) {
        why = "the address is empty";
        return {};
    }
    if (url[0] == '-') {
        why = "the address '" + url + "' starts with '-'";
        return {};
    }
    // Unsigned, so the bytes of UTF-8 letters do not turn negative and count as below 0x20.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) {
            why = "the address holds a control character";
            return {};
        }
    return {"xdg-open", url};
}

bool OpenUrl(const std::string& url, std::string& why) {
    std::vector<std::string> args = UrlOpenCommand(url, why);
    if (args.empty()) return false;
    // These pointers reach into `args`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Openers that finished since the last call are reaped here, so none lingers as a zombie.
    static std::vector<pid_t> running;
    // waitpid gives 0 while a child still runs, which keeps it listed.
    std::erase_if(running, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    pid_t pid = 0;
    // The error comes back as the result, not through errno.
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        why = std::string("xdg-open could not be started: ") + std::strerror(rc);
        return false;
    }
    running.push_back(pid);
    return true;
}

}  // namespace desktop
