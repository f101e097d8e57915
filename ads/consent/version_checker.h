#pragma once
// Compares the latest published version (announced by the ids file) with the installed one and
// raises UpdateAvailable for the update popup. Shows nothing itself.
#include <string>

#include "engine/core/registry.h"
#include "engine/core/singleton.h"

class VersionChecker : public engine::Component {
public:
    static void Bind(engine::Binder<VersionChecker>& b) {
        b.Field("UpdateAvailable", &VersionChecker::UpdateAvailable);
        b.Field("ForceUpdate", &VersionChecker::ForceUpdate);
        b.Method("CheckVersion", &VersionChecker::CheckVersion);
    }

    static inline engine::Ref<VersionChecker> Instance;
    static VersionChecker* GetInstance() { return engine::LookupSingleton(Instance); }
    void Awake() override { engine::ClaimSingletonIfEmpty(Instance, this); }

    // Sets UpdateAvailable to whether `version` is newer than the installed build. False (with
    // the error logged, the flag unchanged) when either text is no version number.
    bool CheckVersion(std::string version);
    // Negative, 0 or positive as version1 is older than, equal to or newer than version2. Both are
    // dotted numbers of two to four non-negative integers; a missing component is lower than any
    // present one (1.2 < 1.2.0). Throws std::invalid_argument naming the bad text.
    static int CompareVersions(const std::string& version1, const std::string& version2);

    bool UpdateAvailable = false;
    bool ForceUpdate = false;
};
