#pragma once
// What the platform says about the installed app and the device: identifier, product name and
// version (from the build), internet reachability, and opening a URL in the user's browser.
// Each world holds its own (World::State<Platform>()); tests replace any piece.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct AppInfo {
    std::string identifier;   // the package identifier, e.g. com.studio.game
    std::string productName;
    std::string version;      // the installed build's version text
    static AppInfo FromBuild();
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The device's reachability now: an interface that is up, running and not the loopback one
// counts as a local network (the desktop has no carrier data).
NetworkReachability ProbeReachability();

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens the URL with the desktop's handler; false when it could not be started.
    virtual bool Open(const std::string& url) = 0;
};

// Starts xdg-open with the URL as its one argument (posix_spawn, no shell). Only http, https and
// mailto URLs are handed over.
std::unique_ptr<UrlOpener> MakeXdgUrlOpener();

// Records what would have been opened.
class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

struct Platform {
    AppInfo app = AppInfo::FromBuild();
    // Set by tests, or by the app from ProbeReachability.
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // Recording by default, so nothing outside the process starts unless the app asks for it.
    std::unique_ptr<UrlOpener> urlOpener = std::make_unique<RecordingUrlOpener>();

    static Platform& Of(World& world) { return world.State<Platform>(); }
    bool OpenURL(const std::string& url) { return urlOpener && urlOpener->Open(url); }
};

}  // namespace engine
