#pragma once
// A component that writes every callback it receives to a shared journal ("A.Start") and runs
// optional hooks, so a test can both watch the lifecycle and misbehave inside it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace coretest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Probe;

struct ProbeHooks {
    using Hook = std::function<void(Probe&)>;
    std::string label = {};  // journal prefix; the object's name when empty
    Hook awake = {}, enable = {}, start = {}, update = {}, lateUpdate = {}, disable = {}, destroy = {};
};

class Probe : public engine::Component {
public:
    using Hooks = ProbeHooks;
    // Hooks for the next Probe constructed (Awake runs inside AddComponent, before a test could
    // set them on the new component).
    static inline Hooks next;

    Probe() : hooks(std::exchange(next, {})), label(hooks.label) {}

    void Awake() override { Note("Awake", hooks.awake); }
    void OnEnable() override { Note("OnEnable", hooks.enable); }
    void Start() override { Note("Start", hooks.start); }
    void FixedUpdate() override { Note("FixedUpdate", nullptr, quiet); }
    void Update() override {
        ++updates;
        Note("Update", hooks.update, quiet);
    }
    void LateUpdate() override { Note("LateUpdate", hooks.lateUpdate, quiet); }
    void OnGUI() override { Note("OnGUI", nullptr, quiet); }
    void OnDisable() override { Note("OnDisable", hooks.disable); }
    void OnDestroy() override { Note("OnDestroy", hooks.destroy); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Unfocus", nullptr); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume", nullptr); }
    void OnApplicationQuit() override { Note("Quit", nullptr); }

    Hooks hooks;
    int updates = 0;
    std::string label;  // journal prefix; the object's name when empty
    bool quiet = false;  // leave the per-frame callbacks out of the journal

private:
    void Note(const char* what, const std::function<void(Probe&)>& hook, bool silent = false) {
        if (!silent) Journal().push_back((label.empty() ? name() : label) + "." + what);
        if (hook) hook(*this);
    }
};

inline Probe* AddProbe(engine::GameObject* go, Probe::Hooks hooks = {}) {
    Probe::next = std::move(hooks);
    return go->AddComponent<Probe>();
}

// Journal lines with one suffix (".Update") or prefix ("A."), in order.
inline std::vector<std::string> JournalOf(const std::string& part) {
    std::vector<std::string> out;
    for (auto& l : Journal())
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace coretest
