// The one answer of a window manager that Wine waits for, on the tests' X
// display, which has no window manager: the state of each top-level window
// (the WM_STATE property a manager keeps, ICCCM 4.1.3.1), "normal" once the
// window is mapped and "withdrawn" once it is unmapped. Nothing else: no
// window is moved, framed, stacked, focused, minimized or restored.
//
// Wine hides a window only once a manager has told it shown, and waits up to
// 2 s for that word; with no manager every hidden window, message box and
// closed program cost those 2 s. Wine takes a window's first state after
// "withdrawn" as the manager's acknowledgement and acts on none of it, so the
// two states given here change nothing that the program sees.
//
//   morvasket-wm-state-standin    (on the display DISPLAY names)
//
// It leaves a display that has a window manager alone, and one serves a
// display: a second ends at once. It ends with the display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool accessRefused = false;

// Errors are expected and harmless: a window may be gone by the time its
// state is written. Only the probe for a manager asks what failed.
int NoteError(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) {
        accessRefused = true;
    }
    return 0;
}

int EndWithTheDisplay(Display*) { std::exit(0); }

// Only one client at a time may redirect the root window's structure
// requests: a window manager holds that. The server is grabbed meanwhile,
// so that no window's map request can come to this program while it tries.
bool WindowManagerPresent(Display* display, Window root) {
    accessRefused = false;
    XSelectInput(display, root, SubstructureRedirectMask);
    XSync(display, False);
    return accessRefused;
}

void SetState(Display* display, Window window, Atom wmState, long state) {
    const long value[2] = {state, None};  // the state and no icon window
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 2);
}

// Windows shown before this program came are shown as far as it knows.
void MarkMappedWindows(Display* display, Window root, Atom wmState) {
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) {
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && !attributes.override_redirect &&
            attributes.map_state != IsUnmapped) {
            SetState(display, children[i], wmState, NormalState);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "morvasket-wm-state-standin: cannot open the display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }
    XSetErrorHandler(NoteError);
    XSetIOErrorHandler(EndWithTheDisplay);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const Atom serving =
        XInternAtom(display, ("_MORVASKET_WM_STATE_STANDIN_S" + std::to_string(screen)).c_str(), False);

    XGrabServer(display);
    if (XGetSelectionOwner(display, serving) != None || WindowManagerPresent(display, root)) {
        XUngrabServer(display);
        XCloseDisplay(display);
        return 0;
    }
    // Told of every map and unmap of the root's children, redirecting none.
    XSelectInput(display, root, SubstructureNotifyMask);
    const Window owner = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, serving, owner, CurrentTime);
    MarkMappedWindows(display, root, wmState);
    XUngrabServer(display);
    XFlush(display);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapNotify:
            if (!event.xmap.override_redirect) {
                SetState(display, event.xmap.window, wmState, NormalState);
            }
            break;
        case UnmapNotify:
            if (event.xunmap.event == root) {
                SetState(display, event.xunmap.window, wmState, WithdrawnState);
            }
            break;
        case SelectionClear:
            XCloseDisplay(display);
            return 0;
        default:
            break;
        }
        XFlush(display);
    }
}
