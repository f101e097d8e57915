// The desktop game: a window with the cabin drawn by OpenGL, keyboard and mouse, the real clock.
// With --screenshot it runs a fixed 60 Hz clock, writes frame N as a PNG and exits.
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "app/autopilot/flight_log.h"
#include "app/autopilot/pace_option.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "ads/consent/consent_service.h"
#include "ads/mediation/ads_manager.h"
#include "app/demo_cabin.h"
#include "app/desktop/cabin_look.h"
#include "app/desktop/effect_looks.h"
#include "app/desktop/gl_renderer.h"
#include "app/desktop/glfw_input.h"
#include "app/desktop/pictures.h"
#include "app/desktop/touch_input.h"
#ifdef TTU_HAVE_XI
#include "app/desktop/xi_touch_reader.h"
#endif
#include "engine/audio/audio_system.h"
#include "engine/audio_al/openal_backend.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/app_info.h"
#include "engine/platform/reachability.h"
#include "engine/platform/installed_apps.h"
#include "engine/platform/player_settings.h"
#include "engine/platform/bootstrap.h"
#include "engine/input/input_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#ifdef TTU_HAVE_LIBNOTIFY
#include "engine/notify_libnotify/libnotify_service.h"
#endif
#include "engine/speech_espeak/espeak_speech.h"
#include "engine/store/store.h"
#include "engine/ui/ui_system.h"
#include "game/audio/sound_bank.h"
#include "game/register_types.h"
#include "game/settings/player_settings_apply.h"

namespace {

// Printed on stdout for --help and on stderr after an unknown option. The descriptions start at
// column 23, the number PaceHelp is given so that its lines can match.
std::string Usage() {
    return "usage: tray_tables_up [options]\n"
    "Opens the game's window.\n"
    "  --scene NAME         the scene to start with (default: Splash)\n"
    "  --screenshot FILE    write frame N (see --after-frames) as a PNG, then exit\n"
    "  --after-frames N     the frame to take (default: 60); the clock runs at a fixed 60 Hz\n"
    "  --bench N            after the --after-frames warm-up, time N frames and print the figures\n"
    "  --quality LEVEL      the graphics preset for this run, 0 (Very Low) to 5 (Ultra), not saved;\n"
    "                       default: the one in the settings file, else 2 (Medium)\n"
    "  --size WxH           the window's size (default: 1280x720)\n"
    "  --fullscreen         start full screen (F11 switches)\n"
    "  --seed N             seed of the random generator (default: a new one)\n"
    "  --store PATH         the key-value store file (default: the user's data folder)\n"
    "  --settings FILE      the player's settings file: volume, graphics preset, look speed\n"
    "                       (default: $XDG_CONFIG_HOME/tray-tables-up/settings.json, or under\n"
    "                       ~/.config; runs on the fixed clock, --autopilot, --screenshot, --shot and\n"
    "                       --bench, keep the default settings in memory unless it is given)\n"
    "  --content DIR        the content folder (default: $TTU_CONTENT_DIR or the repository's)\n"
    "  --autopilot          the autopilot plays through the player's controls, in the window\n" +
    autopilot::PaceHelp(23) +
    "  --flights N          with --autopilot: close after N flights (default: 1); the exit\n"
    "                       status says whether each landed and the money adds up\n"
    "  --steps-per-frame N  on the fixed clock (--autopilot, --screenshot, --shot): run N\n"
    "                       simulation steps per drawn frame (default: 1); the steps are the same\n"
    "                       as headless, only fewer of them are drawn\n"
    "  --shot FRAME:FILE    write frame FRAME as a PNG and play on; may be given several times;\n"
    "                       without --autopilot the game closes after the last one\n"
    "  --help               this text\n";
}

// The defaults here are what a run without arguments gets. Some of them are repeated as text in
// Usage, so a change belongs in both places.
struct Options {
    std::string scene = "Splash";
    std::string screenshot;
    long long afterFrames = 60;
    long long benchFrames = 0;
    // -1 means that no preset was asked for, and main then leaves the one from the settings alone.
    int quality = -1;
    int width = 1280, height = 720;
    bool fullscreen = false;
    uint64_t seed = 0;
    // 0 is a valid seed, so a flag of its own says whether one was given.
    bool seeded = false;
    std::string store;
    std::string settings;
    // Kept apart from the path so that main can tell a given file, even on a fixed-clock run, from
    // the default choice.
    bool settingsGiven = false;
    std::string content;
    bool autopilot = false;
    autopilot::PaceOption pace;
    long long flights = 1;
    long long stepsPerFrame = 1;
    struct Shot {
        long long frame = 0;
        std::string file;
    };
    // Kept sorted by ParseArgs, because the frame loop walks it with a single index and never
    // looks back.
    std::vector<Shot> shots;  // by frame
};

// The whole string must be used up: "12x" stops at 'x' and is refused, and an empty string is
// refused by its own test because strtoll would stop right at its end. Signs are accepted, so the
// callers check the range. `out` is written even when the answer is false.
bool WholeNumber(const std::string& s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0';
}

// Returns the exit status when the program should stop, 0 after --help and 2 for a bad option, or
// -1 to go on. Arguments are handled from left to right, so the first problem or --help ends the
// reading. A repeated option replaces its earlier value, except --shot, which adds one.
int ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        if (arg == "--fullscreen") {
            o.fullscreen = true;
            continue;
        }
        if (arg == "--autopilot") {
            o.autopilot = true;
            continue;
        }
        // Every name listed here needs its own branch in the chain below: the last else takes
        // whatever is left as --seed, so a forgotten branch would read the new option's value as a
        // seed.
        const bool known = arg == "--quality" || arg == "--bench" || arg == "--scene" || arg == "--screenshot" || arg == "--after-frames" || arg == "--size" ||
                           arg == "--seed" || arg == "--store" || arg == "--settings" || arg == "--content" || arg == "--flights" ||
                           arg == "--steps-per-frame" || arg == "--shot" || arg == "--pace";
        if (!known) {
            std::fprintf(stderr, "tray_tables_up: unknown option '%s'\n%s", arg.c_str(), Usage().c_str());
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "tray_tables_up: %s needs a value\n", arg.c_str());
            return 2;
        }
        // The next argument is taken whatever it looks like: "--scene --bench" asks for a scene
        // called "--bench".
        const std::string value = argv[++i];
        long long n = 0;
        if (arg == "--pace") {
            if (const std::string refused = autopilot::ReadPace(value, o.pace); !refused.empty()) {
                std::fprintf(stderr, "tray_tables_up: %s\n", refused.c_str());
                return 2;
            }
        } else if (arg == "--scene") {
            o.scene = value;
        } else if (arg == "--screenshot") {
            o.screenshot = value;
        } else if (arg == "--store") {
            o.store = value;
        } else if (arg == "--settings") {
            o.settings = value;
            o.settingsGiven = true;
        } else if (arg == "--content") {
            o.content = value;
        } else if (arg == "--after-frames") {
            if (!WholeNumber(value, n) || n < 1) {
                std::fprintf(stderr, "tray_tables_up: --after-frames needs a frame number from 1, not '%s'\n", value.c_str());
                return 2;
            }
            o.afterFrames = n;
        } else if (arg == "--steps-per-frame") {
            if (!WholeNumber(value, n) || n < 1 || n > 600) {
                std::fprintf(stderr, "tray_tables_up: --steps-per-frame needs a whole number from 1 to 600, not '%s'\n", value.c_str());
                return 2;
            }
            o.stepsPerFrame = n;
        } else if (arg == "--shot") {
            // Only the first colon splits, so the file name may hold more of them:
            // "120:out/a:b.png" is frame 120 and file "out/a:b.png". "120:" is refused because
            // nothing follows the colon.
            const size_t colon = value.find(':');
            if (colon == std::string::npos || !WholeNumber(value.substr(0, colon), n) || n < 1 || colon + 1 >= value.size()) {
                std::fprintf(stderr, "tray_tables_up: --shot needs FRAME:FILE with a frame number from 1, not '%s'\n", value.c_str());
                return 2;
            }
            Options::Shot shot{n, value.substr(colon + 1)};
            // upper_bound places a shot after those of the same frame, so equal frames keep the
            // order of the command line. Given 300, 60 and 90, the list becomes 60, 90, 300.
            auto at = std::upper_bound(o.shots.begin(), o.shots.end(), shot,
                                       [](const Options::Shot& a, const Options::Shot& b) { return a.frame < b.frame; });
            o.shots.insert(at, shot);
        } else if (arg == "--flights") {
            if (!WholeNumber(value, n) || n < 1 || n > 1000) {
                std::fprintf(stderr, "tray_tables_up: --flights needs a whole number from 1 to 1000, not '%s'\n", value.c_str());
                return 2;
            }
            o.flights = n;
        } else if (arg == "--quality") {
            // The limit comes from the preset table itself, so this check and its message follow a
            // change in the number of presets; the range in Usage is plain text and does not.
            if (!WholeNumber(value, n) || n < 0 || n >= engine::QualitySettings::count()) {
                std::fprintf(stderr, "tray_tables_up: --quality needs a preset from 0 to %d, not '%s'\n",
                             engine::QualitySettings::count() - 1, value.c_str());
                return 2;
            }
            o.quality = static_cast<int>(n);
        } else if (arg == "--bench") {
            if (!WholeNumber(value, n) || n < 1) {
                std::fprintf(stderr, "tray_tables_up: --bench needs a number of frames from 1, not '%s'\n", value.c_str());
                return 2;
            }
            o.benchFrames = n;
        } else if (arg == "--size") {
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches anything after the height: "1280x720" fills two fields and
            // passes, while "1280x720p" fills three and is refused.
            if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 16384 || h > 16384) {
                std::fprintf(stderr, "tray_tables_up: --size needs WIDTHxHEIGHT in pixels (64 to 16384), not '%s'\n",
                             value.c_str());
                return 2;
            }
            o.width = w;
            o.height = h;
        } else {
            if (!WholeNumber(value, n) || n < 0) {
                std::fprintf(stderr, "tray_tables_up: --seed needs a whole number, not '%s'\n", value.c_str());
                return 2;
            }
            o.seed = static_cast<uint64_t>(n);
            o.seeded = true;
        }
    }
    // Checked after the loop because --pace and --autopilot may come in either order.
    if (const std::string refused = autopilot::CheckPace(o.pace, o.autopilot); !refused.empty()) {
        std::fprintf(stderr, "tray_tables_up: %s\n", refused.c_str());
        return 2;
    }
    return -1;
}

// What the window's callbacks reach.
struct App {
    // These pointers own nothing. The objects behind them belong to main or to the systems it
    // hands them to, and must live for as long as GLFW can call back.
    GLFWwindow* window = nullptr;
    engine::World* world = nullptr;
    desktop::GlfwInput* input = nullptr;
    desktop::GlRenderer* renderer = nullptr;
    bool fullscreen = false;
    // The place and size to return to from full screen. The values here serve a game started with
    // --fullscreen, which has no earlier window to remember.
    int windowedX = 80, windowedY = 80, windowedW = 1280, windowedH = 720;

    // Switches between the primary monitor's current video mode and the remembered window. With no
    // monitor to be found, a windowed game stays as it is.
    void ToggleFullscreen() {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        if (!fullscreen && monitor) {
            // Read before the switch, since afterwards GLFW would report the full-screen geometry.
            glfwGetWindowPos(window, &windowedX, &windowedY);
            glfwGetWindowSize(window, &windowedW, &windowedH);
            const GLFWvidmode* mode = glfwGetVideoMode(monitor);
            glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
            fullscreen = true;
        } else if (fullscreen) {
            glfwSetWindowMonitor(window, nullptr, windowedX, windowedY, windowedW, windowedH, 0);
            fullscreen = false;
        }
        // Called after `fullscreen` has its new value, so the platform hook set in main finds both
        // sides equal and does not switch again.
        engine::Screen::SetFullScreen(fullscreen);
    }

    // The drawable's size is the screen's; the input needs the ratio to window coordinates.
    void SyncSize() {
        int fw = 0, fh = 0, ww = 0, wh = 0;
        glfwGetFramebufferSize(window, &fw, &fh);
        glfwGetWindowSize(window, &ww, &wh);
        if (fw <= 0 || fh <= 0) return;  // minimised
        engine::Screen::SetSize(fw, fh);
        renderer->SetFramebufferSize(fw, fh);
        input->SetFramebufferHeight(fh);
        // Cursor and touch positions come in window coordinates, the drawable is in pixels. A 2560
        // pixel wide drawable in a 1280 wide window gives 2; a window size of 0 falls back to 1
        // instead of dividing by it.
        input->SetPixelScale(ww > 0 ? static_cast<float>(fw) / static_cast<float>(ww) : 1,
                             wh > 0 ? static_cast<float>(fh) / static_cast<float>(wh) : 1);
    }
};

// The process's resident memory, from the kernel's status file (0 when unreadable).
double ResidentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    // The blank in the format matches any run of spaces or tabs, and the value is in kB: "VmRSS:
    // 204800 kB" gives 200 MB.
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024.0;
}

// Gives null until main has called glfwSetWindowUserPointer, and the callbacks use the result
// unchecked, so that call must come before InstallCallbacks.
App* AppOf(GLFWwindow* w) { return static_cast<App*>(glfwGetWindowUserPointer(w)); }

// GLFW takes plain function pointers, so the lambdas capture nothing and find their state through
// AppOf. They run on the main thread inside glfwPollEvents, before the frame's Step, or directly
// inside a GLFW call that changes the window.
void InstallCallbacks(GLFWwindow* window) {
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
        App* app = AppOf(w);
        // Only the press is kept from the game; F11's repeat and release go on to OnKey like any
        // other key.
        if (key == GLFW_KEY_F11 && action == GLFW_PRESS) {
            app->ToggleFullscreen();
            return;
        }
        app->input->OnKey(key, action);
    });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
        AppOf(w)->input->OnMouseButton(button, action);
    });
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) { AppOf(w)->input->OnCursor(x, y); });
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double dy) { AppOf(w)->input->OnScroll(dy); });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int focused) {
        App* app = AppOf(w);
        // The input hears of the change before the world does, so the components react to it with
        // the input already up to date.
        app->input->OnFocus(focused == GLFW_TRUE);
        app->world->SendFocus(focused == GLFW_TRUE);
    });
    glfwSetWindowIconifyCallback(window, [](GLFWwindow* w, int iconified) {
        AppOf(w)->world->SendPause(iconified == GLFW_TRUE);
    });
    // The size passed in is ignored: SyncSize asks for both the drawable and the window size, as
    // it needs their ratio.
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int, int) { AppOf(w)->SyncSize(); });
    // Only asks the world to quit. The window stays until the loop in main has ended, so the last
    // step and the save still run.
    glfwSetWindowCloseCallback(window, [](GLFWwindow* w) { AppOf(w)->world->Quit(); });
}

}  // namespace

// Sets things up in an order that matters: options, window and GL context, renderer, world with
// store and settings, content, callbacks, backends, and then the first scene. The loop runs until
// the world asks to quit; after it come the reports, a last step, the save and the shutdown. The
// exit status is 2 for bad options, and 1 when starting, a screenshot, the autopilot's run or the
// save failed.
int main(int argc, char** argv) {
    // Taken before anything else, so the first-frame figure includes reading options, opening the
    // window and loading the scene.
    const auto processStart = std::chrono::steady_clock::now();
    // A software GL driver bins each frame's triangles in 64 KiB blocks and frees them once the
    // frame is drawn; served from their own mappings, they go back to the system at once instead
    // of leaving the heap at the busiest frame's size for the rest of the flight.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    Options options;
    if (int status = ParseArgs(argc, argv, options); status >= 0) return status;
    // The chosen seed appears in the start-up log line, so a run can be repeated by passing it to
    // --seed.
    if (!options.seeded) options.seed = std::random_device{}();
    const bool benchRun = options.benchFrames > 0;
    // A bench counts as a screenshot run here even when it writes no picture: it needs the fixed
    // clock and no waiting for the display.
    const bool screenshotRun = !options.screenshot.empty() || benchRun;  // both run the fixed clock

    // Set before glfwInit, which GLFW allows, so that a failure of the initialisation itself is
    // logged too.
    glfwSetErrorCallback([](int code, const char* text) {
        engine::Log::Error("window: " + std::string(text) + " (GLFW error " + std::to_string(code) + ")");
    });
    if (!glfwInit()) {
        std::fputs("tray_tables_up: no window can be opened here (is there a display?); ./play runs the headless game "
                   "without one\n",
                   stderr);
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 0);  // anti-aliasing is the quality preset's, off screen
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    // A null monitor makes GLFW open an ordinary window; with a monitor the window starts full
    // screen on it.
    GLFWmonitor* monitor = options.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    GLFWwindow* window = glfwCreateWindow(options.width, options.height, "Tray Tables Up", monitor, nullptr);
    if (!window) {
        std::fputs("tray_tables_up: the window could not be opened with OpenGL 3.3\n", stderr);
        glfwTerminate();
        return 1;
    }
    // Both the swap interval and the renderer's Init need a current context, so this comes first.
    glfwMakeContextCurrent(window);
    // Interval 0 lets screenshots and benches run as fast as they can. The autopilot, and --shot
    // on its own, keep 1 and so follow the screen's pace.
    glfwSwapInterval(screenshotRun ? 0 : 1);

    // Shared, because the loop below takes the renderer away from the render system for undrawn
    // steps and gives it back; this pointer keeps it alive in between.
    auto renderer = std::make_shared<desktop::GlRenderer>();
    std::string error;
    if (!renderer->Init(error)) {
        std::fprintf(stderr, "tray_tables_up: the renderer could not start: %s\n", error.c_str());
        glfwDestroyWindow(window);
        glfwTerminate();
        return 1;
    }

    RegisterAllTypes();
    RegisterDemoTypes();
    SoundBank::UseSamples(true);  // the player hears the synthesised clips, not just their lengths
    // The autopilot's flights start the session over, which clears the store: without a named
    // store file it plays on one in memory and leaves the player's save alone.
    const bool memoryStore = options.autopilot && options.store.empty();
    const std::string storePath =
        memoryStore ? "(in memory)" : options.store.empty() ? engine::DefaultStorePath() : options.store;
    // The autopilot built further down is given the same seed, so one number fixes both.
    engine::Random::InitState(options.seed);

    engine::World world;
    engine::SetStore(world, memoryStore ? engine::MakeMemoryStore() : engine::OpenSqliteStore(storePath));
    // The player's settings outlast the store's clears; a run on the fixed clock (the
    // autopilot, screenshots, benches) neither reads nor writes the player's own file.
    const bool fixedClockRun = options.autopilot || !options.screenshot.empty() || !options.shots.empty() ||
                               options.benchFrames > 0;
    const std::string settingsPath =
        options.settingsGiven ? options.settings : fixedClockRun ? "" : engine::PlayerSettings::DefaultPath();
    // The order counts: the file is chosen first, then --quality changes a copy of the values it
    // gave, and only then are they applied. The override replaces the graphics preset alone;
    // volume and look speed stay the player's.
    engine::PlayerSettings& settings = engine::PlayerSettings::Of(world);
    settings.UseFile(settingsPath);
    if (options.quality >= 0) {
        engine::PlayerSettingsValues forRun = settings.values();
        forRun.graphicsPreset = options.quality;
        settings.OverrideForRun(forRun);
    }
    ApplyPlayerSettings(world, true);
    engine::SceneManager& scenes = engine::SceneManager::Of(world);
    // Must come before the loaders below, which all ask the scene manager for the content root.
    if (!options.content.empty()) scenes.SetContentRoot(options.content);
    engine::UseContentFolder(scenes.ContentRoot());
    desktop::UseDesktopPictures(scenes.ContentRoot());
    desktop::UseLookFile(scenes.ContentRoot());
    const desktop::LightSets lightSets = desktop::LoadLightSets(scenes.ContentRoot());
    const desktop::EffectLooks effectLooks = desktop::LoadEffectLooks(scenes.ContentRoot());
    // Registered before the first scene is loaded, so that scene gets its looks and lights as
    // well. The two tables are captured by reference and must outlive every scene load.
    scenes.onSceneLoaded.AddListener([&lightSets, &effectLooks, &world, renderer = renderer.get()](std::string name) {
        effectLooks.ApplyToWorld(world);
        auto set = lightSets.find(name);
        // A scene without a set gets an empty list, which replaces the lights of the scene before
        // it.
        renderer->SetSceneLights(set != lightSets.end() ? set->second : std::vector<desktop::SceneLight>{});
    });

    App app;
    app.window = window;
    app.world = &world;
    app.renderer = renderer.get();
    app.fullscreen = options.fullscreen;
    auto input = std::make_unique<desktop::GlfwInput>(window);
    // Taken before the unique_ptr is moved into the input system below. The move changes the
    // owner, not the object, so this pointer stays good.
    app.input = input.get();
    glfwSetWindowUserPointer(window, &app);
    InstallCallbacks(window);
    // Called once by hand because GLFW reports only later changes of size. It needs app.renderer
    // and app.input, both set above.
    app.SyncSize();
    engine::Screen::SetFullScreen(options.fullscreen);
    engine::Screen::SetPlatformHook([&app] {
        // A size asked for by the game: switch full screen as asked, else resize the window.
        const bool wantFull = engine::Screen::fullScreen();
        // Acts only on a difference. ToggleFullscreen reports back to Screen itself, and without
        // this test the two could keep calling each other.
        if (wantFull != app.fullscreen) app.ToggleFullscreen();
    });
    {
        float xs = 1, ys = 1;
        glfwGetWindowContentScale(window, &xs, &ys);
        // 96 dots per inch counts as scale 1, so a desktop scaled by 2 gives 192. The horizontal
        // scale stands for both directions.
        engine::Screen::SetDpi(96.0f * xs);
    }
    // Fingers on a touch screen reach the on-screen controls as the mouse does.
    input->SetTouchSink([&world](const desktop::Touch& t) { desktop::ApplyTouch(engine::UISystem::Of(world), t); });
#ifdef TTU_HAVE_XI
    desktop::XiTouchReader touchReader;
    // Dereferences `input`, so it must run before the move into the input system. The result may
    // be ignored: when listening failed, Poll does nothing and the reason is in the log.
    touchReader.Start(window, *input);
#else
    engine::Log::Info("Touch input: this build reads no touch screens; the mouse plays the on-screen controls");
#endif
    engine::InputSystem::Of(world).SetBackend(std::move(input));
    world.System<engine::RenderSystem>().SetBackend(renderer);
    engine::AudioSystem::Of(world).SetBackend(engine::MakeOpenALBackend());
    engine::AudioSystem::Of(world).SetSpeech(engine::MakeEspeakSpeech());

    engine::Log::Info("Tray Tables Up: scene '" + options.scene + "', seed " + std::to_string(options.seed) +
                      "; store: " + storePath + "; settings: " + (settingsPath.empty() ? std::string("(in memory)") : settingsPath) + "; content: " + scenes.ContentRoot());
    engine::Platform::Of(world).urlOpener = engine::MakeXdgUrlOpener();
    // Measured on a worker at start, at every "Try Again" and every 30 s of real time.
    engine::ReachabilityMonitor::Of(world).Start(engine::ProbeReachability, 30);
    // The apps the in-house ads leave out as installed: a local list next to the save file.
    const std::string installedList = storePath.substr(0, storePath.find_last_of('/') + 1) + "installed_apps.txt";
    // The path keeps everything up to the last slash: "/data/save.db" leads to
    // "/data/installed_apps.txt". "(in memory)" has no slash, so npos + 1 wraps to 0 and the bare
    // file name is looked up in the working directory.
    if (engine::InstalledApps::Of(world).LoadList(installedList))
        engine::Log::Info("Installed apps read from " + installedList);
#ifdef TTU_HAVE_LIBNOTIFY
    engine::Notifications::Of(world).SetService(
        engine::MakeLibnotifyService(engine::Platform::Of(world).app.productName));
#endif
    ConsentService::Of(world).SetFile(world, ConsentService::DefaultFilePath());
    // The autopilot's run is told in the log, which the ads package would otherwise silence.
    if (options.autopilot) AdsManager::KeepLogOutput = true;
    engine::Bootstrap::RunBeforeFirstScene(world);  // the ads package installs itself
    // Comes after the backends, the listener and the bootstrap, so the first scene finds all of
    // them in place.
    if (!scenes.LoadSceneNow(options.scene)) {
        glfwDestroyWindow(window);
        glfwTerminate();
        return 1;  // the reason is logged
    }

    int status = 0;
    double firstFrameMs = 0;
    std::vector<double> frameMs;
    double peakRssMb = 0;  // the most the process held, sampled over the timed frames
    bool firstFrame = true;
    bool shotTaken = false;
    // Reset right before the loop so that loading time does not count towards the first step.
    auto last = std::chrono::steady_clock::now();
    autopilot::Autopilot pilot(options.pace.pace, options.seed);
    autopilot::FlightLog flightLog;
    // Writes the frame last drawn; false (and said why) when it could not.
    auto writeShot = [&](const std::string& file) {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        std::string why;
        // A failed ReadPixels leaves `why` empty, which is how the message below tells it from a
        // failed write.
        if (!renderer->ReadPixels(rgb, w, h) || !desktop::WritePng(file, rgb, w, h, why)) {
            std::fprintf(stderr, "tray_tables_up: screenshot failed: %s\n", why.empty() ? "the frame could not be read" : why.c_str());
            return false;
        }
        engine::Log::Info("Screenshot of frame " + std::to_string(world.time().frameCount) + " written to " + file);
        return true;
    };
    // The same condition as fixedClockRun above, which chose the settings file. A new option that
    // needs the fixed clock belongs in both.
    const bool fixedClock = screenshotRun || options.autopilot || !options.shots.empty();
    // A bench times one step per drawn frame.
    const long long stepsPerFrame = fixedClock && !benchRun ? options.stepsPerFrame : 1;
    // The index of the first shot not yet written; it only moves forward.
    size_t nextShot = 0;
    engine::RenderSystem& renderSystem = world.System<engine::RenderSystem>();
    // One turn polls events, runs one or more steps and swaps buffers once. The loop ends after
    // the turn in which something called Quit.
    while (!world.quitRequested()) {
        glfwPollEvents();
#ifdef TTU_HAVE_XI
        // After the window's events: the pointer copies of a touch that GLFW has just read are
        // then matched with the touch itself.
        touchReader.Poll();
#endif
        float dt = 1.0f / 60.0f;
        // The autopilot plays on the fixed clock too (at the screen's pace): its turns and steps
        // are counted in frames.
        if (!fixedClock) {
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // After a stall of 2 s the game moves on by 0.1 s only; the rest of the time is
            // dropped, not caught up.
            dt = std::fmin(std::fmax(dt, 0.0f), 0.1f);  // a stall does not become a leap
        }
        for (long long step = 0; step < stepsPerFrame && !world.quitRequested(); ++step) {
            // Steps that are not drawn run without the renderer, as the headless game does; the
            // last of the turn is drawn, and any frame a screenshot is due.
            const long long frame = world.time().frameCount + 1;
            // Must agree with the two screenshot tests after Step, or a file would be written from
            // a frame that was not drawn. With 10 steps per frame and a shot at 25, the third turn
            // covers frames 21 to 30 and draws 25 and 30.
            const bool shotDue = (nextShot < options.shots.size() && options.shots[nextShot].frame <= frame) ||
                                 (!options.screenshot.empty() && !shotTaken && options.afterFrames <= frame);
            const bool draw = step + 1 == stepsPerFrame || shotDue || firstFrame;
            // Detached for this one Step and put back right after it, so the simulation runs the
            // same step with nothing drawn.
            if (!draw) renderSystem.SetBackend(nullptr);
            const auto frameStart = std::chrono::steady_clock::now();
            // The autopilot presses its controls before the step that reads them; the flight log
            // looks at the world after it.
            if (options.autopilot) pilot.Next(world).Apply(world);
            world.Step(dt);
            if (!draw) renderSystem.SetBackend(renderer);
            if (options.autopilot) {
                flightLog.AfterFrame(world);
                // Ends the run early when the autopilot reports a failure, otherwise once the log
                // has counted enough next flights. Whether they went well is judged after the
                // loop.
                if (!pilot.failure().empty() || flightLog.nextFlightsStarted() >= options.flights) world.Quit();
            }
            // Frames up to and including --after-frames are warm-up: with the default of 60, frame
            // 61 is the first one timed.
            if (benchRun && world.time().frameCount > options.afterFrames) {
                glFinish();  // the frame is drawn, not only queued
                frameMs.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count());
                // Memory is sampled at timed frames 1, 61, 121 and so on. The frame's time is
                // already stored by then, so reading the status file does not spoil the figure.
                if (frameMs.size() % 60 == 1) peakRssMb = std::max(peakRssMb, ResidentMegabytes());
                if (static_cast<long long>(frameMs.size()) >= options.benchFrames) world.Quit();
            }
            if (firstFrame) {
                firstFrame = false;
                // Waits until the GPU has finished, so the time is that of a drawn frame and not
                // of queued commands.
                glFinish();
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
                firstFrameMs = ms;
                char line[128];
                std::snprintf(line, sizeof line, "First frame drawn %.1f ms after start", ms);
                engine::Log::Info(line);
            }
            // A loop and not a single test, because several shots may name the same frame. A
            // failed write sets the exit status but still moves on, so the shot is not tried
            // again.
            while (nextShot < options.shots.size() && options.shots[nextShot].frame <= world.time().frameCount) {
                if (!writeShot(options.shots[nextShot].file)) status = 1;
                ++nextShot;
                if (nextShot == options.shots.size() && !options.autopilot) world.Quit();
            }
            if (!options.screenshot.empty() && !shotTaken && world.time().frameCount >= options.afterFrames) {
                // Set before writing, so a failed screenshot is not repeated. This picture ends
                // the game even when later --shot frames are still waiting; those are reported
                // after the loop.
                shotTaken = true;
                if (!writeShot(options.screenshot)) status = 1;
                world.Quit();
            }
        }
        // Once per turn, after all its steps, and only after the screenshots have read the frame.
        // With a swap interval of 1 this call is also what paces the loop.
        glfwSwapBuffers(window);
    }
    // Reached when the window was closed or the run ended early. Only the first missing shot is
    // named, but the exit status covers them all.
    if (nextShot < options.shots.size()) {
        std::fprintf(stderr, "tray_tables_up: the game closed at frame %lld, before the screenshot of frame %lld\n",
                     static_cast<long long>(world.time().frameCount), options.shots[nextShot].frame);
        status = 1;
    }
    if (benchRun && !frameMs.empty()) {
        std::sort(frameMs.begin(), frameMs.end());
        // The upper of the two middle values when the count is even: index 2 of 4 frames.
        const double median = frameMs[frameMs.size() / 2];
        // With 200 frames this is index 198, the second slowest. Up to 100 frames it is the
        // slowest one.
        const double p99 = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
        std::printf("render_frame_median_ms: %.2f ms\nrender_frame_p99_ms: %.2f ms\nstart_to_first_frame_ms: %.1f ms\n"
                    "rss_in_flight_mb: %.1f MB\n",
                    median, p99, firstFrameMs, std::max(peakRssMb, ResidentMegabytes()));
        std::fflush(stdout);
    }
    if (options.autopilot) {
        std::string failure = pilot.failure();
        // The autopilot's own failure goes first, since the log's verdict on a run cut short would
        // hide the reason.
        if (failure.empty()) failure = flightLog.Verdict(static_cast<int>(options.flights));
        if (failure.empty()) {
            engine::Log::Info("All " + std::to_string(options.flights) + " flights landed and the money adds up");
        } else {
            engine::Log::Error("The autopilot's run failed: " + failure);
            status = 1;
        }
    }
    // OnApplicationQuit reaches the components in one last frame that moves no time.
    world.Step(0);
    // Saved after the last step, so whatever components store while quitting is included.
    if (!engine::StoreOf(world).Save()) status = 1;
    // The world is destroyed only when main returns, after the window is gone, so its drawing and
    // sound are taken away here first.
    world.System<engine::RenderSystem>().SetBackend(nullptr);
    engine::AudioSystem::Of(world).SetBackend(nullptr);  // closes the sound device
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}
