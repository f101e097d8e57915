/*
 * Holds the player's settings in memory and mirrors them to one JSON file. UseFile picks the file
 * and loads it through Parse; from then on each setter clamps its value, compares it with the one
 * held and calls Save only on a change. The damaged_ flag joins the two halves: loading sets it
 * when the file cannot be used, and Save must move that file away before it writes. A failed save
 * leaves the new value in force in memory.
 */
#include "engine/platform/player_settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/quality_settings.h"

namespace engine {

namespace {

// A relative or empty value counts as unset, so the settings path never depends on the working
// directory through a variable.
const char* AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? v : nullptr;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The inner max keeps the upper bound at 0 when there are no presets, since std::clamp is
// undefined with a bound of -1. With 3 presets, 7 becomes 2.
int ClampPreset(int p) { return std::clamp(p, 0, std::max(0, QualitySettings::count() - 1)); }
float ClampLook(float v) {
    return std::clamp(v, PlayerSettingsValues::kLookSpeedMin, PlayerSettingsValues::kLookSpeedMax);
}

}  // namespace

// Tries XDG_CONFIG_HOME, then HOME, then the home directory in the user database, and last the
// working directory. With only HOME=/home/me set, the folder is under /home/me/.config.
std::string PlayerSettings::DefaultPath() {
    namespace fs = std::filesystem;
    fs::path configHome;
    if (const char* xdg = AbsoluteEnv("XDG_CONFIG_HOME")) {
        configHome = xdg;
    } else {
        const char* home = AbsoluteEnv("HOME");
        if (!home) {
            const passwd* pw = getpwuid(getuid());
            home = pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : nullptr;
        }
        configHome = home ? fs::path(home) / ".config" : fs::path(".");
    }
    return (configHome / "tray-tables-up" / "settings.json").string();
}

// Three significant digits are kept, so a volume of 0.12345 is written as 0.123.
std::string PlayerSettings::Format(const PlayerSettingsValues& v) {
    char text[160];
    std::snprintf(text, sizeof text, "{\"format\": 1, \"volume\": %.3g, \"graphicsPreset\": %d, \"lookSpeed\": %.3g}\n",
                  static_cast<double>(v.volume), v.graphicsPreset, static_cast<double>(v.lookSpeed));
    return text;
}

bool PlayerSettings::Parse(const std::string& text, PlayerSettingsValues& out, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Filled apart from `out`, so a refusal halfway leaves the caller's values untouched and an
    // absent key keeps its default.
    PlayerSettingsValues v;
    // A file without the key is accepted; 2, "1" and 1.0 are all refused, as only the integer 1
    // passes.
    if (auto f = j.find("format"); f != j.end() && !(f->is_number_integer() && f->get<long long>() == 1)) {
        error = "\"format\" is not 1";
        return false;
    }
    auto number = [&](const char* key, float lo, float hi, float& into) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo || it->get<double>() > hi) {
            char why[160];
            std::snprintf(why, sizeof why, "\"%s\" is not a number from %g to %g", key, static_cast<double>(lo),
                          static_cast<double>(hi));
            error = why;
            return false;
        }
        into = it->get<float>();
        return true;
    };
    if (!number("volume", 0, 1, v.volume)) return false;
    if (!number("lookSpeed", PlayerSettingsValues::kLookSpeedMin, PlayerSettingsValues::kLookSpeedMax, v.lookSpeed))
        return false;
    if (auto it = j.find("graphicsPreset"); it != j.end()) {
        // With 3 presets, 0 to 2 pass. Unlike SetGraphicsPreset, a number outside is refused, not
        // clamped.
        const int last = QualitySettings::count() - 1;
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > last) {
            error = "\"graphicsPreset\" is not a whole number from 0 to " + std::to_string(last);
            return false;
        }
        v.graphicsPreset = static_cast<int>(it->get<long long>());
    }
    out = v;
    return true;
}

void PlayerSettings::UseFile(const std::string& path) {
    path_ = path;
    values_ = {};
    damaged_ = false;
    if (path.empty()) return;
    std::error_code ec;
    // Only a clear "not there" counts as a first run. If the check itself fails, the code goes on
    // to the open, so the trouble is reported.
    if (!std::filesystem::exists(path, ec) && !ec) return;  // a first run: the defaults
    std::ifstream in(path, std::ios::binary);
    std::string why;
    if (!in) {
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else {
        // An empty file yields empty text, which Parse refuses as not JSON, so it counts as
        // damaged too.
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) why = "cannot be read";
        else if (PlayerSettingsValues v; Parse(text.str(), v, why)) values_ = v;
    }
    if (why.empty()) return;
    damaged_ = true;
    Log::Warning("Settings file " + path + ": " + why + "; starting with the default settings");
}

bool PlayerSettings::SetVolume(float volume) {
    // Clamping lets NaN through, so anything not finite becomes 1 first; 1.7 is clamped to 1.
    const float v = Clamp01(std::isfinite(volume) ? volume : 1.0f);
    if (v == values_.volume) return true;
    values_.volume = v;
    return Save();
}

bool PlayerSettings::SetGraphicsPreset(int preset) {
    const int p = ClampPreset(preset);
    if (p == values_.graphicsPreset) return true;
    values_.graphicsPreset = p;
    return Save();
}

bool PlayerSettings::SetLookSpeed(float speed) {
    const float v = ClampLook(std::isfinite(speed) ? speed : 1.0f);
    if (v == values_.lookSpeed) return true;
    values_.lookSpeed = v;
    return Save();
}

bool PlayerSettings::Save() {
    if (path_.empty()) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path_);
    // An error here is not looked at: without the folder the open below fails and is logged.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (damaged_) {
        const std::string base = path_ + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
        std::string aside = base;
        // Renaming would replace a file of the same name, so a second one within the same second
        // gets ".1", the next ".2".
        for (int n = 1; fs::exists(aside, ec); ++n) aside = base + "." + std::to_string(n);
        fs::rename(file, aside, ec);
        // While the damaged file is still in place nothing may be written over it. damaged_ stays
        // set, so the next change tries again.
        if (ec && fs::exists(file)) {
            Log::Error("Settings file " + path_ + " could not be set aside: " + ec.message() + "; the settings are kept for this run only");
            return false;
        }
        Log::Info("The damaged settings file was set aside as " + aside);
        damaged_ = false;
    }
    // The temporary file sits in the same folder because a rename cannot cross file systems; the
    // process id keeps two running games off each other's file.
    const std::string temp = path_ + ".tmp-" + std::to_string(static_cast<long long>(getpid()));
    const std::string text = Format(values_);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // The data must reach the disk before the rename, or a crash could leave the new name on
        // an incomplete file. Sync and close stand left of `&& ok` so that they run even after a
        // failed write.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    if (ok) ok = std::rename(temp.c_str(), path_.c_str()) == 0;
    if (!ok) {
        // Read before the unlink, which may change errno.
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        Log::Error("Settings file " + path_ + " could not be written: " + why + "; the settings are kept for this run only");
    }
    return ok;
}

}  // namespace engine
