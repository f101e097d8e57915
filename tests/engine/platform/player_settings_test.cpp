// The player's settings file: written whole and read back, the XDG location, and damaged files
// reported in one line, started past with the defaults and set aside only when a setting changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/player_settings.h"
#include "tests/engine/store/store_fixtures.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerSettings;
using engine::PlayerSettingsValues;

// A file that is missing or cannot be opened gives an empty string, not an error, so a test that
// needs the file must notice the missing text itself.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the whole text is on disk before the
// caller goes on. Any earlier content is replaced.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Files in the folder whose names start with `prefix`.
int CountStartingWith(const fs::path& dir, const std::string& prefix) {
    int n = 0;
    // With a start position of 0, rfind can match only at the beginning of the name, so each
    // comparison adds 1 for a name with the prefix and 0 for any other.
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

class SettingsFile : public ::testing::Test {
protected:
    store_test::TempDir dir;
    // Built from `dir`, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string path = dir.File("tray-tables-up/settings.json");
    engine::LogCapture log;
};

TEST_F(SettingsFile, ChangesAreWrittenWholeAndReadBackByTheNextRun) {
    {
        // This world ends with the inner block, so the values checked further down can only have
        // come from the file.
        engine::World w;
        PlayerSettings& s = PlayerSettings::Of(w);
        s.UseFile(path);
        EXPECT_EQ(s.values(), PlayerSettingsValues{}) << "no file yet: the defaults";
        EXPECT_FALSE(fs::exists(path)) << "nothing is written before a change";
        EXPECT_TRUE(s.SetVolume(0.4f));
        EXPECT_TRUE(s.SetGraphicsPreset(4));
        EXPECT_TRUE(s.SetLookSpeed(1.5f));
        EXPECT_TRUE(s.SetLookSpeed(99));  // clamped
    }
    EXPECT_EQ(CountStartingWith(fs::path(path).parent_path(), "settings.json.tmp"), 0) << "no temporary file left";
    engine::World next;
    PlayerSettings& s = PlayerSettings::Of(next);
    s.UseFile(path);
    EXPECT_FLOAT_EQ(s.values().volume, 0.4f);
    EXPECT_EQ(s.values().graphicsPreset, 4);
    // The out-of-range 99 was stored as the limit, and this last write replaced the 1.5 written
    // before it.
    EXPECT_FLOAT_EQ(s.values().lookSpeed, PlayerSettingsValues::kLookSpeedMax);
    // Covers both runs: starting without a file is normal and must not be logged.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsFile, TheFileLivesInTheUsersConfigurationFolder) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer getenv returned. After this, `saved` is
    // only tested for null, which tells an unset variable from an empty one.
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(PlayerSettings::DefaultPath(), "/somewhere/config/tray-tables-up/settings.json");
    // A relative value is passed over in favour of the .config folder. Only the end of the path is
    // searched for, since the part before it depends on the user running the test.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_NE(PlayerSettings::DefaultPath().find("/.config/tray-tables-up/settings.json"), std::string::npos);
    if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsFile, ADamagedFileGivesOneLineAndTheDefaultsAndIsSetAsideOnlyWhenASettingChanges) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"", "not JSON"},
        {"{\"volume\": 0.5,", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {"{\"format\": 2}", "\"format\" is not 1"},
        {"{\"volume\": \"loud\"}", "\"volume\" is not a number from 0 to 1"},
        {"{\"volume\": 1.5}", "\"volume\" is not a number from 0 to 1"},
        {"{\"graphicsPreset\": 9}", "\"graphicsPreset\" is not a whole number from 0 to 5"},
        {"{\"graphicsPreset\": 1.5}", "\"graphicsPreset\" is not a whole number from 0 to 5"},
        {"{\"lookSpeed\": -1}", "\"lookSpeed\" is not a number from 0.1 to 5"},
    };
    fs::create_directories(fs::path(path).parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears away the set-aside copy from the case before; otherwise the count of exactly one
        // damaged file below would fail from the second case on.
        fs::remove_all(fs::path(path).parent_path());
        fs::create_directories(fs::path(path).parent_path());
        Write(path, c.text);
        // The log belongs to the fixture and outlives each case, so it is emptied to make the
        // count of one line hold for this load alone.
        log.Clear();
        engine::World w;
        PlayerSettings& s = PlayerSettings::Of(w);
        s.UseFile(path);
        EXPECT_EQ(s.values(), PlayerSettingsValues{});
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                            "Settings file " + path + ": " + c.why + "; starting with the default settings"));
        EXPECT_EQ(Read(path), c.text) << "left alone while nothing changes";

        // The first change after a damaged load does two things: it moves the bad file to a
        // "settings.json.damaged-" name and writes a new one in its place.
        EXPECT_TRUE(s.SetVolume(0.25f));
        EXPECT_EQ(CountStartingWith(fs::path(path).parent_path(), "settings.json.damaged-"), 1);
        PlayerSettingsValues back;
        std::string error;
        EXPECT_TRUE(PlayerSettings::Parse(Read(path), back, error)) << error;
        EXPECT_FLOAT_EQ(back.volume, 0.25f);
    }
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsReportedAndLeftInPlace) {
    fs::create_directories(path);  // a folder where the file should be
    engine::World w;
    PlayerSettings& s = PlayerSettings::Of(w);
    s.UseFile(path);
    EXPECT_EQ(s.values(), PlayerSettingsValues{});
    // Unlike the damaged files above, only the part naming the file is checked here, not the
    // reason given.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("Settings file " + path + ": "), std::string::npos);
    // Keys left out take their defaults; that is not damage.
    fs::remove_all(path);
    Write(path, "{\"lookSpeed\": 2}");
    log.Clear();
    // Calling UseFile again on the same object reads the path afresh, so the earlier failure does
    // not stick.
    s.UseFile(path);
    EXPECT_FLOAT_EQ(s.values().lookSpeed, 2.0f);
    EXPECT_FLOAT_EQ(s.values().volume, 1.0f);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsFile, WithoutAFileTheSettingsStayInMemory) {
    // UseFile is never called here, so a change has no path to go to and must still succeed.
    engine::World w;
    PlayerSettings& s = PlayerSettings::Of(w);
    EXPECT_TRUE(s.SetGraphicsPreset(1));
    EXPECT_EQ(s.values().graphicsPreset, 1);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
