/*
 * Fills the set of installed package identifiers from a text file, adding to what earlier calls
 * put there.
 */
#include "engine/platform/installed_apps.h"

#include <fstream>

namespace engine {

bool InstalledApps::LoadList(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // The comment goes before the trimming, so "com.a # game" ends as "com.a".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        const auto last = line.find_last_not_of(" \t\r");
        packages.insert(line.substr(first, last - first + 1));
    }
    return true;
}

}  // namespace engine
