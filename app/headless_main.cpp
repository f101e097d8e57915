// The headless game: the simulation with no window, on a manual clock that steps 60 frames a
// game second as fast as the machine runs them. Log lines go to the terminal.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ads/mediation/ads_manager.h"
#include "app/autopilot/frame_input.h"
#include "app/autopilot/pace_option.h"
#include "app/autopilot/run.h"
#include "app/demo_cabin.h"
#include "app/gameplay_report.h"
#include "app/layout/layout_check.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/bootstrap.h"
#include "engine/platform/player_settings.h"
#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/store/store.h"
#include "game/register_types.h"
#include "game/settings/player_settings_apply.h"

namespace {

// The game time that one loop step moves. The conversion of --seconds into a frame count divides
// by the same constant, so the length of the run and the step stay in agreement.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// The 19 handed to PaceHelp is the width of the left column here, so the pace lines align with the
// other descriptions. ParseArgs prints this text to stdout for --help and to stderr after an
// unknown option.
std::string Usage() {
    return "usage: tray_tables_up_headless [options]\n"
    "Runs the game without a window, on a fixed 60 Hz clock, as fast as it can.\n"
    "  --scene NAME     the scene to start with (default: Splash, which leads to the menu; demo is a small demo cabin)\n"
    "  --seconds S      game seconds to run (default: 10)\n"
    "  --seed N         seed of the random generator (default: a new one, printed)\n"
    "  --store PATH     the key-value store file (default: the user's data folder; in memory\n"
    "                   with --autopilot or --replay, so the player's save is left alone)\n"
    "  --settings FILE  the player's settings file: volume, graphics preset, look speed (default:\n"
    "                   $XDG_CONFIG_HOME/tray-tables-up/settings.json, or under ~/.config; with\n"
    "                   --autopilot, --replay or --layout-check the defaults in memory unless given)\n"
    "  --content DIR    the content folder (default: $TTU_CONTENT_DIR or the repository's)\n"
    "  --headless       no window (this game never opens one; accepted for ./play and scripts)\n"
    "  --autopilot      plays the flights through the player's controls and logs them\n" +
    autopilot::PaceHelp(19) +
    "  --flights N      with --autopilot or --replay: stop after N flights (default: 1); the exit\n"
    "                   status is 0 only when each landed, the next one started and the money\n"
    "                   is the start money plus the rewards paid\n"
    "  --layout-check   loads each scene (or the --scene given) at 1280x720, 1920x1080, 1440x1080\n"
    "                   and 2560x1080 with every banner the ad networks and the in-house ads may\n"
    "                   show, prints \"covered: <control> by <banner>\" for each control under one\n"
    "                   and exits 0 only when there is none\n"
    "  --record FILE    writes every frame's input and the seed to FILE\n"
    "  --replay FILE    plays the input of FILE back (its seed and scene too)\n"
    "  --help           this text\n";
}

// What the command line asked for. The initial values are those of a run without arguments.
// ParseArgs fills it in, and main then overwrites seed and scene when a replay file supplies them.
struct Options {
    std::string scene = "Splash";
    double seconds = 10;
    uint64_t seed = 0;
    // Kept apart from the number because 0 is a valid seed; without the flag, --seed 0 would look
    // like no seed and be replaced by a random one.
    bool seeded = false;
    std::string store;
    std::string settings;
    // Tells a path that was given, even an empty one, from none at all; only in the second case
    // does main choose between the user's file and memory.
    bool settingsGiven = false;
    std::string content;
    bool autopilot = false;
    bool layoutCheck = false;
    // scene is never empty by default, so this flag is what tells the layout check to narrow
    // itself to one scene instead of its own list.
    bool sceneGiven = false;
    int flights = 1;
    autopilot::PaceOption pace;
    std::string record;
    std::string replay;
};

// Accepts the text only when strtod used all of it and the result is finite: "2.5" passes, while
// "", "12abc", "inf" and "1e999" are refused. Exponents pass too, so "1e2" is 100. out is written
// even on refusal, so callers must test the result first.
bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(out);
}

// Returns -1 to go on, else the exit status.
int ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help wins as soon as it is reached: arguments after it are not looked at, but a bad one
        // before it has already ended the parse with 2.
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        if (arg == "--headless") continue;
        if (arg == "--autopilot") {
            o.autopilot = true;
            continue;
        }
        if (arg == "--layout-check") {
            o.layoutCheck = true;
            continue;
        }
        // The options that take a value are listed here, ahead of the chain below. A new one needs
        // both this list and its own branch: missing here it is reported as unknown, and missing
        // there it falls into the last branch and is read as a seed.
        if (arg != "--scene" && arg != "--seconds" && arg != "--seed" && arg != "--store" && arg != "--settings" && arg != "--content" &&
            arg != "--flights" && arg != "--record" && arg != "--replay" && arg != "--pace") {
            std::fprintf(stderr, "tray_tables_up_headless: unknown option '%s'\n%s", arg.c_str(), Usage().c_str());
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "tray_tables_up_headless: %s needs a value\n", arg.c_str());
            return 2;
        }
        // Takes the next argument whatever it looks like and moves i past it, so it isn't parsed
        // as an option itself. When an option is repeated, the later value replaces the earlier
        // one.
        std::string value = argv[++i];
        double number = 0;
        if (arg == "--scene") {
            o.scene = value;
            o.sceneGiven = true;
        } else if (arg == "--store") {
            o.store = value;
        } else if (arg == "--settings") {
            o.settings = value;
            o.settingsGiven = true;
        } else if (arg == "--content") {
            o.content = value;
        } else if (arg == "--record") {
            o.record = value;
        } else if (arg == "--replay") {
            o.replay = value;
        } else if (arg == "--pace") {
            if (const std::string refused = autopilot::ReadPace(value, o.pace); !refused.empty()) {
                std::fprintf(stderr, "tray_tables_up_headless: %s\n", refused.c_str());
                return 2;
            }
        } else if (arg == "--flights") {
            // The number is read as a double, so the floor comparison is what refuses 2.5. The
            // range test comes before the cast to int, which therefore only sees 1 to 1000.
            if (!ParseNumber(value, number) || number < 1 || number > 1000 || number != std::floor(number)) {
                std::fprintf(stderr, "tray_tables_up_headless: --flights needs a whole number from 1 to 1000, not '%s'\n",
                             value.c_str());
                return 2;
            }
            o.flights = static_cast<int>(number);
        } else if (arg == "--seconds") {
            if (!ParseNumber(value, number) || number < 0) {
                std::fprintf(stderr, "tray_tables_up_headless: --seconds needs a number of seconds, not '%s'\n",
                             value.c_str());
                return 2;
            }
            o.seconds = number;
        } else {
            // The seed is read as an integer because a double can't hold every 64-bit value
            // exactly. The minus sign is refused by hand: strtoull accepts it and wraps, turning
            // -1 into the largest unsigned value.
            char* end = nullptr;
            unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || value[0] == '-' || !end || *end != '\0') {
                std::fprintf(stderr, "tray_tables_up_headless: --seed needs a whole number, not '%s'\n",
                             value.c_str());
                return 2;
            }
            o.seed = seed;
            o.seeded = true;
        }
    }
    // Conflicts between options are checked after the loop, once all are known, so their order on
    // the command line makes no difference. The same holds for the pace, which may be given ahead
    // of --autopilot.
    if (o.layoutCheck && (o.autopilot || !o.replay.empty())) {
        std::fprintf(stderr, "tray_tables_up_headless: --layout-check plays nothing; give it without --autopilot or --replay\n");
        return 2;
    }
    if (o.autopilot && !o.replay.empty()) {
        std::fprintf(stderr, "tray_tables_up_headless: --autopilot and --replay each play the game; give one\n");
        return 2;
    }
    if (const std::string refused = autopilot::CheckPace(o.pace, o.autopilot); !refused.empty()) {
        std::fprintf(stderr, "tray_tables_up_headless: %s\n", refused.c_str());
        return 2;
    }
    return -1;
}

// The player's first moves in the gameplay scene, through the same input a player gives: turn
// round to the cockpit door (two seconds in, once the first task is up) and talk to the captain.
engine::InputScript Opening() {
    engine::InputScript s;
    // At 60 frames a second, 120 is the two-second mark. The axis is held for 18 frames and set
    // back to 0 to end the turn, then E is tapped 40 frames later, at about frame 178. A run
    // shorter than three seconds may end before the tap.
    s.At(120).Axis("Mouse X", 0.04f).Wait(18).Axis("Mouse X", 0).Wait(40).Tap(engine::KeyCode::E);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Any status from 0 up ends the program here, before a store or settings file is opened: 0
    // after the help text, 2 for a command line that can't be used.
    if (int status = ParseArgs(argc, argv, options); status >= 0) return status;
    autopilot::Recording replay;
    if (!options.replay.empty()) {
        std::string error;
        if (!autopilot::Recording::ReadFile(options.replay, replay, error)) {
            std::fprintf(stderr, "tray_tables_up_headless: %s\n", error.c_str());
            return 2;
        }
        // The recorded input only fits the game it was made in, so the file's seed and scene
        // replace whatever --seed and --scene said.
        options.seed = replay.seed;
        options.seeded = true;
        options.scene = replay.scene;
    }
    // A seed drawn here appears in the first log line, so the run can be repeated by passing it to
    // --seed.
    if (!options.seeded) options.seed = std::random_device{}();
    const bool played = options.autopilot || !options.replay.empty();
    // The layout check loads scenes with a fresh session each: like a played run it keeps off the
    // player's store and settings.
    const bool offThePlayersFiles = played || options.layoutCheck;

    RegisterAllTypes();
    RegisterDemoTypes();
    engine::UsePlaceholderRenderAssets();  // nothing is drawn: any picture name stands for an empty one
    // A played run (autopilot or replay) starts the session over, which clears the store: it keeps
    // off the player's own save unless a store file is named.
    const bool memoryStore = offThePlayersFiles && options.store.empty();
    // The "(in memory)" text is only for the log; when memoryStore is set, the path is never
    // handed to the SQLite store.
    const std::string storePath = memoryStore ? "(in memory)" : options.store.empty() ? engine::DefaultStorePath() : options.store;
    // Seeded before the world exists and before a scene loads, so random numbers drawn from there
    // on follow from the seed.
    engine::Random::InitState(options.seed);

    engine::World world;
    engine::SetStore(world, memoryStore ? engine::MakeMemoryStore() : engine::OpenSqliteStore(storePath));
    // The player's settings outlast the store's clears; a played run keeps to the defaults in
    // memory unless a file is named, so it never writes the player's own.
    const std::string settingsPath =
        options.settingsGiven ? options.settings : offThePlayersFiles ? "" : engine::PlayerSettings::DefaultPath();
    engine::PlayerSettings::Of(world).UseFile(settingsPath);
    ApplyPlayerSettings(world, true);
    engine::SceneManager& scenes = engine::SceneManager::Of(world);
    // The override has to come before ContentRoot() is read on the next line, so that the scene
    // manager and the content folder agree. Without --content the manager keeps its own root.
    if (!options.content.empty()) scenes.SetContentRoot(options.content);
    engine::UseContentFolder(scenes.ContentRoot());

    // Rounded, not truncated, because the float step is slightly above 1/60: 10 seconds divide to
    // about 599.99997, which must become 600 frames. Played runs end by their flights, so
    // --seconds has no part in them.
    const long long frames = played ? 0 : std::llround(options.seconds / kFrameSeconds);
    // Shared by the opening and closing log lines. snprintf cuts a long scene or file name to fit
    // instead of writing past the end.
    char line[512];
    if (played)
        std::snprintf(line, sizeof line, "Tray Tables Up, headless: scene '%s', seed %llu, %s, %d flight%s",
                      options.scene.c_str(), static_cast<unsigned long long>(options.seed),
                      !options.autopilot ? ("replaying " + options.replay).c_str()
                      : options.pace.pace == autopilot::Pace::Human    ? "autopilot at a human pace"
                      : options.pace.pace == autopilot::Pace::Stranger ? "autopilot as a stranger, by the screen alone"
                                                               : "autopilot",
                      options.flights,
                      options.flights == 1 ? "" : "s");
    else
        std::snprintf(line, sizeof line,
                      "Tray Tables Up, headless: scene '%s', seed %llu, %lld frames (%.2f game seconds at 60 Hz)",
                      options.scene.c_str(), static_cast<unsigned long long>(options.seed), frames, options.seconds);
    engine::Log::Info(line);
    engine::Log::Info("Store: " + storePath + "; settings: " + (settingsPath.empty() ? std::string("(in memory)") : settingsPath) +
                      "; content: " + scenes.ContentRoot());

    AdsManager::KeepLogOutput = true;  // this program's report is its log
    // Comes ahead of both the layout check and the normal scene load, since each of them loads
    // scenes.
    engine::Bootstrap::RunBeforeFirstScene(world);  // the ads package installs itself
    if (options.layoutCheck) {
        layout::CheckOptions check;
        // Without --scene the list that CheckOptions starts with is kept. The closing message
        // counts this same list.
        if (options.sceneGiven) check.scenes = {options.scene};
        long long checked = 0;
        const std::vector<std::string> covered = layout::RunLayoutCheck(world, check, &checked);
        for (const std::string& l : covered) std::printf("%s\n", l.c_str());
        // Flushed so the covered lines are out ahead of the log lines that follow, even when
        // stdout is a buffered pipe.
        std::fflush(stdout);
        world.Quit();
        world.Step(0);
        if (!covered.empty()) {
            engine::Log::Error("Layout check: " + std::to_string(covered.size()) + " problem" +
                               (covered.size() == 1 ? "" : "s") + " found");
            return 1;
        }
        engine::Log::Info("Layout check: no banner covers a control in " + std::to_string(check.scenes.size()) +
                          " scene" + (check.scenes.size() == 1 ? "" : "s") + " at " +
                          std::to_string(check.sizes.size()) + " screen sizes (" + std::to_string(checked) +
                          " placements of controls against every banner)");
        return 0;
    }
    if (!scenes.LoadSceneNow(options.scene)) return 1;  // the reason is logged
    // Compares the scene the run starts with, so a run that begins at Splash and gets to Gameplay
    // later doesn't receive these moves. Played runs bring their own input.
    if (options.scene == "Gameplay" && !played) engine::InputSystem::Of(world).Play(Opening());

    // Taken after the first scene has loaded, so the reported real time leaves that load out. A
    // steady clock isn't disturbed by changes to the system time.
    const auto started = std::chrono::steady_clock::now();
    if (played) {
        // Seed and scene come from options, which a replay has already overwritten; recording
        // while replaying therefore keeps the values of the replayed file.
        autopilot::Recording recording;
        recording.seed = options.seed;
        recording.scene = options.scene;
        autopilot::RunOptions run;
        run.flights = options.flights;
        // Run gets pointers to locals of main, which outlive the call; null means no replay, and
        // likewise no recording below.
        run.replay = options.replay.empty() ? nullptr : &replay;
        run.pace = options.pace.pace;
        run.paceSeed = options.seed;
        run.record = options.record.empty() ? nullptr : &recording;
        const autopilot::RunResult result = autopilot::Run(world, run);
        world.Quit();
        world.Step(0);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        engine::Log::Info(result.Summary());
        std::snprintf(line, sizeof line, "Ran %lld frames, %.2f game seconds, in %.1f ms of real time", result.frames,
                      world.time().time, ms);
        engine::Log::Info(line);
        // Saved after the quit frame, so what components store while quitting is included. A
        // failure only sets the status, and the recording is still written.
        int status = engine::StoreOf(world).Save() ? 0 : 1;
        // Written before the result is judged, so a failed run also leaves its input behind for
        // --replay.
        if (!options.record.empty()) {
            std::string error;
            if (recording.WriteFile(options.record, error)) {
                engine::Log::Info("Input of " + std::to_string(recording.frames.size()) + " frames recorded to " +
                                  options.record);
            } else {
                engine::Log::Error(error);
                status = 1;
            }
        }
        if (!result.failure.empty()) {
            engine::Log::Error("The run failed: " + result.failure);
            return 1;
        }
        // Reached only without a failure in the result. The status can still be 1 here, when the
        // store or the recording couldn't be written.
        engine::Log::Info("All " + std::to_string(options.flights) + " flights landed and the money adds up");
        return status;
    }
    long long ran = 0;
    GameplayReport report;
    // Ends early when the game itself asks to quit. With --seconds 0 the body never runs, but the
    // summary, quit frame and save below still do.
    while (ran < frames && !world.quitRequested()) {
        world.Step(kFrameSeconds);
        report.AfterFrame(world);
        ++ran;
    }
    // Asked for before the quit frame, so it describes the game as the last counted frame left it.
    if (std::string summary = report.Summary(world); !summary.empty()) engine::Log::Info(summary);
    // OnApplicationQuit reaches the components in one last frame that moves no time.
    world.Quit();
    world.Step(0);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    bool saved = engine::StoreOf(world).Save();
    // ran counts the loop's frames only; the quit frame is left out, so a full default run reports
    // 600.
    std::snprintf(line, sizeof line, "Ran %lld frames, %.2f game seconds, in %.1f ms of real time", ran,
                  world.time().time, ms);
    engine::Log::Info(line);
    return saved ? 0 : 1;
}
