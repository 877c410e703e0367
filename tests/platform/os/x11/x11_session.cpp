/*
 * Plays a user and a rival client on an X display through plain Xlib. The user works over two
 * connections: one injects keys, clicks and layout group changes, the other owns the sink window
 * and receives what the server delivers to it. An injected key therefore reaches the sink only by
 * way of the server, and sync() brings the two connections into step. Reading the sink drains its
 * event queue into two growing logs, one of text and one of keycodes. The rival takes its grabs
 * over a separate connection and learns of a refused key grab through Xlib's process-wide error
 * handler.
 */
#include "tests/platform/os/x11/x11_session.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstring>

// Xlib last: its macros would rename words in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace orvane::platform::x11_test {

namespace {

// Hang guards for the sink's window to appear and take the focus on a loaded machine, not
// timing assertions.
constexpr int kMapBoundMs = 60000;
constexpr int kPollMs = 10;

}  // namespace

// Every early return leaves ready_ false, so callers check ready() before using the session.
// Mapping and focusing share one deadline.
X11Session::X11Session(const QByteArray& display) {
  input_ = XOpenDisplay(display.constData());
  sink_ = XOpenDisplay(display.constData());
  if (input_ == nullptr || sink_ == nullptr)
    return;
  const int screen = DefaultScreen(sink_);
  window_ = XCreateSimpleWindow(sink_, RootWindow(sink_, screen), 100, 100, 400, 200, 0,
                                BlackPixel(sink_, screen), WhitePixel(sink_, screen));
  // The events must be selected before the window is mapped, or the MapNotify that the loop below
  // waits for could be missed.
  XSelectInput(sink_, window_, KeyPressMask | StructureNotifyMask | FocusChangeMask);
  XMapWindow(sink_, window_);
  XFlush(sink_);
  QDeadlineTimer deadline(kMapBoundMs);
  bool mapped = false;
  while (!mapped && !deadline.hasExpired()) {
    while (XPending(sink_) > 0) {
      XEvent event;
      XNextEvent(sink_, &event);
      mapped = mapped || event.type == MapNotify;
    }
    if (!mapped)
      QThread::msleep(kPollMs);
  }
  if (!mapped)
    return;
  // The window manager may still be placing the window: take the focus once it is viewable.
  bool focused = false;
  while (!focused && !deadline.hasExpired()) {
    XWindowAttributes attributes;
    XGetWindowAttributes(sink_, window_, &attributes);
    // Focusing a window that is not viewable is a BadMatch error, which Xlib's default handler
    // answers by ending the process. The focus is read back afterwards because the request alone
    // does not prove that the window has it.
    if (attributes.map_state == IsViewable) {
      XSetInputFocus(sink_, window_, RevertToParent, CurrentTime);
      XSync(sink_, False);
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(sink_, &focus, &revert);
      focused = focus == window_;
    }
    if (!focused)
      QThread::msleep(kPollMs);
  }
  ready_ = focused;
}

// Closing the sink's connection also destroys its window.
X11Session::~X11Session() {
  if (sink_ != nullptr)
    XCloseDisplay(sink_);
  if (input_ != nullptr)
    XCloseDisplay(input_);
}

// Looks the key up by the symbol it produces, so the physical key found depends on the layout. The
// result is 0 when no key produces the symbol.
unsigned X11Session::keycode(const char* keysym) const {
  return XKeysymToKeycode(input_, XStringToKeysym(keysym));
}

// Starts from a bare keyboard description, adds the key names and scans the keycode range for the
// first match.
unsigned X11Session::keycodeOfKey(const char* xkbName) const {
  XkbDescPtr keyboard = XkbGetMap(input_, 0, XkbUseCoreKbd);
  if (keyboard == nullptr)
    return 0;
  unsigned found = 0;
  if (XkbGetNames(input_, XkbKeyNamesMask, keyboard) == Success && keyboard->names != nullptr) {
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code && found == 0; ++code) {
      // XKB key names are four bytes with no terminator when all four are used, as in "RALT", so
      // the comparison must stop at that length.
      if (std::strncmp(keyboard->names->keys[code].name, xkbName, XkbKeyNameLength) == 0)
        found = static_cast<unsigned>(code);
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return found;
}

void X11Session::lockGroup(int group) {
  XkbLockGroup(input_, XkbUseCoreKbd, static_cast<unsigned>(group));
  // Waits for the server, so keys sent after this call are interpreted in the new group.
  XSync(input_, False);
}

void X11Session::pressKeycode(unsigned keycode) {
  // The last argument is a delay in milliseconds; CurrentTime is 0, so the key goes out without
  // one.
  XTestFakeKeyEvent(input_, keycode, True, CurrentTime);
  XFlush(input_);
}

void X11Session::releaseKeycode(unsigned keycode) {
  XTestFakeKeyEvent(input_, keycode, False, CurrentTime);
  XFlush(input_);
}

void X11Session::press(const char* keysym) {
  XTestFakeKeyEvent(input_, keycode(keysym), True, CurrentTime);
  XFlush(input_);
}

void X11Session::release(const char* keysym) {
  XTestFakeKeyEvent(input_, keycode(keysym), False, CurrentTime);
  XFlush(input_);
}

void X11Session::chord(std::initializer_list<const char*> keysyms) {
  for (const char* keysym : keysyms)
    press(keysym);
  // Releasing in reverse keeps the modifier down for the whole of the letter: Alt down, M down, M
  // up, Alt up.
  for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it)
    release(*it);
}

// The window was requested at 100,100 with a size of 400 by 200, so 300,200 is its centre.
void X11Session::click() {
  // On the sink itself: a click on the desktop is the window manager's.
  XTestFakeMotionEvent(input_, DefaultScreen(input_), 300, 200, CurrentTime);
  XTestFakeButtonEvent(input_, 1, True, CurrentTime);
  XTestFakeButtonEvent(input_, 1, False, CurrentTime);
  XFlush(input_);
}

void X11Session::sync() {
  // The window manager may move the focus after the window appeared; the sink keeps it.
  XSetInputFocus(sink_, window_, RevertToParent, CurrentTime);
  // The order matters: the input connection first, so the server has handled the injected keys,
  // then the sink, so the resulting events are in its queue. False keeps those events queued for
  // sinkText().
  XSync(input_, False);
  XSync(sink_, False);
}

QString X11Session::sinkText() {
  // XPending guards the read, since XNextEvent would block on an empty queue.
  while (XPending(sink_) > 0) {
    XEvent event;
    XNextEvent(sink_, &event);
    if (event.type != KeyPress)
      continue;
    // Logged before the text lookup, so keys without text, such as Alt, are counted too.
    keycodes_ << event.xkey.keycode;
    char buffer[16] = {};
    KeySym symbol = 0;
    const int length = XLookupString(&event.xkey, buffer, sizeof(buffer), &symbol, nullptr);
    if (length > 0)
      text_ += QString::fromLatin1(buffer, length);
  }
  return text_;
}

QList<unsigned> X11Session::sinkKeycodes() {
  // Called for its side effect: it moves the waiting events into keycodes_.
  sinkText();
  return keycodes_;
}

OtherClient::OtherClient(const QByteArray& display) : display_(XOpenDisplay(display.constData())) {}

OtherClient::~OtherClient() {
  if (display_ != nullptr)
    XCloseDisplay(display_);
}

namespace {
// An Xlib error handler gets no user data, so the code has to be passed back through a global.
int gError = 0;
int keepError(Display*, XErrorEvent* error) {
  gError = error->error_code;
  return 0;
}
}  // namespace

bool OtherClient::grabKey(const char* keysym, unsigned modifiers) {
  // XGrabKey has no reply, and a refusal arrives later as an error. This sync lets older errors
  // reach the previous handler; the one after the grab brings in its own error before that handler
  // is restored.
  XSync(display_, False);
  gError = 0;
  XErrorHandler previous = XSetErrorHandler(&keepError);
  XGrabKey(display_, XKeysymToKeycode(display_, XStringToKeysym(keysym)), modifiers,
           DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
  XSync(display_, False);
  XSetErrorHandler(previous);
  return gError == 0;
}

// Keeps the grab on success; it ends when the connection closes.
bool OtherClient::holdKeyboard() {
  const int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                                   GrabModeAsync, CurrentTime);
  XSync(display_, False);
  return status == GrabSuccess;
}

// Probes by grabbing and letting go at once. The ungrab does nothing if the grab was refused, but
// it would also end a grab this same client took with holdKeyboard().
bool OtherClient::canGrabKeyboard() {
  const int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                                   GrabModeAsync, CurrentTime);
  XUngrabKeyboard(display_, CurrentTime);
  XSync(display_, False);
  return status == GrabSuccess;
}

}  // namespace orvane::platform::x11_test
