#pragma once
// The screen the game draws on: size in pixels, dots per inch, orientation and the sleep
// setting. The platform (desktop window, headless runner, tests) sets the values; game code
// reads them. Process-wide, like the display itself.
#include <functional>

namespace engine {

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Values of Screen::sleepTimeout.
namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
public:
    // Pixels. Defaults: 1280 x 720, 96 dpi, landscape left, system sleep setting.
    static int width();
    static int height();
    static float dpi();
    static ScreenOrientation orientation();
    static bool fullScreen();
    static int sleepTimeout();

    // Set by the game (recorded; a platform hook may act on them).
    static void SetSleepTimeout(int value);
    static void SetOrientation(ScreenOrientation o);
    // A request to change the window size; the platform hook decides (tests see the new size).
    static void SetResolution(int width, int height, bool fullScreen);

    // Set by the platform when the window or display changes.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetFullScreen(bool f);
    // Called on SetResolution / SetOrientation / SetSleepTimeout (the desktop window listens).
    static void SetPlatformHook(std::function<void()> onRequest);

    // Back to the defaults (tests).
    static void Reset();
};

}  // namespace engine
