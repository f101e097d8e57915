#pragma once
// Our stand-in for an outside ad network: the calls an adapter makes (initialise, load, show,
// banner views) and the callbacks it gets back, driven by a fill script instead of a server.
//
// Loads finish after the script's delay of real time and are delivered at the start of a frame
// on the main thread. A network created with `initOffMainThread` reports its initialisation (and
// app-state changes) from a worker thread, as some real SDKs do: its listener must hand the work
// to the main thread itself, and must touch nothing of the main thread's from there. The worker
// is joined before the call that started it returns, so runs stay deterministic.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/world.h"

enum class SimAdFormat { Banner, MediumRectangle, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* SimAdFormatName(SimAdFormat f);
bool SimAdFormatFromName(const std::string& name, SimAdFormat& out);
inline bool IsFullScreen(SimAdFormat f) { return f != SimAdFormat::Banner && f != SimAdFormat::MediumRectangle; }

// What one load of a format does.
struct SimFill {
    bool fill = true;          // false: the load fails with "No fill."
    double loadDelay = 0.5;    // real seconds from the request to the answer
    bool showFails = false;    // the loaded ad fails when shown
    bool reward = true;        // rewarded formats: the reward is granted before the close
    double showSeconds = 5;    // full-screen ads close by themselves after this much real time
};

// Per format: scripted loads (used first, oldest first), then the default with a fill rate.
struct SimFillScript {
    struct Format {
        std::deque<SimFill> next;
        SimFill usual;
        double fillRate = 1;   // chance that a default load fills
    };
    std::map<SimAdFormat, Format> formats;
    uint32_t seed = 1;

    void Push(SimAdFormat f, SimFill fill) { formats[f].next.push_back(fill); }
    void SetUsual(SimAdFormat f, SimFill fill, double fillRate = 1) {
        formats[f].usual = fill;
        formats[f].fillRate = fillRate;
    }
    // {"seed": 7, "formats": {"Interstitial": {"fillRate": 0.8, "loadDelay": 1.5, ...}}}
    static bool Read(const engine::Json& j, SimFillScript& out, std::string& error);
};

// What is on screen from a network, for drawing and tests.
struct SimShownAd {
    std::string network;
    SimAdFormat format;
    int width = 0, height = 0;   // banner views; 0 for full screen
    int position = -1;           // the network's own position code; -1 for full screen
    bool fullScreen = false;
};

struct SimAdapterStatus {
    std::string name;
    bool ready = false;
};

struct SimFullScreenEvents {
    std::function<void()> opened, closed, impression, clicked;
    std::function<void(const std::string&)> failedToShow;
    std::function<void(double)> rewarded;  // the amount
    std::function<void(const std::string&, long long)> paid;  // currency, value in micros
};

class SimNetwork {
public:
    SimNetwork(std::string name, bool initOffMainThread);
    ~SimNetwork();
    SimNetwork(const SimNetwork&) = delete;
    SimNetwork& operator=(const SimNetwork&) = delete;

    const std::string& name() const { return name_; }
    SimFillScript& script() { return script_; }
    void Push(SimAdFormat f, SimFill fill) { script_.Push(f, fill); }
    void SetScript(SimFillScript s);

    // ---- initialisation and app state ----
    void Initialize(std::function<void(std::vector<SimAdapterStatus>)> done);
    bool initialized() const { return initialized_; }
    void SetAppStateListener(std::function<void(bool foreground)> fn) { appState_ = std::move(fn); }
    void SendAppState(bool foreground);  // the platform says the app went to or came from the background
    std::vector<SimAdapterStatus> adapterStatuses{{"SimMediation", true}};

    // ---- full-screen formats ----
    // One ad of a format is held at a time; a new load replaces it.
    void Load(SimAdFormat f, const std::string& unit, std::function<void(bool ok, const std::string& error)> done);
    bool IsReady(SimAdFormat f) const;
    bool IsLoading(SimAdFormat f) const;
    void Forget(SimAdFormat f);
    // Shows the held ad; false (and nothing happens) when none is ready or the screen already
    // holds a full-screen ad.
    bool Show(SimAdFormat f, SimFullScreenEvents events);
    // The player closes the full-screen ad now (a close button); the reward follows the script.
    void CloseShowing();
    bool showingFullScreen() const { return showing_.has; }

    // ---- banner views ----
    int CreateView(SimAdFormat f, int width, int height, int position);
    void LoadView(int view, std::function<void(bool ok, const std::string& error)> done);
    void ShowView(int view);
    void HideView(int view);
    void DestroyView(int view);
    bool ViewExists(int view) const { return views_.count(view) != 0; }
    bool ViewVisible(int view) const;
    // Every banner view this network was ever asked to make, oldest first (tests).
    struct ViewRecord {
        SimAdFormat format;
        int width, height, position;
    };
    const std::vector<ViewRecord>& viewsRequested() const { return requested_; }

    // ---- other tools ----
    void OpenTestSuite() { ++testSuiteOpened; }
    int testSuiteOpened = 0;
    std::vector<std::string> metadata;  // "key=value" settings the adapter passed

    // Told when a full-screen ad starts (true) and ends (false).
    std::function<void(bool)> fullScreenChanged;
    // Whether any network has a full-screen ad up (the screen holds one at a time).
    std::function<bool()> screenBusy;

    // What this network shows now.
    std::vector<SimShownAd> Shown() const;
    // Delivers due loads and the init completion, closes timed-out full-screen ads (main thread).
    void Pump(double realNow);

private:
    SimFill NextFill(SimAdFormat f);
    void JoinWorkers();
    struct Pending {
        SimAdFormat format;
        int view = 0;
        double due;
        SimFill fill;
        std::function<void(bool, const std::string&)> done;
        long long ticket;
    };
    struct Held {
        bool has = false;
        SimFill fill;
    };
    struct Showing {
        bool has = false;
        SimAdFormat format{};
        SimFill fill;
        double since = 0;
        bool started = false;
        SimFullScreenEvents events;
    };
    struct View {
        SimAdFormat format;
        int width, height, position;
        bool loaded = false, visible = true;
    };
    std::string name_;
    bool offMain_;
    SimFillScript script_;
    std::mt19937 rng_;
    bool initialized_ = false;
    bool initPending_ = false;
    std::function<void(std::vector<SimAdapterStatus>)> initDone_;
    std::function<void(bool)> appState_;
    std::vector<std::thread> workers_;
    double now_ = 0;
    long long nextTicket_ = 1;
    std::vector<Pending> pending_;
    std::map<SimAdFormat, Held> held_;
    std::map<SimAdFormat, long long> loadTicket_;  // the latest load of each format
    Showing showing_;
    std::map<int, View> views_;
    std::vector<ViewRecord> requested_;
    int nextView_ = 1;
};

// The three networks of a world, pumped at the start of every frame. A full-screen ad holds the
// game (time and sound, FullScreenHold) while it shows and lets go afterwards.
class SimAdNetworks : public engine::WorldSystem {
public:
    SimAdNetworks();
    int Order() const override { return -100; }
    void BeginFrame(engine::World& w) override;

    static SimAdNetworks& Of(engine::World& w) { return w.System<SimAdNetworks>(); }
    SimNetwork admob{"AdMob", true};
    SimNetwork max{"AppLovin MAX", false};
    SimNetwork levelPlay{"LevelPlay", false};

    // Everything on screen from the three networks.
    std::vector<SimShownAd> Shown() const;
    // Reads {"AdMob": {...}, "MAX": {...}, "LevelPlay": {...}}; a bad file changes nothing.
    bool LoadFillScripts(const std::string& path, std::string& error);

private:
    void FullScreen(engine::World& w, bool on);
    engine::World* world_ = nullptr;
    bool paused_ = false;  // this package's ad holds the game (FullScreenHold)
};

// Reads the networks' fill script from the ads content folder when the package wakes, before
// any ad is asked for. A missing or bad file is logged and the networks keep filling everything.
class SimAdsFillLoader : public engine::Component {
public:
    static void Bind(engine::Binder<SimAdsFillLoader>& b) { b.Field("FillScript", &SimAdsFillLoader::FillScript); }
    void Awake() override;
    std::string FillScript = "fill";  // <ads content>/<name>.json
};
