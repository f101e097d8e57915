/*
 * Parses dotted version texts strictly and compares them part by part to decide whether an update
 * is available. CheckVersion turns a parse failure into a log line and a false result.
 */
#include "ads/consent/version_checker.h"

#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/app_info.h"

namespace {
std::vector<long long> ParseVersion(const std::string& text) {
    std::vector<long long> parts;
    std::string current;
    auto fail = [&] { throw std::invalid_argument("'" + text + "' is not a version number of two to four parts"); };
    auto push = [&] {
        // An empty part rejects texts such as "1..2", and the limit of nine digits keeps
        // std::stoll within range.
        if (current.empty() || current.size() > 9) fail();
        parts.push_back(std::stoll(current));
        current.clear();
    };
    for (char c : text) {
        if (c == '.') push();
        else if (c >= '0' && c <= '9') current += c;
        else fail();
    }
    // The last part has no dot after it, so it is stored here; this also makes "1.2." fail.
    push();
    if (parts.size() < 2 || parts.size() > 4) fail();
    return parts;
}
}  // namespace

int VersionChecker::CompareVersions(const std::string& version1, const std::string& version2) {
    const auto a = ParseVersion(version1);
    const auto b = ParseVersion(version2);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // Parsed parts are at least 0, so -1 ranks a missing one lowest: 1.2 against 1.2.0
        // compares -1 with 0 at index 2 and returns -1.
        const long long x = i < a.size() ? a[i] : -1;
        const long long y = i < b.size() ? b[i] : -1;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool VersionChecker::CheckVersion(std::string version) {
    const std::string installed = engine::Platform::Of(world()).app.version;
    try {
        UpdateAvailable = CompareVersions(version, installed) > 0;
        return true;
    } catch (const std::invalid_argument& e) {
        engine::Log::Error(std::string("Version check failed: ") + e.what());
        return false;
    }
}
