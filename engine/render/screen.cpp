/*
 * Keeps one process-wide screen record behind static accessors. SetSleepTimeout, SetOrientation
 * and SetResolution store their values before calling the platform hook, so the hook can read the
 * new state through the getters; the other setters do not call it.
 */
#include "engine/render/screen.h"

namespace engine {
namespace {
struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool fullScreen = false;
    int sleepTimeout = SleepTimeout::SystemSetting;
    std::function<void()> hook;
};
ScreenState& S() {
    // Built on first use, so calls during another file's static initialisation find it ready.
    static ScreenState s;
    return s;
}
void Notify() {
    if (S().hook) S().hook();
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
ScreenOrientation Screen::orientation() { return S().orientation; }
bool Screen::fullScreen() { return S().fullScreen; }
int Screen::sleepTimeout() { return S().sleepTimeout; }

void Screen::SetSleepTimeout(int value) {
    S().sleepTimeout = value;
    Notify();
}
void Screen::SetOrientation(ScreenOrientation o) {
    S().orientation = o;
    Notify();
}
void Screen::SetResolution(int w, int h, bool full) {
    // SetSize does not notify, so the hook runs once, after size and mode are both stored.
    SetSize(w, h);
    S().fullScreen = full;
    Notify();
}
void Screen::SetSize(int w, int h) {
    // Negative sizes become 0: SetSize(-5, 600) stores 0 x 600.
    S().width = w < 0 ? 0 : w;
    S().height = h < 0 ? 0 : h;
}
void Screen::SetDpi(float d) { S().dpi = d > 0 ? d : 96.0f; }
void Screen::SetFullScreen(bool f) { S().fullScreen = f; }
void Screen::SetPlatformHook(std::function<void()> onRequest) { S().hook = std::move(onRequest); }
// Replaces the whole record, so the hook is dropped too.
void Screen::Reset() { S() = ScreenState{}; }

}  // namespace engine
