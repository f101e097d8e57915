/*
 * Simulates three ad networks on a clock that moves once per frame. Requests go into a queue with
 * a due time, and BeginFrame pumps each network, which answers the initialisation, then the loads
 * that are due, then closes an ad whose time is up. Outcomes come from a fill script: queued
 * results first, then the usual one with a seeded random draw. SimAdNetworks ties the networks
 * together so that they share one screen and hold the game while a full-screen ad is up.
 */
#include "ads/sdk/sim_network.h"

#include <fstream>
#include <sstream>

#include "ads/config/ads_config.h"
#include "ads/mediation/full_screen_hold.h"
#include "engine/core/json_depth.h"
#include "engine/core/log.h"

namespace {
// Indexed by the enum's value, so the order must match SimAdFormat, and the loop bound in
// SimAdFormatFromName must match the number of names.
const char* const kFormatNames[] = {"Banner", "MediumRectangle", "Interstitial", "Rewarded", "RewardedInterstitial",
                                    "AppOpen"};
}

const char* SimAdFormatName(SimAdFormat f) { return kFormatNames[static_cast<int>(f)]; }

// The match is exact, letter case included; out is left untouched when there is none.
bool SimAdFormatFromName(const std::string& name, SimAdFormat& out) {
    for (int i = 0; i < 6; ++i)
        if (name == kFormatNames[i]) {
            out = static_cast<SimAdFormat>(i);
            return true;
        }
    return false;
}

bool SimFillScript::Read(const engine::Json& j, SimFillScript& out, std::string& error) {
    // Everything is read into a local copy that is handed over at the end, so a failed read leaves
    // out as it was.
    SimFillScript s;
    if (!j.is_object()) {
        error = "a fill script must be an object";
        return false;
    }
    if (j.contains("seed")) {
        if (!j["seed"].is_number_unsigned()) {
            error = "\"seed\" must be a whole number";
            return false;
        }
        s.seed = j["seed"].get<uint32_t>();
    }
    if (j.contains("formats")) {
        if (!j["formats"].is_object()) {
            error = "\"formats\" must be an object";
            return false;
        }
        for (auto& item : j["formats"].items()) {
            const std::string name = item.key();
            const engine::Json& v = item.value();
            SimAdFormat f;
            if (!SimAdFormatFromName(name, f)) {
                error = "unknown ad format \"" + name + "\"";
                return false;
            }
            if (!v.is_object()) {
                error = "format \"" + name + "\" must be an object";
                return false;
            }
            // Creates the entry with its defaults; keys missing from the file keep them.
            Format& fmt = s.formats[f];
            // Both limits are allowed values: a fillRate of 0 or 1 passes, 1.5 is refused with the
            // range in the message.
            auto number = [&](const char* key, double& dst, double lo, double hi) {
                if (!v.contains(key)) return true;
                if (!v[key].is_number() || v[key].get<double>() < lo || v[key].get<double>() > hi) {
                    error = "\"" + name + "." + key + "\" must be a number from " + std::to_string(lo) + " to " +
                            std::to_string(hi);
                    return false;
                }
                dst = v[key].get<double>();
                return true;
            };
            auto flag = [&](const char* key, bool& dst) {
                if (!v.contains(key)) return true;
                if (!v[key].is_boolean()) {
                    error = "\"" + name + "." + key + "\" must be true or false";
                    return false;
                }
                dst = v[key].get<bool>();
                return true;
            };
            // The chain stops at the first bad key, so the error names that one.
            if (!number("fillRate", fmt.fillRate, 0, 1) || !number("loadDelay", fmt.usual.loadDelay, 0, 600) ||
                !number("showSeconds", fmt.usual.showSeconds, 0, 600) || !flag("showFails", fmt.usual.showFails) ||
                !flag("reward", fmt.usual.reward))
                return false;
        }
    }
    out = std::move(s);
    return true;
}

// The generator is seeded from script_ here, so script_ has to be declared ahead of rng_ in the
// class; members are initialised in declaration order.
SimNetwork::SimNetwork(std::string name, bool initOffMainThread)
    : name_(std::move(name)), offMain_(initOffMainThread), rng_(script_.seed) {}

// Destroying a std::thread that is still joinable ends the program, so the workers are joined
// first.
SimNetwork::~SimNetwork() { JoinWorkers(); }

// Reseeding makes the same script give the same run of draws. Loads already queued keep the
// outcome they drew when they were requested.
void SimNetwork::SetScript(SimFillScript s) {
    script_ = std::move(s);
    rng_.seed(script_.seed);
}

void SimNetwork::JoinWorkers() {
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
}

void SimNetwork::Initialize(std::function<void(std::vector<SimAdapterStatus>)> done) {
    // While the first call is waiting, or once it has been answered, another call is ignored along
    // with its callback. The answer itself comes from the next Pump.
    if (initialized_ || initPending_) return;
    initPending_ = true;
    initDone_ = std::move(done);
}

void SimNetwork::SendAppState(bool foreground) {
    if (!appState_) return;
    if (offMain_) {
        auto fn = appState_;
        workers_.emplace_back([fn, foreground] { fn(foreground); });
        // The caller is blocked here while the callback runs, so the callback must not wait for
        // the calling thread.
        JoinWorkers();  // answered before the call returns, from the other thread
    } else {
        appState_(foreground);
    }
}

// Scripted results are used up one per request, in order, by full-screen loads and view loads
// alike.
SimFill SimNetwork::NextFill(SimAdFormat f) {
    SimFillScript::Format& fmt = script_.formats[f];
    if (!fmt.next.empty()) {
        SimFill s = fmt.next.front();
        fmt.next.pop_front();
        return s;
    }
    SimFill s = fmt.usual;
    // The draw is at least 0 and below 1, so a rate of 0 gives no fills and 0.25 about one in
    // four. At a rate of 1 nothing is drawn, and the usual fill flag stands.
    if (fmt.fillRate < 1) s.fill = std::uniform_real_distribution<double>(0, 1)(rng_) < fmt.fillRate;
    return s;
}

void SimNetwork::Load(SimAdFormat f, const std::string& unit,
                      std::function<void(bool ok, const std::string& error)> done) {
    // This refusal is reported inside the call itself; other answers come from a later Pump.
    if (unit.empty()) {
        if (done) done(false, "Invalid ad unit.");
        return;
    }
    SimFill fill = NextFill(f);
    // A new load gives up the ad in hand and replaces the ticket. If the first load has ticket 5
    // and the second 6, the one with 5 no longer matches when it falls due, and it is dropped
    // without its callback.
    held_[f] = Held{};
    long long ticket = nextTicket_++;
    loadTicket_[f] = ticket;
    pending_.push_back(Pending{f, 0, now_ + fill.loadDelay, fill, std::move(done), ticket});
}

bool SimNetwork::IsReady(SimAdFormat f) const {
    auto it = held_.find(f);
    // An ad loaded while another of the same format is on screen does not count as ready until
    // that one closes.
    return it != held_.end() && it->second.has && !(showing_.has && showing_.format == f);
}

bool SimNetwork::IsLoading(SimAdFormat f) const {
    // Replaced requests stay in the queue until they are due, so the ticket decides whether one
    // still counts. at() finds an entry because Load sets the ticket before it queues the request.
    for (const Pending& p : pending_)
        if (p.view == 0 && p.format == f && loadTicket_.at(f) == p.ticket) return true;
    return false;
}

void SimNetwork::Forget(SimAdFormat f) {
    held_[f] = Held{};
    // Queued loads of this format stop matching, which relies on real tickets not being 0.
    loadTicket_[f] = 0;
}

bool SimNetwork::Show(SimAdFormat f, SimFullScreenEvents events) {
    // A refusal here leaves the held ad in place for a later try.
    if (!IsReady(f) || showing_.has || (screenBusy && screenBusy())) return false;
    SimFill fill = held_[f].fill;
    // The ad is used up before the outcome is known, so a failed presentation costs it too. That
    // case still returns true, and the failure arrives through the event.
    held_[f] = Held{};
    if (fill.showFails) {
        if (events.failedToShow) events.failedToShow("The ad could not be presented.");
        return true;
    }
    showing_ = Showing{true, f, fill, now_, true, std::move(events)};
    if (fullScreenChanged) fullScreenChanged(true);
    if (showing_.events.opened) showing_.events.opened();
    // Each callback may close the ad, so has is tested again before the next event.
    if (showing_.has && showing_.events.impression) showing_.events.impression();
    if (showing_.has && showing_.events.paid) showing_.events.paid("USD", 1500);
    return true;
}

void SimNetwork::CloseShowing() {
    if (!showing_.has) return;
    // The state is moved out and cleared before any callback runs, so a nested CloseShowing finds
    // nothing to do. The order is reward, release of the screen, closed, so a closed handler that
    // shows the next ad starts a new hold after this one has ended.
    Showing s = std::move(showing_);
    showing_ = Showing{};
    bool rewarding = s.format == SimAdFormat::Rewarded || s.format == SimAdFormat::RewardedInterstitial;
    if (rewarding && s.fill.reward && s.events.rewarded) s.events.rewarded(10);
    if (fullScreenChanged) fullScreenChanged(false);
    if (s.events.closed) s.events.closed();
}

int SimNetwork::CreateView(SimAdFormat f, int width, int height, int position) {
    int id = nextView_++;
    views_[id] = View{f, width, height, position};
    // This record is separate from views_ and stays when DestroyView removes the view.
    requested_.push_back(ViewRecord{f, width, height, position});
    return id;
}

void SimNetwork::LoadView(int view, std::function<void(bool ok, const std::string& error)> done) {
    auto it = views_.find(view);
    if (it == views_.end()) return;
    SimFill fill = NextFill(it->second.format);
    // A non-zero view id marks this as a view load in Pump, so ids must not be 0. The ticket is
    // not used on that path.
    pending_.push_back(Pending{it->second.format, view, now_ + fill.loadDelay, fill, std::move(done), 0});
}

void SimNetwork::ShowView(int view) {
    if (auto it = views_.find(view); it != views_.end()) it->second.visible = true;
}
void SimNetwork::HideView(int view) {
    if (auto it = views_.find(view); it != views_.end()) it->second.visible = false;
}
// A load still in the queue is left there; Pump finds no view for it and drops it.
void SimNetwork::DestroyView(int view) { views_.erase(view); }

bool SimNetwork::ViewVisible(int view) const {
    auto it = views_.find(view);
    return it != views_.end() && it->second.loaded && it->second.visible;
}

std::vector<SimShownAd> SimNetwork::Shown() const {
    std::vector<SimShownAd> out;
    for (const auto& [id, v] : views_)
        if (v.loaded && v.visible) out.push_back(SimShownAd{name_, v.format, v.width, v.height, v.position, false});
    if (showing_.has) out.push_back(SimShownAd{name_, showing_.format, 0, 0, -1, true});
    return out;
}

void SimNetwork::Pump(double realNow) {
    now_ = realNow;
    JoinWorkers();
    if (initPending_) {
        // The flags change before the callback, which therefore sees the network as initialised.
        initPending_ = false;
        initialized_ = true;
        auto done = std::move(initDone_);
        auto statuses = adapterStatuses;
        if (done) {
            if (offMain_) {
                workers_.emplace_back([done, statuses] { done(statuses); });
                JoinWorkers();
            } else {
                done(statuses);
            }
        }
    }
    // Answers in request order; a callback may ask for more (answered in a later frame).
    std::vector<Pending> due;
    // Due requests are moved out first, because a callback may add to pending_ and upset a walk
    // over it. When delays of 3 and 1 seconds have both run out by the same Pump, the one
    // requested first is answered first. The small tolerance absorbs rounding in the sum.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now_ + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        if (p.view != 0) {
            auto v = views_.find(p.view);
            if (v == views_.end()) continue;  // destroyed while loading
            // A load without a fill clears the flag too, so a view that had an ad stops showing
            // it.
            v->second.loaded = p.fill.fill;
            if (p.done) p.done(p.fill.fill, p.fill.fill ? "" : "No fill.");
            continue;
        }
        // Tested at answer time rather than while collecting, since an earlier callback in this
        // pass may have called Load or Forget.
        if (loadTicket_[p.format] != p.ticket) continue;  // replaced or forgotten
        // Stored before the callback, so the callback can show the ad straight away.
        if (p.fill.fill) held_[p.format] = Held{true, p.fill};
        if (p.done) p.done(p.fill.fill, p.fill.fill ? "" : "No fill.");
    }
    // An ad shown at 10 with 5 showSeconds closes on the first Pump at or after 15.
    if (showing_.has && now_ - showing_.since >= showing_.fill.showSeconds) CloseShowing();
}

// The hooks capture this, so the object must stay where it was constructed. They leave the world
// alone until BeginFrame has supplied one.
SimAdNetworks::SimAdNetworks() {
    for (SimNetwork* n : {&admob, &max, &levelPlay}) {
        n->fullScreenChanged = [this](bool on) {
            if (world_) FullScreen(*world_, on);
        };
        // The screen holds one full-screen ad of the networks at a time, and none goes over the
        // studio's own full-screen ad either.
        n->screenBusy = [this] {
            return admob.showingFullScreen() || max.showingFullScreen() || levelPlay.showingFullScreen() ||
                   (world_ && FullScreenHold::Of(*world_).active());
        };
    }
}

void SimAdNetworks::FullScreen(engine::World& w, bool on) {
    // Repeated reports of the same state are dropped, which keeps Begin and End in pairs.
    if (on == paused_) return;
    paused_ = on;
    if (on)
        FullScreenHold::Of(w).Begin(w);
    else
        FullScreenHold::Of(w).End(w);
}

void SimAdNetworks::BeginFrame(engine::World& w) {
    // Set before pumping, because callbacks run by Pump reach the world through it. Unscaled time
    // lets loads and ad durations run on when the game's time scale is zero.
    world_ = &w;
    double now = w.time().unscaledTime;
    for (SimNetwork* n : {&admob, &max, &levelPlay}) n->Pump(now);
}

std::vector<SimShownAd> SimAdNetworks::Shown() const {
    std::vector<SimShownAd> out;
    for (const SimNetwork* n : {&admob, &max, &levelPlay}) {
        auto s = n->Shown();
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

// Applies all three scripts or none: they are read into locals and installed after the last one
// has passed.
bool SimAdNetworks::LoadFillScripts(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (std::string deep = engine::JsonDepthError(text.str()); !deep.empty()) {
        error = path + ": not valid JSON: " + deep;
        return false;
    }
    // With exceptions turned off, bad text gives a discarded value, which is tested below.
    engine::Json j = engine::Json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    SimFillScript a, m, l;
    const std::pair<const char*, SimFillScript*> parts[] = {{"AdMob", &a}, {"MAX", &m}, {"LevelPlay", &l}};
    for (auto& [key, dst] : parts) {
        // A network without an entry keeps the default script in its local, and that default
        // replaces whatever script it had before.
        if (!j.contains(key)) continue;
        std::string e;
        if (!SimFillScript::Read(j[key], *dst, e)) {
            error = path + ": " + key + ": " + e;
            return false;
        }
    }
    admob.SetScript(std::move(a));
    max.SetScript(std::move(m));
    levelPlay.SetScript(std::move(l));
    return true;
}

// A failure is logged and goes no further; the networks keep the scripts they had.
void SimAdsFillLoader::Awake() {
    std::string error;
    if (!SimAdNetworks::Of(world()).LoadFillScripts(AdsContentFolder() + "/" + FillScript + ".json", error))
        engine::Log::Error("Ad fill script not used: " + error);
}
