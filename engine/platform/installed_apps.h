#pragma once
// Which apps are installed on the device, by package identifier. On the desktop this is a local
// list (one identifier a line, '#' starts a comment), empty unless a file is read.
#include <set>
#include <string>

#include "engine/core/world.h"

namespace engine {

struct InstalledApps {
    std::set<std::string> packages;

    static InstalledApps& Of(World& world) { return world.State<InstalledApps>(); }
    bool IsInstalled(const std::string& packageId) const { return packages.count(packageId) > 0; }
    // Adds the identifiers listed in a file; false (nothing added) when it cannot be read.
    bool LoadList(const std::string& path);
};

}  // namespace engine
