#pragma once
// The player's own settings: master volume, graphics preset and look speed. They live in a small
// file of the platform's own ("$XDG_CONFIG_HOME/tray-tables-up/settings.json", else under
// "~/.config"), apart from the game's store, whose clears are part of the game's rules; the game
// puts them back where it reads them after every clear.
//
// The file is JSON: {"format": 1, "volume": 0.8, "graphicsPreset": 2, "lookSpeed": 1.0}. A key
// left out takes its default. It is written whole to a temporary file beside it and renamed over
// it, so a crash leaves the old file or the new one, never half of one.
//
// A missing file gives the defaults quietly. An unreadable or damaged one is reported in one
// log line naming the file and what was wrong; the run starts with the defaults and leaves the
// file as it is until the player changes a setting, when it is first set aside as
// "<file>.damaged-<unix time>" (never deleted) and a good file is written in its place.
//
// Without a file (tests, the autopilot) the settings live in memory for the run.
#include <string>

#include "engine/core/world.h"

namespace engine {

struct PlayerSettingsValues {
    float volume = 1.0f;     // 0 to 1
    int graphicsPreset = 2;  // Medium: the preset this kind of machine holds at 60 frames a second
    float lookSpeed = 1.0f;  // multiplier on the look camera's speed, kLookSpeedMin to kLookSpeedMax

    static constexpr float kLookSpeedMin = 0.1f;
    static constexpr float kLookSpeedMax = 5.0f;
    bool operator==(const PlayerSettingsValues&) const = default;
};

class PlayerSettings : public WorldSystem {
public:
    static PlayerSettings& Of(World& w) { return w.System<PlayerSettings>(); }

    // Reads the file at `path` and keeps writing there (an empty path: in memory, defaults).
    void UseFile(const std::string& path);
    const std::string& path() const { return path_; }
    const PlayerSettingsValues& values() const { return values_; }

    // A change is saved at once; the same value again writes nothing. Values out of range are
    // clamped. Returns false (and logs why) when the file could not be written.
    bool SetVolume(float volume);
    bool SetGraphicsPreset(int preset);
    bool SetLookSpeed(float speed);
    // Changes the values for this run only (a command-line override); nothing is written.
    void OverrideForRun(const PlayerSettingsValues& v) { values_ = v; }

    // "$XDG_CONFIG_HOME/tray-tables-up/settings.json", falling back to "~/.config/...".
    static std::string DefaultPath();
    // The file's text and back; Parse names the first thing wrong in `error`.
    static std::string Format(const PlayerSettingsValues& v);
    static bool Parse(const std::string& text, PlayerSettingsValues& out, std::string& error);

private:
    bool Save();
    std::string path_;
    PlayerSettingsValues values_;
    bool damaged_ = false;  // the file on disk is not ours to overwrite until it is set aside
};

}  // namespace engine
