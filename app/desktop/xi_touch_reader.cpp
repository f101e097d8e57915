#include "app/desktop/xi_touch_reader.h"

#include <GLFW/glfw3.h>

#include <map>
#include <string>

#include "app/desktop/glfw_input.h"
#include "engine/core/log.h"

// Last: Xlib's macros (None, Success, Bool...) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

// GLFW's X11 accessors. Its native header would also pull in the RandR headers, which we do
// not otherwise need.
extern "C" {
Display* glfwGetX11Display(void);
Window glfwGetX11Window(GLFWwindow* window);
}

namespace desktop {

namespace {

// Xlib's error handler is the process's own, and its default ends the process. Our requests
// on the second connection run under this one, which notes the error instead; the handler
// that was there (GLFW's or the default) comes back afterwards.
int lastXError = 0;
int NoteXError(Display*, XErrorEvent* e) {
    lastXError = e->error_code;
    return 0;
}
class XErrorTrap {
public:
    explicit XErrorTrap(Display* d) : display_(d) {
        lastXError = 0;
        previous_ = XSetErrorHandler(NoteXError);
    }
    ~XErrorTrap() {
        XSync(display_, False);  // the errors of our requests arrive before the handler goes
        XSetErrorHandler(previous_);
    }
    int Error() {
        XSync(display_, False);
        return lastXError;
    }

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

constexpr const char* kMousePlays = "the mouse plays the on-screen controls";

}  // namespace

struct XiTouchReader::State {
    Display* display = nullptr;
    Window window = 0;
    int opcode = 0;
    GlfwInput* input = nullptr;
    std::map<int, std::string> screens;  // direct touch devices by id, with their names

    ~State() {
        if (display) XCloseDisplay(display);
    }

    // The slave pointers with a direct touch class: touch screens, whose touches land where
    // they are on the screen (a touchpad's fingers would all land at the pointer).
    std::map<int, std::string> FindScreens() const {
        std::map<int, std::string> found;
        int count = 0;
        XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
        for (int i = 0; devices && i < count; ++i) {
            const XIDeviceInfo& d = devices[i];
            if (d.use != XISlavePointer || !d.enabled) continue;
            for (int c = 0; c < d.num_classes; ++c) {
                if (d.classes[c]->type != XITouchClass) continue;
                const auto* touch = reinterpret_cast<const XITouchClassInfo*>(d.classes[c]);
                if (touch->mode == XIDirectTouch) found[d.deviceid] = d.name ? d.name : "";
            }
        }
        if (devices) XIFreeDeviceInfo(devices);
        return found;
    }

    // Takes in the touch screens present now: those gone have their fingers cancelled.
    void Rescan(bool atStart) {
        std::map<int, std::string> now = FindScreens();
        for (const auto& [id, name] : screens)
            if (!now.count(id)) {
                input->OnTouchDeviceGone(id);
                engine::Log::Info("Touch input: the touch screen '" + name + "' went away; its touches are cancelled");
            }
        std::string added;
        for (const auto& [id, name] : now)
            if (!screens.count(id)) added += (added.empty() ? "'" : ", '") + name + "'";
        const bool hadNone = screens.empty();
        screens = std::move(now);
        if (!added.empty())
            engine::Log::Info("Touch input: reading touches from " + added);
        else if (screens.empty() && (atStart || !hadNone))
            engine::Log::Info(std::string("Touch input: no touch screen found; ") + kMousePlays);
    }

    void Handle(XGenericEventCookie& cookie) {
        switch (cookie.evtype) {
            case XI_TouchBegin:
            case XI_TouchUpdate:
            case XI_TouchEnd: {
                const auto* e = static_cast<const XIDeviceEvent*>(cookie.data);
                if (e->event != window || !screens.count(e->sourceid)) return;
                TouchRecord r;
                r.type = cookie.evtype == XI_TouchBegin    ? TouchRecord::Type::Begin
                         : cookie.evtype == XI_TouchUpdate ? TouchRecord::Type::Update
                                                           : TouchRecord::Type::End;
                r.deviceId = e->sourceid;
                r.touchId = static_cast<uint32_t>(e->detail);
                r.x = e->event_x;
                r.y = e->event_y;
                input->OnTouch(r);
                return;
            }
            case XI_RawTouchBegin:
            case XI_RawTouchEnd: {
                const auto* e = static_cast<const XIRawEvent*>(cookie.data);
                if (!screens.count(e->sourceid)) return;
                TouchRecord r;
                r.type = cookie.evtype == XI_RawTouchBegin ? TouchRecord::Type::Begin : TouchRecord::Type::End;
                r.deviceId = e->sourceid;
                r.touchId = static_cast<uint32_t>(e->detail);
                r.raw = true;
                input->OnTouch(r);
                return;
            }
            case XI_HierarchyChanged:
                Rescan(false);
                return;
            default:
                return;
        }
    }
};

XiTouchReader::XiTouchReader() = default;
XiTouchReader::~XiTouchReader() = default;

bool XiTouchReader::listening() const { return s_ != nullptr; }
int XiTouchReader::touchScreens() const { return s_ ? static_cast<int>(s_->screens.size()) : 0; }

bool XiTouchReader::Start(GLFWwindow* window, GlfwInput& input) {
    s_.reset();
    Display* glfwDisplay = glfwGetX11Display();
    const Window glfwWindow = window ? glfwGetX11Window(window) : 0;
    if (!glfwDisplay || !glfwWindow) {
        engine::Log::Info(std::string("Touch input: the window is not on an X display; ") + kMousePlays);
        return false;
    }
    auto s = std::make_unique<State>();
    s->input = &input;
    s->window = glfwWindow;
    const char* name = DisplayString(glfwDisplay);
    s->display = XOpenDisplay(name);
    if (!s->display) {
        engine::Log::Info(std::string("Touch input: the display '") + (name ? name : "") + "' could not be opened for touches; " +
                          kMousePlays);
        return false;
    }
    int event = 0, error = 0;
    int major = 2, minor = 2;
    if (!XQueryExtension(s->display, "XInputExtension", &s->opcode, &event, &error) ||
        XIQueryVersion(s->display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) {
        engine::Log::Info(std::string("Touch input: this X server has no X Input 2.2 (touch events); ") + kMousePlays);
        return false;
    }

    // The window's touches from every master pointer (each with the touch screen it came from),
    // the screens' raw touches (which arrive even while the pointer is grabbed: they tell a
    // finger from the mouse) and the device list's changes. GLFW asks for none of these.
    unsigned char touchBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(touchBits, XI_TouchBegin);
    XISetMask(touchBits, XI_TouchUpdate);
    XISetMask(touchBits, XI_TouchEnd);
    XIEventMask touchMask{XIAllMasterDevices, static_cast<int>(sizeof touchBits), touchBits};
    unsigned char rawBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(rawBits, XI_RawTouchBegin);
    XISetMask(rawBits, XI_RawTouchEnd);
    unsigned char deviceBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(deviceBits, XI_HierarchyChanged);
    XIEventMask rootMasks[2] = {{XIAllMasterDevices, static_cast<int>(sizeof rawBits), rawBits},
                                {XIAllDevices, static_cast<int>(sizeof deviceBits), deviceBits}};
    {
        XErrorTrap trap(s->display);
        XISelectEvents(s->display, glfwWindow, &touchMask, 1);
        XISelectEvents(s->display, DefaultRootWindow(s->display), rootMasks, 2);
        if (int code = trap.Error()) {
            engine::Log::Info("Touch input: the window's touches could not be asked for (X error " + std::to_string(code) +
                              "); " + kMousePlays);
            return false;
        }
    }
    s_ = std::move(s);
    s_->Rescan(true);
    return true;
}

void XiTouchReader::Poll() {
    if (!s_) return;
    Display* d = s_->display;
    // XPending reads what the connection has without waiting for more.
    while (XPending(d) > 0) {
        XEvent ev;
        XNextEvent(d, &ev);
        XGenericEventCookie& cookie = ev.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != s_->opcode || !XGetEventData(d, &cookie)) continue;
        s_->Handle(cookie);
        XFreeEventData(d, &cookie);
    }
}

}  // namespace desktop
